#pragma once
// The period timer of windows: Period 0 (or less) stops it, a positive value starts it with that
// interval in milliseconds, and writing the period it already runs with keeps its countdown.
#include <QObject>
#include <QTimer>

class Timer : public QObject {
    Q_OBJECT
  public:
    explicit Timer(QObject* parent = nullptr);

    void setPeriod(int ms);
    int period() const { return period_; }

  signals:
    void Tick();

  private:
    QTimer timer_;
    int period_ = 0;
};
