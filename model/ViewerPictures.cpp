#include "ViewerPictures.h"

#include "Errors.h"
#include "FileSystem.h"

#include <chrono>
#include <map>
#include <set>

namespace {

std::uint32_t ClockSeed() {
    // The low 32 bits of a high-resolution clock: they differ from one start to the next.
    return static_cast<std::uint32_t>(
        std::chrono::high_resolution_clock::now().time_since_epoch().count());
}

// Adds the path to the folder list; a path it already holds is ignored.
void AddIgnoringDuplicate(const std::string& path, TFolderList& folders) {
    try {
        folders.Add(path);
    } catch (const EStringListError&) {
    }
}

// AddSubfolders' walk. A folder entered before in the same walk (a link back up the tree, or a
// second link to one folder) is not entered again, so every walk ends. With listings, each
// folder's pictures are kept from the same reading.
void AddSubfoldersOnce(const TFileSystem& fs, const std::string& folder, TFolderList& folders,
                       std::set<TFolderId>& entered, std::map<std::string, std::string>* listings) {
    if (!entered.insert(fs.EnterFolder(folder)).second)
        return;
    // The names are gathered first, so that no listing stays open during the descent.
    std::vector<std::string> names;
    const auto onSubfolder = [&](const std::string& name) { names.push_back(name); };
    if (listings) {
        std::string& pictures = (*listings)[folder];
        pictures.clear();
        fs.EnumerateFolder(
            folder, [&](const std::string& name) { pictures.append(name).push_back('\0'); },
            onSubfolder);
    } else {
        fs.EnumerateSubfolders(folder, onSubfolder);
    }
    for (const std::string& name : names) {
        const std::string path = folder + PathDelim + name;
        AddIgnoringDuplicate(path, folders);
        AddSubfoldersOnce(fs, path, folders, entered, listings);
    }
}

} // namespace

TViewerPictures::TViewerPictures(const TFileSystem* fs) : TViewerPictures(fs, ClockSeed()) {}

TViewerPictures::TViewerPictures(const TFileSystem* fs, std::uint32_t seed)
    : Fs_(fs ? *fs : TFileSystem::Native()), Random_(seed) {}

void TViewerPictures::AddFolder(const std::string& folder, bool recurse, TFolderList& folders) {
    if (Fs_.FolderExists(folder))
        AddIgnoringDuplicate(folder, folders);
    TListings listings;
    if (recurse)
        AddSubfolders(folder, folders, &listings);
    Rebuild(folders, &listings);
}

void TViewerPictures::RemoveFolder(const std::string& folder, TFolderList& folders) {
    const int index = folders.IndexOf(folder);
    if (index >= 0)
        folders.Delete(index);
    Rebuild(folders);
}

void TViewerPictures::Rebuild(TFolderList& folders) {
    Rebuild(folders, nullptr);
}

void TViewerPictures::Rebuild(TFolderList& folders, const TListings* listings) {
    Pictures.clear();
    for (int i = 0; i < folders.Count();) {
        if (Fs_.FolderExists(folders[i])) {
            ScanFolder(folders[i], listings);
            ++i;
        } else {
            folders.Delete(i);
        }
    }
}

void TViewerPictures::ScanFolder(const std::string& folder) {
    ScanFolder(folder, nullptr);
}

void TViewerPictures::ScanFolder(const std::string& folder, const TListings* listings) {
    Fs_.EnterFolder(folder);
    const auto listed = listings ? listings->find(folder) : TListings::const_iterator();
    if (!listings || listed == listings->end()) {
        Fs_.EnumeratePictures(folder, [&](const std::string& name) {
            Pictures.push_back(folder + PathDelim + name);
        });
        return;
    }
    const std::string& names = listed->second;
    for (size_t start = 0, end; start < names.size(); start = end + 1) {
        end = names.find('\0', start);
        std::string& path = Pictures.emplace_back(folder);
        path.push_back(PathDelim);
        path.append(names, start, end - start);
    }
}

void TViewerPictures::AddSubfolders(const std::string& folder, TFolderList& folders) {
    AddSubfolders(folder, folders, nullptr);
}

void TViewerPictures::AddSubfolders(const std::string& folder, TFolderList& folders,
                                    TListings* listings) {
    std::set<TFolderId> entered;
    AddSubfoldersOnce(Fs_, folder, folders, entered, listings);
}

void TViewerPictures::AppendToHistory(const std::string& path) {
    if (static_cast<std::int32_t>(History.size()) > HistoryLimit)
        History.erase(History.begin());
    History.push_back(path);
    HistoryPos = static_cast<std::int32_t>(History.size()) - 1;
}

std::string TViewerPictures::NextPicture() {
    if (Pictures.empty())
        return std::string();
    const auto newest = static_cast<std::int32_t>(History.size()) - 1;
    if (HistoryPos > newest)
        HistoryPos = newest;
    if (HistoryPos == newest) {
        ++CurrentIndex;
        if (CurrentIndex > static_cast<std::int32_t>(Pictures.size()) - 1)
            CurrentIndex = 0;
        AppendToHistory(Pictures[static_cast<size_t>(CurrentIndex)]);
    } else {
        ++HistoryPos;
    }
    return History[static_cast<size_t>(HistoryPos)];
}

std::string TViewerPictures::PreviousPicture() {
    if (Pictures.empty() || History.empty())
        return std::string();
    const auto newest = static_cast<std::int32_t>(History.size()) - 1;
    if (HistoryPos > newest)
        HistoryPos = newest;
    if (HistoryPos > 0)
        --HistoryPos;
    return History[static_cast<size_t>(HistoryPos)];
}

std::string TViewerPictures::RandomPicture() {
    if (Pictures.empty())
        return std::string();
    std::uniform_int_distribution<std::int32_t> index(
        0, static_cast<std::int32_t>(Pictures.size()) - 1);
    CurrentIndex = index(Random_);
    AppendToHistory(Pictures[static_cast<size_t>(CurrentIndex)]);
    return History[static_cast<size_t>(HistoryPos)];
}
