// What the window's thread waits for at start and at a removal of many folders, before and
// after the catalogue was read off it, over a tree of photos on the local disk.
//
//   glimmora_start_bench [--folders 1000] [--files 100] [--repetitions 5] [--remove-before]
//
// Rows, each best of N after a round that warms the caches (wall and CPU of this process):
//   start before   the settings loaded with every folder checked to exist, then Rebuild: what
//                  the window's thread did before the viewer could come up
//   start after    the settings loaded, then TPhotoLibrary::Reread: what it does now
//   complete       from the Reread until the catalogue arrives on the window's thread, each
//                  folder watched on the way
//   arrive         taking the arrived catalogue in (the handler on the window's thread)
//   remove before  all folders but one removed one by one, each RemoveFolder rebuilding (only
//                  with --remove-before: it takes minutes at 1,000 folders)
//   remove after   the same folders taken out of the list, then SetFolders
#include "BenchTiming.h"
#include "FileSystem.h"
#include "PhotoLibrary.h"
#include "RegFileStore.h"
#include "ViewerOptions.h"
#include "ViewerPictures.h"

#include <QCoreApplication>
#include <QEventLoop>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

void MakeTree(const std::string& root, int folders, int files, TViewerOptions& options) {
    for (int d = 0; d < folders; ++d) {
        const std::string folder = root + "/" + std::to_string(d);
        mkdir(folder.c_str(), 0755);
        options.AddDirectory(folder);
        const int fd = open(folder.c_str(), O_DIRECTORY | O_RDONLY | O_CLOEXEC);
        for (int i = 0; i < files; ++i)
            close(openat(fd, ("IMG_" + std::to_string(i) + ".jpg").c_str(),
                         O_CREAT | O_WRONLY | O_CLOEXEC, 0644));
        close(fd);
    }
}

// Runs one Rescan (or the given start of one) and waits for its arrival, timing both parts.
struct TScanTimes {
    TTiming Start, Complete, Arrive;
    size_t Pictures = 0;
};

TScanTimes TimeScan(TPhotoLibrary& library, const std::function<void()>& start) {
    TScanTimes times;
    QEventLoop loop;
    std::chrono::steady_clock::time_point begun;
    TViewerPictures catalogue(nullptr, 1u);
    const auto connection = QObject::connect(&library, &TPhotoLibrary::CatalogueRead, [&] {
        times.Complete.Wall =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - begun)
                .count();
        // What the viewer does with it on the window's thread.
        times.Arrive = Time([&] {
            catalogue.Pictures = library.Pictures();
            catalogue.MissingFolders = library.Missing();
        });
        times.Pictures = catalogue.Pictures.size();
        loop.quit();
    });
    begun = std::chrono::steady_clock::now();
    times.Start = Time(start);
    loop.exec();
    QObject::disconnect(connection);
    return times;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    int folders = 1000, files = 100, repetitions = 5;
    bool removeBefore = false;
    for (int i = 1; i < argc; ++i) {
        const std::string option = argv[i];
        if (option == "--remove-before")
            removeBefore = true;
        else if (i + 1 < argc && option == "--folders")
            folders = std::atoi(argv[++i]);
        else if (i + 1 < argc && option == "--files")
            files = std::atoi(argv[++i]);
        else if (i + 1 < argc && option == "--repetitions")
            repetitions = std::max(1, std::atoi(argv[++i]));
        else {
            std::fprintf(stderr, "unknown option %s\n", option.c_str());
            return 2;
        }
    }
    const char* base = std::getenv("TMPDIR");
    std::string root = std::string(base && *base ? base : "/tmp") + "/glimmora-start-XXXXXX";
    if (!mkdtemp(root.data())) {
        std::perror("mkdtemp");
        return 1;
    }
    const std::string settings = root + "/settings.reg";
    {
        TViewerOptions saved(std::make_shared<TRegFileStore>(settings));
        MakeTree(root, folders, files, saved);
        saved.SaveToRegistry();
    }
    const TFileSystem& fs = TFileSystem::Native();
    TPhotoLibrary library(fs);

    std::vector<TTiming> before, after, complete, arrive, removeAfter;
    size_t pictures = 0;
    for (int r = 0; r <= repetitions; ++r) {
        TViewerOptions old(std::make_shared<TRegFileStore>(settings));
        TViewerPictures catalogue(nullptr, 1u);
        const TTiming b = Time([&] {
            old.LoadFromRegistry();
            for (const std::string& folder : old.Directories.Items())
                (void)fs.FolderExists(folder);
            catalogue.Rebuild(old.Directories);
        });
        TViewerOptions now(std::make_shared<TRegFileStore>(settings));
        TTiming load;
        const TScanTimes s = TimeScan(library, [&] {
            load = Time([&] { now.LoadFromRegistry(); });
            library.Reread(now.Directories);
        });
        const TScanTimes rm = TimeScan(library, [&] {
            while (now.Directories.Count() > 1)
                now.Directories.Delete(now.Directories.Count() - 1);
            library.SetFolders(now.Directories);
        });
        pictures = s.Pictures;
        if (r == 0)
            continue;
        before.push_back(b);
        after.push_back(s.Start);
        complete.push_back({s.Complete.Wall, 0});
        arrive.push_back(s.Arrive);
        removeAfter.push_back(rm.Start);
    }
    std::printf("%zu pictures in %d folders, best of %d, milliseconds\n", pictures, folders,
                repetitions);
    std::printf("%-14s %9s %9s\n", "", "wall", "cpu");
    const auto row = [](const char* name, const TTiming& t) {
        std::printf("%-14s %9.1f %9.1f\n", name, t.Wall, t.Cpu);
    };
    row("start before", Best(before));
    row("start after", Best(after));
    row("complete", Best(complete));
    row("arrive", Best(arrive));
    if (removeBefore) {
        TViewerOptions loaded(std::make_shared<TRegFileStore>(settings));
        loaded.LoadFromRegistry();
        TViewerPictures catalogue(nullptr, 1u);
        std::vector<std::string> gone(loaded.Directories.Items().begin() + 1,
                                      loaded.Directories.Items().end());
        row("remove before", Time([&] {
                for (const std::string& folder : gone)
                    catalogue.RemoveFolder(folder, loaded.Directories);
            }));
    }
    row("remove after", Best(removeAfter));
    std::filesystem::remove_all(root);
    return 0;
}
