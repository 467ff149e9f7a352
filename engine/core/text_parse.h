#pragma once
// Text to number: the readers that the text-file parsers use for decimal,
// hexadecimal and floating-point values, over narrow text and over UTF-16
// code units (char16_t).
//
// The decimal and float forms skip leading spaces (character 32 only; a tab
// is not skipped), then need a minus sign, a point or a decimal digit, and
// give 0 otherwise (so "+5" gives 0). They read until the first character
// that does not belong to the number. Nothing reports an error: malformed
// text gives 0 or the value of the digits read so far, and overflow wraps.
// A null text gives 0.
//
// Threads: no shared state; any thread.

#include <cstdint>

namespace ovn {

// Decimal integer with 32-bit wrapping arithmetic. A point ends the number
// ("12.7" gives 12, ".5" gives 0); "4294967297" wraps to 1.
std::int32_t parseInt(const char* text);
std::int32_t parseIntWide(const char16_t* text);

// The same with 64-bit arithmetic and result.
std::int64_t parseInt64(const char* text);
std::int64_t parseInt64Wide(const char16_t* text);

// Hexadecimal with no sign, no blank skipping and no overflow test. With
// skipPrefix the first two characters (a "0x") are skipped unread, but never
// past the end of the text. Every later character shifts the result left by
// 4 bits and adds its digit value; a character that is not 0-9, A-F or a-f
// adds nothing but still shifts ("1G" gives 16).
std::int32_t parseHex(const char* text, bool skipPrefix);

// Digits and points until any other character. The first point starts the
// fraction; later points are accepted and change nothing ("1.2.3" reads as
// 1.23). The k-th fraction digit is weighted by 0.1f to the k-th power. The
// sum is kept in double precision and rounded to float at the end; zero,
// negative zero included, comes back as +0.0. There is no exponent ("1e3"
// reads as 1).
float parseFloat(const char* text);
float parseFloatWide(const char16_t* text);

// Wrappers kept for the callers that use them; the same values as above.
float textToFloat(const char* text);
float textToFloatWide(const char16_t* text);

}  // namespace ovn
