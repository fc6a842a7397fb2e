/*
 * Keeps decoded pictures as pixmaps in load order, so each index that loadFromBytes returns stays
 * valid until create() or destroy() clears the list.
 */
#include "kit/GroupphotoEx.h"

#include <QImage>

void GroupphotoEx::create(int width, int height) {
    pictures_.clear();
    // A non-positive side turns sizing off for both: create(32, 0) keeps each picture's own size.
    width_ = width > 0 && height > 0 ? width : 0;
    height_ = width > 0 && height > 0 ? height : 0;
    created_ = true;
}

int GroupphotoEx::loadFromBytes(const Bytes& picture) {
    if (!created_ || picture.empty())
        return -1;
    QImage image =
        QImage::fromData(reinterpret_cast<const uchar*>(picture.data()), static_cast<int>(picture.size()));
    if (image.isNull())
        return -1;
    // Scaling ignores proportions, so every picture ends exactly width_ by height_.
    if (width_ > 0 && image.size() != QSize(width_, height_))
        image = image.scaled(width_, height_, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    pictures_.push_back(QPixmap::fromImage(image));
    return count() - 1;
}

QPixmap GroupphotoEx::bitmap(int index) const {
    if (index < 0 || index >= count())
        return {};
    return pictures_[static_cast<size_t>(index)];
}

void GroupphotoEx::destroy() {
    pictures_.clear();
    width_ = height_ = 0;
    created_ = false;
}
