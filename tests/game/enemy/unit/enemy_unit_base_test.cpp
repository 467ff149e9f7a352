// The battle unit base: its set-up and reset, the spawn wait's tests (the
// hero in range, the arming, the members ready), spawning the members at
// the unit and in a line, its timers, its names, and a unit released once
// it is empty.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <string>

#include "engine/core/load/loader.h"
#include "game/database/minion_param.h"
#include "game/enemy/actor/actor_enemy_base.h"
#include "game/enemy/area/enemy_area_manager.h"
#include "game/enemy/manager/enemy_manager.h"
#include "game/enemy/unit/enemy_unit_base.h"
#include "game/flow/action_part_task.h"
#include "game/flow/sequence_param.h"
#include "game/net/net_task.h"
#include "game/rules/territory_sector.h"
#include "game/stage/game_task.h"
#include "platform/file/file.h"
#include "tests/game/enemy/manager/enemy_manager_fixture.h"
#include "tests/game/enemy/minion_cells.h"

namespace vask::test::enemy_unit_base_test {

// A set-up enemy of kind 501 whose radius (the walk-speed value) is 0.5.
class MemberEnemy final : public Actor_EnemyBase {
public:
  explicit MemberEnemy(ovn::TaskBase* parent) : Actor_EnemyBase(parent, "MEMBER") {
    charaId_ = 501;
    applyKindFlags();
    addFlags2(kSetupDone);
    baseWalkSpeed_ = 0.5f;
  }
};

class EnemyUnitBaseTest : public EnemyManagerFixture {
protected:
  EnemyUnitBase* unit(std::uint64_t options = 0) {
    EnemyUnitBase* made = manager->createBattleUnit(1, 1, 1);
    made->setOptionBits(options);
    return made;
  }
  MemberEnemy* member(EnemyUnitBase& owner) {
    auto* made = new ("MemberEnemy") MemberEnemy(manager_->container(0));
    made->setArea(1, 1);
    owner.addMember(made);
    return made;
  }
  // A hero of area 1, present, at position.
  ActorBase* hero(const ovn::math::Vector4& position) {
    RecordingActor* made = makeReady(ActorBase::kCategoryHero, "HERO");
    made->setArea(1, 0x1);
    made->addActorFlags(ActorBase::kActorPresent);
    made->setPosition(position);
    return made;
  }
};

TEST_F(EnemyUnitBaseTest, TheSetUpRunsOnceArmsTheUnitByItsOptionsAndResetsItToAnInactiveSpawnWait) {
  struct Case {
    std::uint64_t options;
    bool armed;
  };
  const Case cases[] = {
      {0x0, true},    // appears after its range test
      {0x1, false},   // appears without it: waits to be armed
      {0x11, false},  // bits 0 and 4
      {0x31, true},   // bits 0, 4 and 5
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.options);
    EnemyUnitBase* made = unit(c.options);
    made->setPosition({4.0f, 0.0f, 2.0f, 1.0f});
    made->movePosition({9.0f, 0.0f, 9.0f, 1.0f});
    made->addStatusBits(EnemyUnitBase::kStatusActive);
    made->setMode(EnemyUnitBase::MODE_HOLD);
    EXPECT_TRUE(made->query());
    EXPECT_EQ((made->getStatusBits() & EnemyUnitBase::kStatusArmed) != 0, c.armed);
    EXPECT_EQ(made->getStatusBits() & EnemyUnitBase::kStatusActive, 0u);
    EXPECT_EQ(made->getUnitMode(), EnemyUnitBase::MODE_SPAWN_WAIT);
    EXPECT_FLOAT_EQ(made->getPosition().x, 4.0f);
    EXPECT_FLOAT_EQ(made->getSpawnDelay(), -1.0f);
    // A second ready step does not set the unit up again.
    made->addStatusBits(EnemyUnitBase::kStatusActive);
    EXPECT_TRUE(made->query());
    EXPECT_NE(made->getStatusBits() & EnemyUnitBase::kStatusActive, 0u);
  }
}

