#pragma once
// The settings store: the operations of the current user's registry hive that the settings
// need, over one open key at a time. On Windows this is the registry itself; elsewhere a text
// file in the registry-export format. Both are chosen by the build, never at run time.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// Value types, numbered as the registry numbers them.
enum class TRegType : std::uint32_t {
    None = 0,
    String = 1,       // REG_SZ
    ExpandString = 2, // REG_EXPAND_SZ
    Binary = 3,       // REG_BINARY
    DWord = 4,        // REG_DWORD, little-endian
};

// A value as the store holds it: its type number and its raw bytes.
struct TRegValue {
    std::uint32_t Type = 0;
    std::vector<unsigned char> Data;
};

class TSettingsStore {
public:
    virtual ~TSettingsStore() = default;

    // Opens an existing key, a "\"-separated path below HKEY_CURRENT_USER. False when it does
    // not exist or cannot be opened; nothing is created. Throws ERegistryException when the
    // store itself cannot be read (a settings file that does not parse), naming where.
    virtual bool OpenKey(const std::string& key) = 0;
    // Opens the key, creating it and its missing parents. False on failure.
    virtual bool CreateKey(const std::string& key) = 0;
    // Deletes the key with its values and, depth first, its subkeys. The outcome is not reported.
    virtual void DeleteKey(const std::string& key) = 0;
    // Closes the open key. Writes not yet made durable by Flush are dropped where the store
    // can drop them (the settings file); the registry has already taken them.
    virtual void CloseKey() noexcept = 0;

    // The value of that name (any letter case) in the open key, or nothing.
    virtual std::optional<TRegValue> QueryValue(const std::string& name) = 0;
    // Sets a value in the open key. False on failure.
    virtual bool SetValue(const std::string& name, const TRegValue& value) = 0;
    // Makes every write since the key was created durable at once. False when it could not be
    // done; the store's previous contents are then still what it holds.
    virtual bool Flush() = 0;
    // The settings read last could not all be loaded: keep them, where the store can, before
    // the next save replaces them (the settings file as "<file>.bad"; the registry cannot).
    virtual void KeepDamaged() {}

    // The store's encoding of text: a program string (bytes as the file system gives them)
    // as string data with its terminating zero, and back (cut at the first zero).
    virtual TRegValue EncodeString(const std::string& text, TRegType type) const = 0;
    virtual std::string DecodeString(const TRegValue& value) const = 0;

    // Where the settings live, for messages and to tell running copies of the program apart.
    virtual std::string Location() const = 0;
};

// The store of this platform for the current user.
std::unique_ptr<TSettingsStore> MakeNativeSettingsStore();
