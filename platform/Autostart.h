#pragma once
// Whether the program starts with the user's session, as the system itself keeps it, so a
// change made by hand shows: an XDG autostart entry (glimmora.desktop in
// $XDG_CONFIG_HOME/autostart) on Linux, a value of the current user's Run key on Windows.

#include <string>

class TAutostart {
public:
    // program: the full path of the executable to start. location: where the entry lives,
    // empty for the system's own place (tests give a folder, or a registry key below
    // HKEY_CURRENT_USER, of their own).
    explicit TAutostart(std::string program, std::string location = {});

    // True while an entry exists that starts a program (one hidden by the user counts as none).
    bool Enabled() const;
    // Makes or removes the entry. Throws EGlimmoraError, saying why, when that fails; the old
    // state then stays.
    void SetEnabled(bool on);

    // Where the entry is: the file's path, or the registry key and value.
    std::string Location() const;

private:
    std::string Program_;
    std::string Location_;
};
