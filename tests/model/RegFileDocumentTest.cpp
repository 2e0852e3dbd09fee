/*
 * Checks the text form of registry keys and values: parsing it, changing the document in memory
 * and formatting it again. Most tests parse a literal or fill a document through SetValue, then
 * compare typed bytes found by key and name, or the whole text from Format. Text that stays
 * untouched has to come back byte for byte, while keys written anew get one fixed layout.
 * Malformed text raises an exception that carries a line number. The tests share only constants
 * and small helpers, so their order does not matter.
 */
#include "RegFileDocument.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

// The path leaves out HKEY_CURRENT_USER: the document's methods take keys relative to that root,
// while the text names it in full.
const char* const Key = "Software\\Vistrelle (Glimmora)\\Options";

TRegValue Bytes(std::uint32_t type, std::vector<unsigned char> data) {
    TRegValue v;
    v.Type = type;
    v.Data = std::move(data);
    return v;
}

// A string value as the document holds it: type 1 (REG_SZ), the text's bytes and a terminating
// zero. "ab" gives 61 62 00.
TRegValue Sz(const std::string& text) {
    std::vector<unsigned char> data(text.begin(), text.end());
    data.push_back(0);
    return Bytes(1, data);
}

// The assertion on the optional ends only this helper, before the value is dereferenced; the
// calling test goes on with its next check.
void ExpectValue(const TRegFileDocument& doc, const std::string& name, const TRegValue& want) {
    const auto got = doc.Value(Key, name);
    ASSERT_TRUE(got.has_value()) << name;
    EXPECT_EQ(got->Type, want.Type) << name;
    EXPECT_EQ(got->Data, want.Data) << name;
}

} // namespace

TEST(TRegFileDocument, ParsesTheExportFormat) {
    const auto doc =
        TRegFileDocument::Parse("Windows Registry Editor Version 5.00\r\n"
                                "\r\n"
                                "[HKEY_CURRENT_USER\\Software\\Vistrelle (Glimmora)\\Options]\r\n"
                                "\"Directory0\"=\"\"\r\n"
                                "\"Directory1\"=\"C:\\\\Pics \\\"best\\\"\"\r\n"
                                "\"Transparency\"=dword:00000001\r\n"
                                "\"ViewerLeft\"=dword:fffffff6\r\n"
                                "\"Path\"=hex(2):25,00,41,00,\\\r\n"
                                "  00,00\r\n"
                                "\"Blob\"=hex:01,ff\r\n"
                                "\"Multi\"=hex(7):61,00,00\r\n"
                                "\"Qword\"=hex(b):01,00,00,00,00,00,00,00\r\n"
                                "@=\"default\"\r\n");
    EXPECT_TRUE(doc.KeyExists(Key));
    // Keys are found in any letter case, and a backslash at the end makes no difference.
    EXPECT_TRUE(doc.KeyExists("software\\VISTRELLE (glimmora)\\options\\"));
    // No section names this key; it exists because a key below it does.
    EXPECT_TRUE(doc.KeyExists("Software"));
    // The last part here is only the beginning of a key's name. Paths have to match part by part,
    // not as plain text prefixes.
    EXPECT_FALSE(doc.KeyExists("Software\\Vistrelle"));
    ExpectValue(doc, "Directory0", Sz(""));
    ExpectValue(doc, "Directory1", Sz("C:\\Pics \"best\""));
    ExpectValue(doc, "transparency", Bytes(4, {1, 0, 0, 0}));
    // A dword is written as a number but kept as four bytes, lowest first: fffffff6 becomes f6 ff
    // ff ff, which is -10 when read as signed.
    ExpectValue(doc, "ViewerLeft", Bytes(4, {0xf6, 0xff, 0xff, 0xff}));
    // The backslash at the line's end joins the next line to this value. The bytes are kept as
    // given, with no conversion of the UTF-16 text in them.
    ExpectValue(doc, "Path", Bytes(2, {0x25, 0, 0x41, 0, 0, 0}));
    ExpectValue(doc, "Blob", Bytes(3, {1, 0xff}));
    ExpectValue(doc, "Multi", Bytes(7, {0x61, 0, 0}));
    // The type in brackets is hexadecimal too: b is 11.
    ExpectValue(doc, "Qword", Bytes(11, {1, 0, 0, 0, 0, 0, 0, 0}));
    // "@" stands for the key's default value, which is looked up by the empty name.
    ExpectValue(doc, "", Sz("default"));
    EXPECT_FALSE(doc.Value(Key, "Missing").has_value());
}

