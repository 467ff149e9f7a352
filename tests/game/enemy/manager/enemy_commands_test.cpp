// The enemy manager's commands and queries: the defeat counters by kind
// slot, the commands by unit name (with the hero actors of the name), the
// area and camp commands, the holds and AI switches, the landing-point
// search and the unit queries.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "engine/collision/physics/collision_group.h"
#include "engine/collision/physics/collision_manager.h"
#include "engine/collision/physics/collision_object.h"
#include "engine/collision/physics/collision_shape.h"
#include "engine/core/name_id.h"
#include "game/actor/actor_major.h"
#include "game/chara/control/controller_base.h"
#include "game/chara/damage/hit_info.h"
#include "game/chara/status/chara_status.h"
#include "game/database/minion_param.h"
#include "game/database/stage_data.h"
#include "game/enemy/actor/actor_enemy_base.h"
#include "game/enemy/area/enemy_area_manager.h"
#include "game/enemy/area/enemy_sub_area.h"
#include "game/enemy/manager/enemy_manager.h"
#include "game/enemy/state/enemy_states.h"
#include "game/enemy/unit/enemy_unit_base.h"
#include "game/net/net_matching.h"
#include "game/net/net_task.h"
#include "game/rules/territory_manager.h"
#include "game/rules/territory_sector.h"
#include "game/stage/game_task.h"
#include "tests/game/enemy/manager/enemy_manager_fixture.h"
#include "tests/game/enemy/unit/ready_member_enemy.h"
#include "tests/game/net/online_room.h"
#include "tests/support/queued_packets.h"
#include "tests/game/net/net_matching_fixture.h"

