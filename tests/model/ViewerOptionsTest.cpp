/*
 * Drives TViewerOptions against settings files in registry text form and checks both directions:
 * what a load makes of given value lines, and which lines a save leaves behind. Most tests write
 * raw values through the fixture, load them into a fresh object and compare fields. Others save
 * first and then inspect the text or load it back. The failure tests pin how far a load gets
 * before it raises, what stays on disk when a save fails, and that the key is closed on the way
 * out.
 */
#include "ViewerOptions.h"

#include "Errors.h"
#include "FullDiskStore.h"
#include "RegFileStore.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <sstream>

namespace {

// Names the same place as OptionsKey, but without the backslash that ends the key.
const std::string OptionsSection = "[HKEY_CURRENT_USER\\Software\\Vistrelle (Glimmora)\\Options]\n";
const std::string Header = "Windows Registry Editor Version 5.00\n\n" + OptionsSection;

// A store that counts how often a key was opened and closed, over a settings file.
class TCountingStore : public TRegFileStore {
public:
    using TRegFileStore::TRegFileStore;
    // Counted before the call, so an attempt that fails is counted too.
    bool OpenKey(const std::string& key) override {
        ++Opened;
        return TRegFileStore::OpenKey(key);
    }
    // Shares the counter with OpenKey, so Opened is the sum of both ways to get at a key.
    bool CreateKey(const std::string& key) override {
        ++Opened;
        return TRegFileStore::CreateKey(key);
    }
    // Counts calls, whether or not a key is open at that moment. Closed may therefore run ahead of
    // Opened, which is why the test compares with "at least".
    void CloseKey() noexcept override {
        ++Closed;
        TRegFileStore::CloseKey();
    }
    int Opened = 0, Closed = 0;
};

// GoogleTest builds a new fixture for each test, so no settings file carries over. Dir must stay
// declared before SettingsPath, whose initializer uses it.
struct TViewerOptionsTest : testing::Test {
    TTempDir Dir;
    std::string SettingsPath = Dir / "config/glimmora/settings.reg";

    // Replaces the settings file with the standard header and the given value lines. Each line in
    // values has to bring its own line break. The table tests call it once per row, with the
    // folder already there.
    void Settings(const std::string& values) {
        Dir.MakeFolder("config/glimmora");
        WriteFile(SettingsPath, Header + values);
    }
    // Uses a new store each time, so what it returns was read from disk and not remembered by the
    // store that saved. An error from the load passes to the caller and the object is lost, so
    // tests that look at half-loaded fields build their own.
    std::unique_ptr<TViewerOptions> Load() {
        auto options =
            std::make_unique<TViewerOptions>(std::make_shared<TRegFileStore>(SettingsPath));
        options->LoadFromRegistry();
        return options;
    }
    // The value lines of the saved file, in order.
    std::vector<std::string> SavedValues() {
        // Keeps the lines that start with a quote, which drops the title, the section line and
        // blank lines.
        std::istringstream text(ReadFile(SettingsPath));
        std::vector<std::string> lines;
        for (std::string line; std::getline(text, line);)
            if (!line.empty() && line[0] == '"')
                lines.push_back(line);
        return lines;
    }
};

// Covers the fifteen original values, three of the extras and the folder list. The defaults of the
// other extras are checked in AnOlderFileLoadsWithTheExtrasAtTheirDefaults.
void ExpectDefaults(const TViewerOptions& o) {
    for (bool b : {o.Transparency, o.StickyViewer, o.StickAtTop, o.StickAtLeft, o.StickAtRight,
                   o.StickAtBottom, o.RandomImages, o.RecurseDirectories})
        EXPECT_TRUE(b);
    EXPECT_EQ(o.StickAt, 20);
    EXPECT_EQ(o.TimerDelay, 10000);
    EXPECT_EQ(o.TransparencyValue, 154);
    EXPECT_EQ(o.ViewerHeight, 255);
    EXPECT_EQ(o.ViewerWidth, 340);
    EXPECT_EQ(o.ViewerTop, 0);
    EXPECT_EQ(o.ViewerLeft, 0);
    EXPECT_FALSE(o.AllPictureFormats);
    EXPECT_FALSE(o.NoTrayHintShown);
    EXPECT_FALSE(o.WaylandNoteShown);
    EXPECT_EQ(o.Directories.Count(), 0);
}

} // namespace

