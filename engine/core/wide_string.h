#pragma once
// Wide-string functions: the C library's wide-text functions over UTF-16
// (char16_t) texts, plus an integer formatter. Each keeps the contract of
// the C function it is named after, with the Microsoft "_s" conventions for
// the bounded copies. Sizes and counts are in char16_t units.
//
// A null text where the C function would need a valid one is a programming
// error; the functions then return a safe value (length 0, a null result,
// an error code) instead of reading through it.
//
// All functions are reentrant except wcstokWrapper without a context, which
// the C form does not allow either: its context must be caller-owned.

#include <cstdarg>
#include <cstdint>

namespace ovn {

// U+FF01 to U+FF5E (the full-width ASCII forms) become U+0021 to U+007E;
// every other character is returned unchanged.
constexpr char16_t toHalfWidth(char16_t c) {
  return c >= 0xFF01 && c <= 0xFF5E ? static_cast<char16_t>(c - 0xFF01 + 0x21) : c;
}

// Error codes of the bounded copies (the values of errno.h, and Microsoft's
// STRUNCATE for a copy that was cut to fit).
inline constexpr int kWideOk = 0;
inline constexpr int kWideInvalid = 22;     // EINVAL
inline constexpr int kWideRange = 34;       // ERANGE
inline constexpr int kWideTruncated = 80;   // STRUNCATE

// Formats into dst, which holds count units, always terminating it when
// count > 0. Returns the units written without the terminator, or -1 when
// the result did not fit (dst then holds the empty text: a text is never
// cut, so never inside a code point) or dst/format is null or count is 0.
//
// The format is wide and follows the wide printf of the platform the data
// was written for: %s and %ls take a char16_t text, %hs a narrow (UTF-8)
// text, %c and %lc a char16_t (passed as int), %hc a char. Numbers
// (%d %i %u %o %x %X %e %E %f %F %g %G %a %A %p) take the usual flags,
// width, precision (also as *) and the length modifiers hh h l ll j z t L;
// %% writes '%'. %n writes nothing and consumes its argument. A null text
// argument prints "(null)". An unknown conversion is copied as it stands.
int swprintfWrapper(char16_t* dst, std::uint64_t count, const char16_t* format, ...);
int vswprintfWrapper(char16_t* dst, std::uint64_t count, const char16_t* format, std::va_list args);

// wcschr: the first occurrence of c, or null; c == 0 finds the terminator.
char16_t* wcschrWrapper(const char16_t* text, char16_t c);
// wcsstr: the first occurrence of needle, or null; an empty needle is found
// at the start.
char16_t* wcsstrWrapper(const char16_t* text, const char16_t* needle);
// wcstok (three-argument form): splits text at any of delimiters, writing a
// terminator after each token. Pass the text on the first call and null
// afterwards; *context keeps the position. The token (or null when none is
// left) is returned and also stored in *token when token is not null.
char16_t* wcstokWrapper(char16_t* text, const char16_t* delimiters, char16_t** context, char16_t** token);
// wcscat / wcscpy: unbounded; the caller guarantees room.
char16_t* wcscatWrapper(char16_t* dst, const char16_t* src);
char16_t* wcscpyWrapper(char16_t* dst, const char16_t* src);
// wcsncat: appends at most n units of src and a terminator.
char16_t* wcsncatWrapper(char16_t* dst, const char16_t* src, std::uint64_t n);
// wcscpy_s: copies src whole into dst of size units. Returns kWideOk, or
// kWideInvalid (null dst or size 0; null src empties dst) or kWideRange
// (src does not fit; dst is emptied).
int wcscpySWrapper(char16_t* dst, std::uint64_t size, const char16_t* src);
// wcsncpy_s with truncation: copies min(length of src, size - 1) units and
// terminates. Returns kWideOk, kWideTruncated when src was cut, or
// kWideInvalid (null dst or size 0; null src empties dst).
int wcsncpyTruncWrapper(char16_t* dst, std::uint64_t size, const char16_t* src);
// The same copying at most n units: min(n, length of src, size - 1).
// kWideTruncated only when the size, not n, cut the copy.
int wcsncpyTruncWrapper(char16_t* dst, std::uint64_t size, const char16_t* src, std::uint64_t n);
// wcsncpy: copies at most n units and pads with zeros up to n; dst is not
// terminated when src has n units or more.
char16_t* wcsncpyWrapper(char16_t* dst, const char16_t* src, std::uint64_t n);
// wcsncpy_s: copies min(n, length of src) units and terminates. Returns
// kWideOk, kWideInvalid, or kWideRange (does not fit; dst is emptied).
int wcsncpySWrapper(char16_t* dst, std::uint64_t size, const char16_t* src, std::uint64_t n);
// wcslen.
std::uint64_t wcslenWrapper(const char16_t* text);
// Compares units as unsigned numbers up to the first difference or both
// terminators: -1, 0 or 1.
int wcscmpWrapper(const char16_t* a, const char16_t* b);
// wcsncmp: the same over at most n units.
int wcsncmpWrapper(const char16_t* a, const char16_t* b, std::uint64_t n);
// wcstombs / mbstowcs in the "C" locale, where a byte is the character of
// the same number (0 to 255). Converting stops at the terminator or after n
// units/bytes; a terminator is written when it fits in n. With a null dst
// nothing is written and the length of the result is returned. Returns the
// units/bytes written without the terminator; wcstombsWrapper returns ~0
// when a unit above 0xFF has no one-byte form (bytes before it are written).
std::uint64_t wcstombsWrapper(char* dst, const char16_t* src, std::uint64_t n);
std::uint64_t mbstowcsWrapper(char16_t* dst, const char* src, std::uint64_t n);

// Writes value in radix 2 to 16 with the digits "0123456789abcdef" and a
// leading '-' when negative; another radix gives the empty text. dst holds
// at least 34 units (a sign, 32 binary digits and the terminator). Returns
// dst. The most negative value prints its true magnitude.
char16_t* wideIntToString(std::int32_t value, char16_t* dst, std::int32_t radix);

}  // namespace ovn
