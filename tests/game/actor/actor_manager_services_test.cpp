// The actor manager's world services: hit-point ratios with the cure
// effect, team healing, markers kept for heroes that appear later, the
// decoy's placement beside a wall, and the hostile count.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "engine/collision/physics/collision_manager.h"
#include "engine/collision/physics/collision_object.h"
#include "engine/collision/physics/collision_shape.h"
#include "game/actor/actor_decoy.h"
#include "game/actor/effect_request.h"
#include "game/chara/damage/hit_info.h"
#include "game/chara/status/chara_status.h"
#include "game/event/subtask/event_enemy.h"
#include "game/event/subtask/event_sub_task_services.h"
#include "game/stage/game_task.h"
#include "tests/game/actor/actor_fixture.h"

namespace vask {
namespace {

using ovn::math::Vector4;
using test::RecordingActor;

// A fighter with hit points that counts its effects and status effects.
class Fighter final : public RecordingActor {
public:
  // A test never passes a status of its own; this constructor gives the fighter full hit points of
  // 100, and fighter() then lowers them as asked.
  Fighter(ovn::TaskBase* parent, const char* name, std::int32_t category, test::Log& log)
      : RecordingActor(parent, name, category, log) {
    // The inherited status pointer is aimed at the member own, so what the manager changes through
    // the actor is what the tests read back through own.
    status = &own;
    // A maximum of 100 makes ratios easy to read as hit points: a ratio of 0.5 is 50.
    own.setMaxHp(100.0f);
    own.setHp(100.0f, 0);
  }
  // Nothing is played. The effect id is kept so that a test can compare it with the one in the
  // manager's cure request.
  std::int32_t playAttachedEffect(const EffectRequest& request) override {
    effects.push_back(request.effect);
    return 1;
  }
  void addStatusEffect(std::int32_t id, std::int32_t) override { statusEffects.push_back(id); }
  // A removal is stored as the negated id, so one vector shows additions and removals in their
  // order: adding and then removing 10001 leaves 10001, -10001.
  void removeStatusEffect(std::int32_t id, std::int32_t) override { statusEffects.push_back(-id); }
  void resetToIdle(bool) override { ++idles; }
  void onDamage(const HitInfo&, HitResult&) override { ++damages; }
  // Stands in for the actor's own refusal of a hit: while it returns true, deliverHitRequest must
  // not reach onDamage.
  bool hook76() override { return refusesHits; }
  bool isBusy() const override { return busy; }
  ovn::WeakHandle getOwnerHandle() const override { return owner; }
  int idles = 0;
  int damages = 0;
  bool refusesHits = false;
  bool busy = false;
  // Empty unless a test fills it, so a fighter has no owner by default.
  ovn::WeakHandle owner;
  CharaStatus own{this};
  std::vector<std::uint32_t> effects;
  std::vector<std::int32_t> statusEffects;
};

class ActorServicesTest : public test::ActorFixture {
protected:
  // The hp given here replaces the constructor's 100 while the maximum stays at 100, so an hp of
  // 30 is a ratio of 0.3. The fighter is parented to root_ and the caller doesn't delete it; no
  // test here registers it with the manager by hand.
  Fighter* fighter(std::int32_t category, const char* name, std::int32_t team, std::int32_t area, float hp) {
    auto* actor = new ("Fighter") Fighter(root_, name, category, log_);
    actor->setTeam(team);
    // The second argument is the area mask. With mask 1 for everyone, area tests are decided by
    // the area id unless a test changes the mask.
    actor->setArea(area, 1);
    actor->own.setHp(hp, 0);
    return actor;
  }
};

// Follows one enemy through a drop, a rise and a request for zero. The steps build on each other,
// since each leaves the hit points the next one starts from.
TEST_F(ActorServicesTest, HitPointRatiosNeverKillAndRisesPlayTheCure) {
  Fighter* enemy = fighter(ActorBase::kCategoryEnemy, "TARGET", 2, 1, 100.0f);
  const std::uint32_t cure = ActorManager::cureEffectRequest().effect;
  manager_->setHitPointRatio(enemy->getNameHash(), ActorBase::kCategoryEnemy, 0.5f);
  EXPECT_EQ(enemy->own.getHp(), 50.0f);
  // Going from 100 to 50 is a drop, so no cure is played.
  EXPECT_TRUE(enemy->effects.empty());
  manager_->setHitPointRatio(enemy->getNameHash(), ActorBase::kCategoryEnemy, 1.0f);
  EXPECT_EQ(enemy->own.getHp(), 100.0f);
  // Exactly one entry: the rise from 50 to 100 played the cure once.
  EXPECT_EQ(enemy->effects, (std::vector<std::uint32_t>{cure}));
  manager_->setHitPointRatio(enemy->getNameHash(), ActorBase::kCategoryEnemy, 0.0f);
  // A ratio of 0 would give 0 hit points; the result is held at 1 so that the call can't defeat
  // the actor.
  EXPECT_EQ(enemy->own.getHp(), 1.0f);
  // Another category or name: nothing.
  manager_->setHitPointRatio(enemy->getNameHash(), ActorBase::kCategoryHero, 1.0f);
  // The enemy is still at 1 from the step before, so a wrong match on the hero category would show
  // as 100.
  EXPECT_EQ(enemy->own.getHp(), 1.0f);
}

// The four enemies differ in one respect each from the one that should be healed: HIGH is already
// above the ratio, ELSEWHERE is in area 9 and OTHER is on team 3.
TEST_F(ActorServicesTest, TopUpHealingRaisesOnlyThoseBelowTheRatio) {
  Fighter* low = fighter(ActorBase::kCategoryEnemy, "LOW", 2, 1, 30.0f);
  Fighter* high = fighter(ActorBase::kCategoryEnemy, "HIGH", 2, 1, 70.0f);
  Fighter* elsewhere = fighter(ActorBase::kCategoryEnemy, "ELSEWHERE", 2, 9, 30.0f);
  Fighter* other = fighter(ActorBase::kCategoryEnemy, "OTHER", 3, 1, 30.0f);
  // With flag 4 the ratio is a floor, 0.5 of 100 being 50: LOW rises from 30 to 50, and HIGH keeps
  // its 70 instead of being pulled down.
  manager_->healTeamInArea(4, nullptr, 2, 1, Vector4{}, 0.5f, 0.0f);
  EXPECT_EQ(low->own.getHp(), 50.0f);
  EXPECT_EQ(high->own.getHp(), 70.0f);
  EXPECT_EQ(elsewhere->own.getHp(), 30.0f);
  EXPECT_EQ(other->own.getHp(), 30.0f);
  // Adding: flag 2 adds the ratio's share.
  manager_->healTeamInArea(2, high, 2, 1, Vector4{}, 0.1f, 0.0f);
  // LOW had 50 from the first call and gains 0.1 of 100, giving 60. HIGH matches team and area
  // too, but it was passed as the second argument and that actor is left out.
  EXPECT_EQ(low->own.getHp(), 60.0f);
  EXPECT_EQ(high->own.getHp(), 70.0f);
}

TEST_F(ActorServicesTest, MarkersWaitForTheirHeroAndTableCKeepsEightIds) {
  // No actor has this name hash, so the marker is put aside as pending instead of being lost.
  manager_->addMarker(0x1234, 1);
  EXPECT_EQ(manager_->getPendingMarkerCount(), 1u);
  Fighter* hero = fighter(ActorBase::kCategoryHero, "LATE", 1, 1, 100.0f);
  manager_->addMarker(hero->getNameHash(), 2);
  // The hero is already there, so its marker is applied at once, and marker 2 reaches it as status
  // effect 10001. hasMarker takes that effect id, while addMarker and removeMarker take the marker
  // number.
  EXPECT_EQ(hero->statusEffects, (std::vector<std::int32_t>{10001}));
  EXPECT_TRUE(manager_->hasMarker(hero->getNameHash(), 10001));
  manager_->removeMarker(hero->getNameHash(), 2);
  EXPECT_FALSE(manager_->hasMarker(hero->getNameHash(), 10001));
  EXPECT_EQ(manager_->getMarkers(hero->getNameHash()).count, 0u);
  // The pending marker of 0x1234 is dropped by its removal.
  manager_->removeMarker(0x1234, 1);
  EXPECT_EQ(manager_->getPendingMarkerCount(), 0u);
}

TEST_F(ActorServicesTest, HostilesCountOnlyForPlayerCharacters) {
  Fighter* me = fighter(ActorBase::kCategoryHero, "ME", 1, 4, 100.0f);
  EXPECT_EQ(manager_->countHostilesInArea(nullptr), 0);
  // Without the player flag the answer is a fixed 1 and not a count: no other fighter exists yet.
  EXPECT_EQ(manager_->countHostilesInArea(me), 1);  // without the player flag
  me->addActorFlags(ActorBase::kActorPlayer);
  Fighter* foe = fighter(ActorBase::kCategoryEnemy, "FOE", 2, 4, 100.0f);
  foe->setActive(true);
  fighter(ActorBase::kCategoryEnemy, "FAR", 2, 5, 100.0f)->setActive(true);
  fighter(ActorBase::kCategoryHero, "FRIEND", 1, 4, 100.0f)->setActive(true);
  // This 1 is a real count. FOE is active, on another team and in area 4; FAR is in area 5 and
  // FRIEND shares team 1.
  EXPECT_EQ(manager_->countHostilesInArea(me), 1);
  // FOE stays active, so the defeated flag alone takes it out of the count.
  foe->addActorFlags(ActorBase::kActorDefeated);
  EXPECT_EQ(manager_->countHostilesInArea(me), 0);
}

// Adds a collision world to the fixture, because placing the decoy looks for walls around its
// owner.
class DecoyPlacementTest : public ActorServicesTest {
protected:
  // A fatal failure here makes the test framework skip the test body, so the tests may use the
  // collision manager without checking it again. TearDown still runs in that case.
  void SetUp() override {
    ActorServicesTest::SetUp();
    jux::CollisionManager::create();
    ASSERT_NE(jux::CollisionManager::instance_, nullptr);
  }
  // The order matters. Objects leave the collision manager while both still exist, the manager
  // goes next, and the objects are freed before the shapes they point to.
  void TearDown() override {
    for (auto& object : objects_) jux::CollisionManager::instance_->removeObject(object.get());
    jux::CollisionManager::destroy();
    objects_.clear();
    shapes_.clear();
    ActorServicesTest::TearDown();
  }
  // A wall 4 wide and 4 high, 0.2 thick, centred at (x, 1, z), across
  // the z axis (alongX) or the x axis.
  void wall(float x, float z, bool alongX) {
    // The sizes are full extents, so the faces lie 0.1 either side of the centre: a wall at z = 1
    // begins at 0.9.
    shapes_.push_back(std::make_unique<jux::CollisionShapeBox>(alongX ? 4.0f : 0.2f, 4.0f, alongX ? 0.2f : 4.0f));
    // The object gets a raw pointer to the shape. Growth of shapes_ moves the owning pointers but
    // not the shapes, so earlier walls stay valid.
    objects_.push_back(std::make_unique<jux::CollisionObjectStatic>(shapes_.back().get(), jux::CollisionFilter{1, 0xFFFFFFFFu, 0}, nullptr));
    // Centred at height 1 and 4 high, the wall spans -1 to 3 and so covers ground level.
    objects_.back()->setPosition(Vector4{x, 1.0f, z, 0.0f});
    jux::CollisionManager::instance_->addObject(objects_.back().get());
  }
  // Declared before objects_ so that, on destruction of the fixture, the shapes outlive the
  // objects using them.
  std::vector<std::unique_ptr<jux::CollisionShapeBox>> shapes_;
  std::vector<std::unique_ptr<jux::CollisionObjectStatic>> objects_;
};

TEST_F(DecoyPlacementTest, AWallCloserThanAMetreTurnsTheDecoyByRightAngles) {
  RecordingActor* owner = make(ActorBase::kCategoryHero, "OWNER");
  Actor_Decoy* decoy = manager_->createDecoy(owner);
  ASSERT_NE(decoy, nullptr);
  // The owner's area is set after the decoy was made, so the id 3 and mask 2 checked below must
  // have reached the decoy later than its creation.
  owner->setArea(3, 2);
  // Open ground: a metre in front.
  manager_->placeDecoy(true, owner, 10.0f);
  EXPECT_NEAR(decoy->getPosition().z, 1.0f, 1e-5f);
  EXPECT_TRUE(decoy->isActive());
  EXPECT_FLOAT_EQ(decoy->getLifetime(), 10.0f);
  EXPECT_EQ(decoy->getAreaId(), 3);
  EXPECT_EQ(decoy->getAreaMask(), 2u);
  // A wall 0.9 m ahead, and one on the first right angle: the third
  // direction is free.
  wall(0.0f, 1.0f, true);
  // Its near face is at x = 0.9, inside the metre that the decoy needs on that side.
  wall(1.0f, 0.0f, false);
  manager_->placeDecoy(true, owner, 10.0f);
  // Ahead and to the side are blocked, so two right angles put the decoy a metre behind its owner,
  // at z = -1. The tolerance allows for rounding in the rotation.
  EXPECT_NEAR(decoy->getPosition().z, -1.0f, 1e-5f);
  EXPECT_NEAR(decoy->getPosition().x, 0.0f, 1e-5f);
}

}  // namespace
}  // namespace vask

