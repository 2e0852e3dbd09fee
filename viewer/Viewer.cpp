// The viewer's life: creation, applying the settings, showing, closing, exit and destruction,
// and its place, size and translucency.
#include "Viewer.h"

#include "Application.h"
#include "Autostart.h"
#include "CompositorPlace.h"
#include "Delays.h"
#include "FileSystem.h"
#include "Placeholder.h"
#include "SessionNotes.h"
#include "SnapToWorkArea.h"
#include "Timer.h"
#include "Trace.h"
#include "TrayIcon.h"
#include "ViewerOptions.h"
#include "ViewerPictures.h"
#include "WindowHints.h"

#include <QAction>
#include <QCloseEvent>
#include <QMenu>
#include <QMoveEvent>
#include <QTimer>
#include <QWindow>

#include <chrono>

#include <algorithm>

TViewer* Viewer = nullptr;

namespace {

const char* const ViewerCaption = "Glimmora Viewer";

std::int64_t SteadyMilliseconds() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

} // namespace

TViewer::TViewer(std::shared_ptr<TSettingsStore> store, const TFileSystem* fs,
                 std::function<std::vector<TWorkArea>()> workAreas)
    : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      Fs_(fs ? fs : &TFileSystem::Native()), WorkAreas_(std::move(workAreas)) {
    Viewer = this;
    setWindowTitle(QString::fromLatin1(ViewerCaption));
    setAttribute(Qt::WA_TranslucentBackground);
    setFocusPolicy(Qt::StrongFocus);
    Picture_.Assign(PlaceholderBitmap(), DrawPlaceholder);
    MoveSettle_ = new QTimer(this);
    MoveSettle_->setSingleShot(true);
    MoveSettle_->setInterval(Delays::MoveSettle);
    connect(MoveSettle_, &QTimer::timeout, this, Reporting(this, &TViewer::MoveSettleTimeout));
    QuietChange_ = new QTimer(this);
    QuietChange_->setSingleShot(true);
    connect(QuietChange_, &QTimer::timeout, this, Reporting(this, &TViewer::CheckQuietHours));
    TickPatience_ = new QTimer(this);
    TickPatience_->setSingleShot(true);
    connect(TickPatience_, &QTimer::timeout, this, Reporting(this, &TViewer::TickPatienceTimeout));
    // The form's own place and size until the settings are applied.
    SetBounds(242, 303, 332, 209);

    CreateCatalogue();
    Timer1 = new TTimer(this);
    connect(Timer1, &TTimer::Timeout, this, Reporting(this, &TViewer::Timer1Timer));
    CreateActions();
    TrayIcon_ = new TTrayIcon(PopupMenu1, this);
    connect(TrayIcon_, &TTrayIcon::ShowRequested, this, &TViewer::ShowViewer);

    try {
        FormCreate(std::move(store), fs);
    } catch (const std::exception& e) {
        Application->ShowException(e);
    }
}

TViewer::~TViewer() {
    FormDestroy();
    if (Viewer == this)
        Viewer = nullptr;
}

void TViewer::CreateActions() {
    aShow = new QAction(QStringLiteral("&Show"), this);
    aOptions = new QAction(QStringLiteral("&Options..."), this);
    aOptions->setStatusTip(QStringLiteral("Customize the program / add pictures"));
    aAbout = new QAction(QStringLiteral("&About..."), this);
    aAbout->setStatusTip(QStringLiteral("View information about this program"));
    aExit = new QAction(QStringLiteral("E&xit"), this);
    aExit->setStatusTip(QStringLiteral("Quit the program"));
    connect(aShow, &QAction::triggered, this, Reporting(this, &TViewer::aShowExecute));
    connect(aOptions, &QAction::triggered, this, Reporting(this, &TViewer::aOptionsExecute));
    connect(aAbout, &QAction::triggered, this, Reporting(this, &TViewer::aAboutExecute));
    connect(aExit, &QAction::triggered, this, Reporting(this, &TViewer::aExitExecute));

    PopupMenu1 = new QMenu(this);
    PopupMenu1->addAction(aShow);
    PopupMenu1->addAction(aOptions);
    PopupMenu1->addSeparator();
    PopupMenu1->addAction(aAbout);
    PopupMenu1->addSeparator();
    PopupMenu1->addAction(aExit);
    CreateExtras();
    connect(PopupMenu1, &QMenu::aboutToShow, this, [this] {
        aShowUpdate();
        ExtrasUpdate();
        Trace("menu");
    });
}

