#include "Trace.h"

#include <QFile>

void Trace(const char* event, const QString& text) {
    static const QString path = qEnvironmentVariable("GLIMMORA_TRACE");
    if (path.isEmpty())
        return;
    QFile file(path);
    if (!file.open(QIODevice::Append | QIODevice::Text))
        return;
    QByteArray line(event);
    if (!text.isNull())
        line += ' ' + text.toUtf8().replace('\n', ' ');
    file.write(line + '\n');
}
