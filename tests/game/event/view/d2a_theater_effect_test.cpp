// The theater effect overlay under a parent task: nothing moves or draws
// before play, play (again) restarts the count of twelve passes through
// "loop", and after the last pass the effect stops while its task lives
// on.
#include "game/event/view/d2a_theater_effect.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/core/error_message.h"
#include "engine/core/load/loader.h"
#include "engine/core/name_id.h"
#include "engine/render/frame/render_manager.h"
#include "engine/text/d2a_task.h"
#include "platform/file/file.h"
#include "tests/support/d2b_writer.h"
#include "tests/support/task_frames.h"

namespace vask {
namespace {

class D2aTheaterEffectTest : public ::testing::Test {
protected:
  void SetUp() override {
    ovn::ErrorMessage::create();
    ovn::Loader::create();
    ovn::RenderManager::create();
    // "loop" of 10 frames after a lead-in.
    const std::vector<std::uint8_t> layout = ovn::test::writeD2bTimeline({{"in", 0, 5}, {"loop", 5, 15}});
    platform::file::addMemoryFile(D2aTheaterEffectLoop::kLayoutFile, layout.data(), layout.size());
  }
  void TearDown() override {
    root_.destroyChildren();
    ovn::RenderManager::destroy();
    ovn::Loader::getInstance()->collect(true);
    ovn::Loader::destroy();
    ovn::ErrorMessage::destroy();
    platform::file::clearMemoryFiles();
  }
  void step() {
    ovn::Loader::getInstance()->update();
    ovn::test::runExecuteFrame(&root_);
  }
  D2aTheaterEffectLoop* ready() {
    auto* effect = new ("D2aTheaterEffectLoop") D2aTheaterEffectLoop(&root_);
    for (int i = 0; i < 50 && !effect->hasFlags(ovn::TaskBase::kFlagActive); ++i) step();
    EXPECT_TRUE(effect->hasFlags(ovn::TaskBase::kFlagActive));
    return effect;
  }
  // Frames until the effect stops (at most limit), counting the passes
  // through "loop" begun afresh.
  static int restartsUntilStopped(D2aTheaterEffectLoop* effect, ovn::TaskBase* root, int limit) {
    int restarts = 0;
    float last = effect->getTask()->frame();
    for (int i = 0; i < limit && effect->isPlaying(); ++i) {
      ovn::test::runExecuteFrame(root);
      if (effect->getTask()->frame() < last) ++restarts;
      last = effect->getTask()->frame();
    }
    return restarts;
  }
  ovn::TaskBase root_{nullptr, "root", 0, 0};
};

TEST_F(D2aTheaterEffectTest, NothingMovesBeforePlay) {
  D2aTheaterEffectLoop* effect = ready();
  ASSERT_NE(effect->getTask(), nullptr);
  EXPECT_EQ(effect->getTask()->state(), ovn::D2aTask::kStateReady);
  EXPECT_FALSE(effect->isActive());
  EXPECT_FALSE(effect->isPlaying());
  const ovn::D2aVarPos* root = &effect->getTask()->data().root.varPos;
  for (int i = 0; i < 10; ++i) step();
  EXPECT_EQ(effect->getTask()->frame(), 0.0f);
  EXPECT_NE(root->channels[2].keyAt(0)->value, D2aTheaterEffectBase::kRootScaleX);
}

TEST_F(D2aTheaterEffectTest, PlayRestartsTheCountAndTheTwelfthPassStopsIt) {
  D2aTheaterEffectLoop* effect = ready();
  effect->play();
  EXPECT_TRUE(effect->isPlaying());
  EXPECT_EQ(effect->loopsLeft(), D2aTheaterEffectLoop::kLoopCount);
  EXPECT_EQ(effect->getTask()->frame(), 5.0f);
  for (int i = 0; i < 25; ++i) step();
  EXPECT_LT(effect->loopsLeft(), D2aTheaterEffectLoop::kLoopCount);
  EXPECT_EQ(effect->getTask()->data().root.varPos.channels[3].keyAt(0)->value, D2aTheaterEffectBase::kRootScaleY);
  effect->play();
  EXPECT_EQ(effect->loopsLeft(), D2aTheaterEffectLoop::kLoopCount);
  // Twelve passes: eleven begun again, then it stops.
  EXPECT_EQ(restartsUntilStopped(effect, &root_, 400), D2aTheaterEffectLoop::kLoopCount - 1);
  EXPECT_FALSE(effect->isPlaying());
  EXPECT_FALSE(effect->isActive());
  const float frame = effect->getTask()->frame();
  for (int i = 0; i < 5; ++i) step();
  EXPECT_EQ(effect->getTask()->frame(), frame);
  EXPECT_FALSE(effect->isDead());
  // The base effect plays nothing.
  auto* plain = new ("D2aTheaterEffectBase") D2aTheaterEffectBase(&root_, D2aTheaterEffectLoop::kLayoutFile);
  plain->play();
  EXPECT_FALSE(plain->isActive());
  EXPECT_FALSE(plain->isPlaying());
}

}  // namespace
}  // namespace vask
