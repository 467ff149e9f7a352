// A hero's progress: charm-skill uses earning bond points (levels gained
// by one use reported once), the refusals, the kills a defeat registers,
// the deferred presentations and the hit points a placement gives.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <memory>
#include <vector>

#include "engine/app/message/message_send.h"
#include "engine/app/message/message_subscription.h"
#include "engine/app/message/message_send.h"
#include "engine/app/message/message_system.h"
#include "game/actor/actor_manager.h"
#include "game/chara/damage/hit_info.h"
#include "game/chara/hero/hero.h"
#include "game/chara/hero/player_work.h"
#include "game/database/kizuna_level_db.h"
#include "game/net/net_task.h"
#include "game/rules/values/message_observable.h"
#include "game/stage/game_task.h"
#include "game/ui/mdl_enemy_hp.h"
#include "tests/game/database/database_fixture.h"
#include "tests/support/database_record_writer.h"

namespace vask::test {
namespace {

using ovn::test::DbRecord;

// The skill that SetUp puts into slot 1. The tests use the same id in calls and when checking what
// the caster received.
constexpr std::int32_t kCharm = 20500;

// Bond level L needs L x 100 points; at level 0 (and 1) every second use
// earns 350 points, at higher levels every use earns 1.
std::vector<ovn::test::KeyedRecordTable> bondTable() {
  std::vector<DbRecord> levels;
  for (std::int32_t level = 1; level <= 30; ++level) {
    // The record is 232 bytes long, the same size given to dbRecordTable below; the two have to
    // change together.
    DbRecord row(232);
    // Offset 0 holds the points the level needs, offset 6 the uses it takes to earn and offset 8
    // the points earned. Level 1 is therefore 100, 2, 350, and level 3 is 300, 1, 1.
    row.i32(0, level * 100).i8(6, level == 1 ? 2 : 1).i32(8, level == 1 ? 350 : 1);
    levels.push_back(row);
  }
  // The rows' reward names (none here) are text fields of the record.
  std::vector<std::uint32_t> texts;
  // 27 text fields, 8 bytes apart: the first at 16, the last at 16 + 8 * 26 = 224, which ends
  // exactly at the record's 232 bytes.
  for (std::uint32_t k = 0; k < 27; ++k) texts.push_back(16 + 8 * k);
  return {ovn::test::dbRecordTable("KizunaTable", 232, texts, levels)};
}

// One call of the charm-skill caster, as the hero made it.
struct Cast {
  std::int32_t id;
  std::int32_t slot;
  ActorBase* caster;
  bool replay;
};
// Kept outside the fixture because the caster lambda captures nothing. SetUp empties it for each
// test.
std::vector<Cast> casts;

// Builds a player hero with a loaded bond table, records the messages that are posted and replaces
// the skill caster, so a test can follow one use from the call to its points and notices.
class HeroProgressTest : public DatabaseFixture {
protected:
  void SetUp() override {
    DatabaseFixture::SetUp();
    addRecordFile(kizunaLevelDB::kPath, bondTable());
    // The bond table has to be loaded before a skill is used, because the points and the levels
    // are read from it.
    ASSERT_TRUE(load(*kizunaLevelDB::createInstance()));
    messages_ = message::MessageSystem::create(&root_);
    ActorManager::createInstance(&root_);
    game_ = GameTask::createInstance(&root_);
    // 0xB01 is 0x800 | 0x200 | 0x100 | 0x1, which takes in the three categories checked by the
    // tests: 0x100, 0x200 and 0x800.
    recorder_ = std::make_unique<message::MessageSubscription>(0xB01, [this](const message::messageData& m) {
      seen_.push_back(m);
    });
    hero_ = new ("Hero") Hero(&root_, "PLAYER", 0, Hero::kSpawnPlayer, 1, SpawnDescription{});
    hero_->setActive(true);
    game_->setPlayer(hero_);
    PlayerWork* work = hero_->getPlayerWork();
    ASSERT_NE(work, nullptr);
    work->skills.skillsEnabled = true;
    work->skills.activeSkills[1].id = kCharm;
    // Slot 1 gets nine uses, more than a test here spends. Slot 2 is left without any and serves
    // as the refused slot.
    work->skills.usesLeft[1] = 9;
    casts.clear();
    Hero::setCharmSkillCaster([](std::int32_t id, std::int32_t slot, ActorBase* caster, bool replay) {
      casts.push_back({id, slot, caster, replay});
    });
  }
  // The caster belongs to the Hero class, so it is reset for later tests. The recorder goes before
  // the children of root_, because the message system it subscribed to was created under that
  // root.
  void TearDown() override {
    Hero::setCharmSkillCaster(nullptr);
    recorder_.reset();
    root_.destroyChildren();
    kizunaLevelDB::destroyInstance();
    DatabaseFixture::TearDown();
  }
  // Delivers what is queued and returns the messages with this code. The rest are thrown away, so
  // a test that needs two codes from the same dispatch has to read seen_ itself.
  std::vector<message::messageData> take(std::int32_t code) {
    messages_->dispatchMain(0.0f);
    std::vector<message::messageData> out;
    for (const message::messageData& m : seen_) {
      if (m.code == code) out.push_back(m);
    }
    seen_.clear();
    return out;
  }

