#pragma once
// A settings file in the registry-export text format, parsed into keys and values:
//
//   Windows Registry Editor Version 5.00
//
//   [HKEY_CURRENT_USER\Software\Vistrelle (Glimmora)\Options]
//   "Directory1"="/home/ann/Pictures"
//   "StickAt"=dword:00000014
//
// Strings escape "\" and "\"" with a backslash; "dword:" is REG_DWORD, "hex:" REG_BINARY,
// "hex(2):" REG_EXPAND_SZ and "hex(N):" any other type, each followed by comma-separated bytes
// that may go on over lines ending in "\". A string value whose bytes are not plain UTF-8 text
// (bytes a file name may hold but UTF-8 does not allow, control characters) is written as
// "hex(1):" bytes, which is REG_SZ in hex form, so it loads back byte for byte.
// Keys are "\"-separated paths below HKEY_CURRENT_USER; keys and value names match in any
// letter case. Keys that are never edited keep their text exactly as it was read.

#include "SettingsStore.h"

#include <cstddef>
#include <optional>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <vector>

// A line of the file that does not parse; Line counts from 1.
class ERegFileSyntax : public std::runtime_error {
public:
    ERegFileSyntax(int line, const std::string& what) : std::runtime_error(what), Line(line) {}
    int Line;
};

class TRegFileDocument {
public:
    // Parses the file's text: UTF-8 (a byte-order mark is skipped), or UTF-16LE with its
    // byte-order mark as regedit writes it. An empty text is an empty document. Throws
    // ERegFileSyntax at the first line that does not parse.
    static TRegFileDocument Parse(const std::string& text);
    // The file's text, UTF-8: the header, then every key in the order read or created.
    std::string Format() const;

    // True when the key exists, also as the parent of a key in the document.
    bool KeyExists(const std::string& key) const;
    // Adds the key when it is missing; its parents need no entry of their own.
    void CreateKey(const std::string& key);
    // Removes the key with its values and every key below it.
    void DeleteKey(const std::string& key);
    std::optional<TRegValue> Value(const std::string& key, const std::string& name) const;
    // Sets the value, creating the key when it is missing.
    void SetValue(const std::string& key, const std::string& name, const TRegValue& value);

private:
    struct TNamedValue {
        std::string Name;
        TRegValue Value;
    };
    struct TSection {
        std::string Key;  // below HKEY_CURRENT_USER; empty for other hives and key deletions
        std::string Text; // the section as read, header and trailing blank lines included
        std::vector<TNamedValue> Values;
        bool Edited = false;
        // Each value's place in Values by its name in lower case, so that a key of thousands
        // of values is read and written in time proportional to their number.
        std::unordered_map<std::string, std::size_t> Index;

        // The value of that name in any letter case, or nullptr.
        const TNamedValue* Get(const std::string& name) const;
        // Replaces the value of that name in any letter case, keeping its place and the name
        // it was first given, or adds it at the end.
        void Set(const std::string& name, const TRegValue& value);
        // Removes the value of that name in any letter case, if there is one.
        void Erase(const std::string& name);
    };

    void ParseLine(const std::string& line, int lineNumber, TSection* section);
    TSection* Find(const std::string& key);
    const TSection* Find(const std::string& key) const;

    std::string Preamble_; // the header line and what precedes the first key
    std::vector<TSection> Sections_;
};
