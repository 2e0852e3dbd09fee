/*
 * Checks the settings store that keeps its keys in a .reg file, working on real files in temporary
 * folders. A save deletes and creates the key, sets values in memory and calls Flush, the step
 * that puts them into the file; CloseKey drops whatever was not flushed. The tests then read the
 * file itself or open the key again. Much of the code is about what a save must not damage: the
 * old file when writing fails, a malformed file, a symbolic link, the file's mode. The last test
 * replaces environment variables for its duration.
 */
#include "RegFileStore.h"

#include "Errors.h"
#include "FullDiskStore.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

namespace {

const char* const Key = "Software\\Vistrelle (Glimmora)\\Options\\";

// The number as four bytes, lowest first, whatever the machine's own order: 20 becomes 14 00 00
// 00.
TRegValue Dword(std::uint32_t n) {
    TRegValue v;
    v.Type = static_cast<std::uint32_t>(TRegType::DWord);
    for (int i = 0; i < 4; ++i)
        v.Data.push_back(static_cast<unsigned char>(n >> (8 * i)));
    return v;
}

// Writes a few values through a fresh store and makes them durable.
void Save(const std::string& path, const std::string& name, std::uint32_t n) {
    // Deleting the key first leaves the given value as the only one in it. Flush has to come
    // before CloseKey, or the changes are lost. A failed assertion leaves only this helper, not
    // the test that called it.
    TRegFileStore store(path);
    store.DeleteKey(Key);
    ASSERT_TRUE(store.CreateKey(Key));
    ASSERT_TRUE(store.SetValue(name, Dword(n)));
    ASSERT_TRUE(store.Flush());
    store.CloseKey();
}

std::size_t FilesIn(const std::string& folder) {
    std::size_t n = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder))
        ++n;
    return n;
}

// Sets an environment variable for one test and restores it at the end.
class TEnv {
public:
    // A null value removes the variable. The old text is copied before the change, as the pointer
    // from getenv may not outlive it.
    TEnv(const char* name, const char* value) : Name_(name) {
        const char* old = std::getenv(name);
        Had_ = old != nullptr;
        Old_ = old ? old : "";
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ~TEnv() {
        if (Had_)
            setenv(Name_.c_str(), Old_.c_str(), 1);
        else
            unsetenv(Name_.c_str());
    }

private:
    std::string Name_, Old_;
    // Tells a variable that was not set from one set to an empty string; Old_ is empty for both.
    bool Had_ = false;
};

} // namespace

TEST(TRegFileStore, MissingFileHasNoKeyAndSaveCreatesFolderAndFile) {
    TTempDir dir;
    const std::string path = dir / "a/b/glimmora/settings.reg";
    TRegFileStore store(path);
    // A missing file is no error: the key is simply not there, and looking for it creates no
    // folder.
    EXPECT_FALSE(store.OpenKey(Key));
    EXPECT_FALSE(store.QueryValue("StickAt").has_value());
    store.CloseKey();
    EXPECT_FALSE(PathExists(dir / "a"));

    Save(path, "StickAt", 20);
    EXPECT_EQ(ReadFile(path), "Windows Registry Editor Version 5.00\n\n"
                              "[HKEY_CURRENT_USER\\Software\\Vistrelle (Glimmora)\\Options]\n"
                              "\"StickAt\"=dword:00000014\n\n");
    EXPECT_EQ(FilesIn(dir / "a/b/glimmora"), 1u); // no temporary file left behind

    // The store was made before the file existed and still finds the new value, so opening a key
    // reads the file again.
    ASSERT_TRUE(store.OpenKey(Key));
    const auto value = store.QueryValue("STICKAT");
    ASSERT_TRUE(value.has_value());
    EXPECT_EQ(value->Data, Dword(20).Data);
    EXPECT_EQ(store.Location(), path);
}

TEST(TRegFileStore, SaveClearsTemporariesOfEarlierKilledSaves) {
    TTempDir dir;
    dir.MakeFolder("glimmora");
    const std::string path = dir / "glimmora/settings.reg";
    // Only this name is the settings file's own followed by ".tmp-" and six characters. The next
    // has seven after the dash and the third belongs to another file, so both must stay.
    dir.MakeFile("glimmora/settings.reg.tmp-Ab3xYz", "half a save");
    dir.MakeFile("glimmora/settings.reg.tmp-notmine", "someone else's");
    dir.MakeFile("glimmora/other.reg.tmp-Ab3xYz", "another file's");
    Save(path, "StickAt", 20);
    EXPECT_FALSE(PathExists(dir / "glimmora/settings.reg.tmp-Ab3xYz"));
    EXPECT_TRUE(PathExists(dir / "glimmora/settings.reg.tmp-notmine"));
    EXPECT_TRUE(PathExists(dir / "glimmora/other.reg.tmp-Ab3xYz"));
    EXPECT_EQ(FilesIn(dir / "glimmora"), 3u);
}

