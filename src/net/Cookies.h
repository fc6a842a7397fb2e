#pragma once
// Keeping a cookie text ("name=value; name=value") up to date from the cookies a response returns,
// and the small list routines that do it.
#include <string>
#include <string_view>
#include <vector>

// Merges `returnedCookies` into `cookies`: a returned cookie replaces a sent one of the same name, a
// cookie whose value is "deleted" goes, repeats go. Both texts lose their spaces; returns `cookies`.
std::string MergeCookies(std::string& cookies, std::string& returnedCookies);
// The text before the first "=", trimmed of spaces (the whole text when there is no "=").
std::string CookieName(std::string_view cookie);
bool HasCookieName(const std::vector<std::string>& cookieList, std::string_view name);
// `listText` split at `separator` with only the first of equal pieces kept, joined again.
std::string JoinUnique(std::string_view listText, std::string_view separator);
// 1-based index of the first element equal to `wanted`, -1 when none is.
int IndexOfText(const std::vector<std::string>& textList, std::string_view wanted);
// The text after the first ":" of a header line, trimmed of spaces; empty without a ":".
std::string HeaderValue(std::string_view line);
