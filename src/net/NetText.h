#pragma once
// Small text rules shared by the marker, URL and cookie routines. They differ from the general text
// functions on purpose: trimming knows only the ASCII and the ideographic space, and an empty sought
// text is found at position 1.
#include <string>
#include <string_view>
#include <vector>

// FindText with the run time's rule for an empty `needle`: position 1 while anything is left to search.
int FindMarker(std::string_view text, std::string_view needle, int start = 1, bool ignoreCase = false);
// Leading and trailing ASCII spaces and ideographic spaces (U+3000) removed, nothing else.
std::string TrimSpaces(std::string_view text);
// Every ASCII space and ideographic space removed.
std::string RemoveSpaces(std::string_view text);
std::string LowerAscii(std::string_view text);
