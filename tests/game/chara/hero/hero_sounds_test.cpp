// The hero's presentation hooks: cloth-variant cue names, the wounded
// online player's tint, the costume model path, and the skill exchange of
// the voice player (the master's call, the alternating follow-ups, the
// reply), all checked as the calls the sound manager and the render
// configuration received.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/render/config/render_config.h"
#include "engine/text/text_database_system.h"
#include "game/actor/actor_manager.h"
#include "game/chara/hero/hero.h"
#include "game/database/game_databases.h"
#include "game/database/hero_data.h"
#include "game/database/hero_db.h"
#include "game/database/voice_data_db.h"
#include "game/net/net_task.h"
#include "game/sound/sound_manager.h"
#include "game/sound/sound_stream.h"
#include "game/stage/game_task.h"
#include "tests/game/chara/hero/master_voice_tables.h"
#include "tests/game/database/database_fixture.h"
#include "tests/support/database_record_writer.h"
#include "tests/support/error_notice.h"
#include "tests/support/hero_table_writer.h"
#include "tests/support/text_database_writer.h"

namespace vask::test {
namespace {


// Each test gets one active hero of character 1, spawned without the player flag. The tests call
// its hooks directly and read back what the sound manager or render configuration recorded, so no
// frame loop runs and nothing is actually heard or drawn.
class HeroSoundsTest : public DatabaseFixture {
protected:
  void SetUp() override {
    DatabaseFixture::SetUp();
    ActorManager::createInstance(&root_);
    game_ = GameTask::createInstance(&root_);
    hero_ = new ("Hero") Hero(&root_, "VOICE", 0, 0, 1, SpawnDescription{});
    hero_->setActive(true);
  }
  void TearDown() override {
    // The hero and the other tasks under the root go first, while the stream, render configuration
    // and databases they may use still exist. The singletons below are destroyed after every test,
    // though a given test creates only some of them.
    root_.destroyChildren();
    SoundStream::destroyInstance();
    ovn::RenderConfig::destroy();
    VoiceDataDB::destroyInstance();
    HeroDB::destroyInstance();
    DatabaseFixture::TearDown();
  }
  // Character 1 of class 1 (its master's call is row 4 + 25 of the master
  // table); master rows 0 to 39 "m<row>" and "f<row>".
  void loadVoices() {
    addRecordFile(HeroDB::kParameterPath, heroClassOneParameterTables());
    HeroDB::createInstance();
    ASSERT_TRUE(load(*HeroDB::getInstance()));
    addRecordFile(VoiceDataDB::kPath, masterVoiceTables());
    VoiceDataDB::createInstance();
    ASSERT_TRUE(load(*VoiceDataDB::getInstance()));
  }
  // This gives the name of the latest request and not whether a new one was made, which is why the
  // tests also compare request and voice counts.
  std::string lastCue() const { return SoundManager::getInstance()->lastRequest().name; }

