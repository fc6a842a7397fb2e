#pragma once
// A clickable picture (thumbnails, ticks, share and badge icons): the picture is shown centred at its own
// size, scaled down keeping its proportions where it is larger than the control; reports the pointer
// entering it and left-button presses.
#include "platform/Text.h"

#include <QImage>
#include <QWidget>

#include <optional>

// Pictures larger than this on either side are not decoded: no control of the program is near it, and a
// small file can claim a size whose pixels would take gigabytes.
inline constexpr int kMaxPictureSide = 4096;

// Decodes picture bytes; safe on any thread. nullopt for a picture past kMaxPictureSide, a null image for
// bytes that do not decode.
std::optional<QImage> DecodePicture(const Bytes& picture);

class PictureEx : public QWidget {
    Q_OBJECT
  public:
    explicit PictureEx(QWidget* parent = nullptr);

    // Bytes that do not decode, or past the size bound, show nothing.
    void setPicture(const Bytes& picture);
    // As setPicture, with the bytes already decoded (on a worker, or read from another control).
    void setPicture(const Bytes& picture, const QImage& decoded);
    Bytes picture() const { return pictureBytes_; }
    QImage image() const { return image_; }
    void setElementVisible(bool visible) { setVisible(visible); }
    bool elementVisible() const { return !isHidden(); }

  signals:
    void MouseEntered();
    // Position relative to the control.
    void LeftButtonDown(int x, int y);

  protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

  private:
    Bytes pictureBytes_;
    QImage image_;
};
