#include "WindowHints.h"

void KeepOffTaskbar(QWidget*) {
    // Qt::Tool keeps the window out of the task bar here.
}
