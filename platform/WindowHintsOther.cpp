#include "WindowHints.h"

#include <QGuiApplication>

void ApplyFrameHints(QWidget*) {
    // Qt::Tool keeps the window out of the task bar here, and there is one desktop.
}

bool PointerButtonHeld(QWidget*) {
    return QGuiApplication::mouseButtons() != Qt::NoButton;
}

void SetWindowShape(QWidget*, const QRegion*) {
    // A layered window's fully see-through pixels let clicks through by themselves here.
}

void RenewTransientFor(QWidget*, QWidget*) {
    // An owned window stays above its owner, whether the owner was shown then or not.
}
