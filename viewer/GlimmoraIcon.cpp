#include "GlimmoraIcon.h"

QIcon GlimmoraIcon() {
    QIcon icon(QStringLiteral(":/icon.svg"));
    // Without Qt's SVG icon engine the file gives no picture at all.
    if (!icon.pixmap(QSize(32, 32)).isNull())
        return icon;
    icon = QIcon();
    icon.addFile(QStringLiteral(":/icon16.png"));
    icon.addFile(QStringLiteral(":/icon32.png"));
    return icon;
}
