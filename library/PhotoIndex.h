#pragma once
// What the program knows of every photo it has met, kept in one SQLite file in the user's local
// data folder, apart from the settings: its stamp (size, time of last change), when it was
// taken, its pixel size and orientation, and what the show needs (hidden, last shown). A kill
// at any moment loses nothing committed (WAL, small transactions). Not for the window's
// thread: every call may wait on the disk. One thread at a time per index.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// One photo as the index holds it.
struct TIndexedPhoto {
    std::string Path;
    std::int64_t Size = 0;     // bytes
    std::int64_t Modified = 0; // time of last change, ms since the epoch (UTC)
    // When it was taken, "YYYY-MM-DDTHH:MM:SS" with "+HH:MM" or "-HH:MM" where the camera
    // recorded its offset; empty while not read (such a photo is not among the dated ones).
    std::string Taken;
    int Width = 0; // pixels as stored; 0 while not read
    int Height = 0;
    int Orientation = 1; // EXIF 1..8
    bool Hidden = false;
    std::int64_t LastShown = 0; // ms since the epoch; 0 never

    bool operator==(const TIndexedPhoto& other) const;
};

class TPhotoIndex {
public:
    // The name of the index file inside its folder.
    static const char* const FileName;

    // Opens (or makes) the index file in folder, making the folder where missing. A file that
    // is damaged or not such an index is renamed aside (SetAside) and a new one made. Throws
    // EInOutError when no index can be opened or made there.
    explicit TPhotoIndex(const std::string& folder);
    ~TPhotoIndex();
    TPhotoIndex(const TPhotoIndex&) = delete;
    TPhotoIndex& operator=(const TPhotoIndex&) = delete;

    // The path the damaged or foreign file was renamed to when this index was opened; empty
    // when nothing was set aside. The caller says so to the user once.
    const std::string& SetAside() const { return SetAside_; }
    const std::string& FilePath() const { return Path_; }

    // Writes the photos (adding or replacing by path) in one transaction; Hidden and LastShown
    // of a photo already known are kept, since only the show changes them.
    void Put(const std::vector<TIndexedPhoto>& photos);
    // Forgets the photos at these paths in one transaction.
    void Remove(const std::vector<std::string>& paths);
    std::optional<TIndexedPhoto> Find(const std::string& path) const;
    // Every photo, ordered by path.
    std::vector<TIndexedPhoto> All() const;
    // True when the path is unknown or its stamp differs, so the file must be read again.
    bool Stale(const std::string& path, std::int64_t size, std::int64_t modified) const;
    // Marks the photo hidden or shown again; unknown paths are added with no stamp.
    void SetHidden(const std::string& path, bool hidden);
    // Notes when the photo was last shown (ms since the epoch).
    void SetLastShown(const std::string& path, std::int64_t when);

private:
    struct TDb;
    void Open();
    bool Usable();
    void MakeTables();

    std::string Folder_;
    std::string Path_;
    std::string SetAside_;
    std::unique_ptr<TDb> Db_;
};
