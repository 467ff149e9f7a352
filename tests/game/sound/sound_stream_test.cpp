// The sound stream: BGM layers and their delayed starts over the engine's
// stream table, the overdrive music under the boss lock, the sub-BGM
// slots, and the voice player's priorities and follow-up lines.

#include "game/sound/sound_stream.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "engine/core/name_id.h"
#include "engine/sound/sound_manager.h"
#include "game/sound/sound_manager.h"
#include "tests/engine/sound/sound_fixture.h"

namespace vask {
namespace {

std::uint32_t streamStageId = 0;
bool streamSuppressed = false;
const SoundStream::Services kStreamServices = [] {
  SoundStream::Services services;
  services.isPlayerBgmSuppressed = [] { return streamSuppressed; };
  services.currentStageNameId = [](std::uint32_t& id) {
    id = streamStageId;
    return streamStageId != 0;
  };
  return services;
}();

// Over the engine sound manager: the stream's groups live in its table.
class SoundStreamTest : public ovn::sound::test::SoundFixture {
protected:
  void SetUp() override {
    SoundFixture::SetUp();
    streamStageId = 0;
    streamSuppressed = false;
    SoundStream::setServices(&kStreamServices);
    SoundManager::createInstance(&root_);
    stream_ = SoundStream::createInstance();
    ASSERT_NE(stream_, nullptr);
  }
  void TearDown() override {
    SoundStream::destroyInstance();
    root_.destroyChildren();
    SoundStream::setServices(nullptr);
    SoundFixture::TearDown();
  }
  ovn::sound::StreamController* bgm() const { return manager_->streams().primary(0); }
  ovn::sound::StreamController* subBgm() const { return manager_->streams().primary(1); }
  void play(const char* name, std::int32_t level, std::int32_t layer, bool immediate = true, float fadeOut = 1.0f,
            float volume = 1.0f) {
    stream_->requestBgm(name, level, layer, immediate, 1.0f, fadeOut, volume, false);
  }

