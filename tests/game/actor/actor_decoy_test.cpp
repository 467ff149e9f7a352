// The decoy: shown and hidden with its effects and the player's cue, its
// lifetime, its hold, its sway, and its bounce off a wall; and the manager's
// removal of the decoys of an owner.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "engine/collision/physics/collision_manager.h"
#include "engine/collision/physics/collision_object.h"
#include "engine/collision/physics/collision_shape.h"
#include "engine/app/resource_path_resolver.h"
#include "engine/effect/effect_manager.h"
#include "game/actor/actor_decoy.h"
#include "game/chara/damage/chara_collision.h"
#include "game/chara/damage/chara_damage_collision.h"
#include "game/stage/game_task.h"
#include "tests/game/actor/actor_fixture.h"
#include "tests/game/resource/effect_pool_fixture.h"
#include "tests/support/chr_writer.h"
#include "tests/support/error_notice.h"

namespace vask {
namespace {

using ovn::math::Vector4;

// A player actor that records the cues it is asked to play.
class VoiceActor final : public test::RecordingActor {
public:
  VoiceActor(ovn::TaskBase* parent, test::Log& log) : RecordingActor(parent, "PLAYER", kCategoryHero, log) {}
  ovn::sound::SoundHandle playVoice(std::int32_t cueSheet, const char* cueName, const Vector4* position,
                                    float parameter, std::uint32_t soundFlags) override {
    voices.push_back(std::to_string(cueSheet) + " " + cueName + (position ? " at" : "") + " " +
                     std::to_string(parameter) + " " + std::to_string(soundFlags));
    return {};
  }
  std::vector<std::string> voices;
};

class DecoyTest : public test::ActorFixture, protected EffectPoolFixture {
protected:
  void SetUp() override {
    ActorFixture::SetUp();
    setUpPool();
    writeTables({effectTable("DecoyFx", {ovn::test::KeyedCell::string("xb_cord_st_decoy_000_00.efp"),
                                         ovn::test::KeyedCell::string("xb_cord_st_decoy_000_01.efp")})});
    EffectPool* pool = boot();
    ASSERT_NE(pool, nullptr);
    addLoaded(*pool, "DecoyFx");
    game_ = GameTask::createInstance(root_);
    ASSERT_NE(game_, nullptr);
    player_ = new ("VoiceActor") VoiceActor(root_, log_);
    game_->setPlayer(player_);
    decoy_ = manager_->createDecoy(player_);
    ASSERT_NE(decoy_, nullptr);
  }
  void TearDown() override {
    ActorFixture::TearDown();
    tearDownPool();
  }
  std::uint32_t requests() const { return ovn::EffectManager::getInstance()->requestCount(); }
  void place(float lifetime, const Vector4& position = Vector4{}, float yaw = 0.0f) {
    const Vector4 rotation{0.0f, yaw, 0.0f, 0.0f};
    decoy_->setAppear(true, true, &position, &rotation, lifetime);
  }