namespace vask::test::enemy_commands_test {

using ovn::math::Vector4;

// A hero actor as the manager lists it: a major actor with hit points.
class HeroActor final : public ActorMajor {
public:
  // The tests below count on 200 as this hero's untouched maximum: a 50 percent scale gives 100, a
  // floor of one tenth gives 20, and a ratio of 0.3 gives 60 hit points.
  HeroActor(ovn::TaskBase* parent, const char* name) : ActorMajor(parent, name, 0, kCategoryHero, 0, nullptr) {
    status.setMaxHp(200.0f);
    status.setHp(200.0f, 0);
  }
  void registerStates() override {}
  CharaStatus* getStatus() override { return &status; }
  // The hit is kept by value and the result is left as it came, so a test can read the hit's
  // fields after the command that dealt it has returned. No hit points are taken off here.
  void onDamage(const HitInfo& hit, HitResult&) override { hits.push_back(hit); }
  CharaStatus status{nullptr};
  std::vector<HitInfo> hits;
};

// A set-up member with the states the commands change to, keeping the
// hits it takes.
class MemberEnemy final : public ReadyMemberEnemy {
public:
  // The pausing test reads states 2 and 35 back as the current state and itself changes to 3, so
  // dropping one of those ids from this list would pull the ground from under it.
  explicit MemberEnemy(ovn::TaskBase* parent) : ReadyMemberEnemy(parent, {1u, 2u, 3u, 10u, 12u, 13u, 34u, 35u}) {}
  void onDamage(const HitInfo& hit, HitResult&) override { hits.push_back(hit); }
  std::vector<HitInfo> hits;
};

// A hero AI (kind 2) that keeps a target; reset lets it go.
class TargetAi final : public ControllerBase {
public:
  // The 2 is the controller's kind. It is fixed here so that a test can add this controller to a
  // hero without choosing a kind.
  explicit TargetAi(ActorBase* owner) : ControllerBase(owner, 2) {}
  const ovn::WeakHandle& getTarget() const override { return target; }
  void setTarget(const ovn::WeakHandle& handle) override { target = handle; }
  // Letting the handle go makes isAlive() false, and that is how a test sees that reset ran.
  // Nothing else is cleared: the restart counter keeps its value.
  void reset() override { target.release(); }
  void restart() override { ++restarts; }
  ovn::WeakHandle target;
  int restarts = 0;
};

// The hook is a plain function pointer and can carry no fixture with it, so it finds the running
// test's list through this global. It is null outside a test's set-up and tear-down.
std::vector<ActorBase*>* gRemoved = nullptr;
// Writes through gRemoved without a null check, so the hook may be installed only while that
// points to a list. The tests compare the stored pointers and never read through them, as a
// removed hero may no longer be there.
bool recordRemoval(ActorBase& hero) {
  gRemoved->push_back(&hero);
  return true;
}
// Sets the one hook these tests watch; the other members keep the defaults of the struct.
EnemyManager::HeroUnitHooks recordingHooks() {
  EnemyManager::HeroUnitHooks hooks;
  hooks.removeFromBattle = &recordRemoval;
  return hooks;
}
// The manager is handed the address of this table, so it has static storage and outlives each test
// that installs it.
const EnemyManager::HeroUnitHooks kRecordingHooks = recordingHooks();

// Adds to the manager fixture the recording of removed heroes, and three makers for the units,
// members and heroes the tests are built from. The makers give working defaults; a test changes
// just the properties it is about.
class EnemyCommandsTest : public EnemyManagerFixture {
protected:
  // The list is set before the hooks that write to it, so there is no moment at which a removal
  // could reach a null gRemoved.
  void SetUp() override {
    EnemyManagerFixture::SetUp();
    gRemoved = &removed_;
    EnemyManager::setHeroUnitHooks(&kRecordingHooks);
  }
  // The reverse order of SetUp: the hooks go first, so a hero removed while the base fixture tears
  // down no longer reaches recordRemoval, whose list is null by then.
  void TearDown() override {
    EnemyManager::setHeroUnitHooks(nullptr);
    gRemoved = nullptr;
    EnemyManagerFixture::TearDown();
  }
  // By default this gives a soldier unit of kind 501 in area 1, sub area 0x1, with id 1 and no
  // name. Ids are not made unique here: a test with several units in one area passes its own,
  // since spawn requests name their unit by area and id.
  EnemyUnitBase* unit(const char* name = "", std::int32_t area = 1, std::int32_t id = 1) {
    EnemyUnitBase* made = manager->createBattleUnit(area, minionEquipmentKind(501), 1);
    made->setAreaId(area);
    made->setUnitId(id);
    made->setSubAreaMask(0x1);
    made->setUnitKind(501);
    made->setName(name);
    return made;
  }
  // The area is copied from the unit when the member is made, so the unit's area must be right by
  // then. A refused member is reported as a test failure, but is still returned. Adding a member
  // also makes the unit active; a test that needs an idle unit calls setActive(false) afterwards.
  MemberEnemy* member(EnemyUnitBase& owner) {
    auto* made = new ("MemberEnemy") MemberEnemy(manager_->container(0));
    made->setTeam(1);
    made->setArea(owner.getAreaId(), 0x1);
    EXPECT_TRUE(owner.addMember(made));
    return made;
  }
  // Makes the hero and puts it on the manager's hero list, which is where the commands by name and
  // by area find it. No team is set here, so tests about camp 1 call setTeam themselves.
  HeroActor* hero(const char* name, std::int32_t area = 1) {
    auto* made = new ("HeroActor") HeroActor(manager_->container(0), name);
    made->setArea(area, 0x1);
    manager->addHeroActor(made);
    return made;
  }
  std::vector<ActorBase*> removed_;
};

TEST_F(EnemyCommandsTest, DefeatsCountInTheirKindsSlotsOnly) {
  struct Case {
    std::int32_t kind;
    std::int32_t slot;
  };
  // The counts are cleared in each round, so a defeat that lands in a wrong slot shows as a 1
  // where 0 is due. Kind 503, for example, must leave slot 2 at 1 and the others at 0. Kinds 1, 30
  // and 295 share slot 11.
  for (const Case c : {Case{501, 0}, Case{503, 2}, Case{602, 3}, Case{505, 6}, Case{605, 10}, Case{1, 11},
                       Case{30, 11}, Case{295, 11}}) {
    SCOPED_TRACE(c.kind);
    manager->clearDefeatCounts();
    manager->countDefeat(c.kind);
    for (std::int32_t slot = 0; slot < EnemyManager::kDefeatSlotCount; ++slot) {
      EXPECT_EQ(manager->getDefeatCountAt(slot), slot == c.slot ? 1 : 0) << "slot " << slot;
    }
    // Setting replaces the count instead of adding to it: the slot goes from 1 to 9, not to 10.
    // The return value is the slot that was written.
    EXPECT_EQ(manager->setDefeatCount(c.kind, 9), c.slot);
    EXPECT_EQ(manager->getDefeatCountAt(c.slot), 9);
  }
  // Kinds without a slot (the boss, a master, the base's initial kind, a
  // hero id past the list) change nothing.
  manager->clearDefeatCounts();
  // Counting such a kind is silent, while setting it answers -1. The slots are read after the
  // whole loop, so a stray count from any of these kinds would be seen.
  for (std::int32_t kind : {701, 301, 500, 31, 300, 0}) {
    manager->countDefeat(kind);
    EXPECT_EQ(manager->setDefeatCount(kind, 5), -1) << kind;
  }
  for (std::int32_t slot = 0; slot < EnemyManager::kDefeatSlotCount; ++slot) {
    EXPECT_EQ(manager->getDefeatCountAt(slot), 0);
  }
  // Slots 0 to 11 only.
  manager->setDefeatCountAt(12, 7);
  // A write outside the range is dropped, and a read there answers -1, which cannot be mistaken
  // for an empty slot's 0.
  manager->setDefeatCountAt(-1, 7);
  manager->setDefeatCountAt(11, 4);
  EXPECT_EQ(manager->getDefeatCountAt(12), -1);
  EXPECT_EQ(manager->getDefeatCountAt(-1), -1);
  EXPECT_EQ(manager->getDefeatCountAt(11), 4);
  // This overload takes a kind, not a slot. Kind 17 belongs to slot 11, so it reads the 4 set
  // three lines above.
  EXPECT_EQ(manager->getDefeatCount(17), 4);
}

TEST_F(EnemyCommandsTest, TheHpScaleByNameScalesTheMembersAndTheHeroesOfTheName) {
  EnemyUnitBase* named = unit("GUARDS");
  MemberEnemy* first = member(*named);
  MemberEnemy* second = member(*named);
  // Started below its maximum of 100, so that the test can tell hit points that were set by the
  // command from hit points left alone.
  second->getStatus()->setHp(40.0f, 0);
  MemberEnemy* other = member(*unit("OTHERS"));
  other->getStatus()->setHp(40.0f, 0);
  HeroActor* same = hero("GUARDS");
  HeroActor* different = hero("RIVAL");

  // 100 percent keeps every maximum: the heroes' and the members'.
  manager->setHpScaleByName("GUARDS", 100.0f);
  // A scale of 100 percent still writes the members' hit points: the second one started at 40 and
  // stands at 100 afterwards.
  EXPECT_FLOAT_EQ(same->status.getMaxHp(), 200.0f);
  EXPECT_FLOAT_EQ(first->getStatus()->getMaxHp(), 100.0f);
  EXPECT_FLOAT_EQ(second->getStatus()->getHp(), 100.0f);

  // The percentage is taken from the unscaled maximum. A member gets 100 * 50 / 100 = 50 hit
  // points, and the hero's maximum goes from 200 to 100, which pulls its 200 hit points down to
  // 100 as well.
  manager->setHpScaleByName("GUARDS", 50.0f);
  EXPECT_FLOAT_EQ(first->getStatus()->getHp(), 50.0f);
  EXPECT_FLOAT_EQ(second->getStatus()->getHp(), 50.0f);
  EXPECT_FLOAT_EQ(same->status.getMaxHp(), 100.0f);
  EXPECT_FLOAT_EQ(same->status.getHp(), 100.0f);  // not above the new maximum
  EXPECT_FLOAT_EQ(different->status.getMaxHp(), 200.0f);
  // This member was set to 40 as well, and keeping that value shows that a unit of another name is
  // not reached at all.
  EXPECT_FLOAT_EQ(other->getStatus()->getHp(), 40.0f);

  // No name reaches nobody, not even unnamed units.
  MemberEnemy* unnamed = member(*unit(""));
  // A plain comparison of names would match the unit called "" and bring its member down to 10, so
  // an empty name has to be turned away before units are compared. A null name is turned away too.
  manager->setHpScaleByName("", 10.0f);
  manager->setHpScaleByName(nullptr, 10.0f);
  EXPECT_FLOAT_EQ(unnamed->getStatus()->getHp(), 100.0f);
}

TEST_F(EnemyCommandsTest, RemovingUnitsByNameTakesTheUnitsTheirRequestsAndTheHeroesOfTheName) {
  // A name no unit has: only the hero actors of that name go.
  EnemyUnitBase* kept = unit("KEPT", 1, 1);
  member(*kept);
  HeroActor* ghost = hero("GHOST");
  HeroActor* rival = hero("RIVAL");
  // The hero goes through the installed hook and also leaves the manager's list: the recorder
  // holds the ghost, and the one hero still listed is the rival.
  manager->removeUnitsByName("GHOST");
  EXPECT_EQ(manager->getBattleUnitCount(), 1);
  EXPECT_EQ(kept->getMemberCount(), 1);
  ASSERT_EQ(removed_.size(), 1u);
  EXPECT_EQ(removed_[0], ghost);
  ASSERT_EQ(manager->getHeroActorCount(), 1);
  EXPECT_EQ(manager->getHeroActor(0), rival);

  // A unit's name: its members leave, its requests go, the unit is removed.
  EnemyUnitBase* doomed = unit("DOOMED", 1, 2);
  MemberEnemy* leaving = member(*doomed);
  // The third argument is the unit's id. The first request belongs to the unit about to be removed
  // (id 2) and the second to the kept one (id 1), both in area 1, so removing by area alone would
  // take one too many.
  manager->queueSpawnRequest(1, 0x1, 2, 501, 2, 1, -1, 1, true);
  manager->queueSpawnRequest(1, 0x1, 1, 501, 2, 1, -1, 1, true);
  manager->removeUnitsByName("DOOMED");
  // The member is detached from its unit but can still be read here; what ends is its tie to the
  // unit.
  EXPECT_EQ(leaving->getUnit(), nullptr);
  ASSERT_EQ(manager->getBattleUnitCount(), 1);
  EXPECT_EQ(manager->getBattleUnit(0), kept);
  ASSERT_EQ(manager->getSpawnRequestCount(), 1);
  EXPECT_EQ(manager->getSpawnRequest(0)->unit, 1);
}

TEST_F(EnemyCommandsTest, WithoutTheHeroesRemovalAHeroLeavesTheListAndTheActorManager) {
  // Takes off the recording hooks that SetUp installed, so the manager has to remove the hero by
  // itself. The recorder staying empty proves that the hook was really out of the way.
  EnemyManager::setHeroUnitHooks(nullptr);
  hero("GHOST");
  manager->removeUnitsByName("GHOST");
  EXPECT_EQ(manager->getHeroActorCount(), 0);
  EXPECT_TRUE(removed_.empty());
}

TEST_F(EnemyCommandsTest, ActivatingByNameArmsTheUnitAndReleasesItsNoSpawnMark) {
  // Two units share the name but stand in different areas, and the first alone has the
  // single-respawn status. That one difference decides below whose spawn requests get armed.
  // Option bit 0 is the no-spawn mark.
  EnemyUnitBase* single = unit("WAVE", 1, 1);
  single->setOptionBit(0);
  single->addStatusBits(EnemyUnitBase::kStatusSingleRespawn);
  EnemyUnitBase* plain = unit("WAVE", 2, 1);
  plain->setOptionBit(0);
  EnemyUnitBase* other = unit("OTHER", 1, 2);
  // Armed is cleared on all three units, and on both requests below, so that a set mark can come
  // from nothing but the activation under test.
  for (EnemyUnitBase* made : {single, plain, other}) made->clearStatusBits(EnemyUnitBase::kStatusArmed);
  manager->queueSpawnRequest(1, 0x1, 1, 501, 2, 1, -1, 1, true);
  manager->queueSpawnRequest(2, 0x1, 1, 501, 2, 1, -1, 1, true);
  for (std::int32_t i = 0; i < 2; ++i) manager->getSpawnRequest(i)->armed = 0;

  manager->activateUnitsByName("WAVE");
  for (EnemyUnitBase* named : {single, plain}) {
    // Activation by name sets the armed status and lifts option bit 0 on each unit of the name.
    // Option bit 23 stays clear, because it is set by the variant that takes a flag, called
    // further down with true.
    EXPECT_NE(named->getStatusBits() & EnemyUnitBase::kStatusArmed, 0u);
    EXPECT_FALSE(named->hasOptionBit(0));
    EXPECT_FALSE(named->hasOptionBit(23));
  }
  EXPECT_EQ(other->getStatusBits() & EnemyUnitBase::kStatusArmed, 0u);
  // Only the unit with status bit 9 arms its area's requests.
  EXPECT_EQ(manager->getSpawnRequest(0)->armed, 1);
  // The second request is for area 2, whose unit lacks the single-respawn status: that unit is
  // armed itself, but its request stays as it was.
  EXPECT_EQ(manager->getSpawnRequest(1)->armed, 0);

  // The same command by the CRC-32 of the name. The true asks for option bit 23 on the units it
  // activates.
  manager->activateUnitsByNameId(ovn::crc32String("OTHER"), true);
  EXPECT_TRUE(other->hasOptionBit(23));

  // Clearing the respawns leaves none (0) and puts the no-spawn mark, option bit 0, on the unit.
  manager->clearRespawnByName("OTHER");
  EXPECT_EQ(other->getRespawnsLeft(), 0);
  EXPECT_TRUE(other->hasOptionBit(0));
}

TEST_F(EnemyCommandsTest, EnoughWipedOutUnitsOfANameWakeTheUnitsNamedToFollow) {
  EnemyUnitBase* next = unit("NEXT", 1, 9);
  next->clearStatusBits(EnemyUnitBase::kStatusArmed);
  std::vector<EnemyUnitBase*> wave;
  for (std::int32_t id : {1, 2}) {
    EnemyUnitBase* made = unit("WAVE", 1, id);
    // Each unit of the wave carries the rule itself: option bit 19, the number of wiped-out units
    // needed (2), and the hashed name of the units to wake. The units to follow are found by that
    // hash, so it must be made from the exact name.
    made->setOptionBit(19);
    made->setWipeNotifyCount(2);
    made->addWipeNotifyId(static_cast<std::int32_t>(ovn::crc32String("NEXT")));
    made->query();
    wave.push_back(made);
  }
  // The unit is brought to the wiped-out mode by two events, the hold first. The assertion on the
  // mode makes sure the wipe really happened before the lack of a reaction is tested.
  wave[0]->fireEvent(EnemyUnitBase::EVENT_HOLD);
  wave[0]->fireEvent(EnemyUnitBase::EVENT_WIPED_OUT);
  ASSERT_EQ(wave[0]->getUnitMode(), EnemyUnitBase::MODE_WIPED_OUT);
  EXPECT_EQ(next->getStatusBits() & EnemyUnitBase::kStatusArmed, 0u) << "one of two";
  // The second wipe brings the count of wiped-out units named WAVE to 2, the number asked for.
  // NEXT is then armed and gets option bit 23, the same two marks that activation by name with its
  // flag on leaves.
  wave[1]->fireEvent(EnemyUnitBase::EVENT_HOLD);
  wave[1]->fireEvent(EnemyUnitBase::EVENT_WIPED_OUT);
  EXPECT_NE(next->getStatusBits() & EnemyUnitBase::kStatusArmed, 0u);
  EXPECT_TRUE(next->hasOptionBit(23));
}

TEST_F(EnemyCommandsTest, TheAreasHpScaleReachesItsSectorUnitsAndTheHeroesOfItsSectors) {
  StageData stage;
  ASSERT_NE(TerritoryManager::create(root_, &stage, "stage", 0, false, true, 0, 1, 0, 0), nullptr);
  TerritoryManager* territory = TerritoryManager::instance();
  // The sector is keyed by the hash of a name, and a hero is matched to it by its own name. That
  // is why the heroes below are called HELD and WEAK.
  TerritorySector* held = territory->addSector(ovn::crc32String("HELD"));
  held->scales[0] = 0.5f;
  TerritorySector* weak = territory->addSector(ovn::crc32String("WEAK"));
  weak->scales[0] = 0.01f;  // never below a tenth
  struct Case {
    const char* what;
    std::int32_t kind;
    std::uint64_t options;
    float expected;
  };
  // Option bit 15 makes a sector unit and bit 7 an ally. The sector's 0.5 reaches an ally sector
  // unit and an enemy plant (100 * 0.5 = 50); with the side reversed, both stay at 100.
  for (const Case c : {Case{"an ally sector unit", 501, (1ull << 15) | (1ull << 7), 50.0f},
                       Case{"a plant of the enemies", 605, 0, 50.0f},
                       Case{"a sector unit of the enemies", 501, 1ull << 15, 100.0f},
                       Case{"an allied plant", 605, 1ull << 7, 100.0f}}) {
    SCOPED_TRACE(c.what);
    EnemyUnitBase* bound = unit("S", 1, 1);
    bound->setUnitKind(c.kind);
    bound->setOptionBits(c.options);
    MemberEnemy* fighter = member(*bound);
    bound->setSector(held);
    manager->applyHpScale(1);
    EXPECT_FLOAT_EQ(fighter->getStatus()->getHp(), c.expected);
    // The member leaves and the unit is removed at the end of each round, so the next round's
    // unit, which has the same area and id, is the only one that applyHpScale finds.
    fighter->leaveUnit(false);
    manager->removeBattleUnit(bound);
  }
  HeroActor* guard = hero("HELD", 1);
  HeroActor* frail = hero("WEAK", 1);
  HeroActor* free = hero("FREE", 1);
  // It has the held sector's name but stands in area 2, so a match by name alone would wrongly
  // halve its maximum.
  HeroActor* elsewhere = hero("HELD", 2);
  manager->applyHpScale(1);
  EXPECT_FLOAT_EQ(guard->status.getMaxHp(), 100.0f);
  // The sector's scale of 0.01 is raised to 0.1 before use: 200 * 0.1 = 20, where the raw scale
  // would have left 2.
  EXPECT_FLOAT_EQ(frail->status.getMaxHp(), 20.0f);
  EXPECT_FLOAT_EQ(free->status.getMaxHp(), 200.0f);
  EXPECT_FLOAT_EQ(elsewhere->status.getMaxHp(), 200.0f);
}

TEST_F(EnemyCommandsTest, TheGroupHpRatioCutsTheHealthyAndChipsTheWeak) {
  EnemyUnitBase* camp1 = unit("A", 1, 1);
  camp1->setCamp(1);
  MemberEnemy* healthy = member(*camp1);
  // The two members lie on either side of the line that a ratio of 0.3 draws at 30 of 100 hit
  // points, one at 35 and one at 25.
  healthy->getStatus()->setHp(35.0f, 0);
  MemberEnemy* weak = member(*camp1);
  weak->getStatus()->setHp(25.0f, 0);
  EnemyUnitBase* camp0 = unit("B", 1, 2);
  camp0->setCamp(0);
  MemberEnemy* ally = member(*camp0);
  ally->getStatus()->setHp(90.0f, 0);
  HeroActor* aiHero = hero("AI");
  // A hero's camp is read from its team. The AI controller is added first and then chosen by its
  // kind, 2, as there must be one of that kind to change to.
  aiHero->setTeam(1);
  aiHero->addController(new ("Ai") ControllerBase(aiHero, 2));
  aiHero->changeController(2);

  manager->setGroupHpRatio(1, 1, 0.3f);
  // Above the line the hit points are cut to it (35 to 30). Below it the ratio would heal, so the
  // member loses a single point instead (25 to 24). The hero's line is its own: 200 * 0.3 = 60.
  EXPECT_FLOAT_EQ(healthy->getStatus()->getHp(), 30.0f);
  EXPECT_FLOAT_EQ(weak->getStatus()->getHp(), 24.0f);
  EXPECT_FLOAT_EQ(ally->getStatus()->getHp(), 90.0f);
  EXPECT_FLOAT_EQ(aiHero->status.getHp(), 60.0f);
}

TEST_F(EnemyCommandsTest, TheHoldAndTheAiSwitchReachEnemiesAndHeroes) {
  EnemyUnitBase* active = unit("A", 1, 1);
  MemberEnemy* awake = member(*active);
  active->setMode(EnemyUnitBase::MODE_BATTLE);
  EnemyUnitBase* waiting = unit("B", 1, 2);
  MemberEnemy* spawning = member(*waiting);
  // The mode is set after the member is added. It is what shields this unit from the AI switch
  // further down.
  waiting->setMode(EnemyUnitBase::MODE_SPAWN_WAIT);
  HeroActor* listed = hero("H");

  manager->setEnemiesHold(true);
  EXPECT_TRUE(manager->isEnemyStop());
  // The hold is bit 0x2 of the stop flags. Pausing uses bit 0x4 of the same flags, so the two can
  // be set and lifted without disturbing each other.
  EXPECT_NE(awake->getStopFlags() & 0x2, 0);
  EXPECT_NE(listed->getStopFlags() & 0x2, 0);
  manager->setEnemiesHold(false);
  EXPECT_EQ(awake->getStopFlags() & 0x2, 0);
  EXPECT_EQ(listed->getStopFlags() & 0x2, 0);

  // Both are woken first, since switching the AI off shows only on a member that was awake.
  awake->setAwake(true);
  spawning->setAwake(true);
  manager->setUnitMembersAi(false);
  EXPECT_TRUE(manager->isAiOffAll());
  EXPECT_FALSE(awake->isAwake());
  EXPECT_TRUE(spawning->isAwake()) << "a unit in its spawn wait is left alone";
  // The second argument picks the side: 1 for allies, 2 for enemies. Switching one side on ends
  // the "all off" state even when no member of that side is there, which is why isAiOffAll() is
  // false while the enemy is still asleep.
  manager->setUnitMembersAiByFaction(true, 1);  // allies only: none here
  EXPECT_FALSE(awake->isAwake());
  EXPECT_FALSE(manager->isAiOffAll());
  manager->setUnitMembersAiByFaction(true, 2);
  EXPECT_TRUE(awake->isAwake());
}

TEST_F(EnemyCommandsTest, AreaCommandsReachOnlyTheAreasUnits) {
  EnemyUnitBase* here = unit("A", 1, 1);
  here->setCamp(1);
  MemberEnemy* inArea = member(*here);
  EnemyUnitBase* sector = unit("S", 1, 2);
  sector->setCamp(1);
  sector->setOptionBit(15);
  MemberEnemy* sectorMember = member(*sector);
  EnemyUnitBase* there = unit("B", 2, 1);
  there->setCamp(1);
  MemberEnemy* elsewhere = member(*there);

  // Sector units only with their flag.
  manager->defeatAreaCamp(1, 1, false, true, false, false);
  // A respawn count of -1 is the value of a unit the command has not touched; a defeat sets it to
  // 0. The sector unit has the same area and camp and is spared by its option bit 15 alone.
  EXPECT_EQ(here->getRespawnsLeft(), 0);
  EXPECT_EQ(sector->getRespawnsLeft(), -1);
  EXPECT_EQ(there->getRespawnsLeft(), -1);
  (void)inArea;
  (void)sectorMember;

  HeroActor* areaHero = hero("H", 1);
  HeroActor* otherHero = hero("I", 2);
  manager->queueSpawnRequest(1, 0x1, 1, 501, 2, 1, -1, 1, true);
  manager->queueSpawnRequest(2, 0x1, 1, 501, 2, 1, -1, 1, true);
  // Unlike the defeat above, this takes the sector unit too: of the three units, just the one in
  // area 2 is left. The area's spawn requests and its hero go with it, the hero through the
  // removal hook.
  manager->removeAreaEnemies(1);
  ASSERT_EQ(manager->getBattleUnitCount(), 1);
  EXPECT_EQ(manager->getBattleUnit(0), there);
  EXPECT_EQ(elsewhere->getUnit(), there);
  ASSERT_EQ(manager->getSpawnRequestCount(), 1);
  EXPECT_EQ(manager->getSpawnRequest(0)->area, 2);
  ASSERT_EQ(removed_.size(), 1u);
  EXPECT_EQ(removed_[0], areaHero);
  (void)otherHero;

  manager->removeAllEnemies();
  EXPECT_EQ(manager->getBattleUnitCount(), 0);
  EXPECT_EQ(manager->getSpawnRequestCount(), 0);
  EXPECT_EQ(manager->getHeroActorCount(), 0);
  EXPECT_EQ(elsewhere->getUnit(), nullptr);
  EXPECT_EQ(removed_.size(), 1u) << "the end of the stage removes heroes without pooling them";
}

TEST_F(EnemyCommandsTest, EveryUnitOfANameIsWithdrawnOrDefeatedAndAnAreasDefeatSparesOtherCamps) {
  // Two units share a name; a third has its own.
  EnemyUnitBase* twins[2] = {unit("TWIN", 1, 1), unit("TWIN", 1, 2)};
  MemberEnemy* twinMembers[2] = {member(*twins[0]), member(*twins[1])};
  MemberEnemy* otherMember = member(*unit("OTHER", 1, 3));
  for (MemberEnemy* spawned : {twinMembers[0], twinMembers[1], otherMember}) {
    // Marks the members as spawned by hand, as these tests never run a spawn.
    spawned->addFlags3(Actor_EnemyBase::kSpawnedFlag);
  }
  manager->withdrawMembersByName("TWIN");
  for (MemberEnemy* twin : twinMembers) EXPECT_EQ(twin->getCurrentStateId(), STATE_ENEMY_BASE_WITHDRAW);
  EXPECT_NE(otherMember->getCurrentStateId(), STATE_ENEMY_BASE_WITHDRAW);
  // Without a battle a forced kill waits for it.
  manager->defeatUnitsByName("TWIN");
  for (MemberEnemy* twin : twinMembers) EXPECT_TRUE(twin->hasUpdateFlag(Actor_EnemyBase::kUpdatePendingKill));
  EXPECT_FALSE(otherMember->hasUpdateFlag(Actor_EnemyBase::kUpdatePendingKill));

  // An area's defeat of camp 1 (the event's "enemy_all_kill") leaves camp 2.
  EnemyUnitBase* camps[2] = {unit("FOE", 2, 1), unit("ALLY", 2, 2)};
  // Both units are in area 2 and differ by camp, so sparing the second can come from nothing but
  // the camp argument.
  camps[0]->setCamp(1);
  camps[1]->setCamp(2);
  manager->defeatAreaCamp(2, 1, false, true, false, false);
  EXPECT_EQ(camps[0]->getRespawnsLeft(), 0);
  EXPECT_EQ(camps[1]->getRespawnsLeft(), -1);
}

TEST_F(EnemyCommandsTest, StandbyUnitsAndAttackOpeningsFollowTheUnitsBitsAndTheSubAreaLimit) {
  EnemyUnitBase* standby = unit("A", 1, 4);
  standby->setOptionBit(4);
  standby->setMode(EnemyUnitBase::MODE_SPAWN_WAIT);
  EnemyUnitBase* called = unit("B", 1, 5);
  called->setOptionBit(4);
  called->setOptionBit(5);
  called->setMode(EnemyUnitBase::MODE_SPAWN_WAIT);
  EnemyUnitBase* fighting = unit("C", 1, 6);
  fighting->setOptionBit(4);
  fighting->setMode(EnemyUnitBase::MODE_BATTLE);
  // A standby unit has option bit 4, lacks bit 5 and is in its spawn wait. The second unit fails
  // by bit 5 and the third by its mode, which leaves one.
  EXPECT_EQ(manager->countStandbyUnits(1, 0x1), 1);
  EXPECT_EQ(manager->countStandbyUnits(1, 0x2), 0);
  // With a single candidate the random pick is certain, so its id, 4, can be compared directly. No
  // candidate gives -1.
  EXPECT_EQ(manager->pickRandomStandbyUnit(1, 0x1), 4);
  EXPECT_EQ(manager->pickRandomStandbyUnit(2, 0x1), -1);
  // The count by name looks at area, sub area, mode and name, not at the standby bits: unit B is
  // counted here although its bit 5 kept it out of the standby count.
  EXPECT_EQ(manager->countUnitsByName(1, 0x1, EnemyUnitBase::MODE_SPAWN_WAIT, ovn::crc32String("B")), 1);
  EXPECT_EQ(manager->countUnitsByName(1, 0x1, EnemyUnitBase::MODE_BATTLE, ovn::crc32String("B")), 0);

  // Without the area's sub area there is always an opening.
  EXPECT_TRUE(manager->hasAttackOpening(1, 0x1, 501, false));
  EnemyAreaManager* areas = EnemyAreaManager::createInstance(root_);
  ASSERT_NE(areas, nullptr);
  areas->setSubArea(1);
  areas->addSubArea(1, 0);
  // The 2 is the number of attackers the sub area allows for kind 501. The two units put into
  // attack mode below use it up.
  areas->setSubAreaLimits(1, 0x1, 2, 0, 0, 0);
  for (EnemyUnitBase* attacker : {standby, called}) {
    attacker->setMode(EnemyUnitBase::MODE_ATTACK);
    attacker->setActive(true);
  }
  EXPECT_FALSE(manager->hasAttackOpening(1, 0x1, 501, false));
  // The limit is kept for each kind: two attackers of kind 501 leave the way open for 502.
  EXPECT_TRUE(manager->hasAttackOpening(1, 0x1, 502, false));
  called->setOptionBit(9);
  // With the last argument true, the attackers with option bit 9 are counted instead. That is one
  // of the two allowed, so there is room.
  EXPECT_TRUE(manager->hasAttackOpening(1, 0x1, 501, true)) << "one attacker with option bit 9";
  // An inactive unit no longer counts as an attacker, even though it keeps its attack mode: one of
  // two is left.
  called->setActive(false);
  EXPECT_TRUE(manager->hasAttackOpening(1, 0x1, 501, false));
  // The area manager is a single shared instance, so it is destroyed here; otherwise its limits
  // would still apply to the tests that run after this one.
  EnemyAreaManager::destroy();
}

TEST_F(EnemyCommandsTest, TheFurtherUnitCountsAndStandbyDrawsSelectByBitsModesAndExclusions) {
  // Standby units of area 1: id 11 kind 501 level 1 (members at 1), id 12
  // kind 501 level 1 with members at 3, id 13 kind 502 level 2.
  auto standby = [&](std::int32_t id, std::int32_t kind, std::int32_t level, std::int32_t variant) {
    EnemyUnitBase* made = manager->createBattleUnit(1, minionEquipmentKind(kind), level);
    made->setAreaId(1);
    made->setUnitId(id);
    made->setSubAreaMask(0x1);
    made->setUnitKind(kind);
    // A variant of -1 leaves the members at the unit's own level; another value is the level of
    // the members themselves. Units 11 and 12 differ in this alone.
    made->setVariant(variant);
    made->setOptionBit(4);
    made->setMode(EnemyUnitBase::MODE_SPAWN_WAIT);
    return made;
  };
  standby(11, 501, 1, -1);
  standby(12, 501, 1, 3);
  standby(13, 502, 2, -1);
  using Exclusion = EnemyManager::StandbyExclusion;
  struct Draw {
    const char* what;
    std::vector<Exclusion> excluded;
    std::vector<std::int32_t> excludedIds;
    std::vector<std::int32_t> possible;  // empty: -1
  };
  // An exclusion holds kind, unit level and members' level, and all three must match. {501, 1, 1}
  // removes unit 11 but not 12, whose members are at 3, and {502, 2, 2} removes 13, so 12 is left.
  // {501, 2, 1} removes none, as no 501 unit has level 2.
  for (const Draw& d : {Draw{"nothing excluded", {}, {}, {11, 12, 13}},
                        Draw{"the members' level tells 11 from 12", {{501, 1, 1}, {502, 2, 2}}, {}, {12}},
                        Draw{"the spawn record's level", {{501, 1, 3}}, {}, {11, 13}},
                        Draw{"a level alone matches nothing", {{501, 2, 1}}, {}, {11, 12, 13}},
                        Draw{"every standby unit excluded", {{501, 1, 1}, {501, 1, 3}, {502, 2, 2}}, {}, {}},
                        Draw{"by ids", {}, {11, 13}, {12}}, Draw{"every id excluded", {}, {13, 12, 11}, {}}}) {
    SCOPED_TRACE(d.what);
    // The pick is random, so it is repeated. Each draw must be one of the possible ids; the loop
    // does not ask that every possible id turns up.
    for (int draw = 0; draw < 12; ++draw) {
      // The case decides which of the two commands is tested: a list of ids calls the one by ids,
      // an empty one the one by exclusions.
      const std::int32_t picked = d.excludedIds.empty()
                                      ? manager->pickRandomStandbyUnitExcept(1, 0x1, d.excluded)
                                      : manager->pickRandomStandbyUnitExceptIds(1, 0x1, d.excludedIds);
      if (d.possible.empty()) {
        EXPECT_EQ(picked, -1);
      } else {
        EXPECT_NE(std::find(d.possible.begin(), d.possible.end(), picked), d.possible.end()) << picked;
      }
    }
  }
  EXPECT_EQ(manager->pickRandomStandbyUnitExceptIds(1, 0x2, std::vector<std::int32_t>{}), -1) << "another sub area";

  // The pairs around these units tell the conditions apart: FIVE has bit 5 without bit 4, and AWAY
  // has both bits but stands in area 2. Just CALLED may count for area 1.
  EnemyUnitBase* called = unit("CALLED", 1, 20);
  called->setOptionBit(4);
  called->setOptionBit(5);
  unit("FIVE", 1, 21)->setOptionBit(5);
  EnemyUnitBase* calledElsewhere = unit("AWAY", 2, 22);
  calledElsewhere->setOptionBit(4);
  calledElsewhere->setOptionBit(5);
  unit("ONCE", 1, 23)->addStatusBits(EnemyUnitBase::kStatusSingleRespawn);
  // Made without the helper because it needs equipment kind 7, which makes it a flying unit. The
  // flying and the walking unit get different sub areas, 0x1 and 0x4, for the counts below.
  EnemyUnitBase* flier = manager->createBattleUnit(1, 7, 1);  // a floating unit
  flier->setAreaId(1);
  flier->setSubAreaMask(0x1);
  flier->setMode(EnemyUnitBase::MODE_APPROACH);
  EnemyUnitBase* walker = unit("WALKER", 1, 25);
  walker->setMode(EnemyUnitBase::MODE_APPROACH);
  walker->setSubAreaMask(0x4);
  struct Count {
    const char* what;
    std::int32_t area;
    std::uint32_t mask;
    std::int32_t bits45;
    std::int32_t singleRespawn;
    std::int32_t approachingFliers;
    std::int32_t approachingWalkers;
  };
  for (const Count& c : {Count{"the first sub area", 1, 0x1, 1, 1, 0, 1}, Count{"outside it", 1, 0x2, 0, 0, 1, 1},
                         Count{"the walker's sub area", 1, 0x4, 0, 0, 1, 0}, Count{"another area", 2, 0x1, 1, 0, 0, 0}}) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(manager->countUnitsWithOptionBits45(c.area, c.mask), c.bits45);
    EXPECT_EQ(manager->countSingleRespawnUnits(c.area, c.mask), c.singleRespawn);
    // Counts the approaching units of the area whose sub area is not in the mask, fliers for 1 and
    // the others for 0. With mask 0x1 the flier is inside and the walker outside, giving 0 and 1;
    // with 0x4 it is the other way round; with 0x2 both are outside.
    EXPECT_EQ(manager->countApproachingUnitsOutside(c.area, c.mask, 1), c.approachingFliers);
    EXPECT_EQ(manager->countApproachingUnitsOutside(c.area, c.mask, 0), c.approachingWalkers);
  }
}

