#include "Timer.h"

TTimer::TTimer(QObject* parent) : QObject(parent) {
    Timer_.setTimerType(Qt::CoarseTimer);
    connect(&Timer_, &QTimer::timeout, this, &TTimer::Timeout);
}

void TTimer::SetInterval(int milliseconds) {
    if (milliseconds == Interval_)
        return;
    Interval_ = milliseconds;
    Restart();
}

void TTimer::SetEnabled(bool enabled) {
    if (enabled == Enabled_)
        return;
    Enabled_ = enabled;
    Restart();
}

void TTimer::Restart() {
    if (Enabled_ && Interval_ > 0)
        Timer_.start(Interval_);
    else
        Timer_.stop();
}