  message::MessageSystem* messages_ = nullptr;
  GameTask* game_ = nullptr;
  Hero* hero_ = nullptr;
  std::unique_ptr<message::MessageSubscription> recorder_;
  std::vector<message::messageData> seen_;
};

// Level 1 earns 350 points at every second use. The first use leaves the counter at 1 with no
// points; the second earns 350 and sets the counter back to 0. As 350 lies between the 300 of
// level 3 and the 400 of level 4, three levels are gained at once.
TEST_F(HeroProgressTest, ThreeBondLevelsGainedByOneUseArePostedOnceWithThree) {
  GameScoreSender* sender = hero_->getScoreSender();
  ASSERT_TRUE(hero_->useCharmSkill(kCharm, 1, false));
  EXPECT_EQ(sender->bondPoints(), 0);
  EXPECT_EQ(hero_->getHeroStatus().bondCounter(), 1);
  // A replayed cast counts no use.
  ASSERT_TRUE(hero_->useCharmSkill(kCharm, 1, true));
  EXPECT_EQ(hero_->getHeroStatus().bondCounter(), 1);
  EXPECT_TRUE(take(160024).empty());

  ASSERT_TRUE(hero_->useCharmSkill(kCharm, 1, false));
  EXPECT_EQ(sender->bondPoints(), 350);
  EXPECT_EQ(hero_->getHeroStatus().bondCounter(), 0);
  const auto gained = take(160024);
  ASSERT_EQ(gained.size(), 1u);
  EXPECT_EQ(gained[0].category, 0x100);
  EXPECT_EQ(gained[0].data.intsB.at(0), 3);
  // The presentation isn't shown during the use. It is left as a flag for runPendingPresentations.
  EXPECT_NE(hero_->getFlags4() & Hero::kBondUpShow, 0u);
  // Level 3: one point a use, no level more.
  ASSERT_TRUE(hero_->useCharmSkill(kCharm, 1, false));
  EXPECT_EQ(sender->bondPoints(), 351);
  EXPECT_TRUE(take(160024).empty());

  // The replayed cast reached the caster as well, as entry 1, although it counted no use.
  ASSERT_EQ(casts.size(), 4u);
  EXPECT_EQ(casts[1].replay, true);
  EXPECT_EQ(casts[0].caster, hero_);
  EXPECT_EQ(casts[0].slot, 1);
  EXPECT_EQ(casts[0].id, kCharm);
}

TEST_F(HeroProgressTest, RefusedUsesCastNothingAndOnlineUsesEarnNoBond) {
  struct Case {
    const char* what;
    std::uint32_t flags4;
    std::int32_t slot;
  };
  // The first three cases set a blocking flag on a slot that would otherwise work. The last two
  // set no flag and fail on the slot: 2 has no uses, 7 is not a slot at all.
  const Case cases[] = {{"held 0x1000", 0x1000, 1},
                        {"held 0x2000", 0x2000, 1},
                        {"respawn pending", 0x8000000, 1},
                        {"a slot without uses", 0, 2},
                        {"no slot", 0, 7}};
  for (const Case& c : cases) {
    hero_->addFlags4(c.flags4);
    EXPECT_FALSE(hero_->useCharmSkill(kCharm, c.slot, false)) << c.what;
    // Taken off again, so that each case is refused for its own reason and not for the one before.
    hero_->removeFlags4(c.flags4);
  }
  EXPECT_TRUE(casts.empty());
  EXPECT_EQ(hero_->getHeroStatus().bondCounter(), 0);

  NetTask::create(&root_)->setOnlineFlag(0, true);
  // Offline these four uses would give 350 + 1 + 1 = 352 points. Online the counter still runs, up
  // to 4 without being set back, but no points are earned.
  for (int i = 0; i < 4; ++i) EXPECT_TRUE(hero_->useCharmSkill(kCharm, 1, false));
  EXPECT_EQ(hero_->getHeroStatus().bondCounter(), 4);
  EXPECT_EQ(hero_->getScoreSender()->bondPoints(), 0);
}

TEST_F(HeroProgressTest, TheUseMessageCastsTheSlotsSkillForThePlayerOnlyAndPostsTheUse) {
  // Sends a use request as a message. The first dispatch delivers it to the hero, the second
  // delivers what the hero posted in answer, so the recorder has both when the lambda returns.
  auto use = [this](std::int32_t slot) {
    message::appendData data;
    data.intsB.push(slot);
    message::sendMessage({0x200, Hero::kMessageUseCharmSkill, -1}, message::ROUTE_LOCAL, false, data);
    messages_->dispatchMain(0.0f);  // the hero answers, posting the use
    messages_->dispatchMain(0.0f);
  };
  use(2);  // no uses left: refused, nothing posted
  use(-1);
  use(1);
  ASSERT_EQ(casts.size(), 1u);
  EXPECT_EQ(casts[0].id, kCharm);
  EXPECT_EQ(casts[0].slot, 1);
  EXPECT_FALSE(casts[0].replay);
  EXPECT_EQ(hero_->getHeroStatus().bondCounter(), 1);
  // Two codes are needed from the same dispatches, so seen_ is read directly; take() would drop
  // one of them.
  std::vector<message::messageData> slotUsed;
  std::int32_t used = 0;
  for (const message::messageData& m : seen_) {
    if (m.code == 220085) slotUsed.push_back(m);
    if (m.code == 180036 && m.category == 0x200) ++used;
  }
  seen_.clear();
  ASSERT_EQ(slotUsed.size(), 1u);
  EXPECT_EQ(slotUsed[0].category, 0x800);
  EXPECT_EQ(slotUsed[0].data.intsB.at(0), 1);
  EXPECT_EQ(slotUsed[0].data.bools.size(), 1u);
  EXPECT_EQ(slotUsed[0].data.bools.at(0), 0);
  EXPECT_EQ(used, 1);
  // A hero other than the current player's does not answer.
  game_->setPlayer(nullptr);
  use(1);
  EXPECT_EQ(casts.size(), 1u);
}

// An enemy character to strike: an aggressor.
class StruckEnemy final : public ActorSimpleModel {
public:
  explicit StruckEnemy(ovn::TaskBase* parent) : ActorSimpleModel(parent, "ENEMY", kCategoryEnemy, 0, nullptr) {
    classBits_ |= kClassEnemy;
    // The bit that makes this enemy an aggressor. It decides the word that the defeat puts into
    // the list.
    flags2_ |= 0x1000000u;
  }
  void registerStates() override {}
};

// An own hit whose struck enemy reports it defeated is the player's
// defeat: its kill, its "totalKill", its word in the defeat list (an
// aggressor struck: bit 2). A hit that only lands, or the same bit from a
// hero (its protection), is none.
TEST_F(HeroProgressTest, AnOwnHitThatDefeatsAnEnemyIsThePlayersKill) {
  auto* enemy = new ("StruckEnemy") StruckEnemy(&root_);
  enemy->setActive(true);
  Hero* rival = new ("Hero") Hero(&root_, "RIVAL", 1, 0, 2, SpawnDescription{});
  rival->setActive(true);
  DamageInfo hit;
  hit.hitFloat4 = 10.0f;
  // The struck character is found through the handle in the hit. First the rival hero is struck
  // with the defeat bit set, then the enemy without it, then the enemy with it; only the last
  // counts.
  hit.target.assign(rival->getSelfHandle());
  hero_->onAttackHit(hit, Hero::kAttackLanded | Hero::kAttackKilled);
  hit.target.assign(enemy->getSelfHandle());
  hero_->onAttackHit(hit, Hero::kAttackLanded);
  EXPECT_EQ(hero_->getHeroStatus().kills(), 0);
  hero_->onAttackHit(hit, Hero::kAttackLanded | Hero::kAttackKilled);
  EXPECT_EQ(hero_->getHeroStatus().kills(), 1);
  EXPECT_EQ(hero_->getScoreSender()->totalKill.get(), 1);
  ASSERT_EQ(hero_->getDefeatList().count(), 1u);
  // Bit 2 alone, 1 << 2 = 4, for a struck aggressor.
  EXPECT_EQ(hero_->getDefeatList()[0], 4u);
  // The hit still refers to the enemy through its handle, so the handle is given back while the
  // actors exist.
  hit.releaseHandles();
}

TEST_F(HeroProgressTest, OnlyThePlayersDefeatsAreCountedAndListed) {
  Hero* other = new ("Hero") Hero(&root_, "OTHER", 0, 0, 2, SpawnDescription{});
  other->setActive(true);
  // A complete defeat, but made by a hero that isn't the player: neither its kills nor its list
  // may change.
  other->registerHit(hero_, 0, true, 70, 5);
  EXPECT_EQ(other->getHeroStatus().kills(), 0);
  EXPECT_EQ(other->getDefeatList().count(), 0u);

  hero_->registerHit(other, 0, false, 70, 1);  // a hit, no defeat
  // 70 | 0x20 is 102, yet the entry in the list is 6. The list takes the last argument, not the
  // flags before it.
  hero_->registerHit(other, 0, true, 70 | 0x20, 6);
  hero_->registerHit(other, 0, true, 70, 2);
  EXPECT_EQ(hero_->getHeroStatus().kills(), 2);
  EXPECT_EQ(hero_->getScoreSender()->totalKill.get(), 2);
  ASSERT_EQ(hero_->getDefeatList().count(), 2u);
  EXPECT_EQ(hero_->getDefeatList()[0], 6u);
  EXPECT_EQ(hero_->getDefeatList()[1], 2u);
}

TEST_F(HeroProgressTest, PresentationsWaitForTheEventModeAndRunOnce) {
  hero_->addFlags4(Hero::kLevelUpShow | Hero::kBondUpShow);
  // While this actor flag is set, the presentations are held back and their flags stay. They run
  // at the first call after it is gone.
  hero_->addActorFlags(0x1000);
  hero_->runPendingPresentations();
  EXPECT_NE(hero_->getFlags4() & Hero::kLevelUpShow, 0u);
  hero_->removeActorFlags(0x1000);
  hero_->runPendingPresentations();
  // The second call finds the flags already cleared, so it must not post the notice again.
  hero_->runPendingPresentations();
  EXPECT_EQ(hero_->getFlags4() & (Hero::kLevelUpShow | Hero::kBondUpShow), 0u);
  const auto notices = take(73);
  // Two flags were pending, but one notice with code 73 goes out.
  ASSERT_EQ(notices.size(), 1u);
  EXPECT_EQ(notices[0].data.intsB.at(0), 13);
}

TEST_F(HeroProgressTest, APlacementsRatioSetsTheHitPointsAndZeroMeansFull) {
  HeroStatus& status = hero_->getHeroStatus();
  status.setMaxHp(800.0f);
  // Starts at 0 hit points, so that the 200 below comes from the ratio alone: 0.25 * 800.
  status.setHp(0.0f, 0);
  hero_->setHpRatioAndClearShield(0.25f);
  EXPECT_FLOAT_EQ(status.getHp(), 200.0f);
  // Zero doesn't mean an empty bar here but that no ratio was given, so the hit points go to the
  // maximum of 800. A negative ratio ends there too.
  hero_->setHpRatio(0.0f);
  EXPECT_FLOAT_EQ(status.getHp(), 800.0f);
  hero_->setHpRatio(-1.0f);
  EXPECT_FLOAT_EQ(status.getHp(), 800.0f);
}

TEST_F(HeroProgressTest, ASpawnStartsTheProgressAfreshFromTheSpawnDescription) {
  SpawnDescription spawn;
  // The starting experience travels as the bits of an integer in a float field. It must be copied
  // bit for bit: assigning 1200.0f would store other bits, and they would not read back as 1200.
  spawn.vectors[1].x = std::bit_cast<float>(std::int32_t{1200});
  const std::int32_t skills[] = {5, -1, 0, 7};
  std::copy(std::begin(skills), std::end(skills), spawn.skills);
  Hero* player = new ("Hero") Hero(&root_, "RESPAWN", 0, Hero::kSpawnPlayer, 1, spawn);
  Hero* rival = new ("Hero") Hero(&root_, "RIVAL", 1, 0, 2, spawn);
  game_->setPlayer(player);
  // Both heroes get the same spawn description and the same leftovers, so the differences checked
  // after the loop come from being the player or not.
  for (Hero* hero : {player, rival}) {
    HeroStatus& status = hero->getHeroStatus();
    status.setKills(40);
    status.setExperience(999);
    status.setMaxHp(500.0f);
    status.setHp(10.0f, 0);
    status.setGaugeMax(HeroStatus::kGaugeUltimate, 100.0f);
    status.setGauge(HeroStatus::kGaugeUltimate, 60.0f);
    // The armor level starts at 12 so that the 3 expected after the reset is a visible change.
    hero->setStateArmorLevel(12);
    hero->resetProgressOnSpawn();
    EXPECT_EQ(status.kills(), 0);
    EXPECT_EQ(status.gauge(HeroStatus::kGaugeUltimate), 0.0f);
    EXPECT_EQ(status.getHp(), status.getMaxHp());
    EXPECT_EQ(hero->getArmorLevel(), 3);
    // Empty slots for values below 1.
    for (std::int32_t slot = 0; slot < 4; ++slot) {
      // The skills 5, -1, 0, 7 become 5, 0, 0, 7: a slot with a value below 1 reads as 0.
      EXPECT_EQ(hero->getActionTable().getSlotSkill(slot), std::max(skills[slot], 0));
    }
    ASSERT_NE(hero->getHpBar(), nullptr);
    EXPECT_TRUE(hero->getHpBar()->hasDisplayFlags(MdlEnemyHP::kDrawFrameBar | MdlEnemyHP::kDrawTexts | MdlEnemyHP::kDrawIcons));
  }
  // Only the player takes the 1200 from the description. The rival's 999 is reset to 0 although it
  // was spawned with the same data.
  EXPECT_EQ(player->getHeroStatus().getExperience(), 1200);
  EXPECT_EQ(rival->getHeroStatus().getExperience(), 0);
  EXPECT_EQ(player->getHpBar()->getGaugeEntry().category, 1);
  EXPECT_EQ(rival->getHpBar()->getGaugeEntry().category, 4);
}

}  // namespace
}  // namespace vask::test
