#include "tests/support/chr_writer.h"

#include "engine/core/name_id.h"

namespace ovn::test {
namespace {

std::uint32_t idWithTail(const std::string& prefix, std::uint32_t tail) {
  std::string text = prefix;
  for (int shift = 24; shift >= 0; shift -= 8) text.push_back(static_cast<char>((tail >> shift) & 0xFF));
  return crc32Buffer(text.data(), text.size());
}

bool isPlain(std::uint8_t byte) {
  // 0x80-0x9F would start a two-byte character and swallow the next byte.
  return byte != 0 && byte != '\t' && byte != '\r' && byte != '\n' && byte != '"' && byte != ';' &&
         (byte < 0x80 || byte > 0x9F);
}

}  // namespace

std::string keywordWithId(std::uint32_t id) {
  // The id of a fixed prefix and four free bytes is affine in those bytes
  // over GF(2): solve base ^ sum(bit_i * column_i) = id.
  for (char letter = 'A'; letter <= 'Z'; ++letter) {
    const std::string prefix = std::string("K") + letter;
    const std::uint32_t base = idWithTail(prefix, 0);
    std::uint32_t rows[32];
    std::uint32_t values[32];
    for (int bit = 0; bit < 32; ++bit) {
      rows[bit] = idWithTail(prefix, 1u << bit) ^ base;
      values[bit] = 1u << bit;
    }
    // Gaussian elimination: rows[] become a basis keyed by their top bit.
    std::uint32_t basis[32] = {};
    std::uint32_t made[32] = {};
    for (int i = 0; i < 32; ++i) {
      std::uint32_t row = rows[i];
      std::uint32_t value = values[i];
      for (int top = 31; top >= 0 && row; --top) {
        if (!(row >> top & 1)) continue;
        if (!basis[top]) {
          basis[top] = row;
          made[top] = value;
          row = 0;
          break;
        }
        row ^= basis[top];
        value ^= made[top];
      }
    }
    std::uint32_t want = id ^ base;
    std::uint32_t tail = 0;
    for (int top = 31; top >= 0; --top) {
      if (!(want >> top & 1) || !basis[top]) continue;
      want ^= basis[top];
      tail ^= made[top];
    }
    if (want != 0) continue;
    bool plain = true;
    for (int shift = 24; shift >= 0; shift -= 8) plain = plain && isPlain(static_cast<std::uint8_t>(tail >> shift));
    if (!plain) continue;
    std::string text = prefix;
    for (int shift = 24; shift >= 0; shift -= 8) text.push_back(static_cast<char>((tail >> shift) & 0xFF));
    return text;
  }
  return {};
}

std::string writeTabLines(const std::vector<std::vector<std::string>>& lines) {
  std::string text;
  for (const std::vector<std::string>& fields : lines) {
    for (std::size_t i = 0; i < fields.size(); ++i) {
      if (i) text.push_back('\t');
      text += fields[i];
    }
    text += "\r\n";
  }
  return text;
}

}  // namespace ovn::test
