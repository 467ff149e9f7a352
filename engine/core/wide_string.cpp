/*
 * Formats, searches, splits, copies, compares and converts zero-terminated char16_t texts. For
 * formatting, vswprintfWrapper sets up a bounded output and its own copy of the argument list,
 * formatAll walks the format and parses one field at a time, and the helpers emit the units.
 * Numbers go through the C library's narrow snprintf, while texts and single characters are padded
 * here. The argument list travels by pointer, so what one helper reads moves it on for the next
 * field. The other functions keep no state between calls; wcstokWrapper stores its position in the
 * caller's context.
 */
#include "engine/core/wide_string.h"

#include <cstddef>
#include <cstdio>
#include <cstring>
#include <string>
#include <type_traits>

namespace ovn {
namespace {

// Units the formatter accepts for a width or precision; larger ones are
// clamped (the output buffer bounds the result anyway).
constexpr int kMaxFieldWidth = 1 << 16;

// Output of the formatter: keeps writing up to count - 1 units and notes
// whether anything had to be dropped.
struct FormatOutput {
  char16_t* dst;
  std::uint64_t count;
  std::uint64_t written = 0;
  bool overflow = false;

  void put(char16_t unit) {
    // The last unit is kept free for the terminator: with count 4, three units are stored and a
    // fourth sets overflow. Since written then stops growing, later units are dropped too.
    if (written + 1 < count) {
      dst[written++] = unit;
    } else {
      overflow = true;
    }
  }
  void pad(int n) {
    for (int i = 0; i < n; ++i) put(u' ');
  }
};

// One parsed conversion. A width or precision of -1 means not given, which differs from 0: "%.0f"
// prints no decimals, "%f" the default number of them. At most five flags are stored, so the
// zero-filled array stays terminated.
struct FieldSpec {
  char flags[8] = {};
  int flagCount = 0;
  bool leftJustify = false;
  int width = -1;
  int precision = -1;
  char length[3] = {};  // "", "hh", "h", "l", "ll", "j", "z", "t", "L"
};

// Parses digits of a width or precision, clamped.
int parseCount(const char16_t*& p) {
  int value = 0;
  while (*p >= u'0' && *p <= u'9') {
    // Digits after the limit is reached are passed over but not added, so value peaks at 655359
    // and cannot overflow. "70000" grows to 70000 and is returned as 65536. With no digits the
    // result is 0, which makes "%.f" mean precision 0.
    if (value < kMaxFieldWidth) value = value * 10 + (*p - u'0');
    ++p;
  }
  return value < kMaxFieldWidth ? value : kMaxFieldWidth;
}

// Formats one numeric conversion with the C library and copies its
// (ASCII) result.
template <typename T>
void putNumber(FormatOutput& out, const FieldSpec& spec, const char* lengthForC, char conversion, T value) {
  char format[40];
  int used = std::snprintf(format, sizeof(format), "%%%s", spec.flags);
  if (spec.width >= 0) used += std::snprintf(format + used, sizeof(format) - used, "%d", spec.width);
  if (spec.precision >= 0) used += std::snprintf(format + used, sizeof(format) - used, ".%d", spec.precision);
  std::snprintf(format + used, sizeof(format) - used, "%s%c", lengthForC, conversion);

  char small[128];
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
  int needed = std::snprintf(small, sizeof(small), format, value);
  if (needed < 0) return;
  // needed excludes the terminator, so it must be below the buffer size for the text to be
  // complete. A wide field such as "%200d" takes the second pass into a string of the exact size.
  if (static_cast<std::size_t>(needed) < sizeof(small)) {
    for (int i = 0; i < needed; ++i) out.put(static_cast<unsigned char>(small[i]));
    return;
  }
  std::string large(static_cast<std::size_t>(needed) + 1, '\0');
  std::snprintf(large.data(), large.size(), format, value);
#pragma GCC diagnostic pop
  for (int i = 0; i < needed; ++i) out.put(static_cast<unsigned char>(large[i]));
}

// A text conversion: pads to the width, cut to the precision.
template <typename Unit>
void putText(FormatOutput& out, const FieldSpec& spec, const Unit* text) {
  static const Unit kNull[] = {'(', 'n', 'u', 'l', 'l', ')', 0};
  if (!text) text = kNull;
  std::uint64_t length = 0;
  while (text[length] && (spec.precision < 0 || length < static_cast<std::uint64_t>(spec.precision))) ++length;
  // Width 6 with "abc" gives 3 spaces. The cast to int is reached only when length is below the
  // width, so it cannot lose digits.
  int padding = spec.width > 0 && static_cast<std::uint64_t>(spec.width) > length
                    ? spec.width - static_cast<int>(length)
                    : 0;
  if (!spec.leftJustify) out.pad(padding);
  for (std::uint64_t i = 0; i < length; ++i) {
    // Narrow texts widen byte for byte, as the "C" locale does.
    out.put(static_cast<char16_t>(static_cast<std::make_unsigned_t<Unit>>(text[i])));
  }
  if (spec.leftJustify) out.pad(padding);
}

void putChar(FormatOutput& out, const FieldSpec& spec, char16_t c) {
  int padding = spec.width > 1 ? spec.width - 1 : 0;
  if (!spec.leftJustify) out.pad(padding);
  out.put(c);
  if (spec.leftJustify) out.pad(padding);
}

// Reads the argument by its length modifier and widens it to long long, so putNumber needs just
// the "ll" form.
void formatSigned(FormatOutput& out, const FieldSpec& spec, char conversion, std::va_list* args) {
  long long value;
  const char* l = spec.length;
  if (!std::strcmp(l, "hh")) {
    // Variadic arguments narrower than int arrive as int. The cast brings back the named type: 300
    // under "%hhd" prints 44.
    value = static_cast<signed char>(va_arg(*args, int));
  } else if (!std::strcmp(l, "h")) {
    value = static_cast<short>(va_arg(*args, int));
  } else if (!std::strcmp(l, "l")) {
    value = va_arg(*args, long);
  } else if (!std::strcmp(l, "ll")) {
    value = va_arg(*args, long long);
  } else if (!std::strcmp(l, "j")) {
    value = static_cast<long long>(va_arg(*args, std::intmax_t));
  } else if (!std::strcmp(l, "z") || !std::strcmp(l, "t")) {
    value = static_cast<long long>(va_arg(*args, std::ptrdiff_t));
  } else {
    value = va_arg(*args, int);
  }
  putNumber(out, spec, "ll", conversion, value);
}

// The unsigned counterpart of formatSigned. Narrowing comes before widening, so -1 passed to "%hx"
// prints ffff and not eight digits.
void formatUnsigned(FormatOutput& out, const FieldSpec& spec, char conversion, std::va_list* args) {
  unsigned long long value;
  const char* l = spec.length;
  if (!std::strcmp(l, "hh")) {
    value = static_cast<unsigned char>(va_arg(*args, unsigned int));
  } else if (!std::strcmp(l, "h")) {
    value = static_cast<unsigned short>(va_arg(*args, unsigned int));
  } else if (!std::strcmp(l, "l")) {
    value = va_arg(*args, unsigned long);
  } else if (!std::strcmp(l, "ll")) {
    value = va_arg(*args, unsigned long long);
  } else if (!std::strcmp(l, "j")) {
    value = static_cast<unsigned long long>(va_arg(*args, std::uintmax_t));
  } else if (!std::strcmp(l, "z") || !std::strcmp(l, "t")) {
    value = static_cast<unsigned long long>(va_arg(*args, std::size_t));
  } else {
    value = va_arg(*args, unsigned int);
  }
  putNumber(out, spec, "ll", conversion, value);
}

void formatAll(FormatOutput& out, const char16_t* format, std::va_list* args) {
  const char16_t* p = format;
  while (*p) {
    if (*p != u'%') {
      out.put(*p++);
      continue;
    }
    // Remembers the '%' so that an unknown conversion can be copied from its beginning, flags and
    // width included.
    const char16_t* start = p++;
    if (*p == u'%') {
      out.put(u'%');
      ++p;
      continue;
    }
    FieldSpec spec;
    while (*p == u'-' || *p == u'+' || *p == u' ' || *p == u'#' || *p == u'0') {
      // Recorded twice: leftJustify steers putText and putChar, while the flag string goes to the
      // C library for numbers.
      if (*p == u'-') spec.leftJustify = true;
      if (spec.flagCount < 5) spec.flags[spec.flagCount++] = static_cast<char>(*p);
      ++p;
    }
    if (*p == u'*') {
      // Arguments must be fetched in the order the format names them: width, then precision, then
      // the value.
      int width = va_arg(*args, int);
      if (width < 0) {
        spec.leftJustify = true;
        if (spec.flagCount < 5) spec.flags[spec.flagCount++] = '-';
        // The lower bound is tested before negating, because the most negative int has no positive
        // counterpart. A width of -12 becomes 12, left-justified.
        width = width < -kMaxFieldWidth ? kMaxFieldWidth : -width;
      }
      spec.width = width < kMaxFieldWidth ? width : kMaxFieldWidth;
      ++p;
    } else if (*p >= u'0' && *p <= u'9') {
      spec.width = parseCount(p);
    }
    if (*p == u'.') {
      ++p;
      if (*p == u'*') {
        int precision = va_arg(*args, int);
        // A negative precision from '*' counts as not given, as in C.
        spec.precision = precision < 0 ? -1 : (precision < kMaxFieldWidth ? precision : kMaxFieldWidth);
        ++p;
      } else {
        spec.precision = parseCount(p);
      }
    }
    switch (*p) {
      case u'h':
      case u'l':
        spec.length[0] = static_cast<char>(*p++);
        // A second equal letter makes "hh" or "ll"; a different one is left to be read as the
        // conversion.
        if (*p == spec.length[0]) spec.length[1] = static_cast<char>(*p++);
        break;
      case u'j':
      case u'z':
      case u't':
      case u'L':
        spec.length[0] = static_cast<char>(*p++);
        break;
      default:
        break;
    }
    char16_t conversion = *p;
    // At the end of the format p must stay on the terminator, or the outer loop would read past
    // it. A trailing "%5" then reaches the default case and is copied as "%5".
    if (conversion) ++p;
    switch (conversion) {
      case u'd':
      case u'i':
        formatSigned(out, spec, static_cast<char>(conversion), args);
        break;
      case u'u':
      case u'o':
      case u'x':
      case u'X':
        formatUnsigned(out, spec, static_cast<char>(conversion), args);
        break;
      case u'e':
      case u'E':
      case u'f':
      case u'F':
      case u'g':
      case u'G':
      case u'a':
      case u'A':
        // Only 'L' changes the type fetched; a float argument has already been promoted to double.
        if (spec.length[0] == 'L') {
          putNumber(out, spec, "L", static_cast<char>(conversion), va_arg(*args, long double));
        } else {
          putNumber(out, spec, "", static_cast<char>(conversion), va_arg(*args, double));
        }
        break;
      case u'p':
        putNumber(out, spec, "", 'p', va_arg(*args, void*));
        break;
      case u'c':
        if (spec.length[0] == 'h') {
          // Passing through unsigned char keeps a byte such as 0xE9 as U+00E9 instead of
          // sign-extending it to U+FFE9.
          putChar(out, spec, static_cast<char16_t>(static_cast<unsigned char>(va_arg(*args, int))));
        } else {
          putChar(out, spec, static_cast<char16_t>(va_arg(*args, int)));
        }
        break;
      case u's':
        if (spec.length[0] == 'h') {
          putText(out, spec, va_arg(*args, const char*));
        } else {
          putText(out, spec, va_arg(*args, const char16_t*));
        }
        break;
      case u'n':
        (void)va_arg(*args, void*);
        break;
      default:
        // Unknown or cut-off conversion: copy it as written.
        for (const char16_t* q = start; q < p; ++q) out.put(*q);
        break;
    }
  }
}

}  // namespace

int vswprintfWrapper(char16_t* dst, std::uint64_t count, const char16_t* format, std::va_list args) {
  if (!dst || count == 0) return -1;
  if (!format) {
    dst[0] = 0;
    return -1;
  }
  FormatOutput out{dst, count};
  // A local copy is needed because va_list is an array type on some platforms: as a parameter it
  // decays to a pointer, and its address would not be a va_list*. The caller's list is also left
  // for the caller to end.
  std::va_list copy;
  va_copy(copy, args);
  formatAll(out, format, &copy);
  va_end(copy);
  // A text that does not fit is refused whole: a cut one could end inside a
  // surrogate pair or a tag, and would pass for the full text.
  dst[out.overflow ? 0 : out.written] = 0;
  return out.overflow ? -1 : static_cast<int>(out.written);
}

int swprintfWrapper(char16_t* dst, std::uint64_t count, const char16_t* format, ...) {
  std::va_list args;
  va_start(args, format);
  int result = vswprintfWrapper(dst, count, format, args);
  va_end(args);
  return result;
}

char16_t* wcschrWrapper(const char16_t* text, char16_t c) {
  if (!text) return nullptr;
  for (;; ++text) {
    // Compared before the terminator test, so that searching for 0 finds the terminator.
    if (*text == c) return const_cast<char16_t*>(text);
    if (!*text) return nullptr;
  }
}

char16_t* wcsstrWrapper(const char16_t* text, const char16_t* needle) {
  if (!text || !needle) return nullptr;
  // Handled ahead of the loop, which would not run at all for an empty text.
  if (!*needle) return const_cast<char16_t*>(text);
  for (; *text; ++text) {
    // The inner comparison cannot run past the end of text: its terminator differs from any unit
    // of needle still to be matched.
    std::uint64_t i = 0;
    while (needle[i] && text[i] == needle[i]) ++i;
    if (!needle[i]) return const_cast<char16_t*>(text);
  }
  return nullptr;
}

char16_t* wcstokWrapper(char16_t* text, const char16_t* delimiters, char16_t** context, char16_t** token) {
  char16_t* result = nullptr;
  if (context && delimiters) {
    // A non-null text starts afresh and ignores the old context. If both are null, the result is
    // null and the context stays as it was.
    char16_t* p = text ? text : *context;
    if (p) {
      while (*p && wcschrWrapper(delimiters, *p)) ++p;
      if (*p) {
        result = p;
        while (*p && !wcschrWrapper(delimiters, *p)) ++p;
        // Overwrites the delimiter and steps beyond it. For "a,,b" split at ',', the calls return
        // "a", then "b" after skipping the second comma, then null, since the context rests on the
        // final terminator.
        if (*p) *p++ = 0;
      }
      *context = p;
    }
  }
  if (token) *token = result;
  return result;
}

char16_t* wcscatWrapper(char16_t* dst, const char16_t* src) {
  if (!dst || !src) return dst;
  wcscpyWrapper(dst + wcslenWrapper(dst), src);
  return dst;
}

char16_t* wcscpyWrapper(char16_t* dst, const char16_t* src) {
  if (!dst || !src) return dst;
  char16_t* p = dst;
  while ((*p++ = *src++) != 0) {
  }
  return dst;
}

char16_t* wcsncatWrapper(char16_t* dst, const char16_t* src, std::uint64_t n) {
  if (!dst || !src) return dst;
  char16_t* p = dst + wcslenWrapper(dst);
  // dst needs room for its present text, up to n more units and the terminator; no size is passed
  // to check this.
  for (std::uint64_t i = 0; i < n && src[i]; ++i) *p++ = src[i];
  *p = 0;
  return dst;
}

int wcscpySWrapper(char16_t* dst, std::uint64_t size, const char16_t* src) {
  if (!dst || size == 0) return kWideInvalid;
  if (!src) {
    dst[0] = 0;
    return kWideInvalid;
  }
  std::uint64_t length = wcslenWrapper(src);
  // Equality is refused too, as the terminator needs a unit: size 4 takes at most three units of
  // text.
  if (length >= size) {
    dst[0] = 0;
    return kWideRange;
  }
  // memmove allows src and dst to overlap.
  std::memmove(dst, src, (length + 1) * sizeof(char16_t));
  return kWideOk;
}

int wcsncpyTruncWrapper(char16_t* dst, std::uint64_t size, const char16_t* src) {
  // The largest count never ends the copy, which leaves the terminator of src and the size as
  // limits.
  return wcsncpyTruncWrapper(dst, size, src, ~std::uint64_t{0});
}

int wcsncpyTruncWrapper(char16_t* dst, std::uint64_t size, const char16_t* src, std::uint64_t n) {
  if (!dst || size == 0) return kWideInvalid;
  if (!src) {
    dst[0] = 0;
    return kWideInvalid;
  }
  std::uint64_t length = 0;
  while (length < n && src[length]) ++length;
  // With size 4 and "abcdef", n of 6 stores "abc" and reports truncation; n of 3 stores the same
  // text and returns kWideOk. size is at least 1 here, so size - 1 does not wrap.
  bool truncated = length > size - 1;
  if (truncated) length = size - 1;
  std::memmove(dst, src, length * sizeof(char16_t));
  dst[length] = 0;
  return truncated ? kWideTruncated : kWideOk;
}

char16_t* wcsncpyWrapper(char16_t* dst, const char16_t* src, std::uint64_t n) {
  if (!dst || !src) return dst;
  std::uint64_t i = 0;
  for (; i < n && src[i]; ++i) dst[i] = src[i];
  // Runs only if src ended before n units; dst must therefore have room for all n, however short
  // src is.
  for (; i < n; ++i) dst[i] = 0;
  return dst;
}

int wcsncpySWrapper(char16_t* dst, std::uint64_t size, const char16_t* src, std::uint64_t n) {
  if (!dst || size == 0) return kWideInvalid;
  if (!src) {
    dst[0] = 0;
    return kWideInvalid;
  }
  std::uint64_t length = 0;
  while (length < n && src[length]) ++length;
  // Here a copy that does not fit is refused, not cut. With size 4 and "abcdef", n of 3 succeeds
  // and n of 4 empties dst.
  if (length >= size) {
    dst[0] = 0;
    return kWideRange;
  }
  std::memmove(dst, src, length * sizeof(char16_t));
  dst[length] = 0;
  return kWideOk;
}

std::uint64_t wcslenWrapper(const char16_t* text) {
  if (!text) return 0;
  std::uint64_t length = 0;
  while (text[length]) ++length;
  return length;
}

int wcscmpWrapper(const char16_t* a, const char16_t* b) {
  return wcsncmpWrapper(a, b, ~std::uint64_t{0});
}

int wcsncmpWrapper(const char16_t* a, const char16_t* b, std::uint64_t n) {
  static const char16_t kEmpty[1] = {0};
  // A null text compares as an empty one, so two nulls are equal and null sorts before any
  // non-empty text.
  if (!a) a = kEmpty;
  if (!b) b = kEmpty;
  for (std::uint64_t i = 0; i < n; ++i) {
    if (a[i] != b[i]) return a[i] < b[i] ? -1 : 1;  // char16_t is unsigned
    // Both units are equal here, so one test finds the common end and stops the loop before it
    // reads beyond either text.
    if (!a[i]) return 0;
  }
  return 0;
}

std::uint64_t wcstombsWrapper(char* dst, const char16_t* src, std::uint64_t n) {
  constexpr std::uint64_t kFailed = ~std::uint64_t{0};
  if (!src) return kFailed;
  std::uint64_t i = 0;
  // Measuring ignores n and checks the whole text, whereas the writing loop below looks at no unit
  // past the first n.
  if (!dst) {
    for (; src[i]; ++i) {
      if (src[i] > 0xFF) return kFailed;
    }
    return i;
  }
  for (; i < n; ++i) {
    if (src[i] > 0xFF) return kFailed;
    dst[i] = static_cast<char>(src[i]);
    // Leaves before counting the terminator. If n runs out first, dst gets none, and the return
    // value equals n.
    if (!src[i]) break;
  }
  return i;
}

std::uint64_t mbstowcsWrapper(char16_t* dst, const char* src, std::uint64_t n) {
  if (!src) return ~std::uint64_t{0};
  std::uint64_t i = 0;
  // Each byte becomes exactly one unit, so the byte length is the answer.
  if (!dst) return std::strlen(src);
  for (; i < n; ++i) {
    dst[i] = static_cast<unsigned char>(src[i]);
    if (!src[i]) break;
  }
  return i;
}

char16_t* wideIntToString(std::int32_t value, char16_t* dst, std::int32_t radix) {
  if (!dst) return dst;
  if (radix < 2 || radix > 16) {
    dst[0] = 0;
    return dst;
  }
  static const char kDigits[] = "0123456789abcdef";
  // The magnitude in 32 unsigned bits also holds that of the most negative
  // value.
  std::uint32_t magnitude = value < 0 ? 0u - static_cast<std::uint32_t>(value) : static_cast<std::uint32_t>(value);
  std::uint32_t n = 0;
  // The body runs at least once so that 0 yields "0". Digits come out lowest first: -10 in radix 2
  // is stored as "0101", then '-', and the swap below turns it into "-1010".
  do {
    dst[n++] = static_cast<char16_t>(kDigits[magnitude % static_cast<std::uint32_t>(radix)]);
    magnitude /= static_cast<std::uint32_t>(radix);
  } while (magnitude);
  if (value < 0) dst[n++] = u'-';
  for (std::uint32_t i = 0, j = n - 1; i < j; ++i, --j) {
    char16_t t = dst[i];
    dst[i] = dst[j];
    dst[j] = t;
  }
  dst[n] = 0;
  return dst;
}

}  // namespace ovn
