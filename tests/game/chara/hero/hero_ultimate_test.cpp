// The ultimate's hooks: who the area hit strikes offline and online (team,
// area, the players' bits of the target mask), one hit serial for all, the
// hit's values, the use counter and its cap, and the run through the
// special-skill control: counted at the end request, the hit at 0.2 s, the
// performance's end at 0.5 s (kind 15 falls).
#include <gtest/gtest.h>

#include <vector>

#include "engine/app/message/message_system.h"
#include "engine/core/name_id.h"
#include "game/actor/actor_major.h"
#include "game/actor/actor_manager.h"
#include "game/actor/special_skill_control.h"
#include "game/chara/damage/hit_info.h"
#include "game/chara/hero/hero.h"
#include "game/chara/hero/player_work.h"
#include "game/database/hero_data.h"
#include "game/flow/action_part_task.h"
#include "game/flow/sequence_param.h"
#include "game/database/hero_db.h"
#include "game/net/net_matching.h"
#include "game/net/net_task.h"
#include "game/stage/game_task.h"
#include "tests/game/database/database_fixture.h"
#include "tests/support/hero_table_writer.h"

namespace vask::test {
namespace {

using ovn::test::DbRecord;

// Written as the two SpecialWork records: the first is read offline, the second online. They
// differ so that a hit's value shows which record was used.
constexpr float kOfflinePower = 150.0f;
constexpr float kOnlinePower = 300.0f;
constexpr std::int32_t kUserArea = 5;
constexpr std::int32_t kOtherArea = 6;

// A character that records the hits it takes.
class Target final : public ActorMajor {
public:
  // Every target starts invincible, so a test can see whether the ultimate lifted that protection
  // or left the character alone.
  Target(ovn::TaskBase* parent, const char* name, std::int32_t team, std::int32_t category, std::int32_t area)
      : ActorMajor(parent, name, team, category, 0, nullptr) {
    setArea(area, 1);
    addActorFlags(kActorInvincible);
  }
  void registerStates() override { ActorMajor::registerStates(); }
  // Records the hit without the base class's handling, so a target survives any number of
  // ultimates and its list shows each one.
  void onDamage(const HitInfo& hit, HitResult& /*result*/) override { hits.push_back(hit); }
  std::vector<HitInfo> hits;
};

class HeroUltimateTest : public DatabaseFixture {
protected:
  void SetUp() override {
    DatabaseFixture::SetUp();
    addRecordFile(HeroDB::kParameterPath,
                  {ovn::test::heroParameterTable({DbRecord(256).text(0, "ch001"), DbRecord(256).text(0, "ch001b")}),
                   ovn::test::dbRecordTable("SpecialWork", 4, {},
                                            {DbRecord(4).f32(0, kOfflinePower), DbRecord(4).f32(0, kOnlinePower)})});
    ASSERT_TRUE(loadHeroData());
    message::MessageSystem::create(&root_);
    ActorManager::createInstance(&root_);
    game_ = GameTask::createInstance(&root_);
    // The user is on team 0 and in kUserArea. Who gets struck is decided relative to these two
    // values.
    user_ = makeHero(1);
    game_->setPlayer(user_);
  }
  void TearDown() override {
    // The matching instance is not part of the task tree, so destroying the root's children would
    // leave it for the next test. The tests that never create one pass through here too.
    NetMatching::destroyInstance();
    root_.destroyChildren();
    destroyHeroData();
    DatabaseFixture::TearDown();
  }
  // The root owns the hero, and TearDown destroys it with the other children. The kind is the
  // character number, and the area is always the user's.
  Hero* makeHero(std::int32_t kind) {
    Hero* hero = new ("Hero") Hero(&root_, "USER", 0, Hero::kSpawnPlayer, kind, SpawnDescription{});
    hero->setActive(true);
    hero->setArea(kUserArea, 1);
    return hero;
  }
  Target* target(std::int32_t team, std::int32_t category, std::int32_t area) {
    return new Target(&root_, "TARGET", team, category, area);
  }
  // From here on the hit uses the online rules and the online power. The task belongs to the root
  // and disappears with it, so the next test is offline again.
  void goOnline() { NetTask::create(&root_)->setOnlineFlag(0, true); }

