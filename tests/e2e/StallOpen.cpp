// Loaded into the program by the end-to-end tests (LD_PRELOAD): opening the file named by
// GLIMMORA_STALL_PATH waits while the file named by GLIMMORA_STALL_CONTROL exists, as a read
// from a network share that stopped answering would. On reaching the stall it creates
// GLIMMORA_STALL_CONTROL with ".reached" appended, so the test knows.
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Any failure of stat counts as absent, so a control file that cannot be inspected ends the wait
// too. This file does not wrap stat, so the check cannot come back into the stall.
bool Exists(const char* path) {
    struct stat info;
    return ::stat(path, &info) == 0;
}

void WaitIfStalled(const char* path) {
    const char* stalled = std::getenv("GLIMMORA_STALL_PATH");
    const char* control = std::getenv("GLIMMORA_STALL_CONTROL");
    // The path must match the variable character for character; another spelling of the same file,
    // such as a relative one, goes straight through. With either variable unset nothing waits.
    if (!path || !stalled || !control || std::strcmp(path, stalled) != 0)
        return;
    char reached[4096];
    std::snprintf(reached, sizeof reached, "%s.reached", control);
    using TRealOpen = int (*)(const char*, int, ...);
    // Looked up past this library, because a plain open here would enter the wrapper below again.
    static const auto realOpen = reinterpret_cast<TRealOpen>(dlsym(RTLD_NEXT, "open"));
    // The marker is made before the waiting starts, since the test needs to hear of the stall
    // while it lasts. A marker left from before is simply opened again, and failing to create one
    // does not prevent the wait.
    const int fd = realOpen(reached, O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    if (fd >= 0)
        ::close(fd);
    // 20 million nanoseconds, or 20 ms: the open goes on about that soon after the control file is
    // removed.
    const timespec pause{0, 20 * 1000 * 1000};
    while (Exists(control))
        nanosleep(&pause, nullptr);
}

mode_t ModeOf(int flags, va_list args) {
    return (flags & (O_CREAT | O_TMPFILE)) ? static_cast<mode_t>(va_arg(args, int)) : 0;
}

} // namespace

// Defines a function that takes the place of the C library's own. It waits first and then calls
// the next definition of the same name, found once and kept in a static of that wrapper. The mode
// is passed on in every case, as 0 when the flags call for none.
#define GLIMMORA_STALLING(name)                                                                    \
    extern "C" int name(const char* path, int flags, ...) {                                        \
        va_list args;                                                                              \
        va_start(args, flags);                                                                     \
        const mode_t mode = ModeOf(flags, args);                                                   \
        va_end(args);                                                                              \
        WaitIfStalled(path);                                                                       \
        using TReal = int (*)(const char*, int, ...);                                              \
        static const auto real = reinterpret_cast<TReal>(dlsym(RTLD_NEXT, #name));                 \
        return real(path, flags, mode);                                                            \
    }

// Programs built for large file offsets call the 64 names instead, so both spellings are covered.
GLIMMORA_STALLING(open)
GLIMMORA_STALLING(open64)

#define GLIMMORA_STALLING_AT(name)                                                                 \
    extern "C" int name(int dir, const char* path, int flags, ...) {                               \
        va_list args;                                                                              \
        va_start(args, flags);                                                                     \
        const mode_t mode = ModeOf(flags, args);                                                   \
        va_end(args);                                                                              \
        WaitIfStalled(path);                                                                       \
        using TReal = int (*)(int, const char*, int, ...);                                         \
        static const auto real = reinterpret_cast<TReal>(dlsym(RTLD_NEXT, #name));                 \
        return real(dir, path, flags, mode);                                                       \
    }

GLIMMORA_STALLING_AT(openat)
GLIMMORA_STALLING_AT(openat64)
