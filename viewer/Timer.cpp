#include "Timer.h"

#include <chrono>

namespace {

std::int64_t SteadyMilliseconds() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

} // namespace

TTimer::TTimer(QObject* parent, TClock clock)
    : QObject(parent), Clock_(clock ? std::move(clock) : TClock(SteadyMilliseconds)),
      Timer_(new QTimer(this)) {
    // A coarse timer may wake up to 5% early; a precise one still gets a check against the clock.
    Timer_->setTimerType(Qt::PreciseTimer);
    Timer_->setSingleShot(true);
    connect(Timer_, &QTimer::timeout, this, &TTimer::TimerTimeout);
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

void TTimer::SetHeld(bool held) {
    if (held == Held_)
        return;
    Held_ = held;
    Restart();
}

void TTimer::Restart() {
    if (Enabled_ && Interval_ > 0 && !Held_) {
        Due_ = Clock_() + Interval_;
        Timer_->start(Interval_);
    } else {
        Timer_->stop();
    }
}

void TTimer::TimerTimeout() {
    const std::int64_t now = Clock_();
    if (now < Due_) {
        Timer_->start(static_cast<int>(Due_ - now));
        return;
    }
    // Armed before the tick is handled, so that a handler that restarts the timer wins.
    Due_ = now + Interval_;
    Timer_->start(Interval_);
    emit Timeout();
}
