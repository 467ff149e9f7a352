// The theater scene over the theater window's layouts: a line's steps from
// its request to its close, one backlog message a line (also through
// logLine), the window kept open for modes other than 1, the name plate's
// names and overrides, and the scene's messages.
#include "game/event/event2d/event2d_adventure.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/app/message/message_send.h"
#include "engine/app/message/message_system.h"
#include "engine/core/error_message.h"
#include "engine/core/load/loader.h"
#include "engine/core/name_id.h"
#include "engine/input/controller.h"
#include "engine/input/pad_buttons.h"
#include "engine/render/frame/layer_manager.h"
#include "engine/render/frame/render_manager.h"
#include "engine/text/d2a_task.h"
#include "game/event/service/event_fast_forward_manager.h"
#include "game/event/view/d2a_theater_message.h"
#include "platform/file/file.h"
#include "tests/support/task_frames.h"
#include "tests/support/theater_layout_writer.h"

namespace vask {
namespace {

// Drives a theater scene and its window through real frames and checks what a line leaves behind:
// its steps, its status, the window's flags and the backlog messages it sends. The fixture builds
// the engine services, registers the layouts as memory files and runs frames until the scene has
// started. Each frame passes from the loader through the message queues to the window's task tree
// and then the scene. Tests offer a line through a requester and poll that requester's status, or
// post a scene message and look at the result one frame later.
std::u16string wide(const ovn::SimpleStringWide& text) { return text.empty() ? u"" : text.c_str(); }

class Event2DAdventureTest : public ::testing::Test {
protected:
  void SetUp() override {
    messages_ = message::MessageSystem::create(nullptr);
    ovn::ErrorMessage::create();
    ovn::Loader::create();
    ovn::RenderManager::create();
    // The layouts are registered before the window is created, so that they can be found by name
    // once its loads run.
    for (const ovn::test::TheaterLayoutFile& file : ovn::test::theaterLayoutFiles()) {
      platform::file::addMemoryFile(file.name.c_str(), file.bytes.data(), file.bytes.size());
    }
    window_ = D2aTheaterMessage::createInstance(&root_);
    scene_ = Event2DAdventure::setTask(window_);
    ASSERT_NE(scene_, nullptr);
    // A second call hands back the existing scene, even with a null window.
    EXPECT_EQ(Event2DAdventure::setTask(nullptr), scene_);
    backlog_ = messages_->subscribe(Event2DAdventure::kBacklogCategory, [this](const message::messageData& m) {
      if (m.code == Event2DAdventure::kCodeBacklogLine) logged_.push_back(m);
    });
    // Starting takes several frames because the layouts load through step(). The cap of 60 turns a
    // load that never ends into a failed assertion instead of a hang.
    for (int i = 0; i < 60 && scene_->state() != EventSubTask::kStateStarted; ++i) step();
    ASSERT_EQ(scene_->state(), EventSubTask::kStateStarted);
  }
  void TearDown() override {
    eventFastForwardFlag = 0;
    messages_->unsubscribe(backlog_);
    Event2DAdventure::destroyInstance();
    // root_ is a fixture member and outlives TearDown, so its children are destroyed here, while
    // the render manager and loader they were built on still exist.
    root_.destroyChildren();
    ovn::RenderManager::destroy();
    ovn::Loader::getInstance()->collect(true);
    ovn::Loader::destroy();
    messages_->destroyNow();
    ovn::ErrorMessage::destroy();
    platform::file::clearMemoryFiles();
  }
  // The order matters: messages are dispatched before the tasks run, so one sent between two steps
  // is handled within the next one. The scene was set up without a parent task, so it is updated
  // by hand after root_'s tree.
  void step() {
    ovn::Loader::getInstance()->update();
    messages_->dispatchImmediate(1.0f / 30.0f);
    messages_->dispatchMain(1.0f / 30.0f);
    ovn::test::runExecuteFrame(&root_);
    scene_->update(1.0f / 30.0f);
  }
  void post(std::int32_t code) {
    message::sendMessageData({Event2DAdventure::kMessageCategory, code, -1}, message::ROUTE_LOCAL, false);
    step();
  }
  // Frames until the requester's line has ended; its status.
  std::int32_t runLine(const MessageRequester& requester, std::vector<std::int32_t>* steps = nullptr) {
    // On a timeout the status returned is still kInProgress, which fails the caller's comparison.
    // Only changes of step are recorded, so steps seen as 1, 1, 2, 2, 3 become {1, 2, 3}.
    for (int i = 0; i < 200 && scene_->getRequestStatus(&requester) == Event2DMessageBase::kInProgress; ++i) {
      step();
      if (steps && (steps->empty() || steps->back() != scene_->lineStep())) steps->push_back(scene_->lineStep());
    }
    return scene_->getRequestStatus(&requester);
  }
  // The request stores the requester's address, and the status is looked up by it, so the
  // requester must outlive the line. The text stays unset, which is why the log shows "DUMMY
  // TEXT".
  MessageRequest requestOf(const MessageRequester& requester) {
    MessageRequest request;
    request.priority = 0;
    request.requester = &requester;
    return request;
  }

