// Pictures as drawn are kept in the cache folder and found again by their key: a changed photo,
// box or colour handling finds nothing, the folder stays within its bound (least recently used
// out first), a damaged entry is ignored and written afresh, and a full disk only stops caching.
// The loader shows a photo from its drawn copy without reading the photo again.
#include "DrawnCache.h"
#include "JpegWriter.h"
#include "PictureLoader.h"
#include "TestPictures.h"
#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTest>

#include <atomic>
#include <functional>
#include <memory>

namespace {

QImage Drawn(int width, int height) {
    return DetailedPicture(width, height).convertToFormat(QImage::Format_RGB32);
}

TDrawnKey Key(const std::string& path = "/photos/a.jpg") {
    return {path, "1000:42", QSize(640, 480), 1.0, TDrawnCache::ColourHandling()};
}

class DrawnCacheTest : public ::testing::Test {
protected:
    QString Folder() const { return QString::fromStdString(Dir / "cache/drawn"); }
    QStringList Entries() const { return QDir(Folder()).entryList(QDir::Files); }
    // One entry's bytes, as a 100 x 80 picture takes them.
    static qint64 EntryBytes() {
        TTempDir dir;
        TDrawnCache cache(QString::fromStdString(dir.Path()));
        cache.Keep(Key(), {Drawn(100, 80), QSize(1000, 800), QDateTime()});
        return cache.Bytes();
    }

    TTempDir Dir;
    const TDrawnEntry Entry{Drawn(100, 80), QSize(1000, 800),
                            QDateTime(QDate(2021, 6, 5), QTime(14, 30, 12))};
};

TEST_F(DrawnCacheTest, AnEntryComesBackAsKeptInAFolderPrivateToTheUser) {
    TDrawnCache cache(Folder());
    cache.Keep(Key(), Entry);
    // A second cache over the folder, as the next run would make.
    TDrawnCache again(Folder());
    const TDrawnEntry found = again.Find(Key());
    ASSERT_FALSE(found.Pixels.isNull());
    EXPECT_EQ(found.Pixels, Entry.Pixels); // every pixel as drawn: no loss
    EXPECT_EQ(found.Picture, Entry.Picture);
    EXPECT_EQ(found.Taken, Entry.Taken);
    ASSERT_EQ(Entries().size(), 1);
    // The photo's name is not to be read off the entry's.
    EXPECT_FALSE(Entries()[0].contains(QStringLiteral("a.jpg")));
#ifndef _WIN32
    EXPECT_EQ(QFileInfo(Folder()).permissions() & 0x0077, QFileDevice::Permissions());
#endif
}

TEST_F(DrawnCacheTest, AnyChangeToTheKeyFindsNothing) {
    TDrawnCache cache(Folder());
    cache.Keep(Key(), Entry);
    const struct {
        const char* Name;
        std::function<void(TDrawnKey&)> Change;
    } rows[] = {
        {"another file", [](TDrawnKey& k) { k.Path = "/photos/b.jpg"; }},
        {"the file changed", [](TDrawnKey& k) { k.Version = "1000:43"; }},
        {"another box", [](TDrawnKey& k) { k.Box = QSize(641, 480); }},
        {"another ratio", [](TDrawnKey& k) { k.Ratio = 2; }},
        {"other colours", [](TDrawnKey& k) { k.Colour += "x"; }},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Name);
        TDrawnKey key = Key();
        row.Change(key);
        EXPECT_TRUE(cache.Find(key).Pixels.isNull());
    }
    EXPECT_FALSE(cache.Find(Key()).Pixels.isNull());
    // A file whose version is unknown cannot tell a change: it is never kept.
    TDrawnKey unknown = Key("/photos/c.jpg");
    unknown.Version.clear();
    cache.Keep(unknown, Entry);
    EXPECT_TRUE(cache.Find(unknown).Pixels.isNull());
    EXPECT_EQ(Entries().size(), 1);
}

