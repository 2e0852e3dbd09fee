#include "FormBlock.h"

#include "DialogWindow.h"

#include <QApplication>
#include <QEvent>

TFormBlock::TFormBlock(std::vector<QWidget*> blocked, QWidget* front) : Front_(front) {
    for (QWidget* w : blocked)
        if (w)
            Blocked_.emplace_back(w);
    qApp->installEventFilter(this);
}

TFormBlock::~TFormBlock() {
    qApp->removeEventFilter(this);
}

bool TFormBlock::IsBlocked(const QObject* target) const {
    if (!target->isWidgetType())
        return false;
    const QWidget* window = static_cast<const QWidget*>(target)->window();
    for (const QPointer<QWidget>& w : Blocked_)
        if (w == window)
            return true;
    return false;
}

bool TFormBlock::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::ContextMenu:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
        return IsBlocked(watched);
    case QEvent::Close:
        // Only the window manager's close; the program may still close its own windows.
        return event->spontaneous() && IsBlocked(watched);
    case QEvent::WindowActivate:
        if (Front_ && IsBlocked(watched) && static_cast<QWidget*>(watched)->isWindow()) {
            QPointer<QWidget> front = Front_;
            // After the activation has run its course, or the window manager undoes the raise.
            QMetaObject::invokeMethod(
                front,
                [front] {
                    // A minimised front window comes back too: otherwise the blocked windows
                    // would take no input with nothing to show why.
                    if (front && front->isVisible())
                        BringToFront(front);
                },
                Qt::QueuedConnection);
        }
        return false;
    default:
        return false;
    }
}
