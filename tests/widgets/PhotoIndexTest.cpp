// The photo index keeps what it was told across a reopen, tells stale stamps, and sets aside a
// file that is damaged or another program's instead of failing or writing into it.
#include "PhotoIndex.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <sqlite3.h>

namespace {

TIndexedPhoto Photo(const std::string& path, std::int64_t size, std::int64_t modified) {
    TIndexedPhoto p;
    p.Path = path;
    p.Size = size;
    p.Modified = modified;
    return p;
}

class PhotoIndexTest : public ::testing::Test {
protected:
    std::string IndexFile() const { return Dir / TPhotoIndex::FileName; }
    TTempDir Dir;
};

TEST_F(PhotoIndexTest, KeepsPhotosAcrossAReopenAndTheShowsMarksAcrossARereading) {
    TIndexedPhoto dated = Photo("/p/é dated.jpg", 1234, 1700000000123);
    dated.Taken = "2021-02-28T13:14:15+01:00";
    dated.Width = 6000;
    dated.Height = 4000;
    dated.Orientation = 6;
    {
        TPhotoIndex index(Dir.Path());
        EXPECT_TRUE(index.SetAside().empty());
        index.Put({dated, Photo("/p/b.jpg", 5, 6)});
        index.SetHidden(dated.Path, true);
        index.SetLastShown(dated.Path, 42);
        // A rereading of a changed file replaces its stamp but keeps what the show marked.
        dated.Size = 1300;
        index.Put({dated});
    }
    TPhotoIndex index(Dir.Path());
    dated.Hidden = true;
    dated.LastShown = 42;
    ASSERT_EQ(index.All().size(), 2u);
    EXPECT_EQ(index.All()[0], Photo("/p/b.jpg", 5, 6));
    EXPECT_EQ(index.Find(dated.Path), dated);
    index.Remove({"/p/b.jpg"});
    EXPECT_FALSE(index.Find("/p/b.jpg"));
    EXPECT_EQ(index.All().size(), 1u);
}

TEST_F(PhotoIndexTest, OnlyAnUnknownOrChangedStampNeedsAReading) {
    TPhotoIndex index(Dir.Path());
    index.Put({Photo("/p/a.jpg", 100, 2000)});
    const struct {
        const char* path;
        std::int64_t size, modified;
        bool stale;
    } rows[] = {
        {"/p/a.jpg", 100, 2000, false},  {"/p/a.jpg", 101, 2000, true},
        {"/p/a.jpg", 100, 1999, true},   {"/p/A.jpg", 100, 2000, true},
        {"/p/new.jpg", 100, 2000, true},
    };
    for (const auto& row : rows)
        EXPECT_EQ(index.Stale(row.path, row.size, row.modified), row.stale) << row.path;
}

// Writes another program's SQLite file: a valid database with tables of its own.
void WriteForeignDatabase(const std::string& path) {
    sqlite3* db = nullptr;
    sqlite3_open(path.c_str(), &db);
    sqlite3_exec(db, "CREATE TABLE notes(text); INSERT INTO notes VALUES('mine')", nullptr, nullptr,
                 nullptr);
    sqlite3_close(db);
}

TEST_F(PhotoIndexTest, ADamagedOrForeignFileIsSetAsideWithItsBytesAndANewIndexMade) {
    // A real index cut short in its middle pages.
    std::string truncated;
    {
        TPhotoIndex index(Dir.Path());
        std::vector<TIndexedPhoto> many;
        for (int i = 0; i < 2000; ++i)
            many.push_back(Photo("/photos/" + std::to_string(i) + ".jpg", i, i));
        index.Put(many);
    }
    {
        sqlite3* db = nullptr; // folds the WAL into the file, so the cut hits real pages
        sqlite3_open(IndexFile().c_str(), &db);
        sqlite3_exec(db, "PRAGMA wal_checkpoint(TRUNCATE)", nullptr, nullptr, nullptr);
        sqlite3_close(db);
        const std::string whole = ReadFile(IndexFile());
        truncated = whole.substr(0, whole.size() / 2) + std::string(4096, '\x55');
    }
    const struct {
        const char* name;
        std::string bytes; // empty: another program's database
    } rows[] = {
        {"garbage", std::string(5000, '\x7F')},
        {"text", "not a database at all\n"},
        {"truncated index", truncated},
        {"foreign database", ""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        TTempDir dir;
        const std::string file = dir / TPhotoIndex::FileName;
        if (row.bytes.empty())
            WriteForeignDatabase(file);
        else
            WriteFile(file, row.bytes);
        const std::string before = ReadFile(file);
        TPhotoIndex index(dir.Path());
        ASSERT_FALSE(index.SetAside().empty());
        EXPECT_EQ(ReadFile(index.SetAside()), before);
        EXPECT_TRUE(index.All().empty());
        index.Put({Photo("/p/a.jpg", 1, 2)});
        EXPECT_TRUE(index.Find("/p/a.jpg"));
        // The new index opens again as ours.
        EXPECT_TRUE(TPhotoIndex(dir.Path()).SetAside().empty());
    }
}

TEST_F(PhotoIndexTest, AnEmptyFileOrAMissingFolderGivesANewIndex) {
    WriteFile(IndexFile(), "");
    EXPECT_TRUE(TPhotoIndex(Dir.Path()).SetAside().empty());
    TPhotoIndex deeper(Dir / "not/yet/made");
    EXPECT_TRUE(deeper.SetAside().empty());
    EXPECT_TRUE(PathExists(Dir / "not/yet/made/index.sqlite"));
}

} // namespace
