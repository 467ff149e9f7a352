// The stream names of cues and the boss BGM table.

#include "game/sound/bgm_names.h"

#include <gtest/gtest.h>

#include <cstring>

namespace vask {
namespace {

TEST(BgmNames, BossBgmByCharacterKind) {
  // Kinds 701, 3 and 30 have names of their own. Kind 5 and the negative kind -1 both give
  // M18_BGM_BOSS, so a kind without its own entry still yields a usable name, not null.
  EXPECT_STREQ(bossBgmName(701), "BGM_BOSS_LAST");
  EXPECT_STREQ(bossBgmName(3), "M26_BGM_BRANNOC");
  EXPECT_STREQ(bossBgmName(30), "BGM_BOSS_TEBB");
  EXPECT_STREQ(bossBgmName(5), "M18_BGM_BOSS");
  EXPECT_STREQ(bossBgmName(-1), "M18_BGM_BOSS");
}

TEST(BgmNames, StreamFolderNameByKind) {
  struct Case {
    std::int32_t kind;
    const char* name;
    const char* folder;
  };
  // In the kind 6 rows "CH_001_AV_X" and "XY_123", characters 3 to 5 follow "ch", giving "ch001"
  // and "ch123"; "ABCDE" is too short for that and gives an empty name.
  const Case cases[] = {
      {6, "evt_001", "evt"},       {6, "st_010", "stage"},       {6, "ev_12", "event"},
      {6, "bc_shop", "basecamp"},  {6, "CH_001_AV_X", "ch001"},  {6, "CH0010_AV_X", "ch0010"},
      {6, "CH001_AV_X", "ch01_"},  {6, "XY_123", "ch123"},       {6, "ABCDE", ""},
      {4, "CH001xAP", "ch001"},    {4, "CH002xNP2", "ch002"},    {4, "SV0102", "ch0102"},
      {4, "ABCD", "env"},          {4, "CH001xAPx", "env"},      {4, "evt_x", "evt"},
      {3, "anything", "bgm"},      {3, "", "bgm"},               {6, "", ""},
  };
  for (const Case& c : cases) {
    // The old text makes the rows that expect "" meaningful: they pass only if the function writes
    // an empty string.
    char out[32] = "stale";
    streamFolderName(c.name, out, sizeof out, c.kind);
    EXPECT_STREQ(out, c.folder) << c.kind << " " << c.name;
  }
}

TEST(BgmNames, StreamFolderNameEndsWithinItsSize) {
  char out[5];
  std::memset(out, 'x', sizeof out);
  // The size passed is one less than the array, so out[4] is a guard byte. "ch0010" is cut to
  // three characters and a terminator.
  streamFolderName("CH0010_AV_X", out, 4, 6);
  EXPECT_STREQ(out, "ch0");
  EXPECT_EQ(out[4], 'x');
  // A null name or output changes nothing.
  std::memset(out, 'x', sizeof out);
  streamFolderName(nullptr, out, sizeof out, 6);
  EXPECT_EQ(out[0], 'x');
  streamFolderName("CH_001_AV_X", nullptr, 8, 6);
}

}  // namespace
}  // namespace vask
