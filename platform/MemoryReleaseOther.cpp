/*
 * Satisfies the call with an empty body; no allocator setting changes.
 */
#include "MemoryRelease.h"

void ReturnLargeBlocksWhenFreed() {}