  ovn::TaskBase root_{nullptr, "root", 0, 0};
  SoundStream* stream_ = nullptr;
};

TEST_F(SoundStreamTest, TheGroupsAreMadeWithTheirSheets) {
  ovn::sound::StreamTable& streams = manager_->streams();
  for (std::int32_t group : {0, 1, 2, 4}) EXPECT_NE(streams.primary(group), nullptr) << group;
  EXPECT_EQ(streams.primary(3), nullptr);
  EXPECT_EQ(streams.primary(0)->sheetId, 13);
  EXPECT_EQ(streams.primary(2)->sheetId, 19);
  EXPECT_EQ(streams.channelCount(), 7u);
}

TEST_F(SoundStreamTest, LevelsPickTheLayersAndTheHighestNamedLayerSounds) {
  struct Case {
    std::int32_t level, layer;
  };
  for (const Case& c : {Case{5, 2}, Case{9, 4}, Case{2, 1}}) {
    stream_->clearRequests();
    play("BGM_X", c.level, 0);
    stream_->update(0.0f);
    EXPECT_EQ(stream_->currentLayer(), c.layer) << c.level;
    EXPECT_STREQ(stream_->layer(c.layer)->name, "BGM_X");
  }
  stream_->clearRequests();
  play("BGM_BOSS", 10, 4);
  stream_->update(0.0f);
  ASSERT_NE(bgm(), nullptr);
  EXPECT_STREQ(bgm()->streamName, "bgm");
  EXPECT_STREQ(bgm()->cueName, "BGM_BOSS");
  // A layer-1 request of level 0 below the current layer is only kept.
  play("BGM_FIELD", 0, 1);
  stream_->update(0.0f);
  EXPECT_EQ(stream_->currentLayer(), 4);
  EXPECT_STREQ(stream_->layer(1)->name, "BGM_FIELD");
  EXPECT_STREQ(bgm()->cueName, "BGM_BOSS");
  // The same BGM on a higher layer goes on; another volume only fades.
  play("BGM_FIELD", 0, 2);
  stream_->update(0.0f);
  EXPECT_EQ(stream_->currentLayer(), 4);
  // Stopping a layer that is not current only clears its name.
  stream_->requestStopLayer(2, -1.0f, false);
  stream_->update(0.0f);
  EXPECT_STREQ(stream_->layer(2)->name, "");
  EXPECT_EQ(stream_->currentLayer(), 4);
  // Stopping the current one resumes the highest named layer below it.
  stream_->requestStopCurrent(-1.0f, false);
  stream_->update(0.0f);
  EXPECT_EQ(stream_->currentLayer(), 1);
  EXPECT_STREQ(bgm()->cueName, "BGM_FIELD");
  // With none left, group 0 stops.
  stream_->requestStopByName("BGM_FIELD", 0.5f, false);
  stream_->update(0.0f);
  EXPECT_EQ(stream_->currentLayer(), 0);
  EXPECT_STREQ(bgm()->streamName, "");
  EXPECT_FLOAT_EQ(bgm()->fadeTime, 0.5f);
}

TEST_F(SoundStreamTest, ANonImmediateChangeStartsAfterTheFadeOut) {
  play("BGM_A", 3, 2);
  stream_->update(0.0f);
  EXPECT_STREQ(bgm()->cueName, "BGM_A");
  play("BGM_B", 3, 2, false, 2.0f);
  stream_->update(0.0f);
  // The old BGM stops now; the new one waits its fade-out.
  EXPECT_TRUE(stream_->isPending());
  EXPECT_EQ(stream_->currentLayer(), 0);
  EXPECT_STREQ(bgm()->streamName, "");
  stream_->update(1.0f);
  EXPECT_TRUE(stream_->isPending());
  EXPECT_STREQ(bgm()->streamName, "");
  stream_->update(1.0f);
  EXPECT_FALSE(stream_->isPending());
  EXPECT_EQ(stream_->currentLayer(), 2);
  EXPECT_STREQ(bgm()->streamName, "bgm");
  EXPECT_STREQ(bgm()->cueName, "BGM_B");
  // A fade-out of 0 starts at once.
  play("BGM_C", 3, 2, false, 0.0f);
  stream_->update(0.0f);
  EXPECT_FALSE(stream_->isPending());
  EXPECT_STREQ(bgm()->cueName, "BGM_C");
}

TEST_F(SoundStreamTest, TheBossLockHoldsTheOverdriveMusicUnlessForced) {
  streamStageId = ovn::crc32String("st025");
  play("BGM_BOSS_LAST", 0, 1);
  stream_->update(0.0f);
  EXPECT_TRUE(stream_->isBossBgmLocked());
  stream_->setOverdriveOn();
  for (int i = 0; i < 5; ++i) stream_->update(0.1f);
  EXPECT_EQ(stream_->currentLayer(), 1);  // held
  stream_->setOverdriveForced(true);
  stream_->update(0.1f);  // queued now, taken with the next update
  EXPECT_STREQ(stream_->currentBgmName(), SoundStream::kOverdriveBgm);
  EXPECT_EQ(stream_->currentLayer(), 3);
  // Not forced any more: stopped, but only once the 0.2 s since the start
  // have passed.
  stream_->setOverdriveForced(false);
  stream_->update(0.1f);
  stream_->update(0.05f);
  EXPECT_EQ(stream_->currentLayer(), 3);
  stream_->update(0.1f);
  stream_->update(0.0f);
  EXPECT_EQ(stream_->currentLayer(), 1);
  EXPECT_STREQ(stream_->currentBgmName(), "BGM_BOSS_LAST");
  // On another stage nothing holds it; the player's flag does.
  streamStageId = ovn::crc32String("st010");
  EXPECT_FALSE(stream_->isBossBgmLocked());
  streamSuppressed = true;
  for (int i = 0; i < 5; ++i) stream_->update(0.1f);
  EXPECT_EQ(stream_->currentLayer(), 1);
  streamSuppressed = false;
  for (int i = 0; i < 5; ++i) stream_->update(0.1f);
  EXPECT_EQ(stream_->currentLayer(), 3);
  stream_->setOverdriveOff();
  for (int i = 0; i < 5; ++i) stream_->update(0.1f);
  EXPECT_EQ(stream_->currentLayer(), 1);
}

TEST_F(SoundStreamTest, SubBgmSlotsOverrideEachOtherAndResumeWhenReleased) {
  stream_->playSubBgm("SV0102_AMB", 2, 0.5f, 0.8f, 0.0f, false);
  ASSERT_NE(subBgm(), nullptr);
  EXPECT_STREQ(subBgm()->streamName, "ch0102");
  EXPECT_STREQ(subBgm()->cueName, "SV0102_AMB");
  EXPECT_TRUE(stream_->isSubBgmPlaying("SV0102_AMB"));
  // A lower slot is only remembered.
  stream_->playSubBgm("ENV_LOW", 1, 0.5f, 1.0f, 0.0f, false);
  EXPECT_FALSE(stream_->isSubBgmPlaying("ENV_LOW"));
  EXPECT_STREQ(subBgm()->cueName, "SV0102_AMB");
  // Releasing the playing top slot restarts the lower one.
  stream_->stopSubBgm("SV0102_AMB", 2, 1.0f, false);
  EXPECT_TRUE(stream_->isSubBgmPlaying("ENV_LOW"));
  EXPECT_STREQ(subBgm()->streamName, "env");
  EXPECT_STREQ(subBgm()->cueName, "ENV_LOW");
  // With no other slot, group 1 stops.
  const float at[4] = {1.0f, 2.0f, 3.0f, 1.0f};
  stream_->playSubBgm("ENV_LOW", 1, 0.5f, 1.0f, 0.0f, true, at);
  EXPECT_TRUE(subBgm()->positioned);
  EXPECT_EQ(subBgm()->position.y, 2.0f);
  stream_->releaseBgmLayer(1, 0.25f, false);
  EXPECT_FALSE(stream_->isSubBgmPlaying("ENV_LOW"));
  EXPECT_STREQ(subBgm()->streamName, "");
  EXPECT_FLOAT_EQ(subBgm()->fadeTime, 0.25f);
}

// The viewers' silence: queue, layers and sub-BGM slots emptied, groups 1
// and 0 stopped at once, everything else of the mix kept.
TEST_F(SoundStreamTest, StopAllStreamsEmptiesTheQueueAndSlotsAndStopsGroupsOneAndZero) {
  play("BGM_FIELD", 0, 1);
  stream_->update(0.0f);
  stream_->playSubBgm("SV0102_AMB", 2, 0.5f, 0.8f, 0.0f, false);
  ASSERT_STREQ(bgm()->cueName, "BGM_FIELD");
  play("BGM_BOSS", 10, 4);  // still queued
  SoundManager* sound = SoundManager::getInstance();
  ASSERT_NE(sound, nullptr);
  sound->requestMixState(3, false);
  sound->stopAllStreams();
  EXPECT_STREQ(bgm()->streamName, "");
  EXPECT_FLOAT_EQ(bgm()->fadeTime, 0.0f);
  EXPECT_STREQ(subBgm()->streamName, "");
  EXPECT_FALSE(stream_->isSubBgmPlaying("SV0102_AMB"));
  EXPECT_STREQ(stream_->subBgmSlot(2)->name, "");
  EXPECT_STREQ(stream_->layer(1)->name, "");
  EXPECT_EQ(sound->mixStateFlags(), 1u << 3);
  // The queued request went with the queue.
  stream_->update(0.0f);
  EXPECT_STREQ(bgm()->streamName, "");
  EXPECT_STREQ(stream_->layer(4)->name, "");
}

TEST_F(SoundStreamTest, GroupWrappersPrepareStartPauseAndPlaceTheirStreams) {
  writeSheet("amb.acb", {{0, "AMB_A", 0, 0, 60000, {}}}, true);
  // Prepared with autoStart off, the stream waits in READY for its start.
  stream_->requestGroupCue(4, "amb", "AMB_A", 6, 0.5f, 0.5f, 1.0f, 0.0, false);
  ovn::sound::StreamController* channel = manager_->streams().primary(4);
  ASSERT_NE(channel, nullptr);
  for (int i = 0; i < 10 && channel->state != ovn::sound::kStreamReady; ++i) frame(0.1f);
  ASSERT_EQ(channel->state, ovn::sound::kStreamReady);
  EXPECT_TRUE(stream_->isGroupPaused(4, nullptr, 0));
  EXPECT_TRUE(stream_->isGroupReady(4));
  stream_->startPrepared(4);
  EXPECT_EQ(channel->state, ovn::sound::kStreamStart);
  for (int i = 0; i < 3; ++i) manager_->update(0.0f);
  EXPECT_FALSE(stream_->isGroupPaused(4, nullptr, 0));
  char name[32] = {};
  EXPECT_TRUE(stream_->isGroupFadingIn(4, name, sizeof name));
  EXPECT_STREQ(name, "amb");
  EXPECT_FALSE(stream_->isGroupFadingOut(4, nullptr, 0));
  EXPECT_FALSE(stream_->isGroupFadingIn(1, nullptr, 0));
  stream_->setGroupPaused(4, true);
  manager_->update(0.0f);
  EXPECT_TRUE(stream_->isGroupPaused(4, nullptr, 0));
  const float at[4] = {4.0f, 5.0f, 6.0f, 1.0f};
  stream_->setGroupPosition(4, at);
  EXPECT_EQ(channel->handle.getPosition().y, 5.0f);
  // Without a stream name the naming rule finds it; a voice's by kind 6.
  stream_->requestGroupCue(2, nullptr, "CH_001_AV_X", 6, 0.0f, 0.0f, 1.0f, 0.0, false);
  EXPECT_STREQ(manager_->streams().primary(2)->streamName, "ch001");
  EXPECT_STREQ(manager_->streams().primary(2)->cueName, "CH_001_AV_X");
  // Outside group 0 a positioned stream's name must fit 32 bytes.
  const std::string longName(40, 's');
  stream_->requestGroupStreamAt(1, longName.c_str(), 0, at, 0.0f, 0.0f, 1.0f, 0.0);
  EXPECT_FALSE(subBgm()->requestPending || subBgm()->partner->requestPending);
  stream_->requestGroupCueAt(1, "SV0102_AMB", 4, at, 0.0f, 0.0f, 1.0f, 0.0);
  EXPECT_STREQ(subBgm()->streamName, "ch0102");
  EXPECT_TRUE(subBgm()->positioned);
  EXPECT_EQ(subBgm()->position.z, 6.0f);
}

TEST_F(SoundStreamTest, AMoreImportantLineIsNotInterrupted) {
  const std::int32_t first = stream_->playVoiceWithPriority("CH_001_AV_A", 3, 0.0f, 0);
  EXPECT_NE(first, 0);
  EXPECT_STREQ(manager_->streams().primary(2)->streamName, "ch001");
  EXPECT_EQ(stream_->playVoiceWithPriority("V_B", 4, 0.0f, 0), 0);  // 3 plays: 4 waits its turn
  EXPECT_STREQ(stream_->voiceLineName(), "CH_001_AV_A");
  const std::int32_t second = stream_->playVoiceWithPriority("CH_002_AV_C", 3, 0.0f, 0);
  EXPECT_NE(second, 0);
  EXPECT_NE(second, first);
  EXPECT_STREQ(stream_->voiceLineName(), "CH_002_AV_C");
  EXPECT_TRUE(stream_->isVoiceBusy(3));
  EXPECT_FALSE(stream_->isVoiceBusy(4));
  // The line lasts while its group plays.
  stream_->update(1.0f / 60.0f);
  EXPECT_TRUE(stream_->isVoiceLinePlaying());
  manager_->streams().stopGroup(2, 0.0f, true);
  stream_->update(1.0f / 60.0f);
  EXPECT_FALSE(stream_->isVoiceLinePlaying());
  EXPECT_EQ(stream_->voiceLinePriority(), SoundStream::kVoiceIdlePriority);
  EXPECT_NE(stream_->playVoiceWithPriority("CH_002_AV_B", 4, 0.0f, 0), 0);
  stream_->stopVoiceWithPriority(3, 0.0f);  // another priority: nothing
  EXPECT_TRUE(stream_->isVoiceLinePlaying());
  stream_->stopVoiceWithPriority(4, 0.0f);
  EXPECT_FALSE(stream_->isVoiceLinePlaying());
}

// The voice channel's flag pauses the voice group's channels alone, and
// clearing it lets them play again.
TEST_F(SoundStreamTest, TheVoiceChannelFlagPausesTheVoiceGroupOnly) {
  ovn::sound::StreamTable& streams = manager_->streams();
  stream_->setVoiceChannelFlag(true);
  EXPECT_TRUE(stream_->voiceChannelFlag());
  EXPECT_TRUE(streams.primary(2)->paused);
  EXPECT_FALSE(streams.primary(0)->paused);
  EXPECT_FALSE(streams.primary(1)->paused);
  stream_->setVoiceChannelFlag(false);
  EXPECT_FALSE(stream_->voiceChannelFlag());
  EXPECT_FALSE(streams.primary(2)->paused);
}

// Without the engine: the lines end at the next update.
class SoundStreamVoiceTest : public ::testing::Test {
protected:
  void SetUp() override {
    SoundManager::createInstance(&root_);
    stream_ = SoundStream::createInstance();
    ASSERT_NE(stream_, nullptr);
  }
  void TearDown() override {
    SoundStream::destroyInstance();
    root_.destroyChildren();
  }
  void frame() { stream_->update(1.0f / 60.0f); }

