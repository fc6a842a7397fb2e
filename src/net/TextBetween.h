#pragma once
// Cutting a field out of a remote text by the markers around it. Texts are UTF-8; positions are 1-based
// byte positions, and a marker is only found where a character begins.
#include <string>
#include <string_view>

// The text between the first `startMarker` and the first `endMarker` after it; empty when either is
// missing. Both markers are taken literally.
std::string TextBetween(std::string_view text, std::string_view startMarker, std::string_view endMarker);

// As TextBetween, but "#引号" in a marker stands for a double quote, the search for `startMarker` begins
// at `startPosition` (below 1: the beginning), and `ignoreCase` compares letters without regard to case.
std::string TextBetweenFrom(std::string_view text, std::string_view startMarker, std::string_view endMarker,
                            int startPosition = 1, bool ignoreCase = false);
