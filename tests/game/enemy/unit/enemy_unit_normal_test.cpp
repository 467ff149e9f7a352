// The normal battle unit: the first mode after spawning by behaviour type,
// the ambush that triggers, the attack phase's turns and burst, and the
// route leg that runs out.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/load/loader.h"
#include "game/chara/control/controller_base.h"
#include "game/chara/control/enemy_control.h"
#include "game/database/minion_param.h"
#include "game/enemy/area/enemy_area_manager.h"
#include "game/enemy/actor/actor_enemy_base.h"
#include "game/enemy/manager/enemy_manager.h"
#include "game/enemy/state/enemy_states.h"
#include "game/enemy/unit/enemy_unit_normal.h"
#include "platform/file/file.h"
#include "tests/game/actor/actor_fixture.h"
#include "tests/game/enemy/area/area_range_fixture.h"
#include "tests/game/enemy/minion_cells.h"

namespace vask::test::enemy_unit_normal_test {

using Unit = EnemyUnit_Normal;

constexpr std::uint32_t kAttackPermission = 0x1000;  // a member's flags3
constexpr float kAttackGap = 10.0f;

// A running enemy controller that only keeps its mode.
class ModeControl final : public ControllerBase, public EnemyControl {
public:
  // The base class gets the controller kind and this body adds the enemy mask and a running start
  // state, so no start-up step is needed before the unit can read or change the mode.
  explicit ModeControl(Actor_EnemyBase& owner) : ControllerBase(&owner, CON_AI_NORMAL) {
    kindMask_ |= kMaskEnemy;
    startState_ = kRunning;
  }
  std::int32_t getMode() const override { return mode_; }
  // A request is stored at once, just like setMode(), so a test can read it straight after the
  // unit's update. The five requests below do nothing: a mode seen here came through requestMode()
  // or setMode().
  void requestMode(std::int32_t mode) override { mode_ = mode; }
  void requestGuardMode() override {}
  void requestEngageMode() override {}
  void requestAttackMode() override {}
  void requestHoldMode() override {}
  void resetToPost() override {}
  void setMode(std::int32_t mode) override { mode_ = mode; }

private:
  // The tests look for the nonzero modes 1, 4 and 5, so a controller nobody has ordered cannot
  // pass for one that was.
  std::int32_t mode_ = 0;
};

// Here kind is a controller kind, not an enemy kind such as 501. Any controller other than
// CON_AI_NORMAL is answered with null, so a member has at most this one stub from the maker.
ControllerBase* makeControl(Actor_EnemyBase& enemy, std::int32_t kind) {
  return kind == CON_AI_NORMAL ? new ("ModeControl") ModeControl(enemy) : nullptr;
}

// A loaded, active enemy of kind.
class Member final : public Actor_EnemyBase {
public:
  // The kind is stored before applyKindFlags() runs, so flags that depend on it see the right
  // value. The set-up and active flags are then set by hand, in place of running the enemy's own
  // set-up.
  Member(ovn::TaskBase* parent, std::int32_t kind) : Actor_EnemyBase(parent, "MEMBER") {
    charaId_ = kind;
    applyKindFlags();
    addFlags2(kSetupDone);
    addActorFlags(kActorActive);
    // The second argument is a mask of sub areas, not an index: 1 is bit 0, which means sub area
    // 0.
    setArea(1, 1);
  }
  std::int32_t controlMode() const { return activeControllerMode(); }
};

// A hero of area 1, sub area 0.
class Hero final : public RecordingActor {
public:
  // The hero is marked twice, by the category handed to the base class and by its class bit, and
  // is both active and present from the start.
  Hero(ovn::TaskBase* parent, Log& log) : RecordingActor(parent, "HERO", kCategoryHero, log) {
    classBits_ |= kClassHero;
    setArea(1, 1);
    addActorFlags(kActorActive | kActorPresent);
  }
};

// The enemy manager with one minion row, kind 501 at level 1, whose attack
// gap is kAttackGap, attack interval 0 and attack phase 40 s.
class EnemyUnitNormalTest : public ActorFixture {
protected:
  // The order matters: the loader must exist and the files must be registered before the manager
  // is created and starts to load them. The controller maker comes last, before any test makes a
  // member.
  void SetUp() override {
    ActorFixture::SetUp();
    ovn::Loader::create();
    using namespace minion_cells;
    // All 93 cells start as float zeros; the lines below replace the ones that need another value
    // or an integer cell.
    std::vector<KeyedCell> row(93, f(0.0f));
    row[0] = i(minionEquipmentKind(501));
    row[1] = i(1);
    // These cells are zero as well, but must be integers, so the float zero from the fill is
    // replaced.
    for (std::int32_t c : {3, 4, 17, 18, 20, 24, 27, 28, 60, 61}) row[c] = i(0);
    row[31] = f(kAttackGap);
    row[34] = f(40.0f);
    row[35] = f(40.0f);
    std::vector<std::string> columns;
    // One name for each cell of the row, c0 to c92; the bound has to follow the row size above.
    for (std::int32_t c = 0; c < 93; ++c) columns.push_back("c" + std::to_string(c));
    addFile(EnemyManager::kMinionFilePaths[EnemyManager::kParameterFile],
            {dbCellTable("MINION_PARAM", columns, {row})});
    // The other minion files are registered without any tables, so the row above is the only
    // minion data the manager gets.
    for (EnemyManager::MinionFile file : {EnemyManager::kModelFile, EnemyManager::kSectorFile,
                                          EnemyManager::kAttackCommandFile, EnemyManager::kEqsFile,
                                          EnemyManager::kConfigFile}) {
      addFile(EnemyManager::kMinionFilePaths[file], {});
    }
    // The size 2 counts the two braces and leaves out the string's terminator.
    platform::file::addMemoryFile(EnemyManager::kUnitParamPath, "{}", 2);
    manager = EnemyManager::create(root_);
    // Loading advances only when the loader is updated, so the manager is polled between updates.
    // The limit of 10000 passes turns a load that never finishes into a failed assertion instead
    // of a hang; the test body is then skipped, but TearDown() still runs.
    for (int pass = 0; pass < 10000 && !manager->query(); ++pass) ovn::Loader::getInstance()->update();
    ASSERT_TRUE(manager->query());
    Actor_EnemyBase::setControllerMaker(&makeControl);
  }
  // Undoes SetUp() from the inside out: the maker is cleared so that it does not reach later
  // tests, the manager goes before the actors' fixture, and the loader collects what is left
  // before it is destroyed. The memory files go last.
  void TearDown() override {
    Actor_EnemyBase::setControllerMaker(nullptr);
    EnemyManager::destroy();
    ActorFixture::TearDown();
    ovn::Loader::getInstance()->collect(true);
    ovn::Loader::destroy();
    platform::file::clearMemoryFiles();
  }

