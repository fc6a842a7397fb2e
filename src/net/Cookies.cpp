/*
 * Merges the cookies a response returns into a sent cookie text, with the list and header helpers
 * behind it. MergeCookies keys cookies by CookieName through HasCookieName. It then relies on
 * JoinUnique, which uses IndexOfText, to drop exact repeats.
 */
#include "net/Cookies.h"

#include "net/NetText.h"
#include "platform/Text.h"

std::string MergeCookies(std::string& cookies, std::string& returnedCookies) {
    // Both caller strings are rewritten without spaces, so the split pieces below need no
    // trimming.
    cookies = RemoveSpaces(cookies);
    returnedCookies = RemoveSpaces(returnedCookies);
    std::vector<std::string> merged = SplitText(returnedCookies, ";");
    // Returned cookies come first, and an old one stays only if its name was not returned: "a=1;
    // b=2" merged with "a=3" gives "a=3; b=2".
    for (const std::string& old : SplitText(cookies, ";"))
        if (!HasCookieName(merged, CookieName(old)))
            merged.push_back(old);
    std::string kept;
    for (const std::string& cookie : merged)
        if (!cookie.ends_with("=deleted"))
            kept += cookie + "; ";
    if (!kept.empty())
        kept.resize(kept.size() - 2);
    // Removes exact repeats, such as "x=1;x=1" in one returned text.
    cookies = JoinUnique(kept, "; ");
    return cookies;
}

std::string CookieName(std::string_view cookie) {
    const auto equals = cookie.find('=');
    return TrimSpaces(equals == std::string_view::npos ? cookie : cookie.substr(0, equals));
}

bool HasCookieName(const std::vector<std::string>& cookieList, std::string_view name) {
    for (const std::string& cookie : cookieList)
        if (CookieName(cookie) == name)
            return true;
    return false;
}

std::string JoinUnique(std::string_view listText, std::string_view separator) {
    std::vector<std::string> added;
    std::string joined;
    for (std::string& piece : SplitText(listText, separator)) {
        // IndexOfText counts from 1, so any hit is positive and only -1 means absent.
        if (IndexOfText(added, piece) != -1)
            continue;
        joined += piece;
        joined += separator;
        added.push_back(std::move(piece));
    }
    if (!joined.empty())
        joined.resize(joined.size() - separator.size());
    return joined;
}

int IndexOfText(const std::vector<std::string>& textList, std::string_view wanted) {
    for (size_t i = 0; i < textList.size(); ++i)
        if (textList[i] == wanted)
            return static_cast<int>(i + 1);
    return -1;
}

std::string HeaderValue(std::string_view line) {
    const int colon = FindText(line, ":");
    // FindText counts from 1, so the substring at that position starts just past the colon:
    // "Location: /x" gives " /x", trimmed to "/x".
    return colon == -1 ? std::string() : TrimSpaces(line.substr(static_cast<size_t>(colon)));
}