TEST(TViewerOptionsNames, KeyAndProduct) {
    EXPECT_STREQ(OptionsKey, "Software\\Vistrelle (Glimmora)\\Options\\");
    EXPECT_STREQ(ProductName, "Vistrelle (Glimmora)");
}

TEST_F(TViewerOptionsTest, NoFileOrNoKeyGivesTheDefaults) {
    ExpectDefaults(*Load());
    // A load must not leave a file behind where there was none.
    EXPECT_FALSE(PathExists(SettingsPath));
    Dir.MakeFolder("config/glimmora");
    // Here the file exists but holds another key. Its StickAt of 1 must not leak in; the default
    // of 20 is still expected.
    WriteFile(SettingsPath, "Windows Registry Editor Version 5.00\n\n"
                            "[HKEY_CURRENT_USER\\Software\\Other]\n\"StickAt\"=dword:00000001\n");
    ExpectDefaults(*Load());
}

// Most fields are moved off their defaults, because a field that was never written would otherwise
// come back right by chance. StickyViewer stays at its default as a contrast.
TEST_F(TViewerOptionsTest, SaveAndLoadKeepEveryField) {
    // The names differ in letter case on purpose: by byte value "B" sorts before "a", while the
    // list is expected as a, then B.
    const std::string a = Dir.MakeFolder("pics/a"), b = Dir.MakeFolder("pics/B");
    TViewerOptions saved(std::make_shared<TRegFileStore>(SettingsPath));
    saved.Transparency = false;
    saved.StickAtLeft = false;
    saved.RecurseDirectories = false;
    saved.StickAt = 7;
    // Zero is a real value here and must not be mistaken for a missing one, which would load as
    // 10000.
    saved.TimerDelay = 0;
    saved.TransparencyValue = 255;
    saved.ViewerHeight = 600;
    saved.ViewerWidth = 800;
    saved.ViewerTop = -1;
    saved.ViewerLeft = -1280; // a window left of the primary screen
    saved.AllPictureFormats = true;
    saved.NoTrayHintShown = true;
    saved.WaylandNoteShown = true;
    saved.AddDirectory(b);
    saved.AddDirectory(a);
    saved.SaveToRegistry();

    const auto loaded = Load();
    EXPECT_FALSE(loaded->Transparency);
    EXPECT_TRUE(loaded->StickyViewer);
    EXPECT_FALSE(loaded->StickAtLeft);
    EXPECT_FALSE(loaded->RecurseDirectories);
    EXPECT_EQ(loaded->StickAt, 7);
    EXPECT_EQ(loaded->TimerDelay, 0);
    EXPECT_EQ(loaded->TransparencyValue, 255);
    EXPECT_EQ(loaded->ViewerHeight, 600);
    EXPECT_EQ(loaded->ViewerWidth, 800);
    EXPECT_EQ(loaded->ViewerTop, -1);
    EXPECT_EQ(loaded->ViewerLeft, -1280);
    EXPECT_TRUE(loaded->AllPictureFormats);
    EXPECT_TRUE(loaded->NoTrayHintShown);
    EXPECT_TRUE(loaded->WaylandNoteShown);
    EXPECT_EQ(loaded->Directories.Items(), (std::vector<std::string>{a, b}));
    // Negative numbers are stored as 32-bit two's complement: 0x100000000 - 0x500 (1280) =
    // 0xfffffb00.
    EXPECT_NE(ReadFile(SettingsPath).find("\"ViewerLeft\"=dword:fffffb00\n"), std::string::npos);
    EXPECT_NE(ReadFile(SettingsPath).find("\"AllPictureFormats\"=dword:00000001\n"),
              std::string::npos);
}

