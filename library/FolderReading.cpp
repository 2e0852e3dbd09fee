#include "FolderReading.h"

#include "Delays.h"

#include "Errors.h"
#include "PictureNames.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <thread>
#include <unordered_set>

namespace {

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
bool EndsWhole(const std::string& path, std::uint64_t size) {
    std::ifstream file(path, std::ios::binary);
    unsigned char head[12] = {};
    unsigned char tail[8] = {};
    if (size < 12 || !file.read(reinterpret_cast<char*>(head), 12) ||
        !file.seekg(-8, std::ios::end) || !file.read(reinterpret_cast<char*>(tail), 8))
        return false;
    if (head[0] == 0xFF && head[1] == 0xD8)
        return tail[6] == 0xFF && tail[7] == 0xD9;
    if (std::memcmp(head, "\x89PNG", 4) == 0)
        return std::memcmp(tail, "IEND\xAE\x42\x60\x82", 8) == 0;
    if (std::memcmp(head, "RIFF", 4) == 0 && std::memcmp(head + 8, "WEBP", 4) == 0)
        return std::uint64_t(head[4] | head[5] << 8 | head[6] << 16 |
                             std::uint32_t(head[7]) << 24) +
                   8 ==
               size;
    if (std::memcmp(head + 4, "ftyp", 4) == 0) {
        file.clear();
        return BoxesFill(file, size);
    }
    return false;
}

// Whether a file first seen with stamp (now) may join: a damaged file joins once left alone
// long enough, by its own time or, where that lies (in the future), by what was seen of it.
bool Settled(const std::string& path, const TFileStamp& stamp, const TUnsettledFiles& unsettled,
             std::chrono::steady_clock::time_point now) {
    using namespace std::chrono;
    const std::int64_t old =
        duration_cast<nanoseconds>(system_clock::now().time_since_epoch() - seconds(10)).count();
    if (stamp.Time <= old || EndsWhole(path, stamp.Size))
        return true;
    const auto seen = unsettled.find(path);
    return seen != unsettled.end() && seen->second.Stamp == stamp &&
           now - seen->second.Since >= Delays::UnchangedPatience;
}

// Takes out of pictures each one not in known that is still being written, noting it in left.
void LeaveOutUnfinished(const TFileSystem& fs, const TPictureList& known,
                        const TUnsettledFiles& unsettled, std::vector<std::string>& pictures,
                        TUnsettledFiles& left) {
    if (!known)
        return;
    const std::unordered_set<std::string> old(known->begin(), known->end());
    std::map<std::string, TFileStamp> fresh;
    for (const std::string& path : pictures)
        if (old.count(path) == 0)
            fresh.emplace(path, fs.FileStamp(path));
    if (fresh.empty())
        return;
    std::this_thread::sleep_for(Delays::StampSpell);
    const auto now = std::chrono::steady_clock::now();
    for (const auto& [path, stamp] : fresh) {
        const TFileStamp later = fs.FileStamp(path);
        if (later == stamp && Settled(path, later, unsettled, now))
            continue;
        const auto seen = unsettled.find(path);
        const bool same = later == stamp && seen != unsettled.end() && seen->second.Stamp == later;
        left[path] = TUnsettledFile{later, same ? seen->second.Since : now};
    }
    if (left.empty())
        return;
    pictures.erase(std::remove_if(pictures.begin(), pictures.end(),
                                  [&](const std::string& p) { return left.count(p) > 0; }),
                   pictures.end());
}

} // namespace

TFolderProbe ProbeFolder(const TFileSystem& fs, const std::string& folder) {
    TFolderProbe probe;
    probe.Exists = fs.FolderExists(folder);
    std::string watch = folder;
    while (!watch.empty() && !(watch == folder ? probe.Exists : fs.FolderExists(watch)))
        watch = Path::Parent(watch);
    if (watch.empty() || fs.IsNetworkFolder(watch))
        return probe;
    probe.Watch = watch;
    try {
        probe.WatchId = fs.EnterFolder(watch);
    } catch (const EInOutError&) {
        // Seen by the watch all the same; its reading tells why it cannot be entered.
    }
    return probe;
}

TFolderReading ReadFolder(const TFileSystem& fs, const std::string& folder, bool allFormats,
                          const TPictureList& known, const TUnsettledFiles& unsettled) {
    TFolderReading reading;
    std::vector<std::string> pictures;
    try {
        fs.EnterFolder(folder);
        fs.EnumeratePictures(
            folder, [&](const std::string& name) { pictures.push_back(Path::Join(folder, name)); },
            allFormats);
    } catch (const EInOutError& e) {
        // Gone, or a file in its place: it may come back.
        if (e.ErrorCode == 2 || e.ErrorCode == 3 || !fs.FolderExists(folder))
            reading.Missing = true;
        else
            reading.Error = std::current_exception();
    }
    LeaveOutUnfinished(fs, known, unsettled, pictures, reading.Unsettled);
    reading.Pictures = std::make_shared<const std::vector<std::string>>(std::move(pictures));
    return reading;
}
