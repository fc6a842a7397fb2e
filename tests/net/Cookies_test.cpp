/*
 * Checks the cookie text helpers. MergeCookies applies a returned cookie text to the sent one and
 * rewrites both arguments in place. The other helpers pick single names, values and list items out
 * of text.
 */
#include "net/Cookies.h"

#include <gtest/gtest.h>

namespace {

// merged is expected both as the result and in the updated sent text. returnedAfter is the
// returned text after the call, with the spaces after the semicolons gone.
struct MergeCase {
    const char* name;
    std::string cookies;
    std::string returned;
    std::string merged;
    std::string returnedAfter;
};

TEST(MergeCookies, ReplacesDropsAndDeduplicates) {
    const MergeCase cases[] = {
        {"returned replaces sent, deleted goes", "a=0; c=3", "a=1; b=deleted", "a=1; c=3", "a=1;b=deleted"},
        {"empty sent text", "", "x=1; y=deleted; x=1", "x=1", "x=1;y=deleted;x=1"},
        {"nothing returned", "a=1; b=2", "", "a=1; b=2", ""},
        {"first of repeated sent names survives", "a=1; a=2; b=3", "", "a=1; b=3", ""},
        {"spaces inside values go", "n=hello world; m=x\xE3\x80\x80y", "", "n=helloworld; m=xy", ""},
        {"a sent cookie can be deleted", "s=1; t=2", "s=deleted", "t=2", "s=deleted"},
        {"returned repeat of one pair", "k=1", "k=2; k=2", "k=2", "k=2;k=2"},
    };
    for (const auto& c : cases) {
        std::string cookies = c.cookies;
        std::string returned = c.returned;
        const std::string result = MergeCookies(cookies, returned);
        EXPECT_EQ(result, c.merged) << c.name;
        EXPECT_EQ(cookies, c.merged) << c.name;
        EXPECT_EQ(returned, c.returnedAfter) << c.name;
    }
}

TEST(CookieHelpers, NamesListsAndHeaderValues) {
    EXPECT_EQ(CookieName(" sid =abc=def"), "sid");
    EXPECT_EQ(CookieName("flag"), "flag");
    EXPECT_EQ(CookieName("\xE3\x80\x80wide\xE3\x80\x80=1"), "wide");
    EXPECT_TRUE(HasCookieName({"a=1", " b =2"}, "b"));
    EXPECT_FALSE(HasCookieName({"a=1", "bb=2"}, "b"));
    EXPECT_FALSE(HasCookieName({}, ""));

    // Duplicates go case-sensitively and empty items count as items, so the trailing empty item
    // repeats the earlier one and is dropped.
    EXPECT_EQ(JoinUnique("a; b; a; ; c; b; ", "; "), "a; b; ; c");
    EXPECT_EQ(JoinUnique("", "; "), "");
    EXPECT_EQ(JoinUnique("x,X,x", ","), "x,X");
    EXPECT_EQ(IndexOfText({"a", "b", "b"}, "b"), 2);
    EXPECT_EQ(IndexOfText({"a"}, "A"), -1);

    // The value starts after the first colon, so later colons stay. Spaces are trimmed from both
    // ends but tabs are kept.
    EXPECT_EQ(HeaderValue("Location:  http://a/b?c=d:e  "), "http://a/b?c=d:e");
    EXPECT_EQ(HeaderValue("no colon here"), "");
    EXPECT_EQ(HeaderValue("X-Tab:\tv"), "\tv");
}

} // namespace
