// The player effect accessory: the horizontal radius, the effect held on
// the player under one value while in range and taken off on leaving, and
// the hide and show requests.

#include "game/stage/gadget/accessories_player_effect.h"

#include <gtest/gtest.h>

#include "tests/game/stage/gadget/accessory_effects_fixture.h"

namespace vask::test::accessories_player_effect_test {
namespace {

using ovn::math::Vector4;

class AccessoriesPlayerEffectTest : public AccessoryEffectsFixture {
protected:
  Accessories_PlayerEffect* add(float radius, const char* effect = "fx_a", Vector4 at = {}) {
    AccessoryRecord& record = newRecord(Accessories_PlayerEffect::kRecordSize)
                                  .text(0, keep("ACS_PLAYER"))
                                  .put(16, at)
                                  .text(64, keep(effect))
                                  .put(72, radius);
    auto* gadget = new ("Gadget") Accessories_PlayerEffect(group_, "ACS_PLAYER", ActorBase::kCategoryGadget,
                                                          group_->id(), record.data(), 1);
    setUp(gadget);
    return gadget;
  }
};

TEST_F(AccessoriesPlayerEffectTest, ThePlayerIsInRangeByTheHorizontalDistanceOnly) {
  struct Case {
    float radius;
    Vector4 player;
    bool inRange;
  };
  const Case cases[] = {
      {5.0f, {3.0f, 50.0f, 4.0f, 0.0f}, true},  // distance 5: the edge counts
      {5.0f, {3.0f, 0.0f, 4.1f, 0.0f}, false},
      {0.0f, {0.0f, -20.0f, 0.0f, 0.0f}, true},  // radius 0: straight above or below
      {0.0f, {0.01f, 0.0f, 0.0f, 0.0f}, false},
  };
  for (const Case& c : cases) {
    Accessories_PlayerEffect* zone = add(c.radius);
    player_->setPosition(c.player);
    frame();
    EXPECT_EQ(playerHolds(zone->effectId_), c.inRange) << c.radius << " " << c.player.z;
    zone->destroyNow();
    frame();
    EXPECT_EQ(playerEntries(), 0u);  // the destructor took it off
  }
}

TEST_F(AccessoriesPlayerEffectTest, TheEffectKeepsItsValueWhileInRangeAndLeavingTakesItOff) {
  Accessories_PlayerEffect* zone = add(5.0f, "fx_b", {10.0f, 0.0f, 0.0f, 0.0f});
  player_->setPosition({12.0f, 0.0f, 0.0f, 0.0f});
  frame();
  const std::int32_t held = zone->effectId_;
  ASSERT_NE(held, 0);
  frames(5);
  EXPECT_EQ(zone->effectId_, held);  // not asked again, so not lost
  EXPECT_TRUE(playerHolds(held));
  EXPECT_EQ(playerEntries(), 1u);

  player_->setPosition({20.0f, 0.0f, 0.0f, 0.0f});
  frame();
  EXPECT_EQ(zone->effectId_, 0);
  EXPECT_EQ(playerEntries(), 0u);

  // Back in range it is put on again; out of its area it comes off.
  player_->setPosition({10.0f, 0.0f, 0.0f, 0.0f});
  frame();
  EXPECT_EQ(playerEntries(), 1u);
  zone->outOfArea_ = 1;
  frame();
  EXPECT_EQ(playerEntries(), 0u);
}

TEST_F(AccessoriesPlayerEffectTest, AnEmptyEffectNameNeverAttachesAnything) {
  Accessories_PlayerEffect* zone = add(5.0f, "");
  frames(3);
  post(AccessoryGadgetBase::kCodeShow);
  frame();
  EXPECT_EQ(zone->effectId_, 0);
  EXPECT_EQ(playerEntries(), 0u);
}

TEST_F(AccessoriesPlayerEffectTest, HideTakesTheEffectOffAndShowPutsItOnAtOnce) {
  Accessories_PlayerEffect* zone = add(5.0f);
  frame();
  ASSERT_EQ(playerEntries(), 1u);
  post(AccessoryGadgetBase::kCodeEventHide);
  frame();
  EXPECT_EQ(zone->enabled_, 0);
  EXPECT_EQ(playerEntries(), 0u);
  frames(2);
  EXPECT_EQ(playerEntries(), 0u);  // disabled: stays off in range

  // Shown while out of range: on for the message, off with the next frame.
  player_->setPosition({30.0f, 0.0f, 0.0f, 0.0f});
  post(AccessoryGadgetBase::kCodeEventShow);
  messages_->dispatchMain(kFrame);
  EXPECT_EQ(zone->enabled_, 1);
  EXPECT_TRUE(playerHolds(zone->effectId_));
  frame();
  EXPECT_EQ(playerEntries(), 0u);
}

}  // namespace
}  // namespace vask::test::accessories_player_effect_test
