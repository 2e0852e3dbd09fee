// Pictures are checked, read and decoded off the window's thread: a file that stalls holds up
// nothing, answers come in the order asked with newer steps superseding older ones, failures
// keep the slide timer's rule, and the picture the next step shows is read ahead.
#include "PictureLoader.h"
#include "LoadPool.h"
#include "StallingFileSystem.h"
#include "Timer.h"
#include "ViewerFixture.h"

#include <QDeadlineTimer>
#include <QImageWriter>
#include <QKeyEvent>
#include <QTest>

#include <algorithm>
#include <functional>

namespace {

class PictureLoaderTest : public ViewerFixture {
protected:
    void SetUp() override {
        ViewerFixture::SetUp();
        // Heights 255 in the default box: widths 100, 200, 300 tell them apart.
        MakePicture("a.jpg", 100, 255);
        MakePicture("b.jpg", 200, 255);
        MakePicture("c.jpg", 300, 255);
        Order(false);
    }

    // The picture folder listed, in order or at random, with no tick but the test's own.
    void Order(bool random) {
        Settings([this, random](TViewerOptions& o) {
            o.Directories.Add(PictureFolder());
            o.RandomImages = random;
            o.TimerDelay = 60000;
            o.PauseOnHover = false; // the offscreen pointer may rest on the window
        });
    }

    void TearDown() override {
        Fs.Release();
        ViewerFixture::TearDown();
    }

    TViewer& StartShown() {
        TViewer& viewer = Start(&Fs);
        viewer.show();
        return viewer;
    }

    // Lets the window's thread run until done holds; the test fails after a generous minute.
    void WaitUntil(const std::function<bool()>& done) {
        const QDeadlineTimer deadline(60000);
        while (!done() && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        ASSERT_TRUE(done());
    }

    // Paints the window now, and runs what the paint queued for after it (reads it found due).
    void Paint() {
        Viewer_->repaint();
        QCoreApplication::processEvents();
    }

    void Key(Qt::Key key) {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        QCoreApplication::sendEvent(Viewer_.get(), &press);
    }

    std::string ShownName() const {
        return Application->Title.toStdString().substr(std::string("Glimmora Viewer - ").size());
    }
    static std::string NameOf(const std::string& path) {
        return path.substr(path.rfind(PathDelim) + 1);
    }

    // A picture of the catalogue made unreadable as a JPEG. Windows opens no file for writing
    // while the read-ahead reads it: the open is tried again until the read has let go.
    static void Break(const std::string& path) {
        QFile bad(QString::fromStdString(path));
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return bad.open(QIODevice::WriteOnly | QIODevice::Truncate); }, 5000));
        bad.write("broken");
    }

    TStallingFileSystem Fs;
};

TEST_F(PictureLoaderTest, AStalledFileHoldsUpNothingAndALaterStepSupersedesIt) {
    TViewer& viewer = StartShown();
    const auto pictures = viewer.ViewerPictures->Pictures;
    Fs.Stall(pictures[1]); // what Right shows first
    Key(Qt::Key_Right);
    WaitUntil([this] { return Fs.Waiting(); });
    // The window's thread is free: it moves, and the next step shows while the file hangs.
    viewer.SetBounds(400, 300, viewer.Width(), viewer.Height());
    EXPECT_EQ(viewer.Left(), 400);
    Key(Qt::Key_Right);
    WaitForPicture();
    EXPECT_EQ(ShownName(), NameOf(pictures[2]));
    const int width = viewer.Width();
    // The stalled picture, released at last, was superseded: it never shows.
    Fs.Release();
    WaitUntil([this] { return !Fs.Waiting(); });
    QCoreApplication::processEvents();
    EXPECT_EQ(ShownName(), NameOf(pictures[2]));
    EXPECT_EQ(viewer.Width(), width);
    EXPECT_TRUE(Errors.empty());
    EXPECT_TRUE(viewer.Timer1->Running());
}

TEST_F(PictureLoaderTest, StepsFasterThanTheDiskEndOnTheLastOne) {
    TViewer& viewer = StartShown();
    for (int i = 0; i < 5; ++i)
        Key(Qt::Key_Right);
    EXPECT_EQ(viewer.ViewerPictures->History.size(), 5u); // chosen at each key
    WaitForPicture();
    EXPECT_EQ(ShownName(), NameOf(viewer.ViewerPictures->History.back()));
    EXPECT_TRUE(viewer.Timer1->Running());
    EXPECT_TRUE(Errors.empty());
}

