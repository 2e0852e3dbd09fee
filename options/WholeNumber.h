#pragma once
// Reading whole numbers as the options dialog's boxes take them.

#include <QString>

#include <cstdint>
#include <optional>

// The text as a signed 32-bit whole number: leading blanks, an optional sign, then decimal
// digits or hexadecimal ones after "$", "x" or "0x" (either case), nothing after the digits.
// Empty when the text is no such number or does not fit.
std::optional<std::int32_t> ParseWholeNumber(const QString& text);
// The same reading without the 32-bit limit: a number too large for 64 bits reads as the
// largest one of its sign.
std::optional<std::int64_t> ParseWholeNumber64(const QString& text);
