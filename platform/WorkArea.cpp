/*
 * Turns Qt's screens into plain rectangles and picks the one a window belongs to. WorkAreaFor
 * looks only at the list it is given, so the order ReadWorkAreas sets also decides which monitor
 * wins a tie.
 */
#include "WorkArea.h"

#include <QGuiApplication>
#include <QScreen>

#include <algorithm>
#include <cstdint>
#include <limits>

std::vector<TWorkArea> ReadWorkAreas() {
    QList<QScreen*> screens = QGuiApplication::screens();
    const QScreen* primary = QGuiApplication::primaryScreen();
    // Stable, so the other monitors keep Qt's order.
    std::stable_partition(screens.begin(), screens.end(),
                          [primary](const QScreen* s) { return s == primary; });
    std::vector<TWorkArea> areas;
    for (const QScreen* screen : screens) {
        const QRect r = screen->availableGeometry();
        // QRect's right() and bottom() are the last pixel; the work area counts one past it.
        areas.push_back({r.left(), r.top(), r.left() + r.width(), r.top() + r.height()});
    }
    return areas;
}

TWorkArea WorkAreaFor(const std::vector<TWorkArea>& areas, int left, int top, int width,
                      int height) {
    // Doubled coordinates keep the centre whole, and 64 bits keep extreme places from overflowing.
    const std::int64_t cx = 2 * std::int64_t{left} + width, cy = 2 * std::int64_t{top} + height;
    const TWorkArea* nearest = nullptr;
    std::int64_t best = std::numeric_limits<std::int64_t>::max();
    for (const TWorkArea& a : areas) {
        // How far the centre lies outside the area, 0 within it. The - 1 shuts out Right itself:
        // with areas 0 to 1920 and 1920 to 3840, a window at 1870, 100 wide, has cx 3840, giving 1
        // for the first and 0 for the second.
        const std::int64_t dx = std::max<std::int64_t>(
            {2 * std::int64_t{a.Left} - cx, cx - (2 * std::int64_t{a.Right} - 1), 0});
        const std::int64_t dy = std::max<std::int64_t>(
            {2 * std::int64_t{a.Top} - cy, cy - (2 * std::int64_t{a.Bottom} - 1), 0});
        const std::int64_t distance = dx * dx + dy * dy;
        // Strictly less: at equal distances the earlier area stays.
        if (distance < best) {
            best = distance;
            nearest = &a;
        }
    }
    return nearest ? *nearest : TWorkArea{};
}
