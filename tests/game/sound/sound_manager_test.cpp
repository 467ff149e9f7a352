// The game sound manager's sheet index table: bank names to cue-sheet slots.

#include "game/sound/sound_manager.h"

#include <gtest/gtest.h>

#include "engine/core/name_id.h"

namespace vask {
namespace {

TEST(SoundManagerSheetIndex, BankNamesGiveTheirSlotsByNameAndByNameId) {
  EXPECT_EQ(SoundManager::sheetIndexByName(nullptr), -1);
  struct Case {
    const char* name;
    std::int32_t index;
  };
  const Case cases[] = {
      {"SYSTEM", 0},         {"BANK_SYSTEM", 0},  {"BUSSFX", 1},      {"STAGE", 2},       {"BANK_ACTION", 3},
      {"BANK_CH501", 4},     {"BANK_CH501S", 5},  {"BANK_CH601", 6},  {"BANK_CH505", 7},  {"BANK_CH604", 8},
      {"BANK_CH603", 9},     {"BANK_CH605", 10},  {"BANK_CH701", 11}, {"BANK_MAINTHEME", 12},
      {"ACTSE", -1},         {"BANK_ACTSE", -1},  {"ACTVOICE", -2},   {"BANK_ACTVOICE", -2},
      // Unknown: compared exactly, no prefix added or case folded.
      {"CH501", -1},         {"system", -1},      {"", -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(SoundManager::sheetIndexByName(c.name), c.index);
    EXPECT_EQ(SoundManager::sheetIndexByNameId(ovn::crc32String(c.name)), c.index);
  }
}

}  // namespace
}  // namespace vask
