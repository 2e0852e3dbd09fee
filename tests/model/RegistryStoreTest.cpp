// The settings in the Windows registry: each test works below a key of its own under
// HKEY_CURRENT_USER and reads what was saved back through the registry API itself.

#include "RegistryStore.h"
#include "Errors.h"
#include "TestSupport.h"
#include "ViewerOptions.h"
#include "WideText.h"

#include <gtest/gtest.h>

#ifndef NOMINMAX
#define NOMINMAX
#endif
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <algorithm>
#include <cwctype>
#include <map>
#include <set>
#include <vector>

namespace {

using TBytes = std::vector<unsigned char>;

struct TRawValue {
    DWORD Type = 0;
    TBytes Data;
};

// A string as the registry's wide API stores it: UTF-16LE with its terminating zero.
TBytes Utf16(const std::wstring& text) {
    TBytes bytes;
    for (const wchar_t c : text) {
        bytes.push_back(static_cast<unsigned char>(c & 0xFF));
        bytes.push_back(static_cast<unsigned char>((c >> 8) & 0xFF));
    }
    bytes.insert(bytes.end(), {0, 0});
    return bytes;
}

TBytes Dword(DWORD value) {
    return {static_cast<unsigned char>(value), static_cast<unsigned char>(value >> 8),
            static_cast<unsigned char>(value >> 16), static_cast<unsigned char>(value >> 24)};
}

std::set<std::string> FifteenValues() {
    std::set<std::string> names;
    for (const TViewerSetting& s : ViewerSettings())
        names.insert(s.Name);
    return names;
}

struct TRegistryTest : testing::Test {
    // Tests run side by side, in processes of their own: each has its own key.
    const std::string Root = std::string("Software\\Glimmora Tests\\") +
                             testing::UnitTest::GetInstance()->current_test_info()->name() + "-" +
                             std::to_string(GetCurrentProcessId());
    const std::string OptionsPath = Root + "\\Software\\Vistrelle (Glimmora)\\Options";
    std::shared_ptr<TRegistryStore> Store = std::make_shared<TRegistryStore>(Root);

    void TearDown() override {
        TRegistryStore hive;
        hive.DeleteKey(Root);
        RegDeleteKeyW(HKEY_CURRENT_USER, L"Software\\Glimmora Tests"); // only once it is empty
    }

    static bool KeyExists(const std::string& path) {
        HKEY key = nullptr;
        if (RegOpenKeyExW(HKEY_CURRENT_USER, Widen(path).c_str(), 0, KEY_READ, &key) !=
            ERROR_SUCCESS)
            return false;
        RegCloseKey(key);
        return true;
    }

    // Writes a value straight into the registry, creating the key.
    static void Put(const std::string& keyPath, const std::string& name, DWORD type,
                    const TBytes& data) {
        HKEY key = nullptr;
        ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, Widen(keyPath).c_str(), 0, nullptr, 0,
                                  KEY_ALL_ACCESS, nullptr, &key, nullptr),
                  ERROR_SUCCESS);
        const LONG result =
            RegSetValueExW(key, Widen(name).c_str(), 0, type, data.empty() ? nullptr : data.data(),
                           static_cast<DWORD>(data.size()));
        RegCloseKey(key);
        ASSERT_EQ(result, ERROR_SUCCESS);
    }
    void Put(const std::string& name, DWORD type, const TBytes& data) {
        Put(OptionsPath, name, type, data);
    }
    void PutFolder(int number, const std::string& path, DWORD type = REG_SZ) {
        Put("Directory" + std::to_string(number), type, Utf16(Widen(path)));
    }

    // Every value of the settings key, by name, read through the registry API.
    std::map<std::string, TRawValue> Saved() const {
        std::map<std::string, TRawValue> values;
        HKEY key = nullptr;
        if (RegOpenKeyExW(HKEY_CURRENT_USER, Widen(OptionsPath).c_str(), 0, KEY_READ, &key) !=
            ERROR_SUCCESS)
            return values;
        for (DWORD i = 0;; ++i) {
            wchar_t name[256];
            DWORD nameLength = 256, type = 0;
            BYTE data[1024];
            DWORD size = sizeof data;
            if (RegEnumValueW(key, i, name, &nameLength, nullptr, &type, data, &size) !=
                ERROR_SUCCESS)
                break;
            values[Narrow(std::wstring(name, nameLength))] = {type, TBytes(data, data + size)};
        }
        RegCloseKey(key);
        return values;
    }

    std::unique_ptr<TViewerOptions> Load() {
        auto options = std::make_unique<TViewerOptions>(Store);
        options->LoadFromRegistry();
        return options;
    }
};

