/*
 * Reads registry-export text into sections of named values and writes it back, leaving untouched
 * sections as they were. Parse converts the text to UTF-8, joins continued lines, and stores each
 * key's lines twice: raw in Text and decoded in Values. SetValue and CreateKey mark the sections
 * they change or add as Edited, and that flag decides in Format whether a section is copied from
 * Text or rebuilt from Values. Lookups by key walk the sections in order, while lookups by value
 * name go through the section's Index, which has to stay in step with Values.
 */
#include "RegFileDocument.h"

#include <algorithm>
#include <cstdio>
#include <string_view>

namespace {

const char* const Header = "Windows Registry Editor Version 5.00";
const char* const Hive = "HKEY_CURRENT_USER";

// Changes A to Z alone, whatever the locale, so the bytes of a multi-byte UTF-8 character pass
// unaltered. Letters outside ASCII therefore match in their own case only.
char AsciiLower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

std::string LowerText(std::string_view text) {
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(), AsciiLower);
    return lower;
}

bool SameText(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return AsciiLower(x) == AsciiLower(y);
           });
}

bool StartsWithText(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() && SameText(text.substr(0, prefix.size()), prefix);
}

// A carriage return counts as space, so lines ending in CR LF parse like those ending in LF.
std::string_view Trim(std::string_view s) {
    const auto isSpace = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
    while (!s.empty() && isSpace(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && isSpace(s.back()))
        s.remove_suffix(1);
    return s;
}

// The key without leading or trailing separators.
std::string NormalKey(std::string_view key) {
    while (!key.empty() && key.front() == '\\')
        key.remove_prefix(1);
    while (!key.empty() && key.back() == '\\')
        key.remove_suffix(1);
    return std::string(key);
}

// The separator after the prefix matters: "Software\App" covers "Software\App\View" but not
// "Software\Apple".
bool IsKeyOrBelow(std::string_view candidate, std::string_view key) {
    return SameText(candidate, key) ||
           (candidate.size() > key.size() && StartsWithText(candidate, key) &&
            candidate[key.size()] == '\\');
}

// Expects a code point up to U+10FFFF that is no surrogate; ToUtf8 sees to both before calling.
void AppendUtf8(std::string& out, std::uint32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

// The text as UTF-8: a UTF-8 byte-order mark dropped, UTF-16LE (regedit's own) converted.
std::string ToUtf8(const std::string& text) {
    if (text.compare(0, 3, "\xEF\xBB\xBF") == 0)
        return text.substr(3);
    if (text.compare(0, 2, "\xFF\xFE") != 0)
        return text;
    std::string out;
    const auto unit = [&](size_t i) {
        return static_cast<std::uint32_t>(static_cast<unsigned char>(text[i]) |
                                          static_cast<unsigned char>(text[i + 1]) << 8);
    };
    // Starts behind the two bytes of the mark. The condition needs a whole unit, so an odd last
    // byte is dropped.
    for (size_t i = 2; i + 1 < text.size(); i += 2) {
        std::uint32_t cp = unit(i);
        if (cp >= 0xD800 && cp < 0xDC00 && i + 3 < text.size() && unit(i + 2) >= 0xDC00 &&
            unit(i + 2) < 0xE000) {
            // Each half of a pair carries ten bits: D83D DE00 gives 10000 + (3D << 10) + 200 =
            // 1F600, all in hex. The extra step of i below passes over the second half.
            cp = 0x10000 + ((cp - 0xD800) << 10) + (unit(i + 2) - 0xDC00);
            i += 2;
        } else if (cp >= 0xD800 && cp < 0xE000) {
            // Half a pair on its own has no UTF-8 form, so the replacement character stands in for
            // it.
            cp = 0xFFFD;
        }
        AppendUtf8(out, cp);
    }
    return out;
}

// True for well-formed UTF-8 (no overlong forms, no surrogates, nothing above U+10FFFF).
bool IsUtf8(std::string_view s) {
    // The first byte gives the length and the top bits. C0 and C1 could only begin overlong forms,
    // and F5 upwards would pass U+10FFFF, so no branch takes them.
    for (size_t i = 0; i < s.size();) {
        const auto b = static_cast<unsigned char>(s[i]);
        size_t len = 0;
        std::uint32_t cp = 0;
        if (b < 0x80) {
            ++i;
            continue;
        } else if (b >= 0xC2 && b <= 0xDF) {
            len = 2, cp = b & 0x1F;
        } else if (b >= 0xE0 && b <= 0xEF) {
            len = 3, cp = b & 0x0F;
        } else if (b >= 0xF0 && b <= 0xF4) {
            len = 4, cp = b & 0x07;
        } else {
            return false;
        }
        if (i + len > s.size())
            return false;
        for (size_t k = 1; k < len; ++k) {
            const auto c = static_cast<unsigned char>(s[i + k]);
            if ((c & 0xC0) != 0x80)
                return false;
            cp = cp << 6 | (c & 0x3F);
        }
        // Catches what the first byte cannot tell: E0 80 80 has the right shape but yields 0,
        // which is below 0x800 and so overlong.
        if ((len == 3 && (cp < 0x800 || (cp >= 0xD800 && cp < 0xE000))) ||
            (len == 4 && (cp < 0x10000 || cp > 0x10FFFF)))
            return false;
        i += len;
    }
    return true;
}

// A string value that the quoted syntax shows faithfully: text, one terminating zero at the end.
bool IsPlainString(const TRegValue& value) {
    const auto& d = value.Data;
    if (d.empty() || d.back() != 0)
        return false;
    const std::string_view text(reinterpret_cast<const char*>(d.data()), d.size() - 1);
    // Control characters include a zero inside the text and line breaks; a break written between
    // quotes would split the value's line and Parse could not read it back.
    const bool hasControl = std::any_of(text.begin(), text.end(), [](char c) {
        return static_cast<unsigned char>(c) < 0x20 || c == 0x7F;
    });
    return !hasControl && IsUtf8(text);
}

// Escapes just the two characters that Unquote accepts after a backslash, so the two undo each
// other.
std::string Quote(std::string_view text) {
    std::string out = "\"";
    for (char c : text) {
        if (c == '\\' || c == '"')
            out += '\\';
        out += c;
    }
    return out + "\"";
}

// Reads a quoted string starting at pos (on its opening quote); pos ends past the closing one.
std::string Unquote(std::string_view line, size_t& pos, int lineNumber) {
    std::string out;
    for (++pos; pos < line.size(); ++pos) {
        const char c = line[pos];
        if (c == '"') {
            ++pos;
            return out;
        }
        if (c == '\\') {
            // Looks at the next character before stepping onto it, so a backslash at the line's
            // end is an error and not a read past it.
            if (pos + 1 >= line.size() || (line[pos + 1] != '\\' && line[pos + 1] != '"'))
                throw ERegFileSyntax(lineNumber, "a backslash in a string must be doubled");
            ++pos;
        }
        out += line[pos];
    }
    throw ERegFileSyntax(lineNumber, "a string without its closing quote");
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    c = AsciiLower(c);
    return c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
}

// Reads 1 to maxDigits hexadecimal digits; -1 when there are none or too many.
long long ParseHex(std::string_view digits, size_t maxDigits) {
    // With at most eight digits, as the callers allow, the value stays within 32 bits and is never
    // negative, which leaves -1 free to mean failure.
    if (digits.empty() || digits.size() > maxDigits)
        return -1;
    long long value = 0;
    for (char c : digits) {
        const int d = HexDigit(c);
        if (d < 0)
            return -1;
        value = value * 16 + d;
    }
    return value;
}

// An empty list gives no bytes, a valid value. One comma at the end is accepted, because the rest
// is then empty and the loop stops, but "01,,02" fails on its empty item.
std::vector<unsigned char> ParseBytes(std::string_view list, int lineNumber) {
    std::vector<unsigned char> bytes;
    list = Trim(list);
    while (!list.empty()) {
        const size_t comma = list.find(',');
        const std::string_view item = Trim(list.substr(0, comma));
        const long long byte = ParseHex(item, 2);
        if (byte < 0)
            throw ERegFileSyntax(lineNumber, "\"" + std::string(item) + "\" is not a hex byte");
        bytes.push_back(static_cast<unsigned char>(byte));
        if (comma == std::string_view::npos)
            break;
        list = Trim(list.substr(comma + 1));
    }
    return bytes;
}

// Handles the unquoted forms; ParseLine deals with strings itself. The type prefix matches in any
// letter case.
TRegValue ParseData(std::string_view data, int lineNumber) {
    TRegValue value;
    if (StartsWithText(data, "dword:")) {
        const long long number = ParseHex(Trim(data.substr(6)), 8);
        if (number < 0)
            throw ERegFileSyntax(lineNumber, "dword: needs 1 to 8 hex digits");
        value.Type = static_cast<std::uint32_t>(TRegType::DWord);
        // Lowest byte first, as the registry stores a REG_DWORD: dword:00000014 becomes 14 00 00
        // 00.
        for (int i = 0; i < 4; ++i)
            value.Data.push_back(static_cast<unsigned char>(number >> (8 * i)));
        return value;
    }
    size_t colon = 0;
    if (StartsWithText(data, "hex:")) {
        value.Type = static_cast<std::uint32_t>(TRegType::Binary);
        colon = 3;
    } else if (StartsWithText(data, "hex(")) {
        const size_t close = data.find("):");
        // With no closing part the type becomes -1 and the check below throws, so close is not
        // used as a position after that.
        const long long type =
            close == std::string_view::npos ? -1 : ParseHex(data.substr(4, close - 4), 8);
        if (type < 0)
            throw ERegFileSyntax(lineNumber, "hex( needs a hex type number and \"):\"");
        value.Type = static_cast<std::uint32_t>(type);
        colon = close + 1;
    } else {
        throw ERegFileSyntax(lineNumber, "a value must be a \"string\", dword: or hex bytes");
    }
    value.Data = ParseBytes(data.substr(colon + 1), lineNumber);
    return value;
}

std::string FormatHex(const std::string& prefix, const std::vector<unsigned char>& bytes) {
    std::string out = prefix;
    // The name and type take up room on the first line, so a long name leads to an earlier break.
    size_t column = out.size();
    char hex[3];
    for (size_t i = 0; i < bytes.size(); ++i) {
        std::snprintf(hex, sizeof hex, "%02x", bytes[i]);
        out += hex;
        column += 2;
        if (i + 1 < bytes.size()) {
            out += ',';
            // regedit's wrapping: lines of at most 80 characters, continued by a backslash.
            if (++column > 75) {
                // Parse removes the backslash and trims the next line, so neither it nor the two
                // spaces reach the data. The break comes after a comma, never within a byte or
                // after the last one.
                out += "\\\n  ";
                column = 2;
            }
        }
    }
    return out;
}

// Picks the shortest form that reads back to the same type and bytes. A value that does not suit
// its type's usual form, such as a string without its final zero, leaves the switch and is written
// as hex(N) bytes. The unnamed value is written as @.
std::string FormatValue(const std::string& name, const TRegValue& value) {
    const std::string left = (name.empty() ? std::string("@") : Quote(name)) + "=";
    const auto& d = value.Data;
    switch (static_cast<TRegType>(value.Type)) {
    case TRegType::String:
        if (IsPlainString(value))
            return left +
                   Quote(std::string_view(reinterpret_cast<const char*>(d.data()), d.size() - 1));
        break;
    case TRegType::DWord:
        if (d.size() == 4) {
            char text[16];
            // The top byte is widened to unsigned before its shift; as an int, 0x80 or more would
            // be moved into the sign bit.
            std::snprintf(text, sizeof text, "dword:%08x",
                          static_cast<unsigned>(d[0] | d[1] << 8 | d[2] << 16 |
                                                static_cast<unsigned>(d[3]) << 24));
            return left + text;
        }
        break;
    case TRegType::Binary:
        return FormatHex(left + "hex:", d);
    default:
        break;
    }
    char type[24];
    std::snprintf(type, sizeof type, "hex(%x):", static_cast<unsigned>(value.Type));
    return FormatHex(left + type, d);
}

// Ends the text with a blank line, so that the next key stands apart.
void EndWithBlankLine(std::string& text) {
    if (text.empty())
        return;
    if (text.back() != '\n')
        text += '\n';
    // The text now ends in a line break, so the search starts one character before it to find
    // where the last line begins. For "a\n" that line is "a" and a blank one is added; for "a\n\n"
    // it is empty and nothing is, so repeated calls add no more.
    const size_t previousEnd =
        text.size() >= 2 ? text.find_last_of('\n', text.size() - 2) : std::string::npos;
    const size_t lastLine = previousEnd == std::string::npos ? 0 : previousEnd + 1;
    if (!Trim(std::string_view(text).substr(lastLine, text.size() - 1 - lastLine)).empty())
        text += '\n';
}

} // namespace

// Values follow the order of the lines, so a later line for the same name wins. The first error
// throws, and no partly read document gets out.
TRegFileDocument TRegFileDocument::Parse(const std::string& raw) {
    const std::string text = ToUtf8(raw);
    TRegFileDocument doc;
    bool headerSeen = false;
    TSection* section = nullptr;
    size_t start = 0;
    int lineNumber = 0;
    // One logical line at a time: a line ending in "\" goes on with the next one.
    while (start < text.size()) {
        const int firstLine = ++lineNumber;
        size_t end = text.find('\n', start);
        std::string rawLines(text, start, end == std::string::npos ? end : end - start + 1);
        std::string logical(Trim(text.substr(start, end - start)));
        // Key lines and comments are left out, as a backslash at their end is part of their text
        // and must not swallow the next line.
        while (!logical.empty() && logical.back() == '\\' && logical[0] != '[' &&
               logical[0] != ';') {
            if (end == std::string::npos || end + 1 >= text.size())
                throw ERegFileSyntax(lineNumber, "the file ends inside a continued value");
            start = end + 1;
            end = text.find('\n', start);
            ++lineNumber;
            rawLines.append(text, start, end == std::string::npos ? end : end - start + 1);
            // Drops the backslash before joining: "hex:01,\" followed by "  02" becomes
            // "hex:01,02". The raw lines keep the break.
            logical.pop_back();
            logical += Trim(text.substr(start, end - start));
        }
        start = end == std::string::npos ? text.size() : end + 1;
        // A last line without its break gets one, so that text added behind it starts on a line of
        // its own.
        if (!rawLines.empty() && rawLines.back() != '\n')
            rawLines += '\n';

        if (!headerSeen) {
            // Blank lines may come before the header, but the first line with text must be one of
            // the two known headers.
            if (!logical.empty() && logical != Header && logical != "REGEDIT4")
                throw ERegFileSyntax(firstLine,
                                     std::string("the file must begin with \"") + Header + "\"");
            headerSeen = !logical.empty();
            doc.Preamble_ += rawLines;
            continue;
        }
        // Comments and blank lines live in the raw text alone: Format repeats them for a section
        // that was not edited and leaves them out of a rebuilt one.
        if (logical.empty() || logical[0] == ';') {
            (section ? section->Text : doc.Preamble_) += rawLines;
            continue;
        }
        if (logical[0] == '[') {
            if (logical.back() != ']')
                throw ERegFileSyntax(firstLine, "a key name without its closing \"]\"");
            const std::string_view path = std::string_view(logical).substr(1, logical.size() - 2);
            std::string key;
            // Another hive, or a deletion such as "[-HKEY_CURRENT_USER\A]", does not match and
            // leaves the key empty. Its section is kept for its text, and lookups pass it by.
            if (IsKeyOrBelow(path, Hive))
                key = NormalKey(path.substr(std::string_view(Hive).size()));
            // A key that appears twice goes on in its first section, so its values merge and both
            // pieces of text are written there.
            section = key.empty() ? nullptr : doc.Find(key);
            if (!section) {
                doc.Sections_.push_back(TSection{key, "", {}, false, {}});
                // Adding a section may move all the others in memory, so the pointer is taken anew
                // after the push and lasts until the next one.
                section = &doc.Sections_.back();
            }
            section->Text += rawLines;
            continue;
        }
        if (!section)
            throw ERegFileSyntax(firstLine, "a value before the first key");
        doc.ParseLine(logical, firstLine, section);
        section->Text += rawLines;
    }
    // Blank lines without a header are an empty document, which Format writes with its header.
    if (!headerSeen)
        doc.Preamble_.clear();
    return doc;
}

// Needs a line that is not empty, since it looks at the first character; Parse has already dealt
// with blank lines, comments and keys.
void TRegFileDocument::ParseLine(const std::string& line, int lineNumber, TSection* section) {
    size_t pos = 0;
    std::string name;
    if (line[0] == '@')
        pos = 1;
    else if (line[0] == '"')
        name = Unquote(line, pos, lineNumber);
    else
        throw ERegFileSyntax(lineNumber, "expected a [key] or a \"name\"=value line");
    const std::string_view rest = Trim(std::string_view(line).substr(pos));
    if (rest.empty() || rest[0] != '=')
        throw ERegFileSyntax(lineNumber, "expected \"=\" after the value name");
    const std::string_view data = Trim(rest.substr(1));

    // The line "name"=- deletes: it takes back a value set earlier in the same section, and does
    // nothing if there was none.
    if (data == "-") {
        section->Erase(name);
        return;
    }
    TRegValue value;
    if (!data.empty() && data[0] == '"') {
        size_t end = 0;
        const std::string s = Unquote(data, end, lineNumber);
        if (!Trim(data.substr(end)).empty())
            throw ERegFileSyntax(lineNumber, "text after the closing quote");
        value.Type = static_cast<std::uint32_t>(TRegType::String);
        value.Data.assign(s.begin(), s.end());
        // The final zero is part of the stored data: "ab" becomes 61 62 00. IsPlainString expects
        // it and FormatValue leaves it out of the quotes.
        value.Data.push_back(0);
    } else {
        value = ParseData(data, lineNumber);
    }
    section->Set(name, value);
}

std::string TRegFileDocument::Format() const {
    // A document that was not read from text with a header has no preamble and gets the standard
    // header here.
    std::string out = Preamble_.empty() ? std::string(Header) + "\n" : Preamble_;
    for (const TSection& section : Sections_) {
        // Needed before each section because a rebuilt one ends right after its last value,
        // without a blank line.
        EndWithBlankLine(out);
        if (!section.Edited) {
            out += section.Text;
            continue;
        }
        // Rebuilt from the key and values as held, under the one hive whose keys can be edited.
        out += "[" + std::string(Hive) + "\\" + section.Key + "]\n";
        for (const TNamedValue& v : section.Values)
            out += FormatValue(v.Name, v.Value) + "\n";
    }
    EndWithBlankLine(out);
    return out;
}

TRegFileDocument::TSection* TRegFileDocument::Find(const std::string& key) {
    const std::string k = NormalKey(key);
    // Sections with an empty key are skipped, so other hives and deletions are never found or
    // edited.
    for (TSection& s : Sections_)
        if (!s.Key.empty() && SameText(s.Key, k))
            return &s;
    return nullptr;
}

const TRegFileDocument::TSection* TRegFileDocument::Find(const std::string& key) const {
    // Casting away const is sound because the other Find changes nothing; it lets both share one
    // search.
    return const_cast<TRegFileDocument*>(this)->Find(key);
}

// With just "Software\App" in the document, "Software" exists too, although Find returns nullptr
// for it.
bool TRegFileDocument::KeyExists(const std::string& key) const {
    const std::string k = NormalKey(key);
    return std::any_of(Sections_.begin(), Sections_.end(),
                       [&](const TSection& s) { return !s.Key.empty() && IsKeyOrBelow(s.Key, k); });
}

void TRegFileDocument::CreateKey(const std::string& key) {
    // A new section counts as edited from the start: it has no text as read, so Format must build
    // even its key line.
    if (!Find(key))
        Sections_.push_back(TSection{NormalKey(key), "", {}, true, {}});
}

void TRegFileDocument::DeleteKey(const std::string& key) {
    // Sections without a key stay, whatever is deleted, and so do the parents of the deleted key.
    const std::string k = NormalKey(key);
    Sections_.erase(
        std::remove_if(Sections_.begin(), Sections_.end(),
                       [&](const TSection& s) { return !s.Key.empty() && IsKeyOrBelow(s.Key, k); }),
        Sections_.end());
}

// A missing key and a missing name both give nullopt. The value is returned as a copy, which later
// edits do not touch.
std::optional<TRegValue> TRegFileDocument::Value(const std::string& key,
                                                 const std::string& name) const {
    if (const TSection* s = Find(key))
        if (const TNamedValue* v = s->Get(name))
            return v->Value;
    return std::nullopt;
}

void TRegFileDocument::SetValue(const std::string& key, const std::string& name,
                                const TRegValue& value) {
    CreateKey(key);
    TSection* s = Find(key);
    // From here on Format ignores the section's Text and writes Values, so this flag must go with
    // the change or the new value would not reach the file.
    s->Edited = true;
    s->Set(name, value);
}

// The pointer leads into Values, so it holds only until a value is added to or erased from the
// section.
const TRegFileDocument::TNamedValue*
TRegFileDocument::TSection::Get(const std::string& name) const {
    const auto found = Index.find(LowerText(name));
    return found == Index.end() ? nullptr : &Values[found->second];
}

void TRegFileDocument::TSection::Set(const std::string& name, const TRegValue& value) {
    // The size before the push is the place a new value will take. If the lowered name is already
    // there, emplace changes nothing and gives the existing entry, so "Stickat" after "StickAt"
    // replaces that value's data.
    const auto [at, added] = Index.emplace(LowerText(name), Values.size());
    if (added)
        Values.push_back(TNamedValue{name, value});
    else
        Values[at->second].Value = value;
}

void TRegFileDocument::TSection::Erase(const std::string& name) {
    const auto found = Index.find(LowerText(name));
    if (found == Index.end())
        return;
    const std::size_t place = found->second;
    Index.erase(found);
    Values.erase(Values.begin() + static_cast<std::ptrdiff_t>(place));
    // Every value behind the gap moved down by one, and its index must follow: after erasing place
    // 1 of 0, 1 and 2, the entry for 2 becomes 1. Without this Get would return a neighbour or
    // read past the end.
    for (auto& entry : Index)
        if (entry.second > place)
            --entry.second;
}
