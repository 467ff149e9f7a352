// The theater screen frame over the sample tree's frame layouts: its set-up
// once loaded, playIn under the enabled flag and after the end of an event
// mode, the stage-direction layer switch and back, and the end of "out".
#include "game/event/view/d2a_theater_frame_manager.h"

#include <gtest/gtest.h>

#include "engine/app/message/message_send.h"
#include "engine/app/message/message_system.h"
#include "engine/core/error_message.h"
#include "engine/core/load/loader.h"
#include "engine/core/name_id.h"
#include "engine/render/frame/layer_manager.h"
#include "engine/render/frame/render_manager.h"
#include "engine/text/d2a_task.h"
#include "platform/file/file.h"
#include "tests/support/event_view_layout_writer.h"
#include "tests/support/task_frames.h"

namespace vask {
namespace {

using Frame = D2aTheaterFrameManager;

void addFrameLayouts() {
  const std::vector<std::uint8_t> frame = ovn::test::writeTheaterFrameLayout();
  const std::vector<std::uint8_t> part = ovn::test::writeTheaterFramePartLayout();
  platform::file::addMemoryFile("event_g_frame_00.d2b", frame.data(), frame.size());
  platform::file::addMemoryFile("event_p_frame_00.d2b", part.data(), part.size());
}

// Shared set-up for the frame tests. Each test gets a fresh frame under root_, not yet loaded;
// step() carries it on by one frame at a time and ready() takes it to the active state. The
// helpers that read objects of the part go through frame_->part(), so they are meant for use after
// ready().
class D2aTheaterFrameManagerTest : public ::testing::Test {
protected:
  void SetUp() override {
    messages_ = message::MessageSystem::create(nullptr);
    ovn::ErrorMessage::create();
    ovn::Loader::create();
    ovn::RenderManager::create();
    // The layouts have to be registered before createInstance, because the loader looks them up by
    // name once the frame asks for them.
    addFrameLayouts();
    frame_ = Frame::createInstance(&root_);
    ASSERT_NE(frame_, nullptr);
  }
  void TearDown() override {
    // Destroying the children ends the frame too, and the null instance confirms that the
    // singleton was cleared. The managers go only afterwards, since tasks may still use them while
    // they are destroyed.
    root_.destroyChildren();
    EXPECT_EQ(Frame::getInstance(), nullptr);
    ovn::RenderManager::destroy();
    ovn::Loader::getInstance()->collect(true);
    ovn::Loader::destroy();
    messages_->destroyNow();
    ovn::ErrorMessage::destroy();
    platform::file::clearMemoryFiles();
  }
  // One frame of 1/30 s. Messages are dispatched before the tasks execute, so a message sent
  // before step() is handled ahead of the task update of that same step.
  void step() {
    ovn::Loader::getInstance()->update();
    messages_->dispatchImmediate(1.0f / 30.0f);
    messages_->dispatchMain(1.0f / 30.0f);
    ovn::test::runExecuteFrame(&root_);
  }
  void ready() {
    // Loading takes several frames, so this waits for the active flag, with a bound of 50 steps so
    // that a failed load ends in an assertion and not in an endless loop.
    for (int i = 0; i < 50 && !frame_->hasFlags(ovn::TaskBase::kFlagActive); ++i) step();
    ASSERT_TRUE(frame_->hasFlags(ovn::TaskBase::kFlagActive));
    ASSERT_NE(frame_->part(), nullptr);
  }
  void post(std::int32_t code) {
    // The message is only queued here; the step that follows delivers it, so callers can check its
    // effect right after post().
    message::sendMessageData({Frame::kMessageCategory, code, -1}, message::ROUTE_LOCAL, false);
    step();
  }
  ovn::D2aCommon* partObject(const char* name) const {
    // Objects are found by the CRC of their name. The callers use the result without a null check,
    // so a name must exist in the part layout.
    return frame_->part()->data().findObjectByHash(ovn::crc32String(name));
  }
  // Channel 4 of the position is the depth; the value comes from the first key, which is where the
  // frame writes it.
  float depth(const char* name) const { return partObject(name)->varPos.channels[4].keyAt(0)->value; }
  float blend(const char* name) const { return partObject(name)->varBlendType.channels[0].keyAt(0)->value; }
  bool hidden(const char* name) const { return (partObject(name)->flags & ovn::D2aCommon::kFlagHidden) != 0; }
  ovn::LayerListElement* layer(std::int32_t index) const {
    return ovn::RenderManager::getInstance()->getLayerManager()->getLayer(index);
  }
  // The frame's look under an open stage-direction window (true) or not.
  void expectStageDirectionLook(bool open) {
    EXPECT_EQ(frame_->layout()->layer_, layer(open ? 27 : 30));
    for (const char* name : Frame::kDepthObjects) EXPECT_EQ(depth(name), open ? 15.0f : 10000.0f) << name;
    for (const char* name : Frame::kBlendObjects) EXPECT_EQ(blend(name), open ? 0.0f : 1.0f) << name;
    for (const char* name : Frame::kMaskObjects) EXPECT_EQ(hidden(name), open) << name;
  }

