#pragma once
// The registry accessor of the settings: typed reads and writes over the settings store's
// open key, failing with the registry's own messages whatever the store is. The key is closed
// when the accessor goes, also when an error propagates.

#include <cstdint>
#include <string>

class TSettingsStore;

class TRegistry {
public:
    explicit TRegistry(TSettingsStore& store) : Store_(store) {}
    ~TRegistry() { CloseKey(); }
    TRegistry(const TRegistry&) = delete;
    TRegistry& operator=(const TRegistry&) = delete;

    // Opens the key, creating it and its parents when canCreate. False when it cannot be
    // opened (or created). Throws ERegistryException when the store itself cannot be read.
    bool OpenKey(const std::string& key, bool canCreate);
    // Closes the key; writes not flushed are dropped where the store can drop them.
    void CloseKey() noexcept;
    // Deletes the key with its values and subkeys; the outcome is not reported.
    void DeleteKey(const std::string& key);

    // True for a value of that name of any type.
    bool ValueExists(const std::string& name);
    // A string or expandable string, cut at its first zero; "" for no data. Throws
    // "Invalid data type for '%s'" for another type.
    std::string ReadString(const std::string& name);
    // A 32-bit value. Throws "Failed to get data for '%s'" for a missing value or data longer
    // than 4 bytes, then "Invalid data type for '%s'" for a type other than REG_DWORD.
    std::int32_t ReadInteger(const std::string& name);
    bool ReadBool(const std::string& name) { return ReadInteger(name) != 0; }

    // Each throws "Failed to set data for '%s'" when the store refuses the value.
    void WriteString(const std::string& name, const std::string& value);
    void WriteInteger(const std::string& name, std::int32_t value);
    void WriteBool(const std::string& name, bool value) { WriteInteger(name, value ? 1 : 0); }
    // Makes the writes durable. Throws "Failed to set data for '%s'" with firstName, the first
    // value written that has then not reached the store.
    void Flush(const std::string& firstName);

private:
    TSettingsStore& Store_;
};
