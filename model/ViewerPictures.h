#pragma once
// The picture catalogue (every picture file of the listed folders) and the history through
// which pictures are chosen and revisited.

#include "FolderList.h"
#include "ShuffleDeck.h"

#include <cstdint>
#include <functional>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

class TFileSystem;

class TViewerPictures {
public:
    // An empty catalogue over the given file system (the platform's own for nullptr); the
    // random generator is seeded once from a high-resolution clock unless a seed is given.
    explicit TViewerPictures(const TFileSystem* fs = nullptr);
    TViewerPictures(const TFileSystem* fs, std::uint32_t seed);

    std::vector<std::string> Pictures;    // full paths, in scan order
    std::vector<std::string> History;     // paths handed out, oldest first
    std::set<std::string> MissingFolders; // listed folders the last rebuild did not find
    std::int32_t CurrentIndex = 0;
    std::int32_t HistoryPos = 0;
    const std::int32_t HistoryLimit = 1000;
    // RandomPicture draws from a shuffled deck: every picture once before any again.
    bool Shuffle = false;
    // Whether scans also take PNG, WebP, HEIC/HEIF and AVIF files (IsPictureName's
    // allFormats); JPEG files only when false.
    bool AllFormats = false;

    // Adds the folder (and with recurse every subfolder below it) to folders, then rebuilds.
    // Throws EInOutError when a folder of a recursive add cannot be entered, as AddSubfolders.
    void AddFolder(const std::string& folder, bool recurse, TFolderList& folders);
    // Removes the folder from folders (if listed) and rebuilds. Throws as Rebuild does.
    void RemoveFolder(const std::string& folder, TFolderList& folders);
    // Called by Rebuild after each folder, Pictures then holding what the folders so far gave;
    // may be empty.
    std::function<void()> FolderRead;

    // Refills Pictures from folders; a folder that does not exist stays listed, gives no
    // pictures and is put in MissingFolders. Throws EInOutError at a folder that cannot be
    // entered; Pictures then holds what the folders before it gave.
    void Rebuild(const TFolderList& folders);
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

    // The pictures of each folder a recursive add listed, by the folder's path as listed, their
    // names each ended by a zero byte: the rebuild that follows takes them instead of reading
    // each folder a second time.
    using TListings = std::map<std::string, std::string>;
    // AddFolder without its rebuild: lists the folder if it exists and with recurse walks its
    // subfolders, returning what the walk read for Rebuild. Throws as AddFolder.
    TListings ListFolder(const std::string& folder, bool recurse, TFolderList& folders) const;
    // Rebuild taking each folder's pictures from listings where it holds them (may be null).
    void Rebuild(const TFolderList& folders, const TListings* listings);

    // The next, previous and a random path, each from History; empty when there are no
    // pictures (and PreviousPicture also when nothing has been handed out). Never throw.
    std::string NextPicture();
    std::string PreviousPicture();
    std::string RandomPicture();

    // The path NextPicture would hand out now, without handing it out; empty when it would give
    // none.
    std::string UpcomingNext() const;
    // The path RandomPicture will hand out next: the draw is made ahead, from the same generator
    // (or deck), and kept until RandomPicture hands it out or the catalogue changes, so peeking
    // never changes the sequence of draws.
    std::string UpcomingRandom();

private:
    void AddSubfolders(const std::string& folder, TFolderList& folders, TListings* listings) const;
    void ScanFolder(const std::string& folder, const TListings* listings);

    // Appends the path as the newest entry, dropping the oldest when the history already holds
    // more than HistoryLimit entries, and puts HistoryPos on it.
    void AppendToHistory(const std::string& path);

    // The index RandomPicture hands out next, drawn ahead when asked; -1 when none is.
    std::int32_t RandomDraw();

    const TFileSystem& Fs_; // must outlive the catalogue
    std::mt19937 Random_;
    TShuffleDeck Deck_;
    std::int32_t Held_ = -1; // a draw made ahead without the deck, for the catalogue below
    std::size_t HeldCount_ = 0;
    std::string HeldPath_;
};
