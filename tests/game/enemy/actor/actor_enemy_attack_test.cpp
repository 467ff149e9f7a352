// The enemy's attack commands: the lists read from the ATTACK_COMMANDS
// rows of its minion type and level, the weighted pick (weights, distance
// bands, HP bands, blocked bearings, repeats, the counter state, a target in
// its alternative condition), the current attack it fills and the range
// query of the controllers.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/json.h"
#include "engine/core/load/loader.h"
#include "engine/core/name_id.h"
#include "engine/core/random.h"
#include "game/actor/actor_geometry.h"
#include "game/database/motion_table.h"
#include "game/enemy/actor/actor_enemy_base.h"
#include "game/enemy/manager/enemy_manager.h"
#include "platform/file/file.h"
#include "tests/game/actor/actor_fixture.h"
#include "tests/game/enemy/minion_cells.h"

namespace vask::test::actor_enemy_attack_test {

using namespace minion_cells;
using ovn::math::Vector4;

// An actor the enemy can target; a non-zero variant is a hero's
// alternative condition.
class Target final : public ActorBase {
public:
  explicit Target(ovn::TaskBase* parent) : ActorBase(parent, "TARGET", kCategoryHero) { classBits_ |= kClassHero; }
  void registerStates() override {}
  std::int32_t getValue78() const override { return variant; }
  void setCharacter(bool on) { on ? classBits_ |= kClassMajor : classBits_ &= ~kClassMajor; }
  std::int32_t variant = 0;
};

// A command of id with the long band [min, max], weight 1, usable at any
// HP and bearing.
AttackCommand command(std::uint32_t id, float min = 0.0f, float max = 10.0f) {
  AttackCommand out;
  out.id = id;
  out.longRange = {min, max};
  out.probability = 1.0f;
  out.hpMax = 1.0f;
  return out;
}

// A point at distance r from the origin whose bearing from a facing of yaw
// 0 is bearing.
Vector4 pointAt(float bearing, float r) {
  const Vector4 a{std::sin(bearing) * r, 0.0f, std::cos(bearing) * r, 1.0f};
  const Vector4 b{-a.x, 0.0f, a.z, 1.0f};
  return std::fabs(signedAngleToTarget(Vector4{0.0f, 0.0f, 0.0f, 1.0f}, 0.0f, a) - bearing) < 1e-4f ? a : b;
}

class EnemyAttackTest : public ActorFixture {
protected:
  void SetUp() override {
    ActorFixture::SetUp();
    enemy = new ("Actor_EnemyBase") Actor_EnemyBase(root_, "EN");
    enemy->setActive(true);
    target = new ("Target") Target(root_);
    target->setActive(true);
  }
  void TearDown() override {
    ovn::randomSeed.store(seed_);
    ActorFixture::TearDown();
  }
  // Seeds the generator so that its next draw in [0, 1] lies in [lo, hi].
  static void seedDraw(float lo, float hi) {
    for (std::uint32_t seed = 1; seed < 200000; ++seed) {
      ovn::setRandomSeed(seed);
      const float c = ovn::randomFloat();
      if (c >= lo && c <= hi) {
        ovn::setRandomSeed(seed);
        return;
      }
    }
    FAIL() << "no seed draws within " << lo << " " << hi;
  }
  void aimAt(const Vector4& point) {
    if (target->isSuspended()) target->resume();
    target->setPosition(point);
    enemy->setTarget(target->getSelfHandle());
  }
  void setHp(float hp, float maximum) {
    enemy->getStatus()->setMaxHp(maximum);
    enemy->getStatus()->setHp(hp, 0);
  }
  // The id picked (0: none) after seeding a draw within [lo, hi].
  std::uint32_t pick(float lo = 0.0f, float hi = 1.0f, bool excludeAngleChecked = false, bool avoidRepeat = false) {
    seedDraw(lo, hi);
    return enemy->pickAttackCommand(excludeAngleChecked, avoidRepeat) ? enemy->getCurrentAttackId() : 0u;
  }