TEST_F(EnemyCommandsTest, MemberQueriesAndThePlayerHandedToThoseWaitingForATarget) {
  EnemyUnitBase* first = unit("FIRST", 1, 1);
  first->setActive(true);
  MemberEnemy* shown = member(*first);
  shown->addActorFlags(ActorBase::kActorActive);
  // This one is hidden: it is left out of the count of shown members but is still collected by
  // kind later.
  member(*first)->removeActorFlags(ActorBase::kActorActive);
  EnemyUnitBase* second = unit("SECOND", 1, 2);
  second->setSubAreaMask(0x2);
  second->setUnitKind(502);
  // Option bit 7 makes this the allies' unit.
  second->setOptionBit(7);
  MemberEnemy* dying = member(*second);
  dying->addActorFlags(ActorBase::kActorActive | ActorBase::kActorDefeated);
  MemberEnemy* ally = member(*second);
  ally->addActorFlags(ActorBase::kActorActive);
  second->setActive(false);  // adding members made it active
  EnemyUnitBase* away = unit("AWAY", 2, 3);
  away->setActive(true);
  member(*away)->addActorFlags(ActorBase::kActorActive);

  // A sub area of -1 means the whole area: one shown member in 0x1 and two in 0x2 make 3. A dying
  // member still counts as shown, and so do the members of an inactive unit.
  for (const auto& [subArea, count] : {std::pair{-1, 3}, std::pair{0x1, 1}, std::pair{0x2, 2}, std::pair{0x4, 0}}) {
    EXPECT_EQ(manager->countShownMembers(1, subArea), count) << subArea;
  }
  // The living allies are counted although their unit is inactive; the defeated flag is what rules
  // a member out.
  EXPECT_EQ(manager->countLivingAllyMembers(), 1);
  EXPECT_EQ(manager->getFirstLivingAllyMember(), ally) << "the dying member is passed over";
  ally->addActorFlags(ActorBase::kActorDefeated);
  EXPECT_EQ(manager->countLivingAllyMembers(), 0);
  EXPECT_EQ(manager->getFirstLivingAllyMember(), nullptr);

  // Without a player nothing is collected or handed out.
  std::vector<ActorBase*> out{shown};
  const std::vector<std::int32_t> kinds{501, 502};
  // The list goes in with an entry and comes out empty: it is cleared even when there is no player
  // to collect for.
  manager->collectMembersOfKinds(kinds, out);
  EXPECT_TRUE(out.empty());
  GameTask* game = GameTask::createInstance(root_);
  ASSERT_NE(game, nullptr);
  HeroActor* player = hero("PLAYER", 1);
  player->addActorFlags(ActorBase::kActorPlayer | ActorBase::kActorActive);
  game->setPlayer(player);
  manager->collectMembersOfKinds(kinds, out);
  EXPECT_EQ(out.size(), 2u) << "the first unit's two members; the second unit is not active";
  second->setActive(true);
  // Each call starts the list afresh, so the first unit's members are gone. Here the dying member
  // is included, and the order is that in which the members were added.
  manager->collectMembersOfKinds(std::vector<std::int32_t>{502}, out);
  EXPECT_EQ(out, (std::vector<ActorBase*>{dying, ally}));

  // Bit 0x40 of the second flags marks an actor that waits for a target. The ally and the busy
  // hero go without it, and must be passed over below.
  shown->addFlags2(0x40);
  HeroActor* waiting = hero("WAITING", 2);
  auto* waitingAi = new ("TargetAi") TargetAi(waiting);
  waiting->addController(waitingAi);
  waiting->addFlags2(0x40);
  HeroActor* busy = hero("BUSY", 1);
  auto* busyAi = new ("TargetAi") TargetAi(busy);
  busy->addController(busyAi);
  // An enemy gets the player as its own target, while a hero gets it through its AI controller, so
  // the two are read back in different ways.
  manager->handPlayerToWaitingActors();
  ovn::WeakHandle target;
  ASSERT_TRUE(shown->getTarget(target));
  EXPECT_EQ(target.get<ActorBase>(), player);
  EXPECT_FALSE(ally->getTarget(target));
  EXPECT_EQ(waitingAi->target.get<ActorBase>(), player) << "whatever its area";
  EXPECT_FALSE(busyAi->target.isAlive());
}

