// Putting a picture on screen: loading it, fitting the window to it, naming it, drawing it.
#include "Viewer.h"

#include "Application.h"
#include "FileSystem.h"
#include "Fitting.h"
#include "PathText.h"
#include "PictureLoader.h"
#include "Timer.h"
#include "Trace.h"
#include "ViewerOptions.h"
#include "ViewerPictures.h"
#include "WindowHints.h"

#include <QFile>
#include <QPaintEvent>
#include <QPainter>

#include <stdexcept>

namespace {

const char* const TitlePrefix = "Glimmora Viewer - ";

// The text after the last separator, for the title.
QString FileNameOf(const std::string& path) {
    const auto cut = path.find_last_of(PathDelim == '/' ? "/" : "\\:");
    const std::string name = cut == std::string::npos ? path : path.substr(cut + 1);
    return PathText(name);
}

} // namespace

void TViewer::ShowPicture(const std::string& path) {
    ShowPicture(path, false);
}

bool TViewer::PicturePending() const {
    return Loader_ && Loader_->Pending();
}

std::string TViewer::AheadPath() const {
    return Loader_ ? Loader_->AheadPath() : std::string();
}

bool TViewer::AheadReady() const {
    return Loader_ && Loader_->AheadReady();
}

void TViewer::UseDrawnCache(std::shared_ptr<TDrawnCache> cache) {
    DrawnCache_ = std::move(cache);
    if (Loader_)
        Loader_->Cache = DrawnCache_;
}

TPictureLoader& TViewer::Loader() {
    if (!Loader_) {
        Loader_ = new TPictureLoader(*Fs_, this);
        Loader_->Cache = DrawnCache_;
        connect(Loader_, &TPictureLoader::Loaded, this,
                [this](TLoaded& loaded) { RunHandler([&] { PictureLoaded(loaded); }); });
    }
    return *Loader_;
}

void TViewer::ShowPicture(const std::string& path, bool keyStep) {
    // A key step superseded by another kind of step would leave the slide show stopped.
    if (KeyStepPending_ && !keyStep && PicturePending())
        RestartTimer();
    KeyStepPending_ = false;
    RedecodeAsked_ = false;
    TickPatience_->stop();
    StepClock_.start();
    const QSize box =
        ViewerOptions ? QSize(ViewerOptions->ViewerWidth, ViewerOptions->ViewerHeight) : QSize();
    if (path.empty()) {
        // Nothing to read: no reason to wait.
        Loader().Cancel();
        Present(path, nullptr);
        if (keyStep)
            RestartTimer();
        ReadAheadNext(keyStep);
        return;
    }
    if (PutAway() && !keyStep) {
        NameWhileHidden(path);
        return;
    }
    KeyStepPending_ = keyStep;
    HiddenPath_.clear();
    Loader().Request(path, box, devicePixelRatioF());
}

bool TViewer::PutAway() const {
    // Hidden by the program or the user; a window never shown yet counts as shown.
    return testAttribute(Qt::WA_WState_ExplicitShowHide) && testAttribute(Qt::WA_WState_Hidden);
}

void TViewer::NameWhileHidden(const std::string& path) {
    // Nobody sees the picture: the show moves on by name only, and what is read comes once
    // the frame is shown again.
    HiddenPath_ = path;
    if (Loader_) {
        Loader_->Cancel();
        Loader_->ReadAhead(std::string(), QSize(), 1);
    }
    SetTitle(QString::fromLatin1(TitlePrefix) + FileNameOf(path));
}

void TViewer::PictureLoaded(TLoaded& loaded) {
    TickPatience_->stop();
    const bool keyStep = KeyStepPending_;
    KeyStepPending_ = false;
    Redecoded_ = RedecodeAsked_;
    RedecodeAsked_ = false;
    // What comes next is read while this one is looked at, whatever became of this one.
    try {
        if (!loaded.Error.empty())
            throw std::runtime_error(loaded.Error);
        if (loaded.Found && loaded.Picture) {
            DrawError_ = loaded.DrawError;
            ShownVersion_ = loaded.Version;
        }
        Present(loaded.Path, loaded.Found ? std::move(loaded.Picture) : nullptr);
    } catch (...) {
        // A failed key step leaves the slide show stopped until a later step succeeds.
        ReadAheadNext(keyStep);
        throw;
    }
    if (keyStep)
        RestartTimer();
    ReadAheadNext(keyStep);
}

void TViewer::ReadAheadNext(bool afterKey) {
    if (!ViewerPictures || !ViewerOptions)
        return;
    AheadAfterKey_ = afterKey;
    // What the next tick shows, or after a key the next in order.
    const std::string next = !afterKey && ViewerOptions->RandomImages
                                 ? ViewerPictures->UpcomingRandom()
                                 : ViewerPictures->UpcomingNext();
    Loader().ReadAhead(next, QSize(ViewerOptions->ViewerWidth, ViewerOptions->ViewerHeight),
                       devicePixelRatioF());
}

