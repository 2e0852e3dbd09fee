#pragma once
// The settings store the form tests run over, one per platform (chosen by CMake): the settings
// file at a path on POSIX systems, a registry key of the test's own on Windows.

#include "SettingsStore.h"

#include <memory>
#include <string>

// A store over the settings named by path (a file in a test's temporary folder).
std::shared_ptr<TSettingsStore> MakeSettingsStore(const std::string& path);

// Removes those settings, so that the next store over path starts from none.
void RemoveSettings(const std::string& path);