TEST(TRegFileDocument, WritesWhatItReadsBack) {
    TRegFileDocument doc;
    // Besides plain cases, the rows hold data that does not fit its type's usual form: a string
    // without even its zero, a dword of one byte, an unknown type number. Type and bytes must
    // survive exactly all the same.
    const std::vector<std::pair<std::string, TRegValue>> values = {
        {"Plain", Sz("/home/ann/Pictures")},
        {"Quotes", Sz("a\\b\"c\\")},
        {"Utf8", Sz("/home/\xc3\xa5sa/Bilder \xe2\x98\x85")},
        {"NotUtf8", Sz("/home/ann/\xff\xfe caf\xe9")},
        {"Control", Sz("line\nbreak\ttab")},
        {"Empty", Bytes(1, {})},
        {"Number", Bytes(4, {0xf6, 0xff, 0xff, 0xff})},
        {"ShortDword", Bytes(4, {7})},
        {"Expand", Bytes(2, {'%', 0})},
        {"Binary", Bytes(3, std::vector<unsigned char>(100, 0xab))},
        {"Odd", Bytes(0x1234, {1, 2})},
    };
    for (const auto& [name, value] : values)
        doc.SetValue(Key, name, value);
    const std::string text = doc.Format();
    EXPECT_EQ(text.rfind("Windows Registry Editor Version 5.00\n\n[HKEY_CURRENT_USER\\", 0), 0u);
    EXPECT_NE(text.find("\"Plain\"=\"/home/ann/Pictures\"\n"), std::string::npos);
    EXPECT_NE(text.find("\"Quotes\"=\"a\\\\b\\\"c\\\\\"\n"), std::string::npos);
    EXPECT_NE(text.find("\"Number\"=dword:fffffff6\n"), std::string::npos);
    // Bytes that are no UTF-8 text go out as REG_SZ in hex form, the file staying UTF-8.
    EXPECT_NE(
        text.find("\"NotUtf8\"=hex(1):2f,68,6f,6d,65,2f,61,6e,6e,2f,ff,fe,20,63,61,66,e9,00\n"),
        std::string::npos);
    std::istringstream lines(text);
    // The 100 bytes of "Binary" take about 300 characters at three each ("ab,"), so they have to
    // be spread over continued lines.
    for (std::string line; std::getline(lines, line);)
        EXPECT_LE(line.size(), 80u) << line;

    const auto back = TRegFileDocument::Parse(text);
    for (const auto& [name, value] : values) {
        const auto got = back.Value(Key, name);
        ASSERT_TRUE(got.has_value()) << name;
        EXPECT_EQ(got->Type, value.Type) << name;
        EXPECT_EQ(got->Data, value.Data) << name;
    }
    // Parsing and formatting once more changes nothing, so repeated saves do not make the text
    // drift.
    EXPECT_EQ(back.Format(), text);
}

TEST(TRegFileDocument, KeepsOtherKeysAsTheyAre) {
    // The CRLF ends and the comment line would be lost if this section were rebuilt from its
    // values; finding them again in the result shows that its text was kept.
    const std::string other = "[HKEY_CURRENT_USER\\Software\\Other]\r\n"
                              "; a comment\r\n"
                              "\"Name\"=dword:00000001\r\n"
                              "\r\n";
    // The same path under another root: it must neither answer a lookup of Key nor go when Key is
    // deleted.
    const std::string machine = "[HKEY_LOCAL_MACHINE\\Software\\Vistrelle (Glimmora)\\Options]\n"
                                "\"Directory1\"=\"/kept\"\n\n";
    const std::string options = "[HKEY_CURRENT_USER\\Software\\Vistrelle (Glimmora)\\Options]\n"
                                "\"Directory1\"=\"/old\"\n"
                                "\"Gone\"=dword:00000001\n\n";
    const std::string sub = "[HKEY_CURRENT_USER\\Software\\Vistrelle (Glimmora)\\Options\\Sub]\n"
                            "\"X\"=\"y\"\n\n";
    auto doc = TRegFileDocument::Parse("Windows Registry Editor Version 5.00\n\n" + other +
                                       options + sub + machine);
    EXPECT_EQ(doc.Value(Key, "Directory1")->Data, Sz("/old").Data);
    doc.DeleteKey(Key);
    EXPECT_FALSE(doc.KeyExists(Key));
    EXPECT_FALSE(doc.KeyExists(std::string(Key) + "\\Sub"));
    doc.CreateKey(Key);
    doc.SetValue(Key, "Directory1", Sz("/new"));
    // The subkey went with its parent, the kept sections stay in their order, and the key created
    // again goes last, with LF ends although the first section has CRLF.
    EXPECT_EQ(doc.Format(), "Windows Registry Editor Version 5.00\n\n" + other + machine +
                                "[HKEY_CURRENT_USER\\" + Key + "]\n\"Directory1\"=\"/new\"\n\n");
}

TEST(TRegFileDocument, ReadsUtf16AsRegeditWritesIt) {
    const std::string utf8 = "Windows Registry Editor Version 5.00\r\n\r\n"
                             "[HKEY_CURRENT_USER\\Software\\Vistrelle (Glimmora)\\Options]\r\n"
                             "\"Directory1\"=\"C:\\\\Bilder \xc3\xa5\"\r\n";
    // The two bytes are the byte order mark of little-endian UTF-16.
    std::string utf16 = "\xff\xfe";
    // This conversion is enough for this text only. An ASCII byte gets a zero as its high byte;
    // the two UTF-8 bytes of "å" become the one unit e5 00, and the extra step skips the second of
    // them.
    for (size_t i = 0; i < utf8.size(); ++i) {
        if (utf8[i] == '\xc3') { // "å" is U+00E5
            utf16 += std::string("\xe5\0", 2);
            ++i;
        } else {
            utf16 += utf8[i];
            utf16 += '\0';
        }
    }
    const auto doc = TRegFileDocument::Parse(utf16);
    EXPECT_EQ(doc.Value(Key, "Directory1")->Data, Sz("C:\\Bilder \xc3\xa5").Data);
}

