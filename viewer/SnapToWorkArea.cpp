#include "SnapToWorkArea.h"

#include "ViewerOptions.h"

#include <algorithm>
#include <limits>

namespace {

// Positions are computed wide so that extreme sizes cannot overflow, then brought back.
std::int32_t Narrow(std::int64_t v) {
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(
        v, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}

} // namespace

TWindowPos SnapToWorkArea(std::int32_t x, std::int32_t y, std::int32_t cx, std::int32_t cy,
                          const TViewerOptions* options,
                          const std::function<TWorkArea()>& readWorkArea) {
    if (!options || !options->StickyViewer)
        return {x, y};

    const std::int64_t d = std::clamp<std::int32_t>(options->StickAt, 0, 65535);
    const TWorkArea w = readWorkArea();
    std::int64_t nx = x, ny = y;
    bool fired = false;

    // Each test sees the position the earlier ones left, so right wins over left and
    // bottom over top for a window too large to sit on both.
    if (options->StickAtLeft && w.Left + d >= nx) {
        nx = w.Left;
        fired = true;
    }
    if (options->StickAtRight && nx + cx >= w.Right - d) {
        nx = std::int64_t{w.Right} - cx;
        fired = true;
    }
    if (options->StickAtTop && w.Top + d >= ny) {
        ny = w.Top;
        fired = true;
    }
    if (options->StickAtBottom && ny + cy >= w.Bottom - d) {
        ny = std::int64_t{w.Bottom} - cy;
        fired = true;
    }

    if (fired) {
        if (nx < w.Left)
            nx = w.Left;
        if (nx + cx > w.Right)
            nx = std::int64_t{w.Right} - cx;
        if (ny < w.Top)
            ny = w.Top;
        if (ny + cy > w.Bottom)
            ny = std::int64_t{w.Bottom} - cy;
    }
    return {Narrow(nx), Narrow(ny)};
}
