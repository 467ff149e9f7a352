// The battle unit's member operations: joining (the sector unit's one
// member, a wiped-out unit moving on, what a member is given), leaving, the
// actor lists, the shared target, orders to the members' controllers,
// forced defeat, hit points and the sector's HP report, and the member
// queries.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/app/message/message_send.h"
#include "engine/app/message/message_system.h"
#include "game/chara/control/controller_base.h"
#include "game/chara/control/enemy_control.h"
#include "game/database/minion_param.h"
#include "game/enemy/actor/actor_enemy_base.h"
#include "game/enemy/manager/enemy_manager.h"
#include "game/enemy/unit/enemy_unit_base.h"
#include "game/net/net_task.h"
#include "game/rules/territory_sector.h"
#include "game/ui/mdl_enemy_hp.h"
#include "tests/game/enemy/manager/enemy_manager_fixture.h"
#include "tests/game/enemy/unit/ready_member_enemy.h"

namespace vask::test::enemy_unit_members_test {

// An enemy controller whose mode the orders switch.
class ModeControl final : public ControllerBase, public EnemyControl {
public:
  // Serves both as the kind given to the base class and as the number by which MemberEnemy makes
  // this controller current.
  static constexpr std::int32_t kKind = 7;
  explicit ModeControl(Actor_EnemyBase* owner) : ControllerBase(owner, kKind) { kindMask_ |= kMaskEnemy; }
  std::int32_t getMode() const override { return mode; }
  // Both requestMode and setMode write the mode at once, so a test can read an order's effect
  // straight after giving it. The field is public because tests also preset it.
  void requestMode(std::int32_t next) override { mode = next; }
  void requestGuardMode() override {}
  void requestEngageMode() override {}
  void requestAttackMode() override {}
  void requestHoldMode() override {}
  void resetToPost() override {}
  void setMode(std::int32_t next) override { mode = next; }
  std::int32_t mode = 0;
};

// A set-up member with the states the orders look at and an enemy
// controller.
class MemberEnemy final : public ReadyMemberEnemy {
public:
  // The numbers are the states the member can be put into. The tests below switch it to 1, 2, 10
  // or 12 and expect to find it in 3 after relaxing and in 34 after being withdrawn.
  explicit MemberEnemy(ovn::TaskBase* parent) : ReadyMemberEnemy(parent, {1u, 2u, 3u, 10u, 12u, 13u, 34u}) {
    control = new ("ModeControl") ModeControl(this);
    addController(control);
    changeController(ModeControl::kKind);
  }
  ModeControl* control = nullptr;
};

// Every unit here is of kind 501 in area 1, and the option bits decide whether it acts as a sector
// unit. enemy() makes an actor that belongs to no unit, while member() also joins it and expects
// the join to succeed.
class EnemyUnitMembersTest : public EnemyManagerFixture {
protected:
  // The option bits are set before any member joins, since addMember depends on them when it
  // decides whether a second one is allowed.
  EnemyUnitBase* unit(std::uint64_t options = 0) {
    EnemyUnitBase* made = manager->createBattleUnit(1, minionEquipmentKind(501), 1);
    made->setOptionBits(options);
    made->setAreaId(1);
    return made;
  }
  // Of the enemies' team 1.
  MemberEnemy* enemy() {
    auto* made = new ("MemberEnemy") MemberEnemy(manager_->container(0));
    made->setTeam(1);
    return made;
  }
  MemberEnemy* member(EnemyUnitBase& owner) {
    MemberEnemy* made = enemy();
    EXPECT_TRUE(owner.addMember(made));
    return made;
  }
  // Team 0 opposes the members' team 1 by default. The hero must be active, as a unit drops a
  // target that is not.
  ActorBase* hero(std::int32_t team = 0) {
    RecordingActor* made = makeReady(ActorBase::kCategoryHero, "HERO");
    made->setTeam(team);
    made->setArea(1, 0x1);
    made->addActorFlags(ActorBase::kActorActive | ActorBase::kActorPresent);
    return made;
  }
};

// Any one of three things limits a unit to a single member: option bit 15, option bit 17, or a
// bound sector with no option set at all.
TEST_F(EnemyUnitMembersTest, ASectorUnitWithOneMemberRefusesASecond) {
  TerritorySector sector;
  struct Case {
    const char* what;
    std::uint64_t options;
    bool bound;
  };
  for (const Case c : {Case{"option bit 15", 1ull << 15, false}, Case{"option bit 17", 1ull << 17, false},
                       Case{"a bound sector", 0, true}}) {
    SCOPED_TRACE(c.what);
    EnemyUnitBase* made = unit(c.options);
    if (c.bound) made->setSector(&sector);
    MemberEnemy* first = member(*made);
    MemberEnemy* second = enemy();
    // The refusal must leave no half-made link: the second enemy has no unit and the first keeps
    // its own.
    EXPECT_FALSE(made->addMember(second));
    EXPECT_EQ(made->getMemberCount(), 1);
    EXPECT_EQ(second->getUnit(), nullptr);
    EXPECT_EQ(first->getUnit(), made);
  }
  // Any other unit takes several members, but each once.
  EnemyUnitBase* plain = unit();
  MemberEnemy* first = member(*plain);
  member(*plain);
  // The same member joined twice is refused and the count stays at 2, so the list never holds an
  // actor twice.
  EXPECT_FALSE(plain->addMember(first));
  EXPECT_EQ(plain->getMemberCount(), 2);
}

TEST_F(EnemyUnitMembersTest, ThePreparedSpawnJoinsTheEnemyToItsUnitThroughTheManager) {
  EnemyUnitBase* made = unit(1ull << 15);  // a sector unit
  // The manager finds the unit by area 1 and this id, which is why id 4 fails further down.
  made->setUnitId(3);
  MemberEnemy* first = enemy();
  // Despite its name, canUnitAccept does the join when it succeeds, as the next check shows.
  EXPECT_TRUE(manager->canUnitAccept(1, 3, first));
  EXPECT_EQ(first->getUnit(), made);
  // addMember refuses a member already in the list, but this path answers true for it and leaves
  // the count at 1. An enemy that comes back is therefore not turned away from its own full unit.
  EXPECT_TRUE(manager->canUnitAccept(1, 3, first));  // it comes back: still its member
  EXPECT_EQ(made->getMemberCount(), 1);
  MemberEnemy* second = enemy();
  EXPECT_FALSE(manager->canUnitAccept(1, 3, second));
  EXPECT_FALSE(manager->canUnitAccept(1, 4, second));
  EXPECT_EQ(second->getUnit(), nullptr);
}

TEST_F(EnemyUnitMembersTest, AWipedOutUnitThatTakesAMemberHoldsOrASectorUnitWaitsToSpawnAgain) {
  EnemyUnitBase* plain = unit();
  plain->getModeMachine().addTransition(EnemyUnitBase::MODE_WIPED_OUT, EnemyUnitBase::EVENT_HOLD,
                                        EnemyUnitBase::MODE_HOLD);
  // The transition is added by hand before the unit enters the wiped-out mode, so the hold event
  // fired by the join has somewhere to lead.
  plain->setMode(EnemyUnitBase::MODE_WIPED_OUT);
  member(*plain);
  EXPECT_EQ(plain->getModeMachine().getCurrent(), EnemyUnitBase::MODE_HOLD);
  EXPECT_NE(plain->getStatusBits() & EnemyUnitBase::kStatusActive, 0u);

  EnemyUnitBase* sector = unit(1ull << 15);
  sector->setMode(EnemyUnitBase::MODE_WIPED_OUT);
  member(*sector);
  // No transition was added for this unit: taking a member puts a sector unit back into the spawn
  // wait without the hold event's row.
  EXPECT_EQ(sector->getUnitMode(), EnemyUnitBase::MODE_SPAWN_WAIT);
}

TEST_F(EnemyUnitMembersTest, AJoiningMemberIsGivenItsIndexTheCutTextsTagAreaAndUnitIdAndTheActorLists) {
  EnemyUnitBase* made = unit();
  made->setAreaId(9);
  made->setUnitId(4);
  made->setMemberTag(77);
  // A hundred characters are more than a member's text holds. It keeps the first 63, while the
  // short second text arrives whole.
  const std::string longText(100, 'q');
  made->setMemberTexts(longText.c_str(), "second");
  // The unit enters list 2 before it has members, so their presence in the list shows that a later
  // join catches them up.
  made->enterActorList(2);
  member(*made);
  MemberEnemy* joined = member(*made);
  // The index counts from 0, and one member joined before this one.
  EXPECT_EQ(joined->getMemberIndex(), 1);
  EXPECT_EQ(std::string(joined->getUnitText(0)), std::string(63, 'q'));
  EXPECT_STREQ(joined->getUnitText(1), "second");
  EXPECT_EQ(joined->getMemberTag(), 77);
  EXPECT_EQ(joined->getAreaId(), 9);
  EXPECT_EQ(joined->getUnitNumber(), 4);
  EXPECT_EQ(joined->control->getMode(), 0);
  EXPECT_TRUE(manager_->isInList(joined, 2));
  EXPECT_EQ(manager_->getListCount(2), 2);

  // Leaving takes it out of the lists; an actor not listed is refused and
  // changes nothing.
  MemberEnemy* stranger = enemy();
  // The stranger claims the unit but is not in its list. Removal goes by the list and not by that
  // claim, so it is refused and the stranger's link stays as it was.
  stranger->setUnit(made);
  EXPECT_FALSE(made->removeMember(stranger));
  EXPECT_EQ(stranger->getUnit(), made);
  // The made-up link is undone by hand, because the refused removal leaves it in place.
  stranger->setUnit(nullptr);
  EXPECT_EQ(made->getMemberCount(), 2);
  EXPECT_TRUE(made->removeMember(joined));
  EXPECT_EQ(joined->getUnit(), nullptr);
  EXPECT_FALSE(manager_->isInList(joined, 2));
  // A second removal finds nothing and says so, which makes a repeated call harmless to the count.
  EXPECT_FALSE(made->removeMember(joined));
  // Only the first member is still listed at this point, so leaving the list brings its count from
  // 1 to 0.
  made->leaveActorList(2);
  EXPECT_EQ(manager_->getListCount(2), 0);
}

TEST_F(EnemyUnitMembersTest, TakenMembersAreMarkedAndLeaveTheirOldUnit) {
  EnemyUnitBase* from = unit();
  EnemyUnitBase* to = unit();
  MemberEnemy* a = member(*from);
  MemberEnemy* b = member(*from);
  // Taking from itself or from null must change nothing. Both run before the real transfer, so a
  // loss or duplication here would show in the counts below.
  to->takeMembers(to);
  to->takeMembers(nullptr);
  to->takeMembers(from);
  EXPECT_EQ(from->getMemberCount(), 0);
  ASSERT_EQ(to->getMemberCount(), 2);
  // The members keep their order in the new unit.
  EXPECT_EQ(to->getMember(0), a);
  EXPECT_EQ(b->getUnit(), to);
  // The mark records that the member came from another unit and did not join by itself.
  EXPECT_NE(b->getFlags4() & EnemyUnitBase::kMemberTakenOver, 0u);
}

TEST_F(EnemyUnitMembersTest, TheTargetIsDroppedOnceItNoLongerCounts) {
  struct Case {
    const char* what;
    // A plain function pointer is enough, since the lambdas below capture nothing and work on the
    // actor they are given.
    void (*change)(ActorBase&);
  };
  const Case cases[] = {
      {"changed to the unit's own team", [](ActorBase& a) { a.setTeam(1); }},
      {"inactive", [](ActorBase& a) { a.removeActorFlags(ActorBase::kActorActive); }},
      {"defeated", [](ActorBase& a) { a.addActorFlags(ActorBase::kActorDefeated); }},
      {"paused", [](ActorBase& a) { a.suspend(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each pass needs a fresh unit and hero, because the change made to the target is not undone.
    EnemyUnitBase* made = unit();  // camp 1
    MemberEnemy* m = member(*made);
    ActorBase* target = hero(0);
    made->setTarget(target->getSelfHandle());
    ASSERT_EQ(made->getTarget(), target);
    ovn::WeakHandle own;
    EXPECT_TRUE(m->getTarget(own));  // the members fight it too
    c.change(*target);
    // No update runs after the change, so it is getTarget itself that notices the target no longer
    // counts.
    EXPECT_EQ(made->getTarget(), nullptr);
    ovn::WeakHandle held;
    EXPECT_FALSE(made->getTarget(held));
    // The form that fills a handle must refuse as well and hand back an empty one, so a caller
    // cannot keep hold of the dropped target.
    EXPECT_EQ(held.block(), nullptr);
  }
}

TEST_F(EnemyUnitMembersTest, MembersOfTheTargetsTeamAndExemptMembersDoNotTakeTheTargetAndAnEmptyTargetClearsThem) {
  EnemyUnitBase* made = unit();
  MemberEnemy* fighter = member(*made);
  MemberEnemy* ally = member(*made);
  MemberEnemy* exempt = member(*made);
  // The ally changes sides after joining, so the team is compared when the target is handed out
  // and not when the member joins.
  ally->setTeam(0);
  exempt->addFlags4(EnemyUnitBase::kMemberExempt);
  ActorBase* target = hero(0);
  made->setTarget(target->getSelfHandle());
  ovn::WeakHandle seen;
  EXPECT_TRUE(fighter->getTarget(seen));
  EXPECT_FALSE(ally->getTarget(seen));
  EXPECT_FALSE(exempt->getTarget(seen));

  // An empty handle is a valid argument and means that nobody has a target any more, the unit
  // included.
  made->setTarget(ovn::WeakHandle());
  EXPECT_FALSE(fighter->getTarget(seen));
  EXPECT_EQ(made->getTarget(), nullptr);

  // Without a target the refresh sends the members to relax and the point
  // home; a controller fighting the unit's target goes back to mode 0.
  made->setPosition({2.0f, 0.0f, 2.0f, 1.0f});
  // The home point stays at (2, 0, 2) while the current point moves to (8, 0, 8). The last check
  // of this test sees the refresh bring the point back to x 2.
  made->movePosition({8.0f, 0.0f, 8.0f, 1.0f});
  fighter->control->mode = 4;
  // Both controllers stand in mode 4, but only this one is marked as fighting the unit's target.
  // The refresh therefore resets it to 0 and leaves the ally's at 4.
  fighter->control->setControlFlags(EnemyControl::kFlagUnitTarget, true);
  ally->control->mode = 4;
  made->refreshMemberTargets();
  EXPECT_EQ(fighter->control->mode, 0);
  EXPECT_EQ(ally->control->mode, 4);
  EXPECT_EQ(fighter->getCurrentStateId(), 3u);
  EXPECT_FLOAT_EQ(made->getPosition().x, 2.0f);
}

// An order of mode 1 reaches only the waiting member. State, defeat and exemption each block it on
// their own, and a controller already in mode 5 or 6 keeps that mode.
TEST_F(EnemyUnitMembersTest, OrdersPassOverBusyDefeatedAndExemptMembersAndKeepModesFiveAndSix) {
  EnemyUnitBase* made = unit();
  struct Case {
    const char* what;
    std::uint32_t state;
    std::int32_t mode;
    bool defeated;
    bool exempt;
    std::int32_t expected;
  };
  const Case cases[] = {
      {"waiting", 2, 0, false, false, 1},   {"spawning", 1, 0, false, false, 0},
      {"repelled", 12, 0, false, false, 0}, {"state 10", 10, 0, false, false, 0},
      {"defeated", 2, 0, true, false, 0},   {"exempt", 2, 0, false, true, 0},
      {"returning", 2, 5, false, false, 5}, {"wandering", 2, 6, false, false, 6},
  };
  std::vector<MemberEnemy*> members;
  for (const Case& c : cases) {
    MemberEnemy* m = member(*made);
    // State and mode are set after the join, so nothing the join does to the member can overwrite
    // the case.
    m->changeState(c.state, false, 0);
    m->control->mode = c.mode;
    if (c.defeated) m->addActorFlags(ActorBase::kActorDefeated);
    if (c.exempt) m->addFlags4(EnemyUnitBase::kMemberExempt);
    members.push_back(m);
  }
  // A probability of 1 orders every member that qualifies, which makes the outcome certain.
  made->orderMembers(1, false, 1.0f);
  for (std::size_t i = 0; i < members.size(); ++i) {
    SCOPED_TRACE(cases[i].what);
    EXPECT_EQ(members[i]->control->mode, cases[i].expected);
  }
  // The returning member still has mode 5, and several others have a mode other than 1, so both
  // queries hold at the same time.
  EXPECT_TRUE(made->anyActiveMemberControllerModeIs(5));
  EXPECT_TRUE(made->anyActiveMemberControllerModeIsNot(1));

  // A probability of 0 orders nobody.
  made->orderMembers(3, false, 0.0f);
  // The first member took the earlier order and would take this one too, so its mode staying at 1
  // shows that the probability stopped it.
  EXPECT_EQ(members[0]->control->mode, 1);
}

// The result never falls below 1. 100 percent of 100 would leave 0 and 250 percent of 40 would go
// far below it, so both end at 1; 30 percent of 100 leaves 70; a member already at 1 stays there.
TEST_F(EnemyUnitMembersTest, DamageByPercentLeavesEveryAffectedMemberAtOneHitPoint) {
  struct Case {
    float pct;
    float hp;
    float expected;
  };
  for (const Case c : {Case{100.0f, 100.0f, 1.0f}, Case{250.0f, 40.0f, 1.0f}, Case{30.0f, 100.0f, 70.0f},
                       Case{50.0f, 1.0f, 1.0f}}) {
    SCOPED_TRACE(c.pct);
    EnemyUnitBase* made = unit();
    MemberEnemy* revived = member(*made);
    // The spawned flag and a state other than spawning are both needed. The second member lacks
    // the flag, and the third has it but is in state 1, so both keep their full 100.
    revived->addFlags3(Actor_EnemyBase::kSpawnedFlag);
    revived->getStatus()->setHp(c.hp, 0);
    MemberEnemy* unspawned = member(*made);
    MemberEnemy* spawning = member(*made);
    spawning->addFlags3(Actor_EnemyBase::kSpawnedFlag);
    spawning->changeState(1, false, 0);
    made->damageMembersPercent(c.pct);
    EXPECT_FLOAT_EQ(revived->getStatus()->getHp(), c.expected);
    EXPECT_FALSE(revived->getStatus()->isDown());
    EXPECT_FLOAT_EQ(unspawned->getStatus()->getHp(), 100.0f);
    EXPECT_FLOAT_EQ(spawning->getStatus()->getHp(), 100.0f);
  }
}

TEST_F(EnemyUnitMembersTest, MembersHitPointsFollowTheFirstMembersMaximumAndTheGaugeShowsThemAtOnce) {
  EnemyUnitBase* made = unit();
  MemberEnemy* first = member(*made);
  MemberEnemy* second = member(*made);
  // With a maximum of 400 a share of 0.5 would be 200 by the member's own measure. The check for
  // 50 below shows that the first member's maximum of 100 is used for all.
  second->getStatus()->setMaxHp(400.0f);
  // The setup may take several steps, so query() is repeated until it reports ready, ten times at
  // most.
  for (int step = 0; step < 10 && !second->query(); ++step) {
  }
  second->resetHpBar(4);
  MdlEnemyHP* gauge = second->getHpBar();
  ASSERT_NE(gauge, nullptr);
  // The gauge is filled to 400 and given a display flag beforehand, so that the new value, the
  // missing drain and the cleared flags can all be told from its starting state.
  gauge->setMaxHp(400.0f);
  gauge->setValue(400.0f);
  gauge->setDisplayFlags(MdlEnemyHP::kDrawFrameBar, true);
  made->setMembersHp(0.5f);
  EXPECT_FLOAT_EQ(first->getStatus()->getHp(), 50.0f);
  EXPECT_FLOAT_EQ(second->getStatus()->getHp(), 50.0f);
  EXPECT_FLOAT_EQ(gauge->getHp(), 50.0f);
  EXPECT_FLOAT_EQ(gauge->getPreviousHp(), 50.0f);  // no drain
  EXPECT_FLOAT_EQ(gauge->getMaxHp(), 400.0f);
  EXPECT_EQ(gauge->getDisplayFlags(), 0u);  // reset first
  // setValue drains from the former value.
  gauge->setValue(20.0f);
  // Here the gauge shows 20 but remembers 50, the drain that setMembersHp avoids by setting both
  // values together.
  EXPECT_FLOAT_EQ(gauge->getPreviousHp(), 50.0f);
}

TEST_F(EnemyUnitMembersTest, ForcedDefeatKnocksRevivedMembersDownCreditsThePlayerAndSendsTheOthersAway) {
  // The list is static so that the credit callback can reach it without a capture.
  static std::vector<std::pair<ActorBase*, std::uint32_t>> credited;
  // A static list outlives the test body, so it is emptied in case the test runs more than once in
  // a process.
  credited.clear();
  EnemyUnitBase::setDefeatCredit([](ActorBase* hero, ActorBase*, std::uint32_t bits) {
    credited.emplace_back(hero, bits);
  });
  EnemyUnitBase* made = unit();
  made->getModeMachine().addTransition(EnemyUnitBase::MODE_SPAWN_WAIT, EnemyUnitBase::EVENT_WIPED_OUT,
                                       EnemyUnitBase::MODE_WIPED_OUT);
  // The transition for the wiped-out event starts from the spawn wait, so the unit must be in that
  // mode when its members are defeated.
  made->setMode(EnemyUnitBase::MODE_SPAWN_WAIT);
  ActorBase* player = hero(0);
  // The target carries the player flag, as the credit is meant for a player and names this actor.
  player->addActorFlags(ActorBase::kActorPlayer);
  made->setTarget(player->getSelfHandle());
  MemberEnemy* fighting = member(*made);
  fighting->addFlags3(Actor_EnemyBase::kSpawnedFlag);
  MemberEnemy* withheld = member(*made);
  withheld->addFlags3(Actor_EnemyBase::kSpawnedFlag | EnemyUnitBase::kMemberNoCredit);
  // This member has no spawned flag, so it is sent out of the unit and not defeated. That leaves
  // two of the three.
  MemberEnemy* waiting = member(*made);

  made->defeatMembers(true, true);
  // The withheld mark costs one member its credit and the unspawned one earns none, so a single
  // entry remains.
  EXPECT_EQ(credited.size(), 1u);
  EXPECT_EQ(credited.at(0).first, player);
  // Without a battle scene the kill waits for the next step.
  EXPECT_TRUE(fighting->hasUpdateFlag(Actor_EnemyBase::kUpdatePendingKill));
  EXPECT_TRUE(withheld->hasUpdateFlag(Actor_EnemyBase::kUpdatePendingKill));
  EXPECT_EQ(waiting->getUnit(), nullptr);
  EXPECT_EQ(made->getMemberCount(), 2);
  EXPECT_EQ(made->getModeMachine().getCurrent(), EnemyUnitBase::MODE_WIPED_OUT);

  // In a network session nobody is credited.
  NetTask::create(root_)->setSessionFlag(true);
  // The same call as before, now inside a session, must add no entry.
  made->defeatMembers(false, true);
  EXPECT_EQ(credited.size(), 1u);
  // The session flag is cleared first, or it would suppress the credits expected from the
  // withdrawal.
  NetTask::getInstance()->setSessionFlag(false);
  // Withdrawing credits without the withheld mark's test.
  made->withdrawMembers(true);
  // One credit from the defeat plus one for each of the two remaining members makes three, the
  // withheld one included this time.
  EXPECT_EQ(credited.size(), 3u);
  EXPECT_EQ(fighting->getCurrentStateId(), 34u);
  // The callback belongs to the class and not to one unit, so it is taken away again before other
  // tests defeat members.
  EnemyUnitBase::setDefeatCredit(nullptr);
}

TEST_F(EnemyUnitMembersTest, ASectorUnitReportsItsOneMembersHitPointsWhileItsTargetStandsInItsArea) {
  message::MessageSystem* messages = message::MessageSystem::create(root_);
  ASSERT_NE(messages, nullptr);
  std::vector<float> heard;
  std::vector<std::int32_t> names;
  // The listener passes over every message but the sector's HP report, whose first integer names
  // the unit and whose first float is the share of hit points left.
  message::MessageSubscription listener(-1, [&](const message::messageData& m) {
    if (m.code != EnemyUnitBase::kSectorHpMessage) return;
    names.push_back(m.data.intsA.at(0));
    heard.push_back(m.data.floats.at(0));
  });
  TerritorySector sector;
  EnemyUnitBase* made = unit();
  made->setName("SECTOR_HP");
  MemberEnemy* only = member(*made);
  ActorBase* target = hero(0);
  made->setTarget(target->getSelfHandle());
  // This hit lowers the member from 100 to 75 without a report, because the unit has no sector
  // yet.
  only->applyHpDamage(25.0f, 0);  // no sector yet
  made->setSector(&sector);
  // The second hit leaves 50 of 100, so the one report expected carries 0.5.
  only->applyHpDamage(25.0f, 0);
  target->setArea(2, 0x1);  // another area
  // The target now stands in area 2 while the unit is in area 1, so the fall to 40 goes
  // unreported.
  only->applyHpDamage(10.0f, 0);
  // Reports are queued when the damage is taken and reach the listener only here. Both lists are
  // compared whole, so a report from the first or third hit would fail the test.
  messages->dispatchMain(0.0f);
  // The report comes with the damage taken, before the death check.
  EXPECT_EQ(heard, std::vector<float>{0.5f});
  EXPECT_EQ(names, std::vector<std::int32_t>{static_cast<std::int32_t>(made->getNameId())});
}

TEST_F(EnemyUnitMembersTest, TheCentroidOfInactiveMembersIsTheUnitsPointAndTheCountsSeeTheirFlags) {
  EnemyUnitBase* made = unit();
  made->setPosition({5.0f, 1.0f, -5.0f, 1.0f});
  MemberEnemy* a = member(*made);
  MemberEnemy* b = member(*made);
  a->setPosition({1.0f, 0.0f, 1.0f, 1.0f});
  b->setPosition({3.0f, 2.0f, 5.0f, 1.0f});
  // The mean of (1, 0, 1) and (3, 2, 5) is (2, 1, 3), well away from the unit's own point at (5,
  // 1, -5), so the two sources cannot be confused.
  const ovn::math::Vector4 mean = made->getMemberCentroid();
  EXPECT_FLOAT_EQ(mean.x, 2.0f);
  EXPECT_FLOAT_EQ(mean.y, 1.0f);
  EXPECT_FLOAT_EQ(mean.z, 3.0f);
  EXPECT_FALSE(made->isWipedOut());

  // Each member now fails in a different way: one is defeated but active, the other inactive but
  // not defeated. Nobody is left to fight, so the unit is wiped out, yet it still has an active
  // member.
  b->addActorFlags(ActorBase::kActorDefeated);
  a->removeActorFlags(ActorBase::kActorActive);
  EXPECT_EQ(made->countActive(), 1);
  EXPECT_EQ(made->countDefeated(), 1);
  EXPECT_TRUE(made->isWipedOut());
  EXPECT_FALSE(made->hasNoActiveMember());
  b->removeActorFlags(ActorBase::kActorActive);
  // With no active member there is nothing to average, and the unit's own point is the answer
  // instead of a division by zero.
  const ovn::math::Vector4 point = made->getMemberCentroid();
  EXPECT_FLOAT_EQ(point.x, 5.0f);
  EXPECT_FLOAT_EQ(point.y, 1.0f);
  EXPECT_FLOAT_EQ(point.z, -5.0f);
  EXPECT_TRUE(made->hasNoActiveMember());
  // A member not ready counts the whole list.
  a->removeFlags2(0x20);
  // Both members are inactive by now, so a count of 2 can only come from taking the whole list.
  EXPECT_EQ(made->countActiveIfReady(), 2);
}

TEST_F(EnemyUnitMembersTest, TheUnitIsInBattleOutsideItsWaitingModes) {
  EnemyUnitBase* made = unit();
  // Modes 0, 1 and 12 to 14 are the waiting ones, so the unit is in battle from 2 to 11. It is
  // fighting only in 10 and 11, a narrower range inside that one.
  for (std::int32_t mode = 0; mode <= 14; ++mode) {
    SCOPED_TRACE(mode);
    made->setMode(mode);
    const bool waiting = mode == 0 || mode == 1 || mode >= 12;
    EXPECT_EQ(made->isInBattle(), !waiting);
    EXPECT_EQ(made->isFighting(), mode == 10 || mode == 11);
  }
  // Without any choices the answer is 1. A single choice makes the random pick certain, so it can
  // be compared exactly.
  EXPECT_FLOAT_EQ(made->randomChoice(), 1.0f);
  made->addChoice(4.0f);
  EXPECT_FLOAT_EQ(made->randomChoice(), 4.0f);
}

}  // namespace vask::test::enemy_unit_members_test