TEST_F(PictureLoaderTest, FailuresKeepTheSlideTimersRule) {
    const struct {
        const char* Name;
        bool KeyStep;
        bool RunsAfter;
    } rows[] = {{"key", true, false}, {"tick", false, true}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Name);
        TViewer& viewer = StartShown();
        const std::string broken = viewer.ViewerPictures->UpcomingNext();
        Break(broken);
        Fs.Stall(broken);
        Errors.clear();
        if (row.KeyStep)
            Key(Qt::Key_Right);
        else
            emit viewer.Timer1->Timeout();
        WaitUntil([this] { return Fs.Waiting(); });
        // The countdown waits for the key's picture; a tick's goes on.
        EXPECT_EQ(viewer.Timer1->Running(), !row.KeyStep);
        Fs.Release();
        WaitForPicture();
        ASSERT_EQ(Errors.size(), 1u);
        EXPECT_EQ(Errors[0].rfind("JPEG error #", 0), 0u) << Errors[0];
        EXPECT_EQ(viewer.Timer1->Running(), row.RunsAfter);
        EXPECT_NE(ShownName(), NameOf(broken));
        // A later key step that shows its picture starts the countdown again.
        Key(Qt::Key_Right);
        WaitForPicture();
        EXPECT_EQ(Errors.size(), 1u);
        EXPECT_TRUE(viewer.Timer1->Running());
    }
}

TEST_F(PictureLoaderTest, TicksWaitForAPictureStillOnItsWay) {
    TViewer& viewer = StartShown();
    const std::string slow = viewer.ViewerPictures->UpcomingNext();
    Fs.Stall(slow);
    emit viewer.Timer1->Timeout();
    WaitUntil([this] { return Fs.Waiting(); });
    const auto history = viewer.ViewerPictures->History;
    emit viewer.Timer1->Timeout();
    emit viewer.Timer1->Timeout();
    EXPECT_EQ(viewer.ViewerPictures->History, history);
    Fs.Release();
    WaitForPicture();
    EXPECT_EQ(ShownName(), NameOf(slow));
    emit viewer.Timer1->Timeout();
    WaitForPicture();
    EXPECT_EQ(viewer.ViewerPictures->History.size(), history.size() + 1);
}

TEST_F(PictureLoaderTest, ATicksPictureStillUnreadAnIntervalLaterIsGivenUpForTheNext) {
    TViewer& viewer = StartShown();
    viewer.Timer1->SetInterval(300);
    const std::string hung = viewer.ViewerPictures->UpcomingNext();
    Fs.Stall(hung);
    emit viewer.Timer1->Timeout();
    WaitUntil([this] { return Fs.Waiting(); });
    // The show goes on past it, and it stays in the catalogue for a later turn.
    WaitUntil([&] { return !viewer.ShownPath().empty() && viewer.ShownPath() != hung; });
    EXPECT_TRUE(Fs.Waiting());
    const auto& pictures = viewer.ViewerPictures->Pictures;
    EXPECT_NE(std::find(pictures.begin(), pictures.end(), hung), pictures.end());
    EXPECT_TRUE(Errors.empty());
}

TEST_F(PictureLoaderTest, StepsPastAStalledDiskHoldFewThreadsAndReadNoSupersededFile) {
    for (int i = 0; i < 40; ++i)
        MakePicture("many" + std::to_string(i) + ".jpg", 100 + i, 255);
    TViewer& viewer = StartShown();
    WaitUntil([&] { return viewer.AheadReady(); });
    Fs.StallEverything();
    for (int i = 0; i < 30; ++i)
        Key(Qt::Key_Right);
    WaitUntil([this] { return Fs.Waiting(); });
    // A few threads wait at the stalled disk; the other steps wait for a thread, each
    // superseding the one before.
    EXPECT_LE(TLoadPool::AllThreads(), 2 * TPictureLoader::WorkingThreads);
    const auto steps = viewer.ViewerPictures->History;
    std::vector<int> reads;
    for (const auto& path : steps)
        reads.push_back(Fs.Reads(path));
    Fs.Release();
    WaitForPicture();
    EXPECT_EQ(viewer.ShownPath(), steps.back());
    for (std::size_t i = 0; i + 1 < steps.size(); ++i)
        EXPECT_EQ(Fs.Reads(steps[i]), reads[i]) << steps[i];
    EXPECT_TRUE(Errors.empty());
}