  Actor_EnemyBase* enemy = nullptr;
  Target* target = nullptr;

private:
  std::uint32_t seed_ = ovn::randomSeed.load();
};

TEST_F(EnemyAttackTest, WeightsAndDistanceBandsDecideThePick) {
  // A command of weight 0 is never taken, whatever the draw.
  enemy->addAttackCommand(command(1), false);
  AttackCommand zero = command(2);
  zero.probability = 0.0f;
  enemy->addAttackCommand(zero, false);
  aimAt(pointAt(0.0f, 5.0f));
  for (const float c : {0.0f, 0.5f, 1.0f}) EXPECT_EQ(pick(c, c + 0.0001f), 1u) << c;
  enemy->clearAttackCommands();
  enemy->addAttackCommand(zero, false);
  EXPECT_EQ(pick(0.0f, 0.0001f), 0u);

  // Two of weight 1 split the draw at one half.
  enemy->clearAttackCommands();
  enemy->addAttackCommand(command(1), false);
  enemy->addAttackCommand(command(2), false);
  EXPECT_EQ(pick(0.0f, 0.49f), 1u);
  EXPECT_EQ(pick(0.51f, 1.0f), 2u);
  EXPECT_EQ(enemy->getLastAttackId(), 2u);

  // Without a target the distance is 0: the total counts nothing (its bounds
  // are strict) and falls back to 1, the walk takes a band from 0 (inclusive)
  // once its weight reaches the draw.
  enemy->clearAttackCommands();
  AttackCommand half = command(3, 0.0f, 5.0f);
  half.probability = 0.5f;
  enemy->addAttackCommand(half, false);
  target->suspend();  // the enemy drops a paused target
  EXPECT_EQ(pick(0.0f, 0.49f), 3u);
  EXPECT_EQ(pick(0.51f, 1.0f), 0u);
  // A band from 1 is not reached at 0; outside its long band a command with a
  // short range is taken once the distance passes the short minimum.
  enemy->clearAttackCommands();
  AttackCommand banded = command(4, 1.0f, 3.0f);
  banded.shortRange = {2.0f, 2.5f};
  enemy->addAttackCommand(banded, false);
  EXPECT_EQ(pick(), 0u);
  aimAt(pointAt(0.0f, 2.9f));
  EXPECT_EQ(pick(), 4u);
  EXPECT_FLOAT_EQ(enemy->getCurrentAttackRange().max, 3.0f);  // the long pair
  aimAt(pointAt(0.0f, 40.0f));
  EXPECT_EQ(pick(), 4u);
  EXPECT_FLOAT_EQ(enemy->getCurrentAttackRange().max, 2.5f);  // the short pair, its maximum untested
  aimAt(pointAt(0.0f, 0.5f));
  EXPECT_EQ(pick(), 0u);  // before either
}

TEST_F(EnemyAttackTest, TheFramesCachedTargetPointIsWhereThePickMeasures) {
  enemy->addAttackCommand(command(1, 0.0f, 10.0f), false);
  aimAt(pointAt(0.0f, 5.0f));
  enemy->preExecute(0.0f);  // caches the point
  target->setPosition(pointAt(0.0f, 50.0f));
  EXPECT_EQ(pick(), 1u);
  enemy->preExecute(0.0f);
  EXPECT_EQ(pick(), 0u);
}

TEST_F(EnemyAttackTest, TheHpBandAdmitsItsBoundsAndNoMaximumReadsAsZero) {
  AttackCommand band = command(1);
  band.hpMin = 0.3f;
  band.hpMax = 0.6f;
  enemy->addAttackCommand(band, false);
  aimAt(pointAt(0.0f, 5.0f));
  struct Case {
    float hp;
    float maximum;
    bool picked;
  };
  const Case cases[] = {{29.0f, 100.0f, false}, {30.0f, 100.0f, true},  {45.0f, 100.0f, true},
                        {60.0f, 100.0f, true},  {61.0f, 100.0f, false}, {300.0f, 1000.0f, true},
                        {600.0f, 1000.0f, true}, {0.0f, 0.0f, false}};
  for (const Case& c : cases) {
    setHp(c.hp, c.maximum);
    EXPECT_EQ(pick() != 0u, c.picked) << c.hp << " of " << c.maximum;
  }
  // With a maximum of 0 the fraction is 0: a band from 0 is still usable.
  enemy->clearAttackCommands();
  enemy->addAttackCommand(command(2), false);
  setHp(0.0f, 0.0f);
  EXPECT_EQ(pick(), 2u);
}

TEST_F(EnemyAttackTest, ABlockAcrossPiBlocksTheLongDrawOnlyAndAPlainOneBothDraws) {
  AttackCommand across = command(1, 0.0f, 10.0f);
  across.shortRange = {0.5f, 10.0f};
  across.blockAngle = {2.5f, -2.5f};
  AttackCommand plain = command(2, 0.0f, 10.0f);
  plain.shortRange = {0.5f, 10.0f};
  plain.blockAngle = {0.5f, 1.5f};
  struct Case {
    const AttackCommand* command;
    float bearing;
    AttackPair range;  // {0, 0}: not picked
  };
  const Case cases[] = {
      {&across, 2.8f, {0.5f, 10.0f}},  {&across, -2.8f, {0.5f, 10.0f}}, {&across, 2.0f, {0.0f, 10.0f}},
      {&plain, 1.0f, {0.0f, 0.0f}},    {&plain, 1.6f, {0.0f, 10.0f}},   {&plain, -1.0f, {0.0f, 10.0f}},
  };
  for (const Case& c : cases) {
    enemy->clearAttackCommands();
    enemy->addAttackCommand(*c.command, false);
    aimAt(pointAt(c.bearing, 5.0f));
    const std::uint32_t id = pick();
    EXPECT_EQ(id, c.range.max > 0.0f ? c.command->id : 0u) << c.command->id << " at " << c.bearing;
    EXPECT_FLOAT_EQ(enemy->getCurrentAttackRange().min, c.range.min) << c.command->id << " at " << c.bearing;
  }
}

TEST_F(EnemyAttackTest, RepeatsAngleChecksAndTheStopAngleLimitLeaveCommandsOut) {
  enemy->addAttackCommand(command(1), false);
  enemy->addAttackCommand(command(2), false);
  aimAt(pointAt(0.0f, 5.0f));
  std::uint32_t last = 0;
  for (std::uint32_t seed = 1; seed < 60; ++seed) {
    ovn::setRandomSeed(seed * 7919u);
    ASSERT_TRUE(enemy->pickAttackCommand(false, true));
    EXPECT_NE(enemy->getCurrentAttackId(), last);
    last = enemy->getCurrentAttackId();
  }

  enemy->clearAttackCommands();
  AttackCommand checked = command(3);
  checked.checkAngle = true;
  enemy->addAttackCommand(checked, false);
  EXPECT_EQ(pick(0.0f, 1.0f, false), 3u);
  EXPECT_EQ(pick(0.0f, 1.0f, true), 0u);

  // The limit is measured from where and how the enemy spawned: facing +z
  // at the origin here, so a target behind is outside [-1, 1].
  enemy->clearAttackCommands();
  AttackCommand limited = command(4);
  limited.stopAttackAngleLimit = true;
  limited.stopAttackAngle = {-1.0f, 1.0f};
  enemy->addAttackCommand(limited, false);
  aimAt(pointAt(0.5f, 5.0f));
  EXPECT_EQ(pick(), 4u);
  aimAt(pointAt(3.0f, 5.0f));
  EXPECT_EQ(pick(), 0u);
}

TEST_F(EnemyAttackTest, TheCounterStateTakesTheFirstCounterCommandEveryTime) {
  AttackCommand near = command(1, 0.0f, 2.0f);
  AttackCommand counter = command(2, 0.0f, 0.0f);
  counter.forceCounter = true;
  counter.shortRange = {0.0f, 4.0f};
  AttackCommand second = command(3);
  second.forceCounter = true;
  for (AttackCommand c : {near, counter, second}) {
    c.hpMin = 0.5f;
    enemy->addAttackCommand(c, false);
  }
  aimAt(pointAt(0.0f, 50.0f));  // beyond every long band
  setHp(10.0f, 100.0f);         // and below every HP band
  enemy->addUpdateFlags(Actor_EnemyBase::kUpdateCounterState);
  for (int n = 0; n < 3; ++n) {
    EXPECT_EQ(pick(0.0f, 1.0f, true, true), 2u);
    EXPECT_FLOAT_EQ(enemy->getCurrentAttackRange().max, 4.0f);  // no long range: the short one
  }
  EXPECT_EQ(enemy->getLastAttackId(), 2u);
  enemy->clearUpdateFlags(Actor_EnemyBase::kUpdateCounterState);
  EXPECT_EQ(pick(), 0u);
}

TEST_F(EnemyAttackTest, ACharacterInItsAlternativeConditionIsWeighedByTheOtherColumn) {
  AttackCommand plain = command(1);
  plain.transProbability = 0.0f;
  AttackCommand alternative = command(2);
  alternative.probability = 0.0f;
  alternative.transProbability = 1.0f;
  enemy->addAttackCommand(plain, false);
  enemy->addAttackCommand(alternative, false);
  aimAt(pointAt(0.0f, 5.0f));
  struct Case {
    bool character;
    std::int32_t variant;
    std::uint32_t id;
  };
  for (const Case c : {Case{true, 0, 1u}, Case{true, 1, 2u}, Case{false, 1, 1u}}) {
    target->setCharacter(c.character);
    target->variant = c.variant;
    EXPECT_EQ(pick(), c.id) << c.character << " " << c.variant;
  }
}

TEST_F(EnemyAttackTest, TheCurrentAttackCarriesTheCommandUntilCleared) {
  AttackCommand jump = command(ovn::crc32String("ATTACK_1"), 1.0f, 8.0f);
  jump.shortRange = {0.5f, 2.0f};
  jump.delayTime = {0.25f, 0.75f};
  jump.kind = kAttackJump;
  jump.intParams.push({ovn::crc32String("COMMAND2"), 7});
  jump.floatParams.push({ovn::crc32String("UP_SPEED"), 3.5f});
  jump.lookTargetMotions.push(4);
  jump.lookTargetRotRate = 2.0f;
  jump.shotValueA = 1.5f;
  jump.shotValueB = 2.5f;
  jump.shotValueC = 3;
  jump.shotValueD = 4;
  AttackCommand plain = command(jump.id);
  enemy->addAttackCommand(jump, false);
  enemy->addAttackCommand(plain, false);

  enemy->selectAttackCommand(jump.id);  // both, short ranges; the plain one keeps the kind
  EXPECT_EQ(enemy->getCurrentAttackId(), jump.id);
  EXPECT_EQ(enemy->getLastAttackId(), 0u);
  EXPECT_FLOAT_EQ(enemy->getCurrentAttackRange().max, 0.0f);  // the plain one's, last
  EXPECT_FLOAT_EQ(enemy->getCurrentAttackDelay().max, 0.0f);
  EXPECT_EQ(enemy->getCurrentAttackKind(), kAttackJump);
  EXPECT_EQ(enemy->getAttackIntParam(ovn::crc32String("COMMAND2")), 7);
  EXPECT_FLOAT_EQ(enemy->getAttackFloatParam(ovn::crc32String("UP_SPEED")), 3.5f);
  EXPECT_EQ(enemy->getAttackIntParam(ovn::crc32String("COMMAND3")), 0);  // not carried
  EXPECT_FALSE(enemy->getAttackFlagParam(ovn::crc32String("HOMING_BY_ANGLE")));
  ASSERT_EQ(enemy->getLookTargetMotions().count(), 1u);

  enemy->clearCurrentAttack();
  enemy->setHitThisFrame(true);
  enemy->setCurrentAttack(jump, true);
  EXPECT_FLOAT_EQ(enemy->getCurrentAttackRange().min, 1.0f);
  EXPECT_FLOAT_EQ(enemy->getCurrentAttackDelay().min, 0.25f);
  EXPECT_FLOAT_EQ(enemy->getLookTargetRotRate(), 2.0f);
  // The shots of the attack launch with its four values.
  EXPECT_FLOAT_EQ(enemy->getFloat154(), 1.5f);
  EXPECT_FLOAT_EQ(enemy->getFloat152(), 2.5f);
  EXPECT_EQ(enemy->getValue158(), 3);
  EXPECT_EQ(enemy->getValue160(), 4);

  // Cleared, nothing of it is left, not even its kind (a plain command made
  // current next is no jump); the last id stays.
  enemy->clearCurrentAttack();
  EXPECT_EQ(enemy->getCurrentAttackId(), 0u);
  EXPECT_FALSE(enemy->isHitThisFrame());
  EXPECT_EQ(enemy->getCurrentAttackKind(), kAttackPlain);
  EXPECT_EQ(enemy->getLookTargetMotions().count(), 0u);
  EXPECT_EQ(enemy->getAttackIntParam(ovn::crc32String("COMMAND2")), 0);
  EXPECT_FLOAT_EQ(enemy->getLookTargetRotRate(), 0.0f);
  aimAt(pointAt(0.0f, 5.0f));
  setHp(10.0f, 10.0f);
  ASSERT_EQ(pick(0.9f, 1.0f), plain.id);
  EXPECT_EQ(enemy->getCurrentAttackKind(), kAttackPlain);
}

TEST_F(EnemyAttackTest, TheRangeQueryUsesTheWiderPairAndSkipsCheckedAndBlockedCommands) {
  AttackCommand wide = command(1, 2.0f, 6.0f);
  wide.shortRange = {0.0f, 3.0f};
  enemy->addAttackCommand(wide, false);
  struct Case {
    float distance;
    float bearing;
    bool inRange;
  };
  for (const Case c : {Case{4.0f, 0.0f, true}, Case{2.0f, 0.0f, false}, Case{6.0f, 0.0f, false},
                       Case{1.0f, 0.0f, false}}) {
    EXPECT_EQ(enemy->hasAttackInRange(c.distance * c.distance, c.bearing), c.inRange) << c.distance;
  }
  enemy->clearAttackCommands();
  AttackCommand blocked = wide;
  blocked.blockAngle = {-0.5f, 0.5f};
  AttackCommand checked = wide;
  checked.checkAngle = true;
  enemy->addAttackCommand(blocked, false);
  enemy->addAttackCommand(checked, false);
  EXPECT_FALSE(enemy->hasAttackInRange(16.0f, 0.0f));
  EXPECT_TRUE(enemy->hasAttackInRange(16.0f, 1.0f));
  // A flying enemy asks its flying list.
  enemy->setFlying(true);
  EXPECT_FALSE(enemy->hasAttackInRange(16.0f, 1.0f));
  enemy->addAttackCommand(wide, true);
  EXPECT_TRUE(enemy->hasAttackInRange(16.0f, 0.0f));
}

// The lists from the minion tables.
class EnemyAttackTableTest : public ActorFixture {
protected:
  void SetUp() override {
    ActorFixture::SetUp();
    ovn::Loader::create();
    ovn::JsonDocument motions;
    motions.parse("{\"BASE_MOTION\": [\"MOT_0001\", \"MOT_0002\"], \"PARTS_MOTION\": []}");
    MotionTable::build(motions.root());
  }
  void TearDown() override {
    EnemyManager::destroy();
    ActorFixture::TearDown();
    MotionTable::destroy();
    if (ovn::Loader* loader = ovn::Loader::getInstance()) loader->collect(true);
    ovn::Loader::destroy();
    platform::file::clearMemoryFiles();
  }
  static std::vector<std::string> columns(std::int32_t n) {
    std::vector<std::string> out;
    for (std::int32_t c = 0; c < n; ++c) out.push_back("c" + std::to_string(c));
    return out;
  }
  // An ATTACK_COMMANDS row: integer columns 0, 1, 2, 10, 13, 16, 25 to 29,
  // text columns 3, 19, 34 to 38, float columns the rest (0 unless given).
  static std::vector<KeyedCell> row(std::int32_t type, std::int32_t level, bool flying, const std::string& name,
                                    std::vector<std::pair<std::int32_t, KeyedCell>> cells) {
    std::vector<KeyedCell> out(39, f(0.0f));
    for (std::int32_t c : {10, 13, 16, 25, 26, 27, 28, 29}) out[c] = i(0);
    for (std::int32_t c : {19, 34, 35, 36, 37, 38}) out[c] = s("");
    out[0] = i(type);
    out[1] = i(level);
    out[2] = i(flying ? 1 : 0);
    out[3] = s(name);
    for (auto& [column, cell] : cells) out[column] = cell;
    return out;
  }
  // The six minion files (a parameter row for kind 501 at level 1, the
  // commands given) and the manager ready.
  void makeManager(const std::vector<std::vector<KeyedCell>>& commands) {
    addFile(EnemyManager::kMinionFilePaths[EnemyManager::kModelFile], {});
    std::vector<KeyedCell> param(93, f(0.0f));
    param[0] = i(1);
    param[1] = i(1);
    for (std::int32_t c : {3, 4, 17, 18, 20, 24, 27, 28}) param[c] = i(0);
    addFile(EnemyManager::kMinionFilePaths[EnemyManager::kParameterFile],
            {dbCellTable("MINION_PARAM", columns(93), {param})});
    addFile(EnemyManager::kMinionFilePaths[EnemyManager::kAttackCommandFile],
            {dbCellTable("ATTACK_COMMANDS", columns(39), commands)});
    for (EnemyManager::MinionFile file :
         {EnemyManager::kSectorFile, EnemyManager::kEqsFile, EnemyManager::kConfigFile}) {
      addFile(EnemyManager::kMinionFilePaths[file], {});
    }
    const std::string json = "{}";
    platform::file::addMemoryFile(EnemyManager::kUnitParamPath, json.data(), json.size());
    EnemyManager* manager = EnemyManager::create(root_);
    ovn::Loader* loader = ovn::Loader::getInstance();
    for (int pass = 0; pass < 10000 && !manager->query(); ++pass) loader->update();
    ASSERT_TRUE(manager->query());
  }
  Actor_EnemyBase* makeEnemy(std::int32_t level) {
    auto* enemy = new ("Actor_EnemyBase") Actor_EnemyBase(root_, "EN");
    enemy->setCharaKind(501);
    enemy->setLevel(level);
    enemy->loadMinionParameters();
    return enemy;
  }
};

TEST_F(EnemyAttackTableTest, RowsOfTheKindAndLevelFillTheGroundAndFlyingLists) {
  const std::string longName(100, 'X');
  makeManager({
      row(1, 1, false, "ATTACK_1",
          {{4, f(50.0f)}, {5, f(20.0f)}, {6, f(1.0f)}, {7, f(2.0f)}, {8, f(3.0f)}, {9, f(8.0f)},
           {10, i(1)}, {11, f(0.5f)}, {12, f(1.5f)}, {14, f(0.1f)}, {15, f(0.2f)}, {16, i(1)},
           {17, f(-1.0f)}, {18, f(1.0f)}, {19, s("MOT_0002")}, {20, f(2.5f)}, {21, f(30.0f)},
           {22, f(60.0f)}, {23, f(1.5f)}, {24, f(2.5f)}, {25, i(3)}, {26, i(4)}, {27, i(1)},
           {31, f(6.0f)}, {32, f(7.0f)}, {36, s("ATTACK_1B")}, {37, s("ATTACK_1C")}, {38, s("ATTACK_1D")}}),
      row(1, 2, false, "OTHER_LEVEL", {}),
      row(2, 1, false, "OTHER_TYPE", {}),
      row(1, 1, true, "FLY_HOMING",
          {{13, i(1)}, {19, s("MOT_9999")}, {27, i(4)}, {28, i(1)}, {31, f(2.0f)}, {32, f(0.5f)},
           {36, s("FLY_2")}}),
      row(1, 1, false, longName, {{27, i(9)}, {28, i(5)}, {31, f(1.0f)}, {34, s("LOOP")}}),
  });
  Actor_EnemyBase* enemy = makeEnemy(1);
  const auto& ground = enemy->getGroundAttackCommands();
  const auto& fly = enemy->getFlyAttackCommands();
  ASSERT_EQ(ground.count(), 2u);
  ASSERT_EQ(fly.count(), 1u);

  const AttackCommand& a = *ground[0];
  EXPECT_EQ(a.id, ovn::crc32String("ATTACK_1"));
  EXPECT_STREQ(a.name, "ATTACK_1");
  EXPECT_FLOAT_EQ(a.probability, 0.5f);
  EXPECT_FLOAT_EQ(a.transProbability, 0.2f);
  EXPECT_FLOAT_EQ(a.shortRange.max, 2.0f);
  EXPECT_FLOAT_EQ(a.longRange.min, 3.0f);
  EXPECT_TRUE(a.checkAngle);
  EXPECT_FLOAT_EQ(a.delayTime.max, 1.5f);
  EXPECT_FALSE(a.forceCounter);
  EXPECT_FLOAT_EQ(a.blockAngle.max, 0.2f);
  EXPECT_TRUE(a.stopAttackAngleLimit);
  EXPECT_FLOAT_EQ(a.stopAttackAngle.min, -1.0f);
  ASSERT_EQ(a.lookTargetMotions.count(), 1u);
  EXPECT_EQ(a.lookTargetMotions[0], 1);
  EXPECT_FLOAT_EQ(a.lookTargetRotRate, 2.5f);
  // 30 and 60 percent are the fractions of 30 and 60 HP in 100.
  EXPECT_EQ(a.hpMin, 30.0f / 100.0f);
  EXPECT_EQ(a.hpMax, 60.0f / 100.0f);
  EXPECT_FLOAT_EQ(a.shotValueB, 2.5f);
  EXPECT_EQ(a.shotValueD, 4);
  EXPECT_EQ(a.kind, kAttackJump);
  ASSERT_EQ(a.intParams.count(), 3u);
  EXPECT_EQ(a.intParams[0].key, ovn::crc32String("COMMAND2"));
  EXPECT_EQ(static_cast<std::uint32_t>(a.intParams[2].value), ovn::crc32String("ATTACK_1D"));
  ASSERT_EQ(a.floatParams.count(), 2u);
  EXPECT_EQ(a.floatParams[1].key, ovn::crc32String("UP_SPEED"));
  EXPECT_FLOAT_EQ(a.floatParams[1].value, 7.0f);
  EXPECT_EQ(a.flagParams.count(), 0u);

  const AttackCommand& homing = *fly[0];
  EXPECT_TRUE(homing.forceCounter);
  EXPECT_EQ(homing.lookTargetMotions.count(), 0u);  // a motion the table lacks
  ASSERT_EQ(homing.flagParams.count(), 1u);
  EXPECT_EQ(homing.flagParams[0].key, ovn::crc32String("HOMING_BY_ANGLE"));
  EXPECT_EQ(homing.flagParams[0].value, 1);
  EXPECT_EQ(homing.intParams.count(), 2u);  // COMMAND2 and COMMAND3, no COMMAND4
  EXPECT_FLOAT_EQ(homing.floatParams[1].value, 0.5f);

  // Any other kind is a plain command without parameters; a long name is
  // cut to fit, its id that of the whole name.
  const AttackCommand& plain = *ground[1];
  EXPECT_EQ(plain.kind, kAttackPlain);
  EXPECT_EQ(plain.intParams.count() + plain.floatParams.count() + plain.flagParams.count(), 0u);
  EXPECT_EQ(plain.id, ovn::crc32String(longName.c_str()));
  EXPECT_EQ(std::string(plain.name), longName.substr(0, AttackCommand::kNameCapacity - 1));

  // Read again, the lists are rebuilt, not added to; a level without rows
  // has none.
  enemy->loadMinionParameters();
  EXPECT_EQ(enemy->getGroundAttackCommands().count(), 2u);
  enemy->setLevel(3);
  enemy->createAttackCommands();
  EXPECT_EQ(enemy->getGroundAttackCommands().count() + enemy->getFlyAttackCommands().count(), 0u);
  EXPECT_FALSE(enemy->pickAttackCommand(false, false));
}

}  // namespace vask::test::actor_enemy_attack_test
