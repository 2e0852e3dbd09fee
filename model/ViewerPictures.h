#pragma once
// The picture catalogue (every picture file of the listed folders) and the history through
// which pictures are chosen and revisited.

#include "FolderList.h"

#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <vector>

class TFileSystem;

class TViewerPictures {
public:
    // An empty catalogue over the given file system; the random generator is seeded once from
    // a high-resolution clock unless a seed is given.
    explicit TViewerPictures(const TFileSystem* fs = nullptr);
    TViewerPictures(const TFileSystem* fs, std::uint32_t seed);

    std::vector<std::string> Pictures;  // full paths, in scan order
    std::vector<std::string> History;   // paths handed out, oldest first
    std::int32_t CurrentIndex = 0;
    std::int32_t HistoryPos = 0;
    const std::int32_t HistoryLimit = 1000;

    // Adds the folder (and with recurse every subfolder below it) to folders, then rebuilds.
    // Throws EInOutError when a folder of a recursive add cannot be entered.
    void AddFolder(const std::string& folder, bool recurse, TFolderList& folders);
    // Removes the folder from folders (if listed) and rebuilds.
    void RemoveFolder(const std::string& folder, TFolderList& folders);
    // Refills Pictures from folders, dropping folders that no longer exist. Throws EInOutError
    // at a folder that cannot be entered; Pictures then holds what the folders before it gave.
    void Rebuild(TFolderList& folders);
    // Appends the folder's pictures to Pictures.
    void ScanFolder(const std::string& folder);
    // Adds every subfolder below the folder to folders, depth first; a folder already entered
    // in the same walk (a link back up the tree) is not entered again.
    void AddSubfolders(const std::string& folder, TFolderList& folders);

    // The next, previous and a random path, each from History; empty when there are no pictures.
    std::string NextPicture();
    std::string PreviousPicture();
    std::string RandomPicture();

private:
    const TFileSystem& Fs_;
    std::mt19937 Random_;
};
