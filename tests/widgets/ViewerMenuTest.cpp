// The viewer's menu: the program's four commands in their order, the extras after them.
#include "SessionNotes.h"
#include "ViewerFixture.h"

#include <QAction>
#include <QMenu>
#include <QSystemTrayIcon>

#include <cstdio>

namespace {

using ViewerMenuTest = ViewerFixture;

// Separators become "-", so that one list comparison covers both the texts and the grouping. The
// texts keep their "&", which makes a changed access key show up as well.
QStringList Captions(const QMenu& menu) {
    QStringList captions;
    for (const QAction* action : menu.actions())
        captions << (action->isSeparator() ? QStringLiteral("-") : action->text());
    return captions;
}

TEST_F(ViewerMenuTest, TheFourCommandsComeFirstAndTheExtrasAfterThem) {
    TViewer& viewer = Start();
    const QStringList captions = Captions(*viewer.PopupMenu1);
    EXPECT_EQ(
        captions.mid(0, 6),
        (QStringList{QStringLiteral("&Show"), QStringLiteral("&Options..."), QStringLiteral("-"),
                     QStringLiteral("&About..."), QStringLiteral("-"), QStringLiteral("E&xit")}));
    EXPECT_TRUE(captions.contains(QStringLiteral("Start at &login")));
    // Index 6 is the separator after the first block, so the first extra can stand at 7 at the
    // earliest.
    EXPECT_GT(captions.indexOf(QStringLiteral("Start at &login")), 6);
    EXPECT_GT(captions.indexOf(QStringLiteral("Also PNG, &WebP, HEIF and AVIF")),
              captions.indexOf(QStringLiteral("Start at &login")));
}

TEST_F(ViewerMenuTest, AllFormatsSwitchSavesAndRescans) {
    MakePicture("a.jpg", 40, 30);
    // Only its place in the catalogue is counted; the test never puts this file on screen.
    Dir.MakeFile("pictures/b.png");
    Settings([&](TViewerOptions& o) { o.AddDirectory(PictureFolder()); });
    TViewer& viewer = Start();
    emit viewer.PopupMenu1->aboutToShow();
    EXPECT_FALSE(viewer.aAllFormats->isChecked());
    EXPECT_EQ(viewer.ViewerPictures->Pictures.size(), 1u);

    viewer.aAllFormats->trigger();
    // The rescan's result is not there when trigger() returns, so the count may be read only after
    // this wait.
    WaitForCatalogue();
    EXPECT_TRUE(viewer.aAllFormats->isChecked());
    EXPECT_EQ(viewer.ViewerPictures->Pictures.size(), 2u);
    EXPECT_TRUE(SavedSettings()->AllPictureFormats);

    // The next start keeps it.
    TViewer& again = Start();
    emit again.PopupMenu1->aboutToShow();
    EXPECT_TRUE(again.aAllFormats->isChecked());
    // Two pictures right after the start show that the saved switch already governs the first
    // scan, not just the menu's check mark.
    EXPECT_EQ(again.ViewerPictures->Pictures.size(), 2u);

    // The way back matters too: the PNG has to leave the catalogue, not merely stay out of later
    // scans.
    again.aAllFormats->trigger();
    WaitForCatalogue();
    EXPECT_EQ(again.ViewerPictures->Pictures.size(), 1u);
    EXPECT_FALSE(SavedSettings()->AllPictureFormats);
    EXPECT_TRUE(Errors.empty());
}

TEST_F(ViewerMenuTest, StartAtLoginShowsWhetherTheEntryExists) {
#ifdef _WIN32
    GTEST_SKIP() << "the entry is the user's own Run key on Windows (AutostartWinTest tests it)";
#endif
    TViewer& viewer = Start();
    // The entry is expected below the test's temporary folder, so the user's own autostart folder
    // is not touched.
    const std::string entry = Dir / "config/autostart/glimmora.desktop";
    emit viewer.PopupMenu1->aboutToShow();
    EXPECT_FALSE(viewer.aStartAtLogin->isChecked());

    viewer.aStartAtLogin->trigger();
    EXPECT_TRUE(viewer.aStartAtLogin->isChecked());
    EXPECT_TRUE(PathExists(entry));

    // The user removes the entry by hand: the next look at the menu shows it off.
    std::remove(entry.c_str());
    // The check mark follows the file, not a remembered state, and this signal is what makes the
    // viewer look again.
    emit viewer.PopupMenu1->aboutToShow();
    EXPECT_FALSE(viewer.aStartAtLogin->isChecked());

    // From off, the first trigger writes the entry and the second removes it.
    viewer.aStartAtLogin->trigger();
    viewer.aStartAtLogin->trigger();
    EXPECT_FALSE(PathExists(entry));
    EXPECT_TRUE(Errors.empty());
}

TEST_F(ViewerMenuTest, AnEntryThatCannotBeWrittenIsReportedAndShownOff) {
#ifdef _WIN32
    GTEST_SKIP() << "the entry is the user's own Run key on Windows: no folder to block";
#endif
    Dir.MakeFolder("config");
    // With a plain file of that name in the way, the autostart folder cannot be created, so
    // writing the entry fails.
    Dir.MakeFile("config/autostart"); // a file where the folder should be
    TViewer& viewer = Start();
    // Qt flips a checkable action before its handler runs, so after the failure the viewer has to
    // take the check mark back.
    viewer.aStartAtLogin->trigger();
    EXPECT_FALSE(viewer.aStartAtLogin->isChecked());
    ASSERT_EQ(Errors.size(), 1u);
}

} // namespace

namespace {

// Qt's offscreen platform, which the tests run on, has no system tray.
TEST_F(ViewerMenuTest, WithoutATrayTheFirstHideEverSaysHowToBringTheViewerBack) {
    // The hint depends on there being no tray; on a platform with one the test would prove
    // nothing, so it stops here.
    ASSERT_FALSE(QSystemTrayIcon::isSystemTrayAvailable());
    TViewer& viewer = Start();
    viewer.show();
    // The command toggles: it hides a visible viewer and shows a hidden one, which is why the same
    // call below brings the viewer back before close().
    viewer.aShowExecute();
    ASSERT_FALSE(viewer.isVisible());
    EXPECT_EQ(Notes, std::vector<std::string>{NoTrayHintText});
    EXPECT_TRUE(Current().NoTrayHintShown);
    viewer.aShowExecute();
    viewer.close(); // the window manager's close hides as well
    ASSERT_FALSE(viewer.isVisible());
    EXPECT_EQ(Notes.size(), 1u) << "told twice";

    // Once told, never again, also after a restart.
    Settings([](TViewerOptions& o) { o.NoTrayHintShown = true; });
    // Drops the hint from the first half, so that an empty list at the end speaks for the
    // restarted viewer alone.
    Notes.clear();
    TViewer& again = Start();
    again.show();
    again.aShowExecute();
    ASSERT_FALSE(again.isVisible());
    EXPECT_TRUE(Notes.empty());
}

} // namespace
