// The enemy's regeneration near a friendly hero (online, on the host), the
// status effects of the lock-on marks, the attack values cleared before an
// attack, and the reaction shot's launch request.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/name_id.h"
#include "game/actor/actor_add_effect.h"
#include "game/chara/damage/shot_launch_param.h"
#include "game/chara/status/status_effect_block.h"
#include "game/database/game_rule_db.h"
#include "game/enemy/actor/actor_enemy_base.h"
#include "game/enemy/manager/enemy_manager.h"
#include "game/enemy/unit/enemy_unit_base.h"
#include "game/flow/action_part_task.h"
#include "game/net/net_task.h"
#include "game/rules/territory_manager.h"
#include "game/stage/game_task.h"
#include "game/database/stage_data.h"
#include "tests/game/actor/actor_fixture.h"
#include "tests/game/resource/effect_pool_fixture.h"
#include "tests/support/damage_reaction_writer.h"
#include "tests/support/database_record_writer.h"
#include "tests/support/loaded_damage_reactions.h"

namespace vask::test::actor_enemy_regeneration_test {

using ovn::math::Vector4;

// hero() and RegenEnemy both put their actor in this area, so cases differ only in team, distance
// and the flags they set.
constexpr std::int32_t kArea = 7;

// An enemy that starts out able to heal: active, on team 1 and carrying kLifeUnitMark1. The last
// matters, because an enemy that loses this flag no longer heals even with regeneration switched
// on.
class RegenEnemy final : public Actor_EnemyBase {
public:
  explicit RegenEnemy(ovn::TaskBase* parent) : Actor_EnemyBase(parent, "ENEMY") {
    setCharaKind(501);
    setActive(true);
    setTeam(1);
    setArea(kArea, 1);
    addLifeFlags(kLifeUnitMark1);
  }
  // Kept out of the constructor so that a test can first call the status-effect methods on an
  // enemy without the block, then add it and see the same call work.
  void makeStatusEffects() { statusEffects_ = new StatusEffectBlock(this, nullptr, nullptr); }
  // States the hit reactions may enter, so that a reaction changes the state.
  void addReactionStates(Log& log) {
    // Both ends count: ids 22 to 31 make ten states.
    for (std::uint32_t id = 22; id <= 31; ++id) addState(new ("RecordingState") RecordingState(this, id, log));
  }
  float hp() const { return getEnemyStatus().getHp(); }
};

// The launcher is a plain function pointer and can capture nothing, so the list to record into is
// reached through this global. While it is null, launches are dropped.
std::vector<ShotLaunchParam>* gLaunches = nullptr;
// Copies the request, which is only borrowed for the call, and answers null. The enemy therefore
// sees a launch that produced no shot, which is why it holds none afterwards.
ShotBase* recordLaunch(const ShotLaunchParam& request) {
  if (gLaunches) gLaunches->push_back(request);
  return nullptr;
}

// Gives each test an online session with this machine as host, the effect pool and the managers. A
// test then takes away the one condition it is about. The enemies stay at the origin, so a hero's
// x is its distance from them.
class EnemyRegenerationTest : public ActorFixture, protected EffectPoolFixture {
protected:
  void SetUp() override {
    ActorFixture::SetUp();
    setUpPool();
    // The table and the addLoaded call below have to use the same package name.
    writeTables({effectTable("EnemyFx", {ovn::test::KeyedCell::string("xb_common_any_019_00.efp"),
                                         ovn::test::KeyedCell::string("xb_common_any_020_01.efp")})});
    EffectPool* pool = boot();
    ASSERT_NE(pool, nullptr);
    addLoaded(*pool, "EnemyFx");
    ASSERT_NE(ActorAddEffect::createInstance(root_), nullptr);
    ASSERT_NE(EnemyManager::create(root_), nullptr);
    net_ = NetTask::create(root_);
    // Healing needs both flags: without the session a running regeneration stands still, and
    // without the host flag a friendly hero close by has no effect.
    net_->setSessionFlag(true);
    net_->setHostFlag(true);
  }
  void TearDown() override {
    // The launch hook and the player reference go first, while the objects behind them still
    // exist; the actors' fixture follows, and the effect pool comes down last.
    ShotLaunchParam::setLauncher(nullptr);
    gLaunches = nullptr;
    // Only the shot tests create a game task, so elsewhere there may be none to clear.
    if (GameTask* game = GameTask::getInstance()) game->setPlayer(nullptr);
    GameRuleDB::destroyInstance();
    EnemyManager::destroy();
    ActorFixture::TearDown();
    tearDownPool();
  }
  // An enemy of maximum 200 hit points at hp.
  RegenEnemy* worn(float hp) {
    auto* enemy = new ("RegenEnemy") RegenEnemy(root_);
    // The status starts full at 200 and the difference is taken off as damage: worn(40) deals 160,
    // worn(200) deals 0 and leaves the enemy unhurt.
    enemy->setUpStatus(200.0f, 0);
    enemy->applyHpDamage(200.0f - hp, 0);
    return enemy;
  }
  // Team 1 makes the hero a friend of the enemies here, team 0 an opponent.
  RecordingActor* hero(std::int32_t team, float x) {
    RecordingActor* actor = makeReady(ActorBase::kCategoryHero, "HERO");
    actor->setClassBits(ActorBase::kClassHero);
    actor->setTeam(team);
    actor->setArea(kArea, 1);
    actor->setPosition(Vector4{x, 0.0f, 0.0f, 1.0f});
    return actor;
  }
  static bool hasEffect(const ActorBase* actor, std::int32_t kind) {
    return ActorMajor::hasActorAddEffect(actor, kind, 0);
  }
  NetTask* net_ = nullptr;
};

TEST_F(EnemyRegenerationTest, AFriendlyHeroWithinTwelveHealsThreeAndAHalfPercentOfTheMaximumASecond) {
  struct Case {
    const char* what;
    std::int32_t heroTeam;
    float heroX;
    bool host;
    float after;  // hit points after two seconds
  };
  // 11.9 and 12.1 bracket the range limit from both sides. In the healing case two one-second
  // steps add 2 x 7 to 40, giving 54.
  const Case cases[] = {
      {"friendly within 12", 1, 11.9f, true, 54.0f},  // 7 a second of 200
      {"friendly beyond 12", 1, 12.1f, true, 40.0f},
      {"of the other side", 0, 5.0f, true, 40.0f},
      {"not the host", 1, 5.0f, false, 40.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    net_->setHostFlag(c.host);
    RecordingActor* near = hero(c.heroTeam, c.heroX);
    RegenEnemy* enemy = worn(40.0f);
    // Regenerating and healing are separate states. The switch sets kLifeRegenerating and its
    // effect in all four cases, hero or not; kLifeHealing and the second effect appear only when
    // an update really restores hit points.
    enemy->setRegenerating(true);
    ASSERT_TRUE(enemy->hasLifeFlag(Actor_EnemyBase::kLifeRegenerating));
    EXPECT_TRUE(hasEffect(enemy, Actor_EnemyBase::kRegenerationEffectKind));
    enemy->updateRegeneration(1.0f);
    enemy->updateRegeneration(1.0f);
    EXPECT_FLOAT_EQ(enemy->hp(), c.after);
    const bool healing = c.after > 40.0f;
    EXPECT_EQ(enemy->hasLifeFlag(Actor_EnemyBase::kLifeHealing), healing);
    EXPECT_EQ(hasEffect(enemy, Actor_EnemyBase::kHealingEffectKind), healing);
    // Retires this case's hero. Left active, the friendly one at 11.9 would also heal the enemies
    // of the later cases.
    near->setActive(false);
  }
}

TEST_F(EnemyRegenerationTest, RegenerationEndsByItselfAtSeventyPercent) {
  hero(1, 3.0f);
  // 70 % of 200 is 140, so 137 is one step short of the limit. The step that crosses it is applied
  // whole, not cut at 140, and the mode ends in the same update.
  RegenEnemy* enemy = worn(137.0f);
  enemy->setRegenerating(true);
  enemy->updateRegeneration(1.0f);  // 137 + 7: past 140
  EXPECT_FLOAT_EQ(enemy->hp(), 144.0f);
  EXPECT_FALSE(enemy->hasLifeFlag(Actor_EnemyBase::kLifeRegenerating | Actor_EnemyBase::kLifeHealing));
  EXPECT_FALSE(hasEffect(enemy, Actor_EnemyBase::kRegenerationEffectKind));
  EXPECT_FALSE(hasEffect(enemy, Actor_EnemyBase::kHealingEffectKind));
  // The hero is still in range, so only the ended mode keeps the hit points at 144.
  enemy->updateRegeneration(1.0f);
  EXPECT_FLOAT_EQ(enemy->hp(), 144.0f);
  // A second switch-on while on changes nothing; off ends the mode.
  RegenEnemy* other = worn(40.0f);
  other->setRegenerating(true);
  // Switching on is not counted: after two calls a single switch-off ends the mode and removes its
  // effect.
  other->setRegenerating(true);
  other->setRegenerating(false);
  EXPECT_FALSE(other->hasLifeFlag(Actor_EnemyBase::kLifeRegenerating));
  EXPECT_FALSE(hasEffect(other, Actor_EnemyBase::kRegenerationEffectKind));
}

TEST_F(EnemyRegenerationTest, OfflineRegenerationNeverStartsAndAStartedOneDoesNotAdvance) {
  hero(1, 3.0f);
  net_->setSessionFlag(false);
  RegenEnemy* enemy = worn(40.0f);
  enemy->preUpdate(1.0f);
  EXPECT_FALSE(enemy->hasLifeFlag(Actor_EnemyBase::kLifeRegenerating));
  // Switching on directly works offline as well. The missing session only stops the progress, so
  // the flag stays set while the hit points remain at 40.
  enemy->setRegenerating(true);
  enemy->updateBody(1.0f);
  enemy->updateRegeneration(1.0f);
  EXPECT_FLOAT_EQ(enemy->hp(), 40.0f);
  EXPECT_TRUE(enemy->hasLifeFlag(Actor_EnemyBase::kLifeRegenerating));
  // Online the update body advances it.
  net_->setSessionFlag(true);
  // Exactly 7 points are gained, so one body update advances the regeneration once, by its own
  // time step.
  enemy->updateBody(1.0f);
  EXPECT_FLOAT_EQ(enemy->hp(), 47.0f);
}

TEST_F(EnemyRegenerationTest, OutOfPlayOrLeavingTheEnemyDoesNotHeal) {
  hero(1, 3.0f);
  // Each case breaks one condition for an enemy that would otherwise go from 40 to 47. A 0 in a
  // flag column changes nothing.
  const struct {
    const char* what;
    std::uint32_t flags3;
    std::uint32_t lifeCleared;
    bool defeated;
  } cases[] = {
      {"removal pending", Actor_EnemyBase::kQuickRemoval, 0, false},
      {"no sector unit", 0, Actor_EnemyBase::kLifeUnitMark1, false},
      {"defeated", 0, 0, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    RegenEnemy* enemy = worn(40.0f);
    // Switched on before the condition is broken, so the update itself has to refuse, not the
    // switch.
    enemy->setRegenerating(true);
    enemy->addFlags3(c.flags3);
    enemy->clearLifeFlags(c.lifeCleared);
    if (c.defeated) enemy->addActorFlags(ActorBase::kActorDefeated);
    enemy->updateRegeneration(1.0f);
    EXPECT_FLOAT_EQ(enemy->hp(), 40.0f);
    EXPECT_FALSE(enemy->hasLifeFlag(Actor_EnemyBase::kLifeHealing));
  }
}

TEST_F(EnemyRegenerationTest, InAnAreaOwnedBySideTwoRegenerationRunsWithoutItsEffect) {
  StageData stage;
  // Takes the next unused entry of the stage's area list and counts it in.
  AreaData& area = stage.areas[stage.areaCount_++];
  area.resourceName_ = "LOST";
  area.resourceId = ovn::crc32String("LOST");
  area.areaSide_ = 2;
  // The manager must know the area's side before regeneration is switched on, since that call is
  // what would start the effect.
  ASSERT_NE(TerritoryManager::create(root_, &stage, "stage", 0, false, true, 0, 1, 0, 0), nullptr);
  // An area is identified by the hash of its resource name; the cast is needed because actors take
  // the id as a signed number.
  const auto lost = static_cast<std::int32_t>(ovn::crc32String("LOST"));
  RecordingActor* near = hero(1, 3.0f);
  near->setArea(lost, 1);
  RegenEnemy* enemy = worn(40.0f);
  enemy->setArea(lost, 1);
  enemy->setRegenerating(true);
  EXPECT_FALSE(hasEffect(enemy, Actor_EnemyBase::kRegenerationEffectKind));
  enemy->updateRegeneration(1.0f);
  EXPECT_FLOAT_EQ(enemy->hp(), 47.0f);
}

class EnemyMarkTest : public EnemyRegenerationTest {
protected:
  // The buff list of the game rules with rows {id, value, duration}.
  void loadRules(const std::vector<ovn::test::DbRecord>& rows) {
    // Each row is 12 bytes: the id at 0, the value at 4 and the duration at 8. The file's bytes
    // are kept in a member so that they outlast this call.
    rules_ = ovn::test::writeKeyedRecordFile(10, {ovn::test::dbRecordTable("bufList", 12, {}, rows)}).bytes;
    addMemoryFile(GameRuleDB::kPath, rules_);
    GameRuleDB* db = GameRuleDB::createInstance();
    // Loading advances over several frames. The limit of 1000 ends the loop even if the load never
    // completes.
    for (int frame = 0; frame < 1000 && db->updateLoading(); ++frame) settle();
  }
  std::vector<std::uint8_t> rules_;
};

TEST_F(EnemyMarkTest, MarksSixtyAndTenThousandStartTheirSlotsAndNoOtherMarkDoes) {
  loadRules({ovn::test::DbRecord(12).i32(0, 60).f32(4, 10.0f).f32(8, 5.0f)});
  RegenEnemy* enemy = worn(200.0f);
  // Without the status-effect block nothing happens.
  enemy->addStatusEffect(60, 0);
  enemy->makeStatusEffects();
  StatusEffectBlock* block = enemy->getStatusEffectBlock();
  // None of these is 60 or 10000; 10001 checks that the upper mark is matched exactly and not as a
  // lower bound.
  for (const std::int32_t other : {50, 10001, 0}) enemy->onMarked(other, 0);
  for (std::int32_t slot = 0; slot < StatusEffectBlock::kSlotCount; ++slot) EXPECT_FALSE(block->isActive(slot)) << slot;

  enemy->addStatusEffect(60, 0);
  ASSERT_TRUE(block->isActive(28));
  EXPECT_FLOAT_EQ(block->getValues(28)[0], -20.0f);  // 10 % of the maximum
  // The row's duration of 5 is not taken over as a limit: the effect lasts until the mark is
  // removed.
  EXPECT_LE(block->slot(28).remaining, 0.0f);         // no time limit
  EXPECT_EQ(block->slot(28).effectA, ovn::crc32String("xb_cord_tresure_000_00"));
  // An unlisted mark gives both values 0.
  enemy->onMarked(10000, 0);
  ASSERT_TRUE(block->isActive(30));
  EXPECT_FLOAT_EQ(block->getValues(30)[0], 0.0f);
  EXPECT_EQ(block->slot(30).effectA, ovn::crc32String("xg_com_201_00"));

  // Ending a mark that has no slot must leave both running effects alone. After that each removal
  // ends its own slot only: 60 ends 28, 10000 ends 30.
  enemy->onUnmarked(50, 0);
  EXPECT_TRUE(block->isActive(28) && block->isActive(30));
  enemy->removeStatusEffect(60, 0);
  EXPECT_FALSE(block->isActive(28));
  enemy->onUnmarked(10000, 0);
  EXPECT_FALSE(block->isActive(30));
}

TEST_F(EnemyRegenerationTest, BeforeAnAttackOnlyTheKindAndTheThirdValueAreCleared) {
  RegenEnemy* enemy = worn(200.0f);
  // All four values start nonzero, so a cleared one can be told from one that was never set: 4 and
  // 2.5 become 0, while 3 and 6 survive.
  enemy->setAttackKind(4);
  enemy->setAttackValue3(2.5f);
  enemy->setAttackPower(3.0f);
  enemy->setAttackCount(6);  // on the enemy too, the shot value, not its mode's attack count
  EXPECT_EQ(enemy->getModeAttackCount(), 0);
  enemy->prepareAttack(9, 3);
  EXPECT_EQ(enemy->getValue150(), 0);
  EXPECT_FLOAT_EQ(enemy->getFloat156(), 0.0f);
  EXPECT_FLOAT_EQ(enemy->getFloat154(), 3.0f);  // the attack command's shot values stay
  EXPECT_EQ(enemy->getValue158(), 6);
}

TEST_F(EnemyRegenerationTest, AReactionShotIsLaunchedByTheEnemyAgainstWhatThePlayerStrikes) {
  std::vector<ShotLaunchParam> launches;
  gLaunches = &launches;
  ShotLaunchParam::setLauncher(&recordLaunch);
  RegenEnemy* enemy = worn(200.0f);
  const Vector4 at{1.0f, 2.0f, 3.0f, 1.0f};
  const Vector4 turn{0.0f, 0.5f, 0.0f, 0.0f};
  // Without a player nothing is launched.
  enemy->launchReactionShot(ovn::crc32String("SHOT"), at, turn);
  EXPECT_TRUE(launches.empty());
  EXPECT_FALSE(enemy->holdsShot());

  GameTask* game = GameTask::createInstance(root_);
  ASSERT_NE(game, nullptr);
  RecordingActor* player = hero(0, 20.0f);
  player->markAsPlayer();
  game->setPlayer(player);
  enemy->launchReactionShot(ovn::crc32String("SHOT"), at, turn);
  ASSERT_EQ(launches.size(), 1u);
  const ShotLaunchParam& sent = launches[0];
  EXPECT_EQ(sent.shotId, ovn::crc32String("SHOT"));
  EXPECT_EQ(sent.owner.object(), enemy->getSelfHandle().object());
  EXPECT_FLOAT_EQ(sent.position.z, 3.0f);
  EXPECT_FLOAT_EQ(sent.rotation.y, 0.5f);
  // ~1u clears bit 0 and leaves the rest set, including the bit of the enemy's own team 1.
  EXPECT_EQ(sent.hitMask, ~1u);  // all but the player's team 0
  EXPECT_EQ(sent.hitByte2, 2);
  // The launch made no shot: none is held.
  EXPECT_FALSE(enemy->holdsShot());
  EXPECT_FALSE(enemy->finishHeldShot());
  EXPECT_EQ(enemy->heldShotValue(), -1);
}

// Runs the whole way from a hit to a launch: struck() sends a hit naming a reaction, the enemy
// looks that reaction up in the loaded table, and a resulting shot request lands in launches_.
class EnemyReactionShotTest : public EnemyRegenerationTest {
protected:
  void SetUp() override {
    EnemyRegenerationTest::SetUp();
    ovn::test::DbRecord shooting = ovn::test::damageReactionRow("shooting", 1);
    // This text is the shot's name and the only thing, besides the row's own name, that sets
    // "shooting" apart from "plain".
    shooting.text(8, "AB_REACTION");
    reactions_ = std::make_unique<LoadedDamageReactions>(
        std::vector<ovn::test::DbRecord>{shooting, ovn::test::damageReactionRow("plain", 1)});
    gLaunches = &launches_;
    ShotLaunchParam::setLauncher(&recordLaunch);
    GameTask* game = GameTask::createInstance(root_);
    ASSERT_NE(game, nullptr);
    RecordingActor* player = hero(0, 20.0f);
    player->markAsPlayer();
    game->setPlayer(player);
  }
  void TearDown() override {
    // The enemies must let go of unit_ while they still exist, so this comes before the base class
    // takes the actors down.
    for (RegenEnemy* enemy : inUnit_) enemy->setUnit(nullptr);
    reactions_.reset();
    EnemyRegenerationTest::TearDown();
  }
  RegenEnemy* struck(std::int32_t kind, const char* reaction, std::int32_t action, float hp) {
    RegenEnemy* enemy = worn(hp);
    enemy->setCharaKind(kind);
    // Has to follow setCharaKind: the constructor left kind 501, and the flags that make an enemy
    // big, for one, depend on the kind.
    enemy->applyKindFlags();
    enemy->setUnit(&unit_);
    enemy->addReactionStates(log_);
    if (action) enemy->setActionMode(action);
    inUnit_.push_back(enemy);
    HitInfo hit;
    // Both ids name the same row, so the outcome does not depend on which of them the hit uses.
    hit.reactionId = hit.altReactionId = ovn::crc32String(reaction);
    hit.hitByte3 = 1;
    // More than the 5 hit points of the case that is to be killed, far less than the 200 of the
    // others.
    hit.hitFloat4 = 10.0f;
    HitResult result;
    enemy->onDamage(hit, result);
    return enemy;
  }

  std::unique_ptr<LoadedDamageReactions> reactions_;
  EnemyUnitBase unit_{1};
  std::vector<RegenEnemy*> inUnit_;
  std::vector<ShotLaunchParam> launches_;
};

TEST_F(EnemyReactionShotTest, AReactionNamingAShotLaunchesItFromASmallEnemyThatChangedState) {
  // Kind 602 appears twice to show that the kind alone does not decide: standing it launches, but
  // killed while lying down it does not.
  const struct {
    const char* what;
    std::int32_t kind;
    const char* reaction;
    std::int32_t action;
    float hp;
    bool launched;
  } cases[] = {
      {"a soldier", 501, "shooting", 0, 200.0f, true},
      {"a reaction without a shot", 501, "plain", 0, 200.0f, false},
      {"a big enemy", 603, "shooting", 0, 200.0f, false},
      {"kind 602 lying down, killed", 602, "shooting", 13, 5.0f, false},
      {"kind 602 standing", 602, "shooting", 2, 200.0f, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The list belongs to the fixture and would otherwise carry an earlier case's launch into this
    // one's count.
    launches_.clear();
    RegenEnemy* enemy = struck(c.kind, c.reaction, c.action, c.hp);
    ASSERT_EQ(launches_.size(), c.launched ? 1u : 0u);
    if (!c.launched) continue;
    EXPECT_EQ(launches_[0].shotId, ovn::crc32String("AB_REACTION"));
    EXPECT_EQ(launches_[0].owner.object(), enemy->getSelfHandle().object());
  }
}

}  // namespace vask::test::actor_enemy_regeneration_test
