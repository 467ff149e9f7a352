// The gadget's services to its kinds: its status, motion commands through
// its player, sounds silenced while inactive, and effect stops without an
// effect manager.
#include "game/actor/effect_request.h"
#include "game/chara/status/damage_formula.h"
#include "tests/game/chara/hero/fake_motion_runtime.h"
#include "tests/game/stage/gadget/gadget_fixture.h"

namespace vask::test {
namespace {

using GadgetServicesTest = GadgetFixture;

TEST_F(GadgetServicesTest, PlacementGivesTheStatusOneUnitOfHealthAndTheGadgetFormula) {
  GadgetBase* gadget = addGadget(manager_->addGroup("AREA_1"), 1);
  gadget->getStatus()->setHp(0.0f, 0);  // dead before placement
  gadget->setUpPlacement();
  CharaStatus* status = gadget->getStatus();
  ASSERT_NE(dynamic_cast<GadgetStatus*>(status), nullptr);
  EXPECT_EQ(status->owner(), gadget);
  EXPECT_EQ(status->getMaxHp(), 1.0f);
  EXPECT_EQ(status->getHp(), 1.0f);
  EXPECT_EQ(status->getFlags() & CharaStatus::kDead, 0u);
}

TEST_F(GadgetServicesTest, MotionCommandsRunThroughThePlayerWhenItsContainerHoldsThem) {
  GadgetBase* gadget = addGadget(manager_->addGroup("AREA_1"), 1);
  EXPECT_FALSE(gadget->playMotionCommand("open", 0, false));  // no player
  EXPECT_FALSE(gadget->isCurrentMotionCommand("open"));
  EXPECT_TRUE(gadget->isMotionCommandDone("open"));
  gadget->stopMotionCommand();
  gadget->holdMotionCommand();

  auto* player = new FakeMotionRuntime;
  player->missing.push_back(ovn::crc32String("close"));
  gadget->setMotionCommand(player);
  EXPECT_FALSE(gadget->playMotionCommand("close", 0, false));
  EXPECT_TRUE(player->played.empty());
  ASSERT_TRUE(gadget->playMotionCommand("open", 0, false));
  EXPECT_EQ(player->lastLabel(), ovn::crc32String("open"));
  EXPECT_TRUE(gadget->isCurrentMotionCommand("open"));
  EXPECT_FALSE(gadget->isCurrentMotionCommand("ope"));
  EXPECT_FALSE(gadget->isMotionCommandDone("open"));
  EXPECT_TRUE(gadget->isMotionCommandDone("other"));
  gadget->holdMotionCommand();
  EXPECT_TRUE(gadget->isMotionCommandDone("open"));
  // No model: the container's commands are not played by index.
  EXPECT_FALSE(gadget->playMotionCommandByIndex(0));
}

TEST_F(GadgetServicesTest, WithoutSoundOrEffectManagersTheServicesDoNothing) {
  GadgetBase* gadget = addGadget(manager_->addGroup("AREA_1"), 1);
  EXPECT_TRUE(gadget->playSound(0, 1, nullptr, 1.0f, 0).isEmpty());
  EXPECT_TRUE(gadget->playVoice(0, "cue", nullptr, 1.0f, 0).isEmpty());
  gadget->stopAllEffects();
  gadget->stopEffectRequest(5);
  gadget->setModelSwitchByName("door", false);
  EffectRequest request;
  request.joint = ovn::crc32String("joint");
  ovn::math::Vector4 offset{1.0f, 2.0f, 3.0f, 0.0f};
  ovn::math::Vector4 direction{};
  gadget->getEffectTransform(request, offset, direction);  // no model: untouched
  EXPECT_EQ(offset.y, 2.0f);
  EXPECT_EQ(gadget->getModel(-1), nullptr);
}

}  // namespace
}  // namespace vask::test