  message::MessageSystem* messages_ = nullptr;
  ovn::TaskBase root_{nullptr, "root", 0, 0};
  D2aTheaterMessage* window_ = nullptr;
  Event2DAdventure* scene_ = nullptr;
  std::int32_t backlog_ = -1;
  std::vector<message::messageData> logged_;
};

TEST_F(Event2DAdventureTest, ALineOpensTheWindowIsLoggedOnceAndItsWindowModeClosesTheWindow) {
  EXPECT_EQ(scene_->kind(), 1);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(scene_->slotDepth(i), Event2DAdventure::kSlotDepths[i]);
  // Fast forward lets the line end with no button pressed; TearDown clears the global flag again
  // for the next test.
  eventFastForwardFlag = 1;
  MessageRequester a;
  ASSERT_TRUE(scene_->requestMessage(requestOf(a)));
  std::vector<std::int32_t> steps;
  EXPECT_EQ(runLine(a, &steps), Event2DMessageBase::kFinished);
  // The missing entry reads window mode 1: the window closes after it.
  EXPECT_EQ(steps, (std::vector<std::int32_t>{1, 2, 3, 5, 0}));
  EXPECT_EQ(window_->getAnimState(), D2aMessageBase::kAnimClosed);
  EXPECT_TRUE(window_->shown_);
  ASSERT_EQ(logged_.size(), 1u);
  EXPECT_EQ(logged_[0].data.intsA.at(0), static_cast<std::int32_t>(ovn::crc32String("DUMMY TEXT")));
  EXPECT_EQ(logged_[0].data.intsB.at(0), Event2DAdventure::kBacklogSpeakerEntry);
  EXPECT_EQ(logged_[0].data.intsB.at(1), -1);
  // The skip path logs the line already logged no second time (and
  // nothing at all without the event manager, which keeps the backlog).
  scene_->logLine("DUMMY TEXT");
  scene_->logLine("OTHER_KEY");
  step();
  EXPECT_EQ(logged_.size(), 1u);
  // The scene's end: the window no longer shows.
  post(Event2DAdventure::kCodeEventModeLeft);
  EXPECT_FALSE(window_->shown_);
  // shown_ and windowShown_ are separate: leaving event mode clears the first, while the second
  // follows the player's hide button and stays 1.
  EXPECT_EQ(scene_->windowShown_, 1);
}

TEST_F(Event2DAdventureTest, HoldingTheNextTabButtonHidesTheWindowAndTheLineCannotEnd) {
  ovn::Controller::create();
  ovn::Controller* controller = ovn::Controller::getInstance();
  ovn::Controller::PadSlot& pad = controller->slot(static_cast<std::int32_t>(controller->getCurrentPad()));
  std::vector<std::pair<std::int32_t, std::int32_t>> posted;
  // The callback captures a local vector by reference, so it is unsubscribed before the test
  // returns.
  const std::int32_t listener = messages_->subscribe(Event2DAdventure::kMessageCategory, [&posted](const message::messageData& m) {
    if (m.code == Event2DAdventure::kCodeWindowHidden || m.code == Event2DAdventure::kCodeWindowHiddenSecond) {
      posted.push_back({m.code, m.data.bools.at(0)});
    }
  });
  MessageRequester a;
  ASSERT_TRUE(scene_->requestMessage(requestOf(a)));
  for (int i = 0; i < 40 && scene_->lineStep() != 3; ++i) step();
  ASSERT_EQ(scene_->lineStep(), 3);
  // Nothing in step() touches the pad, so the button stays held until the test clears it.
  pad.held = ovn::PAD_R;
  step();
  step();
  EXPECT_EQ(scene_->windowShown_, 0);
  EXPECT_EQ(window_->window()->flags_ & ovn::D2aTask::kFlagDisplay, 0);
  // Fast forward was enough to finish the line in the test above; with the window hidden, five
  // frames of it leave the line in progress.
  eventFastForwardFlag = 1;
  for (int i = 0; i < 5; ++i) step();
  EXPECT_EQ(scene_->getRequestStatus(&a), Event2DMessageBase::kInProgress);
  pad.held = 0;
  // The release is written by hand along with clearing held, and stays set until the line has
  // finished.
  pad.released = ovn::PAD_R;
  EXPECT_EQ(runLine(a), Event2DMessageBase::kFinished);
  pad.released = 0;
  EXPECT_EQ(scene_->windowShown_, 1);
  // Hiding and showing each post both codes once, with 0 for hidden and 1 for shown. Holding the
  // button over many frames adds no repeats.
  const std::vector<std::pair<std::int32_t, std::int32_t>> expected = {
      {Event2DAdventure::kCodeWindowHidden, 0}, {Event2DAdventure::kCodeWindowHiddenSecond, 0},
      {Event2DAdventure::kCodeWindowHidden, 1}, {Event2DAdventure::kCodeWindowHiddenSecond, 1}};
  EXPECT_EQ(posted, expected);
  messages_->unsubscribe(listener);
  ovn::Controller::destroy();
}

TEST_F(Event2DAdventureTest, NamesFallBackToNotFoundAndTheOverridesReplaceThem) {
  ovn::SimpleStringWide name;
  scene_->speakerName(40, "ev_line", name);
  // The id is padded to three digits, so 40 gives CH040.
  EXPECT_EQ(wide(name), u"Not Found(CH040)");
  EXPECT_EQ(Event2DAdventure::nameCharaOf(17, "ev_line"), 3);
  EXPECT_EQ(Event2DAdventure::nameCharaOf(16, "ev_line"), 16);
  // "DEFAULT" without an override changes nothing.
  scene_->setNamePlate(40, ovn::crc32String("DEFAULT"));
  EXPECT_EQ(scene_->namePlateCount(), 0u);
  // An override of "NONE" gives an empty name, not the fallback text.
  scene_->setNamePlate(40, ovn::crc32String("NONE"));
  scene_->speakerName(40, "ev_line", name);
  EXPECT_EQ(wide(name), u"");
  scene_->setNamePlate(41, ovn::crc32String("UNKNOWN"));
  // This replaces the "NONE" entry of 40 instead of adding one, so with 41 the count is 2. "COPY"
  // brings the fallback name back.
  scene_->setNamePlate(40, ovn::crc32String("COPY"));
  EXPECT_EQ(scene_->namePlateCount(), 2u);
  scene_->speakerName(40, "ev_line", name);
  EXPECT_EQ(wide(name), u"Not Found(CH040)");
  // With an override present, "DEFAULT" removes it: 40 goes and 41 remains, so the count is 1.
  scene_->setNamePlate(40, ovn::crc32String("DEFAULT"));
  EXPECT_EQ(scene_->namePlateCount(), 1u);
}

TEST_F(Event2DAdventureTest, AStageDirectionWindowMovesThePortraitsToLayer27AndBack) {
  ovn::D2aTask stand("theater_p_reference_00.d2b", 1);
  // The portrait is not under root_, so only the loader is run until its layout is ready, for at
  // most 30 updates.
  for (int i = 0; i < 30 && !stand.checkLoaded(); ++i) ovn::Loader::getInstance()->update();
  window_->addPortrait(5, &stand, 0, 0);
  window_->setSlotChara(5, 0, 0);
  window_->setSlotPortraitDisplay(true, 0);
  const ovn::LayerManager* layers = ovn::RenderManager::getInstance()->getLayerManager();
  post(Event2DAdventure::kCodeStageDirectionOpened);
  EXPECT_EQ(stand.layer_, layers->getLayer(27));
  post(Event2DAdventure::kCodeStageDirectionClosed);
  EXPECT_EQ(stand.layer_, layers->getLayer(30));
  // The portrait is a local object that the window was given by address, so the slots are emptied
  // before it goes out of scope.
  window_->clearSlots();
}

}  // namespace
}  // namespace vask