TEST_F(EnemyCommandsTest, TheLandingPointNeedsAClearLineAndGroundBelow) {
  jux::CollisionManager::create();
  const jux::CollisionFilter ground{jux::CollisionGroup::GROUND, 0xFFFFFFFFu, 0};
  auto floorShape = std::make_unique<jux::CollisionShapeBox>(200.0f, 1.0f, 200.0f);
  // The body is given a bare pointer to its shape, and the manager one to the body, while the test
  // owns both. Hence each body is taken out of the manager before the end of the test destroys it.
  auto floor = std::make_unique<jux::CollisionObjectStatic>(floorShape.get(), ground, nullptr);
  // The box sizes are full lengths: a height of 1 around -0.5 puts the top at 0, and a depth of
  // 200 ends the floor at z = 100.
  floor->setPosition(Vector4{0.0f, -0.5f, 0.0f, 0.0f});  // its top at 0
  jux::CollisionManager::instance_->addObject(floor.get());
  const Vector4 from{0.0f, 0.0f, 0.0f, 1.0f};
  const Vector4 ahead{0.0f, 0.0f, 1.0f, 0.0f};

  // The point is drawn at random, so twenty draws are held against the limits instead of one
  // against a fixed result.
  for (int draw = 0; draw < 20; ++draw) {
    Vector4 out{};
    ASSERT_TRUE(manager->findLandingPoint(1, from, ahead, out));
    const float distance = std::sqrt(out.x * out.x + out.z * out.z);
    EXPECT_GE(distance, 10.0f - 1e-3f);
    EXPECT_LE(distance, 24.0f + 1e-3f);
    // The angle is measured from +z, the direction passed in. The whole sector is 0.425 of a half
    // turn, 76.5 degrees, so a point may lie up to 38.25 degrees to either side.
    EXPECT_LE(std::fabs(std::atan2(out.x, out.z)), 0.425f * 3.14159265f / 2.0f + 1e-3f);
    EXPECT_NEAR(out.y, 0.1f, 0.01f);  // the shapes keep a small margin
  }

  // A wall across the way: every candidate beyond it is free, but the
  // straight line there is blocked.
  auto wallShape = std::make_unique<jux::CollisionShapeBox>(40.0f, 10.0f, 1.0f);
  auto wall = std::make_unique<jux::CollisionObjectStatic>(wallShape.get(), ground, nullptr);
  // At z = 5 the lines to the candidates are at most about 4 to the side (5 * tan 38.25°), well
  // within the wall's 20, so none can pass around it. The nearest candidates lie at about z = 7.9,
  // behind the wall.
  wall->setPosition(Vector4{0.0f, 0.0f, 5.0f, 0.0f});
  jux::CollisionManager::instance_->addObject(wall.get());
  for (int draw = 0; draw < 20; ++draw) {
    Vector4 out{};
    EXPECT_FALSE(manager->findLandingPoint(1, from, ahead, out));
  }
  jux::CollisionManager::instance_->removeObject(wall.get());

  // Facing away from the floor's edge: no ground under the candidate.
  const Vector4 edge{0.0f, 0.0f, 99.0f, 1.0f};
  Vector4 out{};
  // From z = 99 even the nearest candidate lands at about z = 107, beyond the floor's end at 100.
  // The wall is gone by now, so the missing ground is what makes the search fail.
  EXPECT_FALSE(manager->findLandingPoint(1, edge, ahead, out));
  jux::CollisionManager::instance_->removeObject(floor.get());
  jux::CollisionManager::destroy();
}

