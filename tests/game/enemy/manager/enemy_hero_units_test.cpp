// The hero units: records and heroes made from the stage's entries, the
// event commands' settings, placement into areas, pursuit of the player and
// the bounds check that brings a fallen hero back.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

#include "engine/core/name_id.h"
#include "game/actor/enemy_side.h"
#include "game/enemy/actor/actor_enemy_base.h"
#include "game/enemy/area/enemy_area_manager.h"
#include "game/enemy/manager/enemy_manager.h"
#include "game/stage/game_task.h"
#include "tests/game/enemy/area/area_range_fixture.h"
#include "tests/game/enemy/manager/enemy_manager_fixture.h"

namespace vask {
namespace enemy_hero_units_test {

using ovn::math::Vector4;

// The hero factory below is a plain function reached through a pointer, so it cannot see the
// fixture; what it is asked to make is noted in these file-wide lists instead. They outlive a
// single test, which is why SetUp clears each of them, and entry i of a list belongs to the i-th
// hero made in the test.
test::Log heroLog;
std::vector<std::uint32_t> madeFlags;
std::vector<std::int32_t> madeSides;
std::vector<float> madeFirstVectorX;

// The hero class of the tests: a recording hero of the character with the
// side as its team, with an idle controller and a hero AI controller.
ActorBase* createTestHero(ovn::TaskBase* parent, const char* name, std::int32_t value, std::uint32_t heroFlags,
                          std::int32_t charaId, const SpawnDescription& setup) {
  // Both controllers are attached at once so that a test can tell from getControllerKind() which
  // one the manager has switched the hero to: CON_NONE while out of play, CON_AI once it acts.
  auto* hero = new ("RecordingActor") test::RecordingActor(parent, name, ActorBase::kCategoryHero, heroLog);
  hero->setCharaId(charaId);
  hero->setTeam(value);
  hero->addController(new ("Controller") test::RecordingController(hero, CON_NONE, heroLog));
  hero->addController(new ("Controller") test::RecordingController(hero, CON_AI, heroLog));
  madeFlags.push_back(heroFlags);
  madeSides.push_back(value);
  // The x of the first vector is enough to tell the placement that was handed in (5 in the tests)
  // from a zeroed one.
  madeFirstVectorX.push_back(setup.vectors[0].x);
  return hero;
}
const ovn::WeakHandle* noSupport(ActorBase*, std::int32_t) { return nullptr; }
constexpr ActorManager::HeroClass kTestHeroClass{&createTestHero, &noSupport, nullptr};

// Rampage levels the heroes were given, by name id.
std::vector<std::pair<std::uint32_t, std::int32_t>> rampageCalls;
// What the second hook reports as a hero's current level. The first hook only notes its call and
// does not change this value, so a test sets it by hand.
std::int32_t heroRampage = 0;
const EnemyManager::HeroUnitHooks kHooks = {
    [](ActorBase& hero, std::int32_t level) { rampageCalls.emplace_back(hero.getNameHash(), level); },
    [](const ActorBase&) { return heroRampage; },
    nullptr,
};

// snprintf always ends the name inside its field, so a name without an end cannot be made here;
// the test that needs one overwrites the field afterwards.
CharaData entry(std::int32_t number, std::int32_t charaId, const char* name) {
  CharaData data;
  data.charaListIndex_ = number;
  data.charaId_ = charaId;
  std::snprintf(data.charaName, sizeof data.charaName, "%s", name);
  return data;
}

// Sets up the manager with a hero class and rampage hooks that only record, so the tests can check
// the records, the hero actors and the calls made on them.
class EnemyHeroUnitsTest : public test::EnemyManagerFixture {
protected:
  void SetUp() override {
    EnemyManagerFixture::SetUp();
    heroLog.clear();
    madeFlags.clear();
    madeSides.clear();
    madeFirstVectorX.clear();
    rampageCalls.clear();
    heroRampage = 0;
    // The hero class and the hooks are static settings that are not tied to one manager. They have
    // to be in place before the first hero is made, and TearDown sets both back to null so that no
    // later test runs with them.
    ActorManager::setHeroClass(&kTestHeroClass);
    EnemyManager::setHeroUnitHooks(&kHooks);
    game_ = GameTask::createInstance(root_);
  }
  void TearDown() override {
    EnemyManager::setHeroUnitHooks(nullptr);
    ActorManager::setHeroClass(nullptr);
    // Only areaWithPoint creates the area manager, so this also runs after tests that never made
    // one.
    EnemyAreaManager::destroy();
    EnemyManagerFixture::TearDown();
  }
  // One hero unit named name; its record index.
  std::int32_t heroUnit(const char* name, std::int32_t number = 30, std::int32_t charaId = 7) {
    // With number 30 the hero is made out of play and waits to be moved into an area, which is the
    // starting point the tests below rely on.
    return manager->createHeroFromEntry(entry(number, charaId, name), SpawnDescription{}, 0);
  }
  // The name alone decides here, so tests that make two heroes of one name reach them by index
  // where it matters which one is meant.
  ActorBase* heroOf(const char* name) { return manager_->findHeroByNameHash(ovn::crc32String(name)); }
  // The player in area 2, sub-area 0.
  test::RecordingActor* player() {
    test::RecordingActor* actor = makeReady(ActorBase::kCategoryHero, "PLAYER");
    actor->setArea(2, 0x1);
    game_->setPlayer(actor);
    return actor;
  }
  // Area areaId with one sub-area whose one spawn point is at point.
  EnemyAreaManager& areaWithPoint(std::int32_t areaId, const Vector4& point) {
    EnemyAreaManager* areas = EnemyAreaManager::createInstance(root_);
    test::addAreaCircle(*areas, areaId, 0, point, 100.0f);
    // The mask 0x1 is bit 0, the sub-area the circle was just added for. The last argument marks
    // the point as one for heroes; the appearance test passes false to get points that heroes are
    // not given by default.
    areas->addSpawnPoint(areaId, 0x1, "P", point, true);
    return *areas;
  }

