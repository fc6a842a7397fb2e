#pragma once
#include <string>

// `piece` written `times` times: long texts for searches that take many bytes at once.
inline std::string Repeat(const std::string& piece, int times) {
    std::string out;
    for (int i = 0; i < times; ++i)
        out += piece;
    return out;
}