TEST_F(EnemyCommandsTest, BattleEnemiesAndTheFakeBlowOffFollowThePlayersArea) {
  GameTask* game = GameTask::createInstance(root_);
  ASSERT_NE(game, nullptr);
  HeroActor* player = hero("PLAYER", 1);
  player->addActorFlags(ActorBase::kActorPlayer | ActorBase::kActorActive);
  // The collecting commands take the area from the player, so it has to be set before they are
  // called.
  game->setPlayer(player);

  EnemyUnitBase* sector = unit("S", 1, 1);
  sector->setOptionBit(15);
  sector->setActive(true);
  sector->setMode(EnemyUnitBase::MODE_BATTLE);
  MemberEnemy* fighter = member(*sector);
  EnemyUnitBase* plain = unit("P", 1, 2);
  plain->setActive(true);
  plain->setMode(EnemyUnitBase::MODE_BATTLE);
  MemberEnemy* first = member(*plain);
  MemberEnemy* hidden = member(*plain);
  hidden->removeActorFlags(ActorBase::kActorActive);
  EnemyUnitBase* waiting = unit("W", 1, 3);
  waiting->setOptionBit(15);
  waiting->setActive(true);
  waiting->setMode(EnemyUnitBase::MODE_SPAWN_WAIT);
  member(*waiting);

  // The list starts with the player in it, which shows that collecting clears it first.
  std::vector<ActorBase*> out{player};
  manager->collectBattleEnemies(out);
  // The sector unit in battle is the one that qualifies: the plain unit lacks option bit 15, and
  // the waiting one has it but is not in battle.
  EXPECT_EQ(out, std::vector<ActorBase*>{fighter});
  // The false keeps what the list already holds. The fighter is therefore in it twice, once from
  // the call before and once as a member of kind 501.
  manager->collectBattleEnemiesOfKind(501, out, false);
  // One of the plain unit's two members is shown: its first one counts.
  EXPECT_EQ(out, (std::vector<ActorBase*>{fighter, fighter, first}));
  // The true clears the list first, and with no unit of kind 502 it stays empty.
  manager->collectBattleEnemiesOfKind(502, out, true);
  EXPECT_TRUE(out.empty());
  player->setArea(1, 0);  // out of every sub area
  manager->collectBattleEnemies(out);
  EXPECT_TRUE(out.empty());

  // Offline only the hits: the shown actors of the area in the camp.
  HeroActor* rival = hero("RIVAL", 1);
  rival->setTeam(1);
  rival->addActorFlags(ActorBase::kActorActive);
  HeroActor* away = hero("AWAY", 2);
  away->setTeam(1);
  away->addActorFlags(ActorBase::kActorActive);
  // The arguments are the area and the camp. The rival hero matches both; the other hero of its
  // team stands in area 2, and the player is of camp 0.
  manager->fakeBlowOff(1, 1);
  ASSERT_EQ(rival->hits.size(), 1u);
  EXPECT_EQ(rival->hits[0].reactionId, ovn::crc32String("fakeBlowOff"));
  EXPECT_EQ(rival->hits[0].attackFlags, 33u);
  EXPECT_EQ(rival->hits[0].hitByte3, 4);
  EXPECT_FLOAT_EQ(rival->hits[0].speedPercent, 120.0f);
  EXPECT_FLOAT_EQ(rival->hits[0].tiltRange, 20.0f);
  EXPECT_TRUE(away->hits.empty());
  EXPECT_TRUE(player->hits.empty()) << "the player's camp is 0";
  // Members of units get a hit of another make than the heroes: one attack flag, 0x20000, in place
  // of the heroes' 33.
  ASSERT_EQ(first->hits.size(), 1u);
  EXPECT_EQ(first->hits[0].attackFlags, 0x20000u);
  EXPECT_TRUE(hidden->hits.empty());
}