TEST_F(EnemyUnitBaseTest, EventsReachTheModeMachineOnceTheResetHasStartedIt) {
  // The base kind, whose machine holds only what the test gives it.
  EnemyUnitBase base{1};
  EnemyUnitBase* made = &base;
  made->getModeMachine().addTransition(EnemyUnitBase::MODE_SPAWN_WAIT, EnemyUnitBase::EVENT_HOLD,
                                       EnemyUnitBase::MODE_HOLD);
  EXPECT_FALSE(made->fireEvent(EnemyUnitBase::EVENT_HOLD));  // not started
  made->query();
  EXPECT_FALSE(made->fireEvent(EnemyUnitBase::EVENT_ENGAGE));
  EXPECT_TRUE(made->fireEvent(EnemyUnitBase::EVENT_HOLD));
  EXPECT_EQ(made->getModeMachine().getCurrent(), EnemyUnitBase::MODE_HOLD);
  // recordMode answers whether the mode was new.
  EXPECT_TRUE(made->recordMode(EnemyUnitBase::MODE_HOLD));
  EXPECT_FALSE(made->recordMode(EnemyUnitBase::MODE_HOLD));
}

TEST_F(EnemyUnitBaseTest, TheSpawnRangeNamesHowNearAHeroOfTheAreaMustStand) {
  struct Case {
    const char* what;
    bool named;
    float range;
    float heroX;
    bool expected;
  };
  const Case cases[] = {
      {"no range, hero far off", false, 0.0f, 80.0f, true},
      {"negative range, hero far off", true, -1.0f, 80.0f, true},
      {"range 0, hero on the point", true, 0.0f, 0.0f, true},
      {"range 0, hero a little off", true, 0.0f, 0.05f, false},
      {"range 3, hero inside", true, 3.0f, 2.9f, true},
      {"range 3, hero outside", true, 3.0f, 3.1f, false},
  };
  const ovn::math::Vector4 point{10.0f, 0.0f, -4.0f, 1.0f};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EnemyUnitBase* made = unit();
    made->setPosition(point);
    if (c.named) made->addSpawnParam("spawn_range", c.range);
    ActorBase* near = hero({point.x + c.heroX, 7.0f, point.z, 1.0f});  // height does not count
    EXPECT_EQ(made->canSpawn(), c.expected);
    manager_->removeActor(near);
  }
}

TEST_F(EnemyUnitBaseTest, WithoutALiveHeroOrWhileDelayedTheSpawnWaitWaitsAndOutsideItTheUnitMaySpawn) {
  EnemyUnitBase* made = unit();
  EXPECT_FALSE(made->canSpawn());  // no hero at all
  ActorBase* near = hero({});
  near->addActorFlags(ActorBase::kActorDefeated);
  EXPECT_FALSE(made->canSpawn());
  near->removeActorFlags(ActorBase::kActorDefeated);
  EXPECT_TRUE(made->canSpawn());
  made->setSpawnDelay(0.5f);
  EXPECT_FALSE(made->canSpawn());
  made->setSpawnDelay(-1.0f);

  // Spawned once: it waits for its whole member count as well.
  made->setOptionBit(6);
  made->setMemberCountWanted(2);
  member(*made)->setFlags(ovn::TaskBase::kFlagActive);
  EXPECT_FALSE(made->canSpawn());
  MemberEnemy* loading = member(*made);
  EXPECT_FALSE(made->canSpawn());  // its task has not finished its set-up
  loading->setFlags(ovn::TaskBase::kFlagActive);
  EXPECT_TRUE(made->canSpawn());

  manager_->removeActor(near);
  made->setMode(EnemyUnitBase::MODE_HOLD);
  EXPECT_TRUE(made->canSpawn());
}

