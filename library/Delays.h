#pragma once
// Every delay of the live photo supply, with why it has that value.

#include <chrono>

// Reading and watching folders.
namespace FolderDelays {
using std::chrono::milliseconds;
// A quiet spell after the watcher's first report before the folders it names are read again:
// a copy of many photos is read a few times, not once a file.
inline constexpr milliseconds WatchSettle{300};
// Folders no watch can see (network file systems, past the system's limit of watches) are
// read again this often; GLIMMORA_POLL_INTERVAL_MS, read at start, overrides it.
inline constexpr milliseconds Poll{60 * 1000};
// A folder is read again at the earliest this long after its last reading ended, so files
// that change without pause cost a reading now and then, not one after another.
inline constexpr milliseconds RereadGap{1000};
// How long a new file's size and time are watched for a change before it may join: a copy
// under way writes within that time.
inline constexpr milliseconds StampSpell{500};
// A new file that does not end as a whole picture (damaged, or with its time in the future)
// joins once its size and time have stayed the same this long, whatever its time says.
inline constexpr milliseconds UnchangedPatience{5000};
// How soon a folder holding files still being written is read again to take them.
inline constexpr milliseconds SettlingRecheck{1000};
// A reading thread at one folder this long is taken for hung (a stalled share): another may
// start beside it, so the other folders go on being read.
inline constexpr milliseconds HungAfter{5000};
// How often the first reading of the folders hands over what it has found so far.
inline constexpr milliseconds PartInterval{250};
} // namespace FolderDelays
