// A folder that hangs as a stalled network share does, for the end-to-end tests: loaded with
// LD_PRELOAD, it makes every call that opens or inspects a path containing $GLIMMORA_STALL_PATH
// wait while the file $GLIMMORA_STALL_CONTROL exists, and makes that name with ".reached" added
// when a call first waits, so the test knows. The test removes the control file to end the
// stall. Nothing changes while either variable is unset.
// The system's headers that declare the wrapped calls are left out: their declarations would
// clash with these definitions. Structures pass through as opaque pointers.
#include <dlfcn.h>
#include <sys/syscall.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

extern "C" long syscall(long number, ...);

namespace {

constexpr int AtCurrentFolder = -100;         // AT_FDCWD
constexpr int CreateFlags = 0100 | 020200000; // O_CREAT | O_TMPFILE: a mode follows
using mode_t = unsigned;

bool Stalled(const char* path) {
    const char* word = std::getenv("GLIMMORA_STALL_PATH");
    const char* control = std::getenv("GLIMMORA_STALL_CONTROL");
    if (!path || !word || !*word || !control || !std::strstr(path, word))
        return false;
    // The raw system call: the control file's own check must not come back here.
    return syscall(SYS_faccessat, AtCurrentFolder, control, 0) == 0;
}

void MarkReached() {
    char reached[4096];
    std::snprintf(reached, sizeof reached, "%s.reached", std::getenv("GLIMMORA_STALL_CONTROL"));
    constexpr int WriteCreate = 01 | 0100; // O_WRONLY | O_CREAT
    const long file = syscall(SYS_openat, AtCurrentFolder, reached, WriteCreate, 0644);
    if (file >= 0)
        syscall(SYS_close, file);
}

void WaitWhileStalled(const char* path) {
    const timespec pause{0, 50 * 1000 * 1000};
    if (!Stalled(path))
        return;
    MarkReached();
    while (Stalled(path))
        nanosleep(&pause, nullptr);
}

template <class F> F Next(const char* name) {
    return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

} // namespace

#define GLIMMORA_STALL_WRAP(ret, name, params, args)                                               \
    extern "C" ret name params {                                                                   \
        WaitWhileStalled(path);                                                                    \
        static auto next = Next<ret(*) params>(#name);                                             \
        return next args;                                                                          \
    }

using DIRP = void*;
GLIMMORA_STALL_WRAP(DIRP, opendir, (const char* path), (path))
GLIMMORA_STALL_WRAP(int, stat, (const char* path, void* st), (path, st))
GLIMMORA_STALL_WRAP(int, stat64, (const char* path, void* st), (path, st))
GLIMMORA_STALL_WRAP(int, lstat, (const char* path, void* st), (path, st))
GLIMMORA_STALL_WRAP(int, lstat64, (const char* path, void* st), (path, st))
GLIMMORA_STALL_WRAP(int, fstatat, (int dir, const char* path, void* st, int flags),
                    (dir, path, st, flags))
GLIMMORA_STALL_WRAP(int, fstatat64, (int dir, const char* path, void* st, int flags),
                    (dir, path, st, flags))
GLIMMORA_STALL_WRAP(int, statx, (int dir, const char* path, int flags, unsigned mask, void* st),
                    (dir, path, flags, mask, st))
GLIMMORA_STALL_WRAP(int, access, (const char* path, int mode), (path, mode))
GLIMMORA_STALL_WRAP(int, faccessat, (int dir, const char* path, int mode, int flags),
                    (dir, path, mode, flags))
GLIMMORA_STALL_WRAP(int, statfs, (const char* path, void* st), (path, st))
GLIMMORA_STALL_WRAP(int, statfs64, (const char* path, void* st), (path, st))

#define GLIMMORA_STALL_OPEN(name, params, args)                                                    \
    extern "C" int name params {                                                                   \
        mode_t mode = 0;                                                                           \
        if (flags & CreateFlags) {                                                                 \
            va_list rest;                                                                          \
            va_start(rest, flags);                                                                 \
            mode = va_arg(rest, mode_t);                                                           \
            va_end(rest);                                                                          \
        }                                                                                          \
        WaitWhileStalled(path);                                                                    \
        static auto next = Next<int(*) params>(#name);                                             \
        return next args;                                                                          \
    }

GLIMMORA_STALL_OPEN(open, (const char* path, int flags, ...), (path, flags, mode))
GLIMMORA_STALL_OPEN(open64, (const char* path, int flags, ...), (path, flags, mode))
GLIMMORA_STALL_OPEN(openat, (int dir, const char* path, int flags, ...), (dir, path, flags, mode))
GLIMMORA_STALL_OPEN(openat64, (int dir, const char* path, int flags, ...), (dir, path, flags, mode))
