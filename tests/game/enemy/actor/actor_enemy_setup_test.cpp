// The enemy's kinds and minion parameters, and its set-up steps: the
// per-frame budget, the runtime chosen by the set's format, the movement
// target and a kind and level the parameter table lacks.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/app/boot_pools.h"
#include "engine/app/timer.h"
#include "engine/core/error_message.h"
#include "engine/core/load/loader.h"
#include "engine/core/name_id.h"
#include "game/enemy/actor/actor_enemy_base.h"
#include "game/enemy/actor/movement_target.h"
#include "game/enemy/kind/actor_enemy_generic.h"
#include "game/enemy/kind/actor_sniper.h"
#include "game/enemy/manager/enemy_manager.h"
#include "game/enemy/state/enemy_states.h"
#include "game/resource/effect_pool.h"
#include "game/enemy/unit/enemy_unit_base.h"
#include "game/stage/game_task.h"
#include "platform/clock/clock.h"
#include "platform/file/file.h"
#include "game/camera/camera_handles.h"
#include "game/camera/target_point.h"
#include "tests/game/actor/actor_fixture.h"
#include "tests/game/chara/hero/fake_motion_runtime.h"
#include "tests/game/enemy/minion_cells.h"

namespace vask::test::actor_enemy_setup_test {

using namespace minion_cells;

// Columns 0 to 108. The last colour cell sits in column 108, so a smaller count would make
// paramRow write past its row. The table's column names are built from the same constant, which
// keeps header and rows equally wide.
constexpr std::int32_t kParamColumns = 109;

// A MINION_PARAM row of (minion type, level) naming model row 1 and
// motion-command row motionRow, with the given cells set.
std::vector<KeyedCell> paramRow(std::int32_t type, std::int32_t level, std::int32_t motionRow,
                                std::vector<std::pair<std::int32_t, KeyedCell>> cells = {}) {
  // Every cell starts as a float; the columns that hold integers are typed again below. The column
  // numbers in cells are not checked, so they have to lie within 0 to 108.
  std::vector<KeyedCell> row(kParamColumns, f(0.0f));
  row[0] = i(type);
  row[1] = i(level);
  row[3] = i(1);
  // Indexes MINION_MOTION_CMD as makeReadyManager fills it: 0 is no set, 1 "soldier.bin", 2
  // "soldier.json". The row chosen here thus decides whether the binary or the JSON runtime is
  // asked for.
  row[4] = i(motionRow);
  for (std::int32_t c : {17, 18, 20, 24, 27, 28}) row[c] = i(0);
  for (std::int32_t c = 93; c <= 108; ++c) row[c] = i(0);
  // Applied last, so a given cell replaces the default in its column, type included. A column
  // listed twice keeps the later cell.
  for (auto& [column, cell] : cells) row[column] = cell;
  return row;
}

// The model colours of a row: set s, colour c, channel k holds
// 10 + 100 s + 40 c + 10 k (out of 255).
std::vector<std::pair<std::int32_t, KeyedCell>> colourCells() {
  std::vector<std::pair<std::int32_t, KeyedCell>> cells;
  for (std::int32_t set = 0; set < 2; ++set) {
    for (std::int32_t colour = 0; colour < 2; ++colour) {
      for (std::int32_t k = 0; k < 4; ++k) {
        // The sixteen cells fill columns 93 to 108 without a gap: set 1, colour 1, channel 3 lands
        // in 93 + 8 + 4 + 3 = 108 and holds 10 + 100 + 40 + 30 = 180. All sixteen values differ,
        // so a swapped set, colour or channel shows up in a comparison.
        cells.push_back({93 + set * 8 + colour * 4 + k, i(10 + 100 * set + 40 * colour + 10 * k)});
      }
    }
  }
  return cells;
}

// Records which runtime the set-up asked for; may spend manual-clock time.
struct MakerLog {
  // One entry for each call of the maker, in call order: true where the binary runtime was asked
  // for, false for the JSON one.
  std::vector<bool> binary;
  // Nanoseconds by which each call moves the manual clock, which makes a set-up step look as if it
  // had taken that long. It stays in force until a test sets it back to 0.
  std::int64_t spendNs = 0;
  // Hand out a fake runtime (none otherwise); the enemy owns it.
  bool makeRuntime = false;
  // The runtime handed out last. The log does not own it, so the pointer is good only as long as
  // the enemy that received it, and the next call that makes a runtime overwrites it.
  FakeMotionRuntime* runtime = nullptr;
};
// The maker is a plain function and cannot carry the fixture along, so it finds the running test's
// log through this pointer. It has to be set whenever recordMaker is installed, as recordMaker
// does not check it for null.
MakerLog* makerLog = nullptr;

// Stands in for the real maker. The flag is recorded and the time spent even when the answer is
// null, so a test can watch the choice of runtime without having one made.
MotionCommandRuntime* recordMaker(ActorBase&, bool binary) {
  makerLog->binary.push_back(binary);
  if (makerLog->spendNs) platform::clock::advanceNs(makerLog->spendNs);
  if (!makerLog->makeRuntime) return nullptr;
  makerLog->runtime = new FakeMotionRuntime();
  return makerLog->runtime;
}

// The least camera unit, to be told whom to follow.
class FollowUnit final : public CameraUnitBase {
public:
  FollowUnit() : CameraUnitBase("FOLLOW", 2) {}
  void update(float) override {}
  void debugDraw() override {}
};

class KindEnemy final : public Actor_EnemyBase {
public:
  // The kind has to be in place before applyKindFlags, which picks the airborne and big flags by
  // it. No set-up step runs here: a test takes those itself by calling query().
  KindEnemy(ovn::TaskBase* parent, std::int32_t kind, std::int32_t level) : Actor_EnemyBase(parent, "ENEMY") {
    charaId_ = kind;
    level_ = level;
    applyKindFlags();
  }
};

class EnemySetupTest : public ActorFixture {
protected:
  void SetUp() override {
    ActorFixture::SetUp();
    ovn::ErrorMessage::create();
    ovn::Loader::create();
    ovn::MotionCommandPool::create();
    // With the clock in manual mode, set-up time passes when recordMaker advances it, so the
    // budget tests do not depend on the speed of the machine.
    platform::clock::setManual(true);
    // Set before the maker is installed, so recordMaker cannot run without a log.
    makerLog = &log;
    Actor_EnemyBase::setMotionCommandMaker(&recordMaker);
  }
  void TearDown() override {
    // The reverse of the set-up: the maker goes first, then the pointer it reads.
    Actor_EnemyBase::setMotionCommandMaker(nullptr);
    makerLog = nullptr;
    EnemyManager::destroy();
    ActorFixture::TearDown();
    ovn::MotionCommandPool::destroy();
    // The loader is collected before it is destroyed, and the memory files it was given are
    // cleared only after both.
    if (ovn::Loader* loader = ovn::Loader::getInstance()) loader->collect(true);
    ovn::Loader::destroy();
    ovn::ErrorMessage::destroy();
    platform::file::clearMemoryFiles();
    platform::clock::setManual(false);
  }
  // The six minion files and the unit parameters, the manager made and
  // ready. Kind 501 is minion type 1, 603 type 8, 604 type 10, 602 type 4,
  // 504 type 9.
  EnemyManager& makeReadyManager() {
    // Rows 2 to 106 hold "m<row>.chr": the model variants of kind 501 name
    // rows 105 and 106.
    std::vector<std::vector<KeyedCell>> chrRows = {{s("none")}, {s("soldier.chr")}};
    // Starts at 2 because "none" and "soldier.chr" take rows 0 and 1. The number in each name is
    // therefore its row index, and a test can tell from "m105.chr" that row 105 was read.
    for (std::int32_t row = 2; row <= 106; ++row) chrRows.push_back({s("m" + std::to_string(row) + ".chr")});
    addFile(EnemyManager::kMinionFilePaths[EnemyManager::kModelFile],
            {dbCellTable("MINION_CHR", {"chr_file"}, chrRows),
             dbCellTable("MINION_MOTION_CMD", {"motion_cmd_file"},
                         {{s("none")}, {s("soldier.bin")}, {s("soldier.json")}}),
             dbCellTable("MINION_DAMAGE_COLLISION", {"damage_collision_file"}, {{s("none")}, {s("hit.json")}}),
             dbCellTable("MINION_MOVE_COLLISION", {"move_collision_file"}, {{s("none")}})});
    std::vector<std::string> columns;
    for (std::int32_t c = 0; c < kParamColumns; ++c) columns.push_back("c" + std::to_string(c));
    // Column 68 is the counter window in seconds, and columns 69 to 72 are the counter ratios in
    // percent for difficulties 0 to 3: 10 is read as 0.1 and 40 as 0.4.
    const std::vector<std::pair<std::int32_t, KeyedCell>> counter = {
        {68, f(0.5f)}, {69, f(10.0f)}, {70, f(20.0f)}, {71, f(30.0f)}, {72, f(40.0f)}};
    // Nearly every level of type 1 serves a test of its own: 1 and 2 the plain fields and the two
    // set formats, 3 a damage collision, 4 an effect container, 5 the flag columns, 6 the colours
    // and 100 the model variants. Level 9 is left out on purpose for the test of a missing row, so
    // a new row should not take it.
    addFile(EnemyManager::kMinionFilePaths[EnemyManager::kParameterFile],
            {dbCellTable("MINION_PARAM", columns,
                         {paramRow(1, 1, 1, {{13, f(180.0f)}, {20, i(7)}, {28, i(9)}}),
                          paramRow(1, 2, 2,
                                   {{16, f(2.5f)},
                                    {20, i(3)},
                                    {21, f(3.0f)},
                                    {22, f(4.0f)},
                                    {23, f(5.0f)},
                                    {63, s("Spine")},
                                    {65, s("Head")}}), paramRow(8, 1, 0, counter),
                          paramRow(10, 1, 0, counter), paramRow(4, 1, 0, {{68, f(4.0f)}}),
                          paramRow(4, 2, 0, {{16, f(0.6f)}}),
                          paramRow(12, 1, 1), paramRow(1, 3, 0, {{5, i(1)}}),
                          paramRow(1, 4, 0, {{7, s("fx_soldier")}}), paramRow(1, 5, 0, {{18, i(1)}, {27, i(1)}}),
                          paramRow(9, 1, 0, {{20, i(7)}}), paramRow(9, 2, 0, {{20, i(12)}}),
                          paramRow(9, 3, 0, {{20, i(-1)}}), paramRow(1, 100, 0),
                          paramRow(1, 6, 0, colourCells())})});
    // These four carry no tables, but with them each of the six minion paths has a file to load.
    for (EnemyManager::MinionFile file :
         {EnemyManager::kSectorFile, EnemyManager::kAttackCommandFile, EnemyManager::kEqsFile,
          EnemyManager::kConfigFile}) {
      addFile(EnemyManager::kMinionFilePaths[file], {});
    }
    const std::string json = "{\"unit\": 1}";
    platform::file::addMemoryFile(EnemyManager::kUnitParamPath, json.data(), json.size());
    EnemyManager* manager = EnemyManager::create(root_);
    ovn::Loader* loader = ovn::Loader::getInstance();
    // Loading moves on only through the loader's updates, so they are pumped until the manager
    // reports ready. The bound turns a load that never ends into a failed expectation instead of a
    // hang.
    for (int pass = 0; pass < 10000 && !manager->query(); ++pass) loader->update();
    EXPECT_TRUE(manager->query());
    const std::string hit = "{}";
    // The file that row 1 of the damage collision table names. It is added once the manager is
    // ready and before a test makes an enemy whose row asks for it.
    platform::file::addMemoryFile("hit.json", hit.data(), hit.size());
    return *manager;
  }
  static std::vector<std::string> notices() {
    std::vector<std::string> out;
    // The list is read without a null check, so it works only between the fixture's SetUp and
    // TearDown, while the message list exists.
    const ovn::ErrorMessage* list = ovn::ErrorMessage::instance_;
    for (std::uint64_t n = 0; n < list->count(); ++n) out.push_back(list->entry(n)->text);
    return out;
  }
  KindEnemy* make(std::int32_t kind, std::int32_t level) {
    return new ("KindEnemy") KindEnemy(root_, kind, level);
  }
  MakerLog log;
};

TEST_F(EnemySetupTest, KindsSetTheirFlagsAndTheBaseAnswers) {
  struct Case {
    std::int32_t kind;
    bool airborne;
    bool big;
  };
  const Case cases[] = {{501, false, false}, {502, false, false}, {503, false, false}, {504, false, false},
                        {505, true, false},  {601, false, false}, {602, false, false}, {603, false, true},
                        {604, false, true},  {605, false, true},  {606, false, false}, {701, false, true}};
  for (const Case& c : cases) {
    KindEnemy* enemy = make(c.kind, 1);
    // The opposite of the expected value is set first; a call that left the flag untouched would
    // then fail for every kind in the table.
    enemy->setAirborne(!c.airborne);  // the kind's flags replace what stood
    enemy->applyKindFlags();
    EXPECT_EQ(!enemy->isOnGround(), c.airborne) << c.kind;
    EXPECT_EQ(enemy->isBigEnemy(), c.big) << c.kind;
  }
  // An unlisted kind keeps what it had.
  KindEnemy* other = make(500, 1);
  // Both flags are set by hand because kind 500 is not among the listed ones: if applyKindFlags
  // cleared them as a default, the two checks below would fail.
  other->setAirborne(true);
  other->setBigEnemy(true);
  other->applyKindFlags();
  EXPECT_FALSE(other->isOnGround());
  EXPECT_TRUE(other->isBigEnemy());

  auto* base = new ("Actor_EnemyBase") Actor_EnemyBase(root_, "EN", nullptr, 0x700000005ull);
  EXPECT_EQ(base->getCharaId(), 500);
  EXPECT_EQ(base->getType(), 5);
  EXPECT_FLOAT_EQ(base->getGravity(), 26.0f);
  EXPECT_FALSE(base->isActorActive());
  EXPECT_EQ(base->getUnit(), nullptr);
  EXPECT_EQ(base->getMemberIndex(), -1);
  EXPECT_EQ(base->getSpawnPair(), 0x700000005ull);
  ASSERT_NE(base->findController(CON_NETWORK), nullptr);  // a peer may drive it
  EXPECT_EQ(base->getControllerKind(), CON_NONE);
  EXPECT_NE(base->getClassBits() & ActorBase::kClassEnemy, 0u);
  EXPECT_NE(base->getClassBits() & ActorBase::kClassMajor, 0u);
  EXPECT_EQ(base->getStatus(), static_cast<const CharaStatus*>(&base->getEnemyStatus()));
  EXPECT_EQ(base->getEnemyStatus().getExp(), 0);  // until the row is read

  // The factory's enemies take their kind's flags.
  EnemyManager* enemies = EnemyManager::create(root_);
  // This manager is only created, with no minion file loaded, so the flags of the two enemies
  // below come from the kind alone and not from a parameter row.
  ASSERT_NE(enemies, nullptr);
  Actor_EnemyBase* flyer = enemies->createEnemyOfKind(505, 1);
  ASSERT_NE(flyer, nullptr);
  EXPECT_FALSE(flyer->isOnGround());
  Actor_EnemyBase* big = enemies->createEnemyOfKind(604, 1);
  ASSERT_NE(big, nullptr);
  EXPECT_TRUE(big->isBigEnemy());

}

TEST_F(EnemySetupTest, ASniperTakesItsShotElementFromColumnTwentyOfTheFirstSnipersRow) {
  makeReadyManager();
  struct Case {
    std::int32_t kind;
    std::int32_t level;
    std::int32_t element;
  };
  // 12 and -1 are no element; kind 606 reads kind 504's row.
  for (const Case c : {Case{504, 1, 7}, Case{504, 2, 0}, Case{504, 3, 0}, Case{606, 1, 7}}) {
    // Kind 504 is minion type 9, whose rows for levels 1 to 3 hold 7, 12 and -1 in column 20. The
    // two values that are no element end up as 0.
    auto* sniper = new ("Actor_Sniper") Actor_Sniper(root_, "SNIPER", c.level);
    sniper->setCharaKind(c.kind);
    // A value no case expects, so that an element of 0 proves registerStates wrote it and did not
    // merely leave the field alone.
    sniper->setShotElement(5);
    sniper->registerStates();
    EXPECT_EQ(sniper->getShotElement(), c.element) << c.kind << " " << c.level;
  }
}

TEST_F(EnemySetupTest, Kind602DefeatedAfterHitsHasItsRowsKnockScaleBack) {
  makeReadyManager();
  // Level 2 because that row of minion type 4 holds 0.6 in column 16. The saved scale is 0 until
  // registerStates has read the row.
  auto* heavy = new ("Actor_EnemyB1") Actor_EnemyB1(root_, "HEAVY", 2);
  EXPECT_FLOAT_EQ(heavy->getSavedKnockbackScale(), 0.0f);
  heavy->registerStates();
  EXPECT_FLOAT_EQ(heavy->getSavedKnockbackScale(), 0.6f);
  // Three hits of 10 against 30 points: the third brings them to exactly 0, which makes it the
  // killing one.
  heavy->setUpStatus(30.0f, 0);
  heavy->setActive(true);
  EnemyUnitBase unit{1};
  heavy->setUnit(&unit);
  RecordingActor* attacker = makeReady(ActorBase::kCategoryHero, "HERO");
  attacker->setTeam(1);
  // A strong hit sets the knock scale to 1, a weak one to the row's, the
  // killing one to 1 again.
  const struct {
    std::uint8_t level;
    float scale;
  } hits[] = {{3, 1.0f}, {1, 0.6f}, {2, 1.0f}};
  for (const auto& h : hits) {
    HitInfo hit;
    hit.attacker = attacker;
    hit.hitByte3 = h.level;
    hit.hitFloat4 = 10.0f;
    HitResult result;
    heavy->onDamage(hit, result);
    // The time step is 0, so the scale is read right after the hit's reaction, with no time passed
    // in between.
    heavy->updateBody(0.0f);
    EXPECT_FLOAT_EQ(heavy->getSlideFactor(), h.scale) << int(h.level);
  }
  EXPECT_FLOAT_EQ(heavy->getEnemyStatus().getHp(), 0.0f);
  heavy->defeat(ovn::crc32String("test"), false);
  // The killing hit left the factor at 1; the defeat puts back the 0.6 saved from the row, so a
  // reused enemy would not keep the hit's scale.
  EXPECT_FLOAT_EQ(heavy->getSlideFactor(), 0.6f);
  // The unit lives on this function's stack while the enemy belongs to the task tree and outlives
  // it, so the link has to be cut before the return.
  heavy->setUnit(nullptr);
}

TEST_F(EnemySetupTest, TheParameterRowFillsTheEnemy) {
  makeReadyManager();
  KindEnemy* soldier = make(501, 1);
  soldier->loadMinionParameters();
  // A scale of 0 in the row is replaced by 0.1, whereas the 2.5 of level 2 below is taken as it
  // stands.
  EXPECT_FLOAT_EQ(soldier->getSlideFactor(), 0.1f);  // column 16 of 0
  // Column 13 is in degrees and the enemy keeps radians: 180 becomes pi.
  EXPECT_FLOAT_EQ(soldier->getTurnSpeed(), 3.14159265f);
  EXPECT_EQ(soldier->groupBehaviour(), 0);  // 7 is outside 1 to 6
  EXPECT_EQ(soldier->getEnemyStatus().getExp(), 9);
  EXPECT_EQ(soldier->getEnemyStatus().owner(), soldier);
  EXPECT_FLOAT_EQ(soldier->getCounterRatio(), -1.0f);
  KindEnemy* second = make(501, 2);
  second->loadMinionParameters();
  EXPECT_FLOAT_EQ(second->getSlideFactor(), 2.5f);
  EXPECT_EQ(second->groupBehaviour(), 3);
  // The float, combo and fall reactions ask the framework's gravities.
  const ActorMajor& major = *second;
  EXPECT_FLOAT_EQ(major.getFloatGravity(), 3.0f);
  EXPECT_FLOAT_EQ(major.getComboGravity(), 4.0f);
  EXPECT_FLOAT_EQ(major.getFallGravity(), 5.0f);
  // Columns 63 and 65 name two lock-on parts, in that order, each also a
  // lock-on point; reading the row again does not add them twice.
  for (int pass = 0; pass < 2; ++pass) {
    // The row has been read once above, so the second pass is the third reading. The counts must
    // still be 2, which shows that a reading replaces the parts instead of appending them.
    second->loadMinionParameters();
    ASSERT_EQ(second->getLockonPartCount(), 2u);
    EXPECT_STREQ(second->getLockonPartName(0), "Spine");
    EXPECT_STREQ(second->getLockonPartName(1), "Head");
    // An index past the last part gives null rather than an out-of-range read.
    EXPECT_EQ(second->getLockonPartName(2), nullptr);
    ASSERT_EQ(second->getAttachPointCount(), 2);
    EXPECT_EQ(second->getAttachPoints()[1].jointHash, ovn::crc32String("Head"));
    EXPECT_TRUE(second->isAttachPointOn(0));
  }
  EXPECT_EQ(soldier->getLockonPartCount(), 0u);

  // The row's flags leave the pool's marks alone.
  KindEnemy* pooled = make(501, 5);
  // Level 5 holds 1 in columns 18 and 27. The pool keeps its marks in the same flag word, so
  // loading a row may change only the two column bits.
  pooled->addFlags4(EnemyManager::kEnemyInUse);
  pooled->loadMinionParameters();
  EXPECT_NE(pooled->getFlags4() & Actor_EnemyBase::kColumn27Flag, 0u);
  EXPECT_NE(pooled->getFlags4() & Actor_EnemyBase::kColumn18Flag, 0u);
  EXPECT_NE(pooled->getFlags4() & EnemyManager::kEnemyInUse, 0u);
  EXPECT_EQ(pooled->getFlags4() & EnemyManager::kEnemyDyingMark, 0u);
  soldier->addFlags4(EnemyManager::kEnemyInUse | EnemyManager::kEnemyDyingMark);
  soldier->loadMinionParameters();  // columns 27 and 18 of 0
  EXPECT_EQ(soldier->getFlags4() & (Actor_EnemyBase::kColumn27Flag | Actor_EnemyBase::kColumn18Flag), 0u);
  EXPECT_EQ(soldier->getFlags4() & (EnemyManager::kEnemyInUse | EnemyManager::kEnemyDyingMark),
            EnemyManager::kEnemyInUse | EnemyManager::kEnemyDyingMark);
  // Column 68 depends on the minion type: type 4 reads it as the push speed, while types 8 and 10
  // read it as the counter window. Its value of 4 must therefore not turn into a counter ratio.
  KindEnemy* pusher = make(602, 1);
  pusher->loadMinionParameters();
  EXPECT_FLOAT_EQ(pusher->getNoFlinchPushSpeed(), 4.0f);
  EXPECT_FLOAT_EQ(pusher->getCounterRatio(), -1.0f);

  // Minion types 8 and 10 take the counter ratio of difficulties 0 to 3
  // only.
  GameTask* game = GameTask::createInstance(root_);
  ASSERT_NE(game, nullptr);
  // The ratio comes from column 69 plus the difficulty, so 3 reads the 40 of column 72.
  // Difficulties 4 and -1 would point at columns 73 and 68, which are no ratios, and give -1
  // instead.
  const struct {
    std::int32_t difficulty;
    float ratio;
  } cases[] = {{0, 0.1f}, {3, 0.4f}, {4, -1.0f}, {-1, -1.0f}};
  for (const auto& c : cases) {
    game->setDifficulty(c.difficulty);
    for (std::int32_t kind : {603, 604}) {
      // The difficulty is looked up while the row is loaded, so each case needs an enemy loaded
      // after setDifficulty. The window of 0.5 holds for every difficulty.
      KindEnemy* enemy = make(kind, 1);
      enemy->loadMinionParameters();
      EXPECT_FLOAT_EQ(enemy->getCounterRatio(), c.ratio) << kind << " " << c.difficulty;
      EXPECT_FLOAT_EQ(enemy->getCounterWindowTimer(), 0.5f) << kind;
    }
  }
}

TEST_F(EnemySetupTest, SetUpPicksTheRuntimeBySetFormatAndMakesTheMovementTarget) {
  makeReadyManager();
  KindEnemy* binary = make(501, 1);
  KindEnemy* json = make(501, 2);
  EXPECT_EQ(binary->getMovementTarget(), nullptr);
  EXPECT_FALSE(binary->query());
  EXPECT_FALSE(json->query());
  // Level 1 names "soldier.bin" and level 2 "soldier.json". The maker returned null both times,
  // yet the step below still counts as done: a missing runtime does not hold the set-up.
  EXPECT_EQ(log.binary, (std::vector<bool>{true, false}));
  EXPECT_EQ(binary->getEnemySetupStep(), 1u);

  MovementTarget* target = binary->getMovementTarget();
  ASSERT_NE(target, nullptr);
  EXPECT_FLOAT_EQ(target->valueA(), 5.0f);
  EXPECT_FLOAT_EQ(target->speedFactor(), 1.0f);
  // The aim point lies 1.75 above the position, here 2 + 1.75 = 3.75, and its w is 0 although the
  // position's is 1.
  target->position = ovn::math::Vector4{1.0f, 2.0f, 3.0f, 1.0f};
  const ovn::math::Vector4 aim = target->aimPoint(1.0f);
  EXPECT_FLOAT_EQ(aim.x, 1.0f);
  EXPECT_FLOAT_EQ(aim.y, 3.75f);
  EXPECT_FLOAT_EQ(aim.z, 3.0f);
  EXPECT_FLOAT_EQ(aim.w, 0.0f);
  EXPECT_TRUE(notices().empty());

  // A camera unit told to follow the enemy follows its movement target.
  auto unit = std::make_shared<FollowUnit>();
  CameraUnitPtr handle(unit);
  setCameraUnitFollowTarget(handle, binary);
  EXPECT_EQ(unit->getTargetRef().get<TargetPoint>(), target);
}

TEST_F(EnemySetupTest, TheStateRegistrationBindsTheSetAndAReloadBindsItAgain) {
  makeReadyManager();
  // Has to be set before query(), since the first set-up step is the one that asks the maker.
  log.makeRuntime = true;
  KindEnemy* enemy = make(501, 1);  // a pooled ".bin" set
  EXPECT_FALSE(enemy->query());
  FakeMotionRuntime* runtime = log.runtime;
  ASSERT_NE(runtime, nullptr);
  ASSERT_EQ(enemy->getMotionCommand(), runtime);
  EXPECT_EQ(runtime->container, 0u);  // not before the states are registered
  enemy->registerStates();
  const std::uint32_t set = ovn::crc32String("soldier.bin");
  EXPECT_EQ(runtime->container, set);
  // Cleared by hand, so the value found after the reload can only come from a second binding.
  runtime->container = 0;
  enemy->reloadMotionCommands();
  EXPECT_EQ(runtime->container, set);
  EXPECT_EQ(enemy->getMotionCommandFileId(), set);

  // A row without a set leaves the enemy without one and binds nothing.
  KindEnemy* plain = make(501, 3);
  EXPECT_FALSE(plain->query());
  plain->registerStates();
  plain->reloadMotionCommands();
  EXPECT_EQ(plain->getMotionCommandFileId(), 0u);
}

TEST_F(EnemySetupTest, TheSecondStepWaitsForTheCollisionDataTheRowNames) {
  EnemyManager& manager = makeReadyManager();
  // Level 3 holds 1 in column 5, the row of "hit.json" in the damage collision table. The first
  // query starts that load.
  KindEnemy* enemy = make(501, 3);
  EXPECT_FALSE(enemy->query());
  ASSERT_NE(enemy->getDamageCollisionId(), 0u);
  EXPECT_EQ(enemy->getMoveCollisionId(), 0u);  // row 0: none
  EXPECT_TRUE(manager.isCollisionDataLoading(enemy->getDamageCollisionId()));
  const std::int32_t before = enemy->getSetupState();
  // The loader has not been updated since the request, so the data cannot have arrived and the
  // second step must not go on.
  EXPECT_FALSE(enemy->query());
  EXPECT_EQ(enemy->getSetupState(), before);  // held
  ovn::Loader* loader = ovn::Loader::getInstance();
  for (int pass = 0; pass < 1000 && manager.isCollisionDataLoading(enemy->getDamageCollisionId()); ++pass) {
    loader->update();
  }
  // query() still answers false because the model steps remain. The progress shows in the set-up
  // state, not in the result.
  EXPECT_FALSE(enemy->query());
  EXPECT_NE(enemy->getSetupState(), before);  // on to the model steps
}

TEST_F(EnemySetupTest, TheRowsEffectContainerIsResidentWhileTheEnemyLives) {
  makeReadyManager();
  // The pool has to exist before the first query(), the step in which the enemy makes its row's
  // container resident.
  EffectPool::createInstance();
  EffectPool* pool = EffectPool::getInstance();
  ASSERT_NE(pool, nullptr);
  const std::uint32_t before = pool->residentCount();
  KindEnemy* enemy = make(501, 4);
  EXPECT_FALSE(enemy->query());
  ASSERT_EQ(enemy->getEffectSetIds().count(), 1u);
  EXPECT_EQ(pool->residentCount(), before + 1);
  KindEnemy* plain = make(501, 1);  // its row names no container
  EXPECT_FALSE(plain->query());
  EXPECT_EQ(plain->getEffectSetIds().count(), 0u);
  // Destroyed at once, so the container is released while the pool still exists to be counted. The
  // enemy pointer must not be used after this.
  enemy->destroyNow();
  EXPECT_EQ(pool->residentCount(), before);
  EffectPool::destroyInstance();
}

TEST_F(EnemySetupTest, APairWithModelVariantsWearsThemInSlotsOneAndTwo) {
  makeReadyManager();
  KindEnemy* variant = make(501, 100);
  EXPECT_FALSE(variant->query());
  // Slot 0 keeps the model the row itself names, and the variants are added behind it, giving
  // three.
  ASSERT_EQ(variant->getModelCount(), 3);
  EXPECT_STREQ(variant->getModelFile(0)->path, "soldier.chr");
  EXPECT_STREQ(variant->getModelFile(1)->path, "m105.chr");
  EXPECT_STREQ(variant->getModelFile(2)->path, "m106.chr");
  KindEnemy* plain = make(501, 1);
  EXPECT_FALSE(plain->query());
  EXPECT_EQ(plain->getModelCount(), 1);
}

TEST_F(EnemySetupTest, ABudgetedEnemyWaitsForTheNextFrameOnceTheBudgetIsSpent) {
  EnemyManager& manager = makeReadyManager();
  // The figures below rest on this value: a step of 6 ms exceeds the 5 ms budget by itself.
  ASSERT_EQ(manager.getUnitParam().setupBudgetMs(), 5);
  // The first step spends 6 ms of the clock: past the budget.
  log.spendNs = 6'000'000;
  KindEnemy* first = make(501, 1);
  first->setSetupLimited(true);
  // This enemy is not held although its step overruns: nothing was spent when it began, and a
  // step's time is added only once it has run.
  EXPECT_FALSE(first->query());
  EXPECT_EQ(manager.getSetupMsThisFrame(), 6u);
  // Back to 0, so the steps that follow add nothing and the frame's total stays at 6 ms.
  log.spendNs = 0;

  KindEnemy* budgeted = make(501, 2);
  budgeted->setSetupLimited(true);
  KindEnemy* boss = make(701, 1);
  boss->setSetupLimited(true);
  KindEnemy* unlimited = make(501, 2);
  EXPECT_FALSE(budgeted->query());
  EXPECT_EQ(budgeted->getEnemySetupStep(), 0u);  // held
  EXPECT_FALSE(boss->query());
  EXPECT_EQ(boss->getEnemySetupStep(), 1u);  // never held
  EXPECT_FALSE(unlimited->query());
  EXPECT_EQ(unlimited->getEnemySetupStep(), 1u);  // not budgeted

  // The manager's execute starts the new frame by setting the spent time to 0, which lets the held
  // enemy take the step it was refused.
  manager.execute(1.0f / 30.0f);  // the next frame
  EXPECT_EQ(manager.getSetupMsThisFrame(), 0u);
  EXPECT_FALSE(budgeted->query());
  EXPECT_EQ(budgeted->getEnemySetupStep(), 1u);

  // Deterministic frames (a replay) hold none for the clock: a slower
  // machine readies its enemies in the same frames.
  ovn::Timer::create(30);
  // In fixed-step mode the spent time is still counted, but it no longer holds an enemy.
  ovn::FPSTimer::getInstance()->fixedStepMode_ = true;
  log.spendNs = 6'000'000;
  KindEnemy* slow = make(501, 1);
  slow->setSetupLimited(true);
  EXPECT_FALSE(slow->query());
  log.spendNs = 0;
  // Makes sure the budget really is exceeded; otherwise the next enemy would advance in either
  // mode and prove nothing.
  ASSERT_GT(static_cast<std::int32_t>(manager.getSetupMsThisFrame()), manager.getUnitParam().setupBudgetMs());
  KindEnemy* replayed = make(501, 2);
  replayed->setSetupLimited(true);
  EXPECT_FALSE(replayed->query());
  EXPECT_EQ(replayed->getEnemySetupStep(), 1u);
  ovn::Timer::destroy();
}

TEST_F(EnemySetupTest, AKindAndLevelWithoutARowIsReportedAndNoUnitTakesIt) {
  makeReadyManager();
  KindEnemy* missing = make(501, 9);
  EXPECT_FALSE(missing->query());
  EXPECT_TRUE(missing->isSetupMissed());
  const std::vector<std::string> list = notices();
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0].rfind("[Enemy Set Miss]", 0), 0u) << list[0];
  missing->loadMinionParameters();  // reads nothing
  // Still 0, not the 0.1 that a row with 0 in column 16 would give, so no default was applied
  // either.
  EXPECT_FLOAT_EQ(missing->getSlideFactor(), 0.0f);

  EnemyUnitBase unit(1);
  // An enemy whose set-up missed its row is refused without an error: the count stays 0 and the
  // enemy gets no unit.
  unit.addMember(missing);
  EXPECT_EQ(unit.getMemberCount(), 0);
  EXPECT_EQ(missing->getUnit(), nullptr);
  KindEnemy* found = make(501, 1);
  EXPECT_FALSE(found->query());
  EXPECT_FALSE(found->isSetupMissed());
  unit.addMember(found);
  EXPECT_EQ(unit.getMemberCount(), 1);
  // The unit is a local that ends with this test, so the member has to be taken out before that
  // happens.
  unit.removeMember(found);
}

