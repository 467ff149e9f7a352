/*
 * Converts, compares, copies and formats narrow text. The four copy functions run through
 * convertCopy(), which differs only in the per-character function and the count limit it is given,
 * so the bounds and terminator rules live in one place. Formatting goes through a fixed stack
 * buffer, and the toStdString() overloads go through a string stream. In-place conversion and
 * comparison have no capacity and rely on zero-terminated input.
 */
#include "engine/core/text_util.h"

#include <cstdarg>
#include <cstdio>
#include <sstream>

namespace ovn {
namespace {

// Includes the terminator, hence at most 255 characters of text.
constexpr std::uint64_t kFormatCapacity = 256;

char upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }
char lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

template <char (*Convert)(char)>
void convertCopy(char* destination, std::uint64_t capacity, const char* source, std::uint64_t count) {
  if (!destination || capacity == 0) return;
  // One byte is held back for the terminator: capacity 4 turns "hello" into "hel". The subtraction
  // cannot wrap because capacity 0 has already returned.
  std::uint64_t limit = count < capacity - 1 ? count : capacity - 1;
  std::uint64_t i = 0;
  if (source) {
    // The limit is tested before the read, so a source without a terminator is fine when it holds
    // at least limit characters.
    for (; i < limit && source[i]; ++i) destination[i] = Convert(source[i]);
  }
  destination[i] = 0;
}

char same(char c) { return c; }

}  // namespace

char* intToText(std::int32_t value, char* buffer, std::uint64_t capacity, int radix) {
  if (!buffer || capacity == 0) return buffer;
  // Set first so that the failure returns below leave an empty text.
  buffer[0] = 0;
  if (radix < 2 || radix > 36) return buffer;
  bool negative = radix == 10 && value < 0;
  std::uint32_t magnitude = static_cast<std::uint32_t>(value);
  // Negated as unsigned because -2147483648 has no positive int counterpart; here it becomes
  // 2147483648.
  if (negative) magnitude = 0u - magnitude;
  char digits[kIntTextCapacity];
  std::uint64_t count = 0;
  // The body runs at least once so that 0 yields "0". Digits come out lowest first: 202 in radix
  // 16 stores 'a' then 'c', and the copy below reverses them to "ca".
  do {
    std::uint32_t digit = magnitude % static_cast<std::uint32_t>(radix);
    digits[count++] = static_cast<char>(digit < 10 ? '0' + digit : 'a' + digit - 10);
    magnitude /= static_cast<std::uint32_t>(radix);
  } while (magnitude != 0);
  std::uint64_t length = count + (negative ? 1 : 0);
  // Checked before any digit is written, so a number is never cut short: -5 needs capacity 3.
  if (length + 1 > capacity) return buffer;
  char* out = buffer;
  if (negative) *out++ = '-';
  while (count > 0) *out++ = digits[--count];
  *out = 0;
  return buffer;
}

char* toUpperInPlace(char* text) {
  if (text) {
    for (char* p = text; *p; ++p) *p = upper(*p);
  }
  return text;
}

char* toLowerInPlace(char* text) {
  if (text) {
    for (char* p = text; *p; ++p) *p = lower(*p);
  }
  return text;
}

int compareNoCase(const char* a, const char* b) {
  // Two nulls give 0, and a null against a text gives -1 or 1, without reading either.
  if (!a || !b) return (a ? 1 : 0) - (b ? 1 : 0);
  for (;; ++a, ++b) {
    int ca = static_cast<unsigned char>(lower(*a));
    int cb = static_cast<unsigned char>(lower(*b));
    // If only one text has ended, the bytes differ, so testing ca alone for zero is enough.
    // Folding to lower case affects order: '_' (95) sorts before 'A', compared as 97.
    if (ca != cb || ca == 0) return ca - cb;
  }
}

void toUpperCopy(char* destination, std::uint64_t capacity, const char* source) {
  // The all-ones count means no limit beyond capacity and the terminator.
  convertCopy<upper>(destination, capacity, source, ~std::uint64_t{0});
}

void toLowerCopy(char* destination, std::uint64_t capacity, const char* source) {
  convertCopy<lower>(destination, capacity, source, ~std::uint64_t{0});
}

void copyTruncated(char* destination, std::uint64_t capacity, const char* source) {
  convertCopy<same>(destination, capacity, source, ~std::uint64_t{0});
}

void copyBounded(char* destination, std::uint64_t capacity, const char* source, std::uint64_t count) {
  convertCopy<same>(destination, capacity, source, count);
}

std::string formatText(const char* format, ...) {
  if (!format) return std::string();
  char buffer[kFormatCapacity];
  va_list arguments;
  va_start(arguments, format);
  int written = std::vsnprintf(buffer, sizeof(buffer), format, arguments);
  va_end(arguments);
  // A negative result is a formatting error, and the buffer is not used then. An overlong result
  // is positive and the buffer holds the cut, terminated text.
  if (written < 0) return std::string();
  return std::string(buffer);
}

namespace {
template <class T>
std::string& streamText(std::string& out, const T& value) {
  std::ostringstream stream;
  stream << value;
  // The value is fully copied into the stream before out changes, so a C text pointing into out
  // itself still works.
  out = stream.str();
  return out;
}
}  // namespace

std::string& toStdString(std::string& out, std::int32_t value) { return streamText(out, value); }
// Streaming a null char pointer is undefined, so it is replaced first.
std::string& toStdString(std::string& out, const char* value) { return streamText(out, value ? value : ""); }
std::string& toStdString(std::string& out, float value) { return streamText(out, value); }

}  // namespace ovn
