// A stand-in screensaver for the end-to-end tests: owns org.freedesktop.ScreenSaver on the
// session bus, answers GetActive, and reads lines "on" and "off" from its standard input,
// emitting ActiveChanged for each change. Starts active with the argument "on". Prints
// "ready" once the name is owned.
#include <QCoreApplication>
#include <QDBusConnection>
#include <QObject>
#include <QSocketNotifier>

#include <cstdio>
#include <cstring>
#include <unistd.h>

class TScreenSaver : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.ScreenSaver")
public:
    explicit TScreenSaver(bool active) : Active_(active) {}

    void Command(const QByteArray& line) {
        const bool active = line.trimmed() == "on";
        if (active == Active_)
            return;
        Active_ = active;
        emit ActiveChanged(active);
    }

public slots:
    bool GetActive() const { return Active_; }

signals:
    void ActiveChanged(bool active);

private:
    bool Active_;
};

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    TScreenSaver saver(argc > 1 && std::strcmp(argv[1], "on") == 0);
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.registerObject(QStringLiteral("/org/freedesktop/ScreenSaver"), &saver,
                            QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllSignals) ||
        !bus.registerService(QStringLiteral("org.freedesktop.ScreenSaver"))) {
        std::fprintf(stderr, "cannot own org.freedesktop.ScreenSaver\n");
        return 1;
    }
    QByteArray pending;
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, [&] {
        char bytes[256];
        const ssize_t got = read(STDIN_FILENO, bytes, sizeof bytes);
        if (got <= 0) {
            QCoreApplication::quit();
            return;
        }
        pending.append(bytes, int(got));
        for (int end; (end = pending.indexOf('\n')) >= 0; pending.remove(0, end + 1))
            saver.Command(pending.left(end));
    });
    std::printf("ready\n");
    std::fflush(stdout);
    return app.exec();
}

#include "ScreenSaverStandIn.moc"
