// The settings file's load and save with many folders listed, as after a recursive add of a
// large tree: 10,000 folders by default, each one real (the load keeps only folders that
// exist), below $TMPDIR or /tmp.
//
//   glimmora_settings_bench [--folders N] [--repetitions N]
//
// Timed, best of N (wall and CPU) after one round that warms the caches:
//   save   TViewerOptions::SaveToRegistry, what every close of the options dialog does: the
//          file formatted, written beside the old one, synced and renamed over it
//   load   TViewerOptions::LoadFromRegistry into fresh settings, what every start does
#include "BenchTiming.h"
#include "RegFileStore.h"
#include "ViewerOptions.h"

#include <algorithm>
#include <chrono>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <sys/resource.h>
#include <sys/stat.h>

namespace {} // namespace

int main(int argc, char** argv) {
    int folders = 10000, repetitions = 7;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string option = argv[i];
        if (option == "--folders")
            folders = std::max(1, std::atoi(argv[i + 1]));
        else if (option == "--repetitions")
            repetitions = std::max(1, std::atoi(argv[i + 1]));
        else {
            std::fprintf(stderr, "unknown option %s\n", option.c_str());
            return 2;
        }
    }
    // The user's locale, as the program has it from Qt: the folder list sorts under it.
    std::setlocale(LC_ALL, "");
    const char* base = std::getenv("TMPDIR");
    std::string root = std::string(base && *base ? base : "/tmp") + "/glimmora-settings-XXXXXX";
    if (!mkdtemp(root.data())) {
        std::perror("mkdtemp");
        return 1;
    }
    // Names as a camera's card and a year of folders give them, under a common stem.
    const auto store = std::make_shared<TRegFileStore>(root + "/settings.reg");
    TViewerOptions saved(store);
    for (int d = 0; d < folders; ++d) {
        const std::string folder = root + "/Pictures/" + std::to_string(2000 + d / 500) + "/" +
                                   std::to_string(d % 500) + " Holiday";
        std::filesystem::create_directories(folder);
        saved.AddDirectory(folder);
    }

    std::vector<TTiming> save, load;
    bool same = true;
    for (int r = 0; r <= repetitions; ++r) { // the first round warms the caches
        const TTiming s = Time([&] { saved.SaveToRegistry(); });
        TViewerOptions loaded(std::make_shared<TRegFileStore>(root + "/settings.reg"));
        const TTiming l = Time([&] { loaded.LoadFromRegistry(); });
        same = same && loaded.Directories.Items() == saved.Directories.Items();
        if (r == 0)
            continue;
        save.push_back(s);
        load.push_back(l);
    }
    struct stat file {};
    stat((root + "/settings.reg").c_str(), &file);
    std::printf("%d folders, a file of %lld bytes, best of %d, milliseconds\n", folders,
                static_cast<long long>(file.st_size), repetitions);
    std::printf("%-6s %8s %8s\n", "", "wall", "cpu");
    const TTiming bs = Best(save), bl = Best(load);
    std::printf("%-6s %8.1f %8.1f\n", "save", bs.Wall, bs.Cpu);
    std::printf("%-6s %8.1f %8.1f\n", "load", bl.Wall, bl.Cpu);
    std::filesystem::remove_all(root);
    if (!same) {
        std::fprintf(stderr, "the folders loaded are not the folders saved\n");
        return 1;
    }
    return 0;
}
