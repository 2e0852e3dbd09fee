/*
 * Answers false without asking the desktop anything.
 */
#include "TrayHost.h"

bool TrayReportsOnlyActivation() {
    return false;
}
