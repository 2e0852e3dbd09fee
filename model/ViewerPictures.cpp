#include "ViewerPictures.h"

#include "Errors.h"
#include "FileSystem.h"

#include <algorithm>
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
// second link to one folder) is not entered again, so every walk ends; folders on file systems
// that only present the system's state are left out. With listings, each folder's pictures
// are kept from the same reading.
class TSubfolderWalk {
public:
    TSubfolderWalk(const TFileSystem& fs, TFolderList& folders,
                   std::map<std::string, std::string>* listings, bool allFormats)
        : Fs_(fs), Folders_(folders), Listings_(listings), AllFormats_(allFormats) {}

    // Walks below the folder. An error at a folder below it names that folder.
    void Walk(const std::string& folder, bool isTop) {
        TFolderId id;
        try {
            id = Fs_.EnterFolder(folder);
        } catch (const EInOutError& e) {
            if (isTop)
                throw;
            throw EInOutError(e.ErrorCode, std::string(e.what()) + ": \"" + folder + "\"");
        }
        if (EnteredBefore(id, folder))
            return;
        // The names are gathered first, so that no listing stays open during the descent.
        std::vector<std::string> names;
        const auto onSubfolder = [&](const std::string& name) { names.push_back(name); };
        if (Listings_) {
            std::string& pictures = (*Listings_)[folder];
            pictures.clear();
            Fs_.EnumerateFolder(
                folder, [&](const std::string& name) { pictures.append(name).push_back('\0'); },
                onSubfolder, AllFormats_);
        } else {
            Fs_.EnumerateSubfolders(folder, onSubfolder);
        }
        for (const std::string& name : names) {
            const std::string path = Path::Join(folder, name);
            if (Fs_.IsPseudoFolder(path))
                continue;
            AddIgnoringDuplicate(path, Folders_);
            Walk(path, false);
        }
    }

private:
    // Identities decide alone while they differ, which they do on most file systems; where two
    // folders share one, their resolved paths decide, so that a file system that gives every
    // folder the same identity still has each of its folders walked.
    bool EnteredBefore(const TFolderId& id, const std::string& folder) {
        const auto [first, fresh] = FirstWithId_.emplace(id, folder);
        if (fresh)
            return false;
        if (!first->second.empty()) {
            Resolved_.insert(Fs_.ResolvedPath(first->second));
            first->second.clear(); // its resolved path is in Resolved_ now
        }
        return !Resolved_.insert(Fs_.ResolvedPath(folder)).second;
    }

    const TFileSystem& Fs_;
    TFolderList& Folders_;
    std::map<std::string, std::string>* Listings_;
    bool AllFormats_;
    std::map<TFolderId, std::string> FirstWithId_; // the first folder entered of each identity
    std::set<std::string> Resolved_; // resolved paths of folders entered whose identity recurs
};

} // namespace

TViewerPictures::TViewerPictures(const TFileSystem* fs) : TViewerPictures(fs, ClockSeed()) {}

TViewerPictures::TViewerPictures(const TFileSystem* fs, std::uint32_t seed)
    : Fs_(fs ? *fs : TFileSystem::Native()), Random_(seed) {}

void TViewerPictures::AddFolder(const std::string& folder, bool recurse, TFolderList& folders) {
    const TListings listings = ListFolder(folder, recurse, folders);
    Rebuild(folders, &listings);
}

TViewerPictures::TListings TViewerPictures::ListFolder(const std::string& folder, bool recurse,
                                                       TFolderList& folders) const {
    if (Fs_.FolderExists(folder))
        AddIgnoringDuplicate(folder, folders);
    TListings listings;
    if (recurse)
        AddSubfolders(folder, folders, &listings);
    return listings;
}

void TViewerPictures::RemoveFolder(const std::string& folder, TFolderList& folders) {
    const int index = folders.IndexOf(folder);
    if (index >= 0)
        folders.Delete(index);
    Rebuild(folders);
}

void TViewerPictures::Rebuild(const TFolderList& folders) {
    Rebuild(folders, nullptr);
}

void TViewerPictures::Rebuild(const TFolderList& folders, const TListings* listings) {
    Pictures.clear();
    MissingFolders.clear();
    // A folder on an unplugged disk or a share not mounted yet stays listed: it comes back.
    for (const std::string& folder : folders.Items()) {
        if (Fs_.FolderExists(folder))
            ScanFolder(folder, listings);
        else
            MissingFolders.insert(folder);
        if (FolderRead)
            FolderRead();
    }
}

void TViewerPictures::ScanFolder(const std::string& folder) {
    ScanFolder(folder, nullptr);
}

void TViewerPictures::ScanFolder(const std::string& folder, const TListings* listings) {
    Fs_.EnterFolder(folder);
    const auto listed = listings ? listings->find(folder) : TListings::const_iterator();
    if (!listings || listed == listings->end()) {
        Fs_.EnumeratePictures(
            folder, [&](const std::string& name) { Pictures.push_back(Path::Join(folder, name)); },
            AllFormats);
        return;
    }
    const std::string& names = listed->second;
    const std::string prefix = Path::Join(folder, "");
    for (size_t start = 0, end; start < names.size(); start = end + 1) {
        end = names.find('\0', start);
        Pictures.emplace_back(prefix).append(names, start, end - start);
    }
}

void TViewerPictures::AddSubfolders(const std::string& folder, TFolderList& folders) {
    AddSubfolders(folder, folders, nullptr);
}

void TViewerPictures::AddSubfolders(const std::string& folder, TFolderList& folders,
                                    TListings* listings) const {
    TSubfolderWalk(Fs_, folders, listings, AllFormats).Walk(folder, true);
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
    const std::int32_t drawn = Shuffle ? Deck_.Draw(Pictures, Random_) : RandomDraw();
    if (drawn < 0)
        return std::string();
    Held_ = -1;
    CurrentIndex = drawn;
    AppendToHistory(Pictures[static_cast<size_t>(CurrentIndex)]);
    return History[static_cast<size_t>(HistoryPos)];
}

std::int32_t TViewerPictures::RandomDraw() {
    if (Pictures.empty())
        return -1;
    if (Shuffle)
        return Deck_.Peek(Pictures, Random_);
    // A draw made ahead stands while its picture is where it was in a catalogue of that size.
    if (Held_ >= 0 && HeldCount_ == Pictures.size() &&
        Pictures[static_cast<size_t>(Held_)] == HeldPath_)
        return Held_;
    std::uniform_int_distribution<std::int32_t> index(
        0, static_cast<std::int32_t>(Pictures.size()) - 1);
    Held_ = index(Random_);
    HeldCount_ = Pictures.size();
    HeldPath_ = Pictures[static_cast<size_t>(Held_)];
    return Held_;
}

std::string TViewerPictures::UpcomingRandom() {
    const std::int32_t drawn = RandomDraw();
    return drawn < 0 ? std::string() : Pictures[static_cast<size_t>(drawn)];
}

std::string TViewerPictures::UpcomingNext() const {
    if (Pictures.empty())
        return std::string();
    const auto newest = static_cast<std::int32_t>(History.size()) - 1;
    const std::int32_t pos = std::min(HistoryPos, newest);
    if (pos != newest)
        return History[static_cast<size_t>(pos + 1)];
    std::int32_t index = CurrentIndex + 1;
    if (index > static_cast<std::int32_t>(Pictures.size()) - 1)
        index = 0;
    return Pictures[static_cast<size_t>(index)];
}
