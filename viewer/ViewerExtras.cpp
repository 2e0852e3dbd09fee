// The commands and switches the menu offers after the program's four commands.
#include "Viewer.h"

#include "Application.h"
#include "Autostart.h"
#include "ViewerOptions.h"
#include "ViewerPictures.h"

#include <QAction>
#include <QCoreApplication>
#include <QFile>
#include <QMenu>

void TViewer::CreateExtras() {
    Autostart_ = std::make_unique<TAutostart>(
        QFile::encodeName(QCoreApplication::applicationFilePath()).toStdString());
    aStartAtLogin = new QAction(QStringLiteral("Start at &login"), this);
    aStartAtLogin->setCheckable(true);
    aStartAtLogin->setStatusTip(QStringLiteral("Start the program when you log in"));
    connect(aStartAtLogin, &QAction::triggered, this,
            [this](bool on) { RunHandler([&] { aStartAtLoginExecute(on); }); });
    PopupMenu1->addSeparator();
    PopupMenu1->addAction(aStartAtLogin);
    aAllFormats = new QAction(QStringLiteral("Also PNG, &WebP, HEIF and AVIF"), this);
    aAllFormats->setCheckable(true);
    aAllFormats->setStatusTip(QStringLiteral("Show PNG, WebP, HEIC/HEIF and AVIF files too"));
    connect(aAllFormats, &QAction::triggered, this,
            [this](bool on) { RunHandler([&] { aAllFormatsExecute(on); }); });
    PopupMenu1->addAction(aAllFormats);
}

void TViewer::ExtrasUpdate() {
    // The entry is the truth: one removed by hand shows as off.
    aStartAtLogin->setChecked(Autostart_->Enabled());
    aAllFormats->setChecked(ViewerOptions->AllPictureFormats);
}

void TViewer::aStartAtLoginExecute(bool on) {
    try {
        Autostart_->SetEnabled(on);
    } catch (...) {
        aStartAtLogin->setChecked(Autostart_->Enabled());
        throw;
    }
}

void TViewer::aAllFormatsExecute(bool on) {
    const bool before = ViewerOptions->AllPictureFormats;
    ViewerOptions->AllPictureFormats = on;
    try {
        ViewerOptions->SaveToRegistry();
    } catch (...) {
        ViewerOptions->AllPictureFormats = before;
        aAllFormats->setChecked(before);
        throw;
    }
    ViewerPictures->AllFormats = on;
    ViewerPictures->Rebuild(ViewerOptions->Directories);
}
