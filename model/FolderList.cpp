/*
 * Keeps a sorted vector of paths, searched by bisection. Add and IndexOf both rely on the order
 * that Compare defines, so a change to Compare must keep it a consistent ordering.
 */
#include "FolderList.h"

#include "Errors.h"
#include "FolderNames.h"

#include <algorithm>

int TFolderList::Compare(const std::string& a, const std::string& b) {
    return CompareFolderNames(a, b);
}

int TFolderList::IndexOf(const std::string& path) const {
    const auto at = std::lower_bound(
        Items_.begin(), Items_.end(), path,
        [](const std::string& item, const std::string& value) { return Compare(item, value) < 0; });
    // lower_bound gives the first item not below path, which may be a different, greater one, so
    // equality needs its own test.
    if (at == Items_.end() || Compare(*at, path) != 0)
        return -1;
    return static_cast<int>(at - Items_.begin());
}

int TFolderList::Add(const std::string& path) {
    // Paths loaded from the settings come in the list's order: one comparison places each.
    if (!Items_.empty() && Compare(Items_.back(), path) < 0) {
        Items_.push_back(path);
        return Count() - 1;
    }
    const auto at = std::lower_bound(
        Items_.begin(), Items_.end(), path,
        [](const std::string& item, const std::string& value) { return Compare(item, value) < 0; });
    if (at != Items_.end() && Compare(*at, path) == 0)
        throw EStringListError("String list does not allow duplicates");
    // Taken before the insertion, which may reallocate the vector and invalidate the iterator.
    const auto index = at - Items_.begin();
    Items_.insert(at, path);
    return static_cast<int>(index);
}

void TFolderList::Delete(int index) {
    // The index is not checked: IndexOf's -1 must not be passed here.
    Items_.erase(Items_.begin() + index);
}
