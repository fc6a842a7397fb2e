#pragma once
#include <QImage>

inline constexpr int kPageIconCount = 7;

// Page-toolbar icon `number` (1 to 7): a coloured tile with a white glyph. All are drawn in one
// 48 x 50 design space; icon 4 is the same design at 96 x 96.
QImage PaintPageIcon(int number);

// The tick that marks the skin in use: a green badge with a white check.
QImage PaintTick();
