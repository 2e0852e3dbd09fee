#pragma once
// The picture catalogue (every picture file of the listed folders) and the history through
// which pictures are chosen and revisited.

#include "FolderList.h"

#include <cstdint>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <vector>

class TFileSystem;

class TViewerPictures {
public:
    // An empty catalogue over the given file system (the platform's own for nullptr); the
    // random generator is seeded once from a high-resolution clock unless a seed is given.
    explicit TViewerPictures(const TFileSystem* fs = nullptr);
    TViewerPictures(const TFileSystem* fs, std::uint32_t seed);

    std::vector<std::string> Pictures; // full paths, in scan order
    std::vector<std::string> History;  // paths handed out, oldest first
    std::int32_t CurrentIndex = 0;
    std::int32_t HistoryPos = 0;
    const std::int32_t HistoryLimit = 1000;
    // Whether scans also take PNG, WebP, HEIC/HEIF and AVIF files (IsPictureName's
    // allFormats); JPEG files only when false.
    bool AllFormats = false;

    // Adds the folder (and with recurse every subfolder below it) to folders, then rebuilds.
    // Throws EInOutError when a folder of a recursive add cannot be entered, as AddSubfolders.
    void AddFolder(const std::string& folder, bool recurse, TFolderList& folders);
    // Removes the folder from folders (if listed) and rebuilds. Throws as Rebuild does.
    void RemoveFolder(const std::string& folder, TFolderList& folders);
    // Refills Pictures from folders, dropping folders that no longer exist. Throws EInOutError
    // at a folder that cannot be entered; Pictures then holds what the folders before it gave.
    void Rebuild(TFolderList& folders);
    // Appends the folder's pictures to Pictures, as folder + PathDelim + name (no second
    // separator where the folder ends in one). Throws EInOutError when the folder cannot be
    // entered; one that can be entered but not listed gives none.
    void ScanFolder(const std::string& folder);
    // Adds every subfolder below the folder to folders, depth first, hidden folders, folders of
    // pseudo file systems (TFileSystem::IsPseudoFolder) and all below them left out; a folder
    // already entered in the same walk (a link back up the tree) is not entered again. Throws
    // EInOutError at the first folder that cannot be entered, its message naming the folder
    // when it is below the one given ("File access denied: "/a/b""); folders added before it
    // stay.
    void AddSubfolders(const std::string& folder, TFolderList& folders);

    // The next, previous and a random path, each from History; empty when there are no
    // pictures (and PreviousPicture also when nothing has been handed out). Never throw.
    std::string NextPicture();
    std::string PreviousPicture();
    std::string RandomPicture();

private:
    // The pictures of each folder a recursive add listed, by the folder's path as listed, their
    // names each ended by a zero byte: the rebuild that follows takes them instead of reading
    // each folder a second time.
    using TListings = std::map<std::string, std::string>;
    void AddSubfolders(const std::string& folder, TFolderList& folders, TListings* listings);
    void Rebuild(TFolderList& folders, const TListings* listings);
    void ScanFolder(const std::string& folder, const TListings* listings);

    // Appends the path as the newest entry, dropping the oldest when the history already holds
    // more than HistoryLimit entries, and puts HistoryPos on it.
    void AppendToHistory(const std::string& path);

    const TFileSystem& Fs_; // must outlive the catalogue
    std::mt19937 Random_;
};
