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
    Lock_ = std::make_unique<QLockFile>(base + QStringLiteral(".lock"));
    connect(&Server_, &QLocalServer::newConnection, this, &TSingleInstance::Accept);
}

bool TSingleInstance::Claim() {
    // The lock decides who runs (a copy that died leaves a stale lock, which QLockFile
    // recognises); the socket only carries the request to show.
    if (Lock_->tryLock(0)) {
        QLocalServer::removeServer(Name_);
        Server_.setSocketOptions(QLocalServer::UserAccessOption);
        Server_.listen(Name_);
        return true;
    }
    QLocalSocket socket;
    socket.connectToServer(Name_);
    if (socket.waitForConnected(Delays::SingleInstanceConnect)) {
        socket.write("show\n");
        socket.waitForBytesWritten(Delays::SingleInstanceConnect);
        socket.disconnectFromServer();
    }
    return false;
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
