#include "NumberWidth.h"

#include <QFontMetrics>
#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionFrame>

#include <algorithm>

namespace {

// QLineEdit keeps this many pixels free on each side of its text, inside its contents.
constexpr int TextMargin = 2;

int WidestDigits(const QFontMetrics& metrics, int digits) {
    int widest = 0;
    for (char c = '0'; c <= '9'; ++c)
        widest = std::max(widest, metrics.horizontalAdvance(QLatin1Char(c)));
    return widest * digits;
}

} // namespace

int NumberBoxWidth(const QLineEdit& edit, int digits) {
    const QMargins text = edit.textMargins();
    const QMargins contents = edit.contentsMargins();
    QStyleOptionFrame option;
    option.initFrom(&edit);
    option.lineWidth = edit.hasFrame()
                           ? edit.style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, &edit)
                           : 0;
    option.state |= QStyle::State_Sunken;
    // The line edit scrolls its text once the text, one pixel and the cursor no longer fit.
    const int cursor = edit.style()->pixelMetric(QStyle::PM_TextCursorWidth, &option, &edit);
    const int inner = WidestDigits(edit.fontMetrics(), digits) + 1 + cursor + 2 * TextMargin +
                      text.left() + text.right() + contents.left() + contents.right();
    const QSize size(inner, edit.fontMetrics().height());
    return edit.style()->sizeFromContents(QStyle::CT_LineEdit, &option, size, &edit).width();
}
