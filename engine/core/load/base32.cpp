/*
 * Converts between 32-bit words and fixed groups of seven text digits, with byte versions layered
 * on the same routines. Both encoders check the sizes, zero the whole destination and then write
 * one group per word through encodeWord; the byte version first assembles each word with loadWord.
 * Both decoders run decodeWords and differ only in the store callback, which either sets an array
 * element or writes single bytes up to the buffer's end. Counts are widened to 64 bits before they
 * are multiplied, so the size checks cannot overflow.
 */
#include "engine/core/load/base32.h"

#include <cstring>

namespace ovn {
namespace {

constexpr int kCharsPerWord = 7;
constexpr char kDigits[] = "0123456789abcdefghijklmnopqrstuv";

std::int64_t nonNegative(int value) { return value < 0 ? 0 : value; }

// Seven characters: the digits of the word least significant first, stopping
// after the digit taken from a value below 32, then '0' padding.
void encodeWord(std::uint32_t value, char* out) {
  // 33 gives digit 1, then 1 again from 33 >> 5, and is padded to "1100000". The largest word,
  // 0xFFFFFFFF, gives six 'v' and a last '3', so the loop never writes more than seven characters.
  int written = 0;
  for (;;) {
    out[written++] = kDigits[value & 31u];
    if (value < 32u) break;
    value >>= 5;
  }
  while (written < kCharsPerWord) out[written++] = '0';
}

int digitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'v') return c - 'a' + 10;
  return -1;
}

// Decodes into wordCount words handed to store(index, value) once each, in
// order; every word is handed over, 0 where the text did not reach. Returns
// the number of characters consumed.
template <class Store>
int decodeWords(const char* text, std::int64_t charCount, std::int64_t wordCount, Store store) {
  std::int64_t consumed = 0;
  std::int64_t word = 0;
  std::uint32_t value = 0;
  if (text) {
    while (consumed < charCount && word < wordCount) {
      const int digit = digitValue(text[consumed]);
      if (digit < 0) break;
      const int position = static_cast<int>(consumed % kCharsPerWord);
      // The seventh digit is shifted by 30, so only its low two bits survive; a '4' there adds
      // nothing.
      value += static_cast<std::uint32_t>(digit) << (5 * position);
      ++consumed;
      if (position == kCharsPerWord - 1) {
        store(word++, value);
        value = 0;
      }
    }
  }
  // The first pass stores a word cut short by the end of the text, later passes store 0: "11" into
  // two words gives 33 and 0.
  for (; word < wordCount; ++word) {
    store(word, value);
    value = 0;
  }
  return static_cast<int>(consumed);
}

std::uint32_t loadWord(const unsigned char* bytes, std::int64_t available) {
  std::uint32_t value = 0;
  for (std::int64_t i = 0; i < 4 && i < available; ++i) value |= static_cast<std::uint32_t>(bytes[i]) << (8 * i);
  return value;
}

}  // namespace

int base32Encode(const std::uint32_t* words, int wordCount, char* dst, int dstLen) {
  const std::int64_t count = nonNegative(wordCount);
  const std::int64_t length = nonNegative(dstLen);
  if (!dst || length < kCharsPerWord * count || (count > 0 && !words)) return 0;
  std::memset(dst, 0, static_cast<std::size_t>(length));
  for (std::int64_t i = 0; i < count; ++i) encodeWord(words[i], dst + kCharsPerWord * i);
  return static_cast<int>(kCharsPerWord * count);
}

int base32Decode(const char* text, int charCount, std::uint32_t* dst, int dstWords) {
  if (!dst || dstWords <= 0) return 0;
  return decodeWords(text, nonNegative(charCount), dstWords,
                     [dst](std::int64_t index, std::uint32_t value) { dst[index] = value; });
}

int base32EncodeBytes(const void* data, int byteCount, char* dst, int dstLen) {
  const std::int64_t bytes = nonNegative(byteCount);
  const std::int64_t length = nonNegative(dstLen);
  // Two limits apply, because whole groups are written. For 5 bytes a dstLen of 7 gives -1, 8 to
  // 13 pass here but give 0 below, and 14 is enough for the two groups.
  if (length < bytes * 7 / 4) return -1;
  const std::int64_t count = (bytes + 3) / 4;
  if (!dst || length < kCharsPerWord * count || (count > 0 && !data)) return 0;
  const auto* source = static_cast<const unsigned char*>(data);
  std::memset(dst, 0, static_cast<std::size_t>(length));
  for (std::int64_t i = 0; i < count; ++i) {
    encodeWord(loadWord(source + 4 * i, bytes - 4 * i), dst + kCharsPerWord * i);
  }
  return static_cast<int>(kCharsPerWord * count);
}

int base32DecodeBytes(const char* text, int charCount, void* dst, int dstLen) {
  const std::int64_t length = nonNegative(dstLen);
  if (length < nonNegative(charCount) * 4 / 7) return -1;
  if (!dst || length == 0) return 0;
  auto* out = static_cast<unsigned char*>(dst);
  return decodeWords(text, nonNegative(charCount), (length + 3) / 4,
                     [out, length](std::int64_t index, std::uint32_t value) {
                       // With length 5 the second word stores only its lowest byte, at index 4.
                       for (std::int64_t i = 0; i < 4 && 4 * index + i < length; ++i) {
                         out[4 * index + i] = static_cast<unsigned char>(value >> (8 * i));
                       }
                     });
}

int base32EncodedLength(int byteCount) { return static_cast<int>((nonNegative(byteCount) * 7 + 3) / 4); }

int base32DecodedLength(int charCount) { return static_cast<int>((nonNegative(charCount) * 4 + 6) / 7); }

}  // namespace ovn
