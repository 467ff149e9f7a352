#include "engine/core/unicode_helper.h"

#include <cstring>
#include <new>

#include "engine/core/memory.h"
#include "engine/core/simple_string.h"
#include "engine/core/simple_string_wide.h"
#include "engine/core/wide_string.h"

namespace ovn {
namespace {

constexpr std::uint64_t kStdBufferSize = 2048;

// Code page 932's single-byte half-width katakana: bytes 0xA1 to 0xDF are
// U+FF61 to U+FF9F.
constexpr std::uint8_t kKanaFirstByte = 0xA1;
constexpr std::uint8_t kKanaLastByte = 0xDF;
constexpr char16_t kKanaFirstUnit = 0xFF61;
constexpr char16_t kKanaLastUnit = 0xFF9F;

// Characters 932 writes under a code that reads back as another unit: the
// JIS forms of the wave dash, the em dash, the minus, the double vertical
// line and the cent, pound and not signs, which texts written elsewhere
// hold. Their codes read back as the units of the list (U+FF5E, U+2015,
// U+FF0D, U+2225, U+FFE0, U+FFE1, U+FFE2).
constexpr detail::Cp932Pair kWrittenOnly[] = {
    {0x8160, 0x301C}, {0x815C, 0x2014}, {0x817C, 0x2212}, {0x8161, 0x2016},
    {0x8191, 0x00A2}, {0x8192, 0x00A3}, {0x81CA, 0x00AC},
};

bool isHighSurrogate(std::uint32_t u) { return u >= 0xD800 && u <= 0xDBFF; }
bool isLowSurrogate(std::uint32_t u) { return u >= 0xDC00 && u <= 0xDFFF; }

// Sequence length of a UTF-8 lead byte, 0 for a byte that is skipped alone
// (stray continuation byte, 0xFE, 0xFF).
std::uint32_t sequenceLength(std::uint8_t b) {
  if (b < 0x80) return 1;
  if (b < 0xC0) return 0;
  if (b < 0xE0) return 2;
  if (b < 0xF0) return 3;
  if (b < 0xF8) return 4;
  if (b < 0xFC) return 5;
  if (b < 0xFE) return 6;
  return 0;
}

}  // namespace

UnicodeHelper* UnicodeHelper::instance_ = nullptr;

void UnicodeHelper::create() {
  if (instance_) return;
  void* block = memory::allocateFrom(sizeof(UnicodeHelper), "UnicodeHelper", memory::getCurrentAllocator());
  if (!block) return;
  instance_ = new (block) UnicodeHelper();
}

void UnicodeHelper::destroy() {
  if (!instance_) return;
  instance_->~UnicodeHelper();
  memory::release(instance_);
  instance_ = nullptr;
}

UnicodeHelper::UnicodeHelper() {
  std::memset(codeToUnicode_, 0, sizeof(codeToUnicode_));
  std::memset(unicodeToCode_, 0, sizeof(unicodeToCode_));
  fillTables();
}

void UnicodeHelper::fillTables() {
  for (std::uint32_t i = 0; i < detail::kCp932PairCount; ++i) {
    const detail::Cp932Pair& pair = detail::kCp932Pairs[i];
    if (pair.code >= 0x8000) codeToUnicode_[pair.code - 0x8000] = pair.unit;
    unicodeToCode_[pair.unit] = pair.code;  // later (higher) codes overwrite
  }
  for (const detail::Cp932Pair& pair : kWrittenOnly) {
    if (unicodeToCode_[pair.unit] == 0) unicodeToCode_[pair.unit] = pair.code;
  }
}

std::uint64_t UnicodeHelper::multiByteToWide(char16_t* dst, const char* src, std::uint64_t capacity) const {
  if (!dst || !src || capacity == 0) return 0;
  const auto* s = reinterpret_cast<const std::uint8_t*>(src);
  const std::uint64_t limit = capacity - 1;
  std::uint64_t n = 0;
  while (*s && n < limit) {
    std::uint8_t lead = s[0];
    if (lead < 0x80) {
      dst[n++] = lead;
      ++s;
      continue;
    }
    if (lead >= kKanaFirstByte && lead <= kKanaLastByte) {
      dst[n++] = static_cast<char16_t>(kKanaFirstUnit + (lead - kKanaFirstByte));
      ++s;
      continue;
    }
    // A lead byte right before the terminator has no trail: the text ends.
    std::uint8_t trail = s[1];
    if (!trail) break;
    dst[n++] = codeToUnicode_[(lead - 0x80u) * 256u + trail];
    s += 2;
  }
  dst[n] = 0;
  return n + 1;
}

std::uint64_t UnicodeHelper::multiByteToWideStd(std::u16string& dst, const char* src) const {
  dst.clear();
  if (!src) return 0;
  char16_t buffer[kStdBufferSize];
  std::uint64_t written = multiByteToWide(buffer, src, kStdBufferSize);
  dst.assign(buffer);
  return written;
}

std::uint64_t UnicodeHelper::wideToMultiByte(char* dst, const char16_t* src, std::uint64_t capacity) const {
  if (!dst || !src || capacity == 0) return 0;
  const std::uint64_t limit = capacity - 1;
  std::uint64_t n = 0;
  for (; *src && n < limit; ++src) {
    char16_t unit = *src;
    if (unit < 0x80) {
      dst[n++] = static_cast<char>(unit);
      continue;
    }
    if (unit >= kKanaFirstUnit && unit <= kKanaLastUnit) {
      dst[n++] = static_cast<char>(kKanaFirstByte + (unit - kKanaFirstUnit));
      continue;
    }
    if (limit - n < 2) break;
    std::uint16_t code = unicodeToCode_[unit];
    dst[n++] = static_cast<char>(code >> 8);
    dst[n++] = static_cast<char>(code & 0xFF);
  }
  dst[n] = 0;
  return n + 1;
}

std::uint64_t UnicodeHelper::wideToMultiByteStd(std::string& dst, const char16_t* src) const {
  dst.clear();
  if (!src) return 0;
  char buffer[kStdBufferSize];
  std::uint64_t written = wideToMultiByte(buffer, src, kStdBufferSize);
  dst.assign(buffer);
  return written;
}

std::uint64_t UnicodeHelper::utf8ToWide(char16_t* dst, const char* src, std::uint64_t capacity) const {
  if (!dst || !src || capacity == 0) return 0;
  const auto* s = reinterpret_cast<const std::uint8_t*>(src);
  const std::uint64_t limit = capacity - 1;
  std::uint64_t n = 0;
  while (*s && n < limit) {
    std::uint32_t b0 = s[0];
    std::uint32_t length = sequenceLength(static_cast<std::uint8_t>(b0));
    if (length == 0) {
      ++s;
      continue;
    }
    // A sequence cut off by the terminator ends the text: never read past it.
    bool complete = true;
    for (std::uint32_t k = 1; k < length; ++k) {
      if (!s[k]) {
        complete = false;
        break;
      }
    }
    if (!complete) break;
    switch (length) {
      case 1:
        dst[n++] = static_cast<char16_t>(b0);
        break;
      case 2:
        dst[n++] = static_cast<char16_t>(((b0 & 0x1Fu) << 6) | (s[1] & 0x3Fu));
        break;
      case 3:
        dst[n++] = static_cast<char16_t>(((b0 & 0x0Fu) << 12) | ((s[1] & 0x3Fu) << 6) | (s[2] & 0x3Fu));
        break;
      case 4: {
        // The pair needs two units: a half pair is never written.
        if (limit - n < 2) {
          dst[n] = 0;
          return n + 1;
        }
        std::uint32_t c = ((b0 & 0x07u) << 18) | ((s[1] & 0x3Fu) << 12) | ((s[2] & 0x3Fu) << 6) | (s[3] & 0x3Fu);
        // Unsigned arithmetic: an overlong form below 0x10000 gives a
        // meaningless but harmless unit, as the unvalidated input deserves.
        dst[n++] = static_cast<char16_t>((0xD800u | ((c - 0x10000u) >> 10)) & 0xFFFFu);
        dst[n++] = static_cast<char16_t>(0xDC00u | ((c - 0x10000u) & 0x3FFu));
        break;
      }
      default:  // five- and six-byte forms: skipped, nothing written
        break;
    }
    s += length;
  }
  dst[n] = 0;
  return n + 1;
}

std::uint64_t UnicodeHelper::utf8ToWideStd(std::u16string& dst, const char* src) const {
  dst.clear();
  if (!src) return 0;
  // No UTF-8 sequence yields more units than it has bytes.
  std::uint64_t capacity = std::uint64_t{std::strlen(src)} + 1;
  dst.resize(capacity);
  std::uint64_t written = utf8ToWide(dst.data(), src, capacity);
  dst.resize(wcslenWrapper(dst.data()));
  return written;
}

std::uint64_t UnicodeHelper::convertStrBuff(SimpleStringWide& dst, const char* src) const {
  if (!src || !src[0]) {
    dst.assign(nullptr, 0);
    return src ? 1 : 0;
  }
  std::uint64_t capacity = std::uint64_t{std::strlen(src)} + 1;
  auto* buffer = static_cast<char16_t*>(
      memory::allocateFrom(capacity * sizeof(char16_t), "convertStrBuff", memory::getCurrentAllocator()));
  if (!buffer) {
    dst.assign(nullptr, 0);
    return 0;
  }
  std::uint64_t written = utf8ToWide(buffer, src, capacity);
  dst.assign(buffer, wcslenWrapper(buffer));
  memory::release(buffer);
  return written;
}

std::uint64_t UnicodeHelper::wideToUtf8(char* dst, const char16_t* src, std::uint64_t capacity) const {
  if (!dst || !src || capacity == 0) return 0;
  const std::uint64_t limit = capacity - 1;
  std::uint64_t n = 0;
  while (*src && n < limit) {
    std::uint32_t u = *src;
    std::uint64_t room = limit - n;
    if (u < 0x80) {
      dst[n++] = static_cast<char>(u);
    } else if (u < 0x800) {
      if (room < 2) break;
      dst[n++] = static_cast<char>(0xC0u | (u >> 6));
      dst[n++] = static_cast<char>(0x80u | (u & 0x3Fu));
    } else if (u < 0xD800 || u > 0xDFFF) {
      if (room < 3) break;
      dst[n++] = static_cast<char>(0xE0u | (u >> 12));
      dst[n++] = static_cast<char>(0x80u | ((u >> 6) & 0x3Fu));
      dst[n++] = static_cast<char>(0x80u | (u & 0x3Fu));
    } else {
      // A high surrogate is read with the low one after it. One cut off by
      // the terminator ends the text; any other lone surrogate is dropped,
      // and the unit after it is read on its own.
      std::uint32_t next = src[1];
      if (isHighSurrogate(u) && !next) break;
      if (!isHighSurrogate(u) || !isLowSurrogate(next)) {
        ++src;
        continue;
      }
      if (room < 4) break;
      std::uint32_t c = (((u & 0x3FFu) + 0x40u) << 10) | (next & 0x3FFu);
      dst[n++] = static_cast<char>(0xF0u | (c >> 18));
      dst[n++] = static_cast<char>(0x80u | ((c >> 12) & 0x3Fu));
      dst[n++] = static_cast<char>(0x80u | ((c >> 6) & 0x3Fu));
      dst[n++] = static_cast<char>(0x80u | (next & 0x3Fu));
      ++src;
    }
    ++src;
  }
  dst[n] = 0;
  return n + 1;
}

std::uint64_t UnicodeHelper::wideToUtf8Std(std::string& dst, const char16_t* src) const {
  dst.clear();
  if (!src) return 0;
  // Three bytes per unit at most (a pair: four bytes for two units).
  std::uint64_t capacity = 3 * wcslenWrapper(src) + 1;
  dst.resize(capacity);
  std::uint64_t written = wideToUtf8(dst.data(), src, capacity);
  dst.resize(std::strlen(dst.data()));
  return written;
}

std::uint64_t UnicodeHelper::wideToUtf8Simple(SimpleString& dst, const char16_t* src) const {
  if (!src) {
    dst.assign(nullptr, 0);
    return 0;
  }
  std::string buffer;
  std::uint64_t written = wideToUtf8Std(buffer, src);
  dst.assign(buffer.data(), buffer.size());
  return written;
}

}  // namespace ovn