// A unit of sub areas appears first when a hero stands in a trigger of
// them (bit 0 of an active sub area's trigger word, which the hero
// tracking latches); once spawned, it needs none.
TEST_F(EnemyUnitBaseTest, AUnitOfSubAreasWaitsForAHeroInATriggerOfThem) {
  EnemyUnitBase* made = unit();
  made->setSubAreaMask(0x4);
  ActorBase* near = hero({});
  EXPECT_FALSE(made->canSpawn());  // no area manager
  EnemyAreaManager* areas = EnemyAreaManager::createInstance(root_);
  areas->setSubArea(1);
  EnemySubArea* triggered = areas->addSubArea(1, 2);
  ASSERT_NE(triggered, nullptr);
  EXPECT_FALSE(made->canSpawn());
  triggered->triggerWord = 0x2;  // another bit
  EXPECT_FALSE(made->canSpawn());
  triggered->triggerWord = 0x1;
  EXPECT_TRUE(made->canSpawn());
  triggered->active = 0;
  EXPECT_FALSE(made->canSpawn());
  triggered->active = 1;
  manager_->removeActor(near);
  EXPECT_FALSE(made->canSpawn());  // and still a live hero of the area
  EnemyAreaManager::destroy();
}

TEST_F(EnemyUnitBaseTest, ThePreparationNeedsTheArmedBitAndReadyMembersAndMarksTheFirstSpawn) {
  EnemyUnitBase* made = unit(0x11);  // bits 0 and 4: disarmed by the spawn
  made->clearStatusBits(EnemyUnitBase::kStatusArmed);
  EXPECT_FALSE(made->prepareSpawn());
  EXPECT_EQ(made->getSpawnBlockReason(), EnemyUnitBase::kSpawnBlockNotArmed);
  made->addStatusBits(EnemyUnitBase::kStatusArmed);
  EXPECT_FALSE(made->prepareSpawn());
  EXPECT_EQ(made->getSpawnBlockReason(), EnemyUnitBase::kSpawnBlockNoMember);
  MemberEnemy* loading = member(*made);
  loading->removeFlags2(ActorSimpleModel::kSetupDone);
  EXPECT_FALSE(made->prepareSpawn());
  EXPECT_EQ(made->getSpawnBlockReason(), EnemyUnitBase::kSpawnBlockNoMember);

  loading->addFlags2(ActorSimpleModel::kSetupDone);
  EXPECT_TRUE(made->prepareSpawn());
  EXPECT_EQ(made->getSpawnBlockReason(), 0);
  EXPECT_TRUE(made->hasOptionBit(6));
  EXPECT_EQ(made->getStatusBits() & EnemyUnitBase::kStatusArmed, 0u);
  EXPECT_FALSE(made->prepareSpawn());  // spawned once, stays disarmed
}

TEST_F(EnemyUnitBaseTest, AFirstSpawnWithASpawnSlotWaitsUntilTheAreaHandsItOut) {
  EnemyAreaManager* areas = EnemyAreaManager::createInstance(root_);
  ASSERT_NE(areas, nullptr);
  areas->setSubArea(1);
  ASSERT_NE(areas->addSubArea(1, 0), nullptr);
  EnemyUnitBase* made = unit();
  made->setSubAreaMask(0x1);
  member(*made);
  made->setSpawnSlotId(4);
  EXPECT_FALSE(made->prepareSpawn());
  EXPECT_EQ(made->getSpawnBlockReason(), EnemyUnitBase::kSpawnBlockSlot);
  // The area's tracking takes the request; the spawn goes on and the
  // unit's requests go.
  SpawnRequest* request = areas->takeSpawnRequest(1, 0x1);
  ASSERT_NE(request, nullptr);
  request->taken = 1;
  EXPECT_TRUE(made->prepareSpawn());
  EXPECT_EQ(areas->takeSpawnRequest(1, 0x1), nullptr);
  EXPECT_EQ(areas->findSubAreaByMask(1, 0x1)->spawnRequests.count(), 0u);
}