  GameTask* game_ = nullptr;
};

TEST_F(EnemyHeroUnitsTest, EntriesMakeRecordsAndOutOfPlayHeroesByTheirCharacterNumbers) {
  game_->setDifficulty(2);
  SpawnDescription placed;
  placed.vectors[0] = {5.0f, 0.0f, 0.0f, 1.0f};
  // Each entry is given the placement with x = 5, but only numbers 3 and 45 are to spawn at once
  // and pass it on to the hero. Numbers 22 and 30 come later and reach the factory with x = 0.
  const CharaData entries[] = {entry(3, 7, "ALLY"), entry(22, 8, "BOSS"), entry(45, 9, "LATE"), entry(30, 10, "RIVAL")};
  const SpawnDescription placements[] = {placed, placed, placed, placed};
  // One flag fewer than there are entries: the last entry has none and still gets the creation
  // flags 4096, the same as the entries whose flag is 0.
  const std::uint8_t flags[] = {0, 1, 0};
  manager->createHeroUnits(entries, placements, flags);

  ASSERT_EQ(manager->getHeroRecordCount(), 4);
  ASSERT_EQ(manager->getHeroActorCount(), 4);
  const struct {
    bool spawnNow;
    bool boss;
    std::uint32_t flags;
    float placementX;
  } expected[] = {{true, false, 4096, 5.0f}, {false, true, 0, 0.0f}, {true, false, 4096, 5.0f}, {false, false, 4096, 0.0f}};
  for (std::int32_t i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    const EnemyManager::HeroUnitRecord* record = manager->getHeroRecord(i);
    EXPECT_EQ(record->spawnNow, expected[i].spawnNow);
    EXPECT_EQ(record->isBoss, expected[i].boss);
    EXPECT_EQ(record->createFlags, static_cast<std::int32_t>(expected[i].flags));
    EXPECT_EQ(madeFlags[i], expected[i].flags);
    // A hero placed later starts from a zero placement.
    EXPECT_EQ(madeFirstVectorX[i], expected[i].placementX);
    EXPECT_EQ(record->aiLevel, 300);
    // An area of -1 means in no area; removeHeroFromPlay puts a record back to this value.
    EXPECT_EQ(record->areaId, -1);
    EXPECT_EQ(record->damageLockHp, -1.0f);
    EXPECT_EQ(record->pursuitTimer, manager->getUnitParam().getFloat(24));
    const ActorBase* hero = manager->getHeroActor(i);
    EXPECT_EQ(hero->getNameHash(), record->nameId);
    EXPECT_EQ(hero->getNameHash(), ovn::crc32String(record->unitName));
    // This holds for the heroes marked to spawn at once too: creation alone brings nobody into
    // play.
    EXPECT_TRUE(hero->isSuspended());
    EXPECT_FALSE(hero->isActorActive());
    EXPECT_FALSE(hero->isPresent());
    EXPECT_EQ(hero->getControllerKind(), CON_NONE);
    EXPECT_TRUE(hero->getFlags4() & 0x8);
    EXPECT_EQ((hero->getFlags2() & ActorMajor::kBoss) != 0, expected[i].boss);
  }
  // The text id is built from the character id, not the entry number: 10 is padded to four digits
  // and gives 0010.
  EXPECT_STREQ(manager->getHeroRecord(3)->hpTextId2, "SYS_PN_char_name_short_0010");
  EXPECT_STREQ(manager->getHeroRecord(3)->hpTextId, "");
  EXPECT_TRUE(manager->isNoHeroActive());
  // Setting bit 0x20 on a single hero is enough to make it count as active, which turns the answer
  // for the whole list.
  manager->getHeroActor(2)->addFlags2(0x20);
  EXPECT_FALSE(manager->isNoHeroActive());

  // A second set-up starts the lists afresh; a name filling its field
  // without an end is cut to 31 characters.
  CharaData unterminated = entry(30, 7, "");
  std::memset(unterminated.charaName, 'X', sizeof unterminated.charaName);
  // Empty placement and flag lists are accepted. The counts below are 1 rather than 5 because the
  // four earlier records and heroes are dropped first.
  manager->createHeroUnits(std::span<const CharaData>(&unterminated, 1), {}, {});
  EXPECT_EQ(manager->getHeroRecordCount(), 1);
  EXPECT_EQ(manager->getHeroActorCount(), 1);
  EXPECT_EQ(std::strlen(manager->getHeroRecord(0)->unitName), 31u);
}

TEST_F(EnemyHeroUnitsTest, LookupsFindTheFirstMatchAndNothingOutsideTheRecords) {
  heroUnit("A", 30, 7);
  heroUnit("B", 30, 8);
  heroUnit("A", 30, 9);
  const std::uint32_t a = ovn::crc32String("A");
  // Records 0 and 2 share the name. By name alone the first one wins; with character 9 given as
  // well, record 2 is found. Character 8 exists only under the name B, so the pair of 8 and A
  // matches no record.
  EXPECT_EQ(manager->findHeroRecordByName(a), 0);
  EXPECT_EQ(manager->findHeroRecord(9, a), 2);
  EXPECT_EQ(manager->findHeroRecord(8, a), -1);
  EXPECT_EQ(manager->getHeroRecord(3), nullptr);
  EXPECT_EQ(manager->getHeroRecord(-1), nullptr);
  EXPECT_TRUE(manager->findHeroActor(9, a));
  EXPECT_FALSE(manager->findHeroActor(8, a));
  // Only the records go. The hero actors stay in the list, which is why the hero named A can still
  // be looked up and checked after the move below.
  manager->clearHeroRecords();
  EXPECT_EQ(manager->findHeroRecordByName(a), -1);
  // A move of an unknown record changes nothing.
  manager->moveHeroToArea(2, 0);
  EXPECT_FALSE(heroOf("A")->isActorActive());
}

TEST_F(EnemyHeroUnitsTest, RampageLevelsClampInTheRecordsAndHeroesGetTheirOwnSum) {
  heroUnit("RIVAL");
  heroUnit("OTHER");
  const std::uint32_t rival = ovn::crc32String("RIVAL");
  manager->setHeroRampageLevel(rival, 1, false);
  EXPECT_EQ(manager->getHeroRecord(0)->rampageLevel, 1);
  heroRampage = 1;
  // The record is held to 0 to 2, so 5 ends as 2 and -3 as 0. The hero is given the plain sum with
  // the level the hook reports, unclamped: 0 + 1 = 1, then 1 + 5 = 6, then 1 - 3 = -2.
  manager->setHeroRampageLevel(rival, 5, true);
  EXPECT_EQ(manager->getHeroRecord(0)->rampageLevel, 2);
  manager->setHeroRampageLevel(rival, -3, true);
  EXPECT_EQ(manager->getHeroRecord(0)->rampageLevel, 0);
  EXPECT_EQ(manager->getHeroRecord(1)->rampageLevel, 0);
  // The hero's own operation gets its current level plus the one given.
  const std::vector<std::pair<std::uint32_t, std::int32_t>> calls = {{rival, 1}, {rival, 6}, {rival, -2}};
  EXPECT_EQ(rampageCalls, calls);

  // The power-up display, applied, makes the level 2 shown and 0 hidden.
  rampageCalls.clear();
  manager->setHeroPowerUpRender(rival, true, 7, true, true);
  EXPECT_EQ(manager->getHeroRecord(0)->rampageLevel, 2);
  // This call is not applied: it replaces the shown state and the value 3, but leaves the record
  // at level 2, the default from the first call and the hero alone. The one call noted carries
  // exactly 2, although the hook still reports a current level of 1.
  manager->setHeroPowerUpRender(rival, false, 3, false, false);
  EXPECT_EQ(manager->getHeroRecord(0)->rampageLevel, 2);
  EXPECT_TRUE(manager->getPowerUpRender().defaultShown);
  EXPECT_FALSE(manager->getPowerUpRender().shown);
  EXPECT_EQ(manager->getPowerUpRender().value, 3);
  EXPECT_EQ(rampageCalls, (std::vector<std::pair<std::uint32_t, std::int32_t>>{{rival, 2}}));

  manager->setHeroDamageLockHp(rival, 30.0f);
  EXPECT_EQ(manager->getHeroRecord(0)->damageLockHp, 30.0f);
  EXPECT_EQ(manager->getHeroRecord(1)->damageLockHp, -1.0f);
}

TEST_F(EnemyHeroUnitsTest, AMovedHeroComesIntoPlayOnTheAreasSpawnPointAndItsOldAreasEscortsGo) {
  areaWithPoint(2, {10.0f, 4.0f, 20.0f, 1.0f});
  const std::int32_t index = heroUnit("RIVAL");
  // Gives the hero an area to leave. Area 1 has no spawn point here; what matters is that the
  // record names it when the next move looks for units to remove.
  manager->moveHeroToArea(1, index);
  // Two units of area 1: one that goes with the hero and one that stays.
  EnemyUnitBase* escort = manager->createBattleUnit(1, 1, 1);
  // Option bit 21 is what ties a unit to the hero; the other unit of area 1 is made the same way
  // but without it, and so survives.
  escort->setOptionBits(1ull << 21);
  Actor_EnemyBase* member = manager->createEnemyOfKind(501, 0);
  ASSERT_TRUE(escort->addMember(member));
  EnemyUnitBase* stays = manager->createBattleUnit(1, 1, 1);
  // A request still queued for the escort has to vanish together with the unit, or it would go on
  // asking for members of a unit that no longer exists.
  manager->queueSpawnRequest(1, 1, escort->getUnitId(), 501, 2, 0, -1, 1, false);

  manager->moveHeroToArea(2, index);
  const EnemyManager::HeroUnitRecord* record = manager->getHeroRecord(index);
  EXPECT_EQ(record->areaId, 2);
  EXPECT_EQ(record->subAreaIndex, 0);
  EXPECT_FLOAT_EQ(record->position.x, 10.0f);
  // The escort has been removed by the move, so its pointer must not be used from here on. Its
  // member is still there to be asked and no longer belongs to a unit.
  EXPECT_EQ(manager->getBattleUnitCount(), 1);
  EXPECT_EQ(manager->getBattleUnit(0), stays);
  EXPECT_EQ(manager->getSpawnRequestCount(), 0);
  EXPECT_EQ(member->getUnit(), nullptr);

  ActorBase* hero = heroOf("RIVAL");
  EXPECT_FALSE(hero->isSuspended());
  EXPECT_TRUE(hero->isActorActive());
  EXPECT_TRUE(hero->isPresent());
  EXPECT_EQ(hero->getAreaId(), 2);
  EXPECT_TRUE(hero->getAreaMask() & 0x1);
  EXPECT_FLOAT_EQ(hero->getPosition().z, 20.0f);
  EXPECT_EQ(hero->getControllerKind(), CON_AI);

  // Taken out of play again: record and hero leave the area.
  manager->removeHeroFromPlay(ovn::crc32String("RIVAL"));
  // The record pointer taken before is still good: withdrawing a hero resets its record in place
  // and does not remove it from the list.
  EXPECT_EQ(record->areaId, -1);
  EXPECT_EQ(record->subAreaIndex, -1);
  EXPECT_EQ(hero->getAreaId(), -1);
  EXPECT_FLOAT_EQ(hero->getPosition().x, 0.0f);
  EXPECT_TRUE(hero->isSuspended());
  EXPECT_FALSE(hero->isPresent());
}

TEST_F(EnemyHeroUnitsTest, TheActorManagersMessagesMoveAndWithdrawHeroUnitsThroughTheEnemySide) {
  areaWithPoint(2, {10.0f, 0.0f, 0.0f, 1.0f});
  heroUnit("RIVAL", 30, 7);
  const EnemySide& side = EnemyManager::actorSide();
  const std::uint32_t rival = ovn::crc32String("RIVAL");
  // Name and character must both fit. The record is of character 7, so the message for 8 leaves it
  // in no area, while the one for 7 moves it.
  side.moveHeroUnit(8, rival, 2);
  EXPECT_EQ(manager->getHeroRecord(0)->areaId, -1);
  side.moveHeroUnit(7, rival, 2);
  EXPECT_EQ(manager->getHeroRecord(0)->areaId, 2);
  side.withdrawHeroUnit(rival);
  EXPECT_EQ(manager->getHeroRecord(0)->areaId, -1);
}

TEST_F(EnemyHeroUnitsTest, APursuingHeroMovesIntoThePlayersAreaOnceWhileBothStayThere) {
  areaWithPoint(2, {10.0f, 0.0f, 0.0f, 1.0f});
  test::RecordingActor* you = player();
  heroUnit("RIVAL");
  heroUnit("IDLE");
  const float delay = manager->getUnitParam().getFloat(24);
  manager->startHeroPursuit(ovn::crc32String("RIVAL"));
  EXPECT_TRUE(manager->isAnyHeroPursuing());
  EXPECT_FALSE(manager->isBossPursuing());

  // The first arrival does not wait: a step of 0.1 is enough for a hero in no area to join the
  // player, and the timer is still full afterwards.
  manager->updateHeroPursuit(0.1f);
  const EnemyManager::HeroUnitRecord* record = manager->getHeroRecord(0);
  EXPECT_EQ(record->areaId, 2);
  EXPECT_TRUE(record->pursuitArrived);
  EXPECT_FLOAT_EQ(record->pursuitTimer, delay);
  EXPECT_TRUE(manager->isPursuingInArea(2));
  EXPECT_EQ(manager->getHeroRecord(1)->areaId, -1);
  // The area is ready at once and has no guardee files to wait for.
  EXPECT_EQ(manager->getPursuitStep(), 2);
  manager->updateHeroPursuit(0.1f);
  EXPECT_EQ(manager->getPursuitStep(), 0);

  // Both stay: the timer stands and the hero does not move again.
  heroOf("RIVAL")->warpTo({50.0f, 0.0f, 0.0f, 1.0f});
  manager->updateHeroPursuit(delay * 2.0f);
  EXPECT_FLOAT_EQ(record->pursuitTimer, delay);
  EXPECT_FLOAT_EQ(heroOf("RIVAL")->getPosition().x, 50.0f);

  // The player moves on: after the delay the hero follows.
  areaWithPoint(3, {70.0f, 0.0f, 0.0f, 1.0f});
  you->setArea(3, 0x1);
  // One second short of the delay the hero still stays; the next step of 1.0 uses up the rest and
  // takes it to area 3.
  manager->updateHeroPursuit(delay - 1.0f);
  EXPECT_EQ(record->areaId, 2);
  manager->updateHeroPursuit(1.0f);
  EXPECT_EQ(record->areaId, 3);
  EXPECT_EQ(manager->getPursuitArea(), 3);

  // An event stop or a stopped pursuit holds it.
  you->setArea(2, 0x1);
  manager->setEventStop(true);
  manager->updateHeroPursuit(delay * 2.0f);
  EXPECT_EQ(record->areaId, 3);
  manager->setEventStop(false);
  manager->stopHeroPursuit(ovn::crc32String("RIVAL"));
  manager->updateHeroPursuit(delay * 2.0f);
  EXPECT_EQ(record->areaId, 3);
  EXPECT_FALSE(manager->isAnyHeroPursuing());
}

TEST_F(EnemyHeroUnitsTest, AHeroAboveItsAreaIsPutBackOnTheNearestSpawnPointAtTheNextTwoSecondCheck) {
  EnemyAreaManager& areas = areaWithPoint(2, {10.0f, 0.0f, 0.0f, 1.0f});
  areas.addSpawnPoint(2, 0x1, "Q", {40.0f, 0.0f, 0.0f, 1.0f}, true);
  // Done after the area and both of its points are in, since the bounds check measures a hero's
  // height against these ranges.
  areas.computeAreaHeightRanges();
  heroUnit("RIVAL");
  manager->moveHeroToArea(2, 0);
  ActorBase* hero = heroOf("RIVAL");
  // At x = 38 the hero is 2 away from the point at 40 and 28 from the one at 10, so the x it comes
  // back to shows which point was chosen.
  hero->warpTo({38.0f, 700.0f, 0.0f, 1.0f});

  manager->recoverOutOfBounds(1.5f);
  EXPECT_FLOAT_EQ(hero->getPosition().y, 700.0f);
  // The time adds up over the calls: 1.5 is not enough for a check, and with another 0.5 the two
  // seconds are full.
  manager->recoverOutOfBounds(0.5f);
  EXPECT_FLOAT_EQ(hero->getPosition().x, 40.0f);
  EXPECT_FLOAT_EQ(hero->getPosition().y, 0.0f);

  // Inside its range, or out of play, a hero stays where it is.
  hero->warpTo({38.0f, 20.0f, 0.0f, 1.0f});
  // A full two seconds in one call makes the check run, so the hero stays because height 20 lies
  // within the range and not because no check was due.
  manager->recoverOutOfBounds(2.0f);
  EXPECT_FLOAT_EQ(hero->getPosition().x, 38.0f);
  hero->warpTo({38.0f, -700.0f, 0.0f, 1.0f});
  hero->suspend();
  manager->recoverOutOfBounds(2.0f);
  EXPECT_FLOAT_EQ(hero->getPosition().y, -700.0f);

  // Members of an active gadget-bound unit that carry the watched marks get
  // the same check, unless the unit's option exempts it.
  EnemyUnitBase* unit = manager->createBattleUnit(2, 1, 1);
  unit->setOptionBits(EnemyUnitBase::kOptionLockOnA);
  unit->addStatusBits(EnemyUnitBase::kStatusActive);
  const struct {
    std::uint32_t flags2;
    std::uint64_t extraOption;
    bool recovered;
  } cases[] = {{0x1000000, 0, true}, {0x4000000, 0, true}, {0, 0, false}, {0x1000000, 0x4000000, false}};
  for (const auto& c : cases) {
    Actor_EnemyBase* member = manager->createEnemyOfKind(501, 0);
    ASSERT_TRUE(unit->addMember(member));
    member->setArea(2, 0x1);
    member->addFlags2(c.flags2);
    member->warpTo({12.0f, -300.0f, 0.0f, 1.0f});
    unit->setOptionBits(EnemyUnitBase::kOptionLockOnA | c.extraOption);
    manager->recoverOutOfBounds(2.0f);
    EXPECT_EQ(member->getPosition().y == 0.0f, c.recovered) << c.flags2 << " " << c.extraOption;
    // Each case uses a new member; taking the old one out keeps it from being checked again in the
    // next round.
    unit->removeMember(member);
  }
}

TEST_F(EnemyHeroUnitsTest, TheFrameRunsThePursuitInItsExecuteStepAndTheBoundsCheckAfterIt) {
  EnemyAreaManager& areas = areaWithPoint(2, {10.0f, 0.0f, 0.0f, 1.0f});
  areas.computeAreaHeightRanges();
  player();
  heroUnit("RIVAL");
  manager->startHeroPursuit(ovn::crc32String("RIVAL"));
  manager->execute(0.1f);
  EXPECT_EQ(manager->getHeroRecord(0)->areaId, 2);
  ActorBase* hero = heroOf("RIVAL");
  hero->warpTo({10.0f, 700.0f, 0.0f, 1.0f});
  // The pursuit has already moved the hero in execute; the bounds check counts its two seconds in
  // postExecute, so the first 1.0 leaves the hero at 700 and the second brings it down.
  manager->postExecute(1.0f);
  EXPECT_FLOAT_EQ(hero->getPosition().y, 700.0f);
  manager->postExecute(1.0f);
  EXPECT_FLOAT_EQ(hero->getPosition().y, 0.0f);
}

TEST_F(EnemyHeroUnitsTest, UnloadedHeroesLeaveTheListAndWaitToBeCalled) {
  heroUnit("LATER");
  heroUnit("STAYS");
  heroUnit("LATER");
  const std::uint32_t later = ovn::crc32String("LATER");
  // Goes by name and takes both heroes called LATER out of the actor list. Their records keep
  // their places and are only marked, so index 1 is still the record of STAYS.
  manager->unloadHeroes(later);
  EXPECT_EQ(manager->getHeroActorCount(), 1);
  EXPECT_EQ(manager->getHeroActor(0)->getNameHash(), ovn::crc32String("STAYS"));
  EXPECT_TRUE(manager->getHeroRecord(0)->notLoaded);
  EXPECT_FALSE(manager->getHeroRecord(1)->notLoaded);
  EXPECT_TRUE(manager->getHeroRecord(2)->notLoaded);
  manager->callNoLoadHeroes(later);
  EXPECT_FALSE(manager->getHeroRecord(0)->notLoaded);
  EXPECT_FALSE(manager->getHeroRecord(2)->notLoaded);
}

TEST_F(EnemyHeroUnitsTest, HostileHeroesAreThoseInThePlayersAreaOfAnotherCamp) {
  test::RecordingActor* you = player();
  heroUnit("FOE");
  heroUnit("FRIEND");
  heroUnit("AWAY");
  // Heroes are made out of play, so they have to be set active by hand before they can be
  // collected.
  for (std::int32_t i = 0; i < 3; ++i) manager->getHeroActor(i)->setActive(true);
  static_cast<test::RecordingActor*>(manager->getHeroActor(0))->setTeam(1);
  manager->getHeroActor(0)->setArea(2, 1);
  manager->getHeroActor(1)->setArea(2, 1);
  static_cast<test::RecordingActor*>(manager->getHeroActor(2))->setTeam(1);
  manager->getHeroActor(2)->setArea(5, 1);
  std::vector<ActorBase*> found;
  manager->collectHostileHeroes(found, false);
  // FRIEND is in the player's area but of the same camp, and AWAY is of the other camp but in area
  // 5, so each fails on a different condition.
  EXPECT_EQ(found, (std::vector<ActorBase*>{manager->getHeroActor(0)}));
  found.clear();
  manager->collectHostileHeroes(found, true);
  EXPECT_EQ(found.size(), 2u);
  found.clear();
  // With the player suspended nothing is collected, not even with the wider choice that found two
  // heroes just before.
  you->suspend();
  manager->collectHostileHeroes(found, true);
  EXPECT_TRUE(found.empty());

  // The AI switch reaches the active heroes only.
  manager->getHeroActor(2)->setActive(false);
  manager->setHeroesAiEnabled(true);
  EXPECT_EQ(manager->getHeroActor(0)->getControllerKind(), CON_AI);
  EXPECT_EQ(manager->getHeroActor(2)->getControllerKind(), CON_NONE);
  manager->setHeroesAiEnabled(false);
  EXPECT_EQ(manager->getHeroActor(0)->getControllerKind(), CON_NONE);
}

TEST_F(EnemyHeroUnitsTest, APooledHeroIsTakenByItsKindResumedAndMarkedReused) {
  heroUnit("A", 30, 7);
  heroUnit("B", 30, 8);
  ActorBase* seven = manager->getHeroActor(0);
  seven->addFlags2(0x20);
  ASSERT_TRUE(manager->poolHero(seven));
  // The hero B is of character 8 but was never pooled. A hero in the actor list is not handed out,
  // only one put into the pool.
  EXPECT_EQ(manager->takePooledHero(8), nullptr);
  EXPECT_EQ(manager->takePooledHero(7), seven);
  EXPECT_FALSE(seven->isSuspended());
  EXPECT_TRUE(seven->hasActorFlag(EnemyManager::kEnemyReused));
  EXPECT_EQ(manager->getPooledHeroCount(), 0);
  // Taking a hero removes it from the pool, so a second request for the same character finds
  // nothing.
  EXPECT_EQ(manager->takePooledHero(7), nullptr);
}

// The actor framework's questions: the hero actors are the manager's actor
// list; a hero unit's record brings a pooled hero of its character into
// play under the record's name.
TEST_F(EnemyHeroUnitsTest, TheEnemySideListsTheHeroActorsAndGivesARecordAPooledHero) {
  const EnemySide& side = EnemyManager::actorSide();
  heroUnit("A", 30, 7);
  heroUnit("B", 30, 8);
  ASSERT_EQ(side.actorCount(), 2);
  EXPECT_EQ(side.actorAt(1), manager->getHeroActor(1));
  EXPECT_EQ(side.actorAt(2), nullptr);
  EXPECT_EQ(side.actorAt(-1), nullptr);

  ActorBase* seven = manager->getHeroActor(0);
  seven->addFlags2(0x20);
  // The hero leaves the list before it is pooled. When it is spawned again it is added at the end,
  // so it moves from index 0 to index 1 and the count is back at 2, with no hero listed twice.
  ASSERT_TRUE(manager->removeHeroActor(seven));
  ASSERT_TRUE(manager->poolHero(seven));
  // Registered directly, so there is a record with no hero actor behind it, which is the case that
  // needs one from the pool.
  EnemyManager::HeroUnitRecord late;
  late.charaId = 7;
  std::snprintf(late.unitName, sizeof late.unitName, "LATE");
  late.nameId = ovn::crc32String("LATE");
  late.isBoss = true;
  manager->registerHeroRecord(late);

  EXPECT_EQ(side.spawnUnitHero(ovn::crc32String("NONE")), nullptr);
  EXPECT_EQ(side.spawnUnitHero(ovn::crc32String("B")), nullptr);  // no pooled hero of its character
  ASSERT_EQ(side.spawnUnitHero(late.nameId), seven);
  // The pooled hero was called A. It takes over the record's name and boss mark, so from now on it
  // is found as LATE, and it starts without AI control like a newly made hero.
  EXPECT_EQ(seven->getNameHash(), late.nameId);
  EXPECT_NE(seven->getFlags2() & ActorMajor::kBoss, 0u);
  EXPECT_NE(seven->getFlags4() & 0x8u, 0u);
  EXPECT_EQ(seven->getControllerKind(), CON_NONE);
  EXPECT_EQ(side.actorCount(), 2);
  EXPECT_EQ(side.actorAt(1), seven);
  EXPECT_EQ(manager->getPooledHeroCount(), 0);
}

// Where a hero appears: a named point of the area file or of the stage
// rules, else the area's first point for heroes; else the first sub area
// with points.
TEST_F(EnemyHeroUnitsTest, TheEnemySideFindsTheAppearancePointsOfAnArea) {
  const EnemySide& side = EnemyManager::actorSide();
  Vector4 at;
  std::int32_t bit = -1;
  EXPECT_FALSE(side.findSpawnPoint(2, 0, at, bit));  // no area manager
  EnemyAreaManager& areas = areaWithPoint(2, {10.0f, 0.0f, 0.0f, 1.0f});  // "P", for heroes, sub area 0
  test::addAreaCircle(areas, 2, 3, {50.0f, 0.0f, 0.0f, 1.0f}, 10.0f);
  // Points of the area take a mask, where 0x8 is bit 3, the sub area just added. The hero point
  // after it takes the number 4 itself, so the expected results are 3 and 4.
  areas.addSpawnPoint(2, 0x8, "Q", {50.0f, 0.0f, 5.0f, 1.0f}, false);
  areas.addHeroSpawnPoint(2, 4, "R", {70.0f, 0.0f, 0.0f, 1.0f}, false);
  test::addAreaCircle(areas, 5, 0, {0.0f, 0.0f, 0.0f, 1.0f}, 10.0f);
  areas.addSpawnPoint(5, 0x1, "S", {1.0f, 0.0f, 2.0f, 1.0f}, false);

  const struct {
    std::int32_t area;
    const char* point;
    float x;
    std::int32_t bit;
  } cases[] = {{2, "Q", 50.0f, 3}, {2, "R", 70.0f, 4}, {2, nullptr, 10.0f, 0}, {2, "UNKNOWN", 10.0f, 0}};
  for (const auto& c : cases) {
    const auto id = static_cast<std::int32_t>(c.point ? ovn::crc32String(c.point) : 0);
    ASSERT_TRUE(side.findSpawnPoint(c.area, id, at, bit)) << (c.point ? c.point : "none");
    EXPECT_EQ(at.x, c.x) << (c.point ? c.point : "none");
    EXPECT_EQ(bit, c.bit) << (c.point ? c.point : "none");
  }
  // Area 5 has no point for heroes: its sub area's first point starts it.
  EXPECT_FALSE(side.findSpawnPoint(5, 0, at, bit));
  ASSERT_TRUE(side.findSubAreaStart(5, at));
  EXPECT_EQ(at.z, 2.0f);
  EXPECT_FALSE(side.findSubAreaStart(9, at));
}

// A member that notes the status effects it is given.
class MarkedMember final : public test::RecordingActor {
public:
  MarkedMember(ovn::TaskBase* parent, test::Log& log) : RecordingActor(parent, "MEMBER", kCategoryEnemy, log) {}
  void addStatusEffect(std::int32_t effectId, std::int32_t) override { effects.push_back(effectId); }
  // The effects are kept in the order they were given, and a removal drops each entry with that
  // id, so the list shows the marks the member carries at that moment.
  void removeStatusEffect(std::int32_t effectId, std::int32_t) override { std::erase(effects, effectId); }
  std::vector<std::int32_t> effects;
};

TEST_F(EnemyHeroUnitsTest, TheEnemySideMarksTheMembersOfAUnitByItsName) {
  const EnemySide& side = EnemyManager::actorSide();
  EnemyUnitBase* unit = manager->createBattleUnit(2, 1, 1);
  ASSERT_NE(unit, nullptr);
  unit->setName("SQUAD");
  auto* member = new ("MarkedMember") MarkedMember(root_, heroLog);
  ASSERT_TRUE(unit->addMember(member));
  const std::uint32_t squad = ovn::crc32String("SQUAD");
  EXPECT_FALSE(side.setUnitMarker(ovn::crc32String("OTHER"), 1, true));
  EXPECT_TRUE(side.setUnitMarker(squad, 1, true));
  EXPECT_TRUE(side.setUnitMarker(squad, 0, true));
  // The result only tells whether a unit of that name was found. An unknown kind still gives true
  // but adds no effect, whereas the wrong name above gives false.
  EXPECT_TRUE(side.setUnitMarker(squad, 7, true));  // no mark of that kind
  EXPECT_EQ(member->effects, (std::vector<std::int32_t>{EnemyManager::kUnitMarkerFirst, EnemyManager::kUnitMarkerEnemy}));
  // Kind 1 added the first mark and kind 0 the enemy mark; taking kind 1 away leaves the other in
  // place.
  EXPECT_TRUE(side.setUnitMarker(squad, 1, false));
  EXPECT_EQ(member->effects, (std::vector<std::int32_t>{EnemyManager::kUnitMarkerEnemy}));
}

}  // namespace enemy_hero_units_test
}  // namespace vask
