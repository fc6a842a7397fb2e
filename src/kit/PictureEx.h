#pragma once
// A clickable picture (thumbnails, ticks, share and badge icons): the picture is shown centred at its own
// size, scaled down keeping its proportions where it is larger than the control; reports the pointer
// entering it and left-button presses.
#include "platform/Text.h"

#include <QImage>
#include <QWidget>

class PictureEx : public QWidget {
    Q_OBJECT
  public:
    explicit PictureEx(QWidget* parent = nullptr);

    // Bytes that do not decode, or not within the decoding bound, show nothing.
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