TEST_F(TViewerOptionsTest, SavingNoFoldersWritesDirectory0TheFifteenValuesThenTheExtras) {
    TViewerOptions(std::make_shared<TRegFileStore>(SettingsPath)).SaveToRegistry();
    // Comparing the whole list pins names, order and the eight-digit hex form together. Directory0
    // is written empty even without folders. The numbers are the defaults in hex: 20 is 14, 10000
    // is 2710, 154 is 9a, 340 is 154, and -1 is ffffffff.
    EXPECT_EQ(SavedValues(), (std::vector<std::string>{"\"Directory0\"=\"\"",
                                                       "\"Transparency\"=dword:00000001",
                                                       "\"StickyViewer\"=dword:00000001",
                                                       "\"StickAtTop\"=dword:00000001",
                                                       "\"StickAtLeft\"=dword:00000001",
                                                       "\"StickAtRight\"=dword:00000001",
                                                       "\"StickAtBottom\"=dword:00000001",
                                                       "\"RandomImages\"=dword:00000001",
                                                       "\"RecurseDirectories\"=dword:00000001",
                                                       "\"StickAt\"=dword:00000014",
                                                       "\"TimerDelay\"=dword:00002710",
                                                       "\"TransparencyValue\"=dword:0000009a",
                                                       "\"ViewerHeight\"=dword:000000ff",
                                                       "\"ViewerWidth\"=dword:00000154",
                                                       "\"ViewerTop\"=dword:00000000",
                                                       "\"ViewerLeft\"=dword:00000000",
                                                       "\"ShuffleDeck\"=dword:00000000",
                                                       "\"PauseOnHover\"=dword:00000001",
                                                       "\"ShowCaption\"=dword:00000001",
                                                       "\"AllPictureFormats\"=dword:00000000",
                                                       "\"NoTrayHintShown\"=dword:00000000",
                                                       "\"WaylandNoteShown\"=dword:00000000",
                                                       "\"StepAsideFullScreen\"=dword:00000001",
                                                       "\"QuietFrom\"=dword:ffffffff",
                                                       "\"QuietTo\"=dword:ffffffff"}));
}

TEST_F(TViewerOptionsTest, AnOlderFileLoadsWithTheExtrasAtTheirDefaults) {
    // Only two values are present; 0xbb8 is 3000. The values that are missing must fall back to
    // their defaults without an error.
    Settings("\"RandomImages\"=dword:00000000\n\"TimerDelay\"=dword:00000bb8\n");
    auto options = Load();
    EXPECT_FALSE(options->RandomImages);
    EXPECT_EQ(options->TimerDelay, 3000);
    EXPECT_FALSE(options->ShuffleDeck);
    EXPECT_TRUE(options->PauseOnHover);
    EXPECT_TRUE(options->ShowCaption);
    EXPECT_FALSE(options->AllPictureFormats);
    EXPECT_FALSE(options->NoTrayHintShown);
    EXPECT_TRUE(options->StepAsideFullScreen);
    EXPECT_EQ(options->QuietFrom, -1);
    EXPECT_EQ(options->QuietTo, -1);
}

TEST_F(TViewerOptionsTest, TheExtrasAreSavedAndLoadedBack) {
    {
        // The inner block destroys the options and their store before the load, so the values can
        // only come from the file.
        TViewerOptions options(std::make_shared<TRegFileStore>(SettingsPath));
        options.ShuffleDeck = true;
        options.PauseOnHover = false;
        options.ShowCaption = false;
        options.StepAsideFullScreen = false;
        // The two numbers are 1320 and 450. The first being the larger is legal, and neither may
        // be swapped or adjusted on the way.
        options.QuietFrom = 22 * 60;
        options.QuietTo = 7 * 60 + 30;
        options.SaveToRegistry();
    }
    auto options = Load();
    EXPECT_TRUE(options->ShuffleDeck);
    EXPECT_FALSE(options->PauseOnHover);
    EXPECT_FALSE(options->ShowCaption);
    EXPECT_FALSE(options->StepAsideFullScreen);
    EXPECT_EQ(options->QuietFrom, 22 * 60);
    EXPECT_EQ(options->QuietTo, 7 * 60 + 30);
}

TEST_F(TViewerOptionsTest, FolderWalkEndsAtTheFirstMissingNumber) {
    const std::string one = Dir.MakeFolder("one"), three = Dir.MakeFolder("three");
    // The walk finds Directory1, misses Directory2 and stops, so Directory3 is not reached
    // although its folder exists.
    Settings("\"Directory1\"=\"" + one + "\"\n\"Directory3\"=\"" + three + "\"\n");
    EXPECT_EQ(Load()->Directories.Items(), (std::vector<std::string>{one}));
}

