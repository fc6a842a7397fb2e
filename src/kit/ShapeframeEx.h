#pragma once
// A container that groups controls inside a rounded frame with a translucent border (galleries, count bars,
// detail-page panels). Its inside is opaque, so a frame laid over another control hides it.
#include <QFrame>

class ShapeframeEx : public QFrame {
    Q_OBJECT
  public:
    explicit ShapeframeEx(QWidget* parent = nullptr);

    void setLeft(int x) { move(x, y()); }
    int left() const { return x(); }

  protected:
    void paintEvent(QPaintEvent* event) override;
};