TEST_F(PictureLoaderTest, AStalledKeyStepSupersededByAnotherShowLeavesTheShowRunning) {
    TViewer& viewer = StartShown();
    Fs.Stall(viewer.ViewerPictures->UpcomingNext());
    Key(Qt::Key_Right);
    WaitUntil([this] { return Fs.Waiting(); });
    EXPECT_FALSE(viewer.Timer1->Running());
    viewer.ShowPicture(viewer.ViewerPictures->Pictures[0]);
    EXPECT_TRUE(viewer.Timer1->Running());
    WaitForPicture();
    EXPECT_EQ(ShownName(), NameOf(viewer.ViewerPictures->Pictures[0]));
}

TEST_F(PictureLoaderTest, TheNextPictureIsReadAheadAndTakenWithoutReadingAgain) {
    for (const bool random : {false, true}) {
        SCOPED_TRACE(random);
        Order(random);
        TViewer& viewer = StartShown();
        for (int tick = 0; tick < 6; ++tick) {
            // What the next tick shows is the picture read ahead.
            const std::string ahead = viewer.AheadPath();
            ASSERT_FALSE(ahead.empty());
            WaitUntil([&] { return viewer.AheadReady(); });
            const int reads = Fs.Reads(ahead);
            emit viewer.Timer1->Timeout();
            WaitForPicture();
            EXPECT_EQ(viewer.ViewerPictures->History.back(), ahead);
            EXPECT_EQ(ShownName(), NameOf(ahead));
            // Unless the next draw reads the same picture ahead once more.
            if (viewer.AheadPath() != ahead) {
                EXPECT_EQ(Fs.Reads(ahead), reads);
            }
        }
        // After a key, the next in order.
        Key(Qt::Key_Left);
        WaitForPicture();
        EXPECT_EQ(viewer.AheadPath(), viewer.ViewerPictures->UpcomingNext());
        EXPECT_TRUE(Errors.empty());
    }
}

TEST_F(PictureLoaderTest, TheFirstTicksPictureIsReadAheadOnceTheCatalogueArrives) {
    for (const bool random : {false, true}) {
        SCOPED_TRACE(random);
        Order(random);
        // On screen before the folders are read, as at a start.
        TViewer& viewer = StartViewer(nullptr, &Fs, false);
        viewer.show();
        ASSERT_TRUE(viewer.AheadPath().empty());
        WaitForCatalogue();
        const std::string ahead = viewer.AheadPath();
        ASSERT_FALSE(ahead.empty());
        WaitUntil([&] { return viewer.AheadReady(); });
        const int reads = Fs.Reads(ahead);
        emit viewer.Timer1->Timeout();
        WaitForPicture();
        EXPECT_EQ(ShownName(), NameOf(ahead));
        if (viewer.AheadPath() != ahead) { // not drawn again for the next tick
            EXPECT_EQ(Fs.Reads(ahead), reads);
        }

        // A catalogue read again without the picture the next tick was to show: the one
        // that now comes next is read ahead instead.
        const std::string gone = viewer.AheadPath();
        ASSERT_TRUE(QTest::qWaitFor([&] { return QFile::remove(QString::fromStdString(gone)); }));
        viewer.RescanCatalogue();
        WaitForCatalogue();
        EXPECT_NE(viewer.AheadPath(), gone);
        EXPECT_EQ(viewer.AheadPath(), random ? viewer.ViewerPictures->UpcomingRandom()
                                             : viewer.ViewerPictures->UpcomingNext());
        MakePicture(NameOf(gone), 100, 255);
    }
}

TEST_F(PictureLoaderTest, APictureChangedAfterItWasReadAheadIsReadAgain) {
    TViewer& viewer = StartShown();
    const std::string ahead = viewer.AheadPath();
    ASSERT_EQ(ahead, viewer.ViewerPictures->UpcomingNext());
    WaitUntil([&] { return viewer.AheadReady(); });
    ASSERT_EQ(Fs.Reads(ahead), 1);
    QImage wider(400, 255, QImage::Format_RGB32);
    wider.fill(Qt::darkGreen);
    ASSERT_TRUE(wider.save(QString::fromStdString(ahead), "JPG"));
    emit viewer.Timer1->Timeout();
    WaitForPicture();
    EXPECT_EQ(Fs.Reads(ahead), 2);
    EXPECT_EQ(viewer.Width(), 340); // 400 x 255 fitted into the default box
}

TEST_F(PictureLoaderTest, TheWindowGoesWithoutWaitingForAStalledRead) {
    TViewer& viewer = StartShown();
    Fs.Stall(viewer.ViewerPictures->UpcomingNext());
    emit viewer.Timer1->Timeout();
    WaitUntil([this] { return Fs.Waiting(); });
    Viewer_.reset(); // returns while the read still hangs
    EXPECT_TRUE(Fs.Waiting());
    Fs.Release();
    WaitUntil([this] { return !Fs.Waiting(); });
    QCoreApplication::processEvents(); // the abandoned answer finds no one
}