void TViewer::RestartTimer() {
    if (Timer1->Interval() != 0)
        Timer1->SetEnabled(true);
}

void TViewer::Present(const std::string& path, std::unique_ptr<TPicture> picture) {
    if (picture) {
        Picture_ = std::move(*picture);
        ShownPath_ = path;
        ++PictureSerial_;
        Canvas_.PictureChanged();
        ResetShape();
        update();
        PaintAwaited_ = true;
    }
    const TWorkArea work = WorkArea();
    const TFittedSize fit = FitToBox(Picture_.Width(), Picture_.Height(),
                                     ViewerOptions->ViewerWidth, ViewerOptions->ViewerHeight);
    const TTouchedEdges touched = TouchedEdges(Left(), Top(), Width(), Height(), work);
    SetHeight(fit.Height);
    SetWidth(fit.Width);
    if (touched.Top)
        SetTop(work.Top);
    if (touched.Left)
        SetLeft(work.Left);
    if (touched.Bottom)
        SetTop(work.Bottom - Height());
    if (touched.Right)
        SetLeft(work.Right - Width());
    SetTitle(QString::fromLatin1(TitlePrefix) + FileNameOf(path));
}

void TViewer::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.fillRect(rect(), Qt::transparent);
    try {
        Canvas_.Draw(painter, Picture_, rect(), devicePixelRatioF());
        // Found by the decode made before the picture came to be shown: reported now, at the
        // first paint, and no measure of a picture that failed.
        if (!DrawError_.empty()) {
            const std::string error = std::move(DrawError_);
            DrawError_.clear();
            PaintAwaited_ = false;
            Application->ShowError(QString::fromLocal8Bit(error.c_str()));
        }
        if (PaintAwaited_) {
            // How long the step took to reach the screen, for the benchmark.
            PaintAwaited_ = false;
            Trace("painted", QString::number(StepClock_.nsecsElapsed() / 1e6, 'f', 1));
        }
        // What the paint found needs reading, which is not the paint's to start.
        if (!AfterPaintQueued_) {
            AfterPaintQueued_ = true;
            QMetaObject::invokeMethod(this, &TViewer::AfterPaint, Qt::QueuedConnection);
        }
    } catch (const std::exception& e) {
        // Thrown through the paint machinery it would leave the window half painted.
        PaintAwaited_ = false;
        Application->ShowException(e);
    }
    DrawCaption(painter);
    // What is not drawn, or drawn fully see-through, shows what lies beneath and passes clicks
    // on to it.
    const QRegion drawn = Canvas_.DrawnRegion();
    if (drawn != Shape_ || !ShapeSet_) {
        Shape_ = drawn;
        ShapeSet_ = true;
        SetWindowShape(this, &drawn);
    }
}

void TViewer::AfterPaint() {
    AfterPaintQueued_ = false;
    try {
        CheckRestOfPicture();
        RedecodeIfCoarse();
    } catch (const std::exception& e) {
        Application->ShowException(e);
    }
}

void TViewer::RedecodeIfCoarse() {
    // Drawn stretched from pixels decoded for a smaller size (the box or the screen's scale
    // grew since it was read, and only its pixels were kept): read again for this size. Not a
    // picture read again itself, so a size the loader does not foresee cannot loop.
    if (!Picture_.Coarse() || Redecoded_ || ShownPath_.empty() || PicturePending())
        return;
    ShowPicture(ShownPath_);
    RedecodeAsked_ = true;
}

void TViewer::CheckRestOfPicture() {
    // A small drawing of a progressive file reads only its first scans; damage further on is
    // looked for once the picture is on screen, away from the window's thread, in the file read
    // again: pictures keep only their pixels.
    if (!Picture_.TakeRestCheck() || ShownPath_.empty())
        return;
    // A file found whole is not read through again while it stays as it was: each check holds
    // libjpeg's coefficients of the whole file (72 MB for 24 megapixels) while it runs.
    const std::string file =
        ShownVersion_.empty() ? std::string() : ShownPath_ + '\n' + ShownVersion_;
    if (!file.empty() && FoundWhole_.count(file))
        return;
    ++RestChecks_;
    const int serial = PictureSerial_;
    Loader().CheckRest(ShownPath_, ShownVersion_, [this, serial, file](int code) {
        if (code == 0 && !file.empty()) {
            if (FoundWhole_.size() >= FoundWholeLimit)
                FoundWhole_.clear();
            FoundWhole_.insert(file);
        }
        // Not the file shown then, or no longer on screen.
        if (code < 0 || PictureSerial_ != serial)
            return;
        try {
            Picture_.RestChecked(code);
        } catch (const std::exception& e) {
            Application->ShowException(e);
        }
    });
}

void TViewer::ResetShape() {
    // The whole window until the next paint finds what it draws: a shape left from before could
    // hide the window from the paint that would mend it.
    if (ShapeSet_)
        SetWindowShape(this, nullptr);
    ShapeSet_ = false;
    update();
}
