// The targeting of both camps: passes on the manager's frame, the lists a
// pass builds, the order it hands out targets in and the cool-downs.
#include <gtest/gtest.h>

#include <cstdint>

#include "engine/core/name_id.h"
#include "engine/core/random.h"
#include "game/chara/control/controller_base.h"
#include "game/enemy/manager/enemy_manager.h"
#include "game/enemy/manager/targeting_system.h"
#include "game/stage/game_task.h"
#include "tests/game/enemy/manager/enemy_manager_fixture.h"

namespace vask {
namespace targeting_system_test {

// A hero of a chosen character kind.
class KindHero final : public test::RecordingActor {
public:
  KindHero(ovn::TaskBase* parent, const char* name, std::int32_t kind, test::Log& log)
      : RecordingActor(parent, name, ActorBase::kCategoryHero, log), kind_(kind) {}
  std::int32_t getCharaId() const override { return kind_; }

private:
  std::int32_t kind_;
};

// The player hero (kind 5, camp 0) stands in area 1.
class TargetingTest : public test::EnemyManagerFixture {
protected:
  void SetUp() override {
    EnemyManagerFixture::SetUp();
    game_ = GameTask::createInstance(root_);
    player_ = hero("PLAYER", 5, 0, 1);
    game_->setPlayer(player_);
  }

  KindHero* hero(const char* name, std::int32_t kind, std::int32_t camp, std::int32_t area, bool ai = false) {
    auto* made = new ("KindHero") KindHero(root_, name, kind, log_);
    for (int query = 0; query < 10 && !made->query(); ++query) {
    }
    made->setActive(true);
    made->setTeam(camp);
    made->setArea(area, 0x1);
    if (ai) control(made, CON_AI);
    return made;
  }
  static void control(ActorBase* actor, std::int32_t kind) {
    actor->addController(new ("ControllerBase") ControllerBase(actor, kind));
    actor->changeController(kind);
  }
  // A unit of area and camp with one active member.
  EnemyUnitBase* unit(std::int32_t area, std::int32_t camp, std::int32_t kind = 501) {
    EnemyUnitBase* made = manager->createBattleUnit(area, 1, 1);
    made->setCamp(camp);
    made->setUnitKind(kind);
    ActorBase* member = makeReady(ActorBase::kCategoryEnemy, "MEMBER");
    member->setTeam(camp);
    member->setArea(area, 0x1);
    made->addMember(member);
    return made;
  }
  // Seeds the generator so that its next draw is below 0.3 or not.
  static void seedNextDraw(bool below) {
    for (std::uint32_t seed = 1;; ++seed) {
      std::uint32_t state = seed;
      if ((ovn::randomFloat(&state) < TargetingSystem::kMasterChance) == below) {
        ovn::setRandomSeed(seed);
        return;
      }
    }
  }
  TargetingSystem& enemies() { return manager->getTargetingSystem(1); }
  TargetingSystem& allies() { return manager->getTargetingSystem(0); }

