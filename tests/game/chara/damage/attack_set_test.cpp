// The attack set's slots: a slot outside 0 to 15 starts nothing, a new
// attack in a slot ends the slot's previous one, endAll and resetSlots
// work on the first count slots; the attack-flag keywords by name id.
#include "game/chara/damage/attack_set.h"

#include <gtest/gtest.h>

#include "engine/core/name_id.h"

namespace vask {
namespace {

AttackRequest inSlot(std::int32_t slot) {
  AttackRequest request;
  request.slot = static_cast<std::int8_t>(slot);
  request.radius = 0.5f;
  return request;
}

TEST(AttackSetTest, SlotsStartReplaceAndEndTheirAttacks) {
  CollisionOwnerRef owner{1, nullptr};
  AttackSet set(&owner);
  EXPECT_EQ(set.startAttack(inSlot(-1), true), -1);
  EXPECT_EQ(set.startAttack(inSlot(16), true), -1);
  EXPECT_EQ(set.list().count(), 0u);

  const std::int32_t first = set.startAttack(inSlot(3), true);
  ASSERT_GE(first, 0);
  EXPECT_TRUE(set.hasAttack(first));
  set.update(0.25f);
  EXPECT_FLOAT_EQ(set.slot(3).elapsed, 0.25f);
  // A new attack in the same slot ends the old one and restarts the clock.
  const std::int32_t second = set.startAttack(inSlot(3), true);
  EXPECT_NE(second, first);
  EXPECT_FALSE(set.hasAttack(first));
  EXPECT_TRUE(set.hasAttack(second));
  EXPECT_FLOAT_EQ(set.slot(3).elapsed, 0.0f);
  EXPECT_EQ(set.list().count(), 1u);  // the replaced attack left as the new one came

  set.endAttack(3, false);
  EXPECT_EQ(set.list().count(), 1u);  // ended, not yet purged
  set.list().purge();
  EXPECT_EQ(set.list().count(), 0u);
  const std::int32_t third = set.startAttack(inSlot(3), true);
  EXPECT_TRUE(set.hasAttack(third));

  set.endAttack(3, false);
  EXPECT_FALSE(set.hasAttack(third));
  EXPECT_EQ(set.slot(3).attackId, -1);
  set.endAttack(40, false);  // ignored

  const std::int32_t low = set.startAttack(inSlot(2), true);
  const std::int32_t high = set.startAttack(inSlot(12), true);
  set.endAll(8);
  EXPECT_FALSE(set.hasAttack(low));
  EXPECT_TRUE(set.hasAttack(high));
  set.resetSlots(0);  // forgets the slot, the attack stays
  EXPECT_EQ(set.slot(12).attackId, -1);
  EXPECT_TRUE(set.hasAttack(high));
  EXPECT_FALSE(set.hasAttack(-1));
}

TEST(AttackSetTest, AttackFlagKeywordsGoByNameId) {
  std::uint32_t flags = 0x100;
  EXPECT_TRUE(parseAttackFlag(ovn::crc32String("GUARD_BREAK"), flags));
  EXPECT_TRUE(parseAttackFlag(ovn::crc32String("RUSH_FINISH"), flags));
  EXPECT_EQ(flags, 0x100u | 0x4u | 0x4000000u);
  EXPECT_FALSE(parseAttackFlag(ovn::crc32String("GUARD_BREAKS"), flags));
  EXPECT_EQ(flags, 0x100u | 0x4u | 0x4000000u);
}

}  // namespace
}  // namespace vask
