// Each listed folder read and watched on its own, as a frame left running for months over
// network folders needs: folders that go and come back, shares that hang or are slow, a folder
// without access, files that change while another folder is read, and files whose time lies.
#include "PhotoLibrary.h"

#include "EventWait.h"
#include "StallingFileSystem.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QTimer>

#include <algorithm>
#include <filesystem>

namespace {

// Bytes that start and end as a whole JPEG file does.
const std::string WholeJpeg =
    std::string("\xFF\xD8\xFF\xE0", 4) + std::string(16, '\0') + std::string("\xFF\xD9", 2);

class PhotoLibraryTest : public ::testing::Test {
protected:
    void TearDown() override {
        Fs.Release();
        Library.reset();
        ProcessEventsUntil([] { return TPhotoLibrary::ThreadsRunning() == 0; });
        qunsetenv("GLIMMORA_POLL_INTERVAL_MS");
    }

    // A folder below the temporary folder with that many whole pictures.
    std::string Folder(const std::string& name, int pictures) {
        const std::string folder = Dir.MakeFolder(name);
        for (int i = 0; i < pictures; ++i)
            Dir.MakeFile(name + "/" + std::to_string(i) + ".jpg", WholeJpeg);
        return folder;
    }

    // A library over the folders, reading them; failures are counted.
    TPhotoLibrary& Start(const std::vector<std::string>& folders) {
        Library = std::make_unique<TPhotoLibrary>(Fs);
        QObject::connect(Library.get(), &TPhotoLibrary::ReadingFailed,
                         [this](const std::exception_ptr&) { ++Failures; });
        TFolderList list;
        for (const std::string& folder : folders)
            list.Add(folder);
        Library->Reread(list);
        return *Library;
    }

    bool Has(const std::string& path) const {
        const std::vector<std::string>& pictures = Library->Pictures();
        return std::find(pictures.begin(), pictures.end(), path) != pictures.end();
    }

    // Handles events until the condition holds, noting the most reading threads seen.
    template <class Condition> bool Until(Condition condition) {
        return ProcessEventsUntil([&] {
            MostThreads = std::max(MostThreads, TPhotoLibrary::ThreadsRunning());
            return condition();
        });
    }

    TTempDir Dir;
    TStallingFileSystem Fs; // outlives the library and its threads: TearDown ends them first
    std::unique_ptr<TPhotoLibrary> Library;
    int Failures = 0;
    int MostThreads = 0;
};

TEST_F(PhotoLibraryTest, EachFolderHasItsOwnStateAndPictures) {
    enum TMake { Present, Missing, FileInItsPlace, Denied };
    const struct {
        const char* name;
        TMake make;
        TPhotoLibrary::TState state;
        std::size_t pictures;
    } rows[] = {
        {"present", Present, TPhotoLibrary::TState::Present, 2},
        {"missing", Missing, TPhotoLibrary::TState::Missing, 0},
        {"file", FileInItsPlace, TPhotoLibrary::TState::Missing, 0},
        {"denied", Denied, TPhotoLibrary::TState::Unreadable, 0},
    };
    std::vector<std::string> folders;
    for (const auto& row : rows) {
        folders.push_back(Dir / row.name);
        if (row.make == Present || row.make == Denied)
            Folder(row.name, 2);
        if (row.make == FileInItsPlace)
            Dir.MakeFile(row.name, WholeJpeg);
        if (row.make == Denied)
            Fs.Deny(folders.back());
    }
    TPhotoLibrary& library = Start(folders);
    ASSERT_TRUE(Until([&] { return !library.Busy(); }));
    std::size_t pictures = 0;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(library.StateOf(Dir / row.name), row.state);
        pictures += row.pictures;
    }
    EXPECT_EQ(library.Pictures().size(), pictures);
    EXPECT_EQ(library.Missing(), (std::set<std::string>{Dir / "missing", Dir / "file"}));
    EXPECT_EQ(Failures, 1);
}

