#pragma once
// How the process's allocator treats large freed blocks. One implementation per platform,
// chosen by the build.

// Makes large blocks (a decode's buffers, a file's bytes) go back to the system when freed
// instead of staying with the allocator, so a long slide show does not keep the memory of its
// largest pictures. Each such block then starts with fresh pages, a cost paid off the window's
// thread. Call once, before the first picture. Does nothing where the allocator already
// returns them.
void ReturnLargeBlocksWhenFreed();
