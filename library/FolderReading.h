#pragma once
// One listed folder read on its own, off the window's thread: where it is watched from, then
// its pictures. New files still being written are left out until they settle.

#include "FileSystem.h"

#include <chrono>
#include <exception>
#include <map>
#include <memory>
#include <string>
#include <vector>

// A new file left out of a reading, and since when it has kept its stamp.
struct TUnsettledFile {
    TFileStamp Stamp;
    std::chrono::steady_clock::time_point Since;
};
using TUnsettledFiles = std::map<std::string, TUnsettledFile>;

using TPictureList = std::shared_ptr<const std::vector<std::string>>;

// Where a folder's changes are seen from.
struct TFolderProbe {
    bool Exists = false;
    // The folder itself, or the nearest existing parent of a missing one (which changes when it
    // comes back); empty where no watch can see (a network file system, nothing above exists).
    std::string Watch;
    // The watched folder's identity: a disk mounted over it (or taken off) gives another, which
    // the old watch does not see.
    TFolderId WatchId;
};

// What one reading of a folder found.
struct TFolderReading {
    bool Missing = false;
    std::exception_ptr Error;  // the folder cannot be entered (EInOutError)
    TPictureList Pictures;     // never null
    TUnsettledFiles Unsettled; // new files left out as still being written
};

// Checks the folder and finds its watch. Blocks as long as the file system does.
TFolderProbe ProbeFolder(const TFileSystem& fs, const std::string& folder);

// Reads the folder's pictures, as TViewerPictures::ScanFolder, in the file system's order. With
// known (the folder's last reading; null takes every file), a picture not in it joins once
// complete: its stamp
// unchanged across Delays::StampSpell, and it ends as a whole picture file, or its time
// is ten seconds old, or unsettled shows its stamp unchanged for UnchangedPatience.
TFolderReading ReadFolder(const TFileSystem& fs, const std::string& folder, bool allFormats,
                          const TPictureList& known, const TUnsettledFiles& unsettled);
