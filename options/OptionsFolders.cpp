// The options dialog's folder list: adding, removing and rescanning folders, and the picture
// count.
#include "Options.h"

#include "PathText.h"
#include "Viewer.h"
#include "ViewerOptions.h"
#include "ViewerPictures.h"

#include <QFile>
#include <QFontMetrics>
#include <QListWidgetItem>

#include <algorithm>
#include <set>

namespace {

// Each entry keeps its folder's bytes: a name that is not valid in the display encoding is
// shown approximately but handed back to the catalogue exactly.
constexpr int FolderRole = Qt::UserRole;

} // namespace

std::string TOptions::FolderOf(const QListWidgetItem* item) {
    return item->data(FolderRole).toByteArray().toStdString();
}

void TOptions::SetFolderItems() {
    lbFolders->clear();
    const std::set<std::string>& missing = Viewer->ViewerPictures->MissingFolders;
    for (const std::string& folder : Viewer->ViewerOptions->Directories.Items()) {
        auto* item = new QListWidgetItem(lbFolders);
        item->setData(FolderRole, QByteArray::fromStdString(folder));
        ShowFolderState(item, missing.count(folder) > 0);
    }
}

void TOptions::ShowFolderState(QListWidgetItem* item, bool missing) {
    // A folder on a disk not plugged in stays listed, greyed, until it comes back.
    QString text = PathText(item->data(FolderRole).toByteArray().toStdString());
    if (missing)
        text += QStringLiteral(" (missing)");
    if (item->text() == text)
        return;
    item->setText(text);
    if (missing)
        item->setForeground(lbFolders->palette().brush(QPalette::Disabled, QPalette::Text));
    else
        item->setData(Qt::ForegroundRole, QVariant());
}

void TOptions::ViewerCatalogueChange() {
    ShowPictureCount();
    const std::vector<std::string>& folders = Viewer->ViewerOptions->Directories.Items();
    bool same = lbFolders->count() == static_cast<int>(folders.size());
    for (int i = 0; same && i < lbFolders->count(); ++i)
        same = FolderOf(lbFolders->item(i)) == folders[static_cast<size_t>(i)];
    if (!same) {
        SetFolderItems();
        UpdateFolderListExtent();
        return;
    }
    const std::set<std::string>& missing = Viewer->ViewerPictures->MissingFolders;
    for (int i = 0; i < lbFolders->count(); ++i)
        ShowFolderState(lbFolders->item(i), missing.count(folders[static_cast<size_t>(i)]) > 0);
    UpdateFolderListExtent();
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

// Adding, removing and rescanning return at once: the catalogue is read off the window's thread
// and the count and list follow when it arrives (ViewerCatalogueChange).
void TOptions::bAddClick() {
    Viewer->AddCatalogueFolder(ShellTreeView1->SelectedPath(),
                               Viewer->ViewerOptions->RecurseDirectories);
}

void TOptions::bRemoveClick() {
    // Every selected folder goes first, then one rescan reads what is left.
    std::vector<std::string> removed;
    for (int i = 0; i < lbFolders->count(); ++i)
        if (lbFolders->item(i)->isSelected())
            removed.push_back(FolderOf(lbFolders->item(i)));
    Viewer->RemoveCatalogueFolders(removed);
    SetFolderItems();
    UpdateFolderListExtent();
}

void TOptions::bRefreshClick() {
    SetFolderItems();
    UpdateFolderListExtent();
    Viewer->RescanCatalogue();
}
