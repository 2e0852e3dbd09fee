#pragma once
// The tree of folders from which the user picks one to add: every folder below the file
// system's root (the drives on Windows), hidden ones left out, read when a branch is opened
// and not watched for changes.

#include <QTreeView>

#include <string>

class QFileSystemModel;

class TFolderTree : public QTreeView {
    Q_OBJECT
public:
    // Built with the user's desktop folder selected and opened, or the home folder where
    // there is no desktop folder.
    explicit TFolderTree(QWidget* parent = nullptr);

    // Selects the folder, opening the branches down to it and the folder itself; false when
    // the tree does not hold it.
    bool SelectFolder(const QString& path);
    // The selected folder's path in the file system's own encoding; empty when none is selected.
    std::string SelectedPath() const;

    // The desktop folder when it exists, else the home folder.
    static QString StartFolder();

protected:
    void showEvent(QShowEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    // Keeps the start folder in view whenever the model adds or moves rows while the tree is
    // shown, until the user first clicks, types or scrolls in it.
    void QueueScrollToStart();
    void ScrollToStart();
    void EndScrollToStart();

    QFileSystemModel* Model_;
    bool StartPending_ = false;
    bool ScrollQueued_ = false;
};
