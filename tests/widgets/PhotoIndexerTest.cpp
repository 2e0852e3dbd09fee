// The indexer reads only new or changed files, and a restart over an unchanged folder reads
// nothing.
#include "PhotoIndexer.h"

#include "EventWait.h"
#include "JpegWriter.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

namespace {

TBytes Jpeg(int width) {
    QImage image(width, 6, QImage::Format_RGB32);
    image.fill(Qt::red);
    return EncodeJpeg(image);
}

class PhotoIndexerTest : public ::testing::Test {
protected:
    // Follows the pictures with a new indexer over the index folder; the files it read.
    int Follow(const std::vector<std::string>& pictures) {
        TPhotoIndexer indexer(Dir / "index", TFileSystem::Native());
        int read = -1;
        QObject::connect(
            &indexer, &TPhotoIndexer::Opened,
            [&](const std::vector<TIndexedPhoto>& photos, const QString&) { Known = photos; });
        QObject::connect(&indexer, &TPhotoIndexer::Caught, [&](int n) { read = n; });
        indexer.Follow(pictures);
        EXPECT_TRUE(ProcessEventsUntil([&] { return read >= 0; }));
        return read;
    }

    TTempDir Dir;
    std::vector<TIndexedPhoto> Known;
};

TEST_F(PhotoIndexerTest, ARestartReadsOnlyNewOrChangedFiles) {
    Dir.MakeFolder("photos");
    std::vector<std::string> pictures;
    for (int i = 0; i < 30; ++i)
        pictures.push_back(Dir.MakeFile("photos/" + std::to_string(i) + ".jpg", Jpeg(8)));
    pictures.push_back(Dir.MakeFile("photos/damaged.jpg", "no picture"));
    // The damaged file is known too, so it is not read again while unchanged.
    EXPECT_EQ(Follow(pictures), 31);
    EXPECT_EQ(Follow(pictures), 0);
    ASSERT_EQ(Known.size(), 31u);
    EXPECT_EQ(Known[0].Width, 8);
    EXPECT_FALSE(Known[0].Taken.empty());
    Dir.MakeFile("photos/3.jpg", Jpeg(10));
    pictures.push_back(Dir.MakeFile("photos/new.jpg", Jpeg(8)));
    EXPECT_EQ(Follow(pictures), 2);
}

} // namespace
