/*
 * Keeps settings in a file; removal ignores its result, so a missing file passes.
 */
#include "TestSettingsStore.h"

#include "RegFileStore.h"

#include <cstdio>

std::shared_ptr<TSettingsStore> MakeSettingsStore(const std::string& path) {
    return std::make_shared<TRegFileStore>(path);
}

void RemoveSettings(const std::string& path) {
    std::remove(path.c_str());
}
