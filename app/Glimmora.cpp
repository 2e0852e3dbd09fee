// The entry point: creates the viewer, the options dialog and the about box, and runs the loop.
#include "AboutBox.h"
#include "Application.h"
#include "DisplayChoice.h"
#include "DrawnCache.h"
#include "Forms.h"
#include "FullScreenWatch.h"
#include "GlimmoraIcon.h"
#include "MemoryRelease.h"
#include "Options.h"
#include "ScreenLock.h"
#include "SessionNotes.h"
#include "SettingsStore.h"
#include "SingleInstance.h"
#include "Trace.h"
#include "Viewer.h"

#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>
#include <QMessageBox>
#include <QOperatingSystemVersion>
#include <QStandardPaths>

#include <QStandardPaths>

#include <cstdio>
#include <memory>

namespace {

// The program draws with Qt's raster engine alone: the X11 platform then skips setting up
// OpenGL at start (unless the user chose otherwise), which brings the window up sooner.
void NoOpenGl() {
    if (qEnvironmentVariableIsEmpty("QT_XCB_GL_INTEGRATION"))
        qputenv("QT_XCB_GL_INTEGRATION", "none");
}

// Answers --help and --version, without a display, and ends; any other argument is left to Qt
// (the X11 platform takes options such as -display of its own).
void AnswerCommandLine(int argc, char* argv[]) {
    QCoreApplication core(argc, argv);
    QCoreApplication::setApplicationVersion(QStringLiteral(GLIMMORA_VERSION));
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("A picture frame for the desktop: shows the photos of the folders you "
                       "pick, one at a time. Its settings are made in its options dialog."));
    const QCommandLineOption help = parser.addHelpOption();
    const QCommandLineOption version = parser.addVersionOption();
    parser.parse(core.arguments());
    if (parser.isSet(help) || parser.isSet(QStringLiteral("help-all")))
        parser.showHelp(0);
    if (parser.isSet(version))
        parser.showVersion();
}

// Says why the program cannot start, on standard error and in an error box (a user who
// started it from a menu sees no terminal), and gives the status to end with.
int RefuseStart(const QString& message) {
    const QString text = TApplication::ErrorText(message);
    std::fprintf(stderr, "glimmora: %s\n", qPrintable(text));
    Trace("error", text);
    QMessageBox::critical(nullptr, Application->Title, text);
    return 1;
}

} // namespace

int main(int argc, char* argv[]) {
    ReturnLargeBlocksWhenFreed();
    const TDisplayChoice display = ChooseDisplay(CurrentDisplaySession());
    NoOpenGl();
    AnswerCommandLine(argc, argv);
    if (!display.Failure.empty()) {
        // No window can open: Qt would end with an abort and words of its own.
        std::fprintf(stderr, "glimmora: %s.\n", display.Failure.c_str());
        return 1;
    }
    if (!display.Platform.empty())
        qputenv("QT_QPA_PLATFORM", QByteArray::fromStdString(display.Platform));
    TApplication app(argc, argv);
    app.setQuitOnLastWindowClosed(false);
    app.setWindowIcon(GlimmoraIcon());

    std::shared_ptr<TSettingsStore> store = MakeNativeSettingsStore();
    const QString location = QString::fromStdString(store->Location());
    // The settings file's folder where the store is a file; the user's temporary folder where
    // it is the registry.
    const QFileInfo settingsFile(location);
    const QString ownFolder =
        settingsFile.isAbsolute() ? settingsFile.absolutePath() : QDir::tempPath();
    TSingleInstance instance(location, ownFolder);
    switch (instance.Claim()) {
    case TSingleInstance::TClaim::Claimed:
        break;
    case TSingleInstance::TClaim::OtherRunning:
        return 0;
    case TSingleInstance::TClaim::Failed:
        return RefuseStart(instance.Failure());
    }

    auto viewer = std::make_unique<TViewer>(store);
    // For tests: GLIMMORA_CLOCK_OFFSET seconds added to the local time quiet hours go by.
    bool offsetGiven = false;
    const qint64 offset = qEnvironmentVariable("GLIMMORA_CLOCK_OFFSET").toLongLong(&offsetGiven);
    if (offsetGiven) {
        viewer->Now = [offset] { return QDateTime::currentDateTime().addSecs(offset); };
        viewer->CheckQuietHours();
    }
    // Only the folder's name is taken here: the cache touches the disk on the loader's threads.
    // Not on Windows for now: there the program fails at its first photo with the cache in use,
    // and Windows decodes every slide until that is found.
    if (QOperatingSystemVersion::currentType() != QOperatingSystemVersion::Windows)
        viewer->UseDrawnCache(std::make_shared<TDrawnCache>(
            QStandardPaths::writableLocation(QStandardPaths::CacheLocation) +
            QStringLiteral("/drawn")));
    // Nobody looks at a locked screen: the show holds until it is unlocked.
    const TScreenLock* lock = TScreenLock::Make(viewer.get());
    QObject::connect(lock, &TScreenLock::LockChanged, viewer.get(),
                     [frame = viewer.get()](bool locked) {
                         frame->SetAside(TViewer::TAside::ScreenLocked, locked);
                     });
    // A full-screen program on the frame's monitor is not to be covered.
    const TFullScreenWatch* fullScreen = TFullScreenWatch::Make(viewer.get());
    QObject::connect(fullScreen, &TFullScreenWatch::CoveredChanged, viewer.get(),
                     [frame = viewer.get()](bool covered) { frame->FullScreenCovered(covered); });
    viewer->FullScreenCovered(fullScreen->Covered());
    auto options = std::make_unique<TOptions>();
    auto about = std::make_unique<TAboutBox>();
    ConnectForms(*viewer, options.get(), about.get());
    // The index lives with the user's local data, apart from the settings.
    viewer->StartIndex(
        QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation).toStdString());
    EndLikeExit(*viewer);
    QObject::connect(&instance, &TSingleInstance::ShowRequested, viewer.get(),
                     &TViewer::ShowViewer);

    viewer->ShowAtStart();
    if (display.WaylandItself)
        TellWhatWaylandCannot(*viewer->ViewerOptions);
    const int status = app.exec();
    // The forms go in the order the program made them, the viewer last of all.
    about.reset();
    options.reset();
    viewer.reset();
    return status;
}