  message::MessageSystem* messages_ = nullptr;
  ovn::TaskBase root_{nullptr, "root", 0, 0};
  Frame* frame_ = nullptr;
};

TEST_F(D2aTheaterFrameManagerTest, OnceLoadedTheRootIsAtDepth15AndThePartsDepthObjectsAt10000) {
  // A second create hands back the existing frame.
  EXPECT_EQ(Frame::createInstance(&root_), frame_);
  EXPECT_FALSE(frame_->query());
  // Before the load the animation is unbound: playing it shows nothing.
  frame_->playIn();
  EXPECT_FALSE(frame_->isActive());
  frame_->stop();
  ready();
  EXPECT_EQ(frame_->layout()->data().root.varPos.channels[4].keyAt(0)->value, 15.0f);
  EXPECT_EQ(frame_->layout()->layer_, layer(30));
  for (const char* name : Frame::kDepthObjects) EXPECT_EQ(depth(name), 10000.0f) << name;
  // This object keeps depth 0, which shows that 10000 goes to the listed objects and not to the
  // whole part.
  EXPECT_EQ(depth("t_frame_add_01"), 0.0f);
  EXPECT_TRUE(frame_->frameAnimation().part().isPlaying());
  EXPECT_FALSE(frame_->isShown());
  EXPECT_FALSE(frame_->isActive());
}

TEST_F(D2aTheaterFrameManagerTest, PlayInNeedsTheEnabledFlagWhichTheEndOfAnEventModeRestores) {
  ready();
  frame_->setEnabled(false);
  frame_->playIn();
  EXPECT_FALSE(frame_->isShown());
  EXPECT_FALSE(frame_->isActive());
  frame_->setEnabled(true);
  frame_->playIn();
  EXPECT_TRUE(frame_->isShown());
  EXPECT_TRUE(frame_->isActive());
  // "in" goes on with "loop", which keeps looping.
  for (int i = 0; i < 60; ++i) step();
  EXPECT_TRUE(frame_->frameAnimation().isState(D2aObjSimpleInLoopOut2::kLoop));
  EXPECT_TRUE(frame_->isShown());

  frame_->stop();
  EXPECT_FALSE(frame_->isShown());
  EXPECT_FALSE(frame_->isActive());
  frame_->setEnabled(false);
  // Shown and disabled is the opposite of what the message must leave behind, so both checks below
  // can only pass if the message changed both flags.
  frame_->setShown(true);
  post(Frame::kCodeEventModeLeft);
  EXPECT_FALSE(frame_->isShown());
  EXPECT_TRUE(frame_->isEnabled());
  frame_->playIn();
  EXPECT_TRUE(frame_->isShown());
  EXPECT_TRUE(frame_->isActive());
}

TEST_F(D2aTheaterFrameManagerTest, AStageDirectionWindowMovesTheFrameToLayer27AndBack) {
  ready();
  expectStageDirectionLook(false);
  post(Frame::kCodeStageDirectionOpened);
  expectStageDirectionLook(true);
  post(Frame::kCodeStageDirectionClosed);
  expectStageDirectionLook(false);
}

TEST_F(D2aTheaterFrameManagerTest, AfterOutTheFrameIsNoLongerActiveOrShown) {
  ready();
  // Out while hidden: nothing shows.
  frame_->playOut();
  for (int i = 0; i < 30; ++i) step();
  EXPECT_FALSE(frame_->isShown());
  frame_->stop();

  frame_->playIn();
  for (int i = 0; i < 5; ++i) step();
  frame_->playOut();
  EXPECT_TRUE(frame_->frameAnimation().isState(D2aObjSimpleInLoopOut2::kOut));
  int frames = 0;
  // The limit of 60 keeps the loop finite should "out" never end.
  while (frame_->isShown() && frames < 60) {
    step();
    ++frames;
  }
  EXPECT_FALSE(frame_->isShown());
  EXPECT_FALSE(frame_->isActive());
  // The lower bound proves that the frame stays shown while "out" plays and is not hidden at the
  // call.
  EXPECT_GE(frames, 9);
}

}  // namespace
}  // namespace vask
