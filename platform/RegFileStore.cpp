/*
 * Keeps the settings as one text document that is parsed whole into Doc_, edited in memory and
 * written back whole. Opening, creating or deleting a key goes through Load, which rereads the
 * file unless unflushed edits are pending; values are then read and set in Doc_ under Key_. Edits
 * set Pending_, which tells Flush that there is something to format and pass to WriteFile.
 * CloseKey drops the document along with its unflushed edits, so Flush has to come first.
 */
#include "RegFileStore.h"

#include "Errors.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <string_view>
#include <utility>

#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Missing is kept apart from Failed because Load turns a missing file into an empty document,
// while a file that exists but cannot be read must not be taken for empty and overwritten.
enum class TReadOutcome { Read, Missing, Failed };

TReadOutcome ReadWholeFile(const std::string& path, std::string& text) {
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return errno == ENOENT || errno == ENOTDIR ? TReadOutcome::Missing : TReadOutcome::Failed;
    text.clear();
    char buffer[16384];
    ssize_t n = 0;
    // Zero means end of file. A read interrupted by a signal is simply tried again.
    while ((n = read(fd, buffer, sizeof buffer)) != 0) {
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            close(fd);
            return TReadOutcome::Failed;
        }
        text.append(buffer, static_cast<size_t>(n));
    }
    close(fd);
    return TReadOutcome::Read;
}

std::string ParentFolder(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// Creates the folder and its missing parents, as "mkdir -p" does.
bool MakeFolders(const std::string& folder) {
    // For "/a/b" this makes "/a", then "/a/b"; the search starts at 1 so that a leading "/" does
    // not give an empty part.
    for (size_t slash = folder.find('/', 1);; slash = folder.find('/', slash + 1)) {
        const std::string part = folder.substr(0, slash);
        struct stat st {};
        if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST)
            return false;
        // mkdir also reports EEXIST for a plain file, so the last part is checked to be a folder.
        if (slash == std::string::npos)
            return stat(part.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
    }
}

// A rename is recorded in the folder, so the folder needs its own fsync to make it durable.
// Failure is ignored: the new file is already in place by then.
void SyncFolder(const std::string& folder) {
    const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        fsync(fd);
        close(fd);
    }
}

// The file a link at path leads to, so that a save replaces the file and keeps the link.
// Removes the temporary files that saves killed halfway left beside the target: they hold
// nothing the target does not, and would otherwise pile up with every crash.
void RemoveLeftoverTemporaries(const std::string& folder, const std::string& target) {
    const std::string prefix = target.substr(target.find_last_of('/') + 1) + ".tmp-";
    // For "settings.reg" the prefix has 17 characters and a match exactly 23, so
    // "settings.reg.bad" and longer names are left alone.
    const std::size_t nameLength = prefix.size() + 6; // mkstemp's six characters
    DIR* dir = opendir(folder.c_str());
    if (!dir)
        return;
    while (const dirent* entry = readdir(dir)) {
        const std::string_view name(entry->d_name);
        if (name.size() == nameLength && name.substr(0, prefix.size()) == prefix)
            unlinkat(dirfd(dir), entry->d_name, 0);
    }
    closedir(dir);
}

std::string LinkTarget(const std::string& path) {
    struct stat st {};
    if (lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode))
        return path;
    char resolved[PATH_MAX];
    // A link that cannot be resolved yields path itself, and the save then replaces the link.
    return realpath(path.c_str(), resolved) ? std::string(resolved) : path;
}

} // namespace

TRegFileStore::TRegFileStore(std::string path) : Path_(std::move(path)) {}

std::string TRegFileStore::DefaultPath() {
    const char* config = std::getenv("XDG_CONFIG_HOME");
    std::string base;
    if (config && config[0] == '/') {
        base = config;
    } else {
        // HOME comes first; the user database is asked when it is unset or empty.
        const char* home = std::getenv("HOME");
        if (!home || !*home) {
            const passwd* user = getpwuid(getuid());
            home = user && user->pw_dir ? user->pw_dir : "";
        }
        base = std::string(home) + "/.config";
    }
    return base + "/glimmora/settings.reg";
}

bool TRegFileStore::Load(bool strict) {
    // Rereading now would lose the unflushed edits, so a second key opened before Flush sees the
    // same edited document.
    if (Pending_ && Doc_)
        return true;
    Doc_.reset();
    KeepBad_ = false;
    std::string text;
    switch (ReadWholeFile(Path_, text)) {
    case TReadOutcome::Failed:
        return false;
    case TReadOutcome::Missing:
        Doc_.emplace();
        return true;
    case TReadOutcome::Read:
        break;
    }
    try {
        Doc_ = TRegFileDocument::Parse(text);
    } catch (const ERegFileSyntax& e) {
        // Set before the throw, and recomputed by each later reading of the file.
        KeepBad_ = true;
        if (strict)
            throw ERegistryException(Path_ + ", line " + std::to_string(e.Line) + ": " + e.what());
        Doc_.emplace();
    }
    return true;
}