TEST_F(PictureLoaderTest, APictureDrawnLargerThanItWasReadForIsReadAgainOnce) {
    const std::string path = MakePicture("d.jpg", 1200, 1020); // drawn at a quarter at first
    TViewer& viewer = StartShown();
    Show(path);
    Paint();
    ASSERT_FALSE(viewer.PicturePending());
    const int reads = Fs.Reads(path);
    // The box grows as the options dialog grows it: the window first, stretching what is kept.
    viewer.ViewerOptions->ViewerWidth = 600;
    viewer.ViewerOptions->ViewerHeight = 510;
    viewer.SetWidth(600);
    viewer.SetHeight(510);
    // The paint only draws: the read it found due starts after it.
    viewer.repaint();
    EXPECT_FALSE(viewer.PicturePending());
    QCoreApplication::processEvents();
    EXPECT_TRUE(viewer.PicturePending());
    WaitForPicture();
    EXPECT_GT(Fs.Reads(path), reads);
    EXPECT_EQ(Bounds().size(), QSize(600, 510));
    // Drawn from the new read: no more reading.
    Paint();
    EXPECT_FALSE(viewer.PicturePending());
    EXPECT_TRUE(Errors.empty());
}

TEST_F(PictureLoaderTest, AProgressiveFileFoundWholeIsCheckedAgainOnlyOnceChanged) {
    // Drawn from its first scans in the default box: the rest is checked after the paint.
    const std::string path = Dir / "pictures/p.jpg";
    const auto write = [&](int quality) {
        QImageWriter writer(QString::fromStdString(path), "jpeg");
        writer.setProgressiveScanWrite(true);
        writer.setQuality(quality);
        QImage image(2720, 2040, QImage::Format_RGB32);
        image.fill(QColor(90, 140, 60));
        ASSERT_TRUE(writer.write(image));
    };
    write(80);
    TViewer& viewer = StartShown();
    const auto showAndCheck = [&](const std::string& shown) {
        Show(shown);
        Paint();
        ASSERT_TRUE(TPictureLoader::WaitForThreads(60000));
        QCoreApplication::processEvents();
    };
    showAndCheck(path);
    ASSERT_EQ(viewer.RestChecks(), 1);
    showAndCheck(viewer.ViewerPictures->Pictures[0] == path ? viewer.ViewerPictures->Pictures[1]
                                                            : viewer.ViewerPictures->Pictures[0]);
    showAndCheck(path);
    EXPECT_EQ(viewer.RestChecks(), 1);
    write(60);
    showAndCheck(path);
    EXPECT_EQ(viewer.RestChecks(), 2);
    EXPECT_TRUE(Errors.empty());
}

TEST_F(PictureLoaderTest, AHiddenFrameMovesOnByNameAndReadsOnlyOnceShownAgain) {
    TViewer& viewer = StartShown();
    const auto pictures = viewer.ViewerPictures->Pictures;
    // Widths 100, 200, 300 for a, b and c.
    const auto widthOf = [](const std::string& path) { return 100 * (NameOf(path)[0] - 'a' + 1); };
    Show(pictures[0]);
    ASSERT_TRUE(TPictureLoader::WaitForThreads(60000));
    viewer.hide();
    const auto reads = [&] {
        int all = 0;
        for (const auto& path : pictures)
            all += Fs.Reads(path);
        return all;
    };
    const int before = reads();
    for (int tick = 0; tick < 4; ++tick) {
        emit viewer.Timer1->Timeout();
        // The show moves on, named in the title, and nothing waits for a picture.
        EXPECT_EQ(ShownName(), NameOf(viewer.ViewerPictures->History.back()));
        EXPECT_FALSE(viewer.PicturePending());
        EXPECT_TRUE(viewer.AheadPath().empty());
    }
    ASSERT_TRUE(TPictureLoader::WaitForThreads(60000));
    EXPECT_EQ(reads(), before);
    EXPECT_EQ(viewer.Width(), widthOf(pictures[0])); // still the first picture's window
    // Shown again, the show's picture is read and drawn.
    const std::string current = viewer.ViewerPictures->History.back();
    viewer.show();
    WaitForPicture();
    EXPECT_EQ(ShownName(), NameOf(current));
    EXPECT_EQ(viewer.Width(), widthOf(current));
    EXPECT_TRUE(Errors.empty());
}

} // namespace
