// An enemy's life in the pool: the spawn's preparation from its unit (hit
// points, the respawn queue), the spawn (the spawn state, a spawn that
// finds the enemy defeated), the defeat (drops, the jammer cue, the
// territory's message, the per-kind count) and leaving the unit.
#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/app/message/message_subscription.h"
#include "engine/app/message/message_system.h"
#include "engine/core/load/loader.h"
#include "engine/core/name_id.h"
#include "game/database/difficulty_db.h"
#include "game/database/stage_data.h"
#include "game/enemy/actor/actor_enemy_base.h"
#include "game/enemy/manager/enemy_manager.h"
#include "game/enemy/state/enemy_states.h"
#include "game/enemy/unit/enemy_unit_base.h"
#include "game/flow/action_part_task.h"
#include "game/flow/sequence_param.h"
#include "game/net/net_matching.h"
#include "game/net/net_task.h"
#include "game/net/online_enemy_table.h"
#include "game/rules/sp_chara_info.h"
#include "game/rules/territory_main_area.h"
#include "game/rules/territory_manager.h"
#include "game/rules/territory_sector.h"
#include "game/sound/sound_manager.h"
#include "platform/file/file.h"
#include "tests/game/enemy/manager/enemy_manager_fixture.h"
#include "tests/support/database_record_writer.h"
#include "tests/support/keyed_table_writer.h"
#include "tests/support/matching_stub.h"

namespace vask::test::actor_enemy_life_test {

// The enemy as a kind builds it, with what its defeats were asked.
class LifeEnemy final : public Actor_EnemyBase {
public:
  LifeEnemy(ovn::TaskBase* parent, std::int32_t kind, std::int32_t level) : Actor_EnemyBase(parent, "ENEMY") {
    charaId_ = kind;
    level_ = level;
    applyKindFlags();
    addFlags2(kSetupDone);
  }
  void defeat(std::uint32_t reasonId, bool effect) override {
    defeats.push_back({reasonId, effect});
    Actor_EnemyBase::defeat(reasonId, effect);
  }
  // Something in the reset (a taken sector) marks the enemy defeated.
  void reset() override {
    Actor_EnemyBase::reset();
    if (defeatedByReset) addActorFlags(kActorDefeated);
  }
  // Bodies made where the enemy stood in an earlier life.
  void giveBodiesAt(const ovn::math::Vector4& at) {
    collisionRadius_ = 0.5f;
    collisionHeight_ = 2.0f;
    setPosition(at);
    createBodyCollisions();
  }
  struct Defeat {
    std::uint32_t reasonId;
    bool effect;
  };
  std::vector<Defeat> defeats;
  bool defeatedByReset = false;
};

// The item drops' stand-in: every call, and what the random drop answers.
struct DropCall {
  bool random;
  std::int32_t kindOrTable;
  bool retry;
};
std::vector<DropCall>* dropLog = nullptr;
std::int32_t randomAnswer = -1;

std::int32_t recordRandom(std::int32_t kind, const ovn::math::Vector4&, std::int32_t, std::uint32_t, bool,
                          bool retry) {
  dropLog->push_back({true, kind, retry});
  return randomAnswer;
}
void recordKind(const ovn::math::Vector4&, std::int32_t, std::uint32_t, std::int32_t kindOrTable, std::int32_t) {
  dropLog->push_back({false, kindOrTable, false});
}
const Actor_EnemyBase::ItemDrops kRecordedDrops{&recordRandom, &recordKind};

class EnemyLifeTest : public EnemyManagerFixture {
protected:
  void SetUp() override {
    EnemyManagerFixture::SetUp();
    dropLog = &drops;
    randomAnswer = -1;
    Actor_EnemyBase::setItemDrops(&kRecordedDrops);
  }
  void TearDown() override {
    Actor_EnemyBase::setItemDrops(nullptr);
    dropLog = nullptr;
    DifficultyDB::setStageRowQuery(nullptr);
    DifficultyDB::destroyInstance();
    EnemyManagerFixture::TearDown();
    if (ovn::Loader::getInstance()) ovn::Loader::destroy();
    platform::file::clearMemoryFiles();
  }

