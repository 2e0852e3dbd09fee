// The entry point: creates the viewer, the options dialog and the about box, and runs the loop.
#include "AboutBox.h"
#include "Application.h"
#include "Forms.h"
#include "Options.h"
#include "SettingsStore.h"
#include "SingleInstance.h"
#include "Viewer.h"

#include <memory>

namespace {

// The viewer places, raises and snaps its own window, which Wayland does not allow: under a
// Wayland session it runs on X11 unless the user chose a platform.
void PreferX11() {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") &&
        !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") && !qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "xcb");
}

} // namespace

int main(int argc, char* argv[]) {
    PreferX11();
    TApplication app(argc, argv);
    app.setQuitOnLastWindowClosed(false);
    app.setWindowIcon(QIcon(QStringLiteral(":/icon32.png")));

    std::shared_ptr<TSettingsStore> store = MakeNativeSettingsStore();
    TSingleInstance instance(QString::fromStdString(store->Location()));
    if (!instance.Claim())
        return 0;

    auto viewer = std::make_unique<TViewer>(store);
    auto options = std::make_unique<TOptions>();
    auto about = std::make_unique<TAboutBox>();
    ConnectForms(*viewer, options.get(), about.get());
    QObject::connect(&instance, &TSingleInstance::ShowRequested, viewer.get(),
                     &TViewer::ShowViewer);

    viewer->show();
    const int status = app.exec();
    // The forms go in the order the program made them, the viewer last of all.
    about.reset();
    options.reset();
    viewer.reset();
    return status;
}
