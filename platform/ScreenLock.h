#pragma once
// Whether the session's screen is locked or its screensaver runs: nobody looks at the frame
// then. Follows the desktop's own reports (no polling); where there are none it never says
// locked.

#include <QObject>

class TScreenLock : public QObject {
    Q_OBJECT
public:
    // Starts following the session's lock; parent owns the result.
    static TScreenLock* Make(QObject* parent);

    // As last reported; false until a report comes.
    bool Locked() const { return Locked_; }

signals:
    // The screen was locked (or the screensaver started), or unlocked.
    void LockChanged(bool locked);

protected:
    using QObject::QObject;
    // Emits LockChanged when locked differs from what was reported before.
    void SetLocked(bool locked);

private:
    bool Locked_ = false;
};
