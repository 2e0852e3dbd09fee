#pragma once
// Handling Qt's events while a test waits for a state, instead of sleeping a fixed time.

#include <QCoreApplication>
#include <QDeadlineTimer>

// Handles events until the condition holds or ms have passed; returns whether it holds.
template <class Condition> bool ProcessEventsUntil(Condition condition, int ms = 20000) {
    const QDeadlineTimer deadline(ms);
    while (!condition() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return condition();
}
