#pragma once
// The input/output error the user sees for a failure the system reports by errno.

#include "Errors.h"

// Errors with a counterpart among the input/output error's codes take that code and its text
// (ENOENT 2, ENOTDIR 3, EMFILE and ENFILE 4, EACCES and EPERM 5). Any other keeps its errno as
// the code and takes the system's text for it, so that no errno reads as another error.
EInOutError InOutErrorOf(int error);
