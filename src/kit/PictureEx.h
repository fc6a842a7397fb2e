#pragma once
// A clickable picture (thumbnails, ticks, share and badge icons): the picture is scaled into the
// control keeping its proportions; reports the pointer entering it and left-button presses.
#include "platform/Text.h"

#include <QPixmap>
#include <QWidget>

class PictureEx : public QWidget {
    Q_OBJECT
  public:
    explicit PictureEx(QWidget* parent = nullptr);

    // Bytes that do not decode show nothing.
    void setPicture(const Bytes& picture);
    Bytes picture() const { return pictureBytes_; }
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
    QPixmap pixmap_;
};
