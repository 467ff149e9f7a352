#pragma once
// Text database files (engine/text/text_database_system.h) for tests and
// fuzz seeds: the 28-byte header, the entry table sorted by key id, then
// the key, voice, third-string and text pools.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace ovn::test {

struct TextDbEntry {
  std::string key;
  std::u16string text = u"text";
  std::int16_t charaId = -1;  // the line's character (entry byte 40)
  std::string voice = {};
  // A theater line's three positions: their characters (bytes 42 to 47)
  // and animations (48 to 53); its face, window mode and speaker position
  // (54, 56, 58).
  std::array<std::int16_t, 3> slotCharas{-1, -1, -1};
  std::array<std::int16_t, 3> slotValues{-1, -1, -1};
  std::int16_t face = 0;
  std::uint16_t displayMode = 0;
  std::int16_t speakerSlot = 0;
  // Stored instead of the key's name id when not 0 (a key id whose string
  // hashes otherwise).
  std::uint32_t keyIdOverride = 0;
};

// The entries in key-id order (stable for equal ids).
std::vector<std::uint8_t> writeTextDatabase(const std::vector<TextDbEntry>& entries);

}  // namespace ovn::test
