// The event choices over their buttons' layouts: the stack each layout kind
// places, the cursor wrapping over empty views, a decision pressing its
// button, posting the chosen line to the backlog and closing with the other
// buttons played out, a close request without a press, and the result
// names ("NONE" none).
#include "game/event/event2d/event2d_selection.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/app/message/message_system.h"
#include "engine/core/error_message.h"
#include "engine/core/load/loader.h"
#include "engine/core/name_id.h"
#include "engine/input/controller.h"
#include "engine/input/pad_buttons.h"
#include "engine/render/frame/render_manager.h"
#include "game/event/view/d2a_message_selection.h"
#include "game/sound/sound_manager.h"
#include "platform/file/file.h"
#include "tests/support/event_log_layout_writer.h"
#include "tests/support/task_frames.h"

namespace vask {
namespace selection_test {

constexpr float kFrame = 1.0f / 30.0f;
using Selection = D2AMessageSelection;

class D2AMessageSelectionTest : public ::testing::Test {
protected:
  // The layout files must be in memory before the selection is created and the frames load them.
  // The final loop makes sure that every view has its effect before a test looks at one.
  void SetUp() override {
    messages_ = message::MessageSystem::create(nullptr);
    ovn::ErrorMessage::create();
    ovn::Loader::create();
    ovn::RenderManager::create();
    ovn::Controller::create();
    for (const ovn::test::TheaterLayoutFile& file : ovn::test::selectionLayoutFiles()) {
      platform::file::addMemoryFile(file.name.c_str(), file.bytes.data(), file.bytes.size());
    }
    sound_ = SoundManager::createInstance(&root_);
    selection_ = Selection::createInstance(&root_);
    ASSERT_NE(selection_, nullptr);
    EXPECT_EQ(Selection::createInstance(&root_), selection_);
    EXPECT_EQ(selection_->kind(), 8);
    for (int i = 0; i < 100 && selection_->state() != EventSubTask::kStateStarted; ++i) frame();
    ASSERT_EQ(selection_->state(), EventSubTask::kStateStarted);
    for (std::int32_t i = 0; i < Selection::kChoiceCount; ++i) ASSERT_NE(selection_->view(i)->effect(1), nullptr);
    // The handler captures this fixture and keeps only backlog lines, so logged_ counts the
    // choices posted and nothing else from the category.
    backlog_ = messages_->subscribe(Selection::kBacklogCategory, [this](const message::messageData& m) {
      if (m.code == Selection::kCodeBacklogLine) logged_.push_back(m);
    });
  }
  void TearDown() override {
    // The subscription goes first, while the message system still exists and before logged_ can go
    // away.
    messages_->unsubscribe(backlog_);
    root_.destroyChildren();
    Selection::destroyInstance();
    ovn::Controller::destroy();
    ovn::RenderManager::destroy();
    // What the destroyed tasks have let go is collected before the loader itself is destroyed.
    ovn::Loader::getInstance()->collect(true);
    ovn::Loader::destroy();
    messages_->destroyNow();
    ovn::ErrorMessage::destroy();
    platform::file::clearMemoryFiles();
  }
  // One frame with pressed on the current pad: the views' tasks, then the
  // controller, then the messages.
  void frame(std::uint64_t pressed = 0) {
    ovn::Loader::getInstance()->update();
    ovn::Controller* controller = ovn::Controller::getInstance();
    ovn::Controller::PadSlot& pad = controller->slot(static_cast<std::int32_t>(controller->getCurrentPad()));
    // The key is set for one update and cleared again, so each call with a key is one new press
    // and a plain frame() is one without input.
    pad.pressed = pressed;
    ovn::test::runExecuteFrame(&root_, kFrame);
    selection_->update(kFrame);
    pad.pressed = 0;
    // Dispatching after the update delivers a post within the same frame, so logged_ can be
    // checked right after the press that caused it.
    messages_->dispatchMain(kFrame);
  }
  void untilState(std::int32_t state) {
    for (int i = 0; i < 200 && selection_->selectionState() != state; ++i) frame();
    ASSERT_EQ(selection_->selectionState(), state);
  }
  void add(std::int32_t index, std::int32_t value, const char* key, const char* result) {
    ASSERT_TRUE(selection_->addChoice(index, value, key, u"text", result));
  }

