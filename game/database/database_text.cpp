/*
 * Hashes row texts to ids and copies them into fixed-size fields, reporting when a text did not
 * fit.
 */
#include "game/database/database_text.h"

#include <cstring>

#include "engine/core/name_id.h"

namespace vask {

std::uint32_t nameIdOrZero(const char* text) { return text && text[0] != '\0' ? ovn::crc32String(text) : 0; }

bool copyTextCut(char* field, std::size_t capacity, const char* text) {
  // With no room even for a terminator, nothing is written; success then means there was no text
  // to lose.
  if (capacity == 0) return !text || text[0] == '\0';
  field[0] = '\0';
  if (!text) return true;
  const std::size_t length = strnlen(text, capacity);
  // With capacity 4, "abc" fits with its terminator, while "abcd" becomes "abc" and returns false.
  if (length >= capacity) {
    std::memcpy(field, text, capacity - 1);
    field[capacity - 1] = '\0';
    return false;
  }
  std::memcpy(field, text, length + 1);
  return true;
}

}  // namespace vask
