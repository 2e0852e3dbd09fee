#include "WindowHints.h"

void ApplyFrameHints(QWidget*) {
    // Qt::Tool keeps the window out of the task bar here, and there is one desktop.
}
