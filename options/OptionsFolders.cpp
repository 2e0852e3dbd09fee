// The options dialog's folder list: adding, removing and rescanning folders, and the picture
// count.
#include "Options.h"

#include "Viewer.h"
#include "ViewerOptions.h"
#include "ViewerPictures.h"

#include <QApplication>
#include <QFile>
#include <QFontMetrics>
#include <QListWidgetItem>

#include <algorithm>

namespace {

// The wait cursor while the catalogue scans, also when the scan fails.
class TWaitCursor {
public:
    TWaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~TWaitCursor() { QApplication::restoreOverrideCursor(); }
    TWaitCursor(const TWaitCursor&) = delete;
    TWaitCursor& operator=(const TWaitCursor&) = delete;
};

// Each entry keeps its folder's bytes: a name that is not valid in the display encoding is
// shown approximately but handed back to the catalogue exactly.
constexpr int FolderRole = Qt::UserRole;

} // namespace

std::string TOptions::FolderOf(const QListWidgetItem* item) {
    return item->data(FolderRole).toByteArray().toStdString();
}

void TOptions::SetFolderItems() {
    lbFolders->clear();
    for (const std::string& folder : Viewer->ViewerOptions->Directories.Items()) {
        const QByteArray bytes = QByteArray::fromStdString(folder);
        auto* item = new QListWidgetItem(QFile::decodeName(bytes), lbFolders);
        item->setData(FolderRole, bytes);
    }
}

void TOptions::UpdateFolderListExtent() {
    const QFontMetrics metrics(lbFolders->font());
    int widest = 0;
    for (int i = 0; i < lbFolders->count(); ++i)
        widest = std::max(widest,
                          metrics.horizontalAdvance(lbFolders->item(i)->text() + QLatin1Char('x')));
    // The list lays its entries out as wide as their size hint and scrolls to the widest one;
    // each entry still paints its highlight across the whole visible row.
    const int rowHeight = std::max(13, metrics.height());
    for (int i = 0; i < lbFolders->count(); ++i)
        lbFolders->item(i)->setSizeHint(QSize(widest, rowHeight));
}

void TOptions::ShowPictureCount() {
    lbPictureCount->setText(
        QStringLiteral("Pictures: %1").arg(Viewer->ViewerPictures->Pictures.size()));
}

void TOptions::bAddClick() {
    const std::string folder = ShellTreeView1->SelectedPath();
    {
        TWaitCursor wait;
        Viewer->ViewerPictures->AddFolder(folder, Viewer->ViewerOptions->RecurseDirectories,
                                          Viewer->ViewerOptions->Directories);
    }
    ShowPictureCount();
    SetFolderItems();
    UpdateFolderListExtent();
}

void TOptions::bRemoveClick() {
    // The list stays as it is until every selected folder is gone, so its indexes hold.
    const int n = lbFolders->count();
    {
        TWaitCursor wait;
        for (int i = 0; i < n; ++i)
            if (lbFolders->item(i)->isSelected())
                Viewer->ViewerPictures->RemoveFolder(FolderOf(lbFolders->item(i)),
                                                     Viewer->ViewerOptions->Directories);
    }
    ShowPictureCount();
    SetFolderItems();
    UpdateFolderListExtent();
}

void TOptions::bRefreshClick() {
    // The list is reloaded before the rescan: a folder the rescan drops stays listed until the
    // next reload, while the count already leaves its pictures out.
    SetFolderItems();
    UpdateFolderListExtent();
    {
        TWaitCursor wait;
        Viewer->ViewerPictures->Rebuild(Viewer->ViewerOptions->Directories);
    }
    ShowPictureCount();
}
