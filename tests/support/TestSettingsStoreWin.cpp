#include "TestSettingsStore.h"

#include "RegistryStore.h"

#include <algorithm>

namespace {

// A key below HKEY_CURRENT_USER named after the path, so that tests leave the user's own
// settings alone and each test's folder has its own.
std::string KeyFor(std::string path) {
    std::replace_if(
        path.begin(), path.end(), [](char c) { return c == '\\' || c == '/' || c == ':'; }, '_');
    return "Software\\Glimmora tests\\" + path;
}

} // namespace

std::shared_ptr<TSettingsStore> MakeSettingsStore(const std::string& path) {
    return std::make_shared<TRegistryStore>(KeyFor(path));
}

void RemoveSettings(const std::string& path) {
    TRegistryStore(KeyFor(path)).DeleteKey("");
}
