#pragma once
// A skinned push button with a caption. `Clicked` comes on a left release over the button that was
// pressed, as with a plain push button.
#include <QAbstractButton>

#include <string>

class QPainter;

// The kit's button look, shared with the action cells of the report list so both read as one kind of
// button.
enum class ButtonLook { Normal, Hovered, Pressed, Disabled };
void PaintButtonLook(QPainter& painter, const QRectF& box, const QString& caption, ButtonLook look);

class ButtonEx : public QAbstractButton {
    Q_OBJECT
  public:
    explicit ButtonEx(QWidget* parent = nullptr);

    void setCaption(const std::string& text);
    std::string caption() const { return text().toStdString(); }
    void setElementVisible(bool visible) { setVisible(visible); }
    bool elementVisible() const { return !isHidden(); }
    void setLeft(int x) { move(x, y()); }
    int left() const { return x(); }
    QSize sizeHint() const override;

  signals:
    void Clicked();

  protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

  private:
    bool hovered_ = false;
};
