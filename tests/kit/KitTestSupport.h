#pragma once
#include "platform/Text.h"

#include <QBuffer>
#include <QColor>
#include <QImage>
#include <QTest>

#include <functional>

// PNG (or other format) bytes of a plain picture made on the spot.
inline Bytes MakePicture(int width, int height, QColor colour = Qt::red, const char* format = "PNG") {
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(colour);
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return data.toStdString();
}

// Runs the event loop until `done` holds or `ms` have passed; the result says whether it held.
inline bool WaitUntil(const std::function<bool()>& done, int ms = 10000) {
    return QTest::qWaitFor(done, ms);
}