TEST_F(DrawnCacheTest, TheLeastRecentlyUsedGoFirstAndTheOrderOutlivesTheRun) {
    const qint64 bound = EntryBytes() * 5 / 2; // room for two
    {
        TDrawnCache cache(Folder(), bound);
        cache.Keep(Key("/a"), Entry);
        cache.Keep(Key("/b"), Entry);
        EXPECT_FALSE(cache.Find(Key("/a")).Pixels.isNull()); // a now used after b
        cache.Keep(Key("/c"), Entry);
        EXPECT_LE(cache.Bytes(), bound);
        EXPECT_TRUE(cache.Find(Key("/b")).Pixels.isNull());
        EXPECT_FALSE(cache.Find(Key("/a")).Pixels.isNull());
        EXPECT_FALSE(cache.Find(Key("/c")).Pixels.isNull()); // c now used after a
    }
    // File times are whole seconds on some file systems: the next run's order needs them apart.
    const QDateTime past = QDateTime::currentDateTimeUtc().addSecs(-60);
    for (const QString& name : Entries()) {
        QFile file(Folder() + '/' + name);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        file.setFileTime(past, QFileDevice::FileModificationTime);
    }
    TDrawnCache(Folder(), bound).Find(Key("/a")); // a used last
    TDrawnCache smaller(Folder(), EntryBytes());
    EXPECT_TRUE(smaller.Find(Key("/c")).Pixels.isNull());
    EXPECT_FALSE(smaller.Find(Key("/a")).Pixels.isNull());
    EXPECT_EQ(Entries().size(), 1);
}

TEST_F(DrawnCacheTest, ADamagedEntryIsIgnoredAndWrittenAfresh) {
    const struct {
        const char* Name;
        std::function<void(QByteArray&)> Damage;
    } rows[] = {
        {"cut short", [](QByteArray& b) { b.chop(100); }},
        {"a pixel changed",
         [](QByteArray& b) { b[b.size() - 1000] = char(b[b.size() - 1000] ^ 1); }},
        {"no header", [](QByteArray& b) { b.fill('x', 40); }},
        {"empty", [](QByteArray& b) { b.clear(); }},
        {"a size changed", [](QByteArray& b) { b[20] = char(b[20] + 1); }},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Name);
        TDrawnCache(Folder()).Keep(Key(), Entry);
        ASSERT_EQ(Entries().size(), 1);
        QFile file(Folder() + '/' + Entries()[0]);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        QByteArray bytes = file.readAll();
        file.close();
        row.Damage(bytes);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
        file.close();
        TDrawnCache cache(Folder());
        EXPECT_TRUE(cache.Find(Key()).Pixels.isNull());
        EXPECT_TRUE(Entries().isEmpty());
        EXPECT_EQ(cache.Bytes(), 0);
        cache.Keep(Key(), Entry);
        EXPECT_EQ(cache.Find(Key()).Pixels, Entry.Pixels);
    }
}

TEST_F(DrawnCacheTest, AFullDiskOnlyStopsCaching) {
    int writes = 0;
    bool full = false;
    TDrawnCache cache(Folder(), TDrawnCache::DefaultLimit,
                      [&](const QString& path, const std::vector<TDrawnCache::TPart>& parts) {
                          ++writes;
                          QFile file(path);
                          if (!file.open(QIODevice::WriteOnly))
                              return false;
                          // A full disk takes part of the file and refuses the rest.
                          file.write(parts[0].first, qint64(parts[0].second));
                          if (full)
                              return false;
                          for (std::size_t i = 1; i < parts.size(); ++i)
                              file.write(parts[i].first, qint64(parts[i].second));
                          return true;
                      });
    cache.Keep(Key("/a"), Entry);
    full = true;
    cache.Keep(Key("/b"), Entry);
    EXPECT_FALSE(cache.Writing());
    EXPECT_EQ(Entries(), QStringList{Entries().value(0)}); // no half-written entry left
    cache.Keep(Key("/c"), Entry);
    EXPECT_EQ(writes, 2); // not tried again
    EXPECT_FALSE(cache.Find(Key("/a")).Pixels.isNull());
    EXPECT_TRUE(cache.Find(Key("/b")).Pixels.isNull());
}

TEST_F(DrawnCacheTest, ClearingRemovesEveryEntry) {
    TDrawnCache cache(Folder());
    cache.Keep(Key("/a"), Entry);
    cache.Keep(Key("/b"), Entry);
    cache.Clear();
    EXPECT_TRUE(Entries().isEmpty());
    EXPECT_EQ(cache.Bytes(), 0);
    EXPECT_TRUE(cache.Find(Key("/a")).Pixels.isNull());
}

