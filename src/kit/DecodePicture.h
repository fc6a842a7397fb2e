#pragma once
// Picture decoding with a bound that holds whatever a file's header says: Qt's image reader refuses to
// allocate pixels past the bound, and a progressive JPEG's coefficients, which libjpeg keeps outside
// Qt's reach, are bounded before the decode.
#include "platform/Text.h"

#include <QImage>
#include <QSize>

#include <optional>

// Decodes PNG, JPEG, GIF, BMP or ICO bytes to at most 16 Mi pixels (the area of 4096 x 4096); safe on any
// thread. A picture larger than a valid box is scaled down to fit it, keeping its proportions; a JPEG is
// scaled as it is decoded. nullopt for a picture that does not decode within the bound (or whose data
// fall short of what its header declares), a null image for bytes that are no such picture.
std::optional<QImage> DecodePicture(const Bytes& picture, QSize box = QSize());
