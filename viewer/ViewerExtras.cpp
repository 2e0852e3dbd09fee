// The commands and switches the menu offers after the program's four commands.
#include "Viewer.h"

#include "Application.h"
#include "Autostart.h"
#include "PathText.h"
#include "PhotoLibrary.h"
#include "PictureLoader.h"
#include "ShowInFolder.h"
#include "Timer.h"
#include "Trace.h"
#include "ViewerOptions.h"
#include "ViewerPictures.h"

#include <QAction>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QFile>
#include <QMenu>
#include <QUrl>

namespace {

// The action belongs to the parent given here, which deletes it, so callers keep a plain pointer.
// Being checkable, it flips its own mark on a click before triggered(bool) passes on the new
// state.
QAction* Switch(const QString& caption, const QString& tip, QObject* parent) {
    auto* action = new QAction(caption, parent);
    action->setCheckable(true);
    action->setStatusTip(tip);
    return action;
}

} // namespace

// Builds the actions, connects them and appends them to PopupMenu1, which must exist by now.
// ExtrasUpdate and ApplyExtras use the actions without a null check, so this has to run before
// either.
void TViewer::CreateExtras() {
    Autostart_ = std::make_unique<TAutostart>(PathBytes(QCoreApplication::applicationFilePath()));
    aStartAtLogin = Switch(QStringLiteral("Start at &login"),
                           QStringLiteral("Start the program when you log in"), this);
    aOpenPicture = new QAction(QStringLiteral("Open in picture &viewer"), this);
    aOpenPicture->setStatusTip(QStringLiteral("Open this photo in the system's picture viewer"));
    aShowInFolder = new QAction(QStringLiteral("Show in &folder"), this);
    aShowInFolder->setStatusTip(QStringLiteral("Show this photo in its folder"));
    aPause = Switch(QStringLiteral("&Pause slide show"),
                    QStringLiteral("Hold the slide show on this photo"), this);
    aPauseOnHover =
        Switch(QStringLiteral("Pause under the poin&ter"),
               QStringLiteral("Hold the slide show while the pointer rests on it"), this);
    aShuffle = Switch(QStringLiteral("Random order, &no repeats"),
                      QStringLiteral("Show every photo once before any again"), this);
    aShowCaption = Switch(QStringLiteral("Show &caption"),
                          QStringLiteral("Show the name and date under the pointer"), this);
    aAllFormats = Switch(QStringLiteral("Also PNG, &WebP, HEIF and AVIF"),
                         QStringLiteral("Show PNG, WebP, HEIC/HEIF and AVIF files too"), this);
    aStepAside =
        Switch(QStringLiteral("Step asi&de for full-screen programs"),
               QStringLiteral("Hide while a full-screen program covers this monitor"), this);
    // Turns a bool command into a slot. The member pointer is captured by value because the slot
    // lives on after this function returns. Ticking Pause, for example, calls the slot with true,
    // which runs aPauseExecute(true) inside RunHandler.
    const auto run = [this](void (TViewer::*execute)(bool)) {
        return [this, execute](bool on) { RunHandler([&] { (this->*execute)(on); }); };
    };
    // Connected to triggered and not toggled: setChecked emits toggled but not triggered, so
    // refreshing the marks from the settings cannot run the commands again.
    connect(aStartAtLogin, &QAction::triggered, this, run(&TViewer::aStartAtLoginExecute));
    connect(aOpenPicture, &QAction::triggered, this,
            Reporting(this, &TViewer::aOpenPictureExecute));
    connect(aShowInFolder, &QAction::triggered, this,
            Reporting(this, &TViewer::aShowInFolderExecute));
    connect(aPause, &QAction::triggered, this, run(&TViewer::aPauseExecute));
    connect(aPauseOnHover, &QAction::triggered, this, run(&TViewer::aPauseOnHoverExecute));
    connect(aShuffle, &QAction::triggered, this, run(&TViewer::aShuffleExecute));
    connect(aShowCaption, &QAction::triggered, this, run(&TViewer::aShowCaptionExecute));
    connect(aAllFormats, &QAction::triggered, this, run(&TViewer::aAllFormatsExecute));
    connect(aStepAside, &QAction::triggered, this, run(&TViewer::aStepAsideExecute));
    PopupMenu1->addSeparator();
    PopupMenu1->addAction(aStartAtLogin);
    PopupMenu1->addSeparator();
    PopupMenu1->addAction(aOpenPicture);
    PopupMenu1->addAction(aShowInFolder);
    PopupMenu1->addSeparator();
    PopupMenu1->addAction(aPause);
    PopupMenu1->addAction(aPauseOnHover);
    PopupMenu1->addAction(aShuffle);
    PopupMenu1->addAction(aShowCaption);
    PopupMenu1->addSeparator();
    PopupMenu1->addAction(aAllFormats);
    PopupMenu1->addSeparator();
    PopupMenu1->addAction(aStepAside);
}

void TViewer::ExtrasUpdate() {
    // The entry is the truth: one removed by hand shows as off.
    aStartAtLogin->setChecked(Autostart_->Enabled());
    // ShownPath_ changes only when Present receives a picture, so after a failed load these two
    // commands still act on the photo last shown.
    aOpenPicture->setEnabled(!ShownPath_.empty());
    aShowInFolder->setEnabled(!ShownPath_.empty());
    aPause->setChecked(Paused_);
    if (ViewerOptions)
        CheckSwitches();
}

