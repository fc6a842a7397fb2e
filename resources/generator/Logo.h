#pragma once
#include <QImage>
#include <QString>

inline constexpr QSize kLogoSize(100, 70);

// The product mark: "澄岚" in `family`, leaning forward, over a two-colour swoosh.
QImage PaintLogo(const QString& family);
