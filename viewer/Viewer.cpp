// The viewer's life: creation, applying the settings, showing, closing, exit and destruction,
// and its place, size and translucency.
#include "Viewer.h"

#include "Application.h"
#include "FileSystem.h"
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

#include <algorithm>

TViewer* Viewer = nullptr;

namespace {

const char* const ViewerCaption = "Glimmora Viewer";

} // namespace

TViewer::TViewer(std::shared_ptr<TSettingsStore> store, const TFileSystem* fs,
                 std::function<TWorkArea()> workArea)
    : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      Fs_(fs ? fs : &TFileSystem::Native()), WorkArea_(std::move(workArea)) {
    Viewer = this;
    setWindowTitle(QString::fromLatin1(ViewerCaption));
    setAttribute(Qt::WA_TranslucentBackground);
    setFocusPolicy(Qt::StrongFocus);
    Picture_.Assign(QImage(QStringLiteral(":/placeholder.png")));
    // The form's own place and size until the settings are applied.
    SetBounds(242, 303, 332, 209);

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
    connect(PopupMenu1, &QMenu::aboutToShow, this, &TViewer::aShowUpdate);
}

// Each step runs only if the ones before it succeeded: a settings store that cannot be read
// leaves the defaults in force and skips the rest.
void TViewer::FormCreate(std::shared_ptr<TSettingsStore> store, const TFileSystem* fs) {
    ViewerOptions = std::make_unique<TViewerOptions>(std::move(store), fs);
    ViewerPictures = std::make_unique<TViewerPictures>(fs);
    ViewerOptions->LoadFromRegistry();
    ApplyOptions();
    ViewerPictures->Rebuild(ViewerOptions->Directories);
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
}

void TViewer::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (event->spontaneous())
        return;
    KeepOffTaskbar(this);
    try {
        FormShow();
    } catch (const std::exception& e) {
        Application->ShowException(e);
    }
    Trace("shown");
}

void TViewer::FormShow() {
    if (LoadOptionsHook)
        LoadOptionsHook();
    ShowPicture(std::string());
    if (ViewerPictures && ViewerPictures->Pictures.empty() && ShowOptionsHook)
        ShowOptionsHook();
    raise();
}

void TViewer::closeEvent(QCloseEvent* event) {
    // Closing only hides the viewer; the program lives on in the tray.
    event->ignore();
    hide();
    Trace("hidden");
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
    const TWindowPos pos = SnapToWorkArea(left, top, width, height, ViewerOptions.get(), WorkArea_);
    Bounds_ = QRect(pos.X, pos.Y, width, height);
    // A window cannot be smaller than a pixel; the size asked for is still what counts.
    setGeometry(pos.X, pos.Y, std::max(1, width), std::max(1, height));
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