std::string Upper(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; });
    return text;
}

} // namespace

TEST_F(TRegistryTest, SaveWritesEveryValueWithItsRegistryType) {
    TViewerOptions options(Store);
    options.StickAtLeft = false;
    options.RandomImages = false;
    options.TimerDelay = 0;
    options.ViewerLeft = -1280; // a window left of the primary screen
    options.AddDirectory("C:\\Pics\\b");
    // A folder name outside any ANSI code page.
    options.AddDirectory("C:\\Pics\\A \xd0\xa4\xd0\xbe\xd1\x82\xd0\xbe \xe6\x97\xa5");
    options.SaveToRegistry();

    const auto saved = Saved();
    std::set<std::string> names;
    for (const auto& [name, value] : saved)
        names.insert(name);
    std::set<std::string> expected = FifteenValues();
    expected.insert({"Directory0", "Directory1", "Directory2"});
    EXPECT_EQ(names, expected);

    EXPECT_EQ(saved.at("Directory0").Type, static_cast<DWORD>(REG_SZ));
    EXPECT_EQ(saved.at("Directory0").Data, Utf16(L""));
    EXPECT_EQ(saved.at("Directory1").Type, static_cast<DWORD>(REG_SZ));
    EXPECT_EQ(saved.at("Directory1").Data, Utf16(L"C:\\Pics\\A \u0424\u043e\u0442\u043e \u65e5"));
    EXPECT_EQ(saved.at("Directory2").Data, Utf16(L"C:\\Pics\\b"));
    for (const std::string& name : FifteenValues()) {
        EXPECT_EQ(saved.at(name).Type, static_cast<DWORD>(REG_DWORD)) << name;
        EXPECT_EQ(saved.at(name).Data.size(), 4u) << name;
    }
    EXPECT_EQ(saved.at("Transparency").Data, Dword(1));
    EXPECT_EQ(saved.at("StickAtLeft").Data, Dword(0));
    EXPECT_EQ(saved.at("RandomImages").Data, Dword(0));
    EXPECT_EQ(saved.at("TimerDelay").Data, Dword(0));
    EXPECT_EQ(saved.at("TransparencyValue").Data, Dword(154));
    EXPECT_EQ(saved.at("ViewerLeft").Data, Dword(0xFFFFFB00));
}

TEST_F(TRegistryTest, SaveDeletesTheKeyWithItsSubkeysBeforeWriting) {
    for (int n = 1; n <= 3; ++n)
        PutFolder(n, "C:\\old\\" + std::to_string(n));
    Put("Stranger", REG_SZ, Utf16(L"left over"));
    Put(OptionsPath + "\\Sub\\Deeper", "Value", REG_DWORD, Dword(1));
    const std::string sibling = Root + "\\Software\\Vistrelle (Glimmora)\\Kept";
    Put(sibling, "Value", REG_DWORD, Dword(1));

    TViewerOptions options(Store);
    options.AddDirectory("C:\\new");
    options.SaveToRegistry();

    std::set<std::string> names;
    for (const auto& [name, value] : Saved())
        names.insert(name);
    std::set<std::string> expected = FifteenValues();
    expected.insert({"Directory0", "Directory1"});
    EXPECT_EQ(names, expected);
    EXPECT_EQ(Saved().at("Directory1").Data, Utf16(L"C:\\new"));
    EXPECT_FALSE(KeyExists(OptionsPath + "\\Sub"));
    EXPECT_TRUE(KeyExists(sibling));
}

