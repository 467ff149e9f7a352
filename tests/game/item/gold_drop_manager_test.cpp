// Gold drops: a territory event for the player's area sends bursts of 5 to
// 15 gold pieces as drop requests until the shower's count is spent; a
// count that starts below zero sends one empty burst and ends; another
// area's event does nothing.

#include "game/item/gold_drop_manager.h"

#include <gtest/gtest.h>

#include "engine/app/message/message_send.h"
#include "engine/core/random.h"
#include "game/item/item_drop_manager.h"
#include "tests/game/item/item_fixture.h"

namespace vask::test {
namespace gold_drop_test {

using ovn::test::itemRecordTable;
using ovn::test::itemTableRecord;

constexpr std::int32_t kArea = 4;

class GoldDropTest : public ItemFixture {
protected:
  void SetUp() override {
    ItemFixture::SetUp();
    savedSeed_ = ovn::randomSeed.load();
    gold_ = goldDropManager::createInstance(&root_);
    ASSERT_NE(gold_, nullptr);
    makePlayer();
    player_->setArea(kArea, 1);
    player_->setPosition(ovn::math::Vector4{10.0f, 2.0f, -3.0f, 0.0f});
    bursts_ = &listen(1);
  }
  void TearDown() override {
    ovn::setRandomSeed(savedSeed_);
    ItemFixture::TearDown();
  }
  // Tier 2 always; pieces worth 250.
  void loadGold(std::int32_t baseCount) {
    loadItems({itemRecordTable("goldDropPrice",
                               {itemTableRecord("goldDropPrice").f32(8, 250.0f).i32(16, baseCount)}),
               itemRecordTable("goldDropRate", {itemTableRecord("goldDropRate").f32(8, 100.0f)})});
  }
  void event(std::int32_t areaId) {
    message::sendMessageWithInt({16, goldDropManager::kShowerCode, -1}, message::ROUTE_LOCAL, false, areaId);
    deliver();
  }
  // The drop requests posted so far.
  std::vector<message::messageData> requests() {
    deliver();
    std::vector<message::messageData> out;
    for (const message::messageData& m : *bursts_) {
      if (m.code == ItemDropManager::kDropBurst) out.push_back(m);
    }
    bursts_->clear();
    return out;
  }

  goldDropManager* gold_ = nullptr;
  std::vector<message::messageData>* bursts_ = nullptr;
  std::uint32_t savedSeed_ = 1;
};

TEST_F(GoldDropTest, AnEventInThePlayersAreaShowersGoldInBursts) {
  loadGold(40);
  event(kArea + 1);
  EXPECT_EQ(gold_->areaId(), -1);
  event(kArea);  // no battle: row 0, which has no gold
  EXPECT_EQ(gold_->areaId(), kArea);
  EXPECT_EQ(gold_->remaining(), 0);
  gold_->startShower(kArea, 1);
  const std::int32_t total = gold_->remaining();
  EXPECT_GE(total, 35);
  EXPECT_LE(total, 45);
  EXPECT_EQ(gold_->tier(), 2);
  std::int32_t pieces = 0;
  for (int frame = 0; frame < 100 && gold_->remaining() > 0; ++frame) gold_->execute(0.1f);
  const std::vector<message::messageData> sent = requests();
  ASSERT_GE(sent.size(), 3u);
  for (const message::messageData& burst : sent) {
    const std::uint32_t n = burst.data.vectors.size();
    EXPECT_EQ(burst.data.intsA.at(0), kArea);
    EXPECT_EQ(burst.data.intsA.size(), n + 1);
    EXPECT_EQ(burst.data.intsB.size(), 2 * n);
    EXPECT_EQ(burst.data.intsB.at(0), 20);
    EXPECT_EQ(burst.data.intsB.at(1), 250);
    EXPECT_EQ(burst.data.intsA.at(1), 3);
    EXPECT_LE(n, 15u);
    EXPECT_NEAR(burst.data.vectors.at(0).x, 10.0f, 5.0f);
    EXPECT_EQ(burst.data.vectors.at(0).y, 12.0f);
    pieces += static_cast<std::int32_t>(n);
  }
  EXPECT_EQ(pieces, total);
  EXPECT_GE(sent[0].data.vectors.size(), 5u);
}

// Base count 3 drawn with -5: one burst naming only the area, then the end.
TEST_F(GoldDropTest, ACountBelowZeroSendsOneEmptyBurstAndEnds) {
  loadGold(3);
  // A seed whose first draw of -5..5 is -5.
  std::uint32_t seed = 0;
  for (; seed <= 0x7FFF; ++seed) {
    std::uint32_t state = seed;
    if (ovn::randomRange(&state, -5, 5) == -5) break;
  }
  ovn::setRandomSeed(seed);
  gold_->startShower(kArea, 1);
  EXPECT_EQ(gold_->remaining(), -2);
  for (int frame = 0; frame < 10; ++frame) gold_->execute(0.1f);
  EXPECT_EQ(gold_->remaining(), 0);
  const std::vector<message::messageData> sent = requests();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].data.intsA.size(), 1u);
  EXPECT_EQ(sent[0].data.vectors.size(), 0u);
}

TEST_F(GoldDropTest, LosingThePlayerEndsTheShower) {
  loadItems({itemRecordTable("goldDropPrice", {itemTableRecord("goldDropPrice").i32(16, 30)}),
             itemRecordTable("goldDropRate", {itemTableRecord("goldDropRate").f32(0, 100.0f)})});
  gold_->startShower(kArea, 2);  // past the rows: the last, whose tier 0 is certain
  EXPECT_EQ(gold_->tier(), 0);
  EXPECT_GT(gold_->remaining(), 0);
  game_->clearPlayer(player_);
  gold_->execute(1.0f);
  EXPECT_EQ(gold_->remaining(), 0);
  EXPECT_TRUE(requests().empty());
}

}  // namespace gold_drop_test
}  // namespace vask::test