// The native file system, counting the files read whole.
class TCountingFileSystem : public TFailingFileSystem {
public:
    std::vector<unsigned char> ReadFile(const std::string& path) const override {
        ++Reads;
        return TFailingFileSystem::ReadFile(path);
    }
    mutable std::atomic<int> Reads{0};
};

TEST_F(DrawnCacheTest, TheLoaderShowsAPhotoAgainFromItsDrawnCopy) {
    const std::string photo = Dir / "photo.jpg";
    WriteFile(photo, EncodeJpeg(QuadrantPicture(1200, 900), {}));
    TCountingFileSystem fs;
    auto cache = std::make_shared<TDrawnCache>(Folder());
    const auto load = [&] {
        TPictureLoader loader(fs);
        loader.Cache = cache;
        std::unique_ptr<TPicture> picture;
        QObject::connect(&loader, &TPictureLoader::Loaded,
                         [&](TLoaded& loaded) { picture = std::move(loaded.Picture); });
        loader.Request(photo, QSize(400, 300), 1);
        EXPECT_TRUE(QTest::qWaitFor([&] { return picture != nullptr; }, 60000));
        return picture;
    };
    const std::unique_ptr<TPicture> fresh = load();
    ASSERT_TRUE(fresh);
    EXPECT_EQ(fs.Reads, 1);
    const std::unique_ptr<TPicture> cached = load();
    ASSERT_TRUE(cached);
    EXPECT_EQ(fs.Reads, 1); // the photo was not read again
    EXPECT_EQ(cached->Width(), 1200);
    EXPECT_EQ(cached->Height(), 900);
    EXPECT_EQ(cached->Taken(), fresh->Taken());
    EXPECT_EQ(cached->Pixels(QSize(400, 300)), fresh->Pixels(QSize(400, 300)));
    EXPECT_FALSE(cached->Coarse());
    // Drawn smaller, it is covered; larger, it is stretched, and says it wants decoding afresh.
    cached->Pixels(QSize(200, 150));
    EXPECT_FALSE(cached->Coarse());
    cached->Pixels(QSize(800, 600));
    EXPECT_TRUE(cached->Coarse());
    EXPECT_TRUE(TPictureLoader::WaitForThreads(60000));
}

TEST_F(DrawnCacheTest, AProgressivePhotoIsKeptOnlyOnceItsRestIsFoundSound) {
    const struct {
        const char* Name;
        bool Damaged;
    } rows[] = {{"sound", false}, {"damaged after its first scans", true}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Name);
        TBytes jpeg = EncodeJpeg(DetailedPicture(1600, 1200), TJpegOptions().WithProgressive());
        if (row.Damaged) {
            const TScanPlace last = FindScans(jpeg).back();
            for (std::size_t i = last.Data + 4; i < last.End - 4; i += 7)
                jpeg[i] = 0xff ^ jpeg[i];
        }
        const std::string photo = Dir / (std::string(row.Name) + ".jpg");
        WriteFile(photo, jpeg);
        auto cache = std::make_shared<TDrawnCache>(Folder());
        TPictureLoader loader(TFileSystem::Native());
        loader.Cache = cache;
        std::unique_ptr<TPicture> picture;
        std::string version;
        QObject::connect(&loader, &TPictureLoader::Loaded, [&](TLoaded& loaded) {
            picture = std::move(loaded.Picture);
            version = loaded.Version;
        });
        // Drawn small, from the first scans only.
        loader.Request(photo, QSize(160, 120), 1);
        ASSERT_TRUE(QTest::qWaitFor([&] { return picture != nullptr; }, 60000));
        ASSERT_TRUE(picture->TakeRestCheck());
        EXPECT_TRUE(Entries().isEmpty()); // not before the check
        int code = -2;
        loader.CheckRest(photo, version, [&](int c) { code = c; });
        ASSERT_TRUE(QTest::qWaitFor([&] { return code != -2; }, 60000));
        EXPECT_EQ(code != 0, row.Damaged);
        // A damaged one is decoded afresh at every showing, so its error is told each time.
        EXPECT_EQ(Entries().size(), row.Damaged ? 0 : 1);
        cache->Clear();
    }
    EXPECT_TRUE(TPictureLoader::WaitForThreads(60000));
}

} // namespace