// Reads ViewerOptions unchecked; a caller that may run before the options exist has to test for
// them, as ExtrasUpdate does.
void TViewer::CheckSwitches() {
    aPauseOnHover->setChecked(ViewerOptions->PauseOnHover);
    aShuffle->setChecked(ViewerOptions->ShuffleDeck);
    aShowCaption->setChecked(ViewerOptions->ShowCaption);
    aAllFormats->setChecked(ViewerOptions->AllPictureFormats);
    aStepAside->setChecked(ViewerOptions->StepAsideFullScreen);
}

// Hands the current settings to the objects that keep copies of their own. Changing a field of
// ViewerOptions alone would leave the pictures, library and loader on the old value.
void TViewer::ApplyExtras() {
    // The switches show their settings also before the menu first opens.
    CheckSwitches();
    ViewerPictures->Shuffle = ViewerOptions->ShuffleDeck;
    ViewerPictures->AllFormats = ViewerOptions->AllPictureFormats;
    Library_->AllFormats = ViewerOptions->AllPictureFormats;
    Loader().AllFormats = ViewerOptions->AllPictureFormats;
    // The last known state is passed in again, because the setting may have changed while the
    // state did not.
    FullScreenCovered(FullScreenCovered_);
    CheckQuietHours();
    UpdateHold();
    // The caption is drawn in paintEvent, so switching it needs a repaint to show.
    update();
}

void TViewer::aStartAtLoginExecute(bool on) {
    try {
        Autostart_->SetEnabled(on);
    } catch (...) {
        // The click has already flipped the mark, so a failure sets it back to what is really in
        // place before the error goes on to the caller.
        aStartAtLogin->setChecked(Autostart_->Enabled());
        throw;
    }
}

void TViewer::aOpenPictureExecute() {
    if (ShownPath_.empty())
        return;
    const QString path = PathText(ShownPath_);
    Trace("open", path);
    // fromLocalFile keeps a name such as "a#1.jpg" whole; parsed as a URL, the part after # would
    // become a fragment.
    QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

void TViewer::aShowInFolderExecute() {
    if (ShownPath_.empty())
        return;
    const QString path = PathText(ShownPath_);
    Trace("show-in-folder", path);
    ShowInFolder(path);
}

// Unlike the switches saved through SaveSwitch, the pause lives only in Paused_ and is not written
// to the options.
void TViewer::aPauseExecute(bool on) {
    Paused_ = on;
    aPause->setChecked(on);
    UpdateHold();
}

// The setting is applied before it is saved, so if saving throws, the change is still in effect
// for this run. With ShuffleDeck, ApplyExtras copies the new value to ViewerPictures->Shuffle,
// then the options are stored.
void TViewer::SaveSwitch(bool TViewerOptions::*setting, bool on) {
    ViewerOptions.get()->*setting = on;
    ApplyExtras();
    ViewerOptions->SaveToRegistry();
}

void TViewer::aPauseOnHoverExecute(bool on) {
    SaveSwitch(&TViewerOptions::PauseOnHover, on);
}

void TViewer::aShuffleExecute(bool on) {
    SaveSwitch(&TViewerOptions::ShuffleDeck, on);
}

void TViewer::aShowCaptionExecute(bool on) {
    SaveSwitch(&TViewerOptions::ShowCaption, on);
}

void TViewer::aStepAsideExecute(bool on) {
    SaveSwitch(&TViewerOptions::StepAsideFullScreen, on);
}

void TViewer::UpdateHold() {
    // The pause command and the pointer hold the show each on their own; it runs again, a full
    // interval later, once neither does.
    const bool held =
        Paused_ || (Hovered_ && ViewerOptions && ViewerOptions->PauseOnHover) || HeldAside();
    // Only a change reaches the timer and the trace. If the pointer leaves while Paused_ is set,
    // held stays true and nothing happens.
    if (held == Timer1->Held())
        return;
    Timer1->SetHeld(held);
    Trace("slide-show", held ? QStringLiteral("held") : QStringLiteral("running"));
}

void TViewer::enterEvent(QEnterEvent* event) {
    QWidget::enterEvent(event);
    // Tracked even with PauseOnHover off, so switching that on with the pointer already over the
    // window holds the show at once, through ApplyExtras.
    Hovered_ = true;
    Trace("pointer", QStringLiteral("in"));
    UpdateHold();
    update();
}

void TViewer::leaveEvent(QEvent* event) {
    QWidget::leaveEvent(event);
    Hovered_ = false;
    Trace("pointer", QStringLiteral("out"));
    UpdateHold();
    update();
}

// Saves first and applies afterwards, the reverse of SaveSwitch: when saving fails, the old value
// returns before the loader, library or pictures have seen the new one.
void TViewer::aAllFormatsExecute(bool on) {
    const bool before = ViewerOptions->AllPictureFormats;
    ViewerOptions->AllPictureFormats = on;
    try {
        ViewerOptions->SaveToRegistry();
    } catch (...) {
        ViewerOptions->AllPictureFormats = before;
        // ApplyExtras is not reached on this path, so the mark flipped by the click is put back
        // here.
        aAllFormats->setChecked(before);
        throw;
    }
    ApplyExtras();
    // Comes after ApplyExtras, which gives Library_ and ViewerPictures the new AllFormats.
    RescanCatalogue();
}
