#include "SingleInstance.h"

#include "Delays.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QLocalSocket>

TSingleInstance::TSingleInstance(const QString& key, const QString& fallbackFolder, QObject* parent)
    : QObject(parent) {
    QString folder = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (folder.isEmpty() || !QFileInfo(folder).isDir()) {
        folder = fallbackFolder;
        QDir().mkpath(folder);
    }
    const QByteArray hash =
        QCryptographicHash::hash(key.toUtf8(), QCryptographicHash::Sha256).toHex().left(16);
    const QString base =
        QDir(folder).filePath(QStringLiteral("glimmora-") + QString::fromLatin1(hash));
    // A full path: the socket is made in the folder, not in the shared temporary one.
    Name_ = base + QStringLiteral(".socket");
    LockPath_ = base + QStringLiteral(".lock");
    Lock_ = std::make_unique<QLockFile>(LockPath_);
    connect(&Server_, &QLocalServer::newConnection, this, &TSingleInstance::Accept);
}

TSingleInstance::TClaim TSingleInstance::Claim() {
    // The lock decides who runs (a copy that died leaves a stale lock, which QLockFile
    // recognises); the socket only carries the request to show.
    if (Lock_->tryLock(0)) {
        QLocalServer::removeServer(Name_);
        Server_.setSocketOptions(QLocalServer::UserAccessOption);
        Server_.listen(Name_);
        return TClaim::Claimed;
    }
    // Only a lock held by another copy means that copy runs; any other failure would let two
    // copies share the settings, or none start without a word.
    if (Lock_->error() != QLockFile::LockFailedError)
        return TClaim::Failed;
    QLocalSocket socket;
    socket.connectToServer(Name_);
    if (socket.waitForConnected(Delays::SingleInstanceConnect)) {
        socket.write("show\n");
        socket.waitForBytesWritten(Delays::SingleInstanceConnect);
        socket.disconnectFromServer();
    }
    return TClaim::OtherRunning;
}

QString TSingleInstance::Failure() const {
    const QString reason = Lock_->error() == QLockFile::PermissionError
                               ? QStringLiteral("its folder cannot be written to")
                               : QStringLiteral("an unknown error occurred");
    return QStringLiteral("Glimmora cannot start: the lock file \"%1\", which keeps a second "
                          "copy from running, cannot be made (%2)")
        .arg(QDir::toNativeSeparators(LockPath_), reason);
}

void TSingleInstance::Accept() {
    while (QLocalSocket* socket = Server_.nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
            if (socket->readAll().contains("show"))
                emit ShowRequested();
        });
    }
}
