#include "FolderTree.h"

#include "PathText.h"

#include <QDir>
#include <QFile>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QScrollBar>
#include <QStandardPaths>
#include <QTimer>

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
    if (SelectFolder(StartFolder())) {
        // The model reads folders in the background and sorts what it read a moment later: each
        // time, rows may arrive above the start folder and push it out of view.
        StartPending_ = true;
        connect(Model_, &QFileSystemModel::directoryLoaded, this, &TFolderTree::QueueScrollToStart);
        connect(Model_, &QFileSystemModel::rowsInserted, this, &TFolderTree::QueueScrollToStart);
        connect(Model_, &QFileSystemModel::layoutChanged, this, &TFolderTree::QueueScrollToStart);
        connect(selectionModel(), &QItemSelectionModel::currentChanged, this,
                &TFolderTree::EndScrollToStart);
        for (QScrollBar* bar : {verticalScrollBar(), horizontalScrollBar()})
            connect(bar, &QScrollBar::actionTriggered, this, &TFolderTree::EndScrollToStart);
    }
}

void TFolderTree::showEvent(QShowEvent* event) {
    QTreeView::showEvent(event);
    ScrollToStart();
}

void TFolderTree::mousePressEvent(QMouseEvent* event) {
    EndScrollToStart();
    QTreeView::mousePressEvent(event);
}

void TFolderTree::keyPressEvent(QKeyEvent* event) {
    EndScrollToStart();
    QTreeView::keyPressEvent(event);
}

void TFolderTree::QueueScrollToStart() {
    // Once for a burst of changes, after the view has taken them all in.
    if (!StartPending_ || ScrollQueued_)
        return;
    ScrollQueued_ = true;
    QTimer::singleShot(0, this, [this] {
        ScrollQueued_ = false;
        ScrollToStart();
    });
}

void TFolderTree::ScrollToStart() {
    // In the middle, so that a scroll bar appearing later cannot hide it.
    if (StartPending_ && isVisible())
        scrollTo(currentIndex(), PositionAtCenter);
}

void TFolderTree::EndScrollToStart() {
    StartPending_ = false;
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
    return PathBytes(QDir::toNativeSeparators(Model_->filePath(selected.first())));
}
