// The player's support holder: who may be chosen, the refusals, the summon
// message with its theme rows, the high-air drop, the idle release; and
// which heroes own a holder.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/app/message/message_subscription.h"
#include "engine/app/message/message_system.h"
#include "game/actor/actor_manager.h"
#include "game/camera/camera_controller.h"
#include "game/camera/camera_handles.h"
#include "game/chara/hero/hero.h"
#include "game/chara/hero/support_hero.h"
#include "game/database/hero_db.h"
#include "game/database/voice_data_db.h"
#include "game/flow/action_part_task.h"
#include "game/flow/sequence_param.h"
#include "game/net/net_task.h"
#include "game/sound/sound_manager.h"
#include "game/sound/sound_stream.h"
#include "game/stage/game_task.h"
#include "tests/game/database/database_fixture.h"
#include "tests/support/hero_table_writer.h"

namespace vask::test {
namespace {

using ovn::test::heroRecord;
using ovn::test::heroTable;
using ovn::test::supportRow;

class SupportHeroTest : public DatabaseFixture {
protected:
  void SetUp() override {
    DatabaseFixture::SetUp();
    // Character 2 supports with records 900 (type 3), 901 (type 7, the
    // lethal hit), 902 (type 6, a heavy hit) and 903 (type 1, the guard
    // release, trigger side 7), always, from level 1; its two generic theme
    // rows (flag 1) name no partner of character 1.
    addRecordFile(HeroDB::kSupportPath,
                  {heroTable("Support", {supportRow(900, "ch002", 1, "supportUp1Adjust").i16(50, 3),
                                         supportRow(901, "ch002", 1, "supportUp1Adjust").i16(50, 7),
                                         supportRow(902, "ch002", 1, "supportUp1Adjust").i16(50, 6),
                                         supportRow(903, "ch002", 1, "supportUp1Adjust").i16(50, 1).i32(44, 7)}),
                   heroTable("supportUp1Adjust", {heroRecord("supportUp1Adjust").i16(0, 0).i16(2, 99).f32(4, 100.0f)})});
    HeroDB::createInstance();
    ASSERT_TRUE(load(*HeroDB::getInstance()));
    addRecordFile(VoiceDataDB::kPath, {heroTable("supportVoice", {theme("bgm_a", "ch002", "ch009"),
                                                                  theme("bgm_b", "ch002", "ch008")})});
    VoiceDataDB::createInstance();
    ASSERT_TRUE(load(*VoiceDataDB::getInstance()));
    messages_ = message::MessageSystem::create(&root_);
    ActorManager::createInstance(&root_);
    game_ = GameTask::createInstance(&root_);
    owner_ = new ("Hero") Hero(&root_, "OWNER", 0, Hero::kSpawnPlayer, 1, SpawnDescription{});
    owner_->setActive(true);
    game_->setPlayer(owner_);
    recorder_ = new message::MessageSubscription(0x200, [this](const message::messageData& m) {
      if (m.code == SupportHero::kMessageSummon) summons_.push_back(m.data.intsB.at(0));
    });
    holder_ = new SupportHero(owner_->getSelfHandle());
  }
  void TearDown() override {
    delete holder_;
    delete recorder_;
    root_.destroyChildren();
    SoundStream::destroyInstance();
    VoiceDataDB::destroyInstance();
    HeroDB::destroyInstance();
    DatabaseFixture::TearDown();
  }
  static ovn::test::DbRecord theme(const char* cue, const char* supporter, const char* partner) {
    const std::string second = std::string(cue) + "_2";
    return heroRecord("supportVoice").text(0, cue).text(8, second).text(16, supporter).text(24, partner).i32(32, 1);
  }
  // A support character (spawned as a support hero) waits off the field.
  Hero* makeAlly(const char* name, std::int32_t chara, bool active, std::uint32_t flags = 0) {
    Hero* hero = new ("Hero") Hero(&root_, name, 0, flags, chara, SpawnDescription{});
    hero->setActive(active);
    return hero;
  }
  void deliver() { messages_->dispatchMain(0.0f); }