  LifeEnemy* enemy(std::int32_t kind, std::int32_t level = 0) {
    return new ("LifeEnemy") LifeEnemy(manager_->container(0), kind, level);
  }
  EnemyUnitBase* unit(std::int32_t area, std::int32_t id) {
    EnemyUnitBase* made = manager->createBattleUnit(area, 1, 1);
    made->setUnitId(id);
    return made;
  }
  // The territory of a stage of the named areas, each held by its side;
  // the stage record lives as long as the test.
  bool createTerritory(std::initializer_list<std::pair<const char*, std::int32_t>> areas) {
    for (const auto& [name, side] : areas) {
      AreaData& area = stage_.areas[stage_.areaCount_++];
      area.resourceName_ = name;
      area.resourceId = ovn::crc32String(name);
      area.areaSide_ = side;
    }
    return TerritoryManager::create(root_, &stage_, "stage", 0, false, true, 0, 1, 0, 0) != nullptr;
  }
  // A member of a new unit (area 1) with the given option bits and camp.
  LifeEnemy* member(std::int32_t kind, std::uint64_t options, std::int32_t camp, std::int32_t level = 0) {
    EnemyUnitBase* owner = unit(1, manager->getBattleUnitCount());
    owner->setOptionBits(options);
    owner->setCamp(camp);
    LifeEnemy* made = enemy(kind, level);
    made->setArea(1, 1);
    made->setUnitNumber(owner->getUnitId());
    owner->addMember(made);
    return made;
  }
  // The difficulty table: kind 501's base HP 300 at a strength of 100 %.
  void loadDifficulty() {
    using ovn::test::DbRecord;
    DbRecord row(192);
    row.text(0, "B").f32(36, 100.0f);
    DbRecord base(236);
    base.f32(48, 300.0f);
    const auto bytes = ovn::test::writeKeyedRecordFile(
                           10, {ovn::test::dbRecordTable("DIFFICULTY", 192, {0, 16}, {row}),
                                ovn::test::dbRecordTable("BASE_PARAM", 236, {}, {base})})
                           .bytes;
    platform::file::addMemoryFile(DifficultyDB::kPath, bytes.data(), bytes.size());
    ovn::Loader::create();
    DifficultyDB* db = DifficultyDB::createInstance();
    ASSERT_NE(db, nullptr);
    for (int frame = 0; frame < 1000 && db->updateLoading(); ++frame) {
      for (int pass = 0; pass < 100 && ovn::Loader::getInstance()->activeCount() > 0; ++pass) {
        ovn::Loader::getInstance()->update();
      }
    }
    ASSERT_TRUE(db->isReady());
    DifficultyDB::setStageRowQuery([] { return 0; });
  }

