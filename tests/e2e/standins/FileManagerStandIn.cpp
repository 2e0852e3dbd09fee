// A stand-in file manager for the end-to-end tests: owns org.freedesktop.FileManager1 on the
// session bus and writes each ShowItems request to the file given, one line per URI followed
// by a line "startup-id ID". Prints "ready" once the name is owned.
#include <QCoreApplication>
#include <QDBusConnection>
#include <QFile>
#include <QObject>
#include <QStringList>

#include <cstdio>

class TFileManager : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.FileManager1")
public:
    explicit TFileManager(QString log) : Log_(std::move(log)) {}

public slots:
    void ShowItems(const QStringList& uris, const QString& startupId) {
        QFile file(Log_);
        if (!file.open(QIODevice::Append))
            return;
        for (const QString& uri : uris)
            file.write(uri.toUtf8() + '\n');
        file.write("startup-id " + startupId.toUtf8() + '\n');
    }

private:
    QString Log_;
};

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s LOG\n", argv[0]);
        return 2;
    }
    TFileManager manager(QString::fromLocal8Bit(argv[1]));
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.registerObject(QStringLiteral("/org/freedesktop/FileManager1"), &manager,
                            QDBusConnection::ExportAllSlots) ||
        !bus.registerService(QStringLiteral("org.freedesktop.FileManager1"))) {
        std::fprintf(stderr, "cannot own org.freedesktop.FileManager1\n");
        return 1;
    }
    std::printf("ready\n");
    std::fflush(stdout);
    return app.exec();
}

#include "FileManagerStandIn.moc"