TEST_F(TViewerOptionsTest, VanishedFolderStaysListedAndIsSavedAgain) {
    // An unplugged disk or a share mounted late must not erase the folder list.
    const std::string kept = Dir.MakeFolder("kept");
    // A plain file where a folder was listed is treated like a missing folder: it keeps its place
    // in the list.
    WriteFile(Dir / "file", "");
    // The division binds tighter than the plus, so Dir / "gone" is a finished path before the
    // quotes are joined on.
    Settings("\"Directory1\"=\"" + Dir / "gone" + "\"\n\"Directory2\"=\"" + Dir / "file" +
             "\"\n\"Directory3\"=\"" + kept + "\"\n");
    auto options = Load();
    // The loaded list is sorted by name and does not follow the numbers in the file.
    EXPECT_EQ(options->Directories.Items(),
              (std::vector<std::string>{Dir / "file", Dir / "gone", kept}));
    options->SaveToRegistry();
    // Sorting moved "gone" behind "file", so the save renumbers it from Directory1 to Directory2.
    EXPECT_NE(ReadFile(SettingsPath).find("\"Directory2\"=\"" + Dir / "gone" + "\"\n"),
              std::string::npos);
    EXPECT_NE(ReadFile(SettingsPath).find("\"Directory3\"=\"" + kept + "\"\n"), std::string::npos);
}

TEST_F(TViewerOptionsTest, SameFolderTwiceIsLoadedOnce) {
    const std::string photos = Dir.MakeFolder("Photos");
    Settings("\"Directory1\"=\"" + photos + "\"\n\"Directory2\"=\"" + photos + "\"\n");
    EXPECT_EQ(Load()->Directories.Items(), (std::vector<std::string>{photos}));
}

TEST_F(TViewerOptionsTest, FoldersInOtherLetterCaseFollowThePlatform) {
    const std::string upper = Dir.MakeFolder("Photos");
    const std::string lower = Dir.MakeFolder("photos"); // a second folder on Linux
    Settings("\"Directory1\"=\"" + upper + "\"\n\"Directory2\"=\"" + lower + "\"\n");
    const auto options = Load();
#ifdef _WIN32
    // Both spellings mean one folder here, and the one loaded first is kept.
    EXPECT_EQ(options->Directories.Items(), (std::vector<std::string>{upper}));
#else
    EXPECT_EQ(options->Directories.Count(), 2);
#endif
}

TEST_F(TViewerOptionsTest, EmptyFolderValueIsSkippedAndDirectory0Ignored) {
    const std::string zero = Dir.MakeFolder("zero"), two = Dir.MakeFolder("two");
    // An empty value does not end the walk as a missing number does, so Directory2 is still found.
    // Directory0 is passed over even when it names an existing folder.
    Settings("\"Directory0\"=\"" + zero + "\"\n\"Directory1\"=\"\"\n\"Directory2\"=\"" + two +
             "\"\n");
    EXPECT_EQ(Load()->Directories.Items(), (std::vector<std::string>{two}));
}

TEST_F(TViewerOptionsTest, FoldersAreSavedSortedAndRenumbered) {
    const std::string c = Dir.MakeFolder("c"), a = Dir.MakeFolder("A"), b = Dir.MakeFolder("b");
    // Directory9 lies behind a gap and is not reached. "Other" is a value the options do not know,
    // and it must be gone after the save because the values of the key are written anew.
    Settings("\"Directory1\"=\"" + c + "\"\n\"Directory2\"=\"" + a + "\"\n\"Directory3\"=\"" + b +
             "\"\n\"Directory4\"=\"\"\n\"Directory9\"=\"" + c + "\"\n\"Other\"=dword:1\n");
    Load()->SaveToRegistry();
    const auto values = SavedValues();
    // An assertion that ends the test, as the indexes below would run past the end of a shorter
    // list. The count is 4 folder lines + 15 + 9 = 28.
    ASSERT_EQ(values.size(), 19u + 9u); // Directory0..3, fifteen values, nine extras
    EXPECT_EQ(values[1], "\"Directory1\"=\"" + a + "\"");
    EXPECT_EQ(values[2], "\"Directory2\"=\"" + b + "\"");
    EXPECT_EQ(values[3], "\"Directory3\"=\"" + c + "\"");
    EXPECT_EQ(values[4], "\"Transparency\"=dword:00000001");
    EXPECT_EQ(ReadFile(SettingsPath).find("Other"), std::string::npos);
}

