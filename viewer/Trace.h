#pragma once
// A trace of what the program does, for the end-to-end tests: one line per event, appended to
// the file that GLIMMORA_TRACE names. Nothing is written when it is not set.

#include <QString>

void Trace(const char* event, const QString& text = QString());
