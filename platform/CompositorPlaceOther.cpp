#include "CompositorPlace.h"

bool AskCompositorToPlace(QWidget*, QPoint) {
    // The window system here puts windows where they ask to be.
    return false;
}
