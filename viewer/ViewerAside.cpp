// The frame steps aside: held while the screen is locked, hidden and held while a full-screen
// program covers its monitor or in quiet hours.
#include "Viewer.h"

#include "QuietHours.h"
#include "Trace.h"
#include "ViewerOptions.h"

#include <QTimer>

namespace {

unsigned Bit(TViewer::TAside reason) {
    return 1u << unsigned(reason);
}

// Reasons that hide the frame as well as holding its show.
const unsigned Hiding = Bit(TViewer::TAside::FullScreen) | Bit(TViewer::TAside::QuietHours);

const char* const AsideNames[] = {"screen-locked", "full-screen", "quiet-hours"};

} // namespace

void TViewer::SetAside(TAside reason, bool on) {
    const unsigned was = Aside_;
    Aside_ = on ? was | Bit(reason) : was & ~Bit(reason);
    if (Aside_ == was)
        return;
    // A reason that ended is no longer overridden: when it comes again, it puts the frame aside.
    AsideOverridden_ &= Aside_;
    Trace("aside", QString::fromLatin1(AsideNames[unsigned(reason)]) +
                       (on ? QStringLiteral(" on") : QStringLiteral(" off")));
    UpdateHold();
    const bool hide = (Aside_ & ~AsideOverridden_ & Hiding) != 0;
    if (hide && isVisible()) {
        HiddenAside_ = true;
        QWidget::hide();
        Trace("hidden");
    } else if (!hide && HiddenAside_) {
        HiddenAside_ = false;
        show();
    }
}

void TViewer::FullScreenCovered(bool covered) {
    FullScreenCovered_ = covered;
    SetAside(TAside::FullScreen, covered && ViewerOptions && ViewerOptions->StepAsideFullScreen);
}

bool TViewer::HeldAside() const {
    return (Aside_ & ~AsideOverridden_) != 0;
}

void TViewer::ShownAgainstAside() {
    // Shown by the user while something would hide it, the frame stays shown and its show runs
    // (the program shows it itself only once nothing does).
    AsideOverridden_ |= Aside_ & Hiding;
    HiddenAside_ = false;
    UpdateHold();
}

void TViewer::CheckQuietHours() {
    if (!ViewerOptions)
        return;
    const TQuietHours quiet{ViewerOptions->QuietFrom, ViewerOptions->QuietTo};
    const QDateTime now = Now();
    const QTime time = now.time();
    const int minute = time.hour() * 60 + time.minute();
    SetAside(TAside::QuietHours, quiet.Contains(minute));
    const int change = quiet.MinutesToChange(minute);
    if (change < 0) {
        QuietChange_->stop();
        return;
    }
    // To the first millisecond of the minute they change in; a clock set meanwhile is caught
    // up with at the next change.
    const qint64 into = (time.second() * 1000 + time.msec());
    QuietChange_->start(int(qint64(change) * 60000 - into));
}

void TViewer::ShowAtStart() {
    if (Aside_ & ~AsideOverridden_ & Hiding)
        HiddenAside_ = true;
    else
        show();
}