TEST_F(TViewerOptionsTest, SwitchStoredAsSevenLoadsTrueAndSavesAsOne) {
    // A switch is true for a number other than 0, and what was read as 7 goes back as a plain 1.
    Settings("\"RandomImages\"=dword:00000007\n\"StickAtTop\"=dword:00000000\n");
    auto options = Load();
    EXPECT_TRUE(options->RandomImages);
    EXPECT_FALSE(options->StickAtTop);
    options->SaveToRegistry();
    EXPECT_NE(ReadFile(SettingsPath).find("\"RandomImages\"=dword:00000001\n"), std::string::npos);
}

TEST_F(TViewerOptionsTest, NumberStoredAsStringStopsTheLoadThere) {
    // The size is judged before the type. Data of up to 4 bytes gets as far as the type check and
    // fails there, while 5 bytes fail earlier, even in the last row where hex(4) is the right
    // type.
    const struct {
        const char* Data;
        const char* Message;
    } rows[] = {
        {"\"abc\"", "Invalid data type for 'TimerDelay'"},   // 4 bytes with its zero
        {"\"\"", "Invalid data type for 'TimerDelay'"},      // 1 byte
        {"\"abcd\"", "Failed to get data for 'TimerDelay'"}, // 5 bytes
        {"hex:01,02,03,04", "Invalid data type for 'TimerDelay'"},
        {"hex(4):01,02,03,04,05", "Failed to get data for 'TimerDelay'"},
    };
    const std::string folder = Dir.MakeFolder("f");
    for (const auto& row : rows) {
        // Values are placed on both sides of the bad one, to show where the load stops.
        Settings("\"Directory1\"=\"" + folder +
                 "\"\n\"StickyViewer\"=dword:0\n"
                 "\"StickAt\"=dword:00000005\n\"TimerDelay\"=" +
                 row.Data +
                 "\n\"TransparencyValue\"=dword:00000010\n\"ViewerLeft\"=dword:00000010\n");
        // Built here and not through Load(), because the fields are inspected after the exception.
        TViewerOptions options(std::make_shared<TRegFileStore>(SettingsPath));
        try {
            options.LoadFromRegistry();
            // Records the failure and goes on, so the remaining rows still run; FAIL() would leave
            // the test.
            ADD_FAILURE() << "loaded " << row.Data;
        } catch (const ERegistryException& e) {
            EXPECT_STREQ(e.what(), row.Message);
        }
        // A failed load is not rolled back. What came before TimerDelay is taken over, while
        // TimerDelay and what follows keep their defaults, although the file holds 16 for two of
        // them.
        EXPECT_EQ(options.Directories.Count(), 1);
        EXPECT_FALSE(options.StickyViewer);
        EXPECT_EQ(options.StickAt, 5);
        EXPECT_EQ(options.TimerDelay, 10000);
        EXPECT_EQ(options.TransparencyValue, 154);
        EXPECT_EQ(options.ViewerLeft, 0);
    }
}

TEST_F(TViewerOptionsTest, WrongTypesRaiseTheRegistryMessages) {
    // The same size rule applies to the other fields: "1" takes 2 bytes with its zero and fails on
    // its type, while the 8 bytes of hex(b) are too many for a number. A folder has to be a
    // string; neither a number nor binary data will do.
    const struct {
        const char* Values;
        const char* Message;
    } rows[] = {
        {"\"Directory1\"=dword:00000001\n", "Invalid data type for 'Directory1'"},
        {"\"Directory1\"=hex:41,00\n", "Invalid data type for 'Directory1'"},
        {"\"Transparency\"=\"1\"\n", "Invalid data type for 'Transparency'"},
        {"\"ViewerLeft\"=hex(b):01,00,00,00,00,00,00,00\n", "Failed to get data for 'ViewerLeft'"},
    };
    for (const auto& row : rows) {
        Settings(row.Values);
        try {
            Load();
            ADD_FAILURE() << "loaded " << row.Values;
        } catch (const ERegistryException& e) {
            EXPECT_STREQ(e.what(), row.Message);
        }
    }
}