bool TRegFileStore::OpenKey(const std::string& key) {
    KeyOpen_ = Load(true) && Doc_->KeyExists(key);
    Key_ = key;
    return KeyOpen_;
}

bool TRegFileStore::CreateKey(const std::string& key) {
    KeyOpen_ = Load(false);
    Key_ = key;
    // A key that already exists leaves Pending_ alone, so opening it this way does not by itself
    // cause a write.
    if (KeyOpen_ && !Doc_->KeyExists(key)) {
        Doc_->CreateKey(key);
        Pending_ = true;
    }
    return KeyOpen_;
}

void TRegFileStore::DeleteKey(const std::string& key) {
    if (Load(false) && Doc_->KeyExists(key)) {
        Doc_->DeleteKey(key);
        Pending_ = true;
    }
}

void TRegFileStore::CloseKey() noexcept {
    KeyOpen_ = false;
    Pending_ = false;
    KeepBad_ = false;
    Doc_.reset();
}

std::optional<TRegValue> TRegFileStore::QueryValue(const std::string& name) {
    if (!KeyOpen_)
        return std::nullopt;
    return Doc_->Value(Key_, name);
}

bool TRegFileStore::SetValue(const std::string& name, const TRegValue& value) {
    if (!KeyOpen_)
        return false;
    Doc_->SetValue(Key_, name, value);
    Pending_ = true;
    return true;
}

bool TRegFileStore::Flush() {
    if (!Doc_)
        return false;
    if (!Pending_)
        return true;
    // On failure Pending_ and KeepBad_ stay set, so a later Flush tries the same save again.
    if (!WriteFile(Doc_->Format()))
        return false;
    Pending_ = false;
    KeepBad_ = false;
    return true;
}

bool TRegFileStore::WriteAll(int fd, const std::string& text) {
    for (size_t done = 0; done < text.size();) {
        const ssize_t n = write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        // write may take less than it was given; the next round continues after the bytes already
        // taken.
        done += static_cast<size_t>(n);
    }
    return true;
}

bool TRegFileStore::WriteFile(const std::string& text) {
    const std::string target = LinkTarget(Path_);
    const std::string folder = ParentFolder(target);
    if (!MakeFolders(folder))
        return false;
    // The temporary sits in the target's folder because rename cannot cross file systems. mkstemp
    // fills in the X's in place.
    std::string temporary = target + ".tmp-XXXXXX";
    const int fd = mkstemp(temporary.data());
    if (fd < 0)
        return false;
    struct stat old {};
    // mkstemp creates the file for its owner alone; an existing file's permission bits are carried
    // over to its replacement.
    if (stat(target.c_str(), &old) == 0)
        fchmod(fd, old.st_mode & 07777);
    // The data must reach the disk before the rename, or a crash could leave the new name on
    // incomplete contents.
    bool ok = WriteAll(fd, text) && fsync(fd) == 0;
    // close stands first so that it runs even after a failed write.
    ok = close(fd) == 0 && ok;

    const std::string bad = target + ".bad";
    bool keptBad = false;
    if (ok && (KeepBad_ || KeepDamaged_)) {
        keptBad = rename(target.c_str(), bad.c_str()) == 0;
        // ENOENT means there was no old file to keep, which does not stop the save.
        ok = keptBad || errno == ENOENT;
    }
    if (ok && rename(temporary.c_str(), target.c_str()) != 0) {
        ok = false;
        // The old file was moved aside a moment ago; it goes back so that a failed save leaves it
        // under its own name.
        if (keptBad)
            rename(bad.c_str(), target.c_str());
    }
    if (!ok) {
        unlink(temporary.c_str());
        return false;
    }
    SyncFolder(folder);
    // Runs after the rename, when this save's own temporary no longer bears a matching name.
    RemoveLeftoverTemporaries(folder, target);
    KeepDamaged_ = false;
    return true;
}

TRegValue TRegFileStore::EncodeString(const std::string& text, TRegType type) const {
    TRegValue value;
    value.Type = static_cast<std::uint32_t>(type);
    value.Data.assign(text.begin(), text.end());
    // The text's bytes are stored unchanged with one zero after them: "abc" becomes 4 bytes.
    value.Data.push_back(0);
    return value;
}

std::string TRegFileStore::DecodeString(const TRegValue& value) const {
    std::string text(value.Data.begin(), value.Data.end());
    // Without a zero, find gives npos and the whole text is returned.
    return text.substr(0, text.find('\0'));
}

std::unique_ptr<TSettingsStore> MakeNativeSettingsStore() {
    return std::make_unique<TRegFileStore>(TRegFileStore::DefaultPath());
}