TEST_F(EnemySetupTest, TheEnemyAnswersTheActorQueries) {
  // Kinds whose scale varies get one factor for x, y and z and w 0; the
  // others keep the data's scale (w 1 here).
  const struct {
    std::int32_t kind;
    std::int32_t level;
    std::uint32_t flags;
    bool varied;
  } scales[] = {{502, 1, 0, true},    {606, 1, 0, true},  {501, 299, 0, true}, {501, 300, 0, false},
                {601, 1, 0, false},   {502, 1, 0x8000, false}};
  const ovn::math::Vector4 data{2.0f, 4.0f, 6.0f, 1.0f};
  for (const auto& c : scales) {
    KindEnemy* enemy = make(c.kind, c.level);
    enemy->addActorFlags(c.flags);
    ovn::math::Vector4 out;
    enemy->adjustSlotScale(out, data);
    // The result's w tells the two paths apart, since the factor alone cannot: an unvaried scale
    // has the factor 1, which also lies within 0.9 to 1.1.
    EXPECT_EQ(out.w == 0.0f, c.varied) << c.kind << " " << c.level;
    const float factor = out.x / data.x;
    EXPECT_GE(factor, 0.9f) << c.kind;
    EXPECT_LE(factor, 1.1f) << c.kind;
    EXPECT_FLOAT_EQ(out.y, data.y * factor) << c.kind;
    EXPECT_FLOAT_EQ(out.z, data.z * factor) << c.kind;
  }

  // Back to wait from any state but a defeat.
  KindEnemy* enemy = make(501, 1);
  enemy->registerStates();
  ASSERT_NE(enemy->getStatusEffectBlock(), nullptr);
  enemy->changeState(STATE_ENEMY_BASE_WALK, true, 0);
  enemy->returnToIdleIfFree();
  EXPECT_EQ(enemy->getCurrentStateId(), STATE_ENEMY_BASE_WAIT);
  enemy->changeState(STATE_ENEMY_BASE_WALK, true, 0);
  // The flag alone marks the defeat. The state is still the walk, so its staying the same shows
  // that returnToIdleIfFree left it alone.
  enemy->addActorFlags(ActorBase::kActorDefeated);
  enemy->returnToIdleIfFree();
  EXPECT_EQ(enemy->getCurrentStateId(), STATE_ENEMY_BASE_WALK);

  // A second pause or resume changes nothing.
  enemy->suspend();
  enemy->suspend();
  EXPECT_TRUE(enemy->ovn::TaskBase::isSuspended());
  enemy->resume();
  enemy->resume();
  EXPECT_FALSE(enemy->ovn::TaskBase::isSuspended());
  EXPECT_EQ(enemy->assignIndex(), 0);
  EXPECT_TRUE(enemy->setAssignIndex(-1, 0));
}