TEST_F(EnemyUnitBaseTest, AMemberTakesTheBitOfTheFirstListedSubAreaOfTheUnitsMask) {
  EnemyUnitBase* made = unit();
  made->setSubAreaMask(0x5);
  EXPECT_EQ(member(*made)->getAreaMask(), 0x1u);  // no area manager: its own bit
  EnemyAreaManager* areas = EnemyAreaManager::createInstance(root_);
  ASSERT_NE(areas, nullptr);
  areas->setSubArea(1);
  areas->addSubArea(1, 2);
  areas->addSubArea(1, 0);
  EXPECT_EQ(member(*made)->getAreaMask(), 0x4u);
}

TEST_F(EnemyUnitBaseTest, SpawningAtTheUnitTakesAtMostTheListedMembersAndChoosesTheFirstAsLeader) {
  EnemyUnitBase* made = unit();
  made->setSpawnPoint({3.0f, 0.0f, 3.0f, 1.0f}, {});
  MemberEnemy* first = member(*made);
  MemberEnemy* second = member(*made);
  made->setMemberCountWanted(3);
  made->setSpawnCount(5);
  made->spawnMembers(0.0f);
  EXPECT_NE(made->getStatusBits() & EnemyUnitBase::kStatusActive, 0u);
  EXPECT_TRUE(first->isActorActive());
  EXPECT_TRUE(second->isActorActive());
  EXPECT_EQ(made->getSpawnCount(), 3);
  EXPECT_EQ(made->getLeader(), first);

  // The leader goes down: the next live member takes over.
  first->addActorFlags(ActorBase::kActorDefeated);
  made->chooseLeader();
  EXPECT_EQ(made->getLeader(), second);
  EXPECT_FALSE(first->isUnitLeader());
}

TEST_F(EnemyUnitBaseTest, InALineTheSecondMemberStandsOneStepRightTheThirdLeftTheFourthTwoRight) {
  // Facing +z (yaw 0): the unit's right is +x; a step is a member's
  // diameter (1.0).
  EnemyUnitBase* made = unit(0x4);  // lined up, on their points
  made->setPosition({10.0f, 0.0f, 20.0f, 1.0f});
  MemberEnemy* members[5] = {};
  for (auto*& m : members) m = member(*made);
  made->spawnInLine(0.0f);
  const float expectedX[5] = {10.0f, 11.0f, 9.0f, 12.0f, 8.0f};
  for (int i = 0; i < 5; ++i) {
    SCOPED_TRACE(i);
    EXPECT_NEAR(members[i]->getPosition().x, expectedX[i], 1e-4f);
    EXPECT_NEAR(members[i]->getPosition().z, 20.0f, 1e-4f);
    EXPECT_TRUE(members[i]->isActorActive());
  }

  // Turned a quarter to +x, the line runs along z.
  made->setDirection({0.0f, ovn::math::kPi * 0.5f, 0.0f, 0.0f});
  made->spawnInLine(0.0f);
  EXPECT_NEAR(members[1]->getPosition().x, 10.0f, 1e-4f);
  EXPECT_NEAR(std::fabs(members[1]->getPosition().z - 20.0f), 1.0f, 1e-4f);
  EXPECT_NEAR(members[1]->getPosition().z - 20.0f, -(members[2]->getPosition().z - 20.0f), 1e-4f);
}

TEST_F(EnemyUnitBaseTest, AMemberOfATypeOneUnitHasTheUnitSpawnEveryMember) {
  EnemyUnitBase* made = unit(0x4);
  made->setUnitType(1);
  made->setPosition({0.0f, 0.0f, 0.0f, 1.0f});
  MemberEnemy* first = member(*made);
  MemberEnemy* second = member(*made);
  first->spawnInUnit(0.0f);
  EXPECT_TRUE(first->isActorActive());
  EXPECT_TRUE(second->isActorActive());
  EXPECT_NEAR(second->getPosition().x - first->getPosition().x, 1.0f, 1e-4f);
}

