#pragma once
// The positions the viewer asked the window manager for and has not yet seen reported back.
// Reports arrive late and can carry an earlier request; one that matches no request is a move
// made by someone else, such as the window manager's own drag.

#include <QPoint>

#include <cstdint>
#include <deque>

class TOwnMoves {
public:
    // How long a request waits for its report, in milliseconds; the window manager may place
    // the window elsewhere than asked, and then no report ever matches.
    static constexpr std::int64_t Patience = 1000;

    // A move to `to` was asked for at `now` (milliseconds).
    void Requested(QPoint to, std::int64_t now);
    // True when `reported` is the report of a request; that request and the ones before it
    // are answered.
    bool Echo(QPoint reported);
    // True while a request younger than Patience is unanswered.
    bool Pending(std::int64_t now) const;

private:
    struct TRequest {
        QPoint To;
        std::int64_t At;
    };
    std::deque<TRequest> Requests_; // oldest first
};
