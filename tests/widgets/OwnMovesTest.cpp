#include "OwnMoves.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

// Reports of the window's position come late and in order; one of an earlier request can
// arrive after a later request was made. Only a report that matches no request is a move of
// the window manager's.
TEST(OwnMoves, TellsEchoesOfOurMovesFromTheWindowManagers) {
    struct Step {
        char what; // 'r' we request a move, 'e' a report comes
        QPoint at;
        std::int64_t now; // milliseconds
        bool echo;        // for 'e': the report is one of ours
        bool pending;     // afterwards, one of ours still waits for its report
    };
    const Step steps[] = {
        {'r', {10, 10}, 0, false, true},
        {'r', {20, 10}, 10, false, true},
        {'r', {30, 10}, 20, false, true},
        {'e', {10, 10}, 30, true, true},   // an earlier request, reported late
        {'e', {30, 10}, 40, true, false},  // the last one: the ones before it are answered too
        {'e', {20, 10}, 50, false, false}, // answered already: someone else's move
        {'r', {40, 40}, 60, false, true},
        {'r', {50, 50}, 70, false, true},
        {'r', {40, 40}, 80, false, true}, // asked for twice, reported twice
        {'e', {40, 40}, 90, true, true},
        {'e', {50, 50}, 100, true, true},
        {'e', {40, 40}, 110, true, false},
        {'r', {60, 60}, 200, false, true}, // the window manager puts it elsewhere
        {'e', {65, 60}, 210, false, true},
        {'e', {65, 60}, 200 + TOwnMoves::Patience - 1, false, true},
        {'e', {65, 60}, 200 + TOwnMoves::Patience, false, false}, // given up
    };
    TOwnMoves moves;
    for (const Step& step : steps) {
        SCOPED_TRACE(step.now);
        if (step.what == 'r')
            moves.Requested(step.at, step.now);
        else
            EXPECT_EQ(moves.Echo(step.at), step.echo);
        EXPECT_EQ(moves.Pending(step.now), step.pending);
    }
}

} // namespace

namespace {

// A report of a place asked for long ago, its request given up, still is no move of anyone's.
TEST(OwnMoves, APlaceAskedForLongAgoIsStillOurs) {
    TOwnMoves moves;
    moves.Requested({940, 609}, 0);
    moves.Requested({1267, 515}, 10);
    EXPECT_FALSE(moves.Pending(10 + TOwnMoves::Patience));
    EXPECT_TRUE(moves.Recent({940, 609}));
    EXPECT_FALSE(moves.Recent({540, 360}));
    for (int i = 0; i < int(TOwnMoves::RecentCount); ++i)
        moves.Requested({i, i}, 20 + i);
    EXPECT_FALSE(moves.Recent({940, 609})); // only the last few are remembered
}

} // namespace

namespace {

// A window manager that places windows itself (sway centres them) answers the viewer's map or
// resize with a place of its own; only that answer is its placement, not a later move.
TEST(OwnMoves, TellsTheWindowManagersPlacementFromTheUsersMove) {
    struct Step {
        char what; // 'm' a map or resize to `at`, 's' the new size reported at `at`, 'e' an echo
                   // of `at`, 'r' a report that is no echo
        QPoint at;
        std::int64_t now; // milliseconds
        bool userMoving;  // for 'r': a button held, or the user's move settling
        bool placed;      // for 'r': the window manager's placement
    };
    const struct {
        const char* name;
        std::vector<Step> steps;
    } cases[] = {
        {"a map answered elsewhere, then the user's move",
         {{'m', {300, 200}, 0, false, false},
          {'r', {470, 319}, 20, false, true},
          {'r', {500, 319}, 40, false, false}}},
        {"a resize answered where asked",
         {{'m', {300, 200}, 0, false, false},
          {'s', {300, 200}, 10, false, false},
          {'r', {540, 360}, 30, false, false}}},
        {"a resize answered elsewhere, its size too",
         {{'m', {300, 200}, 0, false, false},
          {'s', {470, 357}, 10, false, false},
          {'r', {470, 357}, 10, false, true}}},
        {"a move echoed",
         {{'m', {300, 200}, 0, false, false},
          {'e', {300, 200}, 10, false, false},
          {'r', {540, 360}, 30, false, false}}},
        {"the user's drag",
         {{'m', {300, 200}, 0, false, false}, {'r', {310, 210}, 30, true, false}}},
        {"no answer within the patience",
         {{'m', {300, 200}, 0, false, false},
          {'r', {470, 319}, TOwnMoves::Patience, false, false}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TOwnMoves moves;
        for (const Step& step : c.steps) {
            switch (step.what) {
            case 'm':
                moves.Requested(step.at, step.now);
                moves.PlacementAsked();
                break;
            case 's':
                moves.Resized(step.at);
                break;
            case 'e':
                EXPECT_TRUE(moves.Echo(step.at));
                break;
            default:
                EXPECT_EQ(moves.Placed(step.now, step.userMoving), step.placed);
            }
        }
    }
}

} // namespace