// Each step runs only if the ones before it succeeded: a settings store that cannot be read
// leaves the defaults in force and skips the rest.
void TViewer::FormCreate(std::shared_ptr<TSettingsStore> store, const TFileSystem* fs) {
    ViewerOptions = std::make_unique<TViewerOptions>(std::move(store), fs);
    ViewerPictures = std::make_unique<TViewerPictures>(fs);
    ViewerOptions->LoadFromRegistry();
    ApplyOptions();
    RescanCatalogue();
    TrayIcon_->Add(TipFor(Application->Title));
    if (Timer1->Interval() != 0)
        Timer1->SetEnabled(true);
    Trace("started");
}

void TViewer::ApplyOptions() {
    SetAlphaBlend(ViewerOptions->Transparency);
    SetAlphaBlendValue(ViewerOptions->TransparencyValue);
    SetHeight(ViewerOptions->ViewerHeight);
    SetWidth(ViewerOptions->ViewerWidth);
    Timer1->SetInterval(ViewerOptions->TimerDelay);
    SetTop(ViewerOptions->ViewerTop);
    SetLeft(ViewerOptions->ViewerLeft);
    ApplyExtras();
}

void TViewer::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (event->spontaneous())
        return;
    ApplyFrameHints(this);
    // The map asks the window manager for the window's place as a move does.
    OwnMoves_.Requested(Bounds_.topLeft(), SteadyMilliseconds());
    OwnMoves_.PlacementAsked();
    // The widget hears of a resize answered as asked only through its window: it resized itself.
    if (QWindow* window = windowHandle()) {
        connect(window, &QWindow::widthChanged, this, &TViewer::WindowResized,
                Qt::UniqueConnection);
        connect(window, &QWindow::heightChanged, this, &TViewer::WindowResized,
                Qt::UniqueConnection);
    }
    ShownAgainstAside();
    try {
        FormShow();
        // The show's picture, moved on while hidden, is read now.
        if (!HiddenPath_.empty())
            ShowPicture(std::string(HiddenPath_));
    } catch (const std::exception& e) {
        Application->ShowException(e);
    }
    Trace("shown");
}

void TViewer::FormShow() {
    if (LoadOptionsHook)
        LoadOptionsHook();
    ShowPicture(std::string());
    // With the catalogue still being read, whether it is empty is decided when it arrives.
    if (ViewerPictures && ViewerPictures->Pictures.empty() && ShowOptionsHook) {
        if (CatalogueBusy())
            OptionsWhenKnown_ = true;
        else
            ShowOptionsHook();
    }
    raise();
}

void TViewer::closeEvent(QCloseEvent* event) {
    // Closing only hides the viewer; the program lives on in the tray.
    event->ignore();
    hide();
    Trace("hidden");
    if (ViewerOptions)
        TellHowToBringBack(*ViewerOptions);
}

void TViewer::FormDestroy() {
    // Position changes that still arrive find no settings and pass unchanged.
    ViewerOptions.reset();
    ViewerPictures.reset();
}

void TViewer::ShowViewer() {
    show();
    raise();
    activateWindow();
}

void TViewer::aShowUpdate() {
    aShow->setText(isVisible() ? QStringLiteral("&Hide") : QStringLiteral("&Show"));
}

void TViewer::aShowExecute() {
    if (isVisible()) {
        hide();
        Trace("hidden");
        if (ViewerOptions)
            TellHowToBringBack(*ViewerOptions);
    } else {
        show();
    }
}

void TViewer::aOptionsExecute() {
    if (ShowOptionsHook)
        ShowOptionsHook();
}

void TViewer::aAboutExecute() {
    if (ShowAboutHook)
        ShowAboutHook();
}

void TViewer::aExitExecute() {
    ViewerOptions->ViewerTop = Top();
    ViewerOptions->ViewerLeft = Left();
    ViewerOptions->SaveToRegistry();
    TrayIcon_->Delete();
    QCoreApplication::processEvents();
    Trace("exit");
    // quit() would first ask every window to close, and the viewer only hides when asked.
    QCoreApplication::exit(0);
}

void TViewer::SetTitle(const QString& title) {
    Application->Title = title;
    Trace("title", title);
    TrayIcon_->Modify(TipFor(title.left(255)));
}

QString TViewer::TipFor(const QString& title) {
    // The tray tip holds 63 characters; the end of a long file name tells pictures apart
    // best, so the middle goes.
    constexpr int TipLength = 63;
    if (title.size() <= TipLength)
        return title;
    const QString ellipsis(QChar(0x2026));
    const int head = 28;
    const int tail = TipLength - head - 1;
    return title.left(head) + ellipsis + title.right(tail);
}

