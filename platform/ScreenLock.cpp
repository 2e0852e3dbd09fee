/*
 * Stores and announces a reported lock state when it differs from the last.
 */
#include "ScreenLock.h"

void TScreenLock::SetLocked(bool locked) {
    if (locked == Locked_)
        return;
    Locked_ = locked;
    emit LockChanged(locked);
}
