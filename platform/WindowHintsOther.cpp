#include "WindowHints.h"

#include <QGuiApplication>

void KeepOffTaskbar(QWidget*) {
    // Qt::Tool keeps the window out of the task bar here.
}

bool PointerButtonHeld(QWidget*) {
    return QGuiApplication::mouseButtons() != Qt::NoButton;
}

void SetInputShape(QWidget*, const QRegion&) {
    // A layered window's fully see-through pixels let clicks through by themselves here.
}
