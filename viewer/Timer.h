#pragma once
// The slide timer: ticks every Interval milliseconds while Enabled and Interval is above 0.
// Changing either restarts the countdown; assigning the value it already has changes nothing.

#include <QObject>
#include <QTimer>

class TTimer : public QObject {
    Q_OBJECT
public:
    explicit TTimer(QObject* parent = nullptr);

    int Interval() const { return Interval_; }
    void SetInterval(int milliseconds);
    bool Enabled() const { return Enabled_; }
    void SetEnabled(bool enabled);
    // True while ticks are coming.
    bool Running() const { return Timer_.isActive(); }

signals:
    void Timeout();

private:
    void Restart();

    QTimer Timer_;
    int Interval_ = 1000;
    bool Enabled_ = false;
};
