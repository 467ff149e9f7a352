// Item use and charm skills: recovery by the difficulty's column, money by
// amount or table, the level-up item at the top level, the notices, and the
// decoy charm skill with its cue, cast here and by a peer.

#include <gtest/gtest.h>

#include <string>

#include "engine/core/name_id.h"
#include "game/actor/actor_decoy.h"
#include "game/chara/status/hero_status.h"
#include "game/chara/status/status_effect_block.h"
#include "tests/game/item/item_fixture.h"

namespace vask::test {
namespace {

using ovn::test::itemRecordTable;
using ovn::test::itemTableRecord;

// A player that records the cues it plays.
class CueActor final : public RecordingActor {
public:
  CueActor(ovn::TaskBase* parent, Log& log) : RecordingActor(parent, "PLAYER", kCategoryHero, log) {}
  ovn::sound::SoundHandle playSound(std::int32_t, std::uint32_t cueId, const ovn::math::Vector4*, float,
                                    std::uint32_t) override {
    cues.push_back(cueId);
    return {};
  }
  StatusEffectBlock* getStatusEffectBlock() override { return block; }
  std::vector<std::uint32_t> cues;
  StatusEffectBlock* block = nullptr;
};

class ItemUseTest : public ItemFixture {
protected:
  void SetUp() override {
    ItemFixture::SetUp();
    notices_ = &listen(1);
    actor_ = new ("CueActor") CueActor(&root_, log_);
    status_ = std::make_unique<HeroStatus>(actor_);
    status_->setMaxHp(200.0f);
    status_->setHp(100.0f, 0);
    actor_->status = status_.get();
    for (int query = 0; query < 10 && !actor_->query(); ++query) {
    }
    actor_->setActive(true);
    game_->setPlayer(actor_);
  }
  HeroStatus& hero() { return static_cast<HeroStatus&>(*status_); }
  // The notices posted so far, as {kind, value}.
  std::vector<std::pair<std::int32_t, std::int32_t>> notices() {
    deliver();
    std::vector<std::pair<std::int32_t, std::int32_t>> out;
    for (const message::messageData& m : *notices_) {
      if (m.code == 73) out.emplace_back(m.data.intsB.at(0), m.data.intsB.at(1));
    }
    notices_->clear();
    return out;
  }
  using Notices = std::vector<std::pair<std::int32_t, std::int32_t>>;

