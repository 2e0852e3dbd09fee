#pragma once
// The program's paths are UTF-8 bytes on every system (the file-system seam reads and writes
// Windows names as UTF-8); Qt's QFile::decodeName and encodeName use the ANSI code page on
// Windows instead, and would garble every name outside it.

#include <QByteArray>
#include <QString>

#include <string>

// The path as text, for titles, captions, dialogs and Qt's own file classes.
inline QString PathText(const std::string& path) {
    return QString::fromUtf8(path.data(), static_cast<qsizetype>(path.size()));
}

// Text from Qt (a chosen folder, the program's own file) as a path.
inline std::string PathBytes(const QString& text) {
    return text.toUtf8().toStdString();
}
