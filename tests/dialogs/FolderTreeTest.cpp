// The folder tree: where it starts, and the path it hands over.
#include "FolderTree.h"

#include <QDir>
#include <QFileSystemModel>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// The tests run with a temporary folder as the home folder (main.cpp).
TEST(FolderTreeTest, StartsAtTheDesktopFolderOrElseTheHomeFolder) {
#ifdef _WIN32
    GTEST_SKIP() << "Qt takes the home folder on Windows from the user's profile, not from "
                    "USERPROFILE: no home folder of the test's own to make folders in";
#endif
    const QString desktop = QDir::home().filePath(QStringLiteral("Desktop"));
    ASSERT_FALSE(QDir(desktop).exists());
    {
        TFolderTree tree;
        EXPECT_EQ(tree.SelectedPath(), QDir::homePath().toStdString());
        EXPECT_TRUE(tree.isExpanded(tree.currentIndex()));
    }
    ASSERT_TRUE(QDir::home().mkdir(QStringLiteral("Desktop")));
    {
        TFolderTree tree;
        EXPECT_EQ(tree.SelectedPath(), desktop.toStdString());
        EXPECT_TRUE(tree.isExpanded(tree.currentIndex()));
        EXPECT_TRUE(tree.isExpanded(tree.currentIndex().parent()));
    }
    ASSERT_TRUE(QDir::home().rmdir(QStringLiteral("Desktop")));
}

// The folders beside the start folder are read in the background after the tree is built; the
// rows they add above it must not push it out of view.
TEST(FolderTreeTest, KeepsTheStartFolderInViewWhileTheFoldersAroundItAreRead) {
#ifdef _WIN32
    GTEST_SKIP() << "Qt takes the home folder on Windows from the user's profile, not from "
                    "USERPROFILE: no home folder of the test's own to make folders in";
#endif
    QDir home = QDir::home();
    QStringList made{QStringLiteral("Desktop")};
    for (int i = 0; i < 60; ++i)
        made << QStringLiteral("A%1").arg(i, 2, 10, QLatin1Char('0'));
    for (const QString& name : made)
        ASSERT_TRUE(home.mkdir(name));
    {
        TFolderTree tree;
        tree.resize(200, 150);
        tree.show();
        auto* model = static_cast<QFileSystemModel*>(tree.model());
        const QModelIndex homeIndex = model->index(QDir::homePath());
        EXPECT_TRUE(QTest::qWaitFor([&] { return model->rowCount(homeIndex) == 61; }));
        EXPECT_EQ(tree.SelectedPath(), home.filePath(QStringLiteral("Desktop")).toStdString());
        const auto shown = [&] { // from top to bottom; the row may be wider than the view
            const QRect row = tree.visualRect(tree.currentIndex());
            return row.top() >= 0 && row.bottom() <= tree.viewport()->rect().bottom();
        };
        EXPECT_TRUE(QTest::qWaitFor(shown, 3000))
            << "row at " << tree.visualRect(tree.currentIndex()).y() << ", view "
            << tree.viewport()->height() << " high";
    }
    for (const QString& name : made)
        ASSERT_TRUE(home.rmdir(name));
}

TEST(FolderTreeTest, ListsFoldersOnlyWithoutHiddenOnesFromTheRootDownWithoutWatching) {
    TFolderTree tree;
    auto* model = static_cast<QFileSystemModel*>(tree.model());
    // The top node is the file system's root.
    const QModelIndex top = model->index(0, 0, tree.rootIndex());
    EXPECT_EQ(model->filePath(top), QDir::rootPath());
    EXPECT_TRUE(model->filter() & QDir::AllDirs);
    EXPECT_FALSE(model->filter() & (QDir::Files | QDir::Hidden | QDir::System));
    EXPECT_TRUE(model->testOption(QFileSystemModel::DontWatchForChanges));
    EXPECT_TRUE(model->isReadOnly());
}

TEST(FolderTreeTest, HandsOverNothingWhenNothingIsSelected) {
    TFolderTree tree;
    tree.clearSelection();
    EXPECT_EQ(tree.SelectedPath(), std::string());
    EXPECT_FALSE(tree.SelectFolder(QDir::rootPath() + QStringLiteral("no/such/folder/anywhere")));
}

} // namespace