  GameTask* game_ = nullptr;
  Hero* hero_ = nullptr;
};

TEST_F(HeroSoundsTest, ClothCuesFollowTheCostumeVariant) {
  // Variant 1 appends "_ARMOR", 2 appends "_SP" and 0 appends nothing. With mode -1 the name needs
  // "_CLOTH" after a five-character prefix such as "CH001"; with modes 0 and 3 it has to begin
  // with "CLOTH" itself. Names that do not qualify come back unchanged.
  struct Case {
    std::int32_t variant;
    std::int32_t mode;
    const char* name;
    const char* expected;
  };
  // With the suffix this would take 28 + 6 characters and a terminator, 35 bytes against the 32 of
  // the output buffer. The name is expected back whole and without a suffix, not cut.
  const std::string longCue = "CH001_CLOTH_" + std::string(16, 'x');  // 28: "_ARMOR" does not fit
  const Case cases[] = {
      {1, -1, "CH001_CLOTH_RUN", "CH001_CLOTH_RUN_ARMOR"},
      {0, -1, "CH001_CLOTH_RUN", "CH001_CLOTH_RUN"},
      {2, -1, "CH001_CLOTH_RUN", "CH001_CLOTH_RUN_SP"},
      {1, -1, "CH001_WALK_RUN", "CH001_WALK_RUN"},   // no "_CLOTH" at 5
      {1, -1, "CH00_CLOTH", "CH00_CLOTH"},           // not longer than 10
      {2, 0, "CLOTH_RUN", "CLOTH_RUN_SP"},
      {1, 3, "CLOTH_WHOOSH", "CLOTH_WHOOSH_ARMOR"},
      {0, 3, "CLOTH_WHOOSH", "CLOTH_WHOOSH"},
      {2, 0, "CH001_CLOTH_RUN", "CH001_CLOTH_RUN"},  // a character cue on another sheet
      {-1, 0, "CLOTH_RUN", "CLOTH_RUN"},             // no variant
      {3, 0, "CLOTH_RUN", "CLOTH_RUN"},              // no row
      {1, -1, longCue.c_str(), longCue.c_str()},
  };
  for (const Case& c : cases) {
    hero_->setClothVariant(c.variant);
    char out[32];
    hero_->clothCueName(c.mode, c.name, out);
    EXPECT_STREQ(out, c.expected) << c.variant << " " << c.mode << " " << c.name;
  }
}

TEST_F(HeroSoundsTest, TheWoundedOnlinePlayerGetsTheTint) {
  ovn::RenderConfig::create();
  ovn::RenderConfig* config = ovn::RenderConfig::getInstance();
  ASSERT_NE(config, nullptr);
  HeroStatus& status = hero_->getHeroStatus();
  status.setMaxHp(1000.0f);
  status.setHp(200.0f, 0);
  // The hero is at 20% of its hit points here, low enough for the tint, so only the missing online
  // state and player role can hold it back.
  hero_->updateLowHpTint();  // offline: nothing
  EXPECT_FALSE(hero_->isLowHpTintTouched());
  EXPECT_FALSE(config->damageEnable);

  NetTask::create(&root_)->setOnlineFlag(0, true);
  game_->setPlayer(hero_);
  // The shape follows the hit point ratio between 0.3 and 0.65. At 475 of 1000 the ratio is 0.475,
  // halfway along that range, so both values are halfway too: 0.2 to 0.4 gives 0.3, and 0.8 to 1.0
  // gives 0.9. At 300 and below the low end holds; 650 still has the tint, while 651 turns it off
  // with the shape still reading 0.4 and 1.0.
  struct Case {
    float hp;
    bool on;
    float shape[2];
  };
  const Case cases[] = {{200.0f, true, {0.2f, 0.8f}},  {300.0f, true, {0.2f, 0.8f}}, {475.0f, true, {0.3f, 0.9f}},
                        {650.0f, true, {0.4f, 1.0f}},  {651.0f, false, {0.4f, 1.0f}}};
  for (const Case& c : cases) {
    status.setHp(c.hp, 0);
    hero_->updateLowHpTint();
    EXPECT_EQ(config->damageEnable, c.on) << c.hp;
    EXPECT_NEAR(config->damageParam[0], c.shape[0], 1e-5f) << c.hp;
    EXPECT_NEAR(config->damageParam[1], c.shape[1], 1e-5f) << c.hp;
    EXPECT_FLOAT_EQ(config->damageColor[0], 0.47f);
    EXPECT_FLOAT_EQ(config->damageColor[3], 0.8f);
  }
  // The mark stays set although the last case has just turned the tint off.
  EXPECT_TRUE(hero_->isLowHpTintTouched());
  // A maximum of 0: the low end, never a ratio of 0 by 0.
  status.setMaxHp(0.0f);
  status.setHp(0.0f, 0);
  hero_->updateLowHpTint();
  // The loop ended with the tint off and the shape at 0.4 and 1.0, so these values can only come
  // from the update just made.
  EXPECT_TRUE(config->damageEnable);
  EXPECT_FLOAT_EQ(config->damageParam[0], 0.2f);
  EXPECT_FLOAT_EQ(config->damageParam[1], 0.8f);
}

TEST_F(HeroSoundsTest, ACostumeModelPathThatWouldBeCutIsRefused) {
  EXPECT_TRUE(hero_->setCostumeModelPath("resource/common/character/ch001_01.chr"));
  EXPECT_STREQ(hero_->getCostumeModelPath(), "resource/common/character/ch001_01.chr");
  EXPECT_NE(hero_->getCostumeModelPathId(), 0u);
  // 256 characters are one too many and 255 are accepted below. A refusal also drops the path set
  // before it and its id, so the hero does not keep the old model path.
  const std::string tooLong(256, 'p');
  EXPECT_FALSE(hero_->setCostumeModelPath(tooLong.c_str()));
  EXPECT_STREQ(hero_->getCostumeModelPath(), "");
  EXPECT_EQ(hero_->getCostumeModelPathId(), 0u);
  EXPECT_EQ(ovn::test::countErrorNotices("[Hero]costume model path too long: ppp", true), 1);
  EXPECT_TRUE(hero_->setCostumeModelPath(std::string(255, 'p').c_str()));
  // The 255-character path is still set at this point, so the empty result shows that selecting
  // without an entry clears it.
  hero_->selectCostumeModel();  // no costume entry: none
  EXPECT_STREQ(hero_->getCostumeModelPath(), "");
}

TEST_F(HeroSoundsTest, TheSkillExchangeRunsCallFollowUpAndReply) {
  loadVoices();
  SoundManager* sound = SoundManager::createInstance(&root_);
  ASSERT_NE(sound, nullptr);
  HeroVoicePlayer& player = hero_->getVoicePlayer();
  hero_->setMasterCueSheet(sound->loadCueSheetByName("master_voice"));
  const float dt = 0.1f;
  std::vector<std::string> followUps;
  std::vector<std::int32_t> replies;
  // Each update moves the exchange one stage on: the call, the follow-up, then the reply, after
  // which the step is 0 again. Three rounds are needed because either variant may come first: the
  // second must differ from the first and the third must match it.
  for (int exchange = 0; exchange < 3; ++exchange) {
    hero_->setMasterMale(false);  // column 1
    hero_->playSkillVoice(20001);  // a special skill
    EXPECT_EQ(player.step(), 1);
    player.update(dt);
    EXPECT_EQ(lastCue(), "f29");
    // Had this ordinary skill been accepted, the follow-up would come from rows 35 and 36 and the
    // check on rows 33 and 34 below would fail.
    hero_->playSkillVoice(20005);  // ignored while the exchange runs
    player.update(dt);
    followUps.push_back(lastCue());
    EXPECT_EQ(player.step(), 3);
    // The count is taken after the follow-up, so the next update must add exactly one hero voice,
    // the reply. Without that check the fields read below could belong to an earlier round.
    const std::uint32_t voices = sound->heroVoiceCount();
    player.update(dt);
    EXPECT_EQ(player.step(), 0);
    ASSERT_EQ(sound->heroVoiceCount(), voices + 1);
    EXPECT_EQ(sound->lastHeroVoice().kind, 3);
    EXPECT_EQ(sound->lastHeroVoice().charaId, 1);
    replies.push_back(sound->lastHeroVoice().variant);
  }
  // The follow-ups alternate between rows 33 and 34, the replies between
  // their variants.
  EXPECT_NE(followUps[0], followUps[1]);
  EXPECT_EQ(followUps[0], followUps[2]);
  EXPECT_TRUE(followUps[0] == "f33" || followUps[0] == "f34") << followUps[0];
  EXPECT_NE(replies[0], replies[1]);
  EXPECT_EQ(replies[0], replies[2]);

  // An ordinary skill takes rows 35 and 36; with the master-voice switch off
  // only the reply plays.
  hero_->playSkillVoice(20005);
  // The first update plays the call and the second the follow-up, whose name is then read.
  player.update(dt);
  player.update(dt);
  EXPECT_TRUE(lastCue() == "f35" || lastCue() == "f36") << lastCue();
  // This plays the reply and ends the exchange; a skill voice requested before that would be
  // ignored.
  player.update(dt);
  sound->setMasterVoice(false);
  const std::uint32_t cues = sound->requestCount();
  hero_->playSkillVoice(20001);
  // With the switch off the exchange starts at step 4, skips the call and the follow-up, and is
  // over after one update.
  EXPECT_EQ(player.step(), 4);
  player.update(dt);
  EXPECT_EQ(player.step(), 0);
  EXPECT_EQ(sound->requestCount(), cues);
}

TEST_F(HeroSoundsTest, TheFormLinePlaysWhenItsTextExistsAndNoLineStreams) {
  addRecordFile(HeroDB::kParameterPath, heroClassOneParameterTables());
  startDatabaseLoad();
  bool loaded = false;
  // The loader returns true while work remains. The limit of 1000 frames turns a load that never
  // ends into a failed test instead of a hang.
  for (int frame = 0; frame < 1000 && !loaded; ++frame) {
    loaded = !loadHeroDatabases();
    settle();
  }
  ASSERT_TRUE(loaded && heroParameterBlock(1, 0));
  SoundManager* sound = SoundManager::createInstance(&root_);
  SoundStream* stream = SoundStream::createInstance();
  ASSERT_TRUE(sound && stream);
  // A voice counts as played when the hero voice count changed across the call.
  const auto played = [&](std::int32_t mode) {
    const std::uint32_t before = sound->heroVoiceCount();
    hero_->playFormVoice(mode);
    return sound->heroVoiceCount() != before;
  };
  ovn::TextDatabaseSystem* texts = ovn::TextDatabaseSystem::createInstance();
  EXPECT_FALSE(played(0));  // no text of the line
  // Both texts belong to the level-up line that mode 0 asks for, so mode 1 stays silent, and the
  // variant picked for mode 0 may be 0 or 1.
  const std::vector<std::uint8_t> file =
      ovn::test::writeTextDatabase({{"BTP_CH001_levelup_0"}, {"BTP_CH001_levelup_1"}});
  ASSERT_TRUE(texts->addLoadedFile(file.data(), file.size()));
  EXPECT_FALSE(played(1));
  ASSERT_TRUE(played(0));
  EXPECT_EQ(sound->lastHeroVoice().kind, 2);
  EXPECT_EQ(sound->lastHeroVoice().charaId, 1);
  EXPECT_FALSE(sound->lastHeroVoice().hasPosition);
  EXPECT_TRUE(sound->lastHeroVoice().variant == 0 || sound->lastHeroVoice().variant == 1);
  // The streamed line has to be running first, since mode 0 has just been shown to play when
  // nothing streams.
  ASSERT_NE(stream->playVoiceWithPriority("VOICE_LINE", SoundStream::kVoiceIdlePriority, 0.0f, 0), 0);
  EXPECT_FALSE(played(0));  // a streamed line is speaking
  ovn::TextDatabaseSystem::destroyInstance();
  destroyHeroData();
}

}  // namespace
}  // namespace vask::test
