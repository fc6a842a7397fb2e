/*
 * Both functions find the start marker, then look for the end marker only past it, and return the
 * bytes in between; FindMarker positions are 1-based, with -1 for not found.
 */
#include "net/TextBetween.h"

#include "net/NetText.h"
#include "platform/Text.h"

std::string TextBetween(std::string_view text, std::string_view startMarker, std::string_view endMarker) {
    const int p = FindMarker(text, startMarker);
    if (p == -1)
        return {};
    // A 1-based hit at p becomes the 0-based index just past the marker: "[" found at 1 gives 0 +
    // 1 = 1, and then the q - 1 bytes of rest before the end marker are returned.
    const size_t restStart = static_cast<size_t>(p - 1) + startMarker.size();
    const std::string_view rest = restStart < text.size() ? text.substr(restStart) : std::string_view();
    const int q = FindMarker(rest, endMarker);
    if (q == -1)
        return {};
    return std::string(rest.substr(0, static_cast<size_t>(q - 1)));
}

std::string TextBetweenFrom(std::string_view text, std::string_view startMarker, std::string_view endMarker,
                            int startPosition, bool ignoreCase) {
    static constexpr std::string_view kQuote = "#引号";
    const std::string start = ReplaceAll(startMarker, kQuote, "\"");
    const std::string end = ReplaceAll(endMarker, kQuote, "\"");
    const int p = FindMarker(text, start, startPosition, ignoreCase);
    if (p == -1)
        return {};
    const int c = p + static_cast<int>(start.size());
    const int q = FindMarker(text, end, c, ignoreCase);
    if (q == -1)
        return {};
    return TextMid(text, c, q - c);
}
