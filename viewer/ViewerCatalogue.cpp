// The viewer's side of the catalogue: the photo library reads and watches the listed folders,
// and the viewer takes what it tells.
#include "Viewer.h"

#include "Application.h"
#include "Errors.h"
#include "PhotoIndexer.h"
#include "PhotoLibrary.h"
#include "Trace.h"
#include "ViewerOptions.h"
#include "ViewerPictures.h"

#include "FileSystem.h"

void TViewer::CreateCatalogue() {
    Library_ = new TPhotoLibrary(*Fs_, this);
    connect(Library_, &TPhotoLibrary::PartRead, this, &TViewer::CataloguePartRead);
    connect(Library_, &TPhotoLibrary::CatalogueRead, this, &TViewer::CatalogueRead);
    connect(Library_, &TPhotoLibrary::FoldersFound, this, [this](const auto& folders) {
        bool listed = false;
        for (const std::string& folder : folders)
            listed = ViewerOptions->AddDirectory(folder) >= 0 || listed;
        if (listed)
            Library_->SetFolders(ViewerOptions->Directories);
    });
    connect(Library_, &TPhotoLibrary::ReadingFailed, this, [](const std::exception_ptr& error) {
        try {
            std::rethrow_exception(error);
        } catch (const std::exception& e) {
            Application->ShowException(e);
        }
    });
}

void TViewer::StartIndex(const std::string& folder) {
    // The catalogue holds only the formats chosen: whatever it lists may be read.
    Indexer_ = new TPhotoIndexer(folder, *Fs_, true, this);
    connect(Indexer_, &TPhotoIndexer::Opened, this,
            [this](const std::vector<TIndexedPhoto>& photos, const QString& setAside) {
                OfferIndexed(photos);
                if (!setAside.isEmpty())
                    Application->ShowException(EInOutError(
                        5, tr("The photo index was damaged or not Glimmora's: it was renamed "
                              "to %1 and a new one made.")
                               .arg(setAside)
                               .toStdString()));
            });
    connect(Indexer_, &TPhotoIndexer::Caught, this,
            [](int read) { Trace("indexed", QString::number(read)); });
    connect(Indexer_, &TPhotoIndexer::Failed, this,
            [](const QString& message) { Trace("index", message); });
    if (CatalogueRead_)
        Indexer_->Follow(Library_->Pictures());
}

bool TViewer::CatalogueBusy() const {
    return Library_ && Library_->Busy();
}

void TViewer::RescanCatalogue() {
    Library_->Reread(ViewerOptions->Directories);
}

void TViewer::AddCatalogueFolder(const std::string& folder, bool recurse) {
    Library_->Add(folder, recurse, ViewerOptions->Directories);
}

void TViewer::RemoveCatalogueFolders(const std::vector<std::string>& folders) {
    for (const std::string& folder : folders) {
        const int index = ViewerOptions->Directories.IndexOf(folder);
        if (index >= 0)
            ViewerOptions->Directories.Delete(index);
    }
    Library_->SetFolders(ViewerOptions->Directories);
}

void TViewer::CataloguePartRead() {
    TakePartCatalogue(Library_->Pictures());
}

void TViewer::OfferIndexed(const std::vector<TIndexedPhoto>& photos) {
    if (!ViewerOptions || !ViewerPictures || CatalogueRead_ || !ViewerPictures->Pictures.empty())
        return;
    // In the folders' order; within a folder the index's order until the reading corrects it.
    // Reading a photo is the check that it still exists.
    const TFolderList& folders = ViewerOptions->Directories;
    std::vector<std::vector<std::string>> byFolder(static_cast<std::size_t>(folders.Count()));
    for (const TIndexedPhoto& photo : photos) {
        const int folder = folders.IndexOf(Path::Parent(photo.Path));
        if (folder >= 0 && !photo.Hidden && photo.Width > 0)
            byFolder[static_cast<std::size_t>(folder)].push_back(photo.Path);
    }
    std::vector<std::string> pictures;
    for (const auto& folder : byFolder)
        pictures.insert(pictures.end(), folder.begin(), folder.end());
    Trace("catalogue-indexed", QString::number(pictures.size()));
    if (!pictures.empty())
        TakePartCatalogue(pictures);
}

void TViewer::TakePartCatalogue(const std::vector<std::string>& pictures) {
    // Until the catalogue has been read once, the photos found so far are shown; later
    // readings replace a whole catalogue only with a whole one.
    if (!ViewerOptions || !ViewerPictures || CatalogueRead_)
        return;
    ViewerPictures->Pictures = pictures;
    Trace("catalogue-part", QString::number(ViewerPictures->Pictures.size()));
    emit CatalogueChanged();
    // Photos are known: the start needs no options dialog.
    if (!ViewerPictures->Pictures.empty())
        OptionsWhenKnown_ = false;
    // The next in order stays where it is as the reading goes on; a random draw would be
    // made again from each larger part, each time reading another file.
    if ((!ViewerOptions->RandomImages || AheadAfterKey_) && !PicturePending())
        ReadAheadNext(AheadAfterKey_);
}

void TViewer::CatalogueRead() {
    if (!ViewerOptions || !ViewerPictures)
        return;
    // History is left as it is: it goes on holding what was shown.
    CatalogueRead_ = true;
    ViewerPictures->Pictures = Library_->Pictures();
    ViewerPictures->MissingFolders = Library_->Missing();
    Trace("catalogue", QString::number(ViewerPictures->Pictures.size()));
    if (Indexer_)
        Indexer_->Follow(ViewerPictures->Pictures);
    emit CatalogueChanged();
    // The next picture may be another in the catalogue as it now stands; at the start, the
    // first tick's picture is read while the window waits for it. A picture on its way reads
    // the next once it has come.
    if (!PicturePending())
        ReadAheadNext(AheadAfterKey_);
    if (OptionsWhenKnown_) {
        OptionsWhenKnown_ = false;
        if (ViewerPictures->Pictures.empty() && ShowOptionsHook)
            RunHandler([this] { ShowOptionsHook(); });
    }
}
