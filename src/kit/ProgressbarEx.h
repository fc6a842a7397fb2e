#pragma once
// A skinned progress bar: Position 0 to 100, values outside are clipped.
#include <QWidget>

class ProgressbarEx : public QWidget {
    Q_OBJECT
  public:
    explicit ProgressbarEx(QWidget* parent = nullptr);

    void setPosition(int position);
    int position() const { return position_; }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    int position_ = 0;
};
