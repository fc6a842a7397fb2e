#include "kit/Timer.h"

Timer::Timer(QObject* parent) : QObject(parent) {
    timer_.setTimerType(Qt::CoarseTimer);
    connect(&timer_, &QTimer::timeout, this, &Timer::Tick);
}

void Timer::setPeriod(int ms) {
    if (ms <= 0) {
        timer_.stop();
        period_ = 0;
        return;
    }
    // Rewriting the running period must not push the next tick further out.
    if (ms == period_ && timer_.isActive())
        return;
    period_ = ms;
    timer_.start(ms);
}
