// A stand-in StatusNotifier tray for the end-to-end tests: owns org.kde.StatusNotifierWatcher on
// the session bus, says a host is there, and writes each item that registers to the file given,
// one line "BUS-NAME PATH" each. Prints "ready" once the name is owned.
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusMessage>
#include <QFile>
#include <QObject>
#include <QStringList>

#include <cstdio>

class TTrayWatcher : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.kde.StatusNotifierWatcher")
    Q_PROPERTY(QStringList RegisteredStatusNotifierItems READ RegisteredStatusNotifierItems)
    Q_PROPERTY(bool IsStatusNotifierHostRegistered READ IsStatusNotifierHostRegistered)
    Q_PROPERTY(int ProtocolVersion READ ProtocolVersion)
public:
    explicit TTrayWatcher(QString log) : Log_(std::move(log)) {}

    QStringList RegisteredStatusNotifierItems() const { return Items_; }
    bool IsStatusNotifierHostRegistered() const { return true; }
    int ProtocolVersion() const { return 0; }

public slots:
    // An item names its bus name or, as Qt does, only its object path.
    void RegisterStatusNotifierItem(const QString& service) {
        const QString sender = message().service();
        const bool isPath = service.startsWith(QLatin1Char('/'));
        const QString name = isPath ? sender : service;
        const QString path = isPath ? service : QStringLiteral("/StatusNotifierItem");
        Items_ << name + path;
        QFile file(Log_);
        if (file.open(QIODevice::Append))
            file.write((name + QLatin1Char(' ') + path + QLatin1Char('\n')).toUtf8());
        emit StatusNotifierItemRegistered(name + path);
    }
    void RegisterStatusNotifierHost(const QString&) {}

signals:
    void StatusNotifierItemRegistered(const QString& item);
    void StatusNotifierHostRegistered();

private:
    QString Log_;
    QStringList Items_;
};

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s LOG\n", argv[0]);
        return 2;
    }
    TTrayWatcher watcher(QString::fromLocal8Bit(argv[1]));
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.registerObject(QStringLiteral("/StatusNotifierWatcher"), &watcher,
                            QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllSignals |
                                QDBusConnection::ExportAllProperties) ||
        !bus.registerService(QStringLiteral("org.kde.StatusNotifierWatcher"))) {
        std::fprintf(stderr, "cannot own org.kde.StatusNotifierWatcher\n");
        return 1;
    }
    std::printf("ready\n");
    std::fflush(stdout);
    return app.exec();
}

#include "TrayWatcherStandIn.moc"