TEST_F(EnemyCommandsTest, TheSmallUnitOperations) {
  EnemyUnitBase* plant = unit("PLANT", 1, 1);
  plant->setUnitKind(605);
  plant->setOptionBit(0);
  plant->clearStatusBits(EnemyUnitBase::kStatusArmed);
  EnemyUnitBase* soldier = unit("SOLDIER", 1, 2);
  soldier->setOptionBit(0);
  // Takes an area and a kind. It lifts the no-spawn mark and arms the unit, so the soldier unit,
  // of kind 501, keeps its mark.
  manager->releaseNoSpawnByKind(1, 605);
  EXPECT_FALSE(plant->hasOptionBit(0));
  EXPECT_NE(plant->getStatusBits() & EnemyUnitBase::kStatusArmed, 0u);
  EXPECT_TRUE(soldier->hasOptionBit(0));

  MemberEnemy* listed = member(*soldier);
  // Made without the helper on purpose: it stands in area 1 but is added to no unit, which is the
  // condition the next command looks for.
  auto* loose = new ("MemberEnemy") MemberEnemy(manager_->container(0));
  loose->setArea(1, 0x1);
  manager->markUnitlessEnemies(1, false);
  // The mark is held in bits 0x4 and 0x8 of the fourth flags. With false the command sets the
  // lower one alone.
  EXPECT_EQ(loose->getFlags4() & 0xC, 0x4u);
  EXPECT_EQ(listed->getFlags4() & 0xC, 0u);
  manager->removeMemberFromUnits(listed);
  EXPECT_EQ(soldier->getMemberCount(), 0);
  EXPECT_EQ(listed->getUnit(), nullptr);

  hero("HERO")->addFlags2(0x20);
  EXPECT_TRUE(manager->hasUnitOrHeroNamed("PLANT"));
  EXPECT_TRUE(manager->hasUnitOrHeroNamed("HERO"));
  EXPECT_FALSE(manager->hasUnitOrHeroNamed("NOBODY"));
  // Units and heroes are both searched, but an empty name is answered with false.
  EXPECT_FALSE(manager->hasUnitOrHeroNamed(""));

  plant->setActive(false);
  manager->queueSpawnRequest(2, 0x1, 1, 501, 0, 1, -1, 1, true);  // any area's request holds it
  // The request is for area 2 while the units are in area 1; one left anywhere is enough to say
  // no.
  EXPECT_FALSE(manager->isEverythingSettled());
  manager->dropAreaRequests(2);
  EXPECT_TRUE(manager->isEverythingSettled());
  EXPECT_NE(plant->getStatusBits() & EnemyUnitBase::kStatusActive, 0u);
}

