#pragma once
// The viewer: a borderless, always-on-top, translucent window showing one picture, fitted to
// it, snapped to the work-area edges, with its tray icon and command menu. It owns the
// settings and the picture catalogue.

#include "OwnMoves.h"
#include "Picture.h"
#include "PictureCanvas.h"
#include "WorkArea.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QImage>
#include <QPoint>
#include <QRect>
#include <QRegion>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <memory>
#include <set>
#include <string>

class QAction;
class QMenu;
class QPainter;
class QTimer;
class TAutostart;
class TPhotoIndexer;
struct TIndexedPhoto;
class TPhotoLibrary;
class TDrawnCache;
class TPictureLoader;
struct TLoaded;
class TFileSystem;
class TSettingsStore;
class TTimer;
class TTrayIcon;
class TViewerOptions;
class TViewerPictures;

class TViewer : public QWidget {
    Q_OBJECT
public:
    // Builds the window and runs FormCreate: the settings are loaded from the store (the
    // platform's own when none is given) and applied, the catalogue is rebuilt over the file
    // system (the platform's own when none is given), the tray icon is added and the slide
    // timer started. A failure is shown in an error box and the remaining steps are skipped.
    explicit TViewer(std::shared_ptr<TSettingsStore> store = nullptr,
                     const TFileSystem* fs = nullptr,
                     std::function<std::vector<TWorkArea>()> workAreas = ReadWorkAreas);
    ~TViewer() override;

    std::unique_ptr<TViewerOptions> ViewerOptions;
    std::unique_ptr<TViewerPictures> ViewerPictures;
    TTimer* Timer1 = nullptr;
    QMenu* PopupMenu1 = nullptr;
    QAction* aShow = nullptr;
    QAction* aOptions = nullptr;
    QAction* aExit = nullptr;
    QAction* aAbout = nullptr;
    QAction* aStartAtLogin = nullptr;
    QAction* aOpenPicture = nullptr;  // the photo on screen in the system's picture viewer
    QAction* aShowInFolder = nullptr; // the photo on screen selected in the file manager
    QAction* aPause = nullptr;        // holds the slide show while checked
    QAction* aPauseOnHover = nullptr; // the setting PauseOnHover
    QAction* aShuffle = nullptr;      // the setting ShuffleDeck
    QAction* aShowCaption = nullptr;  // the setting ShowCaption
    QAction* aAllFormats = nullptr;   // the setting AllPictureFormats
    QAction* aStepAside = nullptr;    // the setting StepAsideFullScreen

    // What the viewer asks of the dialogs, which it does not know; the program's entry point
    // sets them. Each is skipped while unset, and what one throws skips the rest of the handler.
    std::function<void()>
        LoadOptionsHook; // the options dialog loads its controls from the settings
    std::function<void()> ShowOptionsHook; // the options dialog opens, or comes to the front
    std::function<void()> ShowAboutHook;   // the about box opens, modal to the program's forms

    // Loads the file at path if one exists, fits the window to the picture within the maximum
    // box, keeps it on the work-area edges it touched and names the file in the title and the
    // tip. The file is checked, read and decoded off the window's thread and shown when it
    // arrives, unless a later call came first; a failure to load or fit is then shown in an
    // error box and leaves the window unchanged. An empty path is shown at once, throwing when
    // the window cannot be fitted.
    void ShowPicture(const std::string& path);
    // True while a picture asked for is not shown yet.
    bool PicturePending() const;
    // The path read ahead for the next step, empty for none.
    std::string AheadPath() const;
    // True once the picture read ahead is read and decoded.
    bool AheadReady() const;
    // Where pictures drawn before are found and new ones kept, from now on; none when null.
    void UseDrawnCache(std::shared_ptr<TDrawnCache> cache);

    // The window's place and size in screen pixels: as the program last set them (the window
    // manager's reports can lag behind), or where the window manager moved the window. Every
    // setter passes through SnapToWorkArea; a move by the window manager does once it has
    // ended.
    int Left() const { return Bounds_.x(); }
    int Top() const { return Bounds_.y(); }
    int Width() const { return Bounds_.width(); }
    int Height() const { return Bounds_.height(); }
    void SetLeft(int left);
    void SetTop(int top);
    void SetWidth(int width);
    void SetHeight(int height);
    void SetBounds(int left, int top, int width, int height);

    // Whole-window translucency: on or off, and its alpha 0..255 (255 opaque).
    bool AlphaBlend() const { return AlphaBlend_; }
    void SetAlphaBlend(bool on);
    int AlphaBlendValue() const { return AlphaBlendValue_; }
    // An alpha outside 0..255 is limited to the nearer end.
    void SetAlphaBlendValue(int alpha);