  std::vector<DropCall> drops;
  StageData stage_;
};

TEST_F(EnemyLifeTest, PlayerCampMemberOutsideASectorUnitTakesATenthOfTheTableHp) {
  loadDifficulty();
  struct Case {
    std::uint64_t options;
    std::int32_t camp;
    float hp;
  };
  const Case cases[] = {{0, 0, 30.0f}, {0x8000, 0, 300.0f}, {0, 1, 300.0f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.options + c.camp);
    LifeEnemy* made = member(501, c.options, c.camp);
    made->prepareSpawn(false, true);
    EXPECT_FLOAT_EQ(made->getStatus()->getMaxHp(), c.hp);
    EXPECT_FLOAT_EQ(made->getStatus()->getHp(), c.hp);
    EXPECT_EQ(made->getTeam(), c.camp);
    // Neither placed inside its unit nor respawning: it waits, paused.
    EXPECT_TRUE(made->isSuspended());
  }
}

TEST_F(EnemyLifeTest, RespawningEnemyWithADelayIsQueuedNotSpawned) {
  // Option bit 6: the unit waits to appear; 31 members make a delay above 0.
  LifeEnemy* made = member(501, 0x40, 1);
  EnemyUnitBase* owner = made->getUnit();
  for (int i = 0; i < 31; ++i) owner->addMember(enemy(501));
  made->addLifeFlags(Actor_EnemyBase::kLifeRespawning);
  made->prepareSpawn(true, true);
  EXPECT_EQ(manager->getDelayedSpawnCount(), 1);
  EXPECT_GT(made->getRespawnDelay(), 0.0f);
  EXPECT_TRUE(made->isSuspended());
  EXPECT_FALSE(made->isActorActive());
  EXPECT_EQ(manager->getSpawnCount(), 0);
  // Once the manager has counted the delay down the enemy comes back at its
  // own point (within the unit's scatter, its own being 0), awake and in the
  // spawn state.
  made->setOwnSpawnPoint(ovn::math::Vector4{6.0f, 0.0f, 8.0f, 0.0f}, 0.0f);
  for (int frame = 0; frame < 10 && manager->getDelayedSpawnCount() > 0; ++frame) manager->execute(0.1f);
  EXPECT_EQ(manager->getDelayedSpawnCount(), 0);
  EXPECT_TRUE(made->isActorActive());
  EXPECT_FALSE(made->isSuspended());
  EXPECT_EQ(made->getCurrentStateId(), static_cast<std::uint32_t>(STATE_ENEMY_BASE_SPAWN));
  const float scatter = owner->getSpawnScatter();
  EXPECT_NEAR(made->getPosition().x, 6.0f, scatter);
  EXPECT_NEAR(made->getPosition().z, 8.0f, scatter);
  EXPECT_TRUE(made->hasLifeFlag(Actor_EnemyBase::kLifeRespawned | Actor_EnemyBase::kLifeEventSpawned));
  // Held respawns queue at once, without a delay.
  LifeEnemy* held = member(501, 0, 1);
  held->addLifeFlags(Actor_EnemyBase::kLifeRespawning);
  manager->setRespawnHeld(true);
  held->prepareSpawn(true, true);
  EXPECT_EQ(manager->getDelayedSpawnCount(), 1);
  EXPECT_EQ(held->getRespawnDelay(), 0.0f);
}

TEST_F(EnemyLifeTest, SpawnEntersTheSpawnStateExceptForTheSoulSword) {
  for (const std::int32_t kind : {501, 604}) {
    SCOPED_TRACE(kind);
    LifeEnemy* made = member(kind, 0, 1);
    made->spawn(ovn::math::Vector4{1.0f, 0.0f, 2.0f, 0.0f}, ovn::math::Vector4{}, 0.5f, false);
    EXPECT_EQ(made->getCurrentStateId(), kind == 604 ? 0u : static_cast<std::uint32_t>(STATE_ENEMY_BASE_SPAWN));
    EXPECT_TRUE(made->isActorActive());
    EXPECT_FALSE(made->isSuspended());
    EXPECT_TRUE(made->getFlags3() & Actor_EnemyBase::kSpawnedFlag);
    EXPECT_TRUE(made->hasLifeFlag(Actor_EnemyBase::kLifeSpawnedOnce));
    EXPECT_FLOAT_EQ(made->getSpawnValue(), 0.5f);
  }
  EXPECT_EQ(manager->getSpawnCount(), 2);
  // Set up and shown, an enemy counts in play once spawned (its spawn
  // mark); one still setting up does not spawn.
  for (std::int32_t i = 0; i < manager->getEnemyCount(); ++i) {
    manager->getEnemy(i)->setFlags(ovn::TaskBase::kFlagActive);
  }
  EXPECT_EQ(manager->countActiveEnemies(1), 2);
  LifeEnemy* shown = member(501, 0, 1);
  shown->setFlags(ovn::TaskBase::kFlagActive);
  shown->setActive(true);
  EXPECT_EQ(manager->countActiveEnemies(1), 2);
  LifeEnemy* early = enemy(501);
  early->removeFlags2(ActorSimpleModel::kSetupDone);
  early->spawn(ovn::math::Vector4{}, ovn::math::Vector4{}, 0.0f, false);
  EXPECT_FALSE(early->isActorActive());
}

// A pooled enemy's bodies come along to where it spawns: left where its last
// life ended, the move collision would carry it back across the world. Only
// a flier's body spawns without gravity.
TEST_F(EnemyLifeTest, SpawnBringsTheBodiesToTheSpawnPointWithGravityForWalkers) {
  for (const bool respawning : {false, true}) {
    SCOPED_TRACE(respawning ? "respawn" : "first spawn");
    LifeEnemy* made = member(501, 0, 1);
    made->giveBodiesAt(ovn::math::Vector4{80.0f, 0.0f, -60.0f, 1.0f});
    if (respawning) made->addLifeFlags(Actor_EnemyBase::kLifeRespawning);
    made->spawn(ovn::math::Vector4{1.0f, 0.0f, 2.0f, 1.0f}, ovn::math::Vector4{}, 0.0f, false);
    const ovn::math::Vector4 at = made->getPosition();
    ASSERT_NE(made->getMoveCollision(), nullptr);
    EXPECT_FLOAT_EQ(made->getMoveCollision()->getResolvedPosition()->x, at.x);
    EXPECT_FLOAT_EQ(made->getMoveCollision()->getResolvedPosition()->z, at.z);
    EXPECT_FLOAT_EQ(made->getDamageCollision()->getPosition().x, at.x);
    EXPECT_FLOAT_EQ(made->getPreviousPosition().x, at.x);
    EXPECT_TRUE(made->getMoveCollision()->isGravityOn());
  }
  // A flier spawns with its body's gravity off.
  LifeEnemy* flier = member(501, 0, 1);
  flier->giveBodiesAt(ovn::math::Vector4{});
  flier->setFlying(true);
  flier->spawn(ovn::math::Vector4{1.0f, 0.0f, 2.0f, 1.0f}, ovn::math::Vector4{}, 0.0f, false);
  EXPECT_FALSE(flier->getMoveCollision()->isGravityOn());
}

TEST_F(EnemyLifeTest, EnemyStillDefeatedAtItsSpawnIsDefeatedAgainWithoutEffect) {
  LifeEnemy* made = member(501, 0, 1);
  made->defeatedByReset = true;
  made->spawn(ovn::math::Vector4{}, ovn::math::Vector4{}, 0.0f, false);
  ASSERT_EQ(made->defeats.size(), 1u);
  EXPECT_EQ(made->defeats[0].reasonId, ovn::crc32String("Actor_EnemyBase::spawn"));
  EXPECT_FALSE(made->defeats[0].effect);
  EXPECT_EQ(made->getUnit(), nullptr);
  EXPECT_EQ(manager->getEnemyDefeatCount(), 1);
}

TEST_F(EnemyLifeTest, RandomDropAnsweringTheRetryKindIsAskedOnceMore) {
  for (const std::int32_t answer : {23, 5}) {
    SCOPED_TRACE(answer);
    drops.clear();
    randomAnswer = answer;
    LifeEnemy* made = member(502, 0, 1);
    made->addLifeFlags(Actor_EnemyBase::kLifeDropsItems);
    made->defeat(0, false);
    ASSERT_EQ(drops.size(), answer == 23 ? 2u : 1u);
    EXPECT_TRUE(drops[0].random);
    EXPECT_EQ(drops[0].kindOrTable, 502);
    EXPECT_FALSE(drops[0].retry);
    if (answer == 23) {
      EXPECT_TRUE(drops[1].retry);
    }
    EXPECT_FALSE(made->hasLifeFlag(Actor_EnemyBase::kLifeDropsItems));
  }
  // A unit's drop table, and an enemy without the drop flag.
  drops.clear();
  LifeEnemy* tabled = member(502, 0, 1);
  tabled->getUnit()->dropTableId = 4;
  tabled->addLifeFlags(Actor_EnemyBase::kLifeDropsItems);
  tabled->defeat(0, false);
  member(502, 0, 1)->defeat(0, false);
  ASSERT_EQ(drops.size(), 1u);
  EXPECT_FALSE(drops[0].random);
  EXPECT_EQ(drops[0].kindOrTable, 4);
}

TEST_F(EnemyLifeTest, QueenFromLevel200PlaysTheJammerCue) {
  SoundManager* sound = SoundManager::createInstance(root_);
  ASSERT_NE(sound, nullptr);
  member(605, 0, 1, 199)->defeat(0, false);
  EXPECT_STRNE(sound->lastRequest().name, "BG_JAMMER_DOWN");
  LifeEnemy* queen = member(605, 0, 1, 200);
  queen->setPosition(ovn::math::Vector4{3.0f, 4.0f, 5.0f, 0.0f});
  queen->defeat(0, false);
  EXPECT_STREQ(sound->lastRequest().name, "BG_JAMMER_DOWN");
  EXPECT_EQ(sound->lastRequest().sheet, SoundManager::kStageSheet);
  EXPECT_FLOAT_EQ(sound->lastRequest().position[2], 5.0f);
}

TEST_F(EnemyLifeTest, PlayersDefeatTellsTheTerritoryItsAreaWithTheCountOne) {
  message::MessageSystem* messages = message::MessageSystem::create(root_);
  ASSERT_NE(messages, nullptr);
  std::vector<message::appendData> heard;
  message::MessageSubscription listener(1 << 10, [&](const message::messageData& m) {
    if (m.code == 200002) heard.push_back(m.data);
  });
  LifeEnemy* before = member(501, 0, 1);
  before->addLifeFlags(Actor_EnemyBase::kLifeDefeatedByPlayer);
  before->defeat(0, false);  // no territory yet
  ASSERT_NE(TerritoryManager::create(root_, nullptr, "stage", 0, false, true, 0, 1, 0, 0), nullptr);
  struct Case {
    std::uint32_t life;
    std::uint64_t options;
    bool heard;
  };
  const Case cases[] = {{Actor_EnemyBase::kLifeDefeatedByPlayer, 0, true},
                        {0, 0, false},
                        {Actor_EnemyBase::kLifeDefeatedByPlayer | Actor_EnemyBase::kLifeQuietDefeat, 0, false},
                        {Actor_EnemyBase::kLifeDefeatedByPlayer, 0x8000, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.life);
    heard.clear();
    LifeEnemy* made = member(501, c.options, 1);
    made->setArea(7, 1);
    made->reset();  // the unit marks come with the reset
    made->addLifeFlags(c.life);
    made->defeat(0, false);
    messages->dispatchMain(0.0f);
    ASSERT_EQ(heard.size(), c.heard ? 1u : 0u);
    if (!c.heard) continue;
    EXPECT_EQ(heard[0].intsA.at(0), 7);
    std::int32_t one = 1;
    std::int32_t carried = heard[0].intsB.at(0);
    EXPECT_EQ(std::memcmp(&carried, &one, sizeof one), 0);
    EXPECT_EQ(heard[0].floats.size(), 0u);
  }
}

TEST_F(EnemyLifeTest, AllyUnitCountsNoDefeatByKind) {
  member(503, 0, 1)->defeat(0, false);
  member(503, 0x80, 0)->defeat(0, false);
  enemy(503)->defeat(0, false);  // no unit
  EXPECT_EQ(manager->getDefeatCount(503), 1);
  EXPECT_EQ(manager->getEnemyDefeatCount(), 3);
}

TEST_F(EnemyLifeTest, DefeatedMemberLeavesForTheFreeListUnlessItsUnitKeepsIt) {
  message::MessageSystem* messages = message::MessageSystem::create(root_);
  ASSERT_NE(messages, nullptr);
  std::vector<std::int32_t> heard;
  message::MessageSubscription listener(-1, [&](const message::messageData& m) {
    if (m.code == 200018) heard.push_back(m.data.intsA.at(0));
  });
  LifeEnemy* kept = member(501, 0, 1);
  EnemyUnitBase* keeper = kept->getUnit();
  keeper->setKeepsDefeatedMembers(true);
  TerritorySector sector;
  keeper->setSector(&sector);
  keeper->setName("SECTOR_A");
  kept->defeat(0, true);
  messages->dispatchMain(0.0f);
  EXPECT_EQ(kept->getUnit(), keeper);
  EXPECT_TRUE(kept->hasActorFlag(ActorBase::kActorDefeated));
  EXPECT_EQ(kept->getLifePhase(), kLifeDefeated);
  EXPECT_EQ(heard, std::vector<std::int32_t>{static_cast<std::int32_t>(ovn::crc32String("SECTOR_A"))});

  LifeEnemy* freed = member(501, 0, 1);
  EnemyUnitBase* left = freed->getUnit();
  manager->queueSpawnRequest(1, 1, left->getUnitId(), 501, 1, 0, -1, 1, false);
  manager->getSpawnRequest(0)->armed = 0;
  freed->defeat(0, true);
  EXPECT_EQ(freed->getUnit(), nullptr);
  EXPECT_EQ(left->getMemberCount(), 0);
  EXPECT_EQ(manager->getFreeCount(501), 1);
  EXPECT_EQ(freed->getAreaId(), -1);
  EXPECT_EQ(manager->getSpawnRequest(0)->armed, 1);
}

TEST_F(EnemyLifeTest, LeavingWithoutPoolingAlwaysHandsTheEnemyToTheActorManager) {
  LifeEnemy* pooled = member(501, 0, 1);
  pooled->leaveUnit(true);
  EXPECT_EQ(manager->getFreeCount(501), 1);
  EXPECT_TRUE(pooled->getSelfHandle().isAlive());

  const std::int32_t before = manager_->getActorCount(ActorBase::kCategoryEnemy);
  LifeEnemy* removed = member(501, 0, 1);
  ovn::WeakHandle handle = removed->getSelfHandle();
  removed->leaveUnit(false);
  EXPECT_FALSE(handle.isAlive());
  EXPECT_EQ(manager_->getActorCount(ActorBase::kCategoryEnemy), before);
  EXPECT_EQ(manager->getFreeCount(501), 1);
  // A boss kind has no free list: pooling it fails and it goes too.
  LifeEnemy* boss = member(701, 0, 1);
  ovn::WeakHandle bossHandle = boss->getSelfHandle();
  boss->leaveUnit(true);
  EXPECT_FALSE(bossHandle.isAlive());
  // A stay-in-place enemy stays, paused.
  LifeEnemy* stays = member(502, 0, 1);
  stays->addLifeFlags(Actor_EnemyBase::kLifeStayInPlace);
  stays->leaveUnit(false);
  EXPECT_TRUE(stays->getSelfHandle().isAlive());
  EXPECT_TRUE(stays->isSuspended());
}

TEST_F(EnemyLifeTest, SpawnPointComesFromTheEnabledGroupEntriesUnlessTheUnitIsAnAlly) {
  ovn::SimpleVector<Actor_EnemyBase::SpawnPointEntry> group;
  group.push({ovn::math::Vector4{9.0f, 0.0f, 9.0f, 0.0f}, false});
  group.push({ovn::math::Vector4{4.0f, 0.0f, 6.0f, 0.0f}, true});
  for (const std::uint64_t options : {std::uint64_t{0}, std::uint64_t{0x80}}) {
    SCOPED_TRACE(options);
    LifeEnemy* made = member(501, options, 1);
    made->setSpawnPointGroup(&group);
    ovn::math::Vector4 point{1.0f, 0.0f, 2.0f, 0.0f};
    made->chooseSpawnPoint(point, -1.0f);
    EXPECT_FLOAT_EQ(point.x, options ? 1.0f : 4.0f);
    EXPECT_FLOAT_EQ(point.z, options ? 2.0f : 6.0f);
  }
}

TEST_F(EnemyLifeTest, TerritoryRulesSendAMemberBackByItsCampItsUnitAndTheAreasOwner) {
  ASSERT_TRUE(createTerritory({{"OWNED", 1}, {"LOST", 2}}));
  struct Case {
    std::int32_t camp;
    std::uint64_t options;
    const char* area;
    bool refused;
  };
  const Case cases[] = {
      {0, 0, "LOST", true},          {0, 0, "OWNED", false},
      {1, 1u << 21, "LOST", true},   {1, 1u << 21, "OWNED", false},
      {1, 1u << 20, "OWNED", true},  {1, 1u << 20, "LOST", false},
      {1, 1u << 16, "OWNED", true},  {1, (1u << 16) | (1u << 17), "OWNED", false},
      {1, 0, "LOST", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.area) + " " + std::to_string(c.camp) + " " + std::to_string(c.options));
    LifeEnemy* made = member(501, c.options, c.camp);
    made->setArea(static_cast<std::int32_t>(ovn::crc32String(c.area)), 1);
    manager->findBattleUnit(1, made->getUnitNumber())->setAreaId(made->getAreaId());
    made->prepareSpawn(true, true);
    EXPECT_EQ(made->getUnit() == nullptr, c.refused);
  }
}

