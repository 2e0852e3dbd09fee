#pragma once
// The positions the viewer asked the window manager for and has not yet seen reported back.
// Reports arrive late and can carry an earlier request; one that matches no request is a move
// made by someone else, such as the window manager's own drag.

#include "Delays.h"

#include <QPoint>

#include <cstddef>
#include <cstdint>
#include <deque>

class TOwnMoves {
public:
    // How long a request waits for its report, in milliseconds.
    static constexpr std::int64_t Patience = Delays::OwnMovePatience;

    // A move to `to` was asked for at `now` (milliseconds).
    void Requested(QPoint to, std::int64_t now);
    // True when `reported` is the report of a request; that request and the ones before it
    // are answered.
    bool Echo(QPoint reported);
    // True while a request younger than Patience is unanswered.
    bool Pending(std::int64_t now) const;
    // True when `reported` is one of the last RecentCount places asked for, answered or not: a
    // report of it is the window system catching up with the viewer, however late.
    bool Recent(QPoint reported) const;

    static constexpr std::size_t RecentCount = 16;

    // A map or resize was asked for: a window manager that places windows itself (sway
    // centres them) answers it with a place of its own.
    void PlacementAsked() { PlacementAwaited_ = true; }
    // The window system reported a new size with the window at `at`: the map or resize is
    // answered where it was asked for when `at` is the last place asked for.
    void Resized(QPoint at);
    // True when a report that is no echo is the window manager's answer to a map or resize,
    // placing the window itself: one was asked for less than Patience before now and is not
    // answered yet, and the user is not moving the window (userMoving: a button held, or a
    // move of the user's still settling). The answer is then taken.
    bool Placed(std::int64_t now, bool userMoving);

private:
    struct TRequest {
        QPoint To;
        std::int64_t At;
    };
    std::deque<TRequest> Requests_; // oldest first
    std::deque<QPoint> Recent_;     // the last RecentCount places asked for, oldest first
    bool PlacementAwaited_ = false; // a map or resize waits for its answer
};
