// Where no window system's reports are followed yet: never covered.
#include "FullScreenWatch.h"

#include <QWidget>

TFullScreenWatch* TFullScreenWatch::Make(QWidget* frame) {
    return new TFullScreenWatch(frame);
}
