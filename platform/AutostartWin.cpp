/*
 * Keeps the autostart state in a single registry value below HKEY_CURRENT_USER and holds no copy
 * of it. Enabled asks the registry on each call, and SetEnabled writes or deletes the value there.
 * Both use the subkey chosen in the constructor, and failures to change it are thrown with the
 * text from Location.
 */
#include "Autostart.h"

#include "Errors.h"
#include "WideText.h"

#include <algorithm>

#ifndef NOMINMAX // the C++ library may have defined it already
#define NOMINMAX
#endif
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <utility>

namespace {

const char* const RunKey = "Software\\Microsoft\\Windows\\CurrentVersion\\Run";
const wchar_t* const ValueName = L"Glimmora";

} // namespace

TAutostart::TAutostart(std::string program, std::string location)
    : Program_(std::move(program)), Location_(location.empty() ? RunKey : location) {}

// Spells out the value's name separately from ValueName, so the two must change together.
std::string TAutostart::Location() const {
    return "HKEY_CURRENT_USER\\" + Location_ + "\\Glimmora";
}

bool TAutostart::Enabled() const {
    DWORD type = 0, size = 0;
    // With no data buffer the call reports just the type and the size in bytes.
    const LSTATUS status = RegGetValueW(HKEY_CURRENT_USER, Widen(Location_).c_str(), ValueName,
                                        RRF_RT_ANY, &type, nullptr, &size);
    // An empty string still stores its two-byte terminator, so only a size above 2 means there is
    // a command.
    return status == ERROR_SUCCESS && (type == REG_SZ || type == REG_EXPAND_SZ) && size > 2;
}

void TAutostart::SetEnabled(bool on) {
    HKEY key = nullptr;
    // Creates the key when it is missing, even when switching off.
    LSTATUS status = RegCreateKeyExW(HKEY_CURRENT_USER, Widen(Location_).c_str(), 0, nullptr, 0,
                                     KEY_SET_VALUE, nullptr, &key, nullptr);
    if (status != ERROR_SUCCESS)
        throw ERegistryException("Failed to open the key " + Location());
    if (on) {
        // Quoted, so a path with spaces names one program; with Windows' own separators, as
        // Qt gives the program's path with forward slashes.
        std::wstring path = Widen(Program_);
        std::replace(path.begin(), path.end(), L'/', L'\\');
        const std::wstring command = L"\"" + path + L"\"";
        // The size is in bytes and includes the terminator: C:\a.exe is 10 characters with its
        // quotes, so 11 * 2 = 22.
        status = RegSetValueExW(key, ValueName, 0, REG_SZ,
                                reinterpret_cast<const BYTE*>(command.c_str()),
                                static_cast<DWORD>((command.size() + 1) * sizeof(wchar_t)));
    } else {
        status = RegDeleteValueW(key, ValueName);
        // A value that is already gone is the state asked for.
        if (status == ERROR_FILE_NOT_FOUND)
            status = ERROR_SUCCESS;
    }
    // Closed before the check, so the throw does not leak the handle.
    RegCloseKey(key);
    if (status != ERROR_SUCCESS)
        throw ERegistryException("Failed to set data for " + Location());
}
