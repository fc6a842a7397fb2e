#pragma once
// An image group (image list): pictures loaded from bytes and handed out by 0-based index, e.g. the
// icons of a category list. A group holds pictures only between create() and destroy().
#include "platform/Text.h"

#include <QPixmap>

#include <vector>

class GroupphotoEx {
  public:
    // Makes the group ready and empty. A positive width and height makes every picture that size;
    // 0 keeps each picture's own size.
    void create(int width = 0, int height = 0);
    // Index of the added picture, -1 when the bytes do not decode or the group was not created.
    int loadFromBytes(const Bytes& picture);
    // A null pixmap for an index out of range.
    QPixmap bitmap(int index) const;
    int count() const { return static_cast<int>(pictures_.size()); }
    bool isCreated() const { return created_; }
    void destroy();

  private:
    bool created_ = false;
    int width_ = 0;
    int height_ = 0;
    std::vector<QPixmap> pictures_;
};
