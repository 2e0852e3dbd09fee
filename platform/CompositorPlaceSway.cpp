#include "CompositorPlace.h"

#include <QByteArray>
#include <QLocalSocket>
#include <QWidget>

#include <cstdint>
#include <cstring>

namespace {

// sway speaks i3's IPC: a magic string, the payload's length and the message type, each number
// 32 bits in the machine's own order.
QByteArray RunCommand(const QByteArray& command) {
    const std::uint32_t header[2] = {static_cast<std::uint32_t>(command.size()),
                                     0}; // 0: RUN_COMMAND
    QByteArray message("i3-ipc");
    message.append(reinterpret_cast<const char*>(header), sizeof header);
    return message + command;
}

} // namespace

bool AskCompositorToPlace(QWidget* window, QPoint at) {
    const QByteArray path = qgetenv("SWAYSOCK");
    if (path.isEmpty())
        return false;
    // The window's X11 id names it to sway; the socket is gone once sway has answered.
    const QByteArray command = QByteArray("[id=") + QByteArray::number(window->winId()) +
                               "] move absolute position " + QByteArray::number(at.x()) + ' ' +
                               QByteArray::number(at.y());
    auto* socket = new QLocalSocket(window);
    QObject::connect(socket, &QLocalSocket::connected, socket,
                     [socket, command] { socket->write(RunCommand(command)); });
    QObject::connect(socket, &QLocalSocket::readyRead, socket, &QObject::deleteLater);
    QObject::connect(socket, &QLocalSocket::errorOccurred, socket, &QObject::deleteLater);
    socket->connectToServer(QString::fromLocal8Bit(path));
    return true;
}
