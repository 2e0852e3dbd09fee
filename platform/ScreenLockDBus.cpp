// The screensaver's org.freedesktop.ScreenSaver interface on the session bus, and logind's
// LockedHint on the system bus where logind runs. Every call is asynchronous: the window's
// thread never waits on a bus.
#include "ScreenLock.h"

#include <QDBusConnection>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>
#include <QVariantMap>

namespace {

// Serves as both the service name and the interface name in the calls below.
const QString SaverService = QStringLiteral("org.freedesktop.ScreenSaver");
const QString SaverPath = QStringLiteral("/org/freedesktop/ScreenSaver");
const QString LoginService = QStringLiteral("org.freedesktop.login1");
const QString SessionPath = QStringLiteral("/org/freedesktop/login1/session/auto");
const QString SessionInterface = QStringLiteral("org.freedesktop.login1.Session");
const QString Properties = QStringLiteral("org.freedesktop.DBus.Properties");

// Combines two independent sources, the screensaver and the login session, into the one state of
// the base class. For each source it subscribes to changes and asks once for the current state;
// the answers and the signals end in the same two setters.
class TScreenLockDBus : public TScreenLock {
    Q_OBJECT
public:
    explicit TScreenLockDBus(QObject* parent) : TScreenLock(parent) {
        QDBusConnection session = QDBusConnection::sessionBus();
        // Subscribing before asking means that a change between the two is not missed. The empty
        // service name accepts the signal from any sender. The slot is found by its name and
        // argument types at run time, so a renamed slot would still compile but no longer be
        // called.
        session.connect(QString(), SaverPath, SaverService, QStringLiteral("ActiveChanged"), this,
                        SLOT(SaverChanged(bool)));
        Ask(session,
            QDBusMessage::createMethodCall(SaverService, SaverPath, SaverService,
                                           QStringLiteral("GetActive")),
            [this](const QDBusMessage& reply) {
                if (!reply.arguments().isEmpty())
                    SaverChanged(reply.arguments().first().toBool());
            });
        QDBusConnection system = QDBusConnection::systemBus();
        // Without a system bus the screensaver alone decides, as Session_ stays false.
        if (!system.isConnected())
            return;
        system.connect(LoginService, SessionPath, Properties, QStringLiteral("PropertiesChanged"),
                       this, SLOT(SessionChanged(QString, QVariantMap, QStringList)));
        QDBusMessage get = QDBusMessage::createMethodCall(LoginService, SessionPath, Properties,
                                                          QStringLiteral("Get"));
        get << SessionInterface << QStringLiteral("LockedHint");
        Ask(system, get, [this](const QDBusMessage& reply) {
            // Get returns its value wrapped in a D-Bus variant, which has to be unwrapped before
            // the conversion to bool.
            if (!reply.arguments().isEmpty())
                SessionLocked(
                    qvariant_cast<QDBusVariant>(reply.arguments().first()).variant().toBool());
        });
    }

private slots:
    void SaverChanged(bool active) {
        Saver_ = active;
        // If the screensaver stops while the session is still locked, this gives false || true,
        // and no unlock is reported.
        SetLocked(Saver_ || Session_);
    }
    void SessionChanged(const QString& interface, const QVariantMap& changed, const QStringList&) {
        const auto found = changed.find(QStringLiteral("LockedHint"));
        // The signal also covers other interfaces and properties; without LockedHint in it,
        // Session_ keeps its value.
        if (interface == SessionInterface && found != changed.end())
            SessionLocked(found->toBool());
    }

private:
    void SessionLocked(bool locked) {
        Session_ = locked;
        SetLocked(Saver_ || Session_);
    }
    // Calls without waiting; answered, done gets the reply (an error reply is dropped).
    template <typename TDone> void Ask(QDBusConnection& bus, const QDBusMessage& call, TDone done) {
        // As a child of this object the watcher is destroyed with it, so done, which captures
        // this, cannot run afterwards.
        auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call), this);
        connect(watcher, &QDBusPendingCallWatcher::finished, this,
                [watcher, done](QDBusPendingCallWatcher*) {
                    // Deleted later because the watcher is still emitting the signal being handled
                    // here.
                    watcher->deleteLater();
                    const QDBusMessage reply = watcher->reply();
                    if (reply.type() == QDBusMessage::ReplyMessage)
                        done(reply);
                });
    }

    // Kept apart from Session_ so that the end of one lock cannot hide the other.
    bool Saver_ = false;
    bool Session_ = false;
};

} // namespace

TScreenLock* TScreenLock::Make(QObject* parent) {
    return new TScreenLockDBus(parent);
}

#include "ScreenLockDBus.moc"