    // The work area of the monitor the window is on; tests give their own monitors.
    TWorkArea WorkArea() const;

    // Shows the window and brings it to the front (the tray icon, a second start).
    void ShowViewer();

    void aShowExecute();
    void aShowUpdate();
    void aOptionsExecute();
    void aAboutExecute();
    void aExitExecute();
    // Makes or removes the entry that starts the program with the session; throws when that
    // fails, the switch then showing the state that stayed.
    void aStartAtLoginExecute(bool on);
    // Open and Show in folder do nothing while no photo is on screen (the placeholder).
    void aOpenPictureExecute();
    void aShowInFolderExecute();
    // Holds or lets go of the slide show; letting go starts a full interval. TimerDelay stays.
    void aPauseExecute(bool on);
    // The switches set their setting and save the settings.
    void aPauseOnHoverExecute(bool on);
    void aShuffleExecute(bool on);
    void aShowCaptionExecute(bool on);
    void aStepAsideExecute(bool on);
    // Takes PNG, WebP, HEIC/HEIF and AVIF files too (or JPEG files only again): saves the
    // setting, then rescans the folders. Throws when the save fails, the switch then unchanged,
    // or as the rescan does.
    void aAllFormatsExecute(bool on);

    // The file of the photo on screen; empty while the placeholder is.
    const std::string& ShownPath() const { return ShownPath_; }
    // How many checks of the rest of a progressive file were started.
    int RestChecks() const { return RestChecks_; }
    // True while the pointer rests on the window.
    bool Hovered() const { return Hovered_; }

    // What puts the frame aside while nobody should see it or nobody looks. Each holds the
    // slide show; a full-screen program and quiet hours also hide the frame, which comes back
    // once none of them does. Shown by the user meanwhile, the frame stays and its show runs
    // until the reasons that hid it change.
    enum class TAside { ScreenLocked, FullScreen, QuietHours };
    void SetAside(TAside reason, bool on);
    // True while any reason holds the show (those the user overrode left out).
    bool HeldAside() const;
    // A full-screen program covers the frame's monitor, or no longer does: the frame steps
    // aside for it when StepAsideFullScreen says so.
    void FullScreenCovered(bool covered);
    // The local time quiet hours are taken from; tests give their own. Set it before the
    // settings change or CheckQuietHours is called for it to count.
    std::function<QDateTime()> Now = [] { return QDateTime::currentDateTime(); };
    // Puts the frame aside or back as the quiet hours say now, and sets a timer (one, not a
    // ticking one) for their next change.
    void CheckQuietHours();
    // Shows the frame as the program starts, unless a reason to step aside holds already: then
    // it is shown once none does.
    void ShowAtStart();

    // The tip as the tray shows it: the title, its middle elided when it is too long.
    static QString TipFor(const QString& title);

    // The catalogue is read off the window's thread: these start a scan and return at once;
    // ViewerPictures and the folder list change when it arrives (CatalogueChanged), and an
    // error it ends with is shown in an error box then. A newer scan supersedes older ones.
    // Rescans the listed folders.
    void RescanCatalogue();
    // Keeps the photo index in the folder (the user's local data folder) in step with the
    // catalogue from now on; a damaged index set aside is said once in an error box.
    void StartIndex(const std::string& folder);
    // Adds the folder (with recurse its subfolders) to the folder list, then rescans.
    void AddCatalogueFolder(const std::string& folder, bool recurse);
    // Takes the folders out of the folder list and rescans once.
    void RemoveCatalogueFolders(const std::vector<std::string>& folders);
    // True while a scan is under way.
    bool CatalogueBusy() const;

signals:
    // A scan arrived whole: ViewerPictures and the folder list are as it left them.
    void CatalogueChanged();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void FormCreate(std::shared_ptr<TSettingsStore> store, const TFileSystem* fs);
    void CreateActions();
    void CreateExtras();
    void ExtrasUpdate();
    void CheckSwitches(); // the setting switches show the settings
    void ApplyExtras();
    void UpdateHold();
    void ShownAgainstAside();
    void SaveSwitch(bool TViewerOptions::*setting, bool on);
    void DrawCaption(QPainter& painter);
    void ApplyOptions();
    void FormShow();
    void FormDestroy();
    void SetTitle(const QString& title);
    void ResetShape();
    void AfterPaint(); // what a paint found to do, queued after it
    void CheckRestOfPicture();
    void RedecodeIfCoarse();

