// The user slot's selected hero (with the additional character's own
// field) and the heroes' costumes.
#include "game/save/user_slot_data.h"

#include <gtest/gtest.h>

#include "game/save/playable_chara.h"

namespace vask {
namespace {

TEST(UserSlotData, SelectedHeroKeepsTheAdditionalCharacterApart) {
  UserSlotData user;
  EXPECT_EQ(user.selectedHeroId(), -1);
  user.selectHero(kAdditionalCharaId);
  EXPECT_EQ(user.selectedHeroId(), kAdditionalCharaId);
  user.selectHero(5);
  EXPECT_EQ(user.selectedHeroId(), 5);
}

TEST(UserSlotData, CostumesPerHeroDefaultToZero) {
  UserSlotData user;
  EXPECT_EQ(user.heroCostume(3), 0);
  EXPECT_EQ(user.heroCostume(-1), 0);
  user.setHeroCostume(3, 2);
  user.setHeroCostume(4, 1);
  user.setHeroCostume(3, 5);
  user.setHeroCostume(-1, 7);  // no hero
  EXPECT_EQ(user.heroCostume(3), 5);
  EXPECT_EQ(user.heroCostume(4), 1);
  EXPECT_EQ(user.heroCostume(-1), 0);
  // Records run out after 29 heroes.
  for (std::int32_t id = 100; id < 140; ++id) user.setHeroCostume(id, 1);
  EXPECT_EQ(user.heroCostume(126), 1);
  EXPECT_EQ(user.heroCostume(127), 0);
}

}  // namespace
}  // namespace vask
