/*
 * Checks the free-function regex API end to end. A RegexObject is created from a pattern and a
 * subject with optional case, multiline and global flags, and its match and group texts, counts,
 * pattern and replacement output are then read back by 1-based index. Table-driven cases run
 * through the Matches and Groups helpers, which walk every match and every group the object
 * reports. Further tests cover the defaults, refused patterns, copies, the operations table
 * reached through the object, backtracking limits, invalid UTF-8, large pages and use from several
 * threads.
 */
#include "net/RegexObject.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace {

// The lazy group stops at the nearest onclick. Because the dot does not cross a line feed, a link
// broken across lines gives no match.
const char* const kLinkPattern = R"re(<a href="http://(.*?)" onclick)re";

// An unset option keeps the library default. The cases show that matching ignores case, ^ and $
// work per line, and every match is collected unless set otherwise.
struct Options {
    std::optional<bool> caseSensitive, multiline, global;
};

struct MatchCase {
    const char* name;
    std::string pattern;
    std::string subject;
    Options options;
    std::vector<std::string> matches;             // RegexMatchText 1..n
    std::vector<std::vector<std::string>> groups; // RegexSubmatchText(k, 1..g)
};

// Collects match texts 1..RegexMatchCount in order; an object with no matches gives an empty
// vector.
std::vector<std::string> Matches(const RegexObject& regex) {
    std::vector<std::string> out;
    for (int k = 1; k <= RegexMatchCount(regex); ++k)
        out.push_back(RegexMatchText(regex, k));
    return out;
}

// Gives one row per match, each as wide as RegexSubmatchCount. A case without groups therefore
// expects one empty row per match, such as {{}, {}, {}} for three matches.
std::vector<std::vector<std::string>> Groups(const RegexObject& regex) {
    std::vector<std::vector<std::string>> out;
    for (int k = 1; k <= RegexMatchCount(regex); ++k) {
        out.emplace_back();
        for (int g = 1; g <= RegexSubmatchCount(regex); ++g)
            out.back().push_back(RegexSubmatchText(regex, k, g));
    }
    return out;
}

