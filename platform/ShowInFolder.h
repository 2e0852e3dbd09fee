#pragma once
// Shows a file in the system's file manager, selected in its folder: the FileManager1 service
// on the session bus on Linux, the shell on Windows.

#include <QString>

// Asks the file manager to show the file (a full path) selected in its folder; where no file
// manager takes that request, the folder is opened as the desktop opens folders. Returns at
// once without waiting for the file manager; nothing is reported when both ways fail.
void ShowInFolder(const QString& path);
