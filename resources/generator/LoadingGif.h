#pragma once
#include <QString>

inline constexpr int kLoadingSize = 100;
inline constexpr int kLoadingFrames = 12;

// A looping spinner of twelve dots, the leading one full and the trailing ones fading, on white.
// Written through a temporary file; false (and no file) when anything fails.
bool WriteLoadingGif(const QString& path);
