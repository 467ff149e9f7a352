// The weapons that leave their joint for one action: the thrown weapon set
// down at its special position, sent sliding along the stage boxes and
// recalled, and the charge ride that drives its hero's drawn position along
// the ground; their effects as the effect manager's requests.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/tagged_object.h"
#include "game/chara/command/motion_command_player.h"
#include "game/chara/parts/kinds/parts_weapon_kinds.h"
#include "tests/game/chara/parts/parts_world.h"

namespace vask::test::parts_weapon_kinds_test {
namespace {

using ovn::math::Vector4;

constexpr const char* kStartEffect = "xb_test_throw_start";
constexpr const char* kRunEffect = "xb_test_throw_run";
constexpr const char* kEndEffect = "xb_test_throw_end";
constexpr const char* kMissingMotion = "WEP_9000";
const std::uint32_t kAs4 = ovn::crc32String("AS_4");

std::int32_t idOf(const char* name) { return static_cast<std::int32_t>(ovn::crc32String(name)); }

class WeaponKindsTest : public PartsWorldTest {
protected:
  std::vector<std::string> moreEffects() const override {
    return {kStartEffect,
            kRunEffect,
            kEndEffect,
            PartsThrownWeapon::returnEffect(),
            PartsChargeRide::chargeEffect(),
            PartsChargeRide::endEffect(),
            PartsChargeRide::appearEffect(),
            PartsChargeRide::vanishEffect()};
  }
  // Character 5's first weapon: 1 ahead, 4 s over 20, with its motions and
  // effects; the second: no time, and an end motion its model lacks.
  // Character 28's has no record.
  std::vector<ovn::test::DbRecord> moreSpecialPositions() const override {
    return {ovn::test::DbRecord(96)
                .text(0, "CH005_AS3_1")
                .f32(16, 1.0f)
                .f32(32, 4.0f)
                .f32(36, 20.0f)
                .text(48, "WEP_0001")
                .text(56, kStartEffect)
                .text(64, "WEP_0002")
                .text(72, kRunEffect)
                .text(80, "WEP_1251")
                .text(88, kEndEffect),
            ovn::test::DbRecord(96)
                .text(0, "CH005_AS3_2")
                .f32(32, 0.0f)
                .f32(36, 10.0f)
                .text(64, "WEP_0002")
                .text(80, kMissingMotion)};
  }
  void SetUp() override {
    PartsWorldTest::SetUp();
    // The parts motions again, with one no model holds.
    ovn::JsonDocument table;
    table.parse(
        "{\"BASE_MOTION\": [\"MOT_0001\"],"
        " \"PARTS_MOTION\": [\"WEP_0001\", \"WEP_1251\", \"WEP_1252\", \"WEP_1253\", \"WEP_1254\", \"WEP_0002\","
        " \"WEP_9000\"]}");
    MotionTable::build(table.root());
  }

