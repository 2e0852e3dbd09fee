#pragma once
// Every wait, settle time and patience of the program, in milliseconds, each with why it is
// that long.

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

} // namespace Delays
