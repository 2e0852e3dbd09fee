#pragma once
// The settings store where there is no registry: one text file in the registry-export format
// (RegFileDocument.h). The file is read when a key is opened or created; writes stay in memory
// until Flush, which replaces the file atomically (a temporary file in the same folder, synced,
// renamed over the old one, the folder synced), so a crash or a full disk leaves the old file
// or the new one, never a truncated one. A file that does not parse makes OpenKey throw, and
// the next successful Flush keeps it beside the new one as "<file>.bad"; so does a file whose
// values could not all be loaded (KeepDamaged).

#include "RegFileDocument.h"
#include "SettingsStore.h"

#include <optional>
#include <string>

class TRegFileStore : public TSettingsStore {
public:
    // The store in the file at path; nothing is read or created until a key is opened.
    explicit TRegFileStore(std::string path);

    bool OpenKey(const std::string& key) override;
    bool CreateKey(const std::string& key) override;
    void DeleteKey(const std::string& key) override;
    void CloseKey() noexcept override;
    std::optional<TRegValue> QueryValue(const std::string& name) override;
    bool SetValue(const std::string& name, const TRegValue& value) override;
    bool Flush() override;
    void KeepDamaged() override { KeepDamaged_ = true; }
    TRegValue EncodeString(const std::string& text, TRegType type) const override;
    std::string DecodeString(const TRegValue& value) const override;
    std::string Location() const override { return Path_; }

    // $XDG_CONFIG_HOME/glimmora/settings.reg; ~/.config/glimmora/settings.reg when the
    // variable is unset, empty or not an absolute path.
    static std::string DefaultPath();

protected:
    // Writes all of text to the open file; false on failure. The seam through which tests
    // make a save fail halfway, as a full disk would.
    virtual bool WriteAll(int fd, const std::string& text);

private:
    // Reads the file into Doc_ unless edits are pending. A missing file (or a missing folder
    // on its path) is an empty document; false when the file exists but cannot be read. A file
    // that does not parse throws ERegistryException when strict, else counts as empty and is
    // kept as .bad at the next Flush.
    bool Load(bool strict);
    // Writes the document to the file atomically; false when the old file had to stay.
    bool WriteFile(const std::string& text);

    std::string Path_;
    std::optional<TRegFileDocument> Doc_;
    std::string Key_; // the open key
    bool KeyOpen_ = false;
    bool Pending_ = false;     // edits made since the file was read, not yet flushed
    bool KeepBad_ = false;     // the file read did not parse
    bool KeepDamaged_ = false; // a load could not take all of the file: keep it at the next save
};
