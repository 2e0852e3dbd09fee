#pragma once
// The settings store on Windows: the current user's registry hive through the wide API.
// Key paths, value names and string data are the program's UTF-8 strings, converted to
// UTF-16 at the API; string values are held and returned as the registry holds them, UTF-16
// with a terminating zero, so their byte sizes are the ones the registry reports.

#include "SettingsStore.h"

#include <string>

struct HKEY__;

class TRegistryStore : public TSettingsStore {
public:
    // Keys are opened below root, a "\"-separated path below HKEY_CURRENT_USER ("" for the
    // hive itself); tests give a key of their own so that they leave the user's settings alone.
    explicit TRegistryStore(std::string root = std::string());
    ~TRegistryStore() override;
    TRegistryStore(const TRegistryStore&) = delete;
    TRegistryStore& operator=(const TRegistryStore&) = delete;

    bool OpenKey(const std::string& key) override;
    bool CreateKey(const std::string& key) override;
    void DeleteKey(const std::string& key) override;
    void CloseKey() noexcept override;
    std::optional<TRegValue> QueryValue(const std::string& name) override;
    bool SetValue(const std::string& name, const TRegValue& value) override;
    // The registry has taken every write when it returned: nothing is left to do.
    bool Flush() override { return true; }
    TRegValue EncodeString(const std::string& text, TRegType type) const override;
    std::string DecodeString(const TRegValue& value) const override;
    // "HKEY_CURRENT_USER\" followed by the root.
    std::string Location() const override;

private:
    // The full path below the hive of a key below the root, without leading or trailing "\".
    std::string FullPath(const std::string& key) const;

    std::string Root_;
    HKEY__* Key_ = nullptr; // the open key, or none
};
