#pragma once
// Small narrow-text helpers: integer to text, ASCII case conversion and
// case-insensitive comparison, bounded copies and printf-style formatting.
//
// Case conversion follows the "C" locale: only the letters A-Z and a-z
// change; bytes from 0x80 up are left alone.
//
// Every writer takes the capacity of its destination in bytes (the room for
// the terminator included) and never writes past it; a capacity of 0 writes
// nothing. Unless noted, a null destination or source does nothing and a
// null source copies as the empty text.
//
// Threads: no shared state; any thread.

#include <cstdint>
#include <string>

namespace ovn {

// Room for any value in any radix: 32 binary digits and the NUL (only radix
// 10 has a sign, and it needs at most 12 bytes).
inline constexpr std::uint64_t kIntTextCapacity = 33;

// Writes value in radix 2 to 36 (lower-case letters from 10 up). In radix 10
// a negative value gets a minus sign; other radices show the value's 32 bits
// as an unsigned number. When the radix is out of range or the text does not
// fit, the destination becomes the empty text. Returns buffer.
char* intToText(std::int32_t value, char* buffer, std::uint64_t capacity, int radix);

// In place; both return text (null gives null).
char* toUpperInPlace(char* text);
char* toLowerInPlace(char* text);

// Compares the texts with A-Z folded to a-z, byte values unsigned: negative,
// 0 or positive like strcmp. A null text orders before any other; two nulls
// are equal.
int compareNoCase(const char* a, const char* b);

// Copy source into destination with every letter converted, always
// terminated; a source longer than capacity - 1 is cut.
void toUpperCopy(char* destination, std::uint64_t capacity, const char* source);
void toLowerCopy(char* destination, std::uint64_t capacity, const char* source);

// Copies source with its terminator when it fits, else its first
// capacity - 1 characters and a terminator.
void copyTruncated(char* destination, std::uint64_t capacity, const char* source);

// Copies at most min(count, capacity - 1) characters of source (fewer when
// its terminator comes first) and a terminator.
void copyBounded(char* destination, std::uint64_t capacity, const char* source, std::uint64_t count);

// printf-style formatting; the result is cut to 255 characters. Formats into
// a buffer of its own call, so any thread may use it. A null format gives the
// empty string.
std::string formatText(const char* format, ...) __attribute__((format(printf, 1, 2)));

// The value as a string stream writes it with its default formatting: an int
// in decimal, a C text unchanged (null as the empty text), a float in the
// general format with six significant digits (0.1 gives "0.1", 1.0e16
// "1e+16"). Returns out.
std::string& toStdString(std::string& out, std::int32_t value);
std::string& toStdString(std::string& out, const char* value);
std::string& toStdString(std::string& out, float value);

}  // namespace ovn