  GameTask* game_ = nullptr;
  Hero* user_ = nullptr;
};

TEST_F(HeroUltimateTest, OfflineOpponentsInTheUsersAreaAreStruckWithOneSerialAndTheTeamIsLeftAlone) {
  // The targets cover the cases: same team, opponent near and far, enemy near and far. Only the
  // near opponent and the near enemy may be hit.
  Target* ally = target(0, ActorBase::kCategoryHero, kUserArea);
  Target* near = target(1, ActorBase::kCategoryHero, kUserArea);
  Target* far = target(1, ActorBase::kCategoryHero, kOtherArea);
  Target* enemy = target(1, ActorBase::kCategoryEnemy, kUserArea);
  Target* farEnemy = target(1, ActorBase::kCategoryEnemy, kOtherArea);
  // A paused ailment is set up beforehand, because the hit is also expected to resume the user's
  // paused ailments.
  user_->getHeroStatus().setAilment(2, 10.0f, 0.0f, 0.0f);
  user_->getHeroStatus().setAllAilmentsPaused(1);

  // Offline the mask has no say: with every bit set the far hero is still spared, and further down
  // a mask of 0 still strikes the near one.
  user_->ultimateHit(0xFFFFFFFFu);

  EXPECT_TRUE(ally->hits.empty());
  EXPECT_TRUE(ally->hasActorFlag(ActorBase::kActorInvincible));
  EXPECT_TRUE(far->hits.empty());
  EXPECT_TRUE(farEnemy->hits.empty());
  ASSERT_EQ(near->hits.size(), 1u);
  ASSERT_EQ(enemy->hits.size(), 1u);
  // Being struck removes the invincibility, while the ally, who was passed over, keeps it.
  EXPECT_FALSE(near->hasActorFlag(ActorBase::kActorInvincible));
  const HitInfo& hit = near->hits[0];
  EXPECT_NE(hit.hitSerial, 0u);
  // All targets of one ultimate share a serial, which marks their hits as parts of the same
  // attack.
  EXPECT_EQ(enemy->hits[0].hitSerial, hit.hitSerial);
  EXPECT_EQ(hit.attacker, user_);
  EXPECT_EQ(hit.attackFlags, 2081u);
  EXPECT_FLOAT_EQ(hit.hitFloat4, kOfflinePower);
  EXPECT_EQ(hit.reactionId, ovn::crc32String("Ultimate"));
  EXPECT_EQ(hit.altReactionId, hit.reactionId);
  EXPECT_EQ(static_cast<std::uint32_t>(hit.attackerId), user_->getNameHash());
  // The user's timed modifiers run again.
  EXPECT_EQ(user_->getHeroStatus().ailment(2).paused, 0);

  // The next ultimate is a new attack (the list may move: keep the serial).
  const std::uint32_t firstSerial = hit.hitSerial;
  user_->ultimateHit(0);
  ASSERT_EQ(near->hits.size(), 2u);
  EXPECT_NE(near->hits[1].hitSerial, firstSerial);
}

TEST_F(HeroUltimateTest, OnlineTheMaskReachesPlayersAnywhereAndEveryoneElseOnlyInTheUsersArea) {
  goOnline();
  NetMatching* matching = NetMatching::createInstance();
  Target* marked = target(1, ActorBase::kCategoryHero, kOtherArea);
  Target* unmarkedFar = target(1, ActorBase::kCategoryHero, kOtherArea);
  Target* unmarkedNear = target(1, ActorBase::kCategoryHero, kUserArea);
  Target* farEnemy = target(1, ActorBase::kCategoryEnemy, kOtherArea);
  Target* enemy = target(1, ActorBase::kCategoryEnemy, kUserArea);
  // The mask is read by member number, so each hero needs a member: 2 for the marked one, 3 and 4
  // for the others.
  matching->attachPlayerActor(marked->getSelfHandle(), 2);
  matching->attachPlayerActor(unmarkedFar->getSelfHandle(), 3);
  matching->attachPlayerActor(unmarkedNear->getSelfHandle(), 4);

  // Bit 2 marks member 2, who is struck although in another area. Member 3 is unmarked and far, so
  // it is spared. Member 4 is unmarked too but stands in the user's area and is hit.
  user_->ultimateHit(1u << 2);

  ASSERT_EQ(marked->hits.size(), 1u);
  EXPECT_TRUE(unmarkedFar->hits.empty());
  ASSERT_EQ(unmarkedNear->hits.size(), 1u);
  // Enemies have no member number, so for them the area alone decides, online as well.
  EXPECT_TRUE(farEnemy->hits.empty());
  ASSERT_EQ(enemy->hits.size(), 1u);
  EXPECT_FLOAT_EQ(marked->hits[0].hitFloat4, kOnlinePower);
  EXPECT_EQ(unmarkedNear->hits[0].hitSerial, marked->hits[0].hitSerial);
  EXPECT_EQ(enemy->hits[0].hitSerial, marked->hits[0].hitSerial);
}

TEST_F(HeroUltimateTest, TheUseCounterCountsOnlyThePlayersHeroAndStopsAtItsCap) {
  PlayerWork* work = user_->getPlayerWork();
  ASSERT_NE(work, nullptr);
  user_->countSpecialUse();
  EXPECT_EQ(work->counters.values[1], 1);
  // Starts exactly at the cap, where one more use must leave the value unchanged instead of going
  // to 100000000.
  work->counters.values[1] = 99999999;
  user_->countSpecialUse();
  EXPECT_EQ(work->counters.values[1], 99999999);

  // Spawned without kSpawnPlayer, so it has no PlayerWork. countSpecialUse has to cope with the
  // null pointer.
  Hero* other = new ("Hero") Hero(&root_, "OTHER", 0, 0, 1, SpawnDescription{});
  EXPECT_EQ(other->getPlayerWork(), nullptr);
  other->countSpecialUse();  // nothing to count, nothing happens
}

TEST_F(HeroUltimateTest, TheSpecialSkillControlCountsHitsAtAFifthAndEndsAtHalfASecond) {
  SpecialSkillControl* control = SpecialSkillControl::getInstance();
  ASSERT_NE(control, nullptr);
  Target* foe = target(1, ActorBase::kCategoryEnemy, kUserArea);
  // Set beforehand to see when the flag goes: it must outlast the hit and be cleared at the
  // performance's end.
  user_->addFlags5(Hero::kCounterHold);
  ActionPartTask* scene = ActionPartTask::createInstance(&root_, ActionPartSequenceParam());
  ASSERT_NE(scene, nullptr);
  // Registers the user as the one performing the scene's special attack, so that the end of the
  // performance has something to clear.
  scene->battleState().setUltimateActor(user_);

  // The use is counted in this call, before any update has run. The control finds the user by its
  // name hash.
  control->endFormation(user_->getNameHash(), 0);
  EXPECT_EQ(user_->getPlayerWork()->counters.values[1], 1);
  // The updates add up: 0.15 is short of the hit at 0.2, 0.25 passes it, and 0.55 passes the end
  // at 0.5. The hit comes once, so the last update adds none.
  control->update(0.15f);
  EXPECT_TRUE(foe->hits.empty());
  control->update(0.1f);
  EXPECT_EQ(foe->hits.size(), 1u);
  EXPECT_NE(user_->getFlags5() & Hero::kCounterHold, 0u);
  control->update(0.3f);
  EXPECT_EQ(foe->hits.size(), 1u);
  EXPECT_EQ(user_->getFlags5() & Hero::kCounterHold, 0u);
  EXPECT_EQ(control->endState(), SpecialSkillControl::kEndIdle);
  EXPECT_FALSE(scene->battleState().isUltimateActive(nullptr));  // the scene's special attack is over
}

TEST_F(HeroUltimateTest, TheLocalPlayersKindFifteenFallsAtTheEndOfItsUltimate) {
  Hero* fifteen = makeHero(15);
  fifteen->getHeroStatus().setMaxHp(500.0f);
  fifteen->getHeroStatus().setHp(500.0f, 0);
  // This hero is the local player but of kind 1, so one of the two conditions is missing.
  user_->onSpecialSkillEnd(0.016f);  // not kind 15: stands
  EXPECT_NE(user_->getCurrentStateId(), 24u);

  fifteen->onSpecialSkillEnd(0.016f);  // kind 15 but not the local player
  EXPECT_FLOAT_EQ(fifteen->getHeroStatus().getHp(), 500.0f);
  // Now kind and local player both match, and the same call takes the HP from 500 to zero or below
  // and enters state 24.
  game_->setPlayer(fifteen);
  fifteen->onSpecialSkillEnd(0.016f);
  EXPECT_LE(fifteen->getHeroStatus().getHp(), 0.0f);
  EXPECT_EQ(fifteen->getCurrentStateId(), 24u);
}

}  // namespace
}  // namespace vask::test
