// The catalogue's scan of a large tree against find(1) on the same warm tree: 100,000 files in
// 1,000 folders (nine in ten named *.jpg or *.JPG), by default below $TMPDIR or /tmp.
//
//   glimmora_scan_bench [--folders N] [--files N] [--repetitions N] [--tree DIR]
//
// Three ways through the tree, each timed best of N (wall and CPU, the child's for find):
//   find       find DIR -iname '*.jpg' >/dev/null
//   add        TViewerPictures::AddFolder(DIR, recurse): the walk for subfolders, then the scan,
//              which takes each folder's pictures from the walk's reading of it
//   walk       TViewerPictures::AddSubfolders(DIR): the walk alone
//   rebuild    TViewerPictures::Rebuild over the 1,001 folders the add listed (the refresh),
//              each folder read again
#include "BenchTiming.h"
#include "FolderList.h"
#include "ViewerPictures.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

// Runs find over the tree, its output thrown away; the CPU time is the child's.
TTiming TimeFind(const std::string& tree) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    std::string find = "find", path = tree, test = "-iname", pattern = "*.jpg";
    char* argv[] = {find.data(), path.data(), test.data(), pattern.data(), nullptr};
    const double cpu = CpuMs(RUSAGE_CHILDREN);
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    if (posix_spawnp(&pid, "find", &actions, nullptr, argv, environ) != 0) {
        std::perror("find");
        std::exit(1);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    const auto end = std::chrono::steady_clock::now();
    posix_spawn_file_actions_destroy(&actions);
    return {std::chrono::duration<double, std::milli>(end - start).count(),
            CpuMs(RUSAGE_CHILDREN) - cpu};
}

void MakeTree(const std::string& root, int folders, int files) {
    for (int d = 0; d < folders; ++d) {
        const std::string folder = root + "/" + std::to_string(d);
        mkdir(folder.c_str(), 0755);
        const int fd = open(folder.c_str(), O_DIRECTORY | O_RDONLY | O_CLOEXEC);
        for (int i = 0; i < files; ++i) {
            const std::string name = "IMG_" + std::to_string(i) +
                                     (i % 10 == 0 ? ".txt"
                                      : i % 3     ? ".jpg"
                                                  : ".JPG");
            close(openat(fd, name.c_str(), O_CREAT | O_WRONLY | O_CLOEXEC, 0644));
        }
        close(fd);
    }
}

} // namespace

int main(int argc, char** argv) {
    int folders = 1000, files = 100, repetitions = 7;
    std::string tree;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string option = argv[i];
        if (option == "--folders")
            folders = std::atoi(argv[i + 1]);
        else if (option == "--files")
            files = std::atoi(argv[i + 1]);
        else if (option == "--repetitions")
            repetitions = std::max(1, std::atoi(argv[i + 1]));
        else if (option == "--tree")
            tree = argv[i + 1];
        else {
            std::fprintf(stderr, "unknown option %s\n", option.c_str());
            return 2;
        }
    }
    bool made = false;
    if (tree.empty()) {
        const char* base = std::getenv("TMPDIR");
        tree = std::string(base && *base ? base : "/tmp") + "/glimmora-scan-XXXXXX";
        if (!mkdtemp(tree.data())) {
            std::perror("mkdtemp");
            return 1;
        }
        std::printf("making %d folders of %d files in %s\n", folders, files, tree.c_str());
        MakeTree(tree, folders, files);
        made = true;
    }

    std::vector<TTiming> find, add, walk, rebuild;
    std::size_t pictures = 0;
    TFolderList listed;
    for (int r = 0; r <= repetitions; ++r) { // the first round warms the caches and is not counted
        const TTiming f = TimeFind(tree);
        TFolderList fresh;
        TViewerPictures catalogue(nullptr, 1u);
        const TTiming a = Time([&] { catalogue.AddFolder(tree, true, fresh); });
        const TTiming b = Time([&] { catalogue.Rebuild(fresh); });
        TFolderList walked;
        const TTiming w = Time([&] { catalogue.AddSubfolders(tree, walked); });
        pictures = catalogue.Pictures.size();
        listed = fresh;
        if (r == 0)
            continue;
        find.push_back(f);
        add.push_back(a);
        walk.push_back(w);
        rebuild.push_back(b);
    }
    const TTiming bf = Best(find), ba = Best(add), bw = Best(walk), bb = Best(rebuild);
    std::printf("%zu pictures in %d folders, best of %d, milliseconds\n", pictures, listed.Count(),
                repetitions);
    std::printf("%-9s %8s %8s %12s %12s\n", "", "wall", "cpu", "wall/find", "cpu/find");
    std::printf("%-9s %8.1f %8.1f\n", "find", bf.Wall, bf.Cpu);
    std::printf("%-9s %8.1f %8.1f %12.2f %12.2f\n", "add", ba.Wall, ba.Cpu, ba.Wall / bf.Wall,
                ba.Cpu / bf.Cpu);
    std::printf("%-9s %8.1f %8.1f %12.2f %12.2f\n", "walk", bw.Wall, bw.Cpu, bw.Wall / bf.Wall,
                bw.Cpu / bf.Cpu);
    std::printf("%-9s %8.1f %8.1f %12.2f %12.2f\n", "rebuild", bb.Wall, bb.Cpu, bb.Wall / bf.Wall,
                bb.Cpu / bf.Cpu);
    if (made)
        std::filesystem::remove_all(tree);
    return 0;
}