TEST_F(EnemyUnitBaseTest, ASingleRespawnTypeOneUnitSpawnsEachMemberOnceWithoutAskingItselfAgain) {
  // The unit spawns its members through their own spawn inside the unit,
  // which for a type-1 unit would hand the spawn back to the unit.
  EnemyUnitBase* made = unit();
  made->setUnitType(1);
  made->addStatusBits(EnemyUnitBase::kStatusSingleRespawn);
  made->setSpawnPoint({5.0f, 0.0f, 5.0f, 1.0f}, {});
  MemberEnemy* first = member(*made);
  MemberEnemy* second = member(*made);
  made->setMemberCountWanted(2);
  made->setSpawnCount(2);
  first->spawnInUnit(0.0f);
  EXPECT_TRUE(first->isActorActive());
  EXPECT_TRUE(second->isActorActive());
  EXPECT_FALSE(made->isSpawningMembers());
  EXPECT_EQ(made->getLeader(), first);
}

TEST_F(EnemyUnitBaseTest, AnEmptyUnitMarkedForReleaseIsPausedAndRemovedInItsOwnStep) {
  EnemyUnitBase* kept = unit();
  EnemyUnitBase* made = unit();
  made->addStatusBits(EnemyUnitBase::kStatusActive | EnemyUnitBase::kStatusReleaseWhenEmpty);
  MemberEnemy* last = member(*made);
  made->execute(0.5f);
  EXPECT_FALSE(made->isSuspended());  // still has a member: nothing runs
  EXPECT_FLOAT_EQ(made->getModeTimer(), 0.0f);
  made->removeMember(last);
  made->execute(0.5f);
  EXPECT_TRUE(made->isSuspended());
  EXPECT_TRUE(made->isDead());
  EXPECT_EQ(manager->getBattleUnitCount(), 1);
  EXPECT_EQ(manager->getBattleUnit(0), kept);
}

TEST_F(EnemyUnitBaseTest, TheTimersCountAndTheEnginePickRunsOutAfterTenSeconds) {
  EnemyUnitBase* made = unit();
  made->addStatusBits(EnemyUnitBase::kStatusActive | EnemyUnitBase::kStatusPickedToEngage);
  made->setSpawnDelay(1.0f);
  made->setAttackCoolDown(0.25f);
  made->execute(0.5f);
  EXPECT_FLOAT_EQ(made->getSpawnDelay(), 0.5f);
  EXPECT_FLOAT_EQ(made->getAttackCoolDown(), -0.25f);
  EXPECT_FLOAT_EQ(made->getModeTimer(), 0.5f);
  for (int i = 0; i < 19; ++i) made->execute(0.5f);
  EXPECT_EQ(made->getStatusBits() & EnemyUnitBase::kStatusPickedToEngage, 0u);
  EXPECT_FLOAT_EQ(made->getEngageTimer(), 0.0f);
  EXPECT_FLOAT_EQ(made->getAttackCoolDown(), -0.25f);  // stops once run out

  // An inactive unit's step does nothing.
  made->clearStatusBits(EnemyUnitBase::kStatusActive);
  made->execute(1.0f);
  EXPECT_FLOAT_EQ(made->getModeTimer(), 10.0f);
}

TEST_F(EnemyUnitBaseTest, TheCampFollowsTheBattleScenesTeamTheSectorOwnerOrTheAllyBit) {
  EnemyUnitBase* ally = unit(0x80);
  EnemyUnitBase* foe = unit();
  EnemyUnitBase* bound = unit();
  TerritorySector sector;
  bound->setSector(&sector);
  const auto camps = [&] {
    for (EnemyUnitBase* u : {ally, foe, bound}) u->updateCamp();
    return std::array<std::int32_t, 3>{ally->getCamp(), foe->getCamp(), bound->getCamp()};
  };
  ally->setCamp(0);
  EXPECT_EQ(camps(), (std::array<std::int32_t, 3>{1, 1, 1}));  // no battle scene
  ASSERT_NE(ActionPartTask::createInstance(root_, ActionPartSequenceParam()), nullptr);
  EXPECT_EQ(camps(), (std::array<std::int32_t, 3>{0, 1, 1}));
  sector.ownerValue = 1;
  EXPECT_EQ(camps(), (std::array<std::int32_t, 3>{0, 1, 0}));
  // Online, without a territory the area counts as the other side's.
  NetTask::create(root_)->setOnlineFlag(0, true);
  EXPECT_EQ(camps(), (std::array<std::int32_t, 3>{1, 1, 0}));
  NetTask::getInstance()->setOnlineFlag(0, false);
}

