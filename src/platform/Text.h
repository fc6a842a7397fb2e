#pragma once
// Text functions of the run time. Texts are UTF-8; positions are 1-based byte positions and lengths are
// byte counts, but a search only matches where a whole character begins.
#include <string>
#include <string_view>
#include <vector>

using Bytes = std::string; // raw bytes as read from a file or the network

// Bytes from outside (GBK, code page 936) cut at the first zero byte and decoded to UTF-8.
// Undecodable bytes become U+FFFD, so nothing downstream ever sees GBK.
std::string ToText(std::string_view gbkBytes);
// UTF-8 to GBK; characters GBK cannot hold become '?'. Used for fixtures and the demo site.
Bytes ToGbk(std::string_view text);

// 1-based byte position of `needle` in `text` at or after `start`, -1 when absent.
// `start` below 1 counts as 1. An empty needle is never found.
int FindText(std::string_view text, std::string_view needle, int start = 1, bool ignoreCase = false);
// `length` bytes from the 1-based `start`; clipped to the text, empty when out of range.
std::string TextMid(std::string_view text, int start, int length);
std::string TextLeft(std::string_view text, int length);
std::string TextRight(std::string_view text, int length);
// Pieces between separators, empty pieces between two separators included; a separator at the very end
// adds no empty piece after it, and an empty text gives no piece.
// `maxCount` > 0 keeps only the first maxCount pieces.
std::vector<std::string> SplitText(std::string_view text, std::string_view separator, int maxCount = 0);
// The same pieces as views into `text`, for callers that copy only what they keep.
std::vector<std::string_view> SplitTextView(std::string_view text, std::string_view separator,
                                            int maxCount = 0);
std::string TrimLeft(std::string_view text);
std::string TrimRight(std::string_view text);
std::string Trim(std::string_view text);
std::string ReplaceAll(std::string_view text, std::string_view from, std::string_view to);
// Whole-character prefix of at most `maxBytes` bytes.
std::string CutToBytes(std::string_view text, size_t maxBytes);
// True when `pos` (0-based) is where a UTF-8 character begins.
bool IsCharStart(std::string_view text, size_t pos);