TWorkArea TViewer::WorkArea() const {
    return WorkAreaFor(WorkAreas_(), Left(), Top(), Width(), Height());
}

void TViewer::SetLeft(int left) {
    SetBounds(left, Top(), Width(), Height());
}

void TViewer::SetTop(int top) {
    SetBounds(Left(), top, Width(), Height());
}

void TViewer::SetWidth(int width) {
    SetBounds(Left(), Top(), width, Height());
}

void TViewer::SetHeight(int height) {
    SetBounds(Left(), Top(), Width(), height);
}

void TViewer::SetBounds(int left, int top, int width, int height) {
    // Snapping goes to the edges of the monitor the proposed place is on.
    const TWindowPos pos = SnapToWorkArea(left, top, width, height, ViewerOptions.get(), [&] {
        return WorkAreaFor(WorkAreas_(), left, top, width, height);
    });
    Bounds_ = QRect(pos.X, pos.Y, width, height);
    // Our own move replaces any the window manager made before it.
    HasReport_ = false;
    // Also a resize in place: the window system reports its position with the new size.
    if (isVisible())
        OwnMoves_.Requested(QPoint(pos.X, pos.Y), SteadyMilliseconds());
    // A window cannot be smaller than a pixel; the size asked for is still what counts.
    const QSize size(std::max(1, width), std::max(1, height));
    if (size != geometry().size()) {
        ResetShape();
        if (isVisible())
            OwnMoves_.PlacementAsked();
    }
    setGeometry(QRect(QPoint(pos.X, pos.Y), size));
}

void TViewer::moveEvent(QMoveEvent* event) {
    QWidget::moveEvent(event);
    // Our own setGeometry reports at once; the window system's reports come later. Until the
    // window is on screen they can carry where the window manager's frame stood while it took
    // the window in (the top-left corner), which is no move of anyone's.
    if (event->spontaneous() && isVisible() && windowHandle() && windowHandle()->isExposed())
        WindowMoved(event->pos());
}

void TViewer::WindowResized() {
    // Before the window is on screen its size comes from Qt, not from the window manager.
    if (!windowHandle()->isExposed())
        return;
    OwnMoves_.Resized(windowHandle()->position());
}

void TViewer::WindowMoved(QPoint at) {
    if (OwnMoves_.Echo(at) || at == Bounds_.topLeft())
        return;
    // A place the viewer asked for itself, however long ago, is the window system catching up,
    // and during the viewer's own drag the drag decides.
    if (Dragging_ || OwnMoves_.Recent(at))
        return;
    // A compositor that places windows itself (sway centres a floating window when it maps it
    // and after each resize) answers the viewer's own map or resize with a place of its
    // choosing. The user's place stays the one asked for. A move of the user's
    // (the window manager's drag) starts with a button held; its last reports can come after
    // the release.
    if (OwnMoves_.Placed(SteadyMilliseconds(), HasReport_ || PointerButtonHeld(this))) {
        Trace("placed", QStringLiteral("%1 %2").arg(at.x()).arg(at.y()));
        AskToBePlaced();
        return;
    }
    Reported_ = at;
    HasReport_ = true;
    // Where the window really is, for what comes next; snapped once the move has ended.
    if (!OwnMoves_.Pending(SteadyMilliseconds()))
        Bounds_.moveTopLeft(at);
    MoveSettle_->start();
}

void TViewer::AskToBePlaced() {
    if (AskCompositorToPlace(this, Bounds_.topLeft()))
        OwnMoves_.Requested(Bounds_.topLeft(), SteadyMilliseconds());
}

void TViewer::MoveSettleTimeout() {
    if (!HasReport_)
        return;
    // Snapping in the middle of the window manager's drag would fight it.
    if (PointerButtonHeld(this) || OwnMoves_.Pending(SteadyMilliseconds())) {
        MoveSettle_->start();
        return;
    }
    SetBounds(Reported_.x(), Reported_.y(), Width(), Height());
    Trace("moved", QStringLiteral("%1 %2").arg(Left()).arg(Top()));
}

void TViewer::SetAlphaBlend(bool on) {
    AlphaBlend_ = on;
    setWindowOpacity(on ? AlphaBlendValue_ / 255.0 : 1.0);
}

void TViewer::SetAlphaBlendValue(int alpha) {
    // Limited, not wrapped: a strength far above 255 is opaque, a negative one invisible.
    AlphaBlendValue_ = std::clamp(alpha, 0, 255);
    if (AlphaBlend_)
        setWindowOpacity(AlphaBlendValue_ / 255.0);
}