TEST(RegexObject, MatchesAndGroups) {
    // Besides the link pattern, the cases cover line ends at \r\n, \r or \n, and empty matches
    // stepping by whole characters: "aé" is three bytes, so x* matches empty at offsets 0, 1 and
    // 3. They also cover unset groups reading as empty, and invalid UTF-8, where a match that
    // needs a bad byte fails but matches around it remain.
    const MatchCase cases[] = {
        {"two anchors on two lines",
         kLinkPattern,
         "<p><a href=\"http://dl.example/one.zip\" onclick=\"x()\">1</a>\n"
         "<a href=\"http://dl.example/two.zip\" onclick=\"y()\">2</a></p>",
         {},
         {R"(<a href="http://dl.example/one.zip" onclick)", R"(<a href="http://dl.example/two.zip" onclick)"},
         {{"dl.example/one.zip"}, {"dl.example/two.zip"}}},
        {"capitals match by default",
         kLinkPattern,
         R"re(<A HREF="http://DL.example/Big.zip" ONCLICK="go()">)re",
         {},
         {R"(<A HREF="http://DL.example/Big.zip" ONCLICK)"},
         {{"DL.example/Big.zip"}}},
        {"lazy group stops at a line feed",
         kLinkPattern,
         "<a href=\"http://dl.example/a.zip\n\" onclick",
         {},
         {},
         {}},
        {"lazy group takes the nearest end",
         kLinkPattern,
         R"(<a href="http://a" onclick <a href="http://b" onclick)",
         {},
         {R"(<a href="http://a" onclick)", R"(<a href="http://b" onclick)"},
         {{"a"}, {"b"}}},
        {"no match", kLinkPattern, "<html>nothing here</html>", {}, {}, {}},
        {"two groups over three matches",
         R"(([a-z])(\d))",
         "a1 b2 c3",
         {},
         {"a1", "b2", "c3"},
         {{"a", "1"}, {"b", "2"}, {"c", "3"}}},
        {"case-sensitive option", "abc", "ABC abc", {true, {}, {}}, {"abc"}, {{}}},
        {"global off keeps the first match", R"(\d)", "1 2 3", {{}, {}, false}, {"1"}, {{}}},
        {"multiline anchors at line ends",
         "^\\w+$",
         "one\ntwo\nthree",
         {},
         {"one", "two", "three"},
         {{}, {}, {}}},
        {"multiline line ends at a carriage return too",
         "^\\w+$",
         "one\r\ntwo\rthree",
         {},
         {"one", "two", "three"},
         {{}, {}, {}}},
        {"anchors among escapes, classes and comments",
         R"([$^][$^]\$\^|\Q^$\E|[[:alpha:]$]+|(?#^$)@$|\(?^\d)",
         "^$$^ ^$ a$b @\r\n\r1",
         {},
         {"^$$^", "^$", "a$b", "@", "1"},
         {{}, {}, {}, {}, {}}},
        {"multiline off anchors at the text ends", "^\\w+$", "one\ntwo", {{}, false, {}}, {}, {}},
        {"without multiline $ is not before a last line feed", "o$", "two\n", {{}, false, {}}, {}, {}},
        {"dot takes a carriage return but not a line feed", "a.b", "a\rb a\nb", {}, {"a\rb"}, {{}}},
        {"group without part in the match is empty", "(a)|(b)", "b", {}, {"b"}, {{"", "b"}}},
        {"empty matches step over whole characters", "x*", "aé", {}, {"", "", ""}, {{}, {}, {}}},
        {"empty match after a match at the same place", "a*", "baa", {}, {"", "aa", ""}, {{}, {}, {}}},
        {"\\u escape names a character", R"(\u00e9+)", "caféé!", {}, {"éé"}, {{}}},
        {"back-reference to an unset group matches empty", R"((a)?\1b)", "b", {}, {"b"}, {{""}}},
        {"Chinese text", R"(资(\d))", "资1，资2", {}, {"资1", "资2"}, {{"1"}, {"2"}}},
        {"invalid UTF-8 in the subject never matches", "a.", "a\xff a\xe9", {}, {}, {}},
        {"invalid UTF-8 between matches",
         "a",
         "a\xff\xfe"
         "a",
         {},
         {"a", "a"},
         {{}, {}}},
    };
    for (const MatchCase& c : cases) {
        SCOPED_TRACE(c.name);
        RegexObject regex;
        RegexInitialise(regex);
        // Create is expected to succeed for every case, including those that find nothing.
        EXPECT_TRUE(RegexCreate(regex, c.pattern, c.subject, c.options.caseSensitive, c.options.multiline,
                                c.options.global));
        EXPECT_EQ(Matches(regex), c.matches);
        EXPECT_EQ(Groups(regex), c.groups);
        RegexDestroy(regex);
    }
}

// The group count is read from the first match, so with no match it is 0 even though the pattern
// has two groups.
TEST(RegexObject, SubmatchCountComesFromTheFirstMatch) {
    RegexObject regex;
    ASSERT_TRUE(RegexCreate(regex, R"((\w)(\d))", "a1 b2 c3"));
    EXPECT_EQ(RegexMatchCount(regex), 3);
    EXPECT_EQ(RegexSubmatchCount(regex), 2);

    ASSERT_TRUE(RegexCreate(regex, R"((\w)(\d))", "none"));
    EXPECT_EQ(RegexMatchCount(regex), 0);
    EXPECT_EQ(RegexSubmatchCount(regex), 0);
}

// Indices are 1-based. Match 0, negative numbers, group 0, and anything past the last match or
// group read as empty rather than failing.
TEST(RegexObject, NumbersOutsideTheMatchesGiveEmpty) {
    RegexObject regex;
    ASSERT_TRUE(RegexCreate(regex, R"((\w)(\d))", "a1 b2"));
    for (auto [k, g] : {std::pair{0, 1}, {3, 1}, {-1, 1}, {1, 0}, {1, 3}, {1, -1}})
        EXPECT_EQ(RegexSubmatchText(regex, k, g), "") << k << "," << g;
    for (int k : {0, 3, -1})
        EXPECT_EQ(RegexMatchText(regex, k), "") << k;
}

TEST(RegexObject, QuotePlaceholder) {
    const std::string subject = R"(<a href="x">#引号y#引号)";
    RegexObject regex;
    // The seventh argument turns each #引号 in the pattern into a double quote before compiling, and
    // RegexPattern reports the rewritten text. With false, or left out, the placeholder is matched
    // literally.
    ASSERT_TRUE(RegexCreate(regex, "href=#引号(\\w)#引号", subject, {}, {}, {}, true));
    EXPECT_EQ(RegexPattern(regex), "href=\"(\\w)\"");
    EXPECT_EQ(Matches(regex), std::vector<std::string>{"href=\"x\""});

    ASSERT_TRUE(RegexCreate(regex, "#引号(\\w)#引号", subject, {}, {}, {}, false));
    EXPECT_EQ(RegexPattern(regex), "#引号(\\w)#引号");
    EXPECT_EQ(Matches(regex), std::vector<std::string>{"#引号y#引号"});

    ASSERT_TRUE(RegexCreate(regex, "#引号(\\w)#引号", subject));
    EXPECT_EQ(RegexMatchText(regex, 1), "#引号y#引号");
}

TEST(RegexObject, SecondCreateReplacesEverything) {
    RegexObject regex;
    ASSERT_TRUE(RegexCreate(regex, R"((\d)(\d))", "12 34 56"));
    // The second create drops the old two-group pattern and its three matches. Group 2 now reads
    // empty, and the replacement runs against the new subject only.
    ASSERT_TRUE(RegexCreate(regex, R"(([a-z]+))", "xy", true, true, false));
    EXPECT_EQ(RegexPattern(regex), "([a-z]+)");
    EXPECT_EQ(Matches(regex), std::vector<std::string>{"xy"});
    EXPECT_EQ(RegexSubmatchCount(regex), 1);
    EXPECT_EQ(RegexSubmatchText(regex, 1, 2), "");
    EXPECT_EQ(RegexReplace(regex, "<$1>"), "<xy>");
}

TEST(RegexObject, ReplaceTokens) {
    struct ReplaceCase {
        const char* pattern;
        const char* subject;
        const char* replacement;
        const char* expected;
        Options options = {};
    };
    // $n gives a group, $& the match, $` the text before it, $' the text after it and $$ a dollar.
    // Tokens naming no group ($2 with one group, $0, $x, a trailing $) stay as written. Digits
    // join into one number only when that many groups exist: with one group $10 is group 1 then 0,
    // and with eleven groups $11 is group 11.
    const ReplaceCase cases[] = {
        {R"((\w+)@(\w+))", "x@y and p@q", "$2@$1", "y@x and q@p"},
        {"b", "abcb", "[$&$&]", "a[bb]c[bb]"},
        {"b", "abc", "$`", "aac"},
        {"b", "abc", "$'", "acc"},
        {"b", "abc", "$$", "a$c"},
        {"(b)", "abc", "$2$0$x$", "a$2$0$x$c"},
        {"(b)", "abc", "$10", "ab0c"},
        {"(b)", "abc", "$01", "abc"},
        {"(a)(b)(c)(d)(e)(f)(g)(h)(i)(j)(k)", "abcdefghijk!", "$11$1", "ka!"},
        {"(x)|(b)", "abc", "[$1]", "a[]c"},
        {"x*", "ab", "-", "-a-b-"},
        {"b", "bbb", "c", "cbb", {{}, {}, false}},
        {"B", "abc", "x", "abc", {true, {}, {}}},
        {"b", "ABC", "x", "AxC"},
        {"z", "", "x", ""},
        {"^", "l1\nl2", "> ", "> l1\n> l2"},
    };
    for (const ReplaceCase& c : cases) {
        SCOPED_TRACE(std::string(c.pattern) + " / " + c.replacement);
        RegexObject regex;
        ASSERT_TRUE(RegexCreate(regex, c.pattern, c.subject, c.options.caseSensitive, c.options.multiline,
                                c.options.global));
        EXPECT_EQ(RegexReplace(regex, c.replacement), c.expected);
    }
}

// An empty object reports no matches and no groups, reads every text as empty, and even
// replacement gives an empty result rather than the subject.
void ExpectEmpty(const RegexObject& regex) {
    EXPECT_EQ(RegexMatchCount(regex), 0);
    EXPECT_EQ(RegexSubmatchCount(regex), 0);
    EXPECT_EQ(RegexMatchText(regex, 1), "");
    EXPECT_EQ(RegexSubmatchText(regex, 1, 1), "");
    EXPECT_EQ(RegexReplace(regex, "x"), "");
}

TEST(RegexObject, RefusedPatternGivesEmptyResults) {
    for (const char* pattern : {"(a", "a)", "*a", "[z-a]", "\\", "(?<=a+)b", "\xff", "^*", "x$+"}) {
        SCOPED_TRACE(pattern);
        RegexObject regex;
        // Each refused pattern is created over an object that already held a match, so a failed
        // create must also clear the earlier results.
        ASSERT_TRUE(RegexCreate(regex, "(a)", "a"));
        EXPECT_FALSE(RegexCreate(regex, pattern, "aab"));
        ExpectEmpty(regex);
        EXPECT_EQ(RegexPattern(regex), pattern); // the pattern was written; only running it failed
    }
}

TEST(RegexObject, NewAndDestroyedObjectsAreEmpty) {
    RegexObject fresh;
    // A default-built object reads as empty without RegexInitialise, and RegexDestroy brings a
    // used object back to that state, pattern included.
    ExpectEmpty(fresh);
    EXPECT_EQ(RegexPattern(fresh), "");

    RegexObject regex;
    RegexInitialise(regex);
    ASSERT_TRUE(RegexCreate(regex, "a", "aa"));
    RegexDestroy(regex);
    ExpectEmpty(regex);
    EXPECT_EQ(RegexPattern(regex), "");
}

TEST(RegexObject, CopyIsIndependent) {
    RegexObject regex;
    ASSERT_TRUE(RegexCreate(regex, R"((\d))", "1 2"));
    // The copy keeps its own pattern and matches after the source is re-created and destroyed.
    RegexObject copy = RegexCopy(regex);
    ASSERT_TRUE(RegexCreate(regex, "x", "y"));
    RegexDestroy(regex);

    EXPECT_EQ(RegexPattern(copy), R"((\d))");
    EXPECT_EQ(Matches(copy), (std::vector<std::string>{"1", "2"}));
    EXPECT_EQ(RegexReplace(copy, "<$1>"), "<1> <2>");
}

TEST(RegexObject, OperationsThroughTheTable) {
    RegexObject regex;
    // The table behind regex.operations offers the same operations as the free functions. The copy
    // made through it has its own table pointer and still holds its match after the source is
    // destroyed.
    const RegexOperations& ops = *regex.operations;
    ASSERT_TRUE(ops.create(regex, "(b)", "abc", {}, {}, {}, {}));
    EXPECT_EQ(ops.pattern(regex), "(b)");
    EXPECT_EQ(ops.replace(regex, "[$1]"), "a[b]c");
    EXPECT_EQ(ops.matchCount(regex), 1);
    EXPECT_EQ(ops.matchText(regex, 1), "b");
    EXPECT_EQ(ops.submatchText(regex, 1, 1), "b");
    EXPECT_EQ(ops.submatchCount(regex), 1);
    RegexObject copy = ops.copy(regex);
    ops.noOp(regex);
    ops.destroy(regex);
    EXPECT_EQ(ops.matchCount(regex), 0);
    EXPECT_EQ(copy.operations->matchCount(copy), 1);
}

TEST(RegexObject, CatastrophicPatternEndsQuietly) {
    RegexObject regex;
    // Nested quantifiers over 5000 a's followed by "!" backtrack exponentially. With multiline
    // off, create is expected to report failure and leave the object empty rather than run on.
    EXPECT_FALSE(RegexCreate(regex, "(a+)+$", std::string(5000, 'a') + "!", {}, false));
    ExpectEmpty(regex);
}

TEST(RegexObject, ObjectsOnSeveralThreadsAtOnce) {
    constexpr int kThreads = 8;
    constexpr int kRounds = 200;
    RegexObject shared;
    ASSERT_TRUE(RegexCreate(shared, kLinkPattern, R"(<a href="http://s/0" onclick)"));

    std::atomic<int> failures{0};
    // Each worker copies the shared object on its own thread, then builds and destroys a fresh
    // object every round and checks the copy after each one. Any wrong count, group or replacement
    // adds to the one atomic counter.
    auto work = [&shared, &failures](int t) {
        RegexObject copy = RegexCopy(shared); // made on this thread from one made on another
        for (int round = 0; round < kRounds; ++round) {
            const std::string id = std::to_string(t) + "-" + std::to_string(round);
            const std::string page =
                "<a href=\"http://h/" + id + "\" onclick>\n<A HREF=\"http://h/" + id + "b\" ONCLICK>";
            RegexObject regex;
            RegexInitialise(regex);
            if (!RegexCreate(regex, kLinkPattern, page) || RegexMatchCount(regex) != 2 ||
                RegexSubmatchText(regex, 1, 1) != "h/" + id ||
                RegexSubmatchText(regex, 2, 1) != "h/" + id + "b" ||
                RegexReplace(regex, "$1") != "h/" + id + ">\nh/" + id + "b>")
                ++failures;
            RegexDestroy(regex);
            if (RegexSubmatchText(copy, 1, 1) != "s/0")
                ++failures;
        }
    };
    // The window thread works alongside the workers.
    std::vector<std::thread> threads;
    // Workers 1 to 7 get their own threads while worker 0 runs on the calling thread.
    for (int t = 1; t < kThreads; ++t)
        threads.emplace_back(work, t);
    work(0);
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(failures.load(), 0);
}

} // namespace

// Backtracking deeper than the compiled matcher's own stack (but within the heap limit) is finished by the
// interpreter: the same match as without machine code.
TEST(RegexObject, DeepBacktrackingStillMatches) {
    // 120000 repetitions of "ab" plus a final "c" make a 240001-character subject that the single
    // match must cover whole.
    std::string subject;
    for (int i = 0; i < 120000; ++i)
        subject += "ab";
    subject += "c";
    RegexObject regex;
    ASSERT_TRUE(RegexCreate(regex, "(?:a|b)*c", subject));
    EXPECT_EQ(RegexMatchCount(regex), 1);
    EXPECT_EQ(RegexMatchText(regex, 1).size(), subject.size());
}

// A large page with bytes that are not UTF-8 scattered through it gives every match, whatever the engine.
TEST(RegexObject, GlobalMatchingOverALargePageWithInvalidBytes) {
    std::string page;
    for (int i = 0; i < 20000; ++i)
        page +=
            "<a href=\"http://h/" + std::to_string(i) + "\">资源" + (i % 7 == 0 ? "\xff\xfe" : "") + "</a>\n";
    RegexObject regex;
    ASSERT_TRUE(RegexCreate(regex, "href=\"([^\"]+)\"", page));
    ASSERT_EQ(RegexMatchCount(regex), 20000);
    EXPECT_EQ(RegexSubmatchText(regex, 20000, 1), "http://h/19999");
}

// Matches sparse over most of a page and dense at its end, half of them without their last group: every
// match is kept with its own groups, however far the first matches misjudge the rest.
TEST(RegexObject, GlobalMatchingKeepsEveryMatchOfAnUnevenPage) {
    // Twenty tags each followed by 20000 dots, then 29980 tags back to back. Odd i adds "b", so
    // match k = i + 1 is "<a>" for odd k and "<ab>" for even k, with group 2 empty where it is
    // absent.
    std::string page;
    for (int i = 0; i < 20; ++i)
        page += "<a" + std::string(i % 2 ? "b" : "") + ">" + std::string(20000, '.');
    for (int i = 20; i < 30000; ++i)
        page += "<a" + std::string(i % 2 ? "b" : "") + ">";
    RegexObject regex;
    ASSERT_TRUE(RegexCreate(regex, "<(a)(b)?>", page));
    ASSERT_EQ(RegexMatchCount(regex), 30000);
    // Two groups are reported although the first match, "<a>", leaves group 2 unset.
    EXPECT_EQ(RegexSubmatchCount(regex), 2);
    int wrong = 0;
    for (int k = 1; k <= 30000; ++k)
        wrong += RegexMatchText(regex, k) != (k % 2 ? "<a>" : "<ab>") ||
                 RegexSubmatchText(regex, k, 1) != "a" ||
                 RegexSubmatchText(regex, k, 2) != (k % 2 ? "" : "b");
    EXPECT_EQ(wrong, 0);
}