TEST_F(TRegistryTest, MissingKeyLeavesTheDefaultsAndCreatesNothing) {
    const auto options = Load();
    EXPECT_TRUE(options->Transparency);
    EXPECT_EQ(options->TimerDelay, 10000);
    EXPECT_EQ(options->Directories.Count(), 0);
    EXPECT_FALSE(KeyExists(Root));
}

TEST_F(TRegistryTest, LoadTakesFoldersOnceInAnyScriptAndLetterCaseMissingOnesToo) {
    TTempDir dir;
    const std::string pics = dir.MakeFolder("Pics");
    const std::string other = dir.MakeFolder("\xd0\xa4\xd0\xbe\xd1\x82\xd0\xbe \xe6\x97\xa5");
    const std::string ignored = dir.MakeFolder("ignored");
    PutFolder(0, ignored);
    PutFolder(1, pics);
    PutFolder(2, Upper(pics)); // the same folder in other letter case
    PutFolder(3, other, REG_EXPAND_SZ);
    PutFolder(4, "");
    PutFolder(5, dir / "gone"); // on a disk not plugged in: it stays listed
    PutFolder(7, ignored);      // after the gap: never read

    const auto options = Load();
    const std::string gone = dir / "gone";
    EXPECT_EQ(options->Directories.Items(), (std::vector<std::string>{gone, pics, other}));

    options->SaveToRegistry();
    const auto saved = Saved();
    EXPECT_EQ(saved.at("Directory1").Data, Utf16(Widen(gone)));
    EXPECT_EQ(saved.at("Directory2").Data, Utf16(Widen(pics)));
    EXPECT_EQ(saved.at("Directory3").Data, Utf16(Widen(other)));
    EXPECT_EQ(saved.count("Directory4"), 0u);
}

TEST_F(TRegistryTest, IntegersLoadAsStoredAndSwitchesSaveBackAsOne) {
    Put("StickyViewer", REG_DWORD, Dword(7));
    Put("RandomImages", REG_DWORD, Dword(0));
    Put("ViewerLeft", REG_DWORD, Dword(0xFFFFFB00));
    Put("ViewerTop", REG_DWORD, Dword(0x80000000));
    const auto options = Load();
    EXPECT_TRUE(options->StickyViewer);
    EXPECT_FALSE(options->RandomImages);
    EXPECT_EQ(options->ViewerLeft, -1280);
    EXPECT_EQ(options->ViewerTop, INT32_MIN);

    options->SaveToRegistry();
    EXPECT_EQ(Saved().at("StickyViewer").Data, Dword(1));
    EXPECT_EQ(Saved().at("ViewerTop").Data, Dword(0x80000000));
}

TEST_F(TRegistryTest, WrongTypesStopTheLoadWithTheRegistryMessages) {
    // The wide API reports a string's size in UTF-16: only a string of at most one character
    // fits the four bytes of a number, so only that one reads as a wrong type.
    const struct {
        DWORD Type;
        TBytes Data;
        const char* Message;
    } rows[] = {
        {REG_SZ, Utf16(L""), "Invalid data type for 'TimerDelay'"},
        {REG_SZ, Utf16(L"5"), "Invalid data type for 'TimerDelay'"},
        {REG_SZ, Utf16(L"50"), "Failed to get data for 'TimerDelay'"},
        {REG_SZ, Utf16(L"500"), "Failed to get data for 'TimerDelay'"},
        {REG_EXPAND_SZ, Utf16(L"5"), "Invalid data type for 'TimerDelay'"},
        {REG_BINARY, {1, 2, 3}, "Invalid data type for 'TimerDelay'"},
        {REG_QWORD, {1, 0, 0, 0, 0, 0, 0, 0}, "Failed to get data for 'TimerDelay'"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Message);
        Store->DeleteKey("Software");
        Put("Transparency", REG_DWORD, Dword(0));
        Put("StickAt", REG_DWORD, Dword(5));
        Put("TimerDelay", row.Type, row.Data);
        Put("TransparencyValue", REG_DWORD, Dword(99));
        TViewerOptions options(Store);
        try {
            options.LoadFromRegistry();
            ADD_FAILURE() << "no error";
        } catch (const ERegistryException& e) {
            EXPECT_STREQ(e.what(), row.Message);
        }
        // Read before the failing value, loaded; after it, left alone.
        EXPECT_FALSE(options.Transparency);
        EXPECT_EQ(options.StickAt, 5);
        EXPECT_EQ(options.TimerDelay, 10000);
        EXPECT_EQ(options.TransparencyValue, 154);
        // The key was closed on the way out: nothing can be read through the store.
        EXPECT_FALSE(Store->QueryValue("StickAt"));
    }
}

