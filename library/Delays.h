#pragma once
// Every wait, settle time, interval and patience of the program, each with why it is that
// long: the loading ones in milliseconds, the folders' ones as durations.

#include <chrono>
#include <cstdint>

namespace Delays {

// Loading and the slide show

// A tick's picture still not read after one slide interval is given up, and the show goes on
// with the next; a long interval waits this long at most, so a hung share costs a long show
// no more than half a minute.
inline constexpr int TickPatienceLimit = 30000;
// A read still going after this long counts as hung: it no longer takes one of the loader's
// working threads nor holds the turn to read and decode, and its folder gets one more thread at
// most. A local disk reads and decodes a 24 MP photo for the box well within it.
inline constexpr std::int64_t HungRead = 1000;
// How long the window manager's reports must pause before its move counts as ended.
inline constexpr int MoveSettle = 250;
// How long a move the viewer asked for waits for the window manager's report: the window
// manager may place the window elsewhere than asked, and then no report ever matches.
inline constexpr std::int64_t OwnMovePatience = 1000;
// How long a second start waits for the first to answer before it starts on its own: a first
// busy at its start still answers well within it.
inline constexpr int SingleInstanceConnect = 2000;

// Reading and watching folders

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

} // namespace Delays