  message::MessageSystem* messages_ = nullptr;
  GameTask* game_ = nullptr;
  Hero* owner_ = nullptr;
  SupportHero* holder_ = nullptr;
  message::MessageSubscription* recorder_ = nullptr;
  std::vector<std::int32_t> summons_;
};

TEST_F(SupportHeroTest, ARequestWhileASupporterIsActiveFailsWithoutChoosing) {
  Hero* ally = makeAlly("ALLY", 2, true);
  ASSERT_TRUE(holder_->request(2, true, 0));
  EXPECT_EQ(holder_->getSupporter(), ally);
  EXPECT_EQ(holder_->getPendingRecord(), 900);
  holder_->setSupportCharacter(0, makeAlly("WAIT", 2, false, Hero::kSpawnSupport));
  EXPECT_FALSE(holder_->request(3, true, 0));
  EXPECT_EQ(holder_->getSupporter(), ally);
  holder_->release();
  EXPECT_FALSE(holder_->hasSupporter());
  EXPECT_FALSE(holder_->request(0, true, 0));  // kind 0 needs a trigger skill: none
  EXPECT_FALSE(holder_->request(7, true, 0));  // no such kind
}

TEST_F(SupportHeroTest, ASupportCharacterAlreadyOnTheFieldIsNotOffered) {
  Hero* waiting = makeAlly("WAIT", 2, true, Hero::kSpawnSupport);
  holder_->setSupportCharacter(1, waiting);
  EXPECT_FALSE(holder_->request(2, true, 0));
  waiting->setActive(false);
  ASSERT_TRUE(holder_->request(2, true, 0));
  EXPECT_EQ(holder_->getSupporter(), waiting);
  EXPECT_EQ(holder_->getSupporterKind(), 1);
}

TEST_F(SupportHeroTest, TwoSummonsOfOneSupporterAlternateBetweenItsThemeRows) {
  makeAlly("ALLY", 2, true);
  for (int i = 0; i < 3; ++i) {
    ASSERT_TRUE(holder_->request(2, false, 0));
    holder_->release();
  }
  deliver();
  EXPECT_EQ(summons_, (std::vector<std::int32_t>{0, 1, 0}));
}

TEST_F(SupportHeroTest, ASummonHighInTheAirIsDroppedAndTheSlotFreed) {
  makeAlly("ALLY", 2, true);
  ASSERT_TRUE(holder_->request(2, true, 0));
  owner_->addActorFlags(ActorBase::kActorAirborne);  // no ground within 5.0 below
  EXPECT_TRUE(holder_->summonPending(owner_->getPosition()));
  EXPECT_FALSE(holder_->hasSupporter());
  deliver();
  EXPECT_TRUE(summons_.empty());
}

TEST_F(SupportHeroTest, AnIdleSupporterIsLetGoAfterTwoSeconds) {
  Hero* ally = makeAlly("ALLY", 2, true);
  ASSERT_TRUE(holder_->request(2, true, 0));
  holder_->update(1.5f);
  EXPECT_TRUE(holder_->hasSupporter());  // active on the field: never idle
  ally->setActive(false);
  holder_->update(1.5f);
  EXPECT_TRUE(holder_->hasSupporter());
  holder_->update(0.5f);
  EXPECT_FALSE(holder_->hasSupporter());
}

TEST_F(SupportHeroTest, OnlyTheOfflinePlayersHeroOwnsAHolder) {
  // The owner above was made without a battle scene: no holder.
  EXPECT_EQ(owner_->getSupportHero(), nullptr);
  ActionPartTask* scene = ActionPartTask::createInstance(&root_, ActionPartSequenceParam());
  ASSERT_NE(scene, nullptr);
  scene->battleState().setSupportCharaId(1, 2);
  const auto make = [this](std::uint32_t flags) {
    return new ("Hero") Hero(&root_, "H", 0, flags, 1, SpawnDescription{});
  };
  EXPECT_NE(make(Hero::kSpawnPlayer)->getSupportHero(), nullptr);
  EXPECT_EQ(make(0)->getSupportHero(), nullptr);
  EXPECT_EQ(make(Hero::kSpawnPlayer | Hero::kSpawnSupport)->getSupportHero(), nullptr);
  // Online, another member's hero carries the player flag too (16899); no
  // support is ever granted online, so no hero holds one there.
  NetTask::create(&root_)->setOnlineFlag(0, true);
  EXPECT_EQ(make(16899)->getSupportHero(), nullptr);
  EXPECT_EQ(make(Hero::kSpawnPlayer)->getSupportHero(), nullptr);
}

TEST_F(SupportHeroTest, ASupportTakesTheHitThatWouldTakeAllHitPoints) {
  ActionPartTask::createInstance(&root_, ActionPartSequenceParam())->battleState().setSupportCharaId(0, 2);
  Hero* player = new ("Hero") Hero(&root_, "PLAYER", 0, Hero::kSpawnPlayer, 1, SpawnDescription{});
  ASSERT_NE(player->getSupportHero(), nullptr);
  player->setActive(true);
  game_->setPlayer(player);
  makeAlly("ALLY", 2, true);
  player->getHeroStatus().setMaxHp(100.0f);
  player->getHeroStatus().setHp(50.0f, 0);
  HitInfo hit;
  std::uint16_t flags = 0;
  EXPECT_EQ(player->applyDamageToHp(hit, flags, 10.0f), 0);
  EXPECT_FALSE(player->getSupportHero()->hasSupporter());
  EXPECT_EQ(player->applyDamageToHp(hit, flags, 80.0f), 2);
  EXPECT_TRUE(player->getSupportHero()->hasSupporter());
  EXPECT_EQ(player->getSupportHero()->getPendingRecord(), 901);
  EXPECT_FLOAT_EQ(player->getHeroStatus().getHp(), 40.0f);  // the lethal hit took nothing
  player->getSupportHero()->release();
  // Not guarding: a light hit goes to the hero, a heavy one to a supporter.
  HitInfo heavy;
  EXPECT_FALSE(player->supportProtects(heavy));
  heavy.attackFlags = 0x4000;
  EXPECT_TRUE(player->supportProtects(heavy));
  EXPECT_EQ(player->getSupportHero()->getPendingRecord(), 902);
}

TEST_F(SupportHeroTest, TheThemePlaysAsTwoLinesUnlessALineOfItsPriorityPlays) {
  SoundManager::createInstance(&root_);
  SoundStream* stream = SoundStream::createInstance();
  std::vector<std::vector<float>> slowMotions;
  message::MessageSubscription slow(0x1, [&](const message::messageData& m) {
    if (m.code == 74 && m.data.intsA.at(0) == 4) slowMotions.push_back({m.data.floats.at(0), m.data.floats.at(1)});
  });
  makeAlly("ALLY", 2, true);
  ASSERT_TRUE(holder_->request(2, false, 0));
  holder_->onSupporterArrived(900, 0);
  EXPECT_STREQ(stream->voiceLineName(), "bgm_a");
  holder_->onSupporterArrived(900, 1);  // the first theme is still on
  EXPECT_STREQ(stream->voiceLineName(), "bgm_a");
  stream->update(0.0f);
  EXPECT_STREQ(stream->voiceLineName(), "bgm_a_2");
  EXPECT_EQ(stream->voiceLinePriority(), 4);
  stream->update(0.0f);
  EXPECT_FALSE(stream->isVoiceLinePlaying());
  holder_->onSupporterArrived(900, -1);  // no theme row: no line
  EXPECT_FALSE(stream->isVoiceLinePlaying());
  // Types 3 to 7 ask for a slow motion (the camera's value, 1.5 s); type 1
  // does not, and switches no camera on without a camera controller.
  deliver();
  EXPECT_EQ(slowMotions, (std::vector<std::vector<float>>(3, {0.1f, 1.5f})));
  holder_->onSupporterArrived(903, -1);
  deliver();
  EXPECT_EQ(slowMotions.size(), 3u);
  EXPECT_FALSE(holder_->getCamera());
}

TEST_F(SupportHeroTest, ATypeOneSupportIsFramedFromBesideThePairUntilTheOwnersActionEnds) {
  CameraController::createInstance(&root_);
  SupportHero holder(owner_->getSelfHandle());
  const CameraUnitPtr& camera = holder.getCamera();
  ASSERT_TRUE(camera);
  EXPECT_STREQ(camera->name(), "SUPPORT");
  EXPECT_EQ(camera->kindCode(), kCameraXsca);
  Hero* ally = makeAlly("ALLY", 2, true);
  ally->setPosition(ovn::math::Vector4{4.0f, 0.0f, 0.0f, 0.0f});
  owner_->setActionMode(10);
  holder.onSupporterArrived(903, -1);  // no supporter yet: nothing
  EXPECT_FALSE(isCameraUnitActive(camera));
  ASSERT_TRUE(holder.request(2, false, 0));
  holder.onSupporterArrived(903, -1);
  EXPECT_TRUE(isCameraUnitActive(camera));

  holder.update(0.0f);  // first frame of the delay: framed live, no zoom step
  EXPECT_FALSE(holder.isCameraFrozen());
  EXPECT_FLOAT_EQ(holder.getCameraZoom(), 1.2f);
  holder.update(0.1f);  // frozen; zoom eases to 1.3 at 10 per second
  EXPECT_TRUE(holder.isCameraFrozen());
  EXPECT_FLOAT_EQ(holder.getCameraZoom(), 1.3f);
  // Midpoint (2, 0, 0); beside it on the owner's facing side (0, 0, 5),
  // looking back over the pair from 8 x 1.3 away, 2 up; target 0.5 down.
  const auto expectPlaced = [&] {
    const ovn::math::Vector4 eye = getCameraUnitEye(camera);
    const ovn::math::Vector4 target = getCameraUnitTarget(camera);
    EXPECT_NEAR(eye.x, 2.0f, 1e-4f);
    EXPECT_NEAR(eye.y, 2.0f, 1e-4f);
    EXPECT_NEAR(eye.z, 5.0f - 10.4f, 1e-4f);
    EXPECT_NEAR(target.x, 2.0f, 1e-4f);
    EXPECT_NEAR(target.y, -0.5f, 1e-4f);
    EXPECT_NEAR(target.z, 5.0f, 1e-4f);
  };
  expectPlaced();
  ally->setPosition(ovn::math::Vector4{-30.0f, 0.0f, 9.0f, 0.0f});  // frozen: the framing stays
  holder.update(0.1f);
  expectPlaced();
  EXPECT_TRUE(isCameraUnitActive(camera));

  owner_->setActionMode(0);
  holder.update(0.1f);
  EXPECT_FALSE(isCameraUnitActive(camera));
}

}  // namespace
}  // namespace vask::test
