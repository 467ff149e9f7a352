// The enemy manager's enemies: the factory by kind, the names spawned
// enemies take, the free lists and their limits, the (kind, level) pool
// buckets, and the spawn requests served a few per run.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/core/error_message.h"
#include "engine/core/name_id.h"
#include "game/enemy/actor/actor_enemy_base.h"
#include "game/enemy/kind/actor_boss_robo.h"
#include "game/enemy/kind/actor_sniper.h"
#include "game/enemy/manager/enemy_manager.h"
#include "game/flow/action_part_task.h"
#include "game/flow/battle_services.h"
#include "game/flow/sequence_param.h"
#include "game/net/net_task.h"
#include "game/rules/territory_sector.h"
#include "game/stage/game_task.h"
#include "tests/game/enemy/manager/enemy_manager_fixture.h"

namespace vask {
namespace enemy_pool_test {

// Each test drives the fixture's manager through its public calls. The two helpers bring enemies
// and units to the state those calls ask for: readyEnemy gives one that releaseToFreeList accepts,
// and unit gives one that spawns and requests can name by area and id.
class EnemyPoolTest : public test::EnemyManagerFixture {
protected:
  // An enemy of kind whose set-up is done, as a released one is.
  Actor_EnemyBase* readyEnemy(std::int32_t kind) {
    Actor_EnemyBase* enemy = manager->createEnemyOfKind(kind, 0);
    // The factory gives null for a kind outside its table, so null is passed on for the caller's
    // own check.
    if (enemy) enemy->addFlags2(ActorSimpleModel::kSetupDone);
    return enemy;
  }
  EnemyUnitBase* unit(std::int32_t area, std::int32_t id) {
    EnemyUnitBase* made = manager->createBattleUnit(area, 1, 1);
    // The id is set after the unit is made. It is the number that spawnEnemy and queueSpawnRequest
    // are later given to find the unit.
    made->setUnitId(id);
    return made;
  }
};

TEST_F(EnemyPoolTest, FactoryBuildsTheKindsOfItsTableUnderTheirNames) {
  struct Case {
    std::int32_t kind;
    const char* name;
  };
  // The names do not follow the order of the kinds: 601 is Enemy_B2 and 602 is Enemy_B1. Kind 701
  // has to stay last, since the class check after the loop looks at the last enemy made.
  const Case cases[] = {{501, "Enemy_A1"}, {601, "Enemy_B2"}, {602, "Enemy_B1"}, {606, "Enemy_B3"},
                        {605, "Enemy_Plant"}, {701, "Enemy_Robo"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    Actor_EnemyBase* enemy = manager->createEnemyOfKind(c.kind, 7);
    ASSERT_NE(enemy, nullptr);
    EXPECT_STREQ(enemy->getName(), c.name);
    EXPECT_EQ(enemy->getCharaKind(), c.kind);
    EXPECT_EQ(enemy->getLevel(), 7);
    // A new enemy goes to the end of the manager's list, so the last index is the one just made.
    EXPECT_EQ(manager->getEnemy(manager->getEnemyCount() - 1), enemy);
  }
  EXPECT_NE(dynamic_cast<Actor_BossRobo*>(manager->getEnemy(manager->getEnemyCount() - 1)), nullptr);
  // Both sniper kinds are made from the sniper's class.
  for (const std::int32_t kind : {504, 606}) {
    EXPECT_NE(dynamic_cast<Actor_Sniper*>(manager->createEnemyOfKind(kind, 1)), nullptr) << kind;
  }
  // Counted after the sniper kinds are made, so that a refused kind which still left an entry in
  // the list would show.
  const std::int32_t count = manager->getEnemyCount();
  EXPECT_EQ(manager->createEnemyOfKind(700, 0), nullptr);
  EXPECT_EQ(manager->createEnemyOfKind(500, 0), nullptr);
  EXPECT_EQ(manager->getEnemyCount(), count);
}

TEST_F(EnemyPoolTest, DestroyedEnemyLeavesTheListAndTheFreeList) {
  Actor_EnemyBase* kept = readyEnemy(501);
  Actor_EnemyBase* gone = readyEnemy(501);
  // A released enemy can be on the free list while the manager still lists it, so destroying it
  // has to clear both places.
  ASSERT_TRUE(manager->releaseToFreeList(gone));
  EXPECT_FALSE(manager->addEnemy(nullptr));
  gone->destroyNow();
  EXPECT_EQ(manager->getEnemyCount(), 1);
  EXPECT_EQ(manager->getEnemy(0), kept);
  // An entry left here would be handed out by the next takeFreeEnemy for kind 501, although its
  // enemy is gone.
  EXPECT_EQ(manager->getFreeCount(501), 0);
  EXPECT_FALSE(manager->removeEnemy(gone));
}

TEST_F(EnemyPoolTest, MembersAreFoundByRunningIndexAndEnemiesCountedInPlay) {
  EnemyUnitBase* first = unit(1, 0);
  EnemyUnitBase* second = unit(1, 1);
  std::vector<Actor_EnemyBase*> made;
  for (int i = 0; i < 3; ++i) made.push_back(manager->createEnemyOfKind(501, 0));
  first->addMember(made[0]);
  second->addMember(made[1]);
  second->addMember(made[2]);
  // The running index goes through the units in the order they were made, then through each unit's
  // members: index 0 is the only member of first, 1 and 2 are those of second, and 3 is past the
  // end and gives null.
  EXPECT_EQ(manager->getMemberByIndex(0), made[0]);
  EXPECT_EQ(manager->getMemberByIndex(2), made[2]);
  EXPECT_EQ(manager->getMemberByIndex(3), nullptr);
  // Here the first number picks the unit and the second the member within it. Unit 1, member 1 is
  // therefore the same enemy as running index 2, and there is no unit 2.
  EXPECT_EQ(manager->getMember(1, 1), made[2]);
  EXPECT_EQ(manager->getMember(2, 0), nullptr);

  for (Actor_EnemyBase* enemy : made) {
    enemy->setArea(1, 1);
    enemy->addActorFlags(ActorBase::kActorActive);
  }
  EXPECT_EQ(manager->countActiveEnemies(1), 3);
  // The two changes take away different enemies: 3 counted, less the suspended made[0], less the
  // two members of second, leaves 0.
  made[0]->suspend();
  second->addStatusBits(0x200);  // single respawn: its members are not counted
  EXPECT_EQ(manager->countActiveEnemies(1), 0);
  EXPECT_EQ(manager->countActiveEnemies(2), 0);
}

// With a unit name the spawn name is that name alone. Without one it is built from the unit
// number, the kind's name in capitals and the serial. Either form is cut to fit the buffer.
TEST_F(EnemyPoolTest, SpawnNameIsCutToItsBuffer) {
  struct Case {
    const char* unitName;
    std::int32_t unitNumber;
    std::int32_t kind;
    std::uint32_t serial;
    const char* expected;
  };
  // Both long results end after 29 characters, the cut falling wherever it may: inside the word
  // TERRITORY in one, inside the serial's digits in the other. The lowest unit number and the
  // highest serial give the longest numbered form for this kind.
  const Case cases[] = {
      {nullptr, 3, 602, 12, "u3_ENEMY_B1_12"},
      {"SECTOR_GUARD", 3, 602, 12, "SECTOR_GUARD"},
      {"A_VERY_LONG_UNIT_NAME_OF_A_TERRITORY_SECTOR", 0, 501, 0, "A_VERY_LONG_UNIT_NAME_OF_A_TE"},
      {nullptr, -2147483647 - 1, 602, 4294967295u, "u-2147483648_ENEMY_B1_4294967"},
  };
  for (const Case& c : cases) {
    char out[Actor_EnemyBase::kSpawnNameCapacity];
    // Filled with a letter first, so that a missing terminator is not hidden by a zero that
    // happened to be in the array.
    std::memset(out, 'x', sizeof out);
    Actor_EnemyBase::formatSpawnName(out, c.unitName, c.unitNumber, c.kind, c.serial);
    EXPECT_STREQ(out, c.expected);
  }
  Actor_EnemyBase* enemy = manager->createEnemyOfKind(602, 0);
  ASSERT_NE(enemy, nullptr);
  enemy->setUnitNumber(4);
  enemy->applySpawnName(nullptr);
  // The serial is read back from the enemy, as the test does not choose it.
  EXPECT_EQ(std::string(enemy->getName()), "u4_ENEMY_B1_" + std::to_string(enemy->getSerial()));
}

// The limit for kind 501 is 600: of 601 ready enemies the first 600 are taken in, and the last is
// refused with the count unchanged.
TEST_F(EnemyPoolTest, FreeListHoldsUpToItsLimitAndNeverTheBoss) {
  std::vector<Actor_EnemyBase*> made;
  for (int i = 0; i < 601; ++i) made.push_back(readyEnemy(501));
  for (int i = 0; i < 600; ++i) ASSERT_TRUE(manager->releaseToFreeList(made[i])) << i;
  EXPECT_FALSE(manager->releaseToFreeList(made[600]));
  EXPECT_EQ(manager->getFreeCount(501), 600);

  // The set-up of this one is done, so it is the kind alone that keeps it out.
  EXPECT_FALSE(manager->releaseToFreeList(readyEnemy(701)));
  // Only an enemy whose set-up is done, and only once.
  EXPECT_FALSE(manager->releaseToFreeList(manager->createEnemyOfKind(502, 0)));
  Actor_EnemyBase* twice = readyEnemy(502);
  EXPECT_TRUE(manager->releaseToFreeList(twice));
  // If one enemy were listed twice, two later takes would hand the same enemy to two owners.
  EXPECT_FALSE(manager->releaseToFreeList(twice));
}

// Free enemies come back in the order they were released, and taking one resets the state its
// earlier life left on it.
TEST_F(EnemyPoolTest, TakenFreeEnemyComesBackReusedAndLeavesTheList) {
  Actor_EnemyBase* first = readyEnemy(503);
  Actor_EnemyBase* second = readyEnemy(503);
  first->suspend();
  // Suspended and defeated before its release, so that the checks below show the take clearing
  // both.
  first->addActorFlags(ActorBase::kActorDefeated);
  ASSERT_TRUE(manager->releaseToFreeList(first));
  ASSERT_TRUE(manager->releaseToFreeList(second));
  EXPECT_EQ(manager->takeFreeEnemy(701, 0), nullptr);
  // Only an enemy of the asked kind will do: the two free ones of kind 503 are passed over, and
  // they are still there for the next calls.
  EXPECT_EQ(manager->takeFreeEnemy(502, 0), nullptr);
  EXPECT_EQ(manager->takeFreeEnemy(503, 0), first);
  EXPECT_FALSE(first->isSuspended());
  EXPECT_FALSE(first->hasActorFlag(ActorBase::kActorDefeated));
  EXPECT_TRUE(first->hasActorFlag(EnemyManager::kEnemyReused));
  EXPECT_EQ(manager->takeFreeEnemy(503, 0), second);
  // An empty free list gives null. Making a new enemy is left to spawnEnemy.
  EXPECT_EQ(manager->takeFreeEnemy(503, 0), nullptr);
}

// With the last argument true, spawnEnemy takes members only from the bucket of their kind and
// level. preparePool has to fill that bucket beforehand, as the spawn itself adds nothing to it.
TEST_F(EnemyPoolTest, BucketWhoseEnemiesAreInUseGivesNullAndCreatesNothing) {
  const EnemyManager::SpawnPlacement placement;
  unit(1, 4);  // a unit refusing its members would send them back
  EXPECT_EQ(manager->spawnEnemy(1, 0, 501, 3, placement, true), nullptr);
  manager->preparePool(501, 3, 2);
  // A bucket that exists is not filled further: the count stays at 2, neither raised to 5 nor
  // added up to 7.
  manager->preparePool(501, 3, 5);
  ASSERT_TRUE(manager->hasPoolBucket(501, 3));
  // The level is part of the key, so a bucket for level 3 says nothing about level 4.
  EXPECT_FALSE(manager->hasPoolBucket(501, 4));
  EXPECT_EQ(manager->getEnemyCount(), 2);
  for (std::int32_t i = 0; i < 2; ++i) {
    Actor_EnemyBase* enemy = manager->getEnemy(i);
    // Pooled enemies are in the manager's list from the start, but suspended. Code that walks the
    // list meets them before they are ever spawned.
    EXPECT_TRUE(enemy->isSuspended());
    EXPECT_TRUE(enemy->getFlags5() & EnemyManager::kEnemyPooledOnly);
  }
  Actor_EnemyBase* a = manager->spawnEnemy(1, 4, 501, 3, placement, true);
  Actor_EnemyBase* b = manager->spawnEnemy(1, 4, 501, 3, placement, true);
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  EXPECT_NE(a, b);
  for (Actor_EnemyBase* enemy : {a, b}) {
    EXPECT_TRUE(enemy->getFlags4() & EnemyManager::kEnemyInUse);
    EXPECT_EQ(enemy->getAreaId(), 1);
    EXPECT_EQ(enemy->getUnitNumber(), 4);
    // A member from the pool starts with its collision off, while spawnBossEnemy gives an enemy
    // whose collision is on.
    EXPECT_FALSE(enemy->isCollisionEnabled());
  }
  // Both enemies of the bucket are in use now. The answer is null, and the count below shows that
  // no third was made.
  EXPECT_EQ(manager->spawnEnemy(1, 4, 501, 3, placement, true), nullptr);
  EXPECT_EQ(manager->getEnemyCount(), 2);
  EXPECT_EQ(manager->countEnemiesOfUnit(1, 4), 2);
  // A unit number of -1 stands for every unit of the area.
  EXPECT_EQ(manager->countEnemiesOfUnit(1, -1), 2);
  EXPECT_EQ(manager->countEnemiesOfUnit(2, -1), 0);
}

// A pooled enemy taken for a member is listed once, at the end of the
// list: moved there, left there when it is last, added when its defeat
// took it off, and listed once again when it was listed twice.
TEST_F(EnemyPoolTest, ATakenPooledEnemyIsListedOnceAtTheEnd) {
  const EnemyManager::SpawnPlacement placement;
  unit(1, 4);
  manager->preparePool(501, 3, 3);
  ASSERT_EQ(manager->getEnemyCount(), 3);
  // Kept in the order they were made. The list is reordered by each spawn, so its indices can't be
  // used to name the enemies later.
  Actor_EnemyBase* made[3] = {manager->getEnemy(0), manager->getEnemy(1), manager->getEnemy(2)};
  const auto list = [&] {
    std::vector<Actor_EnemyBase*> out;
    for (std::int32_t i = 0; i < manager->getEnemyCount(); ++i) out.push_back(manager->getEnemy(i));
    return out;
  };
  // Makes an enemy free for its bucket again without touching the manager's list, so any change of
  // order comes from the next spawn.
  const auto putBack = [](Actor_EnemyBase* enemy) {
    enemy->removeFlags4(EnemyManager::kEnemyInUse);
    enemy->suspend();
  };
  ASSERT_EQ(manager->spawnEnemy(1, 4, 501, 3, placement, true), made[0]);
  EXPECT_EQ(list(), (std::vector<Actor_EnemyBase*>{made[1], made[2], made[0]}));
  putBack(made[0]);
  // The bucket is searched in its own order, not the list's: made[0] is taken first again although
  // it now stands last in the list.
  ASSERT_EQ(manager->spawnEnemy(1, 4, 501, 3, placement, true), made[0]);
  EXPECT_EQ(list(), (std::vector<Actor_EnemyBase*>{made[1], made[2], made[0]}));
  // made[0] is still in use, so the search goes on to made[1], which moves from the front of the
  // list to its end.
  ASSERT_EQ(manager->spawnEnemy(1, 4, 501, 3, placement, true), made[1]);
  EXPECT_EQ(list(), (std::vector<Actor_EnemyBase*>{made[2], made[0], made[1]}));
  // Off the list (as a defeat takes it), then taken again.
  ASSERT_TRUE(manager->removeEnemy(made[2]));
  ASSERT_EQ(manager->spawnEnemy(1, 4, 501, 3, placement, true), made[2]);
  EXPECT_EQ(list(), (std::vector<Actor_EnemyBase*>{made[0], made[1], made[2]}));
  // Listed twice (the second time last): leaving its unit takes off the
  // first listing, and the spawn moves the other to the end.
  ASSERT_TRUE(manager->addEnemy(made[0]));
  putBack(made[0]);
  ASSERT_EQ(manager->spawnEnemy(1, 4, 501, 3, placement, true), made[0]);
  // By index, the list was 0 1 2 0 after the second listing, 1 2 0 once the first entry was taken
  // off, and 1 2 0 again after the move to the end.
  EXPECT_EQ(list(), (std::vector<Actor_EnemyBase*>{made[1], made[2], made[0]}));
}

// Each way of spawning accepts only its own kinds: spawnEnemy refuses 604 and spawnBossEnemy
// refuses 501, both with null.
TEST_F(EnemyPoolTest, OrdinaryKindsAreMadeForMembersAndBossKindsAsBosses) {
  const EnemyManager::SpawnPlacement placement;
  unit(1, 0);
  Actor_EnemyBase* made = manager->spawnEnemy(1, 0, 502, 0, placement, false);
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->getCharaKind(), 502);
  EXPECT_EQ(manager->spawnEnemy(1, 0, 604, 0, placement, false), nullptr);
  Actor_EnemyBase* boss = manager->spawnBossEnemy(1, 0, 604, 0, placement);
  ASSERT_NE(boss, nullptr);
  EXPECT_FALSE(boss->getFlags4() & EnemyManager::kEnemyInUse);
  EXPECT_TRUE(boss->isCollisionEnabled());
  EXPECT_EQ(manager->spawnBossEnemy(1, 0, 501, 0, placement), nullptr);
  // A released member is taken again before another is made.
  made->addFlags2(ActorSimpleModel::kSetupDone);
  ASSERT_TRUE(manager->releaseToFreeList(made));
  const std::int32_t count = manager->getEnemyCount();
  EXPECT_EQ(manager->spawnEnemy(1, 0, 502, 0, placement, false), made);
  EXPECT_EQ(manager->getEnemyCount(), count);
}

// Four requests of one member each against a limit of three a run. A request whose members have
// all been made leaves the queue, so what remains is the one for unit 3.
TEST_F(EnemyPoolTest, ThreeMembersAreServedInARunTheRestInTheNext) {
  for (std::int32_t id = 0; id < 4; ++id) {
    unit(1, id);
    manager->queueSpawnRequest(1, 1, id, 501, 1, 0, -1, 1, false);
  }
  manager->processSpawnRequests(false);
  EXPECT_EQ(manager->getEnemyCount(), 3);
  ASSERT_EQ(manager->getSpawnRequestCount(), 1);
  EXPECT_EQ(manager->getSpawnRequest(0)->unit, 3);
  manager->processSpawnRequests(false);
  EXPECT_EQ(manager->getEnemyCount(), 4);
  EXPECT_EQ(manager->getSpawnRequestCount(), 0);
}

// Freezing only puts requests off: the queued one survives the frozen step. A request for two
// members gives one in each step, so it takes two steps to use up.
TEST_F(EnemyPoolTest, ExecuteStepServesRequestsUnlessFrozen) {
  unit(1, 0);
  manager->queueSpawnRequest(1, 1, 0, 501, 2, 0, -1, 1, false);
  manager->freezeEnemies();
  manager->execute(0.1f);
  EXPECT_EQ(manager->getEnemyCount(), 0);
  manager->unfreezeEnemies();
  manager->execute(0.1f);
  ASSERT_EQ(manager->getEnemyCount(), 1);
  EXPECT_TRUE(manager->getEnemy(0)->getFlags3() & EnemyManager::kEnemyPlaced);
  manager->execute(0.1f);
  EXPECT_EQ(manager->getEnemyCount(), 2);
  EXPECT_EQ(manager->getSpawnRequestCount(), 0);
}

TEST_F(EnemyPoolTest, BattleSceneNotesTheBossRobotOfARequest) {
  BattleServices services;
  services.actorCharaId = [](const PlayerActor* actor) {
    return static_cast<const ActorBase*>(actor)->getCharaId();
  };
  // Set back to null at the end, so that these services do not reach the tests that follow.
  setBattleServices(&services);
  ActionPartTask* scene = ActionPartTask::createInstance(root_, ActionPartSequenceParam());
  ASSERT_NE(scene, nullptr);
  unit(1, 0);
  unit(1, 1);
  // Requests can make boss kinds too, unlike a direct spawnEnemy call. Kind 604 is one of them but
  // leaves the scene's mark unset; only the 701 below sets it.
  manager->queueSpawnRequest(1, 1, 0, 604, 1, 0, -1, 1, true);
  manager->processSpawnRequests(false);
  EXPECT_FALSE(scene->hasKind701Enemy());
  manager->queueSpawnRequest(1, 1, 1, 701, 1, 0, -1, 1, true);
  manager->processSpawnRequests(false);
  EXPECT_EQ(manager->getEnemyCount(), 2);
  EXPECT_TRUE(scene->hasKind701Enemy());
  setBattleServices(nullptr);
}

TEST_F(EnemyPoolTest, ServedRequestMovesToTheEndAndHeldOnesKeepTheirPlace) {
  unit(1, 0);
  unit(1, 1);
  unit(1, 2);
  manager->queueSpawnRequest(1, 1, 0, 501, 1, 0, -1, 1, true);
  manager->queueSpawnRequest(1, 1, 1, 501, 1, 0, -1, 1, true);
  manager->queueSpawnRequest(1, 1, 2, 501, 2, 0, -1, 1, true);
  // Requests 0 and 1 are held back for different reasons, one not armed and one not allowed.
  // Neither loses its place or its count.
  manager->getSpawnRequest(0)->armed = 0;
  manager->getSpawnRequest(1)->allowed = 0;
  manager->processSpawnRequests(true);
  // The two-member request was served once, not again in the same run.
  EXPECT_EQ(manager->getEnemyCount(), 1);
  EXPECT_TRUE(manager->getEnemy(0)->getFlags3() & EnemyManager::kEnemyPlaced);
  EXPECT_TRUE(manager->getEnemy(0)->getFlags4() & EnemyManager::kEnemyMustPlace);
  ASSERT_EQ(manager->getSpawnRequestCount(), 3);
  EXPECT_EQ(manager->getSpawnRequest(0)->unit, 0);
  EXPECT_EQ(manager->getSpawnRequest(1)->unit, 1);
  EXPECT_EQ(manager->getSpawnRequest(2)->unit, 2);
  EXPECT_EQ(manager->getSpawnRequest(2)->count, 1);
}

TEST_F(EnemyPoolTest, RequestOfAFullAreaOrAWithoutUnitIsNotServed) {
  unit(1, 0);
  // Integer 32 of the unit parameters is the cap of enemies in an area. With a cap of 1, the one
  // enemy placed below fills area 1.
  manager->getUnitParam().setInt(32, 1);
  manager->createEnemyOfKind(501, 0)->setArea(1, 0);
  manager->queueSpawnRequest(1, 1, 0, 501, 1, 0, -1, 1, false);
  manager->queueSpawnRequest(1, 1, 9, 501, 1, 0, -1, 1, false);
  manager->processSpawnRequests(false);
  EXPECT_EQ(manager->getEnemyCount(), 1);
  ASSERT_EQ(manager->getSpawnRequestCount(), 2);
  // The two failures end differently: a full area disarms the request, while a request naming a
  // unit that does not exist stays armed. Both remain in the queue.
  EXPECT_EQ(manager->getSpawnRequest(0)->armed, 0);
  EXPECT_EQ(manager->getSpawnRequest(1)->armed, 1);
}

TEST_F(EnemyPoolTest, UnitRefusingMembersDisarmsItsRequest) {
  EnemyUnitBase* owned = unit(1, 0);
  owned->setOptionBits(0x200000);  // only while the area is owned
  // A negative answer refuses the member. Zero or more accepts it, and the number tells which rule
  // let it in.
  EXPECT_LT(manager->acceptsNewMember(*owned, false, false, false), 0);
  EXPECT_EQ(manager->acceptsNewMember(*owned, false, true, false), 2);
  // Setting the option bits replaces the earlier ones, so each block here tests one option alone.
  owned->setOptionBits(0x100000);
  EXPECT_EQ(manager->acceptsNewMember(*owned, false, false, false), 0);
  EXPECT_LT(manager->acceptsNewMember(*owned, false, true, false), 0);
  EXPECT_EQ(manager->acceptsNewMember(*owned, true, true, false), 3);
  owned->setOptionBits(0x10000);
  EXPECT_LT(manager->acceptsNewMember(*owned, false, false, false), 0);
  EXPECT_EQ(manager->acceptsNewMember(*owned, true, false, false), 1);
  manager->queueSpawnRequest(1, 1, 0, 501, 1, 0, -1, 1, false);
  manager->processSpawnRequests(false);
  EXPECT_EQ(manager->getEnemyCount(), 0);
  // The refused request is disarmed but not removed, so it stays in the queue without being
  // served.
  EXPECT_EQ(manager->getSpawnRequest(0)->armed, 0);
}

TEST_F(EnemyPoolTest, GadgetAndBudgetedUnitsAnswerTheirOwnAcceptance) {
  TerritorySector sector;
  sector.value = 5.0f;
  struct Case {
    std::uint64_t options;
    std::uint32_t status;
    bool withSector;
    std::int32_t spawnedThrough;
    bool owned;
    bool bossHero;
    std::int32_t expected;
  };
  const Case cases[] = {
      // A standing gadget lets its members through once.
      {0x8000, 0, true, 1, false, false, -2},
      {0x8000, 0, true, 0, false, false, 0},
      // Option 0x10000: marked, or a standing gadget of 0x20000 while not owned.
      {0x10000 | 0x20000, 0, true, 0, false, false, 1},
      {0x10000 | 0x20000, 0, false, 0, false, false, -1},
      {0x10000 | 0x20000, 0, true, 0, true, false, -1},
      // An owned area needing a mark lets a budgeted unit of a boss hero's
      // area in without one.
      {0x100000, 0x200, false, 0, true, true, 4},
      {0x100000, 0, false, 0, true, true, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected);
    // Every case gets a unit of its own, with the next unused number as its id. Status bits are
    // added and the spawn count only goes up, so a shared unit would carry them into the next
    // case.
    EnemyUnitBase* gadget = unit(1, manager->getBattleUnitCount());
    gadget->setOptionBits(c.options);
    gadget->addStatusBits(c.status);
    gadget->setSector(c.withSector ? &sector : nullptr);
    while (gadget->getGadgetSpawnCount() < c.spawnedThrough) gadget->countGadgetSpawn();
    EXPECT_EQ(manager->acceptsNewMember(*gadget, false, c.owned, c.bossHero), c.expected);
  }
  // Online, a budgeted unit always accepts.
  EnemyUnitBase* budgeted = unit(1, manager->getBattleUnitCount());
  budgeted->addStatusBits(0x200);
  budgeted->setOptionBits(0x200000);
  // Option 0x200000 refuses while the area is not owned, yet online the unit accepts with 5.
  // Taking the query away brings the refusal back, which shows that it made the difference. It
  // must be reset in any case, as it is not part of this fixture.
  NetTask::setStageOnlineQuery([] { return true; });
  EXPECT_EQ(manager->acceptsNewMember(*budgeted, false, false, false), 5);
  NetTask::setStageOnlineQuery(nullptr);
  EXPECT_LT(manager->acceptsNewMember(*budgeted, false, false, false), 0);
}

// Two refusals with different ends: a gadget without its sector leaves the request armed to wait,
// while one that has already let its member through disarms it.
TEST_F(EnemyPoolTest, GadgetBoundUnitIsServedOnlyWhileBoundAndThenOnce) {
  EnemyUnitBase* gadget = unit(1, 0);
  gadget->setOptionBits(0x8000);
  manager->queueSpawnRequest(1, 1, 0, 501, 2, 0, -1, 1, false);
  manager->processSpawnRequests(false);
  EXPECT_EQ(manager->getEnemyCount(), 0);
  EXPECT_EQ(manager->getSpawnRequest(0)->armed, 1);
  TerritorySector sector;
  sector.value = 1.0f;
  gadget->setSector(&sector);
  manager->processSpawnRequests(false);
  EXPECT_EQ(manager->getEnemyCount(), 1);
  // A member came through the standing gadget: the next is refused.
  EXPECT_TRUE(manager->getEnemy(0)->isSetupLimited());
  EXPECT_EQ(gadget->getGadgetSpawnCount(), 1);
  manager->processSpawnRequests(false);
  EXPECT_EQ(manager->getEnemyCount(), 1);
  // The request asked for two members, but the second never comes: one member still to make does
  // not keep it armed.
  EXPECT_EQ(manager->getSpawnRequest(0)->armed, 0);
}

TEST_F(EnemyPoolTest, BudgetedUnitWaitsForThePlayerAndAPooledEnemyAndStaysArmed) {
  GameTask* game = GameTask::createInstance(root_);
  ASSERT_NE(game, nullptr);
  test::RecordingActor* player = makeReady(ActorBase::kCategoryHero, "PLAYER");
  // Area 2, while the unit is in area 1. The steps below remove one obstacle at a time, and the
  // request has to stay armed through each so that the last run can still serve it.
  player->setArea(2, 1);
  game->setPlayer(player);
  EnemyUnitBase* budgeted = unit(1, 0);
  budgeted->addStatusBits(0x200);
  budgeted->setUnitKind(501);
  // The member count is -1 here, yet the queue is empty after the single member served at the end.
  manager->queueSpawnRequest(1, 1, 0, 501, -1, 1, -1, 1, false);
  // The player stands elsewhere.
  manager->processSpawnRequests(false);
  EXPECT_EQ(manager->getSpawnRequest(0)->armed, 1);
  // In the unit's area, but the bucket of (501, 1) holds no enemy.
  player->setArea(1, 1);
  manager->processSpawnRequests(false);
  EXPECT_EQ(manager->getSpawnRequest(0)->armed, 1);
  EXPECT_EQ(manager->getEnemyCount(), 0);
  // A unit that may appear anywhere (option 0x1) is refused, still armed.
  manager->preparePool(501, 1, 1);
  budgeted->setOptionBits(0x1);
  manager->processSpawnRequests(false);
  EXPECT_EQ(manager->getSpawnRequest(0)->armed, 1);
  EXPECT_FALSE(manager->getEnemy(0)->getFlags4() & EnemyManager::kEnemyInUse);
  budgeted->setOptionBits(0);
  manager->processSpawnRequests(false);
  EXPECT_EQ(manager->getSpawnRequestCount(), 0);
  // The member is the pooled enemy itself, now marked in use, not a new one.
  EXPECT_TRUE(manager->getEnemy(0)->getFlags4() & EnemyManager::kEnemyInUse);
  game->setPlayer(nullptr);
}

TEST_F(EnemyPoolTest, HeroMarkedByItsSpawnWordRaisesTheAreaCap) {
  unit(1, 0);
  manager->getUnitParam().setInt(32, 1);
  // Integer 33 is the cap used when a marked hero is present. One enemy is already in area 1: that
  // is full under the cap of 1, but leaves room for one more under 2.
  manager->getUnitParam().setInt(33, 2);
  manager->createEnemyOfKind(501, 0)->setArea(1, 0);
  test::RecordingActor* hero = make(ActorBase::kCategoryHero, "HERO");
  hero->setArea(1, 1);
  // This bit is the hero's mark. Without it the same request would meet the lower cap and be
  // disarmed.
  hero->addFlags5(0x4000000);
  manager->addHeroActor(hero);
  manager->queueSpawnRequest(1, 1, 0, 501, 1, 0, -1, 1, false);
  manager->processSpawnRequests(false);
  EXPECT_EQ(manager->getEnemyCount(), 2);
  EXPECT_EQ(manager->getSpawnRequestCount(), 0);
}

TEST_F(EnemyPoolTest, ActorByNameIsAHeroBeforeTheFirstMemberOfAUnitOfThatName) {
  EnemyUnitBase* named = unit(1, 0);
  named->setName("GUARD");
  Actor_EnemyBase* member = manager->createEnemyOfKind(501, 0);
  named->addMember(member);
  // Actors are looked up by the CRC-32 of their name, not by the text. An id of 0 finds nobody.
  const std::uint32_t id = ovn::crc32String("GUARD");
  // The name belongs to the unit; the search answers with that unit's first member.
  EXPECT_EQ(manager->findActorByName(id), member);
  EXPECT_EQ(manager->findActorByName(0), nullptr);
  test::RecordingActor* hero = make(ActorBase::kCategoryHero, "GUARD");
  manager->addHeroActor(hero);
  // The unit and its member are still there, so this shows that heroes are searched first.
  EXPECT_EQ(manager->findActorByName(id), hero);
}

TEST_F(EnemyPoolTest, ReusedEnemyTakesTheRequestsPlacementAndLevel) {
  unit(1, 0);
  // Made without a unit or a placement, so the values checked below can only come from the spawn
  // that takes it again.
  Actor_EnemyBase* made = readyEnemy(502);
  ASSERT_TRUE(manager->releaseToFreeList(made));
  const EnemyManager::SpawnPlacement placement{5, true};
  ASSERT_EQ(manager->spawnEnemy(1, 0, 502, 0, placement, false), made);
  // The placement is packed into 64 bits, the number in the low half and the flag in the high
  // half: {5, true} becomes 0x100000005.
  EXPECT_EQ(made->getSpawnPair(), (std::uint64_t{1} << 32) | 5u);
  EXPECT_EQ(made->getUnitNumber(), 0);
}

}  // namespace enemy_pool_test
}  // namespace vask