TEST(TRegFileStore, WritesReachTheFileOnlyAtFlush) {
    TTempDir dir;
    const std::string path = dir / "settings.reg";
    Save(path, "StickAt", 1);
    const std::string before = ReadFile(path);
    {
        TRegFileStore store(path);
        store.DeleteKey(Key);
        ASSERT_TRUE(store.CreateKey(Key));
        ASSERT_TRUE(store.SetValue("StickAt", Dword(2)));
        EXPECT_EQ(ReadFile(path), before);
        store.CloseKey(); // dropped
    }
    EXPECT_EQ(ReadFile(path), before);
    TRegFileStore store(path);
    ASSERT_TRUE(store.OpenKey(Key));
    EXPECT_EQ(store.QueryValue("StickAt")->Data, Dword(1).Data);
    store.CloseKey();
    // CloseKey has ended access to the key, so the value is refused and not kept for later.
    EXPECT_FALSE(store.SetValue("StickAt", Dword(3))); // no key open
}

TEST(TRegFileStore, MalformedFileNamesFileAndLineAndIsKeptAtTheNextSave) {
    TTempDir dir;
    const std::string path = dir / "settings.reg";
    const std::string bad = "Windows Registry Editor Version 5.00\n\n"
                            "[HKEY_CURRENT_USER\\Software\\Vistrelle (Glimmora)\\Options]\n"
                            "\"StickAt\"=dword:0000001\n"
                            "\"TimerDelay\"=dword:zzzz\n";
    WriteFile(path, bad);
    TRegFileStore store(path);
    try {
        store.OpenKey(Key);
        FAIL() << "a malformed file opened";
    } catch (const ERegistryException& e) {
        EXPECT_EQ(std::string(e.what()).rfind(path + ", line 5: ", 0), 0u) << e.what();
    }
    store.CloseKey();
    EXPECT_EQ(ReadFile(path), bad); // not touched by reading

    // Reading a malformed file throws, yet a save goes through: it starts from an empty document
    // and keeps the old text beside it under ".bad".
    Save(path, "StickAt", 9);
    EXPECT_EQ(ReadFile(path + ".bad"), bad);
    // The store that threw before is used again here; the failed opening has left it usable.
    ASSERT_TRUE(store.OpenKey(Key));
    EXPECT_EQ(store.QueryValue("StickAt")->Data, Dword(9).Data);
    store.CloseKey();

    // The next save has a good file: the kept one stays as it is.
    Save(path, "StickAt", 10);
    EXPECT_EQ(ReadFile(path + ".bad"), bad);
}

TEST(TRegFileStore, FailedSaveKeepsTheOldFile) {
    TTempDir dir;
    const std::string path = dir / "settings.reg";
    Save(path, "StickAt", 1);
    const std::string before = ReadFile(path);
    TFullDiskStore store(path);
    store.DeleteKey(Key);
    ASSERT_TRUE(store.CreateKey(Key));
    ASSERT_TRUE(store.SetValue("StickAt", Dword(2)));
    // The failure comes back as a return value, not an exception. The old file must be intact, so
    // it may be replaced only after the new one is completely written.
    EXPECT_FALSE(store.Flush());
    store.CloseKey();
    EXPECT_EQ(ReadFile(path), before);
    EXPECT_EQ(FilesIn(dir.Path()), 1u); // the half-written temporary file is gone
}

TEST(TRegFileStore, FailedSaveOfAMalformedFileKeepsItInPlace) {
    TTempDir dir;
    const std::string path = dir / "settings.reg";
    WriteFile(path, "junk\n");
    TFullDiskStore store(path);
    store.DeleteKey(Key);
    ASSERT_TRUE(store.CreateKey(Key));
    // Creating the key worked in spite of the junk; the failure comes only with the writing. The
    // malformed file must then still be under its own name, with no ".bad" beside it.
    EXPECT_FALSE(store.Flush());
    store.CloseKey();
    EXPECT_EQ(ReadFile(path), "junk\n");
    EXPECT_FALSE(PathExists(path + ".bad"));
}