  const void* package(const char* name) const {
    EffectPool::Found found;
    if (!pool_->findByName(name, found)) return nullptr;
    return &found.container->entry(static_cast<std::uint32_t>(found.index)).file->package();
  }
  static void upAndAttacking(Hero* hero) {
    hero->addActorFlags(ActorBase::kActorPresent | ActorBase::kActorControllable);
    hero->setActionKind(PartsThrownWeapon::kAttackingAction);
  }
  // Character 5 with its parts 0 to 17, part 9 the first thrown weapon
  // (partner 16).
  Hero* throwerOf5(const Vector4& at = {}) { return heroWithPart(5, 9, at, 9, 8); }
  // The weapon shown and stood at its special position by its owner (the
  // motion command's placement; a row without a record is stood at the
  // owner), then one update: set down.
  static PartsThrownWeapon* setDown(Hero* hero, std::int32_t id, const char* weaponKey) {
    auto* weapon = dynamic_cast<PartsThrownWeapon*>(hero->getPart(id, -1));
    EXPECT_NE(weapon, nullptr);
    if (!weapon) return nullptr;
    upAndAttacking(hero);
    weapon->setVisible(true, false, 0);
    hero->placePartAtSpecialPosition(idOf(weaponKey), static_cast<std::int32_t>(weapon->placementId()));
    if (weapon->flags() & CharaPartsModel::kFlagFollowsJoint) {
      weapon->placeFree(weapon->placementId(), hero->getPosition(), {}, {}, {});
    }
    // Set down, then facing the owner's way.
    weapon->update(kFrameSeconds);
    weapon->update(kFrameSeconds);
    EXPECT_EQ(weapon->phase(), PartsThrownWeapon::kSetDown);
    return weapon;
  }
  // Online on flat ground: character 5's hero as member 0, driven here, its
  // first weapon set down.
  PartsThrownWeapon* setDownOnline(Hero*& local) {
    goOnline();
    ground(0.0f);
    local = throwerOf5();
    member(local, 0, false);
    return setDown(local, 9, "CH005_W11_00");
  }
  // Character 5's first weapon thrown from the origin along z, towards the
  // edge of its ground at z 5, where the ground goes on drop lower.
  PartsThrownWeapon* thrownTowardsALedge(float drop) {
    stage().add(Vector4{0.0f, 0.0f, -20.0f, 0.0f}, 20.0f, 1.0f, 50.0f);
    stage().add(Vector4{0.0f, -drop, 30.0f, 0.0f}, 20.0f, 1.0f, 50.0f);
    Hero* hero = throwerOf5();
    PartsThrownWeapon* weapon = setDown(hero, 9, "CH005_W11_00");
    if (weapon) hero->onActorEvent(130);
    return weapon;
  }
  // Frames until the weapon's phase is phase (at most limit); the frames run.
  static int runUntilPhase(PartsThrownWeapon* weapon, std::int8_t phase, float dt = kFrameSeconds, int limit = 600) {
    int frames = 0;
    while (weapon->phase() != phase && frames < limit) {
      weapon->update(dt);
      ++frames;
    }
    return frames;
  }
  // Character 14 with parts 0 to 3, part 1 the ride; up.
  Hero* rider(const Vector4& at = {}) {
    Hero* hero = heroWithPart(14, 1, at, 1, 2);
    if (hero) hero->addActorFlags(ActorBase::kActorPresent | ActorBase::kActorControllable);
    return hero;
  }
  static PartsChargeRide* ride(Hero* hero) { return dynamic_cast<PartsChargeRide*>(hero->getPart(1, -1)); }
  // Updates at dt while the ride charges (at most limit); the seconds run.
  static float charge(PartsChargeRide* part, float dt, int limit = 10000) {
    float seconds = 0.0f;
    for (int i = 0; i < limit && part->state() == PartsChargeRide::kCharging; ++i) {
      part->update(dt);
      seconds += dt;
    }
    return seconds;
  }
  static MotionCommandPlayer* eventArguments(Hero* hero, std::int32_t integer, float real) {
    auto* player = new MotionCommandPlayer(hero, 0, true, 0);
    hero->setMotionCommand(player);
    player->setCallbackInt(integer);
    player->setCallbackFloat(real);
    return player;
  }
};

// ---- Thrown weapon ----------------------------------------------------------------------------

TEST_F(WeaponKindsTest, TheSlideTakesItsTimeAndSpeedFromItsRecordOrTwoSecondsAtFive) {
  ground(0.0f);
  const struct {
    std::int32_t kind;
    std::int32_t id;
    const char* key;
    float seconds;
    float speed;
    int endFrames;  // of the end motion, at most
  } cases[] = {
      {28, 15, "CH028_W50_00S", 2.0f, 5.0f, 2},  // no record
      {5, 9, "CH005_W11_00", 4.0f, 5.0f, 17},
      // No time: ends at once, never divided by; an end motion the model
      // cannot play is not waited for.
      {5, 10, "CH005_W12_00", 0.0f, 0.0f, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key);
    Hero* hero = heroWithPart(c.kind, c.id, Vector4{}, c.id, c.kind == 5 ? 17 - c.id : 0);
    PartsThrownWeapon* weapon = setDown(hero, c.id, c.key);
    ASSERT_NE(weapon, nullptr);
    EXPECT_FLOAT_EQ(weapon->runTime(), c.seconds);
    const Vector4 from = weapon->position();
    hero->onActorEvent(130);
    ASSERT_EQ(weapon->phase(), PartsThrownWeapon::kSliding);
    EXPECT_FLOAT_EQ(weapon->speed(), c.speed);
    const int frames = runUntilPhase(weapon, PartsThrownWeapon::kEnding);
    EXPECT_NEAR(static_cast<float>(frames) * kFrameSeconds, std::fmax(c.seconds, kFrameSeconds), 1.5f * kFrameSeconds);
    // Along the owner's facing, on the ground.
    EXPECT_NEAR(weapon->position().z - from.z, c.seconds * c.speed, c.speed * kFrameSeconds + 1e-3f);
    EXPECT_NEAR(weapon->position().x, from.x, 1e-4f);
    EXPECT_NEAR(weapon->position().y, 0.0f, 1e-2f);
    EXPECT_LE(runUntilPhase(weapon, PartsThrownWeapon::kWaiting), c.endFrames);
    EXPECT_FALSE(weapon->isVisible());
  }
}

TEST_F(WeaponKindsTest, SetDownThrownAndEndedItPlaysItsRecordsMotionsAndEffectsAndComesBack) {
  ground(0.0f);
  Hero* hero = throwerOf5();
  PartsThrownWeapon* weapon = setDown(hero, 9, "CH005_W11_00");
  ASSERT_NE(weapon, nullptr);
  CharaPartsModel* partner = hero->getPart(16, -1);
  ASSERT_EQ(weapon->partner(), partner);
  EXPECT_TRUE(partner->isVisible());
  // Set down 1 ahead of the owner (its record's offset), facing its way.
  EXPECT_NEAR(weapon->model().worldMatrix().row[3].z, 1.0f, 1e-4f);

  // Its start motion and effect once set down, its run ones the update after.
  const struct {
    const char* motion;
    const char* effect;
  } steps[] = {{"WEP_0001", kStartEffect}, {"WEP_0002", kRunEffect}};
  for (const auto& step : steps) {
    SCOPED_TRACE(step.motion);
    EXPECT_EQ(weapon->model().getMotionId(0), MotionTable::findPartsIndex(step.motion));
    EXPECT_EQ(playing(weapon, PartsThrownWeapon::kEffectId), package(step.effect));
    stopEffects(weapon, PartsThrownWeapon::kEffectId);
    weapon->update(kFrameSeconds);
  }
  EXPECT_FLOAT_EQ(weapon->direction().z, 1.0f);

  hero->onActorEvent(130);
  EXPECT_TRUE(weapon->isActive());
  for (int frame = 0; frame < 30; ++frame) weapon->update(kFrameSeconds);
  EXPECT_NEAR(weapon->position().z, 5.0f, 1e-3f);
  // Leaving the attack no longer recalls a thrown weapon.
  hero->setActionKind(0);
  hero->onMotionCommandEnd(kAs4);
  EXPECT_EQ(weapon->phase(), PartsThrownWeapon::kSliding);

  runUntilPhase(weapon, PartsThrownWeapon::kEnding);
  weapon->update(kFrameSeconds);
  EXPECT_EQ(weapon->model().getMotionId(0), MotionTable::findPartsIndex("WEP_1251"));
  EXPECT_EQ(playing(weapon, PartsThrownWeapon::kEffectId), package(kEndEffect));
  // The end motion (0.5 s) runs out, then the weapon goes back.
  const int frames = runUntilPhase(weapon, PartsThrownWeapon::kWaiting);
  EXPECT_NEAR(static_cast<float>(frames) * kFrameSeconds, 0.5f, 3.0f * kFrameSeconds);
  EXPECT_FALSE(weapon->isVisible());
  EXPECT_FALSE(partner->isVisible());
  EXPECT_FALSE(weapon->isActive());
  EXPECT_NE(weapon->flags() & CharaPartsModel::kFlagFollowsJoint, 0u);
  EXPECT_EQ(playing(weapon, PartsThrownWeapon::kEffectId), nullptr);
  EXPECT_EQ(playing(weapon, PartsThrownWeapon::kReturnEffectId), package(PartsThrownWeapon::returnEffect()));
}

TEST_F(WeaponKindsTest, BeforeTheThrowTheOwnersNextMotionOrActionRecallsTheWeapon) {
  const struct {
    const char* what;
    std::uint32_t motion;  // 0: the owner leaves its attack instead
    std::int32_t kind;
    bool returnEffect;
  } cases[] = {
      {"leaves the attack", 0, 5, true},
      {"kind 5 starts AS_4", kAs4, 5, true},
      {"kind 5 starts another", ovn::crc32String("AS_1"), 5, false},
      {"kind 28 starts AS_4", kAs4, 28, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::int32_t id = c.kind == 5 ? 9 : 15;
    Hero* hero = c.kind == 5 ? throwerOf5() : heroWithPart(28, 15);
    PartsThrownWeapon* weapon = setDown(hero, id, c.kind == 5 ? "CH005_W11_00" : "CH028_W50_00S");
    ASSERT_NE(weapon, nullptr);
    if (c.motion) {
      hero->onMotionCommandEnd(c.motion);
    } else {
      hero->setActionKind(0);
      weapon->update(kFrameSeconds);
    }
    EXPECT_FALSE(weapon->isVisible());
    EXPECT_EQ(weapon->phase(), PartsThrownWeapon::kWaiting);
    EXPECT_EQ(playing(weapon, PartsThrownWeapon::kReturnEffectId) != nullptr, c.returnEffect);
  }
}

TEST_F(WeaponKindsTest, WhileThrownItComesBackWhenItsOwnerGoesDownIsInterruptedOrHides) {
  ground(0.0f);
  const char* const cases[] = {"down", "interrupt", "owner hidden", "owner suspended"};
  for (const char* what : cases) {
    SCOPED_TRACE(what);
    Hero* hero = throwerOf5();
    PartsThrownWeapon* weapon = setDown(hero, 9, "CH005_W11_00");
    ASSERT_NE(weapon, nullptr);
    hero->onActorEvent(130);
    weapon->update(kFrameSeconds);
    const std::string which = what;
    if (which == "down") {
      weapon->onOwnerDown();
    } else if (which == "interrupt") {
      weapon->interrupt();
    } else {
      if (which == "owner hidden") hero->removeActorFlags(ActorBase::kActorPresent);
      if (which == "owner suspended") hero->setFlags(ovn::TaskBase::kFlagSuspended);
      weapon->update(kFrameSeconds);
    }
    EXPECT_FALSE(weapon->isVisible());
    EXPECT_FALSE(weapon->isActive());
    EXPECT_EQ(playing(weapon, PartsThrownWeapon::kReturnEffectId), package(PartsThrownWeapon::returnEffect()));
    if (which == "owner suspended") hero->clearFlags(ovn::TaskBase::kFlagSuspended);
  }
}

TEST_F(WeaponKindsTest, OffALedgeItKeepsItsCourseAndDropsAtSixUntilGroundIsWithinOnePointSeven) {
  PartsThrownWeapon* weapon = thrownTowardsALedge(5.0f);
  ASSERT_NE(weapon, nullptr);
  std::vector<Vector4> track;
  for (int frame = 0; frame < 110; ++frame) {
    weapon->update(kFrameSeconds);
    track.push_back(weapon->position());
  }
  std::size_t first = 0;
  while (first < track.size() && track[first].y > -1e-3f) ++first;
  ASSERT_LT(first, track.size());
  // The weapon stands 1 ahead of its track: it drops once it, not its
  // track, has passed the edge (found the update after, falling from the
  // next).
  const float edgeStep = 5.0f * kFrameSeconds;
  EXPECT_GT(track[first].z + 1.0f, 5.0f);
  EXPECT_LE(track[first].z + 1.0f, 5.0f + 2.0f * edgeStep + 1e-4f);
  std::size_t caught = first;
  for (; caught + 1 < track.size() && track[caught + 1].y < track[caught].y - 1e-4f; ++caught) {
    EXPECT_NEAR(track[caught + 1].y, track[caught].y - 6.0f * kFrameSeconds, 1e-4f) << caught;
  }
  // Caught within 1.7 of the lower ground, level, still sliding ahead.
  const float lastY = track.back().y;
  EXPECT_FLOAT_EQ(track[caught].y, lastY);
  EXPECT_LT(lastY + 5.0f, PartsThrownWeapon::kGroundReach);
  EXPECT_GT(lastY + 5.0f, PartsThrownWeapon::kGroundReach - 0.21f);
  EXPECT_FLOAT_EQ(weapon->fallSpeed(), 0.0f);
  EXPECT_NEAR(weapon->direction().y, 0.0f, 1e-4f);
  EXPECT_NEAR(weapon->direction().z, 1.0f, 1e-5f);
  EXPECT_NEAR(weapon->position().z, 110.0f * kFrameSeconds * 5.0f, 1e-2f);
}

TEST_F(WeaponKindsTest, ALongFallingStepDoesNotTakeTheWeaponThroughTheFloor) {
  // A step down of 1.8 (more than the 1.7 the weapon reaches), then one
  // long frame that falls 3.
  PartsThrownWeapon* weapon = thrownTowardsALedge(1.8f);
  ASSERT_NE(weapon, nullptr);
  for (int frame = 0; frame < 60 && weapon->fallSpeed() == 0.0f; ++frame) weapon->update(kFrameSeconds);
  ASSERT_LT(weapon->fallSpeed(), 0.0f);
  weapon->update(0.5f);
  EXPECT_NEAR(weapon->position().y, -1.8f, 1e-3f);
  for (int frame = 0; frame < 20; ++frame) weapon->update(kFrameSeconds);
  EXPECT_NEAR(weapon->position().y, -1.8f, 1e-2f);
  EXPECT_FLOAT_EQ(weapon->fallSpeed(), 0.0f);
}

TEST_F(WeaponKindsTest, AWallOrAHighStepStopsTheSlideWhereTheWeaponMeetsIt) {
  // Faces at z 7.5: the weapon, drawn 1 ahead of its track, stops short of
  // them; a low step it slides onto.
  const struct {
    const char* what;
    float height;
    float depth;
    bool stops;
  } cases[] = {{"wall", 3.0f, 0.2f, true}, {"step 1.2", 1.2f, 20.0f, true}, {"step 0.5", 0.5f, 20.0f, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    StageBoxes boxes;
    boxes.add(Vector4{0.0f, 0.0f, 0.0f, 0.0f}, 20.0f, 1.0f, 80.0f);
    boxes.add(Vector4{0.0f, c.height, 7.5f + c.depth * 0.5f, 0.0f}, 20.0f, c.height + 1.0f, c.depth);
    Hero* hero = throwerOf5();
    PartsThrownWeapon* weapon = setDown(hero, 9, "CH005_W11_00");
    ASSERT_NE(weapon, nullptr);
    hero->onActorEvent(130);
    runUntilPhase(weapon, PartsThrownWeapon::kEnding);
    const float drawnZ = weapon->position().z + 1.0f;
    if (c.stops) {
      EXPECT_LT(drawnZ, 7.5f);
      EXPECT_GT(drawnZ, 7.4f);
      EXPECT_NEAR(weapon->position().y, 0.0f, 1e-2f);
    } else {
      EXPECT_GT(drawnZ, 20.0f);
      EXPECT_NEAR(weapon->position().y, c.height, 1e-2f);
    }
  }
}

TEST_F(WeaponKindsTest, EventsRaisedBetweenTwoSnapshotsAreCarriedInTurn) {
  // Shown, set down and thrown before a snapshot was written; then
  // recalled, and the update after sees it hidden.
  Hero* local = nullptr;
  PartsThrownWeapon* weapon = setDownOnline(local);
  ASSERT_NE(weapon, nullptr);
  local->onActorEvent(130);
  weapon->update(kFrameSeconds);
  weapon->recall(false);
  weapon->update(kFrameSeconds);
  const std::uint8_t expected[] = {PartsThrownWeapon::kEventVisibility, PartsThrownWeapon::kEventThrown,
                                   PartsThrownWeapon::kEventRecalled, PartsThrownWeapon::kEventVisibility, 0};
  for (const std::uint8_t event : expected) EXPECT_EQ(weapon->takeNetworkEvent(), event);
}

TEST_F(WeaponKindsTest, APeersCopyThrownBeforeItsSetDownSlidesTheOwnersWay) {
  goOnline();
  ground(0.0f);
  Hero* peer = throwerOf5();
  member(peer, 1, true);
  peer->addActorFlags(ActorBase::kActorPresent | ActorBase::kActorControllable);
  peer->setRotation(Vector4{0.0f, ovn::math::kPi / 2.0f, 0.0f, 0.0f});
  auto* copy = dynamic_cast<PartsThrownWeapon*>(peer->getPart(9, -1));
  ASSERT_NE(copy, nullptr);
  // Shown, placed and thrown by one snapshot, before any update of its own.
  copy->applyNetworkEvent(PartsThrownWeapon::kEventVisibility, 1);
  peer->placePartAtSpecialPosition(idOf("CH005_W11_00"), idOf("CH005_AS3_1"));
  copy->applyNetworkEvent(PartsThrownWeapon::kEventThrown, 1);
  const Vector4 from = copy->position();
  for (int frame = 0; frame < 30; ++frame) copy->update(kFrameSeconds);
  EXPECT_NEAR(copy->direction().x, 1.0f, 1e-4f);
  EXPECT_NEAR(copy->position().x - from.x, 5.0f, 1e-2f);
  EXPECT_NEAR(copy->position().z - from.z, 0.0f, 1e-3f);
}

TEST_F(WeaponKindsTest, TheOwnersSnapshotCarriesTheThrowAndAPeersCopyFollowsIt) {
  Hero* local = nullptr;
  PartsThrownWeapon* weapon = setDownOnline(local);
  ASSERT_NE(weapon, nullptr);
  EXPECT_TRUE(weapon->isNetworkSynced());
  EXPECT_EQ(weapon->networkState(), 1);
  EXPECT_EQ(weapon->takeNetworkEvent(), PartsThrownWeapon::kEventVisibility);
  EXPECT_EQ(weapon->takeNetworkEvent(), 0);
  local->onActorEvent(130);
  EXPECT_EQ(weapon->takeNetworkEvent(), PartsThrownWeapon::kEventThrown);
  weapon->recall(true);
  EXPECT_EQ(weapon->takeNetworkEvent(), PartsThrownWeapon::kEventRecalled);

  // The peer's copy: shown and thrown by the snapshot, never ended by time
  // nor recalled because its owner does not attack here.
  Hero* peer = throwerOf5();
  member(peer, 1, true);
  auto* copy = dynamic_cast<PartsThrownWeapon*>(peer->getPart(9, -1));
  ASSERT_NE(copy, nullptr);
  peer->addActorFlags(ActorBase::kActorPresent | ActorBase::kActorControllable);
  copy->applyNetworkEvent(PartsThrownWeapon::kEventVisibility, 1);
  peer->placePartAtSpecialPosition(idOf("CH005_W11_00"), idOf("CH005_AS3_1"));
  copy->update(kFrameSeconds);
  copy->update(kFrameSeconds);
  EXPECT_EQ(copy->phase(), PartsThrownWeapon::kSetDown);
  copy->applyNetworkEvent(PartsThrownWeapon::kEventThrown, 1);
  EXPECT_EQ(copy->takeNetworkEvent(), 0);
  for (int frame = 0; frame < 150; ++frame) copy->update(kFrameSeconds);
  EXPECT_EQ(copy->phase(), PartsThrownWeapon::kSliding);
  copy->applyNetworkEvent(PartsThrownWeapon::kEventRecalled, 0);
  EXPECT_FALSE(copy->isVisible());
  EXPECT_EQ(playing(copy, PartsThrownWeapon::kReturnEffectId), package(PartsThrownWeapon::returnEffect()));
  // Hidden by the snapshot, it stops where it is.
  copy->applyNetworkEvent(PartsThrownWeapon::kEventVisibility, 1);
  copy->applyNetworkEvent(PartsThrownWeapon::kEventThrown, 1);
  copy->applyNetworkEvent(PartsThrownWeapon::kEventVisibility, 0);
  EXPECT_FALSE(copy->isVisible());
  EXPECT_FALSE(copy->isActive());
  EXPECT_EQ(copy->phase(), PartsThrownWeapon::kWaiting);
}

// ---- Charge ride ------------------------------------------------------------------------------

TEST_F(WeaponKindsTest, AHalfSecondChargeDrivesCloseToTwentyAndSetsItsHeroDownTwoAboveItsStart) {
  ground(0.0f);
  Hero* hero = rider(Vector4{3.0f, 0.0f, -4.0f, 0.0f});
  PartsChargeRide* part = ride(hero);
  ASSERT_NE(part, nullptr);
  AttackRequest request = AttackFixture::requestOf(*hero, 1, 0.5f);
  const std::int32_t attack = hero->getAttackSet().startAttack(request, true);
  ASSERT_GE(attack, 0);
  hero->getAttackSet().resetSlot(1);
  part->setVisible(true, false, 0);

  part->startCharge(0.5f, attack, false);
  EXPECT_TRUE(hero->isRiding());
  EXPECT_EQ(part->takeNetworkEvent(), 0);
  const Vector4 from = part->position();
  constexpr float kStep = 1.0f / 600.0f;
  float offsetZ = 0.0f;
  for (int i = 0; i < 1000 && part->state() == PartsChargeRide::kCharging; ++i) {
    part->update(kStep);
    offsetZ = hero->getRideOffset().z;
  }
  EXPECT_NEAR(part->position().z - from.z, 20.0f, 0.1f);
  EXPECT_NEAR(part->position().y, 0.0f, 1e-4f);
  EXPECT_NEAR(offsetZ, 20.0f, 0.2f);
  EXPECT_EQ(playing(part, PartsChargeRide::kChargeEffectId), package(PartsChargeRide::chargeEffect()));

  // Over: the hero rides no more, its attack is gone and it stands 2 above
  // where it started; the part fades out, then the end effect plays.
  EXPECT_FALSE(hero->isRiding());
  EXPECT_FALSE(hero->getAttackSet().hasAttack(attack));
  EXPECT_EQ(part->attackId(), -1);
  EXPECT_FLOAT_EQ(hero->getPosition().x, 3.0f);
  EXPECT_FLOAT_EQ(hero->getPosition().y, 2.0f);
  EXPECT_FLOAT_EQ(hero->getPosition().z, -4.0f);
  EXPECT_EQ(part->state(), PartsChargeRide::kEndEffect);
  EXPECT_EQ(playing(part, PartsChargeRide::kFadeEffectId), package(PartsChargeRide::vanishEffect()));
  stopEffects(part, PartsChargeRide::kChargeEffectId);
  part->update(kFrameSeconds);
  EXPECT_EQ(part->state(), PartsChargeRide::kIdle);
  EXPECT_EQ(playing(part, PartsChargeRide::kChargeEffectId), package(PartsChargeRide::endEffect()));
  EXPECT_FALSE(part->isVisible());
  EXPECT_NE(part->flags() & CharaPartsModel::kFlagFollowsJoint, 0u);
}

TEST_F(WeaponKindsTest, TheChargeClimbsAStepBelowOneAndStopsAtHigherOnesAndWalls) {
  // A step (or wall) whose face is at z 5, depth deep.
  const struct {
    const char* what;
    float step;
    float depth;
    bool climbs;
  } cases[] = {
      {"step 0.8", 0.8f, 20.0f, true},
      {"step 0.99", 0.99f, 20.0f, true},
      {"step 1", 1.0f, 20.0f, false},
      {"step 1.5", 1.5f, 20.0f, false},
      {"thin wall", 3.0f, 0.2f, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    StageBoxes boxes;
    boxes.add(Vector4{0.0f, 0.0f, 0.0f, 0.0f}, 20.0f, 1.0f, 60.0f);
    boxes.add(Vector4{0.0f, c.step, 5.0f + c.depth * 0.5f, 0.0f}, 20.0f, c.step + 1.0f, c.depth);
    Hero* hero = rider();
    PartsChargeRide* part = ride(hero);
    ASSERT_NE(part, nullptr);
    part->setVisible(true, false, 0);
    part->startCharge(0.5f, -1, false);
    // Where the charge stands after its steps.
    Vector4 standing;
    float drawnZ = 0.0f;
    for (int i = 0; i < 30; ++i) {
      part->update(kFrameSeconds);
      if (part->state() != PartsChargeRide::kCharging) break;
      standing = part->position();
      drawnZ = hero->getRideOffset().z;
    }
    if (c.climbs) {
      EXPECT_GT(standing.z, 8.0f);
      EXPECT_NEAR(standing.y, c.step, 1e-4f);
    } else {
      // Stopped where it meets the face, at its own height, and its hero
      // is drawn no further.
      EXPECT_LT(standing.z, 5.0f);
      EXPECT_GT(standing.z, 4.9f);
      EXPECT_NEAR(standing.y, 0.0f, 1e-4f);
      EXPECT_NEAR(drawnZ, standing.z, 1e-3f);
    }
  }
}

TEST_F(WeaponKindsTest, TheChargeFollowsTheGroundUnderARoofAndUpAndDownSlopesTakenFast) {
  const struct {
    const char* what;
    float tilt;     // of the slope, radians (0: the roof); rising along z when positive
    float from;     // z where the slope leaves the ground
    float seconds;  // of the charge
  } cases[] = {
      {"roof", 0.0f, 0.0f, 0.5f},
      // The last frames drive up to 2.7 each, rising 1.5 along it.
      {"up 30", ovn::math::kPi / 6.0f, 2.0f, 0.6f},
      // Reached at about 2 a frame: past its edge the ground falls more
      // than the sweep reaches below in one frame.
      {"down 55", -55.0f * ovn::math::kDegreesToRadians, 15.0f, 0.7f},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    StageBoxes boxes;
    if (c.tilt == 0.0f) {
      boxes.add(Vector4{0.0f, 0.0f, 0.0f, 0.0f}, 20.0f, 1.0f, 60.0f);
      // A step of 0.5 from z 5 under a roof whose top is 3.5, lower than
      // where the ground sweep starts.
      boxes.add(Vector4{0.0f, 0.5f, 15.0f, 0.0f}, 20.0f, 1.5f, 20.0f);
      boxes.add(Vector4{0.0f, 3.5f, 15.0f, 0.0f}, 20.0f, 1.0f, 20.0f);
    } else {
      // Flat ground up to the slope, then the slope, 1 thick, 60 long.
      boxes.add(Vector4{0.0f, 0.0f, c.from - 20.0f, 0.0f}, 20.0f, 1.0f, 40.0f);
      const Vector4 up{0.0f, std::cos(c.tilt), -std::sin(c.tilt), 0.0f};
      const Vector4 along{0.0f, std::sin(c.tilt), std::cos(c.tilt), 0.0f};
      const Vector4 centre = Vector4{0.0f, 0.0f, c.from, 0.0f} + along * 30.0f - up * 0.5f;
      boxes.addTilted(centre, 20.0f, 1.0f, 60.0f, Vector4{-c.tilt, 0.0f, 0.0f, 0.0f});
    }
    Hero* hero = rider();
    PartsChargeRide* part = ride(hero);
    ASSERT_NE(part, nullptr);
    part->setVisible(true, false, 0);
    part->startCharge(c.seconds, -1, false);
    Vector4 standing;
    for (int i = 0; i < 30 && part->state() == PartsChargeRide::kCharging; ++i) {
      standing = part->position();
      part->update(kFrameSeconds);
    }
    if (c.tilt == 0.0f) {
      EXPECT_GT(standing.z, 15.0f);
      EXPECT_NEAR(standing.y, 0.5f, 1e-4f);
      continue;
    }
    ASSERT_GT(standing.z, c.from + 5.0f);
    // On the slope (the sphere touches it a little uphill of the part).
    const float slope = (standing.z - c.from) * std::tan(c.tilt);
    EXPECT_GT(standing.y, slope - 1e-2f);
    EXPECT_LT(standing.y, slope + 1.5f);
  }
}

TEST_F(WeaponKindsTest, APeersChargeLastsOneSecondWithoutAnAttack) {
  goOnline();
  ground(0.0f);
  Hero* hero = rider();
  member(hero, 1, true);
  PartsChargeRide* part = ride(hero);
  ASSERT_NE(part, nullptr);
  EXPECT_TRUE(part->isNetworkSynced());
  part->setVisible(true, false, 0);
  part->applyNetworkEvent(1, 0);
  EXPECT_EQ(part->attackId(), -1);
  EXPECT_NEAR(charge(part, 1.0f / 120.0f), 1.0f, 1.0f / 120.0f + 1e-4f);
  EXPECT_FLOAT_EQ(hero->getPosition().y, 2.0f);
  // The fade's end leaves its visibility to the snapshot.
  for (int frame = 0; frame < 3; ++frame) part->update(kFrameSeconds);
  EXPECT_FALSE(part->isFadePending());
  EXPECT_TRUE(part->isVisible());
  EXPECT_NE(part->flags() & CharaPartsModel::kFlagFollowsJoint, 0u);
}

TEST_F(WeaponKindsTest, TheHerosEventsHandTheChargeItsAttackAndShowTheRideAndWeapons) {
  ground(0.0f);
  Hero* hero = rider();
  PartsChargeRide* part = ride(hero);
  ASSERT_NE(part, nullptr);
  hero->slotAt(0)->model = ovn::memory::createTagged<AnimatedModel>("TestHeroModel", ovn::memory::getHeap(0), AnimatedModel::kFlagNoDebugItems);
  MotionCommandPlayer* player = eventArguments(hero, 1, 0.5f);

  // 110 with 1: the ride fades in and weapons 2 and 3 show.
  hero->onActorEvent(110);
  EXPECT_TRUE(part->isFadePending());
  EXPECT_EQ(playing(part, PartsChargeRide::kFadeEffectId), package(PartsChargeRide::appearEffect()));
  EXPECT_TRUE(hero->getPart(2, -1)->isVisible());
  EXPECT_TRUE(hero->getPart(3, -1)->isVisible());
  part->update(kFrameSeconds);
  EXPECT_TRUE(part->isVisible());

  // 109: the charge takes over the attack of slot 1, which the hero lets go.
  AttackRequest request = AttackFixture::requestOf(*hero, 1, 0.5f);
  const std::int32_t attack = hero->getAttackSet().startAttack(request, true);
  ASSERT_GE(attack, 0);
  hero->onActorEvent(109);
  EXPECT_EQ(part->state(), PartsChargeRide::kCharging);
  EXPECT_FLOAT_EQ(part->timeLeft(), 0.5f);
  EXPECT_EQ(part->attackId(), attack);
  EXPECT_EQ(hero->getAttackSet().slot(1).attackId, -1);
  EXPECT_TRUE(hero->getAttackSet().hasAttack(attack));
  EXPECT_EQ(part->takeNetworkEvent(), 1);
  for (int frame = 0; frame < 6; ++frame) part->update(kFrameSeconds);
  // The hero is drawn where the ride took it, turned with its facing.
  hero->setRotation(Vector4{0.0f, ovn::math::kPi / 2.0f, 0.0f, 0.0f});
  hero->applyModelTransform(0);
  const Vector4 drawn = hero->slotAt(0)->model->worldMatrix().row[3];
  EXPECT_NEAR(drawn.x, part->travel().z, 1e-3f);
  EXPECT_NEAR(drawn.z, 0.0f, 1e-3f);

  // 110 with 0: faded out, weapons hidden.
  player->setCallbackInt(0);
  stopEffects(part, PartsChargeRide::kFadeEffectId);
  hero->onActorEvent(110);
  EXPECT_EQ(playing(part, PartsChargeRide::kFadeEffectId), package(PartsChargeRide::vanishEffect()));
  EXPECT_FALSE(hero->getPart(2, -1)->isVisible());
  EXPECT_FALSE(hero->getPart(3, -1)->isVisible());
  EXPECT_FALSE(part->isChargeEffectOn());
  part->update(kFrameSeconds);
  EXPECT_FALSE(part->isVisible());
}

TEST_F(WeaponKindsTest, ACancelledOrRepeatedChargeLeavesNoHeroAdrift) {
  ground(0.0f);
  Hero* hero = rider();
  PartsChargeRide* part = ride(hero);
  ASSERT_NE(part, nullptr);
  part->setVisible(true, false, 0);
  // A second charge over one that holds an attack ends it quietly and rides
  // on, still shown.
  part->startCharge(1.0f, 5, false);
  part->update(kFrameSeconds);
  part->startCharge(1.0f, -1, false);
  EXPECT_EQ(part->state(), PartsChargeRide::kCharging);
  EXPECT_TRUE(hero->isRiding());
  for (int frame = 0; frame < 3; ++frame) part->update(kFrameSeconds);
  EXPECT_TRUE(part->isVisible());
  EXPECT_EQ(part->flags() & CharaPartsModel::kFlagFollowsJoint, 0u);
  // A hero reset mid-charge is drawn where it stands again.
  part->cancel();
  EXPECT_EQ(part->state(), PartsChargeRide::kIdle);
  EXPECT_FALSE(hero->isRiding());
  EXPECT_EQ(playing(part, PartsChargeRide::kChargeEffectId), nullptr);
  EXPECT_NE(part->flags() & CharaPartsModel::kFlagFollowsJoint, 0u);
}

}  // namespace
}  // namespace vask::test::parts_weapon_kinds_test
