/*
 * Wraps one system tray icon and turns its activations into ShowRequested. Modify works only
 * between Add and Delete: a tip given outside that span is dropped, so Add has to be given the
 * current one.
 */
#include "TrayIcon.h"

#include "GlimmoraIcon.h"
#include "Trace.h"
#include "TrayHost.h"

#include <QIcon>
#include <QMenu>

TTrayIcon::TTrayIcon(QMenu* menu, QObject* parent) : QObject(parent) {
    Icon_.setIcon(GlimmoraIcon());
    // The tray opens this menu itself on a right click, at the cursor.
    Icon_.setContextMenu(menu);
    connect(&Icon_, &QSystemTrayIcon::activated, this, &TTrayIcon::Activated);
}

void TTrayIcon::Add(const QString& tip) {
    Icon_.setToolTip(tip);
    Icon_.show();
    Added_ = true;
    Trace("tray-added");
}

void TTrayIcon::Modify(const QString& tip) {
    if (Added_)
        Icon_.setToolTip(tip);
}

void TTrayIcon::Delete() {
    Icon_.hide();
    Added_ = false;
}

void TTrayIcon::Activated(QSystemTrayIcon::ActivationReason reason) {
    switch (reason) {
    case QSystemTrayIcon::DoubleClick:
        emit ShowRequested();
        break;
    // A single click: where the tray also reports double-clicks it is ignored, and the case above
    // does the work.
    case QSystemTrayIcon::Trigger:
        if (TrayReportsOnlyActivation())
            emit ShowRequested();
        break;
    default:
        break;
    }
}