  GameTask* game_ = nullptr;
  KindHero* player_ = nullptr;
};

TEST_F(TargetingTest, PassesRunOnTheFrameAtOnceWithAPlayerThenEvery1_5sAndNoPlayerEmptiesTheLists) {
  EXPECT_EQ(allies().getCamp(), 0);
  EXPECT_EQ(enemies().getCamp(), 1);
  EnemyUnitBase* first = unit(1, 1);
  manager->execute(0.1f);  // the first frame with a player: a pass at once
  ASSERT_EQ(enemies().getAttackerCount(), 1);
  EXPECT_EQ(enemies().getTargetCount(), 1);  // the player hero
  EXPECT_EQ(first->getTarget(), player_);
  EXPECT_FLOAT_EQ(enemies().getRebuildTimer(), 1.5f);
  EXPECT_EQ(allies().getAttackerCount(), 1);  // the player, its target the unit
  EXPECT_EQ(allies().getTargetCount(), 1);

  unit(1, 1);
  manager->execute(0.5f);
  manager->execute(0.5f);
  EXPECT_EQ(enemies().getAttackerCount(), 1);
  EXPECT_FLOAT_EQ(first->getTargetCoolDown(), 2.0f);  // counted down between passes
  manager->execute(0.5f);
  EXPECT_EQ(enemies().getAttackerCount(), 2);
  EXPECT_FLOAT_EQ(enemies().getRebuildTimer(), 1.5f);

  game_->clearPlayer(player_);
  for (int frame = 0; frame < 2; ++frame) {
    manager->execute(0.1f);
    for (TargetingSystem* system : {&allies(), &enemies()}) {
      EXPECT_EQ(system->getAttackerCount(), 0);
      EXPECT_EQ(system->getTargetCount(), 0);
    }
  }
  // Still cooling at the pass (1.5 s left), then counted down once more
  // before the lists went; without attackers nothing counts down.
  EXPECT_FLOAT_EQ(first->getTargetCoolDown(), 1.4f);
}

TEST_F(TargetingTest, OnlyLiveUnitsAndPlainHeroesOfTheAreaAreListed) {
  EnemyUnitBase* kept = unit(1, 1);
  unit(1, 1, 701);  // the boss's unit
  unit(2, 1);       // another area
  unit(1, 1)->getMember(0)->setActive(false);
  unit(1, 1)->getMember(0)->addActorFlags(ActorBase::kActorDefeated);
  unit(1, 1)->suspend();
  manager->createBattleUnit(1, 1, 1)->setCamp(1);  // no member
  EnemyUnitBase* ally = unit(1, 0);                // camp 0, not bound to a gadget
  EnemyUnitBase* gadget = unit(1, 0);
  gadget->setOptionBits(EnemyUnitBase::kOptionLockOnB);
  hero("MASTER", 301, 0, 1);
  hero("MASTER2", 302, 0, 1);
  hero("SUPPORT", 5, 0, 1)->addActorFlags(0x2000000);
  hero("DOWN", 5, 0, 1)->addActorFlags(ActorBase::kActorDefeated);
  hero("AWAY", 5, 0, 2);
  KindHero* helper = hero("HELPER", 5, 0, 1);
  control(helper, CON_SUPPORT_HERO);
  hero("ASLEEP", 5, 0, 1)->suspend();
  KindHero* mate = hero("MATE", 290, 0, 1, true);

  enemies().rebuild(1);
  ASSERT_EQ(enemies().getAttackerCount(), 1);
  EXPECT_EQ(enemies().getAttacker(0)->getActor(), kept->getMember(0));
  // For camp 1, units of camp 0 are targets only when bound to a gadget.
  ASSERT_EQ(enemies().getTargetCount(), 3);
  EXPECT_EQ(enemies().getTargetEntry(0)->getActor(), gadget->getMember(0));
  EXPECT_EQ(enemies().getTargetEntry(1)->getActor(), player_);
  EXPECT_EQ(enemies().getTargetEntry(2)->getActor(), mate);

  allies().rebuild(1);
  ASSERT_EQ(allies().getAttackerCount(), 4);  // ally, gadget, player, mate
  EXPECT_EQ(allies().getAttacker(0)->getActor(), ally->getMember(0));
  EXPECT_EQ(allies().getTargetCount(), 1);
  allies().clear();
  EXPECT_EQ(allies().getAttackerCount(), 0);
}

TEST_F(TargetingTest, ANameTakenOutOfTheTargetingIsListedByNoLaterPass) {
  EnemyUnitBase* attacker = unit(1, 1);
  EnemyUnitBase* named = unit(1, 0);
  named->setOptionBits(EnemyUnitBase::kOptionLockOnB);  // a target of camp 1
  named->setName("GATE_UNIT");
  KindHero* mate = hero("MATE", 290, 0, 1, true);
  manager->execute(0.1f);
  ASSERT_EQ(enemies().getTargetCount(), 3);
  EXPECT_EQ(attacker->getTarget(), player_);

  manager->removeTargetsByName(ovn::crc32String("MATE"));
  manager->removeTargetsByName(ovn::crc32String("GATE_UNIT"));
  manager->removeTargetsByName(0);
  EXPECT_TRUE(manager->isTargetRemoved(ovn::crc32String("MATE")));
  EXPECT_FALSE(manager->isTargetRemoved(0));
  EXPECT_EQ(enemies().getTargetCount(), 0);  // both passes start over
  EXPECT_EQ(allies().getAttackerCount(), 0);
  for (int frame = 0; frame < 3; ++frame) {
    manager->execute(frame == 0 ? 0.1f : 1.5f);
    ASSERT_EQ(enemies().getTargetCount(), 1) << frame;
    EXPECT_EQ(enemies().getTargetEntry(0)->getActor(), player_);
  }
  // Nor does the other camp's pass list them as attackers.
  for (std::int32_t i = 0; i < allies().getAttackerCount(); ++i) {
    EXPECT_NE(allies().getAttacker(i)->getActor(), mate);
    EXPECT_NE(allies().getAttacker(i)->getActor(), named->getMember(0));
  }

}

TEST_F(TargetingTest, EntriesAnswerTheirKindsValuesAndTheDefaultsOnceTheirObjectIsGone) {
  EnemyUnitBase* plain = unit(1, 1);
  EnemyUnitBase* budget = unit(1, 1);
  budget->addStatusBits(EnemyUnitBase::kStatusSingleRespawn);
  EnemyUnitBase* gadget = unit(1, 1);
  gadget->setOptionBits(EnemyUnitBase::kOptionLockOnA);
  gadget->setRadius(4.0f);
  KindHero* boss = hero("BOSS", 5, 0, 1, true);
  boss->addFlags2(0x40000000);
  KindHero* mate = hero("MATE", 5, 0, 1, true);
  KindHero* extra = hero("EXTRA", 290, 0, 1, true);

  enemies().rebuild(1);
  enemies().assign(1);
  // Sorted by priority, highest first; equal priorities keep the walk order.
  ASSERT_EQ(enemies().getAttackerCount(), 3);
  const struct {
    const EnemyUnitBase* unit;
    std::int32_t priority;
    std::int32_t mode;
  } units[] = {{gadget, 5, 1}, {plain, 4, 0}, {budget, 3, 0}};
  for (std::int32_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    const TargetingSystem::Entry* entry = enemies().getAttacker(i);
    EXPECT_EQ(entry->getActor(), units[i].unit->getMember(0));
    EXPECT_EQ(entry->getPriority(), units[i].priority);
    EXPECT_EQ(entry->getMode(), units[i].mode);
    EXPECT_EQ(entry->getTargetClass(), 2);
    EXPECT_EQ(entry->getCamp(), 1);
  }
  EXPECT_FLOAT_EQ(enemies().getAttacker(0)->getRadius(), 6.0f);
  const struct {
    const ActorBase* hero;
    std::int32_t priority;
    std::int32_t mode;
    std::int32_t targetClass;
  } heroes[] = {{player_, 10, 3, 0}, {boss, 9, 0, 1}, {mate, 8, 3, 1}, {extra, 7, 3, 1}};
  ASSERT_EQ(enemies().getTargetCount(), 4);
  for (std::int32_t i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    const TargetingSystem::Entry* entry = enemies().getTargetEntry(i);
    EXPECT_EQ(entry->getActor(), heroes[i].hero);
    EXPECT_EQ(entry->getPriority(), heroes[i].priority);
    EXPECT_EQ(entry->getMode(), heroes[i].mode);
    EXPECT_EQ(entry->getTargetClass(), heroes[i].targetClass);
    EXPECT_FLOAT_EQ(entry->getRadius(), 200.0f);
  }
  // The gadget unit (mode 1) takes the first target, the others the player.
  EXPECT_EQ(gadget->getTarget(), player_);
  EXPECT_EQ(enemies().getAttacker(0)->getTarget(), enemies().getTargetEntry(0));
  EXPECT_EQ(plain->getTarget(), player_);

  manager->removeBattleUnit(plain);
  manager_->removeActor(mate);
  const TargetingSystem::Entry* gone[] = {enemies().getAttacker(1), enemies().getTargetEntry(2)};
  for (const TargetingSystem::Entry* entry : gone) {
    EXPECT_EQ(entry->getCamp(), -1);
    EXPECT_EQ(entry->getPriority(), 0);
    EXPECT_EQ(entry->getMode(), 1);
    EXPECT_EQ(entry->getActor(), nullptr);
    EXPECT_EQ(entry->getCoolDown(), 0.0f);
    EXPECT_EQ(entry->getPosition().x, 0.0f);
  }
  EXPECT_FALSE(enemies().getTargetEntry(2)->isAvailable());
}

TEST_F(TargetingTest, TheMasterRuleTakesAHeroOfKind303AndWaits9sOthersWait3sEvenWithoutATarget) {
  // Heroes of kinds 301 and 302 are never listed, so only a hero above
  // them answers the master rule.
  hero("MASTER", 301, 0, 1, true);
  EnemyUnitBase* first = unit(1, 1);
  enemies().rebuild(1);
  seedNextDraw(true);
  enemies().assign(1);
  EXPECT_EQ(first->getTarget(), player_);
  EXPECT_FLOAT_EQ(first->getTargetCoolDown(), 3.0f);

  KindHero* standIn = hero("STANDIN", 303, 0, 1, true);
  EnemyUnitBase* second = unit(1, 1);
  enemies().rebuild(1);
  seedNextDraw(true);
  enemies().assign(1);  // the first unit is still cooling down
  EXPECT_EQ(second->getTarget(), standIn);
  EXPECT_FLOAT_EQ(second->getTargetCoolDown(), 9.0f);
  EXPECT_FLOAT_EQ(first->getTargetCoolDown(), 3.0f);

  EnemyUnitBase* third = unit(1, 1);
  enemies().rebuild(1);
  seedNextDraw(false);
  enemies().assign(1);
  EXPECT_EQ(third->getTarget(), player_);
  EXPECT_FLOAT_EQ(third->getTargetCoolDown(), 3.0f);

  // Camp 0: the player (no hero AI) is passed over; the AI hero of mode 3
  // finds nothing and still waits 3 s; no master rule for camp 0.
  allies().rebuild(1);
  enemies().clear();
  allies().assign(1);
  EXPECT_FLOAT_EQ(standIn->getTargetCoolDown(), 3.0f);
  EXPECT_EQ(player_->getTargetCoolDown(), 0.0f);
  // A pass over no area hands out nothing.
  TargetingSystem lone;
  lone.assign(-1);
  EXPECT_EQ(lone.getAttackerCount(), 0);
}

}  // namespace targeting_system_test
}  // namespace vask
