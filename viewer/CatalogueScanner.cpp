#include "CatalogueScanner.h"

#include "FileSystem.h"
#include "ViewerPictures.h"

#include <QMetaObject>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <string_view>
#include <thread>
#include <unordered_set>

namespace {

std::atomic<int> Threads{0};

// The parent of the path, "" at the top.
std::string ParentOf(const std::string& path) {
    const size_t end = path.find_last_not_of("/\\");
    if (end == std::string::npos)
        return std::string();
    const size_t delim = path.find_last_of("/\\", end);
    if (delim == std::string::npos)
        return std::string();
    return path.substr(0, delim == 0 ? 1 : delim);
}

void FindWatches(const TFileSystem& fs, TCatalogueScan& scan) {
    std::set<std::string> parents;
    for (const std::string& folder : scan.Folders.Items()) {
        if (scan.Missing.count(folder) == 0) {
            if (fs.IsNetworkFolder(folder))
                scan.Unwatched = true;
            else
                scan.Watch.push_back(folder);
            continue;
        }
        // A missing folder comes back when its nearest parent that exists changes.
        std::string parent = ParentOf(folder);
        while (!parent.empty() && !fs.FolderExists(parent))
            parent = ParentOf(parent);
        if (parent.empty() || fs.IsNetworkFolder(parent))
            scan.Unwatched = true;
        else if (parents.insert(parent).second)
            scan.Watch.push_back(parent);
    }
}

// A file's size and modification time; equal stamps of one file half a second apart say no
// one wrote to it meanwhile.
struct TStamp {
    std::uintmax_t Size = 0;
    std::filesystem::file_time_type Time;
    bool operator==(const TStamp& o) const { return Size == o.Size && Time == o.Time; }
};

TStamp StampOf(const std::string& path) {
    std::error_code error;
    TStamp stamp;
    stamp.Size = std::filesystem::file_size(path, error);
    stamp.Time = std::filesystem::last_write_time(path, error);
    return stamp;
}

// Whether the file ends as a whole JPEG does, with the end-of-image marker: a copy still under
// way ends inside the data, where the marker cannot occur, however long its writer pauses.
bool EndsAsJpeg(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    char tail[2] = {};
    return file.seekg(-2, std::ios::end) && file.read(tail, 2) &&
           static_cast<unsigned char>(tail[0]) == 0xFF &&
           static_cast<unsigned char>(tail[1]) == 0xD9;
}

// Takes out of scan.Pictures each picture not in known that is still being written: one whose
// size or time changes within half a second, or that does not end as a whole JPEG and was
// written to less than ten seconds ago (a damaged one joins once left alone that long).
void LeaveOutUnfinished(const std::vector<std::string>& known, TCatalogueScan& scan) {
    const std::unordered_set<std::string_view> old(known.begin(), known.end());
    std::map<std::string, TStamp> fresh;
    for (const std::string& path : scan.Pictures)
        if (old.count(path) == 0)
            fresh.emplace(path, StampOf(path));
    if (fresh.empty())
        return;
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    const auto settled = std::filesystem::file_time_type::clock::now() - std::chrono::seconds(10);
    std::set<std::string> unfinished;
    for (const auto& [path, stamp] : fresh) {
        const TStamp now = StampOf(path);
        if (!(now == stamp) || (now.Time > settled && !EndsAsJpeg(path)))
            unfinished.insert(path);
    }
    if (unfinished.empty())
        return;
    scan.Settling = true;
    scan.Pictures.erase(std::remove_if(scan.Pictures.begin(), scan.Pictures.end(),
                                       [&](const std::string& p) { return unfinished.count(p); }),
                        scan.Pictures.end());
}

// The scan itself, on its own thread. Its catalogue is a scratch one: the viewer's is touched
// only on the window's thread.
void RunScan(const TFileSystem& fs, TCatalogueScan& scan, const std::string& folder, bool recurse,
             const std::vector<std::string>* known) {
    TViewerPictures catalogue(&fs, 0);
    const TFolderList before = scan.Adding ? scan.Folders : TFolderList();
    try {
        TViewerPictures::TListings listings;
        if (scan.Adding)
            listings = catalogue.ListFolder(folder, recurse, scan.Folders);
        scan.Rebuilt = true;
        catalogue.Rebuild(scan.Folders, &listings);
    } catch (...) {
        scan.Error = std::current_exception();
    }
    // What an add listed stays listed also where its walk failed further on.
    if (scan.Adding)
        for (const std::string& f : scan.Folders.Items())
            if (before.IndexOf(f) < 0)
                scan.Added.push_back(f);
    scan.Pictures = std::move(catalogue.Pictures);
    if (known)
        LeaveOutUnfinished(*known, scan);
    scan.Missing = std::move(catalogue.MissingFolders);
    if (!scan.Error)
        FindWatches(fs, scan);
}

} // namespace

// Where a scan thread hands its result: the scanner while it lives. The lock makes posting
// and the scanner's end exclude each other, so nothing is posted to a scanner being destroyed.
struct TCatalogueScanner::TMailbox {
    std::mutex Lock;
    TCatalogueScanner* Receiver = nullptr;
};

TCatalogueScanner::TCatalogueScanner(const TFileSystem& fs, QObject* parent)
    : QObject(parent), Fs_(fs), Mailbox_(std::make_shared<TMailbox>()) {
    Mailbox_->Receiver = this;
}

TCatalogueScanner::~TCatalogueScanner() {
    const std::lock_guard<std::mutex> lock(Mailbox_->Lock);
    Mailbox_->Receiver = nullptr;
}

int TCatalogueScanner::ThreadsRunning() {
    return Threads.load();
}

void TCatalogueScanner::Rescan(const TFolderList& folders,
                               std::shared_ptr<const std::vector<std::string>> known) {
    Start(folders, false, std::string(), false, std::move(known));
}

void TCatalogueScanner::Add(const std::string& folder, bool recurse, const TFolderList& folders) {
    Start(folders, true, folder, recurse, nullptr);
}

void TCatalogueScanner::Start(TFolderList folders, bool adding, const std::string& folder,
                              bool recurse, std::shared_ptr<const std::vector<std::string>> known) {
    auto scan = std::make_shared<TCatalogueScan>();
    scan->Generation = ++Started_;
    scan->Adding = adding;
    scan->Folders = std::move(folders);
    ++Threads;
    // Detached: a scan stuck in a hung mount is abandoned, never waited for, also at exit.
    std::thread([fs = &Fs_, mailbox = Mailbox_, scan, folder, recurse, known] {
        RunScan(*fs, *scan, folder, recurse, known.get());
        const std::lock_guard<std::mutex> lock(mailbox->Lock);
        if (TCatalogueScanner* receiver = mailbox->Receiver)
            QMetaObject::invokeMethod(
                receiver, [receiver, scan] { receiver->Deliver(scan); }, Qt::QueuedConnection);
        --Threads;
    }).detach();
}

void TCatalogueScanner::Deliver(const std::shared_ptr<TCatalogueScan>& scan) {
    scan->Latest = scan->Generation == Started_;
    if (scan->Latest)
        Delivered_ = Started_;
    else if (!scan->Adding)
        return;
    emit Scanned(*scan);
}