  message::MessageSystem* messages_ = nullptr;
  ovn::TaskBase root_{nullptr, "root", 0, 0};
  SoundManager* sound_ = nullptr;
  Selection* selection_ = nullptr;
  std::int32_t backlog_ = -1;
  std::vector<message::messageData> logged_;
};

TEST_F(D2AMessageSelectionTest, ThreeChoicesStandInTheStackOfTheirLayoutKind) {
  // The indices 5 and -1 lie outside the views, so addChoice refuses them instead of writing past
  // the ends.
  EXPECT_FALSE(selection_->addChoice(5, 9, "K", u"", "R"));
  EXPECT_FALSE(selection_->addChoice(-1, 9, "K", u"", "R"));
  struct Case {
    std::int32_t kind;
    float y[3];
  };
  // Neighbouring buttons stand 110 units apart in both kinds: 718, 828, 938 and 430, 540, 650.
  // Kind 1 has the same stack 288 units higher.
  const Case cases[] = {{0, {718.0f, 828.0f, 938.0f}}, {1, {430.0f, 540.0f, 650.0f}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    // The previous case leaves the selection open, and an open selection takes no choices, so it
    // has to be reset first.
    selection_->reset();
    for (std::int32_t i = 0; i < 3; ++i) add(i, i, "K", "R");
    ASSERT_TRUE(selection_->open(c.kind));
    EXPECT_FALSE(selection_->open(c.kind));  // already open
    // Index 3 is free and valid; it is refused only because the selection is open.
    EXPECT_FALSE(selection_->addChoice(3, 3, "K", u"", "R"));
    for (std::int32_t i = 0; i < 3; ++i) {
      EXPECT_FLOAT_EQ(selection_->view(i)->positionX(), Selection::kX);
      EXPECT_FLOAT_EQ(selection_->view(i)->positionY(), c.y[i]);
      EXPECT_TRUE(selection_->view(i)->isVisible());
    }
  }
}

TEST_F(D2AMessageSelectionTest, TheCursorWrapsOverEmptyViewsAndADecisionPressesLogsAndCloses) {
  // Index 2 stays empty to give the cursor a gap. Up from 0 must land on 3, the last view with a
  // choice, and down from 3 must come back to 0.
  add(0, 10, "CHOICE_A", "go_a");
  add(1, 11, "CHOICE_B", "NONE");
  add(3, 13, "CHOICE_D", "");
  ASSERT_TRUE(selection_->open(0));
  frame();
  EXPECT_EQ(selection_->view(0)->look(), 0);  // the cursor's
  EXPECT_EQ(selection_->view(1)->look(), 1);
  EXPECT_TRUE(selection_->view(0)->buttonState().isState(D2aObjSimpleInOut::kIn));
  // Keys are pressed only from this state on, once the buttons have played in.
  untilState(Selection::kSelecting);
  frame(ovn::PAD_KEY_UP);  // up on the first: the last that holds a choice
  EXPECT_EQ(selection_->cursor(), 3);
  // The looks are read one frame after the cursor has moved: 4 on the view that gained it, 5 on
  // the one that lost it.
  frame();
  EXPECT_EQ(selection_->view(3)->look(), 4);
  EXPECT_EQ(selection_->view(0)->look(), 5);
  EXPECT_STREQ(sound_->lastRequest().name, "SYS_CURSOLE");
  frame(ovn::PAD_KEY_DOWN);
  EXPECT_EQ(selection_->cursor(), 0);
  frame(ovn::PAD_KEY_DOWN);
  EXPECT_EQ(selection_->cursor(), 1);

  frame(ovn::PAD_MENU_CIRCLE);
  EXPECT_EQ(selection_->selectionState(), Selection::kDecided);
  EXPECT_EQ(selection_->view(1)->look(), 8);
  EXPECT_STREQ(sound_->lastRequest().name, "SYS_SELECT");
  ASSERT_EQ(logged_.size(), 1u);
  EXPECT_EQ(logged_[0].data.intsB.at(0), Selection::kBacklogChoiceEntry);
  // The entry carries the CRC of the choice's key, not its text or its value.
  EXPECT_EQ(logged_[0].data.intsA.at(0), static_cast<std::int32_t>(ovn::crc32String("CHOICE_B")));
  frame(ovn::PAD_KEY_UP);  // decided: the cursor stays
  EXPECT_EQ(selection_->cursor(), 1);
  frame();
  EXPECT_EQ(selection_->view(0)->look(), 3);  // the others play out
  EXPECT_EQ(selection_->view(1)->look(), 8);
  untilState(Selection::kClosed);
  // The pressed button is hidden in the end as well, not only the ones that played out.
  for (std::int32_t i = 0; i < Selection::kChoiceCount; ++i) EXPECT_FALSE(selection_->view(i)->isVisible());
  std::int32_t value = -1;
  ASSERT_TRUE(selection_->getSelectedValue(&value));
  EXPECT_EQ(value, 11);
  EXPECT_EQ(selection_->getSelectedResultName(), nullptr);  // "NONE": none, the value kept
}

TEST_F(D2AMessageSelectionTest, ACloseRequestWhileSelectingClosesWithoutAPress) {
  add(0, 20, "CHOICE_A", "");
  add(1, 21, "CHOICE_B", "after_b");
  std::int32_t value = -1;
  // Choices have been added but the selection was never opened, so there is no selected value yet.
  EXPECT_FALSE(selection_->getSelectedValue(&value));
  ASSERT_TRUE(selection_->open(1));
  untilState(Selection::kSelecting);
  frame(ovn::PAD_KEY_DOWN);
  // The request alone changes nothing that is checked here; the next frame's update takes it up
  // and goes to kClosing.
  selection_->requestClose();
  frame();
  EXPECT_EQ(selection_->selectionState(), Selection::kClosing);
  EXPECT_NE(selection_->view(1)->look(), 8);
  EXPECT_TRUE(logged_.empty());
  untilState(Selection::kClosed);
  ASSERT_TRUE(selection_->getSelectedValue(&value));
  // Without a press the result is the choice under the cursor. The one press of down moved it from
  // 0 to 1, hence 21 and "after_b".
  EXPECT_EQ(value, 21);
  EXPECT_STREQ(selection_->getSelectedResultName(), "after_b");
  // Cleared, the choices are gone and the cursor with them.
  EXPECT_FALSE(selection_->clearChoices());
  EXPECT_EQ(selection_->choiceCount(), 0);
  // Only after reset() is no selected value reported any more.
  selection_->reset();
  EXPECT_FALSE(selection_->getSelectedValue(&value));
  EXPECT_EQ(selection_->getSelectedResultName(), nullptr);
}

}  // namespace selection_test
}  // namespace vask
