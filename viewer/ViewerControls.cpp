// The slide show's controls (timer, keys, wheel) and the mouse: dragging, double-click, menu.
#include "Viewer.h"

#include "Application.h"
#include "Delays.h"
#include "PictureLoader.h"
#include "Timer.h"
#include "Trace.h"
#include "ViewerOptions.h"
#include "ViewerPictures.h"

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QWheelEvent>

#include <algorithm>

namespace {

constexpr int WheelDelta = 120; // one notch

QString ButtonName(Qt::MouseButton button) {
    switch (button) {
    case Qt::LeftButton:
        return QStringLiteral("left");
    case Qt::RightButton:
        return QStringLiteral("right");
    case Qt::MiddleButton:
        return QStringLiteral("middle");
    default:
        return QStringLiteral("other");
    }
}

} // namespace

void TViewer::Timer1Timer() {
    // The show waits for a picture still on its way (a slow disk, a large file) rather than
    // choosing another that would supersede it: with every tick superseding the one before,
    // pictures slower than the interval would never show. Its patience has an end, though.
    if (PicturePending())
        return;
    const std::string path = ViewerOptions->RandomImages ? ViewerPictures->RandomPicture()
                                                         : ViewerPictures->NextPicture();
    ShowPicture(path);
    if (PicturePending())
        TickPatience_->start(std::min(Timer1->Interval(), Delays::TickPatienceLimit));
}

void TViewer::TickPatienceTimeout() {
    // A tick's picture still not read (a share that stopped answering) is given up for the
    // next; it stays in the catalogue for a later turn. A key's picture is waited for.
    if (!PicturePending() || KeyStepPending_)
        return;
    Trace("given-up");
    Loader().Cancel();
    // A show held meanwhile goes on from the next tick once let go.
    if (Timer1->Running())
        Timer1Timer();
}

void TViewer::keyPressEvent(QKeyEvent* event) {
    RunHandler([&] { FormKeyDown(event->key()); });
}

void TViewer::FormKeyDown(int key) {
    // Every key, also one that changes nothing, makes the next slide a full interval away.
    // A picture that fails to load leaves the slide show stopped until a step succeeds.
    Timer1->SetEnabled(false);
    switch (key) {
    case Qt::Key_Left:
    case Qt::Key_Down:
        Step(&TViewerPictures::PreviousPicture);
        break;
    case Qt::Key_Right:
    case Qt::Key_Up:
        Step(&TViewerPictures::NextPicture);
        break;
    case Qt::Key_R:
        Step(&TViewerPictures::RandomPicture);
        break;
    default:
        RestartTimer();
        break;
    }
}

void TViewer::wheelEvent(QWheelEvent* event) {
    event->accept();
    // Fine-grained wheels send parts of a notch; the remainder waits, with its sign, for the next.
    WheelRemainder_ += event->angleDelta().y();
    RunHandler([this] {
        while (WheelRemainder_ >= WheelDelta) {
            WheelRemainder_ -= WheelDelta;
            FormMouseWheelUp();
        }
        while (WheelRemainder_ <= -WheelDelta) {
            WheelRemainder_ += WheelDelta;
            FormMouseWheelDown();
        }
    });
}

void TViewer::FormMouseWheelUp() {
    Step(&TViewerPictures::PreviousPicture);
}

void TViewer::FormMouseWheelDown() {
    Step(&TViewerPictures::NextPicture);
}

void TViewer::Step(std::string (TViewerPictures::*choose)()) {
    // The path is chosen now, so the history is as the keys went; the countdown starts again
    // once the picture is shown, and not at all when it fails.
    const std::string path = (ViewerPictures.get()->*choose)();
    Timer1->SetEnabled(false);
    ShowPicture(path, true);
}

void TViewer::mousePressEvent(QMouseEvent* event) {
    Trace("mouse-down", ButtonName(event->button()));
    Image1MouseDown(event);
}

void TViewer::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton)
        RunHandler([this] { aOptionsExecute(); });
    // The second press of a double-click can still start a drag.
    Image1MouseDown(event);
}

void TViewer::Image1MouseDown(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton)
        return;
    Dragging_ = true;
    DragStart_ = event->globalPosition().toPoint();
    DragOrigin_ = QPoint(Left(), Top());
}

void TViewer::mouseMoveEvent(QMouseEvent* event) {
    if (!Dragging_ || !(event->buttons() & Qt::LeftButton))
        return;
    // Measured from where the drag began, not from where the window manager last reported
    // the window: its reports can lag behind our moves.
    const QPoint to = DragOrigin_ + (event->globalPosition().toPoint() - DragStart_);
    SetBounds(to.x(), to.y(), Width(), Height());
}

void TViewer::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && Dragging_) {
        Dragging_ = false;
        // A compositor that places windows itself put each of the drag's moves back.
        AskToBePlaced();
    }
    // The menu opens when the right button comes up over the window, as on Windows.
    if (event->button() == Qt::RightButton && rect().contains(event->position().toPoint()))
        PopupMenu1->popup(event->globalPosition().toPoint());
    Trace("mouse-up", ButtonName(event->button()));
}

void TViewer::contextMenuEvent(QContextMenuEvent* event) {
    // From the mouse the menu waits for the right button's release (X11 asks on the press).
    if (event->reason() == QContextMenuEvent::Mouse)
        return;
    PopupMenu1->popup(mapToGlobal(QPoint(0, 0)));
}
