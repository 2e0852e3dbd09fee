#pragma once
// How folder paths compare in the folder list: letter case ignored, in the user's locale.

#include <string>

// Negative, zero or positive, as strcmp. Zero means the same folder: on Windows any letter
// case names the same folder; elsewhere paths that differ only in letter case are two folders,
// ordered by their bytes.
int CompareFolderNames(const std::string& a, const std::string& b);
