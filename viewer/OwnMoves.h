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

private:
    struct TRequest {
        QPoint To;
        std::int64_t At;
    };
    std::deque<TRequest> Requests_; // oldest first
    std::deque<QPoint> Recent_;     // the last RecentCount places asked for, oldest first
};