TEST_F(TViewerOptionsTest, ExpandableAndEmptyStringsAreFolders) {
    // The folder really has percent signs in its name, so the test fails if an expandable string
    // gets expanded on loading.
    const std::string folder = Dir.MakeFolder("%HOME%");
    std::string hex;
    // String data in hex form includes the closing zero, which is added by hand. The unsigned type
    // matters for bytes above 7f: as a negative char they would be widened and print as eight
    // digits.
    for (unsigned char c : folder + std::string(1, '\0')) {
        // Holds two digits, the comma and the closing zero.
        char byte[4];
        std::snprintf(byte, sizeof byte, "%02x,", c);
        hex += byte;
    }
    // Takes off the comma after the last byte.
    hex.pop_back();
    Settings("\"Directory1\"=hex(2):" + hex + "\n\"Directory2\"=hex(1):\n\"Directory3\"=\"" +
             Dir / "x" + "\"\n");
    // The empty one is no folder; a missing one stays listed.
    EXPECT_EQ(Load()->Directories.Items(), (std::vector<std::string>{folder, Dir / "x"}));
}

TEST_F(TViewerOptionsTest, OtherKeysSurviveASave) {
    // Includes a comment line and a blank line, which have to survive along with the value.
    const std::string other = "[HKEY_CURRENT_USER\\Software\\Vistrelle (Glimmora)\\Viewer]\n"
                              "; kept as written\n\"Anything\"=hex:00,01\n\n";
    Dir.MakeFolder("config/glimmora");
    WriteFile(SettingsPath, "Windows Registry Editor Version 5.00\n\n" + other + OptionsSection +
                                "\"Stale\"=dword:1\n");
    Load()->SaveToRegistry();
    const std::string saved = ReadFile(SettingsPath);
    // Searching backwards from position 0 can match only at the start, so this asks whether the
    // file begins with the text. The foreign section must keep both its content and its place
    // before the options.
    EXPECT_EQ(saved.rfind("Windows Registry Editor Version 5.00\n\n" + other + OptionsSection, 0),
              0u);
    EXPECT_EQ(saved.find("Stale"), std::string::npos);
}

TEST_F(TViewerOptionsTest, MalformedFileFailsTheLoadAndIsKeptAtTheNextSave) {
    Settings("\"StickAt\"=dword:00000005\n\"TimerDelay\" = what\n");
    const std::string bad = ReadFile(SettingsPath);
    TViewerOptions options(std::make_shared<TRegFileStore>(SettingsPath));
    try {
        options.LoadFromRegistry();
        FAIL() << "a malformed file loaded";
    } catch (const ERegistryException& e) {
        // Compares the start of the message only: path and line number are fixed, the wording
        // after them is free.
        EXPECT_EQ(std::string(e.what()).rfind(SettingsPath + ", line 5: ", 0), 0u) << e.what();
    }
    ExpectDefaults(options);
    options.StickAt = 3;
    options.SaveToRegistry();
    // The save must not destroy what could not be read, so the old text is kept byte for byte next
    // to the new file.
    EXPECT_EQ(ReadFile(SettingsPath + ".bad"), bad);
    EXPECT_EQ(Load()->StickAt, 3);
}

TEST_F(TViewerOptionsTest, FailedSaveRaisesAndKeepsTheOldFile) {
    Settings("\"StickAt\"=dword:00000005\n");
    const std::string before = ReadFile(SettingsPath);
    TViewerOptions options(std::make_shared<TFullDiskStore>(SettingsPath));
    options.StickAt = 6;
    try {
        options.SaveToRegistry();
        FAIL() << "a failed save raised nothing";
    } catch (const ERegistryException& e) {
        // Directory0 is the first value a save writes, so it is the one named when writing fails.
        EXPECT_STREQ(e.what(), "Failed to set data for 'Directory0'");
    }
    EXPECT_EQ(ReadFile(SettingsPath), before);

    // A plain file stands where a parent folder is needed, so the settings file cannot be created
    // at all. This has to raise as well.
    WriteFile(Dir / "file", "");
    TViewerOptions nowhere(std::make_shared<TRegFileStore>(Dir / "file/glimmora/settings.reg"));
    EXPECT_THROW(nowhere.SaveToRegistry(), ERegistryException);
}

