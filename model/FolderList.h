#pragma once
// The folder list: folder paths kept sorted without regard to letter case under the user's
// locale, with no duplicates. Paths are stored exactly as given.

#include <string>
#include <vector>

class TFolderList {
public:
    // Inserts the path at its sorted place and returns that index. Throws EStringListError
    // ("String list does not allow duplicates") when the list already holds it; on Windows any
    // letter case counts as the same folder, elsewhere only the identical path does.
    int Add(const std::string& path);
    // Index of the path under the list's comparison, or -1.
    int IndexOf(const std::string& path) const;
    void Delete(int index);
    void Clear() { Items_.clear(); }

    int Count() const { return static_cast<int>(Items_.size()); }
    const std::string& operator[](int index) const { return Items_[static_cast<size_t>(index)]; }
    const std::vector<std::string>& Items() const { return Items_; }

    // The list's order: negative, zero or positive, as strcmp.
    static int Compare(const std::string& a, const std::string& b);

private:
    std::vector<std::string> Items_;
};