TEST_F(EnemyCommandsTest, ReleasingATargetResetsTheAisOfTheAreasShownHeroesThatChaseIt) {
  RecordingActor* leaving = makeReady(ActorBase::kCategoryHero, "LEAVING");
  struct Case {
    const char* what;
    std::int32_t area;
    bool shown;
    bool chases;
    bool released;
  };
  for (const Case c : {Case{"a shown chaser", 1, true, true, true}, Case{"a hidden chaser", 1, false, true, false},
                       Case{"a chaser elsewhere", 2, true, true, false},
                       Case{"a hero after someone else", 1, true, false, false}}) {
    SCOPED_TRACE(c.what);
    HeroActor* chaser = hero("CHASER", c.area);
    if (c.shown) chaser->addActorFlags(ActorBase::kActorActive);
    auto* ai = new ("TargetAi") TargetAi(chaser);
    chaser->addController(ai);
    // The hero that chases someone else targets itself, so that its handle is alive. A dead handle
    // after the call can then come from nothing but the reset.
    ai->target = c.chases ? leaving->getSelfHandle() : chaser->getSelfHandle();
    manager->releaseTarget(1, leaving);
    EXPECT_EQ(!ai->target.isAlive(), c.released);
    // A released AI is reset and also restarted, once. The others get neither.
    EXPECT_EQ(ai->restarts, c.released ? 1 : 0);
    // Taken off the list so that the next round's hero is the only chaser the command can find.
    manager->removeHeroActor(chaser);
  }
}