TEST_F(EnemyUnitBaseTest, TheBossUnitFightsWhomItsOneMemberFights) {
  EnemyUnitBase* made = unit();
  made->setUnitKind(701);
  ActorBase* own = hero({});
  ActorBase* bosses = hero({1.0f, 0.0f, 0.0f, 1.0f});
  made->setTarget(own->getSelfHandle());
  MemberEnemy* boss = member(*made);
  boss->setTarget(bosses->getSelfHandle());
  ovn::WeakHandle target;
  ASSERT_TRUE(made->getTarget(target));
  EXPECT_EQ(target.get<ActorBase>(), bosses);
  member(*made);  // with two members none
  EXPECT_FALSE(made->getTarget(target));
  EXPECT_EQ(target.block(), nullptr);
}

TEST_F(EnemyUnitBaseTest, NamesAndMemberTextsAreCutToTheirSixtyFourCharacters) {
  EnemyUnitBase* made = unit();
  made->setAreaId(0x1a2b);
  made->setUnitKind(501);
  made->setVariant(2);
  made->setDefaultName(3);
  EXPECT_STREQ(made->getName(), "1a2b:3 chara_id:501 type2");
  EXPECT_NE(made->getNameId(), 0u);

  // The longest numbers still fit.
  made->setAreaId(-1);
  made->setUnitKind(-2147483647 - 1);
  made->setVariant(-2147483647 - 1);
  made->setDefaultName(-2147483647 - 1);
  EXPECT_EQ(std::strlen(made->getName()), std::strlen("ffffffff:-2147483648 chara_id:-2147483648 type-2147483648"));

  const std::string longText(100, 'x');
  made->setName(longText.c_str());
  made->setMemberTexts(longText.c_str(), nullptr);
  EXPECT_EQ(std::strlen(made->getName()), 63u);
  EXPECT_EQ(std::string(made->getMemberText(0)), std::string(63, 'x'));
  EXPECT_STREQ(made->getMemberText(1), "");
}

// The set-up's minion row: a kind-505 row of level 1 whose difficulty
// blocks differ (block d: gap 10 + d, interval 20 + d to 30 + d, duration
// 40 + d to 50 + d, budget 60 + d).
class EnemyUnitSetupTest : public ActorFixture {
protected:
  void SetUp() override {
    ActorFixture::SetUp();
    ovn::Loader::create();
    using namespace minion_cells;
    std::vector<KeyedCell> param(93, f(0.0f));
    param[0] = i(minionEquipmentKind(505));
    param[1] = i(1);
    for (std::int32_t c : {3, 4, 17, 18, 20, 24, 27, 28, 60, 61}) param[c] = i(0);
    for (std::int32_t d = 0; d < 4; ++d) {
      for (std::int32_t v = 0; v < 6; ++v) param[31 + 6 * d + v] = f(10.0f * static_cast<float>(v + 1) + d);
    }
    param[55] = f(6.5f);
    param[56] = f(3.0f);
    param[57] = f(0.5f);
    for (std::int32_t c = 68; c < 72; ++c) param[c] = f(static_cast<float>(c - 67));
    std::vector<std::string> columns;
    for (std::int32_t c = 0; c < 93; ++c) columns.push_back("c" + std::to_string(c));
    addFile(EnemyManager::kMinionFilePaths[EnemyManager::kParameterFile],
            {dbCellTable("MINION_PARAM", columns, {param})});
    for (EnemyManager::MinionFile file : {EnemyManager::kModelFile, EnemyManager::kSectorFile,
                                          EnemyManager::kAttackCommandFile, EnemyManager::kEqsFile,
                                          EnemyManager::kConfigFile}) {
      addFile(EnemyManager::kMinionFilePaths[file], {});
    }
    const std::string json = "{}";
    platform::file::addMemoryFile(EnemyManager::kUnitParamPath, json.data(), json.size());
    manager = EnemyManager::create(root_);
    ovn::Loader* loader = ovn::Loader::getInstance();
    for (int pass = 0; pass < 10000 && !manager->query(); ++pass) loader->update();
    ASSERT_TRUE(manager->query());
    game = GameTask::createInstance(root_);
  }
  void TearDown() override {
    EnemyManager::destroy();
    ActorFixture::TearDown();
    if (ovn::Loader* loader = ovn::Loader::getInstance()) loader->collect(true);
    ovn::Loader::destroy();
    platform::file::clearMemoryFiles();
  }
  EnemyManager* manager = nullptr;
  GameTask* game = nullptr;
};

