/*
 * Raises, stacks, centres and passes Enter to windows handed in by the caller, keeping no state
 * here. Only StackAbove has a lasting effect: its connection acts each time the frame's window
 * becomes visible, until the dialog or that window is destroyed.
 */
#include "DialogWindow.h"

#include "WindowHints.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QPushButton>
#include <QScreen>
#include <QWindow>

void BringToFront(QWidget* window) {
    // Clears only the minimised bit, so a window that was maximised before comes back maximised.
    window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
    window->show();
    window->raise();
    window->activateWindow();
}

void StackAbove(QWidget* dialog, QWidget* frame) {
    // Called for the side effect: winId() creates the native window, without which windowHandle()
    // below could be null.
    dialog->winId();
    frame->winId();
    dialog->windowHandle()->setTransientParent(frame->windowHandle());
    // The window manager forgets the bond while the frame is hidden: it is renewed once the
    // frame shows again, after Qt has asked for the frame to be mapped.
    QObject::connect(frame->windowHandle(), &QWindow::visibleChanged, dialog,
                     [dialog, frame](bool visible) {
                         if (visible)
                             QMetaObject::invokeMethod(
                                 dialog,
                                 [dialog, frame] {
                                     // The call was queued, so either window may have been hidden
                                     // again by now.
                                     if (dialog->isVisible() && frame->isVisible())
                                         RenewTransientFor(dialog, frame);
                                 },
                                 Qt::QueuedConnection);
                     });
}

void CentreOnScreen(QWidget* window) {
    // Both centres are subtracted: a 400 x 300 window on a 1920 x 1040 area at the origin goes to
    // (959 - 199, 519 - 149) = (760, 370).
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        window->move(screen->availableGeometry().center() - window->rect().center());
}

bool PressFocusedButton(QWidget* window, QKeyEvent* event) {
    if (event->key() != Qt::Key_Return && event->key() != Qt::Key_Enter)
        return false;
    // The keypad's Enter carries KeypadModifier, so that one is masked out; Ctrl+Enter and the
    // like are left to others.
    if ((event->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
        return false;
    auto* button = qobject_cast<QPushButton*>(window->focusWidget());
    if (!button || !button->isEnabled() || !button->isVisible())
        return false;
    event->accept();
    button->click();
    return true;
}
