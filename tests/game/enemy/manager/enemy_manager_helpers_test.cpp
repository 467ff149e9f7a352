// The enemy manager's small services: target points with the decoy rule
// and the enemy's target-point cache, the nearest-enemy report, the event
// scripts' unit motion commands, the camera marks and the area queries the
// actor manager asks through the enemy side.
#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <string>

#include "engine/core/name_id.h"
#include "game/actor/actor_geometry.h"
#include "game/actor/enemy_side.h"
#include "game/enemy/actor/actor_enemy_base.h"
#include "game/enemy/manager/enemy_manager.h"
#include "game/stage/game_task.h"
#include "tests/game/chara/hero/fake_motion_runtime.h"
#include "tests/game/enemy/manager/enemy_manager_fixture.h"

namespace vask::test::enemy_manager_helpers_test {

using ovn::math::Vector4;

// An enemy whose target-point cache a test can fill.
class CachingEnemy final : public Actor_EnemyBase {
public:
  using Actor_EnemyBase::Actor_EnemyBase;
  void remember(const ActorBase* target, const Vector4& point) {
    cachedTargetActor_ = target;
    cachedTargetPoint_ = point;
  }
};

// The wait state, noting whether hits were refused as it was entered.
class ProbeState final : public StateBase {
public:
  explicit ProbeState(ActorBase* owner) : StateBase(owner, "STATE_PROBE", 2) {}
  void enter(std::int32_t) override {
    ++entries;
    untouchable = getOwner()->hasActorFlag(Actor_EnemyBase::kUntouchable);
  }
  int entries = 0;
  bool untouchable = false;
};

class EnemyManagerHelpersTest : public EnemyManagerFixture {
protected:
  void SetUp() override {
    EnemyManagerFixture::SetUp();
    game_ = GameTask::createInstance(root_);
    ASSERT_NE(game_, nullptr);
  }
  // A player hero in area, with the player flag.
  RecordingActor* player(std::int32_t area, const Vector4& at) {
    RecordingActor* hero = makeReady(ActorBase::kCategoryHero, "PLAYER");
    hero->setArea(area, 0x1);
    hero->setPosition(at);
    hero->addActorFlags(ActorBase::kActorPlayer);
    game_->setPlayer(hero);
    return hero;
  }
  EnemyUnitBase* unit(std::int32_t area, std::int32_t kind, const char* name = "") {
    EnemyUnitBase* made = manager->createBattleUnit(area, 1, 1);
    made->setUnitKind(kind);
    made->setSubAreaMask(0x1);
    made->setName(name);
    return made;
  }
  // A member with the probe wait state and a fake runtime.
  RecordingActor* member(EnemyUnitBase* owner, ProbeState** state, FakeMotionRuntime** runtime) {
    RecordingActor* actor = makeReady(ActorBase::kCategoryEnemy, "MEMBER");
    auto* probe = new ("ProbeState") ProbeState(actor);
    actor->addState(probe);
    auto* fake = new FakeMotionRuntime;
    actor->setMotionCommand(fake);
    owner->addMember(actor);
    if (state) *state = probe;
    if (runtime) *runtime = fake;
    return actor;
  }
  CachingEnemy* enemy(std::int32_t area) {
    auto* made = new ("CachingEnemy") CachingEnemy(root_, "EN");
    made->setArea(area, 0x1);
    made->setPosition(Vector4{9.0f, 0.0f, 9.0f, 0.0f});
    return made;
  }

