// Where no lock is followed yet: the screen never counts as locked.
#include "ScreenLock.h"

TScreenLock* TScreenLock::Make(QObject* parent) {
    return new TScreenLock(parent);
}