TEST_F(TRegistryTest, FolderOfAnotherTypeFailsTheLoad) {
    Put("Directory1", REG_DWORD, Dword(1));
    try {
        Load();
        FAIL() << "no error";
    } catch (const ERegistryException& e) {
        EXPECT_STREQ(e.what(), "Invalid data type for 'Directory1'");
    }
}

TEST_F(TRegistryTest, KeyIsClosedAfterASave) {
    TViewerOptions options(Store);
    options.SaveToRegistry();
    EXPECT_FALSE(Store->QueryValue("StickAt"));
    // Nothing holds the key open: it can be deleted and is gone.
    Store->DeleteKey("Software");
    EXPECT_FALSE(KeyExists(OptionsPath));
}

TEST_F(TRegistryTest, StringsTravelAsUtf16WithTheirZero) {
    // "a", the euro sign, and a character beyond the basic plane (a surrogate pair).
    const std::string text = "a\xe2\x82\xac\xf0\x9f\x98\x80";
    const TRegValue encoded = Store->EncodeString(text, TRegType::String);
    EXPECT_EQ(encoded.Type, static_cast<std::uint32_t>(REG_SZ));
    EXPECT_EQ(encoded.Data, Utf16(L"a\u20ac\U0001F600"));
    EXPECT_EQ(Store->DecodeString(encoded), text);
    EXPECT_EQ(Store->DecodeString({REG_SZ, Utf16(std::wstring(L"ab\0cd", 5))}), "ab");
    EXPECT_EQ(Store->DecodeString({REG_SZ, {}}), "");

    ASSERT_TRUE(Store->CreateKey("Strings"));
    ASSERT_TRUE(Store->SetValue("Text", encoded));
    const auto read = Store->QueryValue("text"); // value names match in any letter case
    ASSERT_TRUE(read);
    EXPECT_EQ(read->Type, static_cast<std::uint32_t>(REG_SZ));
    EXPECT_EQ(read->Data, encoded.Data);
    EXPECT_FALSE(Store->QueryValue("Missing"));
}

TEST_F(TRegistryTest, KeyPathsAndLocation) {
    EXPECT_EQ(Store->Location(), "HKEY_CURRENT_USER\\" + Root);
    EXPECT_FALSE(Store->OpenKey("A\\B"));
    EXPECT_FALSE(KeyExists(Root)); // opening creates nothing
    // Backslashes at either end do not matter; parents are created.
    ASSERT_TRUE(Store->CreateKey("\\A\\B\\"));
    Store->CloseKey();
    EXPECT_TRUE(Store->OpenKey("A\\B"));
    Store->CloseKey();
    Store->DeleteKey("A\\");
    EXPECT_FALSE(Store->OpenKey("A\\B"));
    EXPECT_FALSE(KeyExists(Root + "\\A"));
    // Without an open key nothing is written.
    EXPECT_FALSE(Store->SetValue("Value", {REG_DWORD, Dword(1)}));
}