namespace vask {
namespace {

// Removes another actor from the manager when told to finish the battle.
class Remover final : public test::RecordingActor {
public:
  using RecordingActor::RecordingActor;
  // finishBattleEnd calls this on the enemies it walks, so the removal happens in the middle of
  // that walk. The victim is cleared afterwards so that a second call doesn't remove it again.
  void hook126() override {
    ++finished;
    if (victim) ActorManager::getInstance()->removeActor(victim);
    victim = nullptr;
  }
  ActorBase* victim = nullptr;
  int finished = 0;
};

// FIRST removes SECOND while the manager is walking the list. Closing the gap at once would move
// THIRD into the slot already passed, and it would be missed.
TEST_F(ActorServicesTest, AReleaseDuringAWalkShiftsNothingUnderTheWalker) {
  test::Log log;
  Remover* first = new ("Remover") Remover(root_, "FIRST", ActorBase::kCategoryEnemy, log);
  Remover* second = new ("Remover") Remover(root_, "SECOND", ActorBase::kCategoryEnemy, log);
  Remover* third = new ("Remover") Remover(root_, "THIRD", ActorBase::kCategoryEnemy, log);
  first->victim = second;
  manager_->finishBattleEnd();
  // The removed actor is still visited (the walk holds it) and the one
  // after it is not skipped; the release finishes when the walk lets go.
  EXPECT_EQ(first->finished, 1);
  EXPECT_EQ(second->finished, 1);
  EXPECT_EQ(third->finished, 1);
  EXPECT_TRUE(second->isDead());
  // The list has been shortened by now: FIRST and THIRD remain.
  EXPECT_EQ(manager_->getActorCount(ActorBase::kCategoryEnemy), 2);
  // A second walk shows the removal took effect: SECOND stays at 1 while THIRD goes to 2.
  manager_->finishBattleEnd();
  EXPECT_EQ(second->finished, 1);
  EXPECT_EQ(third->finished, 2);
}

}  // namespace
}  // namespace vask