TEST(TRegFileStore, SaveFailsWhereTheFolderCannotBeMade) {
    TTempDir dir;
    WriteFile(dir / "file", "not a folder");
    // The parent "file" is a regular file, so no folder can be made below it. Keys and values live
    // in memory until Flush, which is why the failure shows only there.
    TRegFileStore store(dir / "file/glimmora/settings.reg");
    EXPECT_FALSE(store.OpenKey(Key));
    store.DeleteKey(Key);
    ASSERT_TRUE(store.CreateKey(Key));
    ASSERT_TRUE(store.SetValue("StickAt", Dword(2)));
    EXPECT_FALSE(store.Flush());
    store.CloseKey();
    EXPECT_EQ(ReadFile(dir / "file"), "not a folder");
}

TEST(TRegFileStore, UnreadableFileCannotBeOpenedOrCreated) {
    TTempDir dir;
    const std::string path = dir.MakeFolder("settings.reg"); // a folder where the file should be
    TRegFileStore store(path);
    EXPECT_FALSE(store.OpenKey(Key));
    store.DeleteKey(Key);
    // Unlike a missing or malformed file, one that cannot be read stops CreateKey: a save would
    // otherwise replace contents nobody has seen.
    EXPECT_FALSE(store.CreateKey(Key));
    store.CloseKey();
}

TEST(TRegFileStore, SaveThroughALinkReplacesTheFileItLeadsTo) {
    TTempDir dir;
    dir.MakeFolder("dotfiles");
    const std::string real = dir / "dotfiles/settings.reg";
    Save(real, "StickAt", 1);
    const std::string link = dir.MakeLink(real, "settings.reg");
    Save(link, "StickAt", 2);
    // Putting a new file in the link's own place would turn the link into a regular file and leave
    // the real one outdated.
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    TRegFileStore store(real);
    ASSERT_TRUE(store.OpenKey(Key));
    EXPECT_EQ(store.QueryValue("StickAt")->Data, Dword(2).Data);
}

TEST(TRegFileStore, KeepsTheModeOfTheOldFile) {
    TTempDir dir;
    const std::string path = dir / "settings.reg";
    Save(path, "StickAt", 1);
    // A file written to replace the old one gets a mode of its own, so the old mode has to be
    // carried over to it.
    std::filesystem::permissions(path, std::filesystem::perms(0640));
    Save(path, "StickAt", 2);
    EXPECT_EQ(std::filesystem::status(path).permissions(), std::filesystem::perms(0640));
}

TEST(TRegFileStore, StringsCountTheirTerminatingZero) {
    TRegFileStore store("/nonexistent/settings.reg");
    // Encoding and decoding need neither an open key nor a file, so the path may lead nowhere.
    const TRegValue v = store.EncodeString("abc", TRegType::ExpandString);
    EXPECT_EQ(v.Type, 2u);
    EXPECT_EQ(v.Data, (std::vector<unsigned char>{'a', 'b', 'c', 0}));
    EXPECT_EQ(store.DecodeString(v), "abc");
    TRegValue cut;
    cut.Data = {'x', 0, 'y', 0};
    // The text ends at the first zero, whatever follows: 'x', 0, 'y', 0 gives "x". Data without
    // any bytes gives an empty string.
    EXPECT_EQ(store.DecodeString(cut), "x");
    EXPECT_EQ(store.DecodeString(TRegValue{}), "");
}

TEST(TRegFileStore, DefaultPathFollowsXdgConfigHome) {
    TEnv home("HOME", "/home/ann");
    {
        TEnv xdg("XDG_CONFIG_HOME", "/cfg");
        EXPECT_EQ(TRegFileStore::DefaultPath(), "/cfg/glimmora/settings.reg");
    }
    // Unset, empty and relative values all lead to ".config" in the home folder, as only an
    // absolute path counts. The cast gives the list's elements one type, without which the loop
    // does not compile.
    for (const char* unset : {static_cast<const char*>(nullptr), "", "relative/cfg"}) {
        TEnv xdg("XDG_CONFIG_HOME", unset);
        EXPECT_EQ(TRegFileStore::DefaultPath(), "/home/ann/.config/glimmora/settings.reg");
    }
    TEnv xdg("XDG_CONFIG_HOME", "/cfg");
    EXPECT_EQ(MakeNativeSettingsStore()->Location(), "/cfg/glimmora/settings.reg");
}
