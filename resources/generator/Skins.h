#pragma once
#include <QImage>
#include <QSize>

inline constexpr int kSkinCount = 6;
inline constexpr QSize kSkinSize(685, 530);
inline constexpr QSize kThumbnailSize(165, 100);

// Skin `number` (1 to 6) painted at any size: the title bar, the page toolbar and the announcement
// strip keep their pixel places from the top and the bottom edge.
QImage PaintSkin(int number, QSize size);

// The skin painted at the thumbnail's proportions, scaled down and framed.
QImage PaintSkinThumbnail(int number);
