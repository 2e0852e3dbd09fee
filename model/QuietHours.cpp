/*
 * Tests minutes against a daily span and measures the time to its next edge, on a circle of 1440
 * minutes.
 */
#include "QuietHours.h"

namespace {

constexpr int MinutesPerDay = 24 * 60;

bool IsMinute(int m) {
    return m >= 0 && m < MinutesPerDay;
}

// Minutes forward from a to b on the day's circle, 1 to MinutesPerDay.
int Forward(int a, int b) {
    const int d = ((b - a) % MinutesPerDay + MinutesPerDay) % MinutesPerDay;
    return d == 0 ? MinutesPerDay : d;
}

} // namespace

bool TQuietHours::Set() const {
    return IsMinute(From) && IsMinute(To) && From != To;
}

bool TQuietHours::Contains(int minute) const {
    if (!Set())
        return false;
    minute = ((minute % MinutesPerDay) + MinutesPerDay) % MinutesPerDay;
    // From 1320 to 360 crosses midnight: 1400 and 100 are inside, 360 is not.
    return From < To ? minute >= From && minute < To : minute >= From || minute < To;
}

int TQuietHours::MinutesToChange(int minute) const {
    if (!Set())
        return -1;
    // At 1400 in that span, the end at 360 is 400 minutes ahead.
    return Forward(minute, Contains(minute) ? To : From);
}
