#pragma once
// The slide timer: ticks every Interval milliseconds while Enabled and Interval is above 0.
// Changing either restarts the countdown; assigning the value it already has changes nothing.
// A tick never comes before its full interval has passed on the clock: the system's timer may
// wake early, and then the rest of the interval is waited out.

#include <QObject>
#include <QTimer>

#include <cstdint>
#include <functional>

class TTimer : public QObject {
    Q_OBJECT
public:
    // Milliseconds on a clock that never goes back.
    using TClock = std::function<std::int64_t()>;

    // clock: tests give their own; by default the steady clock.
    explicit TTimer(QObject* parent = nullptr, TClock clock = nullptr);

    int Interval() const { return Interval_; }
    void SetInterval(int milliseconds);
    bool Enabled() const { return Enabled_; }
    void SetEnabled(bool enabled);
    // A held timer does not tick, whatever Enabled and Interval say; letting go restarts the
    // countdown from the full interval. Changing Enabled or Interval while held keeps it held.
    bool Held() const { return Held_; }
    void SetHeld(bool held);
    // True while ticks are coming.
    bool Running() const { return Timer_->isActive(); }

signals:
    void Timeout();

private:
    void Restart();
    void TimerTimeout();

    TClock Clock_;
    QTimer* Timer_; // single-shot, re-armed for each tick; a child, so tests can find it
    std::int64_t Due_ = 0;
    int Interval_ = 1000;
    bool Enabled_ = false;
    bool Held_ = false;
};
