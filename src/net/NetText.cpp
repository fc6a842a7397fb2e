/*
 * Text helpers for the net code: a find that accepts an empty needle, trimming and removal of
 * ASCII and wide spaces, and ASCII-only lowercasing.
 */
#include "net/NetText.h"

#include "platform/Text.h"

namespace {
constexpr std::string_view kWideSpace = "\xE3\x80\x80";
}

int FindMarker(std::string_view text, std::string_view needle, int start, bool ignoreCase) {
    if (needle.empty()) {
        // An empty needle is found at 1, not at `start`: on "abc" start 3 gives 1, start 4 gives
        // -1, and an empty text always gives -1.
        const int from = start < 1 ? 1 : start;
        return static_cast<size_t>(from) <= text.size() ? 1 : -1;
    }
    return FindText(text, needle, start, ignoreCase);
}

std::string TrimSpaces(std::string_view text) {
    // Strips one space per pass, leading before trailing, until neither end holds one; tabs and
    // other whitespace stay.
    for (;;) {
        if (text.starts_with(' '))
            text.remove_prefix(1);
        else if (text.starts_with(kWideSpace))
            text.remove_prefix(kWideSpace.size());
        else if (text.ends_with(' '))
            text.remove_suffix(1);
        else if (text.ends_with(kWideSpace))
            text.remove_suffix(kWideSpace.size());
        else
            return std::string(text);
    }
}

std::string RemoveSpaces(std::string_view text) {
    return ReplaceAll(ReplaceAll(text, " ", ""), kWideSpace, "");
}

std::string LowerAscii(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return out;
}
