/*
 * Maps character codes inside keys to character numbers by comparing name ids instead of text. The
 * id table is built on first use and only read afterwards. The key search cuts the key at each
 * underscore, hashes the piece and passes the id to the table lookup; the suffix test uses none of
 * this.
 */
#include "engine/core/chara_key.h"

#include <cstring>

#include "engine/core/name_id.h"
#include "engine/core/simple_string.h"

namespace ovn {
namespace {

constexpr std::int32_t kCodeCount = 29;
// Longest token worth hashing: a code is five characters.
constexpr std::size_t kTokenCapacity = 16;

struct CodeTable {
  std::uint32_t ids[kCodeCount];
  std::int32_t numbers[kCodeCount];
  CodeTable() {
    std::int32_t n = 0;
    auto add = [&](std::int32_t number) {
      char code[8];
      code[0] = 'c';
      code[1] = 'h';
      code[2] = static_cast<char>('0' + number / 100);
      code[3] = static_cast<char>('0' + number / 10 % 10);
      code[4] = static_cast<char>('0' + number % 10);
      code[5] = '\0';
      ids[n] = crc32String(code);
      numbers[n] = number;
      ++n;
    };
    // The loops and the two single calls add 17 + 10 + 2 = 29 entries, exactly kCodeCount. The
    // lambda checks no bound, so another code needs a larger count.
    for (std::int32_t c = 1; c <= 17; ++c) add(c);
    for (std::int32_t c = 21; c <= 30; ++c) add(c);
    add(301);
    add(302);
  }
};

const CodeTable& codeTable() {
  static const CodeTable table;
  return table;
}

}  // namespace

std::int32_t charaNumberOfNameId(std::uint32_t id) {
  const CodeTable& table = codeTable();
  for (std::int32_t i = 0; i < kCodeCount; ++i) {
    if (table.ids[i] == id) return table.numbers[i];
  }
  return -1;
}

std::int32_t findCharaNumberInKey(const char* key, std::int32_t index) {
  if (!key || index < 0) return -1;
  std::int32_t found = 0;
  const char* token = key;
  for (const char* underscore = std::strchr(token, '_'); underscore; underscore = std::strchr(token, '_')) {
    const std::size_t length = static_cast<std::size_t>(underscore - token);
    // A token too long for a code cannot be one.
    if (length < kTokenCapacity) {
      char text[kTokenCapacity];
      std::memcpy(text, token, length);
      text[length] = '\0';
      const std::int32_t number = charaNumberOfNameId(crc32String(text));
      // The number test comes first, so only recognised codes advance found: in "ch001_x_ch302_a"
      // with index 1, ch001 raises it to 1, x leaves it alone and ch302 matches.
      if (number >= 0 && found++ == index) return number;
    }
    token = underscore + 1;
  }
  return -1;
}

bool hasFSuffix(const SimpleString& text) {
  const std::uint64_t length = text.length();
  return length >= 2 && std::strcmp(text.c_str() + length - 2, "_f") == 0;
}

}  // namespace ovn
