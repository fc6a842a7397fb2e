#pragma once
// A container that groups controls inside a rounded, translucent frame (galleries, count bars,
// detail-page panels).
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