TEST_F(EnemySetupTest, TheRowsFlagsLeaveThePoolsMarksAlone) {
  makeReadyManager();
  KindEnemy* member = make(501, 1);
  member->addFlags4(EnemyManager::kEnemyInUse | EnemyManager::kEnemyDyingMark);
  member->loadMinionParameters();  // columns 27 and 18 of 0
  EXPECT_TRUE(member->getFlags4() & EnemyManager::kEnemyInUse);
  EXPECT_TRUE(member->getFlags4() & EnemyManager::kEnemyDyingMark);
}

TEST_F(EnemySetupTest, TheMinionRowOfTheUnitsLevelColoursBothSetsOfTheModel) {
  EnemyManager& manager = makeReadyManager();
  KindEnemy* soldier = make(501, 1);
  // The same formula as in colourCells, divided by 255 because the model takes channels from 0 to
  // 1: a cell of 180 becomes about 0.706.
  const auto expectColour = [&](std::int32_t set, std::int32_t colour, const ovn::math::Vector4& got) {
    const float channels[4] = {got.x, got.y, got.z, got.w};
    for (std::int32_t k = 0; k < 4; ++k) {
      const float want = static_cast<float>(10 + 100 * set + 40 * colour + 10 * k) / 255.0f;
      EXPECT_FLOAT_EQ(channels[k], want) << "set " << set << " colour " << colour << " channel " << k;
    }
  };
  // Without a unit nothing is coloured.
  soldier->applyMinionColours();
  EXPECT_FLOAT_EQ(soldier->slot(0).tintColour[0].x, 1.0f);
  // The unit's level picks the row, not the enemy's own.
  EnemyUnitBase* unit = manager.createBattleUnit(1, 1, 6);
  unit->addMember(soldier);
  soldier->applyMinionColours();
  for (std::int32_t set = 0; set < 2; ++set) {
    // The row's first colour goes to the tint and its second to the first light, each by set. The
    // row has no third colour: the second light gets 0, 0, 0 with a w of 1.
    expectColour(set, 0, soldier->slot(0).tintColour[set]);
    expectColour(set, 1, soldier->slot(0).tintLightA[set]);
    const ovn::math::Vector4& third = soldier->slot(0).tintLightB[set];
    EXPECT_FLOAT_EQ(third.x + third.y + third.z, 0.0f);
    EXPECT_FLOAT_EQ(third.w, 1.0f);
  }
}

}  // namespace vask::test::actor_enemy_setup_test
