#include "CatalogueScanner.h"

#include "FileSystem.h"
#include "ViewerPictures.h"

#include <QMetaObject>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <mutex>
#include <string_view>
#include <thread>
#include <unordered_set>

namespace {

std::atomic<int> Threads{0};

// How often a first reading of the catalogue hands over what it has found so far.
constexpr std::chrono::milliseconds PartInterval(250);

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

std::uint32_t BigEndian32(const unsigned char* p) {
    return std::uint32_t(p[0]) << 24 | std::uint32_t(p[1]) << 16 | std::uint32_t(p[2]) << 8 | p[3];
}

// Whether the top-level boxes of an ISO media file (HEIF, AVIF) fill it exactly.
bool BoxesFill(std::ifstream& file, std::uintmax_t size) {
    std::uintmax_t at = 0;
    while (at < size) {
        unsigned char head[16] = {};
        if (size - at < 8 || !file.seekg(std::streamoff(at)) ||
            !file.read(reinterpret_cast<char*>(head), 8))
            return false;
        std::uintmax_t box = BigEndian32(head);
        if (box == 0) // the last box runs to the end
            return true;
        if (box == 1) {
            if (size - at < 16 || !file.read(reinterpret_cast<char*>(head + 8), 8))
                return false;
            box = std::uintmax_t(BigEndian32(head + 8)) << 32 | BigEndian32(head + 12);
        }
        if (box < 8 || box > size - at)
            return false;
        at += box;
    }
    return size > 0;
}

// Whether the file ends as a whole picture file does: a JPEG with its end-of-image marker, a
// PNG with its end chunk, a WebP as long as its header says, a HEIF or AVIF filled by its
// boxes. A copy still under way ends short of that, however long its writer pauses.
bool EndsWhole(const std::string& path) {
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    std::ifstream file(path, std::ios::binary);
    unsigned char head[12] = {};
    unsigned char tail[8] = {};
    if (error || size < 12 || !file.read(reinterpret_cast<char*>(head), 12) ||
        !file.seekg(-8, std::ios::end) || !file.read(reinterpret_cast<char*>(tail), 8))
        return false;
    if (head[0] == 0xFF && head[1] == 0xD8)
        return tail[6] == 0xFF && tail[7] == 0xD9;
    if (std::memcmp(head, "\x89PNG", 4) == 0)
        return std::memcmp(tail, "IEND\xAE\x42\x60\x82", 8) == 0;
    if (std::memcmp(head, "RIFF", 4) == 0 && std::memcmp(head + 8, "WEBP", 4) == 0)
        return std::uintmax_t(head[4] | head[5] << 8 | head[6] << 16 |
                              std::uint32_t(head[7]) << 24) +
                   8 ==
               size;
    if (std::memcmp(head + 4, "ftyp", 4) == 0) {
        file.clear();
        return BoxesFill(file, size);
    }
    return false;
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
        if (!(now == stamp) || (now.Time > settled && !EndsWhole(path)))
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
             const std::vector<std::string>* known,
             const std::function<void(const std::vector<std::string>&)>& part) {
    TViewerPictures catalogue(&fs, 0);
    catalogue.AllFormats = scan.AllFormats;
    // The first pictures found, then what has been found every PartInterval: a frame over a
    // large library or a slow share has photos to show before the end.
    auto last = std::chrono::steady_clock::now();
    std::size_t told = 0;
    if (part) {
        catalogue.FolderRead = [&] {
            const auto now = std::chrono::steady_clock::now();
            const std::size_t found = catalogue.Pictures.size();
            if (found == told || (told > 0 && now - last < PartInterval))
                return;
            last = now;
            told = found;
            part(catalogue.Pictures);
        };
    }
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
    scan->AllFormats = AllFormats;
    const auto post = [mailbox = Mailbox_](std::shared_ptr<TCatalogueScan> scan) {
        const std::lock_guard<std::mutex> lock(mailbox->Lock);
        if (TCatalogueScanner* receiver = mailbox->Receiver)
            QMetaObject::invokeMethod(
                receiver, [receiver, scan] { receiver->Deliver(scan); }, Qt::QueuedConnection);
    };
    std::function<void(const std::vector<std::string>&)> part;
    if (!adding && !known)
        part = [post, generation = scan->Generation](const std::vector<std::string>& pictures) {
            auto soFar = std::make_shared<TCatalogueScan>();
            soFar->Generation = generation;
            soFar->Partial = true;
            soFar->Pictures = pictures;
            post(std::move(soFar));
        };
    ++Threads;
    // Detached: a scan stuck in a hung mount is abandoned, never waited for, also at exit.
    std::thread([fs = &Fs_, post, part, scan, folder, recurse, known] {
        RunScan(*fs, *scan, folder, recurse, known.get(), part);
        post(scan);
        --Threads;
    }).detach();
}

void TCatalogueScanner::Deliver(const std::shared_ptr<TCatalogueScan>& scan) {
    scan->Latest = scan->Generation == Started_;
    if (scan->Partial) {
        if (scan->Latest)
            emit Scanned(*scan);
        return;
    }
    if (scan->Latest)
        Delivered_ = Started_;
    else if (!scan->Adding)
        return;
    emit Scanned(*scan);
}
