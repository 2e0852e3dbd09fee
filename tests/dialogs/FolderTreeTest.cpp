// The folder tree: where it starts, and the path it hands over.
#include "FolderTree.h"

#include <QDir>
#include <QFileSystemModel>

#include <gtest/gtest.h>

namespace {

// The tests run with a temporary folder as the home folder (main.cpp).
TEST(FolderTreeTest, StartsAtTheDesktopFolderOrElseTheHomeFolder) {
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
    EXPECT_FALSE(tree.SelectFolder(QStringLiteral("/no/such/folder/anywhere")));
}

} // namespace