TEST(TRegFileDocument, LaterValuesAndDeletionsWin) {
    const auto doc =
        TRegFileDocument::Parse("\xEF\xBB\xBFWindows Registry Editor Version 5.00\n"
                                "[HKEY_CURRENT_USER\\Software\\Vistrelle (Glimmora)\\Options]\n"
                                "\"A\"=dword:1\n\"a\"=dword:2\n\"B\"=dword:3\n\"B\"=-\n");
    // Names match in any letter case, so "a" replaces the value of "A" instead of adding another.
    EXPECT_EQ(doc.Value(Key, "A")->Data, (std::vector<unsigned char>{2, 0, 0, 0}));
    EXPECT_FALSE(doc.Value(Key, "B").has_value());
    // Empty text is a valid document without keys, and so is the older REGEDIT4 header alone, even
    // after blank lines.
    EXPECT_FALSE(TRegFileDocument::Parse("").KeyExists(Key));
    EXPECT_FALSE(TRegFileDocument::Parse("\n\nREGEDIT4\n").KeyExists(Key));
}

TEST(TRegFileDocument, DeletedValuesLeaveTheOthersInTheirPlaces) {
    // Values deleted from the middle of a key, then set again in other letter case: each
    // name keeps the spelling it was first given and its place, a value set anew goes last.
    auto doc =
        TRegFileDocument::Parse("Windows Registry Editor Version 5.00\n\n"
                                "[HKEY_CURRENT_USER\\Software\\Vistrelle (Glimmora)\\Options]\n"
                                "\"A\"=dword:1\n\"B\"=dword:2\n\"C\"=dword:3\n\"D\"=dword:4\n"
                                "\"b\"=-\n\"c\"=dword:5\n\"a\"=-\n\"b\"=dword:6\n");
    // The parse leaves C, D, b: "c" changed C in place, while "b", deleted before, came back
    // behind D with its new spelling. Now "d" changes D where it stands and "E" is added at the
    // end.
    doc.SetValue(Key, "d", Bytes(4, {7, 0, 0, 0}));
    doc.SetValue(Key, "E", Bytes(4, {8, 0, 0, 0}));
    EXPECT_FALSE(doc.Value(Key, "a").has_value());
    ExpectValue(doc, "C", Bytes(4, {5, 0, 0, 0}));
    EXPECT_EQ(doc.Format(), "Windows Registry Editor Version 5.00\n\n"
                            "[HKEY_CURRENT_USER\\Software\\Vistrelle (Glimmora)\\Options]\n"
                            "\"C\"=dword:00000005\n\"D\"=dword:00000007\n"
                            "\"b\"=dword:00000006\n\"E\"=dword:00000008\n\n");
}

TEST(TRegFileDocument, NamesTheLineThatDoesNotParse) {
    const std::string head = "Windows Registry Editor Version 5.00\n\n"
                             "[HKEY_CURRENT_USER\\Software\\Vistrelle (Glimmora)\\Options]\n";
    const struct {
        std::string Text;
        int Line;
    } rows[] = {
        {"garbage\n", 1},
        {"\n\nWindows Registry Editor Version 4\n", 3},
        {"Windows Registry Editor Version 5.00\n\"A\"=dword:1\n", 2},
        {head + "\"A\"=dword:123456789\n", 4},
        {head + "\"A\"=dword:xyz\n", 4},
        {head + "\"A\"=dword:\n", 4},
        {head + "\"A\"=\"open\n", 4},
        {head + "\"A\"=\"x\" trailing\n", 4},
        {head + "\"A\"=\"C:\\Pics\"\n", 4},
        {head + "\"A\"=hex:1,2,zz\n", 4},
        {head + "\"A\"=hex:100\n", 4},
        {head + "\"A\"=hex(z):01\n", 4},
        {head + "\"A\"=hex(2)01\n", 4},
        {head + "\"A\"=42\n", 4},
        {head + "\"A\" dword:1\n", 4},
        {head + "A=dword:1\n", 4},
        {head + "\"A\"=dword:1\n\"B\"=hex:01,\\\n  02,\\\n  zz\n", 5},
        {head + "\"A\"=hex:01,\\\n", 4},
        {head + "[HKEY_CURRENT_USER\\Software\n", 4},
    };
    for (const auto& row : rows) {
        try {
            TRegFileDocument::Parse(row.Text);
            ADD_FAILURE() << "parsed: " << row.Text;
        } catch (const ERegFileSyntax& e) {
            EXPECT_EQ(e.Line, row.Line) << row.Text << " -> " << e.what();
        }
    }
}
