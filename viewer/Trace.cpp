#include "Trace.h"

#include <QFile>

void Trace(const char* event, const QString& text) {
    static const QString path = qEnvironmentVariable("GLIMMORA_TRACE");
    if (path.isEmpty())
        return;
    QFile file(path);
    // No text mode: every platform ends the lines with \n alone, as the tests read them.
    if (!file.open(QIODevice::Append))
        return;
    QByteArray line(event);
    if (!text.isNull())
        line += ' ' + text.toUtf8().replace('\n', ' ');
    file.write(line + '\n');
}
