#include "WorkArea.h"

#include <QGuiApplication>
#include <QScreen>

TWorkArea ReadWorkArea() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return {};
    const QRect r = screen->availableGeometry();
    // QRect's right() and bottom() are the last pixel; the work area counts one past it.
    return {r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
}
