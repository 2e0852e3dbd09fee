// Fuzz target: a settings file's bytes through the parser and the store. Whatever loads (as
// far as it loads) must save, and what is saved must load back to the same settings and save
// again to the same bytes. A file that could not all be loaded is kept, byte for byte, as ".bad".
#include "Errors.h"
#include "FileSystem.h"
#include "FuzzCheck.h"
#include "RegFileDocument.h"
#include "RegFileStore.h"
#include "ViewerOptions.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

namespace {

// Every non-empty path is a folder: the folder values of any file reach the folder list.
class TEveryFolderExists : public TFileSystem {
public:
    bool FolderExists(const std::string& path) const override { return !path.empty(); }
    bool FileExists(const std::string&) const override { return false; }
    TFolderId EnterFolder(const std::string&) const override { return {}; }
    void EnumeratePictures(const std::string&, const std::function<void(const std::string&)>&,
                           bool) const override {}
    void EnumerateSubfolders(const std::string&,
                             const std::function<void(const std::string&)>&) const override {}
};

// A folder of the run's own, in memory where there is a tmpfs: every input is saved twice.
class TScratch {
public:
    TScratch() {
        const char* shm = "/dev/shm";
        const char* tmp = std::getenv("TMPDIR");
        std::string base = std::filesystem::is_directory(shm) ? shm : (tmp && *tmp ? tmp : "/tmp");
        std::string pattern = base + "/glimmora-fuzz-XXXXXX";
        if (!mkdtemp(pattern.data()))
            std::abort();
        Folder = pattern;
    }
    ~TScratch() {
        std::error_code ignored;
        std::filesystem::remove_all(Folder, ignored);
    }
    std::string Folder;
};

std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteAll(const std::string& path, const std::uint8_t* data, std::size_t size) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    FUZZ_CHECK(out.good());
}

bool SameSettings(const TViewerOptions& a, const TViewerOptions& b) {
    for (const TViewerSetting& s : ViewerSettings())
        if (s.Switch ? a.*s.Switch != b.*s.Switch : a.*s.Number != b.*s.Number)
            return false;
    return a.Directories.Items() == b.Directories.Items();
}

// The document alone: what parses formats to a text that parses to the same text.
void CheckDocument(const std::string& text) {
    std::string formatted;
    try {
        formatted = TRegFileDocument::Parse(text).Format();
    } catch (const ERegFileSyntax& e) {
        FUZZ_CHECK(e.Line >= 1);
        return;
    }
    FUZZ_CHECK(TRegFileDocument::Parse(formatted).Format() == formatted);
}

std::unique_ptr<TViewerOptions> Options(const std::string& path) {
    static const TEveryFolderExists folders;
    return std::make_unique<TViewerOptions>(std::make_shared<TRegFileStore>(path), &folders);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const TScratch scratch;
    const std::string path = scratch.Folder + "/settings.reg";
    const std::string bad = path + ".bad";
    std::filesystem::remove(bad);
    WriteAll(path, data, size);

    CheckDocument(std::string(reinterpret_cast<const char*>(data), size));

    // A file that could not all be loaded is kept before the save replaces it.
    auto first = Options(path);
    bool loaded = true;
    try {
        first->LoadFromRegistry();
    } catch (const ERegistryException&) {
        loaded = false;
    }
    first->SaveToRegistry();
    const std::string saved = ReadAll(path);
    if (loaded)
        FUZZ_CHECK(!std::filesystem::exists(bad));
    else
        FUZZ_CHECK(ReadAll(bad) == std::string(reinterpret_cast<const char*>(data), size));

    auto second = Options(path);
    second->LoadFromRegistry();
    FUZZ_CHECK(SameSettings(*first, *second));
    second->SaveToRegistry();
    FUZZ_CHECK(ReadAll(path) == saved);
    return 0;
}
