// The gadget's services to its kinds: its status, motion commands through
// its player, sounds silenced while inactive, effects registered to play
// at the group's transform, and effect stops.
#include "game/actor/effect_request.h"
#include "game/chara/status/damage_formula.h"
#include "tests/game/chara/hero/fake_motion_runtime.h"
#include "tests/game/resource/effect_pool_fixture.h"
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

// The effect pool's table steps over the gadget fixture's loader.
struct PoolSteps : EffectPoolFixture {
  explicit PoolSteps(ovn::Loader* loader) { loader_ = loader; }
  using EffectPoolFixture::addLoaded;
  using EffectPoolFixture::boot;
  using EffectPoolFixture::writeTables;
};

// The effect manager, the game's path resolver and the pool for one test,
// gone again (with the selection switches plays set) when it ends.
struct EffectScene {
  EffectScene() {
    ovn::Loader::setPathResolver(static_cast<ovn::Loader::PathResolver>(&ovn::resolveResourcePath));
    ovn::EffectManager::create(1024, 4096, 384, false);
  }
  ~EffectScene() {
    EffectPool::destroyInstance();
    ovn::EffectManager::destroyInstance();
    ovn::EffectEmitterSystem::setSelectionMask(selectionMask);
    ovn::Loader::setPathResolver(nullptr);
  }
  std::uint64_t selectionMask = ovn::EffectEmitterSystem::selectionMask();
};

TEST_F(GadgetServicesTest, AnEffectRegisteredUnattachedPlaysAtTheGroupTransformAndStopsByItsId) {
  EffectScene scene;
  PoolSteps steps(loader_);
  steps.writeTables({effectTable("Hit", {ovn::test::KeyedCell::string("spark.efp")})});
  EffectPool* pool = steps.boot();
  ASSERT_NE(pool, nullptr);
  steps.addLoaded(*pool, "Hit");
  ovn::EffectManager* effects = ovn::EffectManager::getInstance();

  GadgetGroup* group = manager_->addGroup("AREA_1");
  group->transform_.row[3] = {5.0f, 0.0f, 7.0f, 1.0f};
  GadgetBase* gadget = addGadget(group, 1);
  gadget->setPosition({1.0f, 0.0f, 0.0f, 0.0f});
  gadget->setUpPlacement();
  gadget->registerEffects("spark", 0);
  EffectRequest request;
  request.effect = ovn::crc32String("spark");
  request.key = 3;
  request.value = 2.0f;
  EXPECT_EQ(gadget->playAttachedEffect(request), 3);
  const ovn::EffectPlayRequest* played = effects->findRequest(gadget->effectOwner(), 3);
  ASSERT_NE(played, nullptr);
  EXPECT_EQ(played->position[0], 5.0f);  // the group's origin, not the gadget's position
  EXPECT_EQ(played->position[2], 7.0f);
  EXPECT_EQ(played->scale, 2.0f);

  gadget->stopEffects(3, false);
  EXPECT_EQ(effects->findRequest(gadget->effectOwner(), 3), nullptr);
  // Not registered unattached: the actor's own path (no model: at the offset).
  request.effect = ovn::crc32String("absent");
  EXPECT_EQ(gadget->playAttachedEffect(request), 0);
  gadget->destroyNow();
}

}  // namespace
}  // namespace vask::test
