/*
 * Turns starting with the session on and off through one desktop entry file, whose presence and
 * contents are the only record of the setting. The constructor fixes the file's path, and reading,
 * writing and removing all go through it. Switching on builds the whole entry in memory, creates
 * the folders, writes a neighbouring temporary file and renames it into place. Failures to write
 * or remove are thrown with the system's text.
 */
#include "Autostart.h"

#include "Errors.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <utility>

#include <sys/stat.h>
#include <unistd.h>

namespace {

const char* const EntryName = "glimmora.desktop";

EGlimmoraError Failure(int error, const std::string& what) {
    return EGlimmoraError(what + ": " + std::strerror(error));
}

std::string DefaultFolder() {
    const char* config = std::getenv("XDG_CONFIG_HOME");
    // A relative value is passed over in favour of HOME; only an absolute path is taken.
    if (config && config[0] == '/')
        return std::string(config) + "/autostart";
    const char* home = std::getenv("HOME");
    return std::string(home ? home : "") + "/.config/autostart";
}

// The program as one argument of an Exec line: quoted, with the characters that are special
// inside quotes escaped, then escaped once more as the desktop entry's string values are, so
// a path with spaces, quotes or dollars reaches the session as it is.
std::string ExecArgument(const std::string& program) {
    if (program.find_first_of("\n\r") != std::string::npos)
        throw EGlimmoraError("The program's path holds a line break: " + program);
    std::string quoted = "\"";
    for (char c : program) {
        if (c == '"' || c == '`' || c == '$' || c == '\\')
            quoted += '\\';
        // A percent sign starts a field code in an Exec line, so a literal one is doubled.
        if (c == '%')
            quoted += '%';
        quoted += c;
    }
    quoted += '"';
    std::string value;
    // The second pass doubles the backslashes the first one added: /a$b becomes "/a\$b" and then
    // "/a\\$b".
    for (char c : quoted) {
        if (c == '\\')
            value += '\\';
        value += c;
    }
    return value;
}

void MakeFolders(const std::string& folder) {
    for (std::size_t at = 1; at != std::string::npos;) {
        // Each turn makes one more level: /home/u/x gives /home, /home/u, then the whole path once
        // find returns npos, which also ends the loop.
        at = folder.find('/', at + 1);
        const std::string part = folder.substr(0, at);
        if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST)
            throw Failure(errno, "Cannot create the folder " + part);
    }
}

} // namespace

TAutostart::TAutostart(std::string program, std::string location)
    : Program_(std::move(program)),
      Location_((location.empty() ? DefaultFolder() : location) + "/" + EntryName) {}

std::string TAutostart::Location() const {
    return Location_;
}

bool TAutostart::Enabled() const {
    std::ifstream in(Location_);
    if (!in)
        return false;
    for (std::string line; std::getline(in, line);)
        if (line == "Hidden=true" || line == "X-GNOME-Autostart-enabled=false")
            return false;
    return true;
}

void TAutostart::SetEnabled(bool on) {
    if (!on) {
        // A file already missing counts as switched off.
        if (::unlink(Location_.c_str()) != 0 && errno != ENOENT)
            throw Failure(errno, "Cannot remove " + Location_);
        return;
    }
    std::ostringstream entry;
    entry << "[Desktop Entry]\n"
          << "Type=Application\n"
          << "Name=Glimmora\n"
          << "Comment=Picture frame for the desktop\n"
          << "Exec=" << ExecArgument(Program_) << "\n"
          << "Icon=example.glimmora.Glimmora\n"
          << "Terminal=false\n"
          << "X-GNOME-Autostart-enabled=true\n";
    MakeFolders(Location_.substr(0, Location_.rfind('/')));
    const std::string temporary = Location_ + ".new";
    {
        std::ofstream out(temporary, std::ios::trunc);
        out << entry.str();
        out.flush();
        if (!out) {
            // Saved first, as unlink may overwrite errno.
            const int error = errno ? errno : EIO;
            ::unlink(temporary.c_str());
            throw Failure(error, "Cannot write " + Location_);
        }
    }
    // The stream's block has closed the file by now; the rename replaces an old entry in one step.
    if (std::rename(temporary.c_str(), Location_.c_str()) != 0) {
        const int error = errno;
        ::unlink(temporary.c_str());
        throw Failure(error, "Cannot write " + Location_);
    }
}
