/*
 * Reads text in one pass, blanks, sign, base prefix and digits, into a saturating 64-bit
 * magnitude; the 32-bit reading is the same one with a range check on top.
 */
#include "WholeNumber.h"

#include <limits>

std::optional<std::int64_t> ParseWholeNumber64(const QString& text) {
    int i = 0;
    const int n = text.size();
    while (i < n && text[i] == QLatin1Char(' '))
        ++i;
    bool negative = false;
    if (i < n && (text[i] == QLatin1Char('+') || text[i] == QLatin1Char('-'))) {
        negative = text[i] == QLatin1Char('-');
        ++i;
    }
    int base = 10;
    if (i < n && (text[i] == QLatin1Char('$') || text[i] == QLatin1Char('x') ||
                  text[i] == QLatin1Char('X'))) {
        base = 16;
        ++i;
    } else if (i + 1 < n && text[i] == QLatin1Char('0') &&
               (text[i + 1] == QLatin1Char('x') || text[i + 1] == QLatin1Char('X'))) {
        base = 16;
        i += 2;
    }
    // No digits left, as in "", "-" or "0x"; a lone "0" gets past, since its prefix test needs a
    // second character.
    if (i == n)
        return std::nullopt;
    constexpr std::int64_t Saturated = std::numeric_limits<std::int64_t>::max();
    std::int64_t magnitude = 0;
    for (; i < n; ++i) {
        const char16_t c = text[i].unicode();
        int digit = -1;
        if (c >= u'0' && c <= u'9')
            digit = c - u'0';
        else if (base == 16 && c >= u'a' && c <= u'f')
            digit = c - u'a' + 10;
        else if (base == 16 && c >= u'A' && c <= u'F')
            digit = c - u'A' + 10;
        if (digit < 0)
            return std::nullopt;
        // Tested before multiplying, as signed overflow is undefined; once saturated, the
        // magnitude stays so through further digits.
        magnitude = magnitude > (Saturated - digit) / base ? Saturated : magnitude * base + digit;
    }
    return negative ? -magnitude : magnitude;
}

std::optional<std::int32_t> ParseWholeNumber(const QString& text) {
    const std::optional<std::int64_t> n = ParseWholeNumber64(text);
    // Saturated readings also fall outside this range, so overlong numbers come back empty.
    if (!n || *n < std::numeric_limits<std::int32_t>::min() ||
        *n > std::numeric_limits<std::int32_t>::max())
        return std::nullopt;
    return static_cast<std::int32_t>(*n);
}
