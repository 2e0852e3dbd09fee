/*
 * Maps the store's operations onto registry calls below HKEY_CURRENT_USER, with one key handle
 * open at a time. OpenKey and CreateKey build the path with FullPath, close the previous key and
 * keep the new handle in Key_, which QueryValue and SetValue then use. DeleteKey works by path and
 * does not need an open key. Names are widened on the way in, while value data passes through as
 * raw bytes that EncodeString and DecodeString translate.
 */
#include "RegistryStore.h"

#include "WideText.h"

#ifndef NOMINMAX // the C++ library may have defined it already
#define NOMINMAX
#endif
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <memory>
#include <vector>

namespace {

struct TKeyCloser {
    void operator()(HKEY key) const noexcept { RegCloseKey(key); }
};
// Closes the key however the scope is left.
using TKeyHandle = std::unique_ptr<HKEY__, TKeyCloser>;

// The path without "\" at either end: the registry takes a trailing "\" for an empty subkey
// name on some systems and refuses it on others.
std::string Trimmed(const std::string& path) {
    // "\Software\App\" becomes "Software\App"; a path of nothing but "\" becomes empty.
    const auto first = path.find_first_not_of('\\');
    if (first == std::string::npos)
        return std::string();
    return path.substr(first, path.find_last_not_of('\\') - first + 1);
}

// Deletes the subkey of parent with its values and, depth first, its subkeys: the registry
// refuses to delete a key that still has subkeys.
void DeleteTree(HKEY parent, const std::wstring& name) {
    HKEY opened = nullptr;
    // If the key cannot be opened, its subkeys are skipped and the deletion below is still tried.
    if (RegOpenKeyExW(parent, name.c_str(), 0, KEY_READ, &opened) == ERROR_SUCCESS) {
        const TKeyHandle key(opened);
        // The names are gathered first: deleting while enumerating would shift the indexes.
        std::vector<std::wstring> names;
        for (DWORD i = 0;; ++i) {
            wchar_t buffer[256]; // a key name has at most 255 characters
            // Set anew in each round: the call takes the buffer's size here and overwrites it with
            // the name's length, without the terminating zero.
            DWORD length = 256;
            if (RegEnumKeyExW(key.get(), i, buffer, &length, nullptr, nullptr, nullptr, nullptr) !=
                ERROR_SUCCESS)
                break;
            names.emplace_back(buffer, length);
        }
        for (const auto& subkey : names)
            DeleteTree(key.get(), subkey);
    }
    // The handle opened above is closed by now. The result is ignored, as DeleteKey reports no
    // outcome.
    RegDeleteKeyW(parent, name.c_str());
}

} // namespace

TRegistryStore::TRegistryStore(std::string root) : Root_(Trimmed(root)) {}

TRegistryStore::~TRegistryStore() {
    CloseKey();
}

std::string TRegistryStore::FullPath(const std::string& key) const {
    const std::string below = Trimmed(key);
    // With one side empty there is no separator, so the result never starts or ends with "\". Root
    // "Software" and key "\App\" give "Software\App".
    if (Root_.empty() || below.empty())
        return Root_ + below;
    return Root_ + "\\" + below;
}

bool TRegistryStore::OpenKey(const std::string& key) {
    // Closed before the attempt, so after a failure no key is open rather than the previous one.
    CloseKey();
    HKEY opened = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, Widen(FullPath(key)).c_str(), 0, KEY_ALL_ACCESS,
                      &opened) != ERROR_SUCCESS)
        return false;
    Key_ = opened;
    return true;
}

bool TRegistryStore::CreateKey(const std::string& key) {
    CloseKey();
    HKEY created = nullptr;
    // This call opens the key if it exists and otherwise creates it with its missing parents.
    if (RegCreateKeyExW(HKEY_CURRENT_USER, Widen(FullPath(key)).c_str(), 0, nullptr,
                        REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr, &created,
                        nullptr) != ERROR_SUCCESS)
        return false;
    Key_ = created;
    return true;
}

void TRegistryStore::DeleteKey(const std::string& key) {
    const std::string path = FullPath(key);
    if (!path.empty()) // never the whole hive
        DeleteTree(HKEY_CURRENT_USER, Widen(path));
}

void TRegistryStore::CloseKey() noexcept {
    if (Key_)
        RegCloseKey(Key_);
    // Cleared so that a second close, such as the destructor's, does nothing.
    Key_ = nullptr;
}

std::optional<TRegValue> TRegistryStore::QueryValue(const std::string& name) {
    if (!Key_)
        return std::nullopt;
    const std::wstring wideName = Widen(name);
    DWORD type = 0;
    DWORD size = 0;
    // The first call asks just for the size, which sizes the buffer for the loop below.
    if (RegQueryValueExW(Key_, wideName.c_str(), nullptr, &type, nullptr, &size) != ERROR_SUCCESS)
        return std::nullopt;
    TRegValue value;
    for (;;) {
        value.Data.resize(size);
        DWORD got = size;
        const LONG result = RegQueryValueExW(Key_, wideName.c_str(), nullptr, &type,
                                             size ? value.Data.data() : nullptr, &got);
        if (result == ERROR_MORE_DATA) { // the value grew in between
            // got now holds the size needed, so the next round has room unless the value grows
            // again.
            size = got;
            continue;
        }
        if (result != ERROR_SUCCESS)
            return std::nullopt;
        value.Type = type;
        // The value may have shrunk since it was measured; the surplus bytes are cut off.
        value.Data.resize(got);
        return value;
    }
}

bool TRegistryStore::SetValue(const std::string& name, const TRegValue& value) {
    // The registry takes the size as a DWORD; a larger one would be cut short by the cast below.
    if (!Key_ || value.Data.size() > MAXDWORD)
        return false;
    return RegSetValueExW(Key_, Widen(name).c_str(), 0, value.Type,
                          value.Data.empty() ? nullptr : value.Data.data(),
                          static_cast<DWORD>(value.Data.size())) == ERROR_SUCCESS;
}

TRegValue TRegistryStore::EncodeString(const std::string& text, TRegType type) const {
    TRegValue value;
    value.Type = static_cast<std::uint32_t>(type);
    // Each UTF-16 unit is stored low byte first, then two zero bytes end the string: "A" becomes
    // 41 00 00 00 in hex.
    for (const wchar_t c : Widen(text)) {
        value.Data.push_back(static_cast<unsigned char>(c & 0xFF));
        value.Data.push_back(static_cast<unsigned char>((c >> 8) & 0xFF));
    }
    value.Data.push_back(0);
    value.Data.push_back(0);
    return value;
}

std::string TRegistryStore::DecodeString(const TRegValue& value) const {
    std::wstring wide;
    // An odd last byte is ignored: 5 bytes give the units at 0 and 2. Data without a terminating
    // zero is read to its end.
    for (size_t i = 0; i + 1 < value.Data.size(); i += 2) {
        const auto c = static_cast<wchar_t>(value.Data[i] | (value.Data[i + 1] << 8));
        if (c == L'\0')
            break;
        wide.push_back(c);
    }
    return Narrow(wide);
}

std::string TRegistryStore::Location() const {
    return Root_.empty() ? "HKEY_CURRENT_USER" : "HKEY_CURRENT_USER\\" + Root_;
}

std::unique_ptr<TSettingsStore> MakeNativeSettingsStore() {
    return std::make_unique<TRegistryStore>();
}