  // A set-up unit of kind 501 in sub area 0 of area 1, spawned at the origin.
  Unit* unit() {
    // The cast gives null for any other unit class, so every test relies on this equipment kind
    // producing an EnemyUnit_Normal. Kind and sub area mask are set before query(), which does the
    // set-up. Tests that call this in a loop keep the units of earlier cases in the same manager.
    auto* made = dynamic_cast<Unit*>(manager->createBattleUnit(1, minionEquipmentKind(501), 1));
    made->setUnitKind(501);
    made->setSubAreaMask(1);
    made->query();
    return made;
  }
  Member* member(Unit& owner, std::int32_t kind = 501) {
    // manager_ belongs to the base fixture and holds the actor containers; manager, without the
    // underscore, is this fixture's EnemyManager.
    auto* made = new ("Member") Member(manager_->container(0), kind);
    owner.addMember(made);
    return made;
  }
  Hero* hero(const ovn::math::Vector4& position) {
    auto* made = new ("Hero") Hero(root_, log_);
    made->setPosition(position);
    return made;
  }

  // Points to the instance that EnemyManager::create() returned; it is released through
  // EnemyManager::destroy(), never deleted here.
  EnemyManager* manager = nullptr;
};

TEST_F(EnemyUnitNormalTest, TheSpawnedUnitTakesTheModeOfItsBehaviourType) {
  // The index is the behaviour type: type 2 leads to MODE_AMBUSH, type 3 to MODE_DEFEND and type 5
  // to MODE_FOLLOW_UNIT. Type 7 ends in MODE_HOLD, like type 0.
  const std::int32_t modes[] = {Unit::MODE_HOLD,  Unit::MODE_GUARD,       Unit::MODE_AMBUSH,
                                Unit::MODE_DEFEND, Unit::MODE_HUNT,       Unit::MODE_FOLLOW_UNIT,
                                Unit::MODE_FOLLOW_PLAYER, Unit::MODE_HOLD};
  hero({});
  standInTrigger(root_, 1, 0);
  for (std::int32_t type = 0; type < 8; ++type) {
    SCOPED_TRACE(type);
    Unit* made = unit();
    member(*made);
    made->setBehaviourType(type);
    // Choosing a behaviour type does not change the mode by itself; the single update below does.
    ASSERT_EQ(made->getUnitMode(), Unit::MODE_SPAWN_WAIT);
    made->updateMode(0.1f);
    EXPECT_EQ(made->getUnitMode(), modes[type]);
    // The unit's mode and its mode machine are checked separately, because a change that reached
    // only one of them would leave the two out of step.
    EXPECT_EQ(made->getModeMachine().getCurrent(), modes[type]);
  }
}

TEST_F(EnemyUnitNormalTest, AnAmbushTriggeredByATargetInsideItsRadiusEngagesAsAnOrdinaryUnit) {
  struct Case {
    const char* what;
    float heroX;
    bool engaged;
    bool triggers;
  };
  const Case cases[] = {
      {"target inside the radius", 24.0f, true, true},
      {"target outside the radius", 26.0f, true, false},  // radius 25
      {"unit not engaged", 1.0f, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Unit* made = unit();
    member(*made);
    made->setBehaviourType(2);
    // The mode is set directly, which skips the spawn wait, so the one update below runs the
    // ambush itself.
    made->setMode(Unit::MODE_AMBUSH);
    if (c.engaged) made->addStatusBits(Unit::kStatusEngaged);
    // The unit stands at the origin, so heroX is the distance to the target: 24 lies inside the
    // radius of 25 and 26 outside it. At distance 1 the unit still waits when it is not engaged.
    made->setTarget(hero({c.heroX, 0.0f, 0.0f, 1.0f})->getSelfHandle());
    made->updateMode(0.1f);
    EXPECT_EQ(made->getUnitMode(), c.triggers ? Unit::MODE_APPROACH : Unit::MODE_AMBUSH);
    // Triggering also turns behaviour type 2 into 0, so the unit does not go back to being an
    // ambusher.
    EXPECT_EQ(made->getBehaviourType(), c.triggers ? 0 : 2);
  }
}

TEST_F(EnemyUnitNormalTest, AnApproachingUnitAttacksAReachableHeroOnceItsMembersAreBack) {
  struct Case {
    const char* what;
    bool heroTarget;
    std::int32_t controlMode;
    std::int32_t mode;
  };
  const Case cases[] = {
      {"hero, members in place", true, 2, Unit::MODE_ATTACK},
      {"a member still returning", true, 5, Unit::MODE_APPROACH},
      {"target no hero", false, 2, Unit::MODE_APPROACH},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Unit* made = unit();
    Member* only = member(*made);
    made->setMode(Unit::MODE_APPROACH);
    // Set after the unit's own mode, so that an order given on entering MODE_APPROACH cannot
    // overwrite it. Mode 5 is a member on its way back, and one such member is enough to hold off
    // the attack.
    only->enemyControl()->setMode(c.controlMode);
    ActorBase* target = hero({3.0f, 0.0f, 1.0f, 1.0f});
    // The hero made above stays in the area but is not the target, so this case shows that the
    // target's own category decides.
    if (!c.heroTarget) target = makeReady(ActorBase::kCategoryNone);
    target->setArea(1, 1);
    made->setTarget(target->getSelfHandle());
    made->updateMode(0.1f);
    EXPECT_EQ(made->getUnitMode(), c.mode);
    // The unit's point stands on the target.
    EXPECT_FLOAT_EQ(made->getPosition().x, target->getPosition().x);
  }
}

TEST_F(EnemyUnitNormalTest, AGuardUnitOrdersEveryMemberOnceItsLeaderReachesTheTargetAndAllAreFree) {
  struct Case {
    const char* what;
    float heroX;
    bool busy;
    bool ordered;
  };
  const Case cases[] = {
      {"within the leader's longest range", 4.5f, false, true},
      {"beyond it", 5.5f, false, false},
      {"a member busy", 4.5f, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Unit* made = unit();
    Member* leader = member(*made);
    Member* second = member(*made);
    // The two ranges join at 2, which makes 5 the longest reach: a hero at 4.5 is within it and
    // one at 5.5 is not.
    AttackCommand command;
    command.shortRange = {0.0f, 2.0f};
    command.longRange = {2.0f, 5.0f};
    leader->addAttackCommand(command, false);
    made->chooseLeader();
    made->setMode(Unit::MODE_GUARD);
    made->addStatusBits(Unit::kStatusEngaged);
    made->setTarget(hero({c.heroX, 0.0f, 0.0f, 1.0f})->getSelfHandle());
    // Stopping its controllers makes the second member count as busy. The leader then gets no
    // order either, although 4.5 is within its reach: the unit orders everyone or no one.
    if (c.busy) second->setStopFlags(ActorBase::kStopControllers);
    made->updateMode(0.1f);
    // Controller mode 4 is the attack order.
    EXPECT_EQ(leader->controlMode() == 4, c.ordered);
    EXPECT_EQ(second->controlMode() == 4, c.ordered && !c.busy);
  }
}

TEST_F(EnemyUnitNormalTest, AHoldingUnitStandsOnItsTargetAndReorientsOnlyWhenItsTimerRunsOut) {
  Unit* made = unit();
  member(*made);
  made->setMode(Unit::MODE_HOLD);
  made->addStatusBits(Unit::kStatusEngaged);
  made->setTarget(hero({6.0f, 0.0f, -2.0f, 1.0f})->getSelfHandle());
  made->setRelocateTimer(0.0f);
  made->updateMode(0.1f);
  EXPECT_FLOAT_EQ(made->getPosition().x, 6.0f);
  EXPECT_FLOAT_EQ(made->getPosition().z, -2.0f);
  EXPECT_FLOAT_EQ(made->getRelocateTimer(), 0.0f);  // a timer at 0 never runs
  // The update of 0.1 s is longer than the 0.05 s left, so the timer runs out and is drawn again.
  // Only the limits of the new value, 4 to 8 s, are fixed, hence the two comparisons.
  made->setRelocateTimer(0.05f);
  made->updateMode(0.1f);
  EXPECT_GE(made->getRelocateTimer(), 4.0f);
  EXPECT_LE(made->getRelocateTimer(), 8.0f);
}

TEST_F(EnemyUnitNormalTest, ADefendingUnitAttacksNearItsHomeAndCallsItsMembersBackFromFartherTargets) {
  struct Case {
    const char* what;
    float heroX;
    std::int32_t mode;
    std::int32_t controlMode;
  };
  const Case cases[] = {
      {"target near home", 3.0f, Unit::MODE_ATTACK, 1},
      {"target beyond the radius", 30.0f, Unit::MODE_DEFEND, 5},  // radius 25
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Unit* made = unit();
    Member* away = member(*made);
    // At 40 from home the member is a stray in both cases. It is called back, mode 5, only when
    // the target is at 30; with the target at 3 it gets mode 1 and the unit attacks.
    away->setPosition({40.0f, 0.0f, 0.0f, 1.0f});  // far outside the unit area
    made->setBehaviourType(3);
    // Starting from MODE_HOLD means that behaviour type 3 and the target's distance must choose
    // the new mode within one update.
    made->setMode(Unit::MODE_HOLD);
    made->addStatusBits(Unit::kStatusEngaged);
    made->setTarget(hero({c.heroX, 0.0f, 0.0f, 1.0f})->getSelfHandle());
    made->updateMode(0.1f);
    EXPECT_EQ(made->getUnitMode(), c.mode);
    EXPECT_EQ(away->controlMode(), c.controlMode);
  }
}

TEST_F(EnemyUnitNormalTest, AHuntingUnitTargetsTheNearestMemberOfTheNearestUnitItMayHunt) {
  // Candidates around the hunter's leader at the origin: an ally unit and a
  // floating one nearer than the two that may be hunted.
  const auto candidate = [&](float x, std::int32_t count, bool ally, bool floating, float spacing = 2.0f) {
    // Option bit 7 marks an ally unit. The hunter carries it too, which is why the nearest
    // candidate, at 2, is spared.
    Unit* made = unit();
    if (ally) made->setOptionBit(7);
    if (floating) made->addStatusBits(Unit::kStatusNoEngage);
    std::vector<Member*> members;
    for (std::int32_t k = 0; k < count; ++k) {
      members.push_back(member(*made));
      members.back()->setTeam(1);
      // Members stand in a row along x, so a unit's centre is the mean of its members: 10 and 12
      // give 11, while 9 and 20 give 14.5.
      members.back()->setPosition({x + spacing * static_cast<float>(k), 0.0f, 0.0f, 1.0f});
    }
    return members;
  };
  candidate(2.0f, 1, true, false);
  candidate(3.0f, 1, false, true);
  const std::vector<Member*> nearest = candidate(10.0f, 2, false, false);
  // Its first member is the nearest of all, but its centre (14.5) is farther
  // than the other's (11).
  candidate(9.0f, 2, false, false, 11.0f);
  Unit* hunter = unit();
  hunter->setOptionBit(7);
  Member* leader = member(*hunter);
  Member* second = member(*hunter);
  leader->setTeam(0);
  second->setTeam(0);
  hunter->chooseLeader();
  hunter->addStatusBits(Unit::kStatusEngaged);
  hunter->setMode(Unit::MODE_HUNT);
  hunter->updateMode(0.1f);
  // The whole unit is sent after the same target, not just the leader. The choice has two steps,
  // first the unit by its centre and then the member by its own distance, which yields the one at
  // 10 and not the one at 9.
  for (Member* m : {leader, second}) {
    ovn::WeakHandle target;
    ASSERT_TRUE(m->getTarget(target));
    EXPECT_EQ(target.get<ActorBase>(), nearest[0]);
  }
}

TEST_F(EnemyUnitNormalTest, MembersTakeTurnsToAttackUpToTheBurstWhileKinds503504And606NeverUseItUp) {
  struct Case {
    const char* what;
    std::vector<std::int32_t> kinds;
    std::int32_t burst;
    // Per attack turn (one cool-down apart), the members whose controller
    // attacks afterwards.
    std::vector<std::vector<bool>> attacking;
    std::vector<bool> permittedAtEnd;
  };
  const Case cases[] = {
      {"kind 501, burst 2",
       {501, 501, 501},
       2,
       {{true, false, false}, {true, true, false}, {true, true, false}},
       {true, true, false}},
      {"kinds that do not count, burst 1", {503, 504, 606}, 1, {{true, true, true}}, {true, true, true}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Unit* made = unit();
    std::vector<Member*> members;
    for (std::int32_t kind : c.kinds) members.push_back(member(*made, kind));
    made->setAttackBurst(c.burst);
    made->setTarget(hero({2.0f, 0.0f, 0.0f, 1.0f})->getSelfHandle());
    made->setMode(Unit::MODE_ATTACK);
    // Entering the attack phase gives every member permission, including those the burst will
    // later shut out.
    for (Member* m : members) EXPECT_NE(m->getFlags3() & kAttackPermission, 0u);
    for (std::size_t turn = 0; turn < c.attacking.size(); ++turn) {
      SCOPED_TRACE(turn);
      // A full gap of 10 s passes between turns. Two gaps and three updates come to 20.3 s, well
      // below the phase of 40 s, so the unit is still in MODE_ATTACK at the end.
      if (turn > 0) made->updateTimers(kAttackGap);
      made->updateMode(0.1f);
      for (std::size_t k = 0; k < members.size(); ++k) {
        EXPECT_EQ(members[k]->controlMode() == 4, c.attacking[turn][k]) << k;
      }
      EXPECT_EQ(made->getUnitMode(), Unit::MODE_ATTACK);
    }
    for (std::size_t k = 0; k < members.size(); ++k) {
      // With burst 2 the third member has lost its permission without ever attacking, while the
      // two attackers keep theirs. Kinds that do not count leave even a burst of 1 unspent, so all
      // three attack in the first turn.
      EXPECT_EQ((members[k]->getFlags3() & kAttackPermission) != 0, c.permittedAtEnd[k]) << k;
    }
  }
}

TEST_F(EnemyUnitNormalTest, AFollowingUnitQueuesOnlyTheMembersNeitherQueuedNorAliveElsewhere) {
  struct Case {
    std::int32_t queued;
    std::int32_t elsewhere;  // enemies of the unit outside its list
    std::int32_t pendingAfter;
  };
  // Four wanted, one listed.
  for (const Case& c : {Case{0, 0, 3}, Case{1, 1, 2}, Case{3, 0, 3}}) {
    SCOPED_TRACE(c.queued * 10 + c.elsewhere);
    Unit* followed = unit();
    followed->setUnitId(5);
    member(*followed);
    Unit* made = unit();
    made->setUnitId(7);
    made->setFollowUnitId(5);
    made->setMemberCountWanted(4);
    member(*made)->setUnitNumber(7);
    for (std::int32_t k = 0; k < c.elsewhere; ++k) {
      (new ("Member") Member(manager_->container(0), 501))->setUnitNumber(7);
    }
    if (c.queued > 0) manager->queueSpawnRequest(1, 1, 7, 501, c.queued, 1, -1, 1, true);
    made->setMode(Unit::MODE_FOLLOW_UNIT);
    made->updateMode(0.1f);
    EXPECT_EQ(manager->countPendingMembers(1, 7), c.pendingAfter);
    // The next case uses unit number 7 again in the same manager, so open requests are dropped and
    // every enemy loses its number; otherwise they would be counted once more.
    manager->dropUnitRequests(1, 7);
    for (std::int32_t k = 0; k < manager->getEnemyCount(); ++k) manager->getEnemy(k)->setUnitNumber(-1);
  }
}

TEST_F(EnemyUnitNormalTest, AFollowingUnitsWaitingMemberThatSetsOffAsksForANewFormationSlot) {
  Unit* followed = unit();
  followed->setUnitId(5);
  member(*followed);
  Unit* made = unit();
  made->setUnitId(7);
  made->setFollowUnitId(5);
  Member* waiting = member(*made);
  // The member's set-up was only flagged as done, so its states have to be registered before
  // changeState() can enter one.
  waiting->registerStates();
  made->setMode(Unit::MODE_FOLLOW_UNIT);
  // The loop covers at most 2000 updates of 0.1 s, or 200 s, so this timer cannot run out and
  // cause a new formation of its own.
  made->setRelocateTimer(1000.0f);
  // One draw in forty sets a waiting member off; the others leave it
  // waiting, relaxing or threatening.
  bool walked = false;
  for (int frame = 0; frame < 2000 && !walked; ++frame) {
    // Each frame forces the member back to waiting, so every update offers a fresh draw. At one in
    // forty, 2000 frames bring about 50 hits, so a run without any is practically impossible.
    waiting->changeState(STATE_ENEMY_BASE_WAIT, true, 0);
    ASSERT_EQ(waiting->getCurrentStateId(), STATE_ENEMY_BASE_WAIT);
    made->updateMode(0.1f);
    walked = waiting->getCurrentStateId() == STATE_ENEMY_BASE_WALK;
  }
  ASSERT_TRUE(walked);
  EXPECT_EQ(waiting->getFormationRequest(), 2);
}

TEST_F(EnemyUnitNormalTest, AWipedOutUnitCountsItsRespawnsAndWaitsToSpawnOrToBeArmedAgain) {
  struct Case {
    const char* what;
    std::int32_t respawns;
    bool rearm;  // option bit 19
    std::int32_t mode;
    std::int32_t respawnsAfter;
  };
  const Case cases[] = {
      {"none left", 0, false, Unit::MODE_WIPED_OUT, 0},
      {"two left", 2, false, Unit::MODE_SPAWN_WAIT, 1},
      {"without limit", -1, false, Unit::MODE_SPAWN_WAIT, -1},
      {"re-armed first", -1, true, Unit::MODE_REARM_WAIT, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Unit* made = unit();
    Member* only = member(*made);
    made->setRespawnsLeft(c.respawns);
    made->setRespawnDelay(4.0f);
    made->setOptionBit(6);
    if (c.rearm) made->setOptionBit(19);
    made->setMode(Unit::MODE_HOLD);
    // The unit's only member stops being active, which is what makes the next update find the unit
    // wiped out.
    only->removeActorFlags(ActorBase::kActorActive);
    made->updateMode(0.1f);
    ASSERT_EQ(made->getUnitMode(), Unit::MODE_WIPED_OUT);
    EXPECT_FALSE(made->hasOptionBit(6));  // the next spawn is a first one again
    // Wiping out and respawning take separate updates: the first enters MODE_WIPED_OUT, this one
    // spends a respawn and picks the next mode. A count of 2 drops to 1, while -1 means no limit
    // and stays as it is.
    made->updateMode(0.1f);
    EXPECT_EQ(made->getUnitMode(), c.mode);
    EXPECT_EQ(made->getRespawnsLeft(), c.respawnsAfter);
    EXPECT_EQ((made->getStatusBits() & Unit::kStatusActive) != 0, c.respawns != 0);
    if (c.mode == Unit::MODE_SPAWN_WAIT) {
      // The respawn delay of 4 s becomes the delay of the coming spawn.
      EXPECT_FLOAT_EQ(made->getSpawnDelay(), 4.0f);
    }
    if (c.rearm) {
      // A further update alone changes nothing; the unit leaves MODE_REARM_WAIT only once
      // kStatusArmed is set.
      made->updateMode(0.1f);
      EXPECT_EQ(made->getUnitMode(), Unit::MODE_REARM_WAIT);
      made->addStatusBits(Unit::kStatusArmed);
      made->updateMode(0.1f);
      EXPECT_EQ(made->getUnitMode(), Unit::MODE_SPAWN_WAIT);
    }
  }
}

TEST_F(EnemyUnitNormalTest, ARouteEndsWhenALegTakesLongerThanFiveSecondsOrTheEndIsReached) {
  struct Case {
    const char* what;
    float destinationX;
    std::int32_t frames;  // of 2 s each
    std::int32_t mode;
  };
  const Case cases[] = {
      {"two legs of 2 s", 50.0f, 2, Unit::MODE_ROUTE},
      {"a leg of 6 s", 50.0f, 3, Unit::MODE_APPROACH},
      {"at the end", 0.5f, 1, Unit::MODE_APPROACH},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Unit* made = unit();
    member(*made);
    made->setRouteDestination({c.destinationX, 0.0f, 0.0f, 1.0f});
    made->setMode(Unit::MODE_ROUTE);
    // The time adds up over the updates: two make 4 s, still under the limit of 5, and three make
    // 6 s. A destination 0.5 away counts as reached in the first update.
    for (std::int32_t f = 0; f < c.frames; ++f) made->updateMode(2.0f);
    EXPECT_EQ(made->getUnitMode(), c.mode);
  }
}

// The sub area keeps count of its units: a sector unit counts itself in its
// target count when it spawns and out when it is wiped out; an ally unit's
// wipe-out recounts the sub area's live ally units.
TEST_F(EnemyUnitNormalTest, SpawnsAndWipeOutsKeepTheSubAreasCounts) {
  hero({});
  EnemyAreaManager* areas = EnemyAreaManager::createInstance(root_);
  standInTrigger(root_, 1, 0);
  // Looks the sub area up anew on each call, so every check reads the current counts.
  const auto subArea = [&] { return areas->findSubAreaByMask(1, 0x1); };

  Unit* sector = unit();
  member(*sector);
  sector->setOptionBit(15);
  sector->addStatusBits(Unit::kStatusArmed);
  ASSERT_TRUE(sector->prepareSpawn());
  EXPECT_EQ(subArea()->targetCount, 1);
  sector->setMode(Unit::MODE_WIPED_OUT);
  EXPECT_EQ(subArea()->targetCount, 0);

  Unit* standing = unit();
  member(*standing);
  standing->setOptionBit(7);
  // This unit keeps its active member and is the one ally left standing when the other falls.
  standing->setMode(Unit::MODE_HOLD);
  Unit* falling = unit();
  member(*falling)->removeActorFlags(ActorBase::kActorActive);  // its last member down
  falling->setOptionBit(7);
  falling->setMode(Unit::MODE_WIPED_OUT);
  // The recount happens as the second ally enters MODE_WIPED_OUT. It finds only the standing unit,
  // since the falling one has no active member and the sector unit lacks bit 7.
  EXPECT_EQ(subArea()->liveUnitCount, 1);
}

// An ally sector unit (option bits 7 and 15) that spawns calls up its
// area's guard: the first makes it, a later one only takes it along.
TEST_F(EnemyUnitNormalTest, AnAllySectorUnitSpawningCallsUpItsAreasOneGuard) {
  hero({});
  standInTrigger(root_, 1, 0);
  const auto ally = [&](std::int32_t id) {
    Unit* made = unit();
    made->setUnitId(id);
    member(*made);
    made->setOptionBit(7);
    made->setOptionBit(15);
    return made;
  };
  const auto guards = [&] {
    std::vector<EnemyUnitBase*> found;
    for (std::int32_t i = 0; i < manager->getBattleUnitCount(); ++i) {
      // Behaviour type 5 follows another unit, and in this test only a guard has it. The manager's
      // list is scanned on every call because the guard is made during an ally's update.
      if (manager->getBattleUnit(i)->getBehaviourType() == 5) found.push_back(manager->getBattleUnit(i));
    }
    return found;
  };
  Unit* first = ally(3);
  first->updateMode(0.1f);
  ASSERT_EQ(guards().size(), 1u);
  EXPECT_EQ(guards()[0]->getFollowUnitId(), 3);
  Unit* second = ally(4);
  second->updateMode(0.1f);
  ASSERT_EQ(guards().size(), 1u);
  // There is still one guard, but it now follows unit 4 instead of unit 3.
  EXPECT_EQ(guards()[0]->getFollowUnitId(), 4);
}

}  // namespace vask::test::enemy_unit_normal_test
