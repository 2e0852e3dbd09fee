#include "MemoryRelease.h"

#include <malloc.h>

namespace {

// Blocks from this size up are mapped on their own and unmapped when freed. glibc's default
// threshold rises with every large block freed (up to 32 MiB), after which a decode's buffers
// stay in the heap, and the heap stays as large as the largest picture made it.
constexpr int MapThreshold = 256 * 1024;
// Loader threads each take an arena, which keeps what it freed; two are enough for a window's
// thread and a decode.
constexpr int ArenaLimit = 2;

} // namespace

void ReturnLargeBlocksWhenFreed() {
    mallopt(M_MMAP_THRESHOLD, MapThreshold);
    mallopt(M_ARENA_MAX, ArenaLimit);
}
