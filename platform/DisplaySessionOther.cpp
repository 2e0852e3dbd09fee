/*
 * Reports a display of its own, so ChooseDisplay leaves Qt alone.
 */
#include "DisplayChoice.h"

TDisplaySession CurrentDisplaySession() {
    TDisplaySession session;
    session.OwnDisplay = true;
    return session;
}
