#pragma once
// The plain picture box: shows a PNG or JPEG picture, or plays an animated GIF, scaled down to fit
// (never up) and centred. Its background is filled, so it can cover what lies beneath it.
#include "platform/Text.h"

#include <QLabel>

#include <memory>

class QBuffer;
class QMovie;

class PicBox : public QLabel {
    Q_OBJECT
  public:
    explicit PicBox(QWidget* parent = nullptr);
    ~PicBox() override;

    // Replaces what is shown; a GIF restarts from its first frame. Bytes that do not decode clear it.
    void setPicture(const Bytes& picture);
    Bytes picture() const { return pictureBytes_; }
    void setLeft(int x) { move(x, y()); }
    int left() const { return x(); }

    // For tests: true while an animation plays.
    bool isAnimating() const;

  protected:
    void resizeEvent(QResizeEvent* event) override;

  private:
    void stopMovie();
    void updateScaledContent();

    Bytes pictureBytes_;
    QPixmap still_;
    QSize movieSize_; // the animation's own size, read before it starts
    std::unique_ptr<QMovie> movie_;
    std::unique_ptr<QBuffer> movieBuffer_;
};
