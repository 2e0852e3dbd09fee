/*
 * Measures one case by starting this executable again and reading back a single line of figures.
 * MeasureFresh is the parent's side: it spawns the child with "--peak" arguments and collects its
 * standard output through a pipe. RunPeakChild is the child's side: it notes a baseline, runs one
 * method and prints the line. The order of the arguments and the five printed fields are a
 * contract between the two, so a change on one side needs the same change on the other.
 */
#include "PeakMemory.h"

#include "DecodePaths.h"
#include "Picture.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include <gnu/libc-version.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

// Passed on to the child, so it runs under the same allocator variables that AllocatorSettings
// reports.
extern char** environ;

namespace {

// The peak resident set of this address space (VmHWM), in bytes. It is the figure getrusage
// reports as ru_maxrss, except that ru_maxrss also carries the parent's peak across exec.
long long PeakResident() {
    std::ifstream status("/proc/self/status");
    std::string line;
    // The kernel gives the figure in kB, as in "VmHWM:  2048 kB"; atoll skips the blanks and stops
    // at the unit, and 2048 becomes 2097152 bytes.
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0)
            return std::atoll(line.c_str() + 6) * 1024;
    return -1;
}

double CpuMs() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3 +
           (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
}

} // namespace

const char* MethodName(TMethod method) {
    switch (method) {
    case TMethod::Program:
        return "program";
    case TMethod::Floor:
        return "floor";
    case TMethod::Naive:
        return "naive";
    }
    return "";
}

int RunPeakChild(int argc, char** argv) {
    if (argc != 6 || std::strcmp(argv[1], "--peak") != 0)
        return -1;
    const std::string method = argv[2], path = argv[3];
    const QSize box(std::atoi(argv[4]), std::atoi(argv[5]));

    // The baseline: the program as it starts, showing its placeholder in the box.
    TPicture picture;
    QImage placeholder(167, 79, QImage::Format_RGB32);
    placeholder.fill(Qt::darkCyan);
    picture.Assign(placeholder);
    QImage shown = picture.Pixels(FittedSize(placeholder.size(), box));
    // The high-water mark does not fall when memory is freed, so the later difference shows only
    // what the case adds above this point. A case that fits within memory already touched gives 0.
    const long long baseline = PeakResident();

    const double cpu = CpuMs();
    const auto start = std::chrono::steady_clock::now();
    if (method == "program")
        shown = ProgramPath(picture, path, box);
    else if (method == "floor")
        FloorPath(path, box);
    else if (method == "naive")
        shown = NaivePath(path, box);
    else
        return 2;
    const double wall =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    const double used = CpuMs() - cpu;
    const long long peak = PeakResident();
    // The parent's sscanf expects exactly these five fields in this order.
    std::printf("%lld %lld %f %f %d\n", baseline, peak, used, wall, shown.width());
    return 0;
}

TFreshRun MeasureFresh(TMethod method, const std::string& path, QSize box) {
    int out[2];
    if (pipe(out) != 0)
        return {};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The child writes its results to standard output, which this turns into the pipe's write end.
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    const std::string width = std::to_string(box.width()), height = std::to_string(box.height());
    std::vector<std::string> args = {
        "glimmora_bench", "--peak", MethodName(method), path, width, height};
    std::vector<char*> argv;
    // argv points into the strings of args, so args must stay alive and unchanged until the spawn.
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t child = 0;
    const int failed =
        posix_spawn(&child, "/proc/self/exe", &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent's copy of the write end has to go before the loop below, or read would wait
    // forever for an end of file.
    close(out[1]);
    std::string reply;
    char buffer[256];
    ssize_t n;
    // Reads until the child closes its end, and only then waits for it, so the child cannot get
    // stuck on a full pipe.
    while (!failed && (n = read(out[0], buffer, sizeof buffer)) > 0)
        reply.append(buffer, std::size_t(n));
    close(out[0]);
    int status = 0;
    // A failed spawn, a death by signal or a non-zero exit code all give the default run, whose
    // Ok() is false.
    if (failed || waitpid(child, &status, 0) != child || !WIFEXITED(status) ||
        WEXITSTATUS(status) != 0)
        return {};
    long long baseline = 0, peak = 0;
    TFreshRun run;
    if (std::sscanf(reply.c_str(), "%lld %lld %lf %lf %d", &baseline, &peak, &run.CpuMs,
                    &run.WallMs, &run.ShownWidth) != 5)
        return {};
    run.PeakBytes = peak - baseline;
    return run;
}

std::string AllocatorSettings() {
    std::string text = std::string("glibc ") + gnu_get_libc_version() + " malloc;";
    bool any = false;
    for (const char* name :
         {"MALLOC_ARENA_MAX", "MALLOC_MMAP_THRESHOLD_", "MALLOC_TRIM_THRESHOLD_", "MALLOC_TOP_PAD_",
          "MALLOC_MMAP_MAX_", "GLIBC_TUNABLES", "LD_PRELOAD"}) {
        // A variable set to an empty string still counts as set and is listed.
        if (const char* value = std::getenv(name)) {
            text += std::string(" ") + name + "=" + value;
            any = true;
        }
    }
    if (!any)
        text += " no MALLOC_* tunables set (defaults: mmap threshold 128 KiB rising with freed"
                " blocks up to 32 MiB, trim threshold 128 KiB)";
    return text;
}