TEST_F(PhotoLibraryTest, AFolderRemovedAndMadeAgainIsWatchedAgain) {
    const std::string f = Folder("f", 1);
    TPhotoLibrary& library = Start({f});
    ASSERT_TRUE(Until([&] { return !library.Busy(); }));
    ASSERT_TRUE(Has(Dir / "f/0.jpg"));

    std::filesystem::remove_all(f);
    ASSERT_TRUE(Until([&] { return library.StateOf(f) == TPhotoLibrary::TState::Missing; }));
    EXPECT_TRUE(library.Pictures().empty());
    Folder("f", 0);
    ASSERT_TRUE(Until([&] { return library.StateOf(f) == TPhotoLibrary::TState::Present; }));
    // Only a watch set again sees this: no poll comes within the test.
    Dir.MakeFile("f/1.jpg", WholeJpeg);
    EXPECT_TRUE(Until([&] { return Has(Dir / "f/1.jpg"); }));
}

TEST_F(PhotoLibraryTest, ADiskMountedOverAWatchedFolderIsReadAndWatchedAgain) {
    qputenv("GLIMMORA_POLL_INTERVAL_MS", "20");
    const std::string f = Folder("f", 1);
    TPhotoLibrary& library = Start({f});
    ASSERT_TRUE(Until([&] { return !library.Busy(); }));
    const int listings = Fs.Listings(f);
    const int checks = Fs.Checks(f);
    // The poll checks the watched folder without listing it while it stays the same one.
    ASSERT_TRUE(Until([&] { return Fs.Checks(f) >= checks + 3; }));
    EXPECT_EQ(Fs.Listings(f), listings);

    Fs.Remount(f);
    EXPECT_TRUE(Until([&] { return Fs.Listings(f) > listings && !library.Busy(); }));
}

TEST_F(PhotoLibraryTest, AHungFolderKeepsOneThreadHoweverOftenItIsPolled) {
    qputenv("GLIMMORA_POLL_INTERVAL_MS", "20");
    const std::string a = Folder("a", 1);
    const std::string share = Folder("share", 1);
    const std::string hung = Folder("hung", 1);
    Fs.Network(share);
    Fs.Stall(hung);
    TPhotoLibrary& library = Start({a, share, hung});
    ASSERT_TRUE(Until([&] { return Fs.Reached() == 1 && Has(Dir / "a/0.jpg"); }));

    // The share is read at every poll the rate allows; the hung folder is asked for each time.
    const int checks = Fs.Checks(share);
    ASSERT_TRUE(Until([&] { return Fs.Checks(share) >= checks + 3; }));
    EXPECT_EQ(Fs.Reached(), 1);
    EXPECT_LE(MostThreads, 4);
    // The others' pictures still come and go.
    Dir.MakeFile("a/1.jpg", WholeJpeg);
    EXPECT_TRUE(Until([&] { return Has(Dir / "a/1.jpg"); }));
    EXPECT_TRUE(library.Busy()); // the hung folder's first reading has not come

    Fs.Release();
    EXPECT_TRUE(Until([&] { return Has(Dir / "hung/0.jpg") && !library.Busy(); }));
}

TEST_F(PhotoLibraryTest, ManyHungSharesHoldBackOnlyTheirOwnFolders) {
    qputenv("GLIMMORA_POLL_INTERVAL_MS", "20");
    std::vector<std::string> folders;
    for (int i = 0; i < 6; ++i) {
        folders.push_back(Folder("hung" + std::to_string(i), 1));
        Fs.StallAlso(folders.back());
    }
    const std::string good = Folder("good", 1);
    folders.push_back(good);
    Start(folders);
    EXPECT_TRUE(Until([&] { return Has(Dir / "good/0.jpg"); }));
    EXPECT_LE(MostThreads, 16);
}

