/*
 * Tells reports of the viewer's own moves from other moves by comparing positions with two lists.
 * Echo consumes the unanswered requests, while Recent reads a short history that answers leave
 * alone. An awaited placement ends with an echo, a resize at the last place asked for, or Placed.
 */
#include "OwnMoves.h"

void TOwnMoves::Requested(QPoint to, std::int64_t now) {
    // Expired requests are dropped only here, so until the next request Echo can still match one.
    while (!Requests_.empty() && now - Requests_.front().At >= Patience)
        Requests_.pop_front();
    Requests_.push_back({to, now});
    Recent_.push_back(to);
    if (Recent_.size() > RecentCount)
        Recent_.pop_front();
}

bool TOwnMoves::Recent(QPoint reported) const {
    for (const QPoint& place : Recent_)
        if (place == reported)
            return true;
    return false;
}

bool TOwnMoves::Echo(QPoint reported) {
    // The oldest match: reports come in the order of the requests, and a position asked for
    // twice is reported twice.
    for (auto it = Requests_.begin(); it != Requests_.end(); ++it) {
        if (it->To == reported) {
            // With A, B and C waiting, a report of B leaves only C.
            Requests_.erase(Requests_.begin(), it + 1);
            PlacementAwaited_ = false;
            return true;
        }
    }
    return false;
}

bool TOwnMoves::Pending(std::int64_t now) const {
    return !Requests_.empty() && now - Requests_.back().At < Patience;
}

void TOwnMoves::Resized(QPoint at) {
    if (!Recent_.empty() && Recent_.back() == at)
        PlacementAwaited_ = false;
}

bool TOwnMoves::Placed(std::int64_t now, bool userMoving) {
    if (!PlacementAwaited_ || userMoving || !Pending(now))
        return false;
    PlacementAwaited_ = false;
    return true;
}
