// Paths as text with the platform's separators; '/' counts as one everywhere, as Windows takes
// it too.
#include "FileSystem.h"

namespace {

// Where the delimiter is '/', a backslash is an ordinary character of a name and must not split
// it.
constexpr const char* Separators = PathDelim == '/' ? "/" : "/\\";

bool IsSeparator(char c) {
    return c == '/' || c == PathDelim;
}

} // namespace

std::string Path::Join(const std::string& folder, const std::string& name) {
    std::string path = folder;
    if (path.empty() || !IsSeparator(path.back()))
        path.push_back(PathDelim);
    return path.append(name);
}

// Trailing separators are skipped first and repeated ones count as one, so "/a/b//" gives "/a"; a
// lone name has no parent and gives an empty text.
std::string Path::Parent(const std::string& path) {
    const size_t end = path.find_last_not_of(Separators);
    if (end == std::string::npos)
        return std::string();
    const size_t delim = path.find_last_of(Separators, end);
    if (delim == std::string::npos)
        return std::string();
    // "/a" and "C:\a" keep their root's separator.
    const size_t kept = path.find_last_not_of(Separators, delim);
    if (kept == std::string::npos)
        return path.substr(0, 1);
    // For "C:\a" the last character kept would be the colon at 1; three characters are returned
    // because "C:" alone means the drive's current folder.
    if (PathDelim == '\\' && kept == 1 && path[1] == ':')
        return path.substr(0, 3);
    return path.substr(0, kept + 1);
}

std::string Path::Name(const std::string& path) {
    const size_t end = path.find_last_not_of(Separators);
    if (end == std::string::npos)
        return std::string();
    const size_t delim = path.find_last_of(Separators, end);
    const size_t start = delim == std::string::npos ? 0 : delim + 1;
    return path.substr(start, end + 1 - start);
}

// The dot stays in the result: "a.tar.gz" gives ".gz", while ".jpg" is a hidden name without an
// extension.
std::string Path::Extension(const std::string& path) {
    const std::string name = Name(path);
    const size_t dot = name.find_last_of('.');
    return dot == std::string::npos || dot == 0 ? std::string() : name.substr(dot);
}