TEST_F(PhotoLibraryTest, AReadingSlowerThanThePollIsApplied) {
    qputenv("GLIMMORA_POLL_INTERVAL_MS", "20");
    const std::string share = Folder("share", 1);
    Fs.Network(share);
    Fs.Slow(share, std::chrono::milliseconds(300));
    TPhotoLibrary& library = Start({share});
    ASSERT_TRUE(Until([&] { return !library.Busy() && Has(Dir / "share/0.jpg"); }));

    Dir.MakeFile("share/1.jpg", WholeJpeg);
    EXPECT_TRUE(Until([&] { return Has(Dir / "share/1.jpg"); }));
    EXPECT_LE(MostThreads, 4);
}

TEST_F(PhotoLibraryTest, AFolderThatChangesWithoutPauseIsStillRead) {
    const std::string f = Folder("f", 1);
    TPhotoLibrary& library = Start({f});
    ASSERT_TRUE(Until([&] { return !library.Busy(); }));

    // Another program makes and removes a file there ten times a second, throughout.
    QTimer churn;
    bool made = false;
    QObject::connect(&churn, &QTimer::timeout, [&] {
        if (made)
            std::filesystem::remove(Dir / "f/scratch.tmp");
        else
            Dir.MakeFile("f/scratch.tmp");
        made = !made;
    });
    churn.start(100);
    Dir.MakeFile("f/new.jpg", WholeJpeg);
    EXPECT_TRUE(Until([&] { return Has(Dir / "f/new.jpg"); }));
}

TEST_F(PhotoLibraryTest, AnUnreadableFolderLeavesTheOthersReadAndWatched) {
    const std::string locked = Folder("locked", 1);
    const std::string good = Folder("good", 1);
    Fs.Deny(locked);
    TPhotoLibrary& library = Start({locked, good});
    ASSERT_TRUE(Until([&] { return !library.Busy(); }));
    EXPECT_EQ(Failures, 1);
    EXPECT_EQ(library.StateOf(locked), TPhotoLibrary::TState::Unreadable);
    EXPECT_EQ(library.Pictures(), std::vector<std::string>{Dir / "good/0.jpg"});

    Dir.MakeFile("good/1.jpg", WholeJpeg);
    EXPECT_TRUE(Until([&] { return Has(Dir / "good/1.jpg"); }));
    EXPECT_EQ(Failures, 1); // told once, not at every reading
}

TEST_F(PhotoLibraryTest, WhatChangesWhileAnotherFolderIsReadIsSeen) {
    const struct {
        const char* name;
        bool exists; // the folder is there from the start, else it appears
    } rows[] = {{"present", true}, {"appearing", false}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const std::string f = row.exists ? Folder(row.name, 1) : Dir / row.name;
        const std::string stalled = Folder(std::string(row.name) + "-stalled", 1);
        Fs.Stall(stalled);
        TPhotoLibrary& library = Start({f, stalled});
        ASSERT_TRUE(Until(
            [&] { return Fs.Waiting() && library.StateOf(f) != TPhotoLibrary::TState::Unread; }));
        // Between the folder's reading and the end of the others'.
        Folder(row.name, 0);
        Dir.MakeFile(std::string(row.name) + "/new.jpg", WholeJpeg);
        Fs.Release();
        EXPECT_TRUE(Until([&] { return Has(Dir / (std::string(row.name) + "/new.jpg")); }));
    }
}

TEST_F(PhotoLibraryTest, AFileWhoseTimeLiesJoinsOnceItStaysUnchanged) {
    const std::string f = Folder("f", 1);
    TPhotoLibrary& library = Start({f});
    ASSERT_TRUE(Until([&] { return !library.Busy(); }));
    const int checks = Fs.Checks(f);

    // Bytes after the end of the picture, and a time a day ahead.
    const std::string late = Dir.MakeFile("f/late.jpg", WholeJpeg + "trailing");
    std::filesystem::last_write_time(late, std::filesystem::file_time_type::clock::now() +
                                               std::chrono::hours(24));
    EXPECT_TRUE(Until([&] { return Has(late); }));
    // A reading now and then while it settles, not one after another.
    EXPECT_LE(Fs.Checks(f) - checks, 10);
}

} // namespace