  GameTask* game_ = nullptr;
  VoiceActor* player_ = nullptr;
  Actor_Decoy* decoy_ = nullptr;
};

TEST_F(DecoyTest, ADecoyWithLifetimeZeroVanishesWithEffectAndCueAtTheNextUpdate) {
  EXPECT_EQ(decoy_->getClassBits() & ActorBase::kClassDecoy, ActorBase::kClassDecoy);
  EXPECT_EQ(decoy_->getCharaId(), 10001);
  const std::uint32_t before = requests();
  place(0.0f, Vector4{2.0f, 0.0f, 3.0f, 0.0f}, std::numbers::pi_v<float> / 2.0f);
  EXPECT_TRUE(decoy_->isActive());
  EXPECT_TRUE(decoy_->isPresent());
  EXPECT_EQ(requests(), before + 1);  // the appearing effect
  EXPECT_NEAR(decoy_->getPosition().x, 2.0f, 1e-6f);
  // Facing +x, it walks along +x with no vertical part.
  EXPECT_NEAR(decoy_->getWalkDirection().x, 1.0f, 1e-5f);
  EXPECT_EQ(decoy_->getWalkDirection().y, 0.0f);
  EXPECT_FLOAT_EQ(decoy_->getRiseSpeed(), Actor_Decoy::kHopSpeed);

  decoy_->update(1.0f / 30.0f);
  EXPECT_FALSE(decoy_->isActive());
  EXPECT_FALSE(decoy_->isPresent());
  EXPECT_EQ(requests(), before + 2);  // the vanishing effect
  ASSERT_EQ(player_->voices.size(), 1u);
  EXPECT_EQ(player_->voices[0], "0 SYS_CC_DECOY_DISAPPEAR 1.000000 0");
  EXPECT_FALSE(manager_->isDecoyActive());
}

TEST_F(DecoyTest, HidingAnInactiveDecoyPlaysNothingAndTheCueNeedsAPlayer) {
  const std::uint32_t before = requests();
  decoy_->setAppear(false, true, nullptr, nullptr, 0.0f);
  EXPECT_EQ(requests(), before);
  EXPECT_TRUE(player_->voices.empty());

  // Without a player the effect still plays, the cue does not.
  place(5.0f);
  game_->clearPlayer(player_);
  decoy_->setAppear(false, true, nullptr, nullptr, 0.0f);
  EXPECT_EQ(requests(), before + 2);
  EXPECT_TRUE(player_->voices.empty());
  // Without sound neither is there a cue.
  game_->setPlayer(player_);
  place(5.0f);
  decoy_->setAppear(false, false, nullptr, nullptr, 0.0f);
  EXPECT_TRUE(player_->voices.empty());
}

TEST_F(DecoyTest, TheLifetimeRunsOutUnlessHeldAndTheSwayIsZeroAtWholeSeconds) {
  place(2.0f);
  decoy_->update(0.5f);
  EXPECT_NEAR(decoy_->getLifetime(), 1.5f, 1e-6f);
  decoy_->updateModel(0.0f);
  const float sway = decoy_->getRotationOffset().y;
  EXPECT_NEAR(sway, std::sin(1.5f * std::numbers::pi_v<float>) * std::numbers::pi_v<float> / 6.0f, 1e-6f);
  // Held: neither the lifetime nor the sway moves.
  decoy_->setHeld(true);
  decoy_->update(0.5f);
  decoy_->updateModel(0.1f);
  EXPECT_NEAR(decoy_->getLifetime(), 1.5f, 1e-6f);
  EXPECT_EQ(decoy_->getRotationOffset().y, sway);
  decoy_->setHeld(false);

  struct Case {
    float lifetime;
    float sway;
  };
  const float thirty = std::numbers::pi_v<float> / 6.0f;
  const Case cases[] = {{0.0f, 0.0f}, {1.0f, 0.0f}, {2.0f, 0.0f}, {7.0f, 0.0f}, {0.5f, thirty}, {1.5f, -thirty}};
  for (const Case& c : cases) {
    place(c.lifetime);
    decoy_->updateModel(0.0f);
    EXPECT_NEAR(decoy_->getRotationOffset().y, c.sway, 1e-5f) << c.lifetime;
  }
}

TEST_F(DecoyTest, WalkingIntoAWallItTurnsAwayWithinAProbeInterval) {
  jux::CollisionManager::create();
  ASSERT_NE(jux::CollisionManager::instance_, nullptr);
  // A wall across the z axis, 0.6 m ahead of the decoy.
  jux::CollisionShapeBox shape(4.0f, 4.0f, 0.2f);
  jux::CollisionObjectStatic wall(&shape, jux::CollisionFilter{1, 0xFFFFFFFFu, 0}, nullptr);
  wall.setPosition(Vector4{0.0f, 1.0f, 0.7f, 0.0f});
  jux::CollisionManager::instance_->addObject(&wall);

  place(10.0f, Vector4{}, 0.3f);
  // The first probe runs at once; the direction is mirrored about the
  // wall's normal and stays horizontal.
  decoy_->postUpdate(1.0f / 30.0f);
  const Vector4 d = decoy_->getWalkDirection();
  EXPECT_LT(d.z, 0.0f);
  EXPECT_NEAR(d.x, std::sin(0.3f), 1e-4f);
  EXPECT_EQ(d.y, 0.0f);
  EXPECT_NEAR(d.x * d.x + d.z * d.z, 1.0f, 1e-5f);
  // The yaw follows at 300 degrees a second.
  const float yaw = decoy_->getRotation().y;
  decoy_->animate(0.1f);
  EXPECT_NEAR(std::fabs(decoy_->getRotation().y - yaw), 30.0f * std::numbers::pi_v<float> / 180.0f, 1e-4f);

  jux::CollisionManager::instance_->removeObject(&wall);
  jux::CollisionManager::destroy();
}

TEST_F(DecoyTest, SetUpReadsTheDefinitionThenMakesItsCollisionsAndHides) {
  char path[256];
  ASSERT_EQ(ovn::resolveResourcePath(path, sizeof path, Actor_Decoy::kDefinitionPath), 0);
  // The model file is missing: the decoy still finishes without a model.
  const std::string chr = ovn::test::writeTabLines(
      {{"MODEL", "decoy_missing.mdl"}, {"COLLISION", "0.4", "1.8"}, {"SCALE", "2", "2", "2"}});
  addMemoryFile(path, std::vector<std::uint8_t>(chr.begin(), chr.end()));
  place(5.0f);
  bool ready = false;
  for (int frame = 0; frame < 1000 && !ready; ++frame) {
    ready = decoy_->query();
    settle();
  }
  ASSERT_TRUE(ready);
  ASSERT_NE(decoy_->getMoveCollision(), nullptr);
  ASSERT_NE(decoy_->getDamageCollision(), nullptr);
  EXPECT_FLOAT_EQ(decoy_->getMoveCollision()->getRadius(), 0.4f);
  EXPECT_FLOAT_EQ(decoy_->getMoveCollision()->getHeight(), 1.8f);
  // Hidden, inactive, its collisions off, until the item calls it.
  EXPECT_FALSE(decoy_->isActive());
  EXPECT_FALSE(decoy_->isPresent());
  EXPECT_FALSE(decoy_->hook45());
  EXPECT_FALSE(decoy_->getDamageCollision()->isActive());
  place(5.0f);
  EXPECT_TRUE(decoy_->hook45());
  decoy_->setHeld(true);
  EXPECT_FALSE(decoy_->hook45());
}

// A definition that names no model file: no model and no load asked for
// (the loader would only fail a request without a path), the collisions
// all the same.
TEST_F(DecoyTest, ADefinitionWithoutAModelAsksForNoLoad) {
  char path[256];
  ASSERT_EQ(ovn::resolveResourcePath(path, sizeof path, Actor_Decoy::kDefinitionPath), 0);
  const std::string chr = ovn::test::writeTabLines({{"COLLISION", "0.4", "1.8"}, {"SCALE", "2", "2", "2"}});
  addMemoryFile(path, std::vector<std::uint8_t>(chr.begin(), chr.end()));
  bool ready = false;
  for (int frame = 0; frame < 1000 && !ready; ++frame) {
    ready = decoy_->query();
    settle();
  }
  ASSERT_TRUE(ready);
  EXPECT_EQ(decoy_->getModel(), nullptr);
  ASSERT_NE(decoy_->getMoveCollision(), nullptr);
  EXPECT_FLOAT_EQ(decoy_->getMoveCollision()->getRadius(), 0.4f);
  // The game task's common dialog finds no window layouts here: only the
  // other load errors count.
  const int dialogLayouts = ovn::test::countErrorNotices("LoadError: resource/common/d2anime/dialog_", true);
  EXPECT_EQ(ovn::test::countErrorNotices("LoadError", true) - dialogLayouts, 0);
}

TEST_F(DecoyTest, TheDecoysOfAnOwnerGoWithItAndThoseOfAGoneOwner) {
  test::RecordingActor* other = make(ActorBase::kCategoryHero, "OTHER");
  test::RecordingActor* gone = make(ActorBase::kCategoryHero, "GONE");
  Actor_Decoy* others = manager_->createDecoy(other);
  const ovn::WeakHandle mine = decoy_->getSelfHandle();
  const ovn::WeakHandle orphan = manager_->createDecoy(gone)->getSelfHandle();
  manager_->removeActor(gone);
  ASSERT_EQ(manager_->getActorCount(ActorBase::kCategoryDecoy), 3);

  manager_->removeDecoysOf(player_);
  EXPECT_FALSE(mine.isAlive());
  EXPECT_FALSE(orphan.isAlive());
  ASSERT_EQ(manager_->getActorCount(ActorBase::kCategoryDecoy), 1);
  EXPECT_EQ(manager_->getActor(ActorBase::kCategoryDecoy, 0, true), others);
}

}  // namespace
}  // namespace vask