// Offline, the camp its unit gave stands through the spawn's reset, in an
// area the player's side holds too: the territory's owner decides the camp
// only in an online session.
TEST_F(EnemyLifeTest, OfflineTheUnitsCampStandsInAnAreaThePlayerHolds) {
  ASSERT_TRUE(createTerritory({{"OWNED", 1}}));
  ActionPartTask* battle = ActionPartTask::createInstance(root_, ActionPartSequenceParam());
  ASSERT_NE(battle, nullptr);
  LifeEnemy* made = member(501, 0, battle->battleState().getOtherTeam());
  made->setArea(static_cast<std::int32_t>(ovn::crc32String("OWNED")), 1);
  made->setTeam(battle->battleState().getOtherTeam());
  made->reset();
  EXPECT_EQ(made->getTeam(), battle->battleState().getOtherTeam());
}

// Online, the member of a unit bound to a territory sector is the match's
// network enemy of the sector's special character: on the host it drives,
// on a guest it follows the network controller, and on both the enemy
// table names it under that character's index. A member of an unbound
// unit, and every member offline, stays out of the match.
TEST_F(EnemyLifeTest, OnlineASectorUnitsMemberJoinsTheMatchUnderItsCharactersNetworkIndex) {
  // This machine is member 1 of a room of two.
  ovn::test::MatchingStub session(1, 0, {0, 1});
  NetMatching::createInstance();
  NetTask* net = NetTask::create(root_);
  ASSERT_TRUE(createTerritory({{"FIELD", 1}}));
  TerritoryManager* territory = TerritoryManager::instance();
  // The territory numbers the characters of its areas from 16: WATCH, the
  // second, is 17.
  for (const char* name : {"FIRST_WATCH", "WATCH"}) {
    territory->areaAt(0)->addCharacter(new ("SpCharaInfo") SpCharaInfo(name));
  }
  std::int32_t netId = NetMatching::kFirstEnemyIndex;
  for (SpCharaInfo* chara : territory->areaAt(0)->charas()) chara->setNetId(netId++);
  ASSERT_EQ(NetMatching::getInstance()->enemyCount(), 2);
  territory->addSector(ovn::crc32String("WATCH"));
  struct Case {
    bool online;
    bool host;
    const char* unit;  // WATCH is bound to its sector, STRAY to none
  };
  for (const Case c : {Case{true, true, "WATCH"}, Case{true, false, "WATCH"}, Case{true, false, "STRAY"},
                       Case{false, false, "WATCH"}}) {
    SCOPED_TRACE(std::string(c.unit) + (c.online ? " online" : " offline") + (c.host ? " host" : " guest"));
    session.setHostRole(c.host ? 1 : 0);
    net->setOnlineFlag(0, c.online);
    LifeEnemy* made = member(501, 1u << 15, 1);
    EnemyUnitBase* owner = manager->findBattleUnit(1, made->getUnitNumber());
    owner->setName(c.unit);
    owner->bindSector();
    made->setUnit(owner);
    made->reset();
    const bool joins = c.online && std::string(c.unit) == "WATCH";
    EXPECT_EQ(made->getNetIndex(), joins ? 17 : -1);
    EXPECT_EQ(made->hasActorFlag(ActorBase::kActorNetworkSynced), joins);
    EXPECT_EQ(made->getControllerKind() == CON_NETWORK, joins && !c.host);
    EXPECT_EQ(OnlineEnemyTable::find(17) == made, joins);
    EXPECT_EQ(OnlineEnemyTable::find(16), nullptr) << "only the named character's entry";
  }
  NetMatching::destroyInstance();
}

}  // namespace vask::test::actor_enemy_life_test
