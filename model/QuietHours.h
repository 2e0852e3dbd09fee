#pragma once
// The hours of the day the frame keeps out of sight, from one minute after midnight to another,
// across midnight when the end comes before the start.

// Minutes after midnight, 0 to 1439; either out of range (-1 by default) means none.
struct TQuietHours {
    int From = -1;
    int To = -1;

    // True when both ends are minutes of the day and differ.
    bool Set() const;
    // True when minute (after midnight) is quiet: from From up to, not including, To.
    bool Contains(int minute) const;
    // Minutes from minute until Contains changes; -1 when it never does.
    int MinutesToChange(int minute) const;
};
