/*
 * Finds character numbers by the name id of their code text. The table is generated from a list of
 * numbers on first use, and the id lookup scans it in order. The name search hashes each part that
 * ends at an underscore in place, without copying it, and leaves recognition to that lookup.
 */
#include "engine/core/character_code.h"

#include <cstdio>
#include <cstring>

#include "engine/core/name_id.h"
#include "engine/core/simple_string.h"

namespace ovn {
namespace {

CharacterCodeTable buildTable() {
  // The array must hold exactly kSize numbers: a missing one would be zero-filled and add "ch000"
  // as character 0.
  static constexpr std::int32_t kNumbers[CharacterCodeTable::kSize] = {
      1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15,  16,  17,
      21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 301, 302,
  };
  CharacterCodeTable table{};
  for (std::int32_t i = 0; i < CharacterCodeTable::kSize; ++i) {
    char code[16];
    std::snprintf(code, sizeof(code), "ch%03d", static_cast<int>(kNumbers[i]));
    table.entries[i] = {crc32String(code), kNumbers[i]};
  }
  table.count = CharacterCodeTable::kSize;
  return table;
}

}  // namespace

const CharacterCodeTable& characterCodeTable() {
  static const CharacterCodeTable table = buildTable();
  return table;
}

std::int32_t characterCodeCount() { return CharacterCodeTable::kSize; }

std::int32_t characterNumberOfId(std::uint32_t id) {
  const CharacterCodeTable& table = characterCodeTable();
  for (std::int32_t i = 0; i < table.count; ++i) {
    if (table.entries[i].id == id) return table.entries[i].number;
  }
  return -1;
}

std::int32_t characterNumberInName(const char* text, std::int32_t n) {
  if (!text || !*text) return -1;
  std::int32_t found = 0;
  const char* segment = text;
  for (const char* p = text; *p; ++p) {
    if (*p != '_') continue;
    // The id of an empty part is that of the empty text, 0, which no code has.
    std::int32_t number = characterNumberOfId(crc32Buffer(segment, static_cast<std::uint64_t>(p - segment)));
    // Moves on before the part is judged, so the next part starts after this underscore even when
    // this one is skipped. A negative n matches nothing, since found starts at 0.
    segment = p + 1;
    if (number < 0) continue;
    if (found == n) return number;
    ++found;
  }
  return -1;
}

bool endsWithUnderscoreF(const SimpleString& text) {
  std::uint64_t length = text.length();
  if (length < 2) return false;
  const char* end = text.c_str() + length;
  return end[-2] == '_' && end[-1] == 'f';
}

}  // namespace ovn