TEST_F(TViewerOptionsTest, KeyThatCannotBeCreatedIsNoError) {
    Dir.MakeFolder("config/glimmora/settings.reg"); // a folder where the file should be
    TViewerOptions options(std::make_shared<TRegFileStore>(SettingsPath));
    // In contrast to a failed write, a key that cannot be opened or created is passed over in
    // silence, and the fields keep their values.
    EXPECT_NO_THROW(options.SaveToRegistry());
    EXPECT_NO_THROW(options.LoadFromRegistry());
    ExpectDefaults(options);
}

TEST_F(TViewerOptionsTest, KeyIsClosedAlsoWhenAnErrorPropagates) {
    // The text takes 12 bytes with its zero, too many for a number, so the load raises while the
    // key is open.
    Settings("\"StickAt\"=\"long string\"\n");
    auto store = std::make_shared<TCountingStore>(SettingsPath);
    TViewerOptions options(store);
    EXPECT_THROW(options.LoadFromRegistry(), ERegistryException);
    EXPECT_GE(store->Closed, store->Opened);
    options.SaveToRegistry();
    EXPECT_GE(store->Closed, store->Opened);
    // One opening for the failed load and one for the save.
    EXPECT_EQ(store->Opened, 2);
    // The failed load left StickAt at 20 and the save wrote that over the string, so the file can
    // be loaded again.
    EXPECT_EQ(Load()->StickAt, 20);
}

TEST_F(TViewerOptionsTest, FolderNamesThatAreNotUtf8SurviveSaveAndLoad) {
    // Contains bytes that are not valid UTF-8, plus a quote and a backslash, which have a meaning
    // of their own in the quoted form.
    const std::string odd = Dir.MakeFolder("caf\xe9 \xff\"q\\");
    const std::string plain = Dir.MakeFolder("\xc3\xa5sa");
    TViewerOptions saved(std::make_shared<TRegFileStore>(SettingsPath));
    saved.AddDirectory(odd);
    saved.AddDirectory(plain);
    saved.SaveToRegistry();
    const std::string text = ReadFile(SettingsPath);
    // The name that is not UTF-8 is written as hex bytes, the valid one below as readable quoted
    // text.
    EXPECT_NE(text.find("=hex(1):"), std::string::npos);
    EXPECT_NE(text.find("\"" + plain + "\""), std::string::npos);
    const auto loaded = Load();
    ASSERT_EQ(loaded->Directories.Count(), 2);
    // Looks the names up instead of comparing the list, which leaves open where the odd bytes
    // sort.
    EXPECT_EQ(loaded->Directories.IndexOf(odd) >= 0, true);
    EXPECT_EQ(loaded->Directories.IndexOf(plain) >= 0, true);
}

// The index is the place in the sorted list at that moment: "/b" goes to 0, then "/a" goes in
// front of it and is 0 as well, and "/c" lands at 2. A folder already listed gives -1 and leaves
// the count at 3.
TEST(TViewerOptions, AddDirectoryGivesTheIndexOrMinusOne) {
    TViewerOptions options(std::make_shared<TRegFileStore>("/nonexistent/settings.reg"));
    EXPECT_EQ(options.AddDirectory("/b"), 0);
    EXPECT_EQ(options.AddDirectory("/a"), 0);
    EXPECT_EQ(options.AddDirectory("/c"), 2);
    EXPECT_EQ(options.AddDirectory("/b"), -1);
    EXPECT_EQ(options.Directories.Count(), 3);
}

// Seconds become milliseconds, held between 0 and the last whole second that fits 32 bits. 2147483
// * 1000 = 2147483000 still fits; 2147484 * 1000 would pass the maximum of 2147483647, so it is
// cut to the same delay.
TEST(TViewerOptions, SetTimerDelaySeconds) {
    const struct {
        std::int32_t Seconds, Delay;
    } rows[] = {
        {3, 3000},
        {1, 1000},
        {0, 0},
        {-5, 0},
        {INT_MIN, 0},
        {2147483, 2147483000},
        {2147484, 2147483000},
        {INT_MAX, 2147483000},
    };
    TViewerOptions options(std::make_shared<TRegFileStore>("/nonexistent/settings.reg"));
    for (const auto& row : rows) {
        options.SetTimerDelaySeconds(row.Seconds);
        EXPECT_EQ(options.TimerDelay, row.Delay) << row.Seconds;
    }
}