namespace vask {
namespace {

// The searcher stands at the origin with NEAR 5 away, ENEMY 3 away and HIDDEN 1 away, so a wrong
// filter changes which actor is returned.
TEST_F(ActorServicesTest, NearestOpponentsAndSideQueries) {
  Fighter* me = fighter(ActorBase::kCategoryHero, "ME", 1, 4, 100.0f);
  Fighter* nearHero = fighter(ActorBase::kCategoryHero, "NEAR", 2, 4, 100.0f);
  Fighter* nearerEnemy = fighter(ActorBase::kCategoryEnemy, "ENEMY", 2, 4, 100.0f);
  Fighter* hidden = fighter(ActorBase::kCategoryHero, "HIDDEN", 2, 4, 100.0f);
  for (Fighter* f : {me, nearHero, nearerEnemy, hidden}) f->setPresent(true);
  nearHero->setPosition(Vector4{0, 0, 5, 0});
  nearerEnemy->setPosition(Vector4{0, 3, 0, 0});  // 3D distance
  hidden->setPosition(Vector4{0, 0, 1, 0});
  hidden->addActorFlags(0x2000000);  // a support hero is never an opponent
  // The second argument lets enemies into the search. Without them NEAR wins at 5; with them ENEMY
  // wins at 3.
  EXPECT_EQ(manager_->findNearestOpponent(me, false, 1), nearHero);
  EXPECT_EQ(manager_->findNearestOpponent(me, true, 1), nearerEnemy);
  // The area id is unchanged; a mask of 0 on the searcher is enough for nothing to be found.
  me->setArea(4, 0);
  EXPECT_EQ(manager_->findNearestOpponent(me, true, 1), nullptr);
  // NEAR is 5 away, which is less than 16, yet it isn't found: the limit is compared with the
  // squared distance, 25. A limit of 0, as in the next call, means no limit.
  EXPECT_EQ(manager_->findNearestHeroInArea(4, Vector4{}, 1, 16.0f), nullptr);
  EXPECT_EQ(manager_->findNearestHeroInArea(4, Vector4{}, 1, 0.0f), nearHero);
  // From z = 4, NEAR is 1 away and HIDDEN 3 away.
  EXPECT_EQ(manager_->findNearestHeroInAreaAny(4, Vector4{0, 0, 4, 0}), nearHero);

  // Hit flags: same side 4, other side 8, enemies with flags5 bit 8 add 2.
  std::uint32_t flags = 0;
  manager_->computeHitFlags(flags, me, nearHero);
  EXPECT_EQ(flags, 8u);
  nearerEnemy->setClassBits(ActorBase::kClassEnemy);
  nearerEnemy->addFlags5(0x8);
  // Both are on team 2, giving 4, and the flagged enemy adds 2. The 8 from the first call is gone,
  // so the result is assigned and not merged into flags, which would give 14.
  manager_->computeHitFlags(flags, nearerEnemy, nearHero);
  EXPECT_EQ(flags, 6u);

  // An enemy is within 100 m of a hero in play.
  EXPECT_FALSE(manager_->isHeroWithin100m(nearerEnemy));
  // Distance was never the obstacle, as the two are about 5.8 apart; the hero has to be active to
  // count.
  nearHero->setActive(true);
  EXPECT_TRUE(manager_->isHeroWithin100m(nearerEnemy));
  EXPECT_TRUE(manager_->isHeroWithin100m(me));

  // Flag bits count across the words: 32 + 2 is flags2 bit 2.
  me->setClassBits(ActorBase::kClassHero);
  me->addFlags2(0x4);
  EXPECT_TRUE(manager_->hasActorWithFlagBit(ActorBase::kCategoryHero, 34));
  EXPECT_FALSE(manager_->hasActorWithFlagBit(ActorBase::kCategoryHero, 35));
  // Bit 192 lies past six words of 32 bits and -1 before the first; both must answer false.
  EXPECT_FALSE(manager_->hasActorWithFlagBit(ActorBase::kCategoryHero, 6 * 32));
  EXPECT_FALSE(manager_->hasActorWithFlagBit(ActorBase::kCategoryHero, -1));
}

// Four heroes on the same team and area: the master is told apart by its character id, the other
// two by their flags, and just the plain one is put back to idle.
TEST_F(ActorServicesTest, EnemySpawnsResetOnlyTheHeroesInPlay) {
  Fighter* hero = fighter(ActorBase::kCategoryHero, "HERO", 1, 1, 100.0f);
  Fighter* master = fighter(ActorBase::kCategoryHero, "MASTER", 1, 1, 100.0f);
  master->setCharaId(301);
  Fighter* down = fighter(ActorBase::kCategoryHero, "DOWN", 1, 1, 100.0f);
  down->addActorFlags(ActorBase::kActorDefeated);
  Fighter* support = fighter(ActorBase::kCategoryHero, "SUPPORT", 1, 1, 100.0f);
  support->addActorFlags(0x2000000);
  manager_->resetHeroesForEnemySpawn();
  EXPECT_EQ(hero->idles, 1);
  // Counts can't be negative, so a sum of 0 means that none of the three was reset.
  EXPECT_EQ(master->idles + down->idles + support->idles, 0);
}

TEST_F(ActorServicesTest, PendingMarkersAreBounded) {
  // Each hash is different and belongs to no actor, so the loop offers five markers more than fit;
  // the surplus must not raise the count.
  for (std::uint32_t i = 0; i < ActorManager::kMaxPendingMarkers + 5; ++i) manager_->addMarker(0x100 + i, 1);
  EXPECT_EQ(manager_->getPendingMarkerCount(), ActorManager::kMaxPendingMarkers);
  manager_->resetForStage();
  EXPECT_EQ(manager_->getPendingMarkerCount(), 0u);
}

// Works through the reasons for dropping a hit: no target, action modes 1 and 14, and refusal by
// the target itself. damages rises just when none applies.
TEST_F(ActorServicesTest, HitsReachOnlyTargetsThatTakeThem) {
  Fighter* target = fighter(ActorBase::kCategoryEnemy, "TARGET", 2, 1, 100.0f);
  target->setActive(true);
  HitInfo hit;
  manager_->deliverHitRequest(hit);  // no target: nothing
  hit.target = target;
  manager_->deliverHitRequest(hit);
  EXPECT_EQ(target->damages, 1);
  for (const std::int32_t mode : {1, 14}) {
    target->setActionMode(mode);
    manager_->deliverHitRequest(hit);
  }
  EXPECT_EQ(target->damages, 1);
  // Leaves the refusing modes first, so that the next hit is stopped by hook76 alone.
  target->setActionMode(2);
  target->refusesHits = true;
  manager_->deliverHitRequest(hit);
  EXPECT_EQ(target->damages, 1);
  target->refusesHits = false;
  manager_->deliverHitRequest(hit);
  EXPECT_EQ(target->damages, 2);
}

TEST_F(ActorServicesTest, ABusyPlayerHeroHoldsTheBattleEndBackOffline) {
  GameTask* game = GameTask::createInstance(root_);
  Fighter* player = fighter(ActorBase::kCategoryHero, "PLAYER", 1, 1, 100.0f);
  game->setPlayer(player);
  player->busy = true;
  manager_->beginBattleEnd();
  manager_->stepBattleEnd();
  EXPECT_EQ(manager_->getFreezeStep(), 2);  // busy, but not a hero: no hold
  player->setClassBits(ActorBase::kClassHero);
  // Puts the sequence back to the step already passed, to run it again with the hero class bit
  // set.
  manager_->setFreezeStep(1);
  manager_->stepBattleEnd();
  // Stepping twice shows that the hold lasts as long as the hero is busy and isn't a delay of one
  // step.
  manager_->stepBattleEnd();
  EXPECT_EQ(manager_->getFreezeStep(), 1);
  player->busy = false;
  manager_->stepBattleEnd();
  EXPECT_EQ(manager_->getFreezeStep(), 2);
  // The game task was given the fighter's pointer, so it is cleared before the fixture takes the
  // actors down.
  game->setPlayer(nullptr);
}

// Holding the stage's actors for an event holds the event enemies too, and
// letting them go releases the hold.
TEST_F(ActorServicesTest, TheEventHoldOfTheActorsIsTheEventEnemiesHold) {
  EventSubTaskServices services;
  services.enemyManagerExists = [] { return true; };
  // The address of a local is installed here, so it must be withdrawn before the test returns; the
  // last line does that, after the event enemies are destroyed.
  setEventSubTaskServices(&services);
  EventEnemy* enemies = EventEnemy::setTask();
  ASSERT_NE(enemies, nullptr);
  manager_->releaseBattleEnd();  // nothing held yet: ignored
  // Still -1 and not 0: a release without a hold before it is not passed on.
  EXPECT_EQ(enemies->getHoldState(), -1);
  manager_->beginBattleEnd();
  EXPECT_EQ(enemies->getHoldState(), 1);
  manager_->releaseBattleEnd();
  EXPECT_EQ(enemies->getHoldState(), 0);
  EventEnemy::destroyInstance();
  setEventSubTaskServices(nullptr);
}

// Each survivor fails one condition: PLAYER has the player flag, MINOR lacks the major class bit
// and OTHERS belongs to STRANGER.
TEST_F(ActorServicesTest, OnlyMajorActorsOfALiveOwnerAreKilled) {
  Fighter* summoner = fighter(ActorBase::kCategoryEnemy, "SUMMONER", 2, 1, 100.0f);
  Fighter* stranger = fighter(ActorBase::kCategoryEnemy, "STRANGER", 2, 1, 100.0f);
  Fighter* summoned = fighter(ActorBase::kCategoryEnemy, "SUMMONED", 2, 1, 100.0f);
  Fighter* player = fighter(ActorBase::kCategoryEnemy, "PLAYER", 2, 1, 100.0f);
  Fighter* minor = fighter(ActorBase::kCategoryEnemy, "MINOR", 2, 1, 100.0f);
  Fighter* others = fighter(ActorBase::kCategoryEnemy, "OTHERS", 2, 1, 100.0f);
  for (Fighter* f : {summoned, player, minor}) f->owner = summoner->getSelfHandle();
  others->owner = stranger->getSelfHandle();
  for (Fighter* f : {summoned, player, others}) f->setClassBits(ActorBase::kClassMajor);
  player->addActorFlags(ActorBase::kActorPlayer);
  // The category chooses the list to search, and every fighter here is an enemy, so nothing may
  // die. A null owner must not match either.
  manager_->killOwnedActors(summoner, ActorBase::kCategoryHero);  // another list
  manager_->killOwnedActors(nullptr, ActorBase::kCategoryEnemy);
  EXPECT_FALSE(summoned->isDead());
  manager_->killOwnedActors(summoner, ActorBase::kCategoryEnemy);
  EXPECT_TRUE(summoned->isDead());
  // SUMMONER itself survives as well: the call takes what it owns and not the owner.
  EXPECT_FALSE(player->isDead() || minor->isDead() || others->isDead() || summoner->isDead());
}

TEST_F(ActorServicesTest, AreaJumpTuningStartsAtItsDefaults) {
  EXPECT_EQ(manager_->getAreaJumpTuning(0), 0.15f);
  EXPECT_EQ(manager_->getAreaJumpTuning(7), 0.38f);
  EXPECT_EQ(manager_->getAreaJumpTuning(17), 10.0f);
  EXPECT_EQ(manager_->getAreaJumpCount(), 0);
  // The valid indices checked are 0 to 17; one past the end and a negative index give 0.
  EXPECT_EQ(manager_->getAreaJumpTuning(18), 0.0f);
  EXPECT_EQ(manager_->getAreaJumpTuning(-1), 0.0f);
}

}  // namespace
}  // namespace vask