  GameTask* game_ = nullptr;
};

TEST_F(EnemyManagerHelpersTest, ThePlayerIsAimedAtThroughTheDecoyOfItsAreaUnlessForced) {
  const Vector4 heroAt{1.0f, 0.0f, 0.0f, 0.0f};
  const Vector4 decoyAt{2.0f, 0.0f, 0.0f, 0.0f};
  RecordingActor* hero = player(3, heroAt);
  RecordingActor* other = makeReady(ActorBase::kCategoryHero, "OTHER");
  other->setPosition(Vector4{5.0f, 0.0f, 0.0f, 0.0f});
  RecordingActor* decoy = makeReady(ActorBase::kCategoryDecoy, "DECOY");
  decoy->setArea(3, 0x1);
  decoy->setPosition(decoyAt);
  manager_->execute(0.0f);  // the actor manager takes its current decoy
  CachingEnemy* inArea = enemy(3);
  CachingEnemy* elsewhere = enemy(4);
  EnemyUnitBase* unitInArea = unit(3, 501);
  EnemyUnitBase* unitElsewhere = unit(4, 501);

  const struct {
    const Actor_EnemyBase* enemy;
    const EnemyUnitBase* unit;
    const ActorBase* target;
    bool force;
    Vector4 expected;
  } cases[] = {
      {inArea, unitInArea, hero, false, decoyAt},
      {inArea, unitInArea, hero, true, heroAt},
      {inArea, unitInArea, other, false, other->getPosition()},
      {elsewhere, unitElsewhere, hero, false, heroAt},
  };
  for (const auto& c : cases) {
    const Vector4 point = EnemyManager::getTargetPosition(*c.enemy, *c.target, c.force);
    const Vector4 unitPoint = EnemyManager::getUnitTargetPosition(*c.unit, *c.target, c.force);
    EXPECT_EQ(point.x, c.expected.x) << c.target->getName() << " " << c.force;
    EXPECT_EQ(unitPoint.x, c.expected.x) << c.target->getName() << " " << c.force;
  }

  // The remembered target gives its remembered point unless forced.
  inArea->remember(hero, Vector4{7.0f, 0.0f, 0.0f, 0.0f});
  EXPECT_EQ(EnemyManager::getTargetPosition(*inArea, *hero, false).x, 7.0f);
  EXPECT_EQ(EnemyManager::getTargetPosition(*inArea, *hero, true).x, 1.0f);
  EXPECT_EQ(EnemyManager::getTargetPosition(*inArea, *other, false).x, 5.0f);
  // The handle form lets go of the handle; an empty one gives the enemy's
  // own position.
  ovn::WeakHandle handle = other->getSelfHandle();
  EXPECT_EQ(EnemyManager::getTargetPosition(*inArea, handle, false).x, 5.0f);
  EXPECT_EQ(handle.block(), nullptr);
  EXPECT_EQ(EnemyManager::getTargetPosition(*inArea, handle, false).x, 9.0f);
}

std::int32_t groundAtZero(std::int32_t area, const Vector4&, float& height) {
  if (area != 1) return -1;
  height = 0.0f;
  return 1;
}

// Placement puts a point on the ground found within 100 above or below it,
// raised by 0.1.
TEST_F(EnemyManagerHelpersTest, TheGroundProbeOnlyPlacesOnGroundWithinItsSpan) {
  setAreaHeightSource(&groundAtZero);
  const struct {
    std::int32_t area;
    float y;
    float expected;
  } cases[] = {
      {1, 50.0f, 0.1f}, {1, -99.0f, 0.1f}, {1, 150.0f, 150.0f}, {1, -150.0f, -150.0f}, {2, 50.0f, 50.0f},
  };
  for (const auto& c : cases) {
    const Vector4 placed = manager->probeGroundHeight(c.area, Vector4{3.0f, c.y, 4.0f, 0.0f}, false);
    EXPECT_FLOAT_EQ(placed.y, c.expected) << c.area << " " << c.y;
    EXPECT_EQ(placed.x, 3.0f);
    EXPECT_EQ(placed.z, 4.0f);
  }
  setAreaHeightSource(nullptr);
}

TEST_F(EnemyManagerHelpersTest, TheNearestEnemyReportTakesOnlyASmallerDistance) {
  EXPECT_EQ(manager->getNearestEnemyReport().distanceSq, FLT_MAX);
  EXPECT_EQ(manager->getNearestEnemyReport().unitId, -1);
  EXPECT_EQ(manager->getNearestEnemyReport().enemyId, 0);
  EXPECT_EQ(manager->reportNearestEnemy(25.0f, 1, 10), FLT_MAX);
  EXPECT_EQ(manager->reportNearestEnemy(25.0f, 2, 20), 25.0f);  // equal: the earlier stays
  EXPECT_EQ(manager->getNearestEnemyReport().unitId, 1);
  EXPECT_EQ(manager->reportNearestEnemy(16.0f, 3, 30), 25.0f);
  EXPECT_EQ(manager->reportNearestEnemy(20.0f, 4, 40), 16.0f);
  EXPECT_EQ(manager->getNearestEnemyReport().distanceSq, 16.0f);
  EXPECT_EQ(manager->getNearestEnemyReport().unitId, 3);
  EXPECT_EQ(manager->getNearestEnemyReport().enemyId, 30);
}

TEST_F(EnemyManagerHelpersTest, UnitMotionCommandsServeEveryUnitOfTheName) {
  EnemyUnitBase* first = unit(1, 501, "GUARD");
  EnemyUnitBase* second = unit(2, 502, "GUARD");
  EnemyUnitBase* other = unit(1, 501, "OTHER");
  ProbeState* states[4] = {};
  FakeMotionRuntime* runtimes[4] = {};
  RecordingActor* dying = member(first, &states[0], &runtimes[0]);
  dying->addActorFlags(ActorBase::kActorDefeated);
  member(first, &states[1], &runtimes[1]);
  member(second, &states[2], &runtimes[2]);
  member(other, &states[3], &runtimes[3]);
  const std::uint32_t attack = ovn::crc32String("ATTACK");
  runtimes[1]->missing = {attack};

  // The first member with a runtime answers for the name.
  EXPECT_TRUE(manager->hasUnitMotionCommand("GUARD", "ATTACK"));
  runtimes[0]->missing = {attack};
  EXPECT_FALSE(manager->hasUnitMotionCommand("GUARD", "ATTACK"));
  runtimes[0]->missing.clear();
  for (const char* name : {"NOBODY", "", static_cast<const char*>(nullptr)}) {
    EXPECT_FALSE(manager->hasUnitMotionCommand(name, "ATTACK"));
    EXPECT_FALSE(manager->isUnitMotionCommandPlaying(name, "ATTACK"));
  }

  manager->playUnitMotionCommand("GUARD", "ATTACK");
  // The living members stood in their wait state first, untouchable while
  // they entered it, and are touchable again.
  EXPECT_EQ(states[0]->entries, 0);
  for (int i : {1, 2}) {
    EXPECT_EQ(states[i]->entries, 1) << i;
    EXPECT_TRUE(states[i]->untouchable) << i;
  }
  EXPECT_FALSE(first->getMember(1)->hasActorFlag(Actor_EnemyBase::kUntouchable));
  EXPECT_EQ(states[3]->entries, 0);
  // Every member's runtime was asked to play it (the dying one too; the
  // second lacks it).
  EXPECT_EQ(runtimes[0]->played, std::vector<std::uint32_t>{attack});
  EXPECT_TRUE(runtimes[1]->played.empty());
  EXPECT_EQ(runtimes[2]->played, std::vector<std::uint32_t>{attack});
  EXPECT_TRUE(runtimes[3]->played.empty());
  EXPECT_TRUE(manager->isUnitMotionCommandPlaying("GUARD", "ATTACK"));
  EXPECT_FALSE(manager->isUnitMotionCommandPlaying("OTHER", "ATTACK"));

  // Stopping sends every member, dying or not, to the wait state.
  manager->stopUnitMotionCommand("GUARD");
  EXPECT_EQ(states[0]->entries, 1);
  EXPECT_EQ(states[2]->entries, 2);
  EXPECT_FALSE(states[2]->untouchable);
  EXPECT_EQ(states[3]->entries, 0);
}

TEST_F(EnemyManagerHelpersTest, CameraMarksTakeTheActorsOfThePlayersArea) {
  CachingEnemy* near = enemy(5);
  CachingEnemy* far = enemy(6);
  RecordingActor* ally = makeReady(ActorBase::kCategoryHero, "ALLY");
  RecordingActor* away = makeReady(ActorBase::kCategoryHero, "AWAY");
  ally->setArea(5, 0x1);
  away->setArea(6, 0x1);
  manager->addHeroActor(ally);
  manager->addHeroActor(away);
  constexpr std::uint32_t kBoth = EnemyManager::kCameraMark | EnemyManager::kCameraMarkExtra;

  manager->markActorsInPlayerArea();  // no player: nothing
  EXPECT_EQ(near->getFlags2() & kBoth, 0u);
  player(5, Vector4{});
  manager->markActorsInPlayerArea();
  EXPECT_EQ(near->getFlags2() & kBoth, EnemyManager::kCameraMark);
  EXPECT_EQ(ally->getFlags2() & kBoth, EnemyManager::kCameraMark);
  EXPECT_EQ(far->getFlags2() & kBoth, 0u);
  EXPECT_EQ(away->getFlags2() & kBoth, 0u);

  // Clearing: the marked lose both bits, the marked hero is shown again;
  // an actor with only the second bit keeps it.
  near->addFlags2(EnemyManager::kCameraMarkExtra);
  far->addFlags2(EnemyManager::kCameraMarkExtra);
  ally->setPresent(false);
  away->setPresent(false);
  manager->clearActorMarks();
  EXPECT_EQ(near->getFlags2() & kBoth, 0u);
  EXPECT_EQ(ally->getFlags2() & kBoth, 0u);
  EXPECT_TRUE(ally->isPresent());
  EXPECT_EQ(far->getFlags2() & kBoth, EnemyManager::kCameraMarkExtra);
  EXPECT_FALSE(away->isPresent());
}

TEST_F(EnemyManagerHelpersTest, PlantLeaderQueriesPassOverCulledUnitsAndTheFirstLeaderTakesTheActor) {
  const EnemySide& side = EnemyManager::actorSide();
  const auto leaderOf = [this](EnemyUnitBase* owner) {
    auto* leader = new ("Actor_EnemyBase") Actor_EnemyBase(root_, "QUEEN");
    owner->addMember(leader);
    return leader;
  };
  EnemyUnitBase* empty = unit(2, EnemyManager::kPlantLeaderKind);
  EnemyUnitBase* culled = unit(2, EnemyManager::kPlantLeaderKind);
  culled->setOptionBits(EnemyUnitBase::kOptionAlwaysCulled);
  leaderOf(culled);
  EnemyUnitBase* dyingUnit = unit(2, EnemyManager::kPlantLeaderKind);
  Actor_EnemyBase* dying = leaderOf(dyingUnit);
  dying->addActorFlags(ActorBase::kActorDefeated);
  EnemyUnitBase* otherKind = unit(2, 604);
  leaderOf(otherKind);
  ASSERT_EQ(empty->getMemberCount(), 0);

  EXPECT_FALSE(manager->hasLivePlantLeader(2));
  EnemyUnitBase* living = unit(2, EnemyManager::kPlantLeaderKind);
  Actor_EnemyBase* queen = leaderOf(living);
  EXPECT_TRUE(manager->hasLivePlantLeader(2));
  EXPECT_TRUE(side.hasLeaderUnit(2, EnemyManager::kPlantLeaderKind));
  EXPECT_FALSE(side.hasLeaderUnit(2, 604));
  EXPECT_FALSE(manager->hasLivePlantLeader(3));

  // The first unit that has a leader takes it, dying or not.
  RecordingActor* produced = makeReady(ActorBase::kCategoryHero, "SHADOW");
  side.attachToLeader(2, produced->getSelfHandle());
  EXPECT_EQ(dying->getChildCount(), 1);
  EXPECT_EQ(queen->getChildCount(), 0);
  EXPECT_EQ(dying->takeChild(), produced);
  ovn::WeakHandle handle = produced->getSelfHandle();
  manager->giveToPlantLeader(handle, 3);  // no such unit: only released
  EXPECT_EQ(handle.block(), nullptr);

  EXPECT_FALSE(EnemyManager::isPlayerInArea(2));  // no player
  player(2, Vector4{});
  EXPECT_TRUE(EnemyManager::isPlayerInArea(2));
  EXPECT_FALSE(EnemyManager::isPlayerInArea(3));
}

}  // namespace vask::test::enemy_manager_helpers_test
