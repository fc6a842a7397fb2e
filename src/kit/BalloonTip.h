#pragma once
// The balloon-tip control: invisible in its window, it shows a frameless rounded popup whose tail
// points at a screen point. A new balloon replaces the previous one.
#include <QPoint>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <string>

class QLabel;
class QWindow;

class BalloonTip : public QWidget {
    Q_OBJECT
  public:
    explicit BalloonTip(QWidget* parent = nullptr);
    ~BalloonTip() override;

    // (x, y) in screen coordinates; icon -1 shows no icon (0 information, 1 warning, 2 error);
    // autoClose closes the balloon after about three seconds.
    void ShowBalloon(int x, int y, const std::string& text, int icon, bool autoClose);
    void closeBalloon();

    std::string lastText() const { return lastText_; }
    QPoint lastPoint() const { return lastPoint_; }
    // Also true while the balloon waits for its window's first frame.
    bool isBalloonShown() const;
    // The popup window (objectName "balloonPopup"), null before the first balloon.
    QWidget* popup() const { return popup_; }

    static constexpr int AutoCloseMs = 3000;
    // The longest a balloon waits for its window's first frame, as when that window starts minimised.
    static constexpr int FirstFrameWaitMs = 1000;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void placePopup();
    void mapPopup();
    void stopWaiting();

    QPointer<QWidget> popup_;
    QPointer<QWindow> awaited_; // the window whose first frame the balloon waits for
    QPoint awaitedFrom_;        // where that window stood when the balloon was asked for
    QTimer closeTimer_;
    QTimer firstFrameTimer_;
    bool autoClose_ = false;
    std::string lastText_;
    QPoint lastPoint_;
};
