#pragma once
// Edge snapping: where a proposed window rectangle ends up on the work area.

#include "WorkArea.h"

#include <cstdint>
#include <functional>

class TViewerOptions;

struct TWindowPos {
    std::int32_t X = 0;
    std::int32_t Y = 0;
    bool operator==(const TWindowPos& o) const { return X == o.X && Y == o.Y; }
};

// The position the window takes for a proposed left/top (x, y) and size (cx, cy). With no
// settings or snapping off the proposal stands and the work area is not read. The snap
// distance is taken within 0..65535.
TWindowPos SnapToWorkArea(std::int32_t x, std::int32_t y, std::int32_t cx, std::int32_t cy,
                          const TViewerOptions* options,
                          const std::function<TWorkArea()>& readWorkArea);