TEST_F(EnemyUnitSetupTest, TheSetUpReadsTheRowOfKindAndLevelWithTheBlockOfTheDifficulty) {
  struct Case {
    std::int32_t difficulty;
    float block;  // any difficulty outside 0 to 3 reads block 1
  };
  for (const Case c : {Case{0, 0.0f}, Case{3, 3.0f}, Case{7, 1.0f}, Case{-1, 1.0f}}) {
    SCOPED_TRACE(c.difficulty);
    game->setDifficulty(c.difficulty);
    EnemyUnitBase* made = manager->createBattleUnit(1, minionEquipmentKind(505), 1);
    made->setUnitKind(505);
    made->query();
    EXPECT_FLOAT_EQ(made->getKeepRange(), 6.5f);
    EXPECT_FLOAT_EQ(made->getRadius(), 6.5f);  // the unit area its members keep to
    EXPECT_FLOAT_EQ(made->getEngageRange(), 3.0f);
    EXPECT_FLOAT_EQ(made->getSpawnScatter(), 1.5f);
    EXPECT_FLOAT_EQ(made->getMemberAttackGap(), 10.0f + c.block);
    EXPECT_FLOAT_EQ(made->getAttackInterval().low, 20.0f + c.block);
    EXPECT_FLOAT_EQ(made->getAttackInterval().high, 30.0f + c.block);
    EXPECT_FLOAT_EQ(made->getAttackDuration().low, 40.0f + c.block);
    EXPECT_FLOAT_EQ(made->getAttackDuration().high, 50.0f + c.block);
    EXPECT_EQ(made->getAttackBudget(), 60 + static_cast<std::int32_t>(c.block));
    // Kind 505: columns 68 to 71 into ranges 4 and 6; the others keep 3.
    EXPECT_FLOAT_EQ(made->getKindRange(4).low, 1.0f);
    EXPECT_FLOAT_EQ(made->getKindRange(4).high, 2.0f);
    EXPECT_FLOAT_EQ(made->getKindRange(6).low, 3.0f);
    EXPECT_FLOAT_EQ(made->getKindRange(6).high, 4.0f);
    EXPECT_FLOAT_EQ(made->getKindRange(5).low, 3.0f);
  }
  // A level without a row keeps the defaults.
  EnemyUnitBase* missing = manager->createBattleUnit(1, minionEquipmentKind(505), 2);
  missing->setUnitKind(505);
  missing->query();
  EXPECT_FLOAT_EQ(missing->getEngageRange(), 2.0f);
  EXPECT_FLOAT_EQ(missing->getKeepRange(), 6.0f);
  EXPECT_FLOAT_EQ(missing->getRadius(), 6.0f);
}

}  // namespace vask::test::enemy_unit_base_test
