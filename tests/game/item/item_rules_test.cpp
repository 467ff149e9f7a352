// The item database's rules over the player: the stage drop pick's choice
// from one row of chances, the drop roll by base rate and by the player's
// hit-point ratio, and both without a player.

#include <gtest/gtest.h>

#include "game/item/item_drop_manager.h"
#include "game/item/item_player.h"
#include "tests/game/item/item_fixture.h"

namespace vask::test {
namespace {

using ovn::test::itemRecordTable;
using ovn::test::itemTableRecord;

TEST(StageDropPick, CumulativeChancesSkipKindsWithoutAChance) {
  struct Case {
    PartsRow row;
    float r;
    std::int32_t kind;
  };
  for (const Case& c : {Case{{{10, 0, 5, 0}}, 12.0f, 32}, Case{{{10, 0, 5, 0}}, 9.9f, 30},
                        Case{{{10, 0, 5, 0}}, 15.0f, -1}, Case{{{0, 0, 0, 10}}, 3.0f, 16},
                        Case{{{0, 10, 0, 0}}, 0.0f, 31}, Case{{{0, 0, 0, 0}}, 0.0f, -1}}) {
    SCOPED_TRACE(c.r);
    EXPECT_EQ(pickStageDropKind(c.row, c.r), c.kind);
  }
}

class ItemRulesTest : public ItemFixture {};

TEST_F(ItemRulesTest, NoPlayerRollsNothingAndPicksNothing) {
  ItemData& items = loadItems({itemRecordTable("ITEM", {itemTableRecord("ITEM").i32(0, 14).f32(40, 100.0f),
                                                        itemTableRecord("ITEM").i32(0, 30).f32(40, 100.0f)})});
  EXPECT_FALSE(items.rollDrop(14));
  EXPECT_EQ(items.pickStageDrop(0), -1);
}

TEST_F(ItemRulesTest, ABaseRateRollsWithoutTheDropManagerAndAMissingKindNever) {
  ItemData& items = loadItems({itemRecordTable("ITEM", {itemTableRecord("ITEM").i32(0, 14).f32(40, 100.0f)})});
  makePlayer();
  EXPECT_TRUE(items.rollDrop(14));
  EXPECT_FALSE(items.rollDrop(15));
}

// Kind 12 at full hit points takes the row whose range holds 100%; another
// ratio falls outside it; without the drop manager nothing drops.
TEST_F(ItemRulesTest, RecoveryDropsFollowTheHitPointRatioRow) {
  ItemData& items = loadItems({
      itemRecordTable("ITEM", {itemTableRecord("ITEM").i32(0, 12).text(32, "HEAL_1")}),
      itemRecordTable("HEAL_1", {itemTableRecord("HEAL_1").f32(4, 0.0f).f32(8, 50.0f).f32(12, 0.0f),
                                 itemTableRecord("HEAL_1").f32(4, 50.0f).f32(8, 101.0f).f32(12, 100.5f)}),
  });
  makePlayer(100.0f, 100.0f);
  EXPECT_FALSE(items.rollDrop(12));  // no drop manager
  ItemDropManager::createInstance(&root_);
  EXPECT_TRUE(items.rollDrop(12));
  status_->setHp(20.0f, 0);
  EXPECT_FALSE(items.rollDrop(12));  // the row of 20% has rate 0
}

}  // namespace
}  // namespace vask::test