  ovn::TaskBase root_{nullptr, "root", 0, 0};
  SoundStream* stream_ = nullptr;
};

TEST_F(SoundStreamVoiceTest, AFollowUpPlaysAfterItsLineWithThatLinesPriority) {
  const std::int32_t line = stream_->playVoiceWithPriority("V_A", 4, 0.0f, 0);
  ASSERT_NE(line, 0);
  EXPECT_EQ(stream_->playVoiceWithPriority("V_B", SoundStream::kVoiceFollowUp | 2, 0.0f, line), line);
  // A second follow-up for the playing line replaces the first.
  EXPECT_EQ(stream_->playVoiceWithPriority("V_C", SoundStream::kVoiceFollowUp | 2, 0.0f, line), line);
  EXPECT_STREQ(stream_->voiceLineName(), "V_A");  // a follow-up never interrupts
  EXPECT_TRUE(stream_->isVoiceBusy(4));
  EXPECT_TRUE(stream_->isVoiceBusy(9));  // a follow-up waits: busy for any value
  frame();
  EXPECT_STREQ(stream_->voiceLineName(), "V_C");
  EXPECT_EQ(stream_->voiceLinePriority(), 4);
  EXPECT_TRUE(stream_->isVoiceBusy(4));
  EXPECT_FALSE(stream_->isVoiceBusy(9));
  frame();
  EXPECT_FALSE(stream_->isVoiceLinePlaying());
  EXPECT_FALSE(stream_->isVoiceBusy(4));
}

TEST_F(SoundStreamVoiceTest, NoLinePlaysWithoutTheSoundManager) {
  root_.destroyChildren();
  ASSERT_EQ(SoundManager::getInstance(), nullptr);
  EXPECT_EQ(stream_->playVoiceWithPriority("V_A", 0, 0.0f, 0), 0);
  EXPECT_FALSE(stream_->isVoiceLinePlaying());
}

TEST_F(SoundStreamVoiceTest, ClearingTheRequestsResetsLayersSlotsAndOverdrive) {
  stream_->requestBgm("BGM_A", 9, 0, true, 1.0f, 1.0f, 1.0f, false);
  stream_->update(0.0f);
  stream_->playSubBgm("ENV", 1, 0.0f, 1.0f, 0.0f, false);
  stream_->setOverdriveOn();
  stream_->requestBgm("BGM_B", 9, 0, true, 1.0f, 1.0f, 1.0f, false);
  stream_->clearRequests();
  EXPECT_EQ(stream_->currentLayer(), 0);
  EXPECT_STREQ(stream_->layer(4)->name, "");
  EXPECT_EQ(stream_->queuedCount(), 0u);
  EXPECT_STREQ(stream_->subBgmSlot(1)->name, "");
  EXPECT_FALSE(stream_->isOverdriveOn());
  // A layer that is not current is released at once; the current one by a
  // stop with its own fade.
  stream_->requestBgm("BGM_A", 9, 0, true, 1.0f, 3.0f, 1.0f, false);
  stream_->requestBgm("BGM_LOW", 0, 1, true, 1.0f, 1.0f, 1.0f, false);
  stream_->update(0.0f);
  stream_->releaseLayer(1);
  EXPECT_STREQ(stream_->layer(1)->name, "");
  stream_->releaseLayer(4);
  ASSERT_EQ(stream_->queuedCount(), 1u);
  EXPECT_FLOAT_EQ(stream_->queuedAt(0).fadeOut, -1.0f);
  stream_->update(0.0f);
  EXPECT_EQ(stream_->currentLayer(), 0);
  EXPECT_FLOAT_EQ(stream_->layer(4)->fadeOut, 3.0f);
}

}  // namespace
}  // namespace vask
