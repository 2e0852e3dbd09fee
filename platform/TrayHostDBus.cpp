#include "TrayHost.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>

bool TrayReportsOnlyActivation() {
    // Qt hands the icon to a StatusNotifier host whenever its watcher is on the session bus.
    const QDBusConnectionInterface* bus = QDBusConnection::sessionBus().interface();
    return bus && bus->isServiceRegistered(QStringLiteral("org.kde.StatusNotifierWatcher"));
}