    void Timer1Timer();
    void TickPatienceTimeout();
    void FormKeyDown(int key);
    void FormMouseWheelUp();
    void FormMouseWheelDown();
    void Step(std::string (TViewerPictures::*choose)());
    void ShowPicture(const std::string& path, bool keyStep);
    bool PutAway() const;
    void NameWhileHidden(const std::string& path);
    void PictureLoaded(TLoaded& loaded);
    void Present(const std::string& path, std::unique_ptr<TPicture> picture);
    void ReadAheadNext(bool afterKey);
    void RestartTimer();
    TPictureLoader& Loader();
    void Image1MouseDown(QMouseEvent* event);
    void WindowMoved(QPoint at);
    void WindowResized();
    // Asks a compositor that places windows itself to put the window at Bounds_.
    void AskToBePlaced();
    void MoveSettleTimeout();
    void CreateCatalogue();
    void CataloguePartRead();
    // Takes pictures found before the first whole reading (a part, or the index's).
    void TakePartCatalogue(const std::vector<std::string>& pictures);
    // Offers the index's photos of the listed folders until the folders are read.
    void OfferIndexed(const std::vector<TIndexedPhoto>& photos);
    void CatalogueRead();

    const TFileSystem* Fs_;
    std::function<std::vector<TWorkArea>()> WorkAreas_;
    TTrayIcon* TrayIcon_ = nullptr;
    std::unique_ptr<TAutostart> Autostart_;
    TPicture Picture_;
    TPictureCanvas Canvas_;
    int PictureSerial_ = 0; // tells a check of the rest of an earlier picture from this one's
    TPictureLoader* Loader_ = nullptr; // made at the first picture asked for
    std::shared_ptr<TDrawnCache> DrawnCache_;
    bool KeyStepPending_ = false;    // the picture asked for answers a key or wheel step
    bool AheadAfterKey_ = false;     // what is read ahead is the next in order after a key
    std::string DrawError_;          // a data error met decoding, for the first paint
    QElapsedTimer StepClock_;        // since the newest picture was asked for
    bool PaintAwaited_ = false;      // a picture came and has not been painted yet
    bool AfterPaintQueued_ = false;  // AfterPaint is queued and has not run yet
    QTimer* TickPatience_ = nullptr; // how long a tick's picture is waited for
    QTimer* QuietChange_ = nullptr;  // until the quiet hours begin or end
    std::string ShownVersion_;       // the shown file's TLoaded::Version
    // The files (path and version) whose rest was checked and found whole; at most
    // FoundWholeLimit, forgotten all at once past that.
    std::set<std::string> FoundWhole_;
    static constexpr std::size_t FoundWholeLimit = 10000;
    int RestChecks_ = 0;
    bool RedecodeAsked_ = false; // the request under way reads the picture on screen again
    std::string HiddenPath_;     // the show's picture, named but not read while hidden
    bool Redecoded_ = false;     // the picture on screen was read again for a larger size
    QRect Bounds_;
    bool AlphaBlend_ = true;
    int AlphaBlendValue_ = 154;
    int WheelRemainder_ = 0;
    bool Dragging_ = false;
    QPoint DragStart_;       // the cursor where the drag began, screen pixels
    QPoint DragOrigin_;      // the window's top-left then
    TOwnMoves OwnMoves_;     // our moves the window manager has not reported back yet
    QTimer* MoveSettle_;     // a quiet spell after the window manager's last report
    QPoint Reported_;        // the window manager's last report of a move not ours
    bool HasReport_ = false; // Reported_ awaits snapping
    QRegion Shape_;          // the part of the window shown and taking clicks, device pixels
    bool ShapeSet_ = false;
    std::string ShownPath_;          // the file of the photo on screen, empty for the placeholder
    bool Paused_ = false;            // the pause command holds the slide show
    bool Hovered_ = false;           // the pointer rests on the window
    unsigned Aside_ = 0;             // TAside reasons in force, a bit each
    unsigned AsideOverridden_ = 0;   // those the user showed the frame against
    bool HiddenAside_ = false;       // hidden by a reason, not by the user
    bool FullScreenCovered_ = false; // as the platform last reported

    TPhotoLibrary* Library_ = nullptr; // reads and watches the listed folders
    TPhotoIndexer* Indexer_ = nullptr; // keeps the photo index in step with the catalogue
    bool CatalogueRead_ = false;       // a whole reading of the catalogue has arrived
    bool OptionsWhenKnown_ = false;    // shown while the catalogue was read: open the options
                                       // dialog if it turns out empty
};

extern TViewer* Viewer;
