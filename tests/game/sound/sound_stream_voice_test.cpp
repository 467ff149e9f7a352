// The stream's voice lines: the priority admission, follow-up lines chained
// to the line they wait for, and the busy test.

#include <gtest/gtest.h>

#include <string>

#include "game/sound/sound_manager.h"
#include "game/sound/sound_stream.h"

namespace vask {
namespace {

class SoundStreamVoiceTest : public ::testing::Test {
protected:
  void SetUp() override {
    SoundManager::createInstance(&root_);
    stream_ = SoundStream::createInstance(&root_);
    ASSERT_NE(stream_, nullptr);
  }
  void TearDown() override { root_.destroyChildren(); }
  void frame() { stream_->execute(1.0f / 60.0f); }

  ovn::TaskBase root_{nullptr, "root", 0, 0};
  SoundStream* stream_ = nullptr;
};

TEST_F(SoundStreamVoiceTest, AMoreImportantLineIsNotInterrupted) {
  const std::int32_t first = stream_->playVoiceWithPriority("V_A", 3, 0.0f, 0);
  EXPECT_NE(first, 0);
  EXPECT_EQ(stream_->playVoiceWithPriority("V_B", 4, 0.0f, 0), 0);  // 3 plays: 4 waits its turn
  EXPECT_STREQ(stream_->voiceLineName(), "V_A");
  const std::int32_t second = stream_->playVoiceWithPriority("V_C", 3, 0.0f, 0);
  EXPECT_NE(second, 0);
  EXPECT_NE(second, first);
  EXPECT_STREQ(stream_->voiceLineName(), "V_C");
  EXPECT_TRUE(stream_->isVoiceBusy(3));
  EXPECT_FALSE(stream_->isVoiceBusy(4));
  frame();  // nothing sounds yet: the line is over
  EXPECT_FALSE(stream_->isVoiceLinePlaying());
  EXPECT_EQ(stream_->voiceLinePriority(), SoundStream::kVoiceIdlePriority);
  EXPECT_NE(stream_->playVoiceWithPriority("V_B", 4, 0.0f, 0), 0);
}

TEST_F(SoundStreamVoiceTest, AFollowUpPlaysAfterItsLineWithThatLinesPriority) {
  const std::int32_t line = stream_->playVoiceWithPriority("V_A", 4, 0.0f, 0);
  ASSERT_NE(line, 0);
  EXPECT_EQ(stream_->playVoiceWithPriority("V_B", SoundStream::kVoiceFollowUp | 2, 0.0f, line), line);
  // A second follow-up for the playing line replaces the first.
  EXPECT_EQ(stream_->playVoiceWithPriority("V_C", SoundStream::kVoiceFollowUp | 2, 0.0f, line), line);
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
  stream_ = SoundStream::createInstance(&root_);
  ASSERT_EQ(SoundManager::getInstance(), nullptr);
  EXPECT_EQ(stream_->playVoiceWithPriority("V_A", 0, 0.0f, 0), 0);
  EXPECT_FALSE(stream_->isVoiceLinePlaying());
}

}  // namespace
}  // namespace vask