TEST_F(EnemyCommandsTest, PausingStopsTheLivingEnemiesInTheirWaitAndTheDropLiftsTheShownOnes) {
  EnemyUnitBase* owner = unit("A", 1, 1);
  MemberEnemy* walking = member(*owner);
  walking->changeState(3, true, 0);
  // Set by hand so that the pause has something to take away: it clears this flag and sends the
  // member from state 3 to its wait, state 2.
  walking->addActorFlags(0x4);
  MemberEnemy* dying = member(*owner);
  dying->changeState(3, true, 0);
  // The defeated flag is what keeps this member out of the pause: it stays in state 3 with no stop
  // flag.
  dying->addActorFlags(ActorBase::kActorDefeated);
  HeroActor* listed = hero("H");

  manager->setEnemiesPaused(true);
  EXPECT_NE(walking->getStopFlags() & 0x4, 0);
  EXPECT_EQ(walking->getCurrentStateId(), 2u);
  EXPECT_EQ(walking->getActorFlags() & 0x4, 0u);
  EXPECT_EQ(dying->getStopFlags() & 0x4, 0) << "a dying enemy is left alone";
  EXPECT_EQ(dying->getCurrentStateId(), 3u);
  EXPECT_NE(listed->getStopFlags() & 0x4, 0);
  manager->setEnemiesPaused(false);
  EXPECT_EQ(walking->getStopFlags() & 0x4, 0);
  EXPECT_EQ(listed->getStopFlags() & 0x4, 0);

  // Without the active flag the member counts as hidden, so the drop must leave it at height 0.
  dying->removeActorFlags(ActorBase::kActorActive);
  manager->dropEnemiesToHeight(30.0f);
  // The drop sets the height directly, marks the member as airborne and puts it into state 35, all
  // within the one call.
  EXPECT_FLOAT_EQ(walking->getPosition().y, 30.0f);
  EXPECT_EQ(walking->getCurrentStateId(), 35u);
  EXPECT_TRUE(walking->hasActorFlag(ActorBase::kActorAirborne));
  EXPECT_FLOAT_EQ(dying->getPosition().y, 0.0f) << "hidden";
}

TEST_F(EnemyCommandsTest, OnlineTheFakeBlowOffTellsThePeersWhichMembersHeroesItBlewOff) {
  GameTask* game = GameTask::createInstance(root_);
  ASSERT_NE(game, nullptr);
  HeroActor* player = hero("PLAYER", 1);
  game->setPlayer(player);
  NetTask* net = NetTask::create(root_);
  ASSERT_NE(net, nullptr);
  net->setOnlineFlag(0, true);
  // The first argument is the local member, 0; the room also has members 3 and 5, who are the
  // peers to be told.
  OnlineRoom room(0, {0, 3, 5});
  NetMatching* match = NetMatching::createInstance();
  ASSERT_NE(match, nullptr);
  // Member 3's hero stands in the area in camp 1; member 5's is of camp 0.
  HeroActor* rival = hero("RIVAL", 1);
  rival->setTeam(1);
  HeroActor* friendly = hero("FRIEND", 1);
  friendly->setTeam(0);
  match->attachPlayerActor(rival->getSelfHandle(), 3);
  match->attachPlayerActor(friendly->getSelfHandle(), 5);
  // An AI hero has an index past the members' (16 and up): the receivers
  // read bit 16 as the kind of blow-off, so it takes no bit.
  HeroActor* aiHero = hero("AI", 1);
  aiHero->setTeam(1);
  // The enemies' entries up to that index are registered first, as the AI hero is attached to one
  // of them right after.
  test::registerNetEnemiesUpTo(*match, NetMatching::kFirstEnemyIndex);
  match->attachEnemyActor(aiHero->getSelfHandle(), NetMatching::kFirstEnemyIndex);
  ASSERT_EQ(NetMatching::netIndexOf(aiHero), NetMatching::kFirstEnemyIndex);
  // Empties the queues, so that packets sent while the room was set up are not taken for the
  // blow-off's.
  if (ovn::PacketManager* packets = ovn::PacketManager::getInstance()) packets->clearQueues();

  manager->fakeBlowOff(1, 1);
  std::vector<ovn::test::QueuedPacket> sent;
  for (const auto& packet : ovn::test::queuedPackets()) {
    if ((packet.kind & ovn::KIND_EVENT) && packet.type == EnemyManager::kFakeBlowOffPacket) sent.push_back(packet);
  }
  // One record for each peer, each with the member mask.
  std::uint32_t peers = 0;
  ASSERT_FALSE(sent.empty());
  for (const auto& packet : sent) {
    // A packet's mask says who receives it; the payload says whose heroes were hit. They are
    // checked apart, since member 5 is told of the blow-off although its own hero was spared.
    peers |= packet.mask;
    ASSERT_EQ(packet.payload.size(), 4u);
    // The mask is four bytes with the lowest first. Member 3 gives 1 << 3 = 8 in the first byte. A
    // bit for the AI hero's index would land in a later byte, so those must be 0.
    EXPECT_EQ(packet.payload[0], 1u << 3);
    EXPECT_EQ(packet.payload[1] | packet.payload[2] | packet.payload[3], 0);
  }
  // Bits 3 and 5 together, 8 + 32 = 40: both peers are addressed and the local member 0 is not.
  EXPECT_EQ(peers, (1u << 3) | (1u << 5));
  NetMatching::destroyInstance();
}

TEST_F(EnemyCommandsTest, UnitsShowAndHideByTheirOptionFilter) {
  EnemyUnitBase* plain = unit("A", 1, 1);
  MemberEnemy* plainMember = member(*plain);
  EnemyUnitBase* marked = unit("B", 1, 2);
  marked->setOptionBit(7);
  MemberEnemy* markedMember = member(*marked);
  EnemyUnitBase* idle = unit("C", 1, 3);
  MemberEnemy* idleMember = member(*idle);
  EnemyUnitBase* typeOne = unit("D", 1, 4);
  typeOne->setUnitType(1);
  MemberEnemy* typeOneMember = member(*typeOne);
  for (EnemyUnitBase* u : {plain, marked, typeOne}) u->setActive(true);
  // Comes after its member was added, because adding a member makes the unit active again.
  idle->setActive(false);
  // What an untouched member reports is not assumed: it is noted here and compared at the end.
  const bool before = idleMember->isPresent();
  const bool typeOneBefore = typeOneMember->isPresent();
  // Shows the units first, so that each hide below starts from a known, visible state.
  manager->setUnitsVisible(true, 0);
  ASSERT_TRUE(plainMember->isPresent());

  manager->setUnitsVisible(false, 1);  // only the units of option bit 7
  // Hiding a part of the units is enough for the manager to report them as hidden; showing with
  // filter 0 ends that.
  EXPECT_TRUE(manager->areUnitsHidden());
  EXPECT_FALSE(markedMember->isPresent());
  EXPECT_TRUE(plainMember->isPresent());
  manager->setUnitsVisible(false, 2);  // only those without it
  EXPECT_FALSE(plainMember->isPresent());
  manager->setUnitsVisible(true, 0);  // every active unit but of type 1
  EXPECT_FALSE(manager->areUnitsHidden());
  EXPECT_TRUE(plainMember->isPresent());
  EXPECT_TRUE(markedMember->isPresent());
  manager->setUnitsVisible(false, 0);
  EXPECT_FALSE(plainMember->isPresent());
  EXPECT_EQ(idleMember->isPresent(), before) << "an inactive unit is left alone";
  EXPECT_EQ(typeOneMember->isPresent(), typeOneBefore) << "a unit of type 1 is left alone";
}

}  // namespace vask::test::enemy_commands_test