  CueActor* actor_ = nullptr;
  std::vector<message::messageData>* notices_ = nullptr;
};

TEST_F(ItemUseTest, HpRecoveryReadsTheDifficultysColumn) {
  ItemData& items = loadItems({
      itemRecordTable("ITEM", {itemTableRecord("ITEM").i32(0, 1).text(32, "HEAL_1").text(64, "RECOVER"),
                               itemTableRecord("ITEM").i32(0, 2).f32(40, 10.0f).text(64, "RECOVER")}),
      itemRecordTable("HEAL_1", {itemTableRecord("HEAL_1").f32(0, 5.0f), itemTableRecord("HEAL_1").f32(0, 25.0f),
                                 itemTableRecord("HEAL_1").f32(0, 40.0f)}),
  });
  game_->setDifficulty(3);  // past the three columns: nothing
  items.useItem(1, actor_, 0, 0, false);
  EXPECT_EQ(status_->getHp(), 100.0f);
  game_->setDifficulty(1);
  items.useItem(1, actor_, 0, 0, true);
  EXPECT_EQ(status_->getHp(), 150.0f);
  items.useItem(2, actor_, 0, 0, true);  // no table: the item's own 10%
  EXPECT_EQ(status_->getHp(), 170.0f);
  EXPECT_EQ(notices(), (Notices{{0, 0}, {0, 25}, {0, 10}}));
  EXPECT_EQ(actor_->cues, std::vector<std::uint32_t>{ovn::crc32String("SYS_HEAL_HP")});  // the silent ones play none
  items.useItem(99, actor_, 0, 0, false);
  items.useItem(1, nullptr, 0, 0, false);
  EXPECT_TRUE(notices().empty());
}

TEST_F(ItemUseTest, MpRecoveryTakesTheLastValueForALaterDifficulty) {
  ItemData& items = loadItems({
      itemRecordTable("ITEM", {itemTableRecord("ITEM").i32(0, 7).text(32, "DRIVE_1").text(64, "DRIVE_RECOVER")}),
      itemRecordTable("DRIVE_1", {itemTableRecord("DRIVE_1").f32(0, 10.0f), itemTableRecord("DRIVE_1").f32(0, 30.5f)}),
  });
  game_->setDifficulty(5);
  items.useItem(7, actor_, 0, 0, false);
  EXPECT_EQ(hero().gauge(HeroStatus::kGaugeDrive), 31.0f);  // ceil(30.5% of 100)
  EXPECT_EQ(notices(), (Notices{{1, 30}}));
  EXPECT_EQ(actor_->cues, std::vector<std::uint32_t>{ovn::crc32String("SYS_HEAL_MP")});
}

TEST_F(ItemUseTest, MoneyByAmountOrTableAndTheTopLevel) {
  ItemData& items = loadItems({
      itemRecordTable("ITEM", {itemTableRecord("ITEM").i32(0, 18).text(32, "GOLD_1").text(64, "GOLD"),
                               itemTableRecord("ITEM").i32(0, 19).text(32, "GOLD_2").text(64, "GOLD"),
                               itemTableRecord("ITEM").i32(0, 9).text(64, "EXP")}),
      itemRecordTable("GOLD_1", {itemTableRecord("GOLD_1").i32(0, 300).f32(4, 1.0f)}),
      itemRecordTable("GOLD_2", {itemTableRecord("GOLD_2").i32(0, 0).f32(4, 1.0f)}),
  });
  items.useItem(18, actor_, 0, 0, false);  // amount 0: notice 3 with 0
  items.useItem(18, actor_, 0, 120, false);
  items.useItem(18, actor_, 0, -1, false);  // drawn: 300
  items.useItem(19, actor_, 0, -1, false);  // a draw below 1 ends the use
  EXPECT_EQ(hero().points(), 420);
  EXPECT_EQ(hero().pointPickups(), 2);
  status_->setLevel(150);
  items.useItem(9, actor_, 0, 0, false);
  EXPECT_EQ(notices(), (Notices{{3, 0}, {3, 120}, {3, 300}}));
}

class CharmSkillTest : public ItemUseTest {
protected:
  ItemData& loadDecoy() {
    return loadItems({itemRecordTable(
        "CHARMSKILL", {itemTableRecord("CHARMSKILL").i32(0, 20021).text(32, "eff_decoy").f32(52, 20.0f)})});
  }
};

TEST_F(CharmSkillTest, TheDecoyPlaysItsCueWhetherOrNotOneIsPlaced) {
  ItemData& items = loadDecoy();
  ASSERT_NE(manager_->createDecoy(actor_), nullptr);
  manager_->execute(0.0f);
  EXPECT_FALSE(manager_->isDecoyActive());
  items.castCode(20021, 0, actor_, false);
  EXPECT_TRUE(manager_->isDecoyActive());
  items.castCode(20021, 0, actor_, false);  // present already: only the cue
  const std::uint32_t decoy = ovn::crc32String("SYS_CC_DECOY");
  EXPECT_EQ(actor_->cues, (std::vector<std::uint32_t>{decoy, decoy}));
  // A peer's cast plays no cue; slot indexes outside 0-3 are ignored.
  items.castCode(20021, 7, actor_, true);
  items.castCode(20021, -1, actor_, false);
  EXPECT_EQ(actor_->cues.size(), 3u);
  items.castCode(29999, 0, actor_, false);  // unknown: nothing
  EXPECT_EQ(actor_->cues.size(), 3u);
}

// A support skill starts its slot with the duration and its values; the
// name it carries is cut to 31 characters.
TEST_F(CharmSkillTest, ASupportSkillStartsItsSlotWithTheCutName) {
  const std::string name(40, 'e');
  ItemData& items = loadItems({itemRecordTable(
      "CHARMSKILL", {itemTableRecord("CHARMSKILL").i32(0, 20101).text(32, name).f32(52, 12.0f).f32(56, 25.0f)
                         .f32(60, 3.0f)})});
  StatusEffectBlock block(actor_, nullptr, nullptr);
  actor_->block = &block;
  items.castCode(20101, 1, actor_, false);
  ASSERT_TRUE(block.isActive(0));
  EXPECT_EQ(block.slot(0).duration, 12.0f);
  EXPECT_EQ(block.getValues(0)[0], 0.25f);
  EXPECT_EQ(block.getValues(0)[1], 3.0f);
  EXPECT_EQ(block.slot(0).effectA, ovn::crc32String(name.substr(0, 31).c_str()));
  EXPECT_EQ(actor_->cues, std::vector<std::uint32_t>{ovn::crc32String("SYS_CC_SUPPORT")});
  actor_->block = nullptr;
  items.castCode(20101, 1, actor_, false);  // without a block: nothing, no cue
  EXPECT_EQ(actor_->cues.size(), 1u);
}

}  // namespace
}  // namespace vask::test
