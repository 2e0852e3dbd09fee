// The commands and switches the menu offers after the program's four commands.
#include "Viewer.h"

#include "Application.h"
#include "Autostart.h"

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
}

void TViewer::ExtrasUpdate() {
    // The entry is the truth: one removed by hand shows as off.
    aStartAtLogin->setChecked(Autostart_->Enabled());
}

void TViewer::aStartAtLoginExecute(bool on) {
    try {
        Autostart_->SetEnabled(on);
    } catch (...) {
        aStartAtLogin->setChecked(Autostart_->Enabled());
        throw;
    }
}
