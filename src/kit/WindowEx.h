#pragma once
// The skinned frame of a top-level window: it fills the window, paints the skin picture (or a neutral
// gradient), the title and three caption buttons (1 skin, 2 minimise, 3 close), and lets the user drag
// the window by any free spot. Controls placed on it draw over it.
#include "kit/ButtonRowTracker.h"
#include "platform/Text.h"

#include <QPixmap>
#include <QPoint>
#include <QWidget>

class WindowEx : public QWidget {
    Q_OBJECT
  public:
    explicit WindowEx(QWidget* parent = nullptr);

    void setBackgroundPicture(const Bytes& picture);
    Bytes backgroundPicture() const { return backgroundBytes_; }
    // Painted on the frame only; the window keeps its own caption.
    void setTitleText(const std::string& text);
    std::string titleText() const { return title_.toStdString(); }
    void setTitleTextColour(unsigned rgb);
    unsigned titleTextColour() const { return titleColour_; }

    // 1-based: 1 skin, 2 minimise, 3 close. A hidden button is neither painted nor pressed; the others
    // keep their places and numbers.
    void setCaptionButtonVisible(int index, bool visible);
    // An empty rectangle for a hidden button and for any other index.
    QRect captionButtonRect(int index) const;

  signals:
    // Emitted for every caption button; afterwards 2 minimises and 3 closes the window.
    void ControlButtonClicked(int index);

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

  private:
    int buttonAt(const QPoint& pos) const;
    void paintCaptionButton(QPainter& painter, int index) const;

    Bytes backgroundBytes_;
    QPixmap background_;
    QString title_;
    unsigned titleColour_ = 0xFFFFFF;
    bool buttonShown_[3] = {true, true, true};
    ButtonRowTracker tracker_;
    bool dragging_ = false;
    QPoint dragOffset_; // pointer's global position minus the window's position at the press
};
