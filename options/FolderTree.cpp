#include "FolderTree.h"

#include <QDir>
#include <QFile>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QStandardPaths>

TFolderTree::TFolderTree(QWidget* parent) : QTreeView(parent), Model_(new QFileSystemModel(this)) {
    // Set before the root: a model that watches starts a watcher for every folder it reads.
    Model_->setOption(QFileSystemModel::DontWatchForChanges);
    Model_->setFilter(QDir::AllDirs | QDir::Drives | QDir::NoDotAndDotDot);
    Model_->setReadOnly(true);
    Model_->setRootPath(QDir::rootPath());
    setModel(Model_);
    // The model's own root holds "/" (the drives on Windows), which shows as the top node.
    setRootIndex(Model_->index(QString()));
    for (int column = 1; column < Model_->columnCount(); ++column)
        hideColumn(column);
    header()->hide();
    setIndentation(19);
    setRootIsDecorated(false);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    header()->setStretchLastSection(false);
    SelectFolder(StartFolder());
}

QString TFolderTree::StartFolder() {
    const QString desktop = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    if (!desktop.isEmpty() && QDir(desktop).exists())
        return desktop;
    return QDir::homePath();
}

bool TFolderTree::SelectFolder(const QString& path) {
    const QModelIndex index = Model_->index(path);
    if (!index.isValid())
        return false;
    for (QModelIndex up = index.parent(); up.isValid(); up = up.parent())
        expand(up);
    expand(index);
    setCurrentIndex(index);
    scrollTo(index);
    return true;
}

std::string TFolderTree::SelectedPath() const {
    const QModelIndexList selected = selectionModel()->selectedIndexes();
    if (selected.isEmpty())
        return std::string();
    return QFile::encodeName(QDir::toNativeSeparators(Model_->filePath(selected.first())))
        .toStdString();
}
