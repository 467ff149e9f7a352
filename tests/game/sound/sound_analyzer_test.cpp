// The sound analyzer's meters on the kit's buses: readings in decibels,
// the enabled switch, the bus range, and normalisation.

#include "game/sound/sound_analyzer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <thread>

#include "platform/audio/audio.h"

namespace vask {
namespace {

class SoundAnalyzerTest : public ::testing::Test {
protected:
  void SetUp() override {
    platform::audio::reset();
    analyzer_ = SoundAnalyzer::createInstance(&root_);
    ASSERT_NE(analyzer_, nullptr);
  }
  void TearDown() override {
    root_.destroyChildren();
    platform::audio::reset();
  }
  // Mixes one buffer of every channel at amplitude into bus.
  static bool mix(std::int32_t bus, std::int32_t channels, float amplitude) {
    static float samples[8][64];
    float* buffers[8];
    for (std::int32_t c = 0; c < 8; ++c) {
      for (float& s : samples[c]) s = amplitude;
      buffers[c] = samples[c];
    }
    return platform::audio::mixBus(0, bus, channels, 64, buffers);
  }

  ovn::TaskBase root_{nullptr, "root", 0, 0};
  SoundAnalyzer* analyzer_ = nullptr;
};

TEST_F(SoundAnalyzerTest, LevelsAreReadInDecibelsForAtMostEightChannels) {
  EXPECT_EQ(SoundAnalyzer::createInstance(&root_), analyzer_);  // one instance
  analyzer_->enabled_ = true;
  ASSERT_TRUE(mix(7, 8, 0.1f));
  float out[12];
  for (float& v : out) v = 99.0f;
  EXPECT_EQ(analyzer_->getLevelsDb(out, 12, 7), 8);
  for (std::int32_t i = 0; i < 8; ++i) EXPECT_NEAR(out[i], -20.0f, 1e-3f);
  EXPECT_EQ(out[8], 99.0f);
  // Buses outside 0..7 write nothing.
  EXPECT_EQ(analyzer_->getLevelsDb(out, 12, 8), 0);
  EXPECT_EQ(analyzer_->getLevelsDb(out, 12, -1), 0);
  EXPECT_EQ(out[8], 99.0f);
  // A silent bus reads minus infinity.
  ASSERT_TRUE(mix(3, 2, 0.0f));
  EXPECT_EQ(analyzer_->getLevelsDb(out, 2, 3), 2);
  EXPECT_TRUE(std::isinf(out[0]) && out[0] < 0.0f);
}

TEST_F(SoundAnalyzerTest, DisabledMetersKeepTheirReadingsAndEmptyBuffersReset) {
  analyzer_->enabled_ = true;
  mix(0, 1, 1.0f);
  analyzer_->enabled_ = false;
  mix(0, 1, 0.01f);
  float db = -1.0f;
  ASSERT_EQ(analyzer_->getLevelsDb(&db, 1, 0), 1);
  EXPECT_NEAR(db, 0.0f, 1e-4f);
  analyzer_->enabled_ = true;
  mix(0, 0, 1.0f);  // no channels: the meter is reset
  analyzer_->getLevelsDb(&db, 1, 0);
  EXPECT_TRUE(std::isinf(db));
}

TEST_F(SoundAnalyzerTest, DestructionDetachesEveryBus) {
  root_.destroyChildren();
  EXPECT_EQ(SoundAnalyzer::getInstance(), nullptr);
  for (std::int32_t bus = 0; bus < SoundAnalyzer::kBuses; ++bus) EXPECT_FALSE(mix(bus, 2, 0.5f));
}

TEST_F(SoundAnalyzerTest, TheMixingThreadFeedsWhileTheGameReadsAndTheAnalyzerGoes) {
  analyzer_->enabled_ = true;
  std::atomic<bool> stop{false};
  std::thread mixer([&] {
    while (!stop.load()) mix(7, 2, 0.5f);
  });
  float out[2];
  for (int i = 0; i < 200; ++i) {
    analyzer_->getLevelsDb(out, 2, 7);
    analyzer_->enabled_ = (i % 2) == 0;
  }
  // The detach waits for a running callback: the meters go while it mixes.
  root_.destroyChildren();
  stop = true;
  mixer.join();
  EXPECT_EQ(SoundAnalyzer::getInstance(), nullptr);
}

TEST(SoundAnalyzerNormalize, ClampsAndScalesBetweenItsBounds) {
  struct Case {
    float x, min, max, expected;
  };
  const Case cases[] = {
      {-60.0f, -50.0f, 50.0f, 0.0f}, {60.0f, -50.0f, 50.0f, 1.0f}, {0.0f, -50.0f, 50.0f, 0.5f},
      {5.0f, 5.0f, 5.0f, 0.0f},      {25.0f, -50.0f, 50.0f, 0.75f},
  };
  for (const Case& c : cases) EXPECT_FLOAT_EQ(SoundAnalyzer::normalize(c.x, c.min, c.max), c.expected) << c.x;
}

}  // namespace
}  // namespace vask
