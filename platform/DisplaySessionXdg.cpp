/*
 * Fills the session that ChooseDisplay judges from environment variables and a search for plugin
 * files by name; no plugin is loaded. A variable set to nothing counts as not set.
 */
#include "DisplayChoice.h"

#include <QDir>
#include <QLibraryInfo>
#include <QStringList>

namespace {

// Whether a platform plugin whose file starts with prefix ("libqxcb") lies where Qt looks.
bool PluginInstalled(const QString& prefix) {
    QStringList folders{QLibraryInfo::path(QLibraryInfo::PluginsPath) +
                        QStringLiteral("/platforms")};
    const QString own = qEnvironmentVariable("QT_QPA_PLATFORM_PLUGIN_PATH");
    // This variable names the plugin folder itself, so unlike the others it gets no /platforms.
    if (!own.isEmpty())
        folders << own;
    // Splitting an unset variable yields one empty part; without the check below, /platforms at
    // the root would be searched.
    for (const QString& path : qEnvironmentVariable("QT_PLUGIN_PATH").split(QLatin1Char(':')))
        if (!path.isEmpty())
            folders << path + QStringLiteral("/platforms");
    for (const QString& folder : folders)
        if (!QDir(folder).entryList({prefix + QLatin1Char('*')}, QDir::Files).isEmpty())
            return true;
    return false;
}

} // namespace

TDisplaySession CurrentDisplaySession() {
    TDisplaySession session;
    session.ChosenPlatform = qEnvironmentVariable("QT_QPA_PLATFORM").toStdString();
    session.X11 = !qEnvironmentVariableIsEmpty("DISPLAY");
    session.Wayland = !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
    session.X11Plugin = PluginInstalled(QStringLiteral("libqxcb"));
    session.WaylandPlugin = PluginInstalled(QStringLiteral("libqwayland"));
    return session;
}
