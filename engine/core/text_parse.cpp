/*
 * Reads numbers from text in one forward pass, with the same templates serving char and char16_t.
 * The decimal and real readers share numberStart(), which skips spaces and rejects text that
 * cannot begin a number; they then take the minus sign themselves and consume digits. The
 * hexadecimal reader is separate and runs to the terminator. The input must be zero-terminated, as
 * the terminator is what stops a scan that meets no other foreign character.
 */
#include "engine/core/text_parse.h"

namespace ovn {
namespace {

template <typename Char>
bool textParseIsDigit(Char c) {
  return c >= Char('0') && c <= Char('9');
}

// Skips the spaces and checks the first character. Returns null when the
// text cannot start a number.
template <typename Char>
const Char* numberStart(const Char* text) {
  if (!text) return nullptr;
  while (*text == Char(' ')) ++text;
  // The returned pointer still stands on the minus sign or point, so each caller has to handle
  // those.
  if (*text == Char('-') || *text == Char('.') || textParseIsDigit(*text)) return text;
  return nullptr;
}

// Unsigned arithmetic so that overflow wraps without undefined behaviour.
template <typename Unsigned, typename Char>
Unsigned parseDecimal(const Char* text) {
  const Char* p = numberStart(text);
  if (!p) return 0;
  bool negative = false;
  if (*p == Char('-')) {
    negative = true;
    ++p;
  }
  Unsigned value = 0;
  for (; textParseIsDigit(*p); ++p) value = value * 10u + static_cast<Unsigned>(*p - Char('0'));
  // Negating in unsigned form also covers the lowest value: "-2147483648" reads 2147483648, whose
  // 32-bit negation is the same bit pattern and converts to -2147483648.
  return negative ? static_cast<Unsigned>(0u - value) : value;
}

template <typename Char>
float parseReal(const Char* text) {
  const Char* p = numberStart(text);
  if (!p) return 0.0f;
  double sign = 1.0;
  if (*p == Char('-')) {
    sign = -1.0;
    ++p;
  }
  // The weights are powers of the float nearest 0.1, not of 0.1 itself: the
  // values read must match the ones the data was authored against.
  const double tenth = static_cast<double>(0.1f);
  double sum = 0.0;
  double weight = 1.0;
  bool fraction = false;
  // Whole digits shift the sum by ten, while fraction digits shrink the weight first. "12.5" goes
  // 1, 12, then adds 5 times the float 0.1. A lone "-" or "." leaves the sum at 0.
  for (;; ++p) {
    if (*p == Char('.')) {
      fraction = true;
    } else if (textParseIsDigit(*p)) {
      double digit = static_cast<double>(*p - Char('0'));
      if (fraction) {
        weight *= tenth;
        sum += digit * weight;
      } else {
        sum = sum * 10.0 + digit;
      }
    } else {
      break;
    }
  }
  float result = static_cast<float>(sum * sign);
  // Negative zero compares equal to 0.0f, so "-0" returns the positive constant.
  return result == 0.0f ? 0.0f : result;
}

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return 0;
}

}  // namespace

std::int32_t parseInt(const char* text) { return static_cast<std::int32_t>(parseDecimal<std::uint32_t>(text)); }
std::int32_t parseIntWide(const char16_t* text) {
  return static_cast<std::int32_t>(parseDecimal<std::uint32_t>(text));
}
std::int64_t parseInt64(const char* text) { return static_cast<std::int64_t>(parseDecimal<std::uint64_t>(text)); }
std::int64_t parseInt64Wide(const char16_t* text) {
  return static_cast<std::int64_t>(parseDecimal<std::uint64_t>(text));
}

std::int32_t parseHex(const char* text, bool skipPrefix) {
  if (!text) return 0;
  if (skipPrefix) {
    // Testing *text keeps the skip from passing the terminator of a text shorter than two
    // characters.
    for (int i = 0; i < 2 && *text; ++i) ++text;
  }
  std::uint32_t value = 0;
  // "1F" gives 1, then 16 + 15 = 31. Beyond eight digits the top bits shift out: "123456789"
  // leaves 0x23456789.
  for (; *text; ++text) value = (value << 4) + static_cast<std::uint32_t>(hexDigit(*text));
  return static_cast<std::int32_t>(value);
}

float parseFloat(const char* text) { return parseReal(text); }
float parseFloatWide(const char16_t* text) { return parseReal(text); }
float textToFloat(const char* text) { return parseFloat(text); }
float textToFloatWide(const char16_t* text) { return parseFloatWide(text); }

}  // namespace ovn
