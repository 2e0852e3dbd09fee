// Quiet hours: within the day or across midnight, none when either end is off or both are one,
// and the minutes until they begin or end.
#include "QuietHours.h"

#include <gtest/gtest.h>

namespace {

TEST(TQuietHours, ContainsAndTheNextChange) {
    const struct {
        int From, To, Minute;
        bool Quiet;
        int Change;
    } rows[] = {
        {-1, -1, 600, false, -1},      // off
        {600, -1, 600, false, -1},     // one end off
        {600, 600, 600, false, -1},    // no length
        {600, 1440, 600, false, -1},   // an end out of the day
        {540, 1020, 539, false, 1},    // the day's hours: just before
        {540, 1020, 540, true, 480},   // their first minute
        {540, 1020, 1019, true, 1},    // their last
        {540, 1020, 1020, false, 960}, // over: back the next day
        {1320, 450, 1439, true, 451},  // the night's: before midnight
        {1320, 450, 0, true, 450},     // after it
        {1320, 450, 450, false, 870},  // over in the morning
        {1320, 450, 1319, false, 1},   // about to begin
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::to_string(row.From) + "-" + std::to_string(row.To) + " at " +
                     std::to_string(row.Minute));
        const TQuietHours quiet{row.From, row.To};
        EXPECT_EQ(quiet.Contains(row.Minute), row.Quiet);
        EXPECT_EQ(quiet.MinutesToChange(row.Minute), row.Change);
    }
}

} // namespace
