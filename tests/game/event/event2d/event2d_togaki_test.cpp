// The stage-direction text over the event manager's two windows: the page
// search over wait marks, a two-page text paged by decide with its cursor,
// page voices and backlog entries, typing through the fade tag up to each
// mark, fast forward and auto mode's wait, the window modes, the hide key,
// a skipped command's remaining pages, and a window destroyed under its
// controller.
#include "game/event/event2d/event2d_togaki.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/name_id.h"
#include "engine/input/controller.h"
#include "engine/input/pad_buttons.h"
#include "engine/render/frame/render_manager.h"
#include "engine/text/font.h"
#include "engine/text/text_database_system.h"
#include "engine/text/text_tag_helper.h"
#include "engine/text/text_tags.h"
#include "engine/text/d2a_message.h"
#include "game/event/service/event_fast_forward_manager.h"
#include "game/event/view/d2a_togaki_message.h"
#include "game/stage/game_task.h"
#include "game/stage/scene_effect_area.h"
#include "tests/game/event/event_fixture.h"
#include "tests/support/task_frames.h"
#include "tests/support/text_database_writer.h"
#include "tests/support/theater_layout_writer.h"

namespace vask {
namespace {

using WaitPair = ovn::TextRecord::WaitPair;

TEST(Event2DTogakiPages, APageRunsFromBehindThePreviousMarkToItsOwn) {
  ovn::SimpleVector<WaitPair> waits;
  EXPECT_EQ(Event2DTogaki::findPage(waits, 5).start, 0);
  EXPECT_EQ(Event2DTogaki::findPage(waits, 5).end, -1);
  waits.push({10, 12});
  waits.push({20, 40});
  struct Case {
    std::int32_t position;
    Event2DTogaki::Page page;
  };
  const Case cases[] = {
      {0, {0, 12, 10}},   {10, {0, 12, 10}},  {11, {25, 40, 20}},
      {20, {25, 40, 20}}, {21, {53, -1, -1}}, {500, {53, -1, -1}},
  };
  for (const Case& c : cases) {
    const Event2DTogaki::Page page = Event2DTogaki::findPage(waits, c.position);
    EXPECT_EQ(page.start, c.page.start) << c.position;
    EXPECT_EQ(page.end, c.page.end) << c.position;
    EXPECT_EQ(page.breakPosition, c.page.breakPosition) << c.position;
  }
}

constexpr const char16_t* kTwoPages = u"First page.<wait_return>Second.";
constexpr const char16_t* kThreePages = u"One.<wait_return>Two.<wait_return>Three.";

class Event2DTogakiTest : public test::EventRuntimeTest {
protected:
  void SetUp() override {
    EventRuntimeTest::SetUp();
    ovn::RenderManager::create();
    ovn::Font::create();
    ovn::TextTagHelper::createInstance()->registerSystemSupportTag();
    ovn::TextDatabaseSystem* texts = ovn::TextDatabaseSystem::createInstance();
    ovn::TextDatabaseSystem::registerGameTags();
    const std::vector<std::uint8_t> file = ovn::test::writeTextDatabase({
        {.key = "NARR_TWO", .text = kTwoPages, .voice = "VO_NARR", .displayMode = 1},
        {.key = "NARR_THREE", .text = kThreePages, .displayMode = 0},
        {.key = "NARR_CUT", .text = u"Cut.", .voice = std::string(62, 'V'), .displayMode = 3},
    });
    ASSERT_TRUE(texts->addLoadedFile(file.data(), file.size()));
    ovn::test::addTalkLayoutMemoryFiles();
    // Message speed 3: every page shows at once.
    GameTask* game = GameTask::createInstance(&root_);
    ASSERT_NE(game, nullptr);
    game->setMessageSpeed(3);
    ovn::Controller::create();
    manager_->setTask(0x4);
    togaki_ = Event2DTogaki::getInstance(0);
    ASSERT_NE(togaki_, nullptr);
    ASSERT_NE(Event2DTogaki::getInstance(1), nullptr);
    for (int i = 0; i < 60 && togaki_->state() != EventSubTask::kStateStarted; ++i) step();
    ASSERT_EQ(togaki_->state(), EventSubTask::kStateStarted);
    view_ = D2aTogakiMessage::getInstance(0);
    ASSERT_EQ(togaki_->window(), view_);
  }
  void TearDown() override {
    eventFastForwardFlag = 0;
    eventAutoAdvanceFlag = 0;
    manager_->clearTasks();
    ovn::Controller::destroy();
    EventRuntimeTest::TearDown();
    ovn::TextDatabaseSystem::destroyInstance();
    ovn::TextTagHelper::destroyInstance();
    ovn::Font::destroy();
    ovn::RenderManager::destroy();
  }
  ovn::Controller::PadSlot& pad() {
    ovn::Controller* controller = ovn::Controller::getInstance();
    return controller->slot(static_cast<std::int32_t>(controller->getCurrentPad()));
  }
  void step() {
    ovn::Loader* loader = ovn::Loader::getInstance();
    for (int pass = 0; pass < 100 && loader->activeCount() > 0; ++pass) loader->update();
    messages_->dispatchImmediate(1.0f / 30.0f);
    messages_->dispatchMain(1.0f / 30.0f);
    ovn::test::runExecuteFrame(&root_);
    // The scene look's task waits for its files here: its blend is stepped
    // as its execute steps it.
    if (SceneEffectArea* area = SceneEffectArea::getInstance()) area->updateBlurWeight(1.0f / 30.0f);
  }
  void press() {
    pad().pressed = ovn::PAD_MENU_CIRCLE;
    step();
    pad().pressed = 0;
  }
  bool request(const char* key, Event2DTogaki* togaki = nullptr) {
    MessageRequest line;
    line.requester = &requester_;
    ovn::TextDatabaseSystem::instance()->getTextRecord(line.text, ovn::crc32String(key));
    return (togaki ? togaki : togaki_)->requestMessage(line);
  }
  // Decide on every complete page until the line has ended.
  void untilFinished() {
    for (int i = 0; i < 200 && status() == Event2DMessageBase::kInProgress; ++i) {
      if (togaki_->cursorShown()) {
        press();
      } else {
        step();
      }
    }
  }
  // Frames until the page is complete (the cursor shows) or the line ends.
  void untilPageComplete() {
    for (int i = 0; i < 60 && !togaki_->cursorShown() && togaki_->lineState() != Event2DMessageBase::kIdle; ++i) {
      step();
    }
  }
  std::int32_t status() const { return togaki_->getRequestStatus(&requester_); }
  // The backlog entries: [kind, page end] and the key's id each.
  std::vector<std::vector<std::int32_t>> backlog() {
    std::vector<std::vector<std::int32_t>> out;
    for (const message::messageData& m : posts(Event2DTogaki::kCodeBacklogLine)) {
      out.push_back({m.data.intsB.at(0), m.data.intsB.at(1), m.data.intsA.at(0)});
    }
    return out;
  }
  // What was posted up to now (the messages delivered first).
  std::vector<message::messageData> posts(std::int32_t code) {
    messages_->dispatchImmediate(0.0f);
    messages_->dispatchMain(0.0f);
    return seen(code);
  }
  static std::int32_t id(const char* key) { return static_cast<std::int32_t>(ovn::crc32String(key)); }

  Event2DTogaki* togaki_ = nullptr;
  D2aTogakiMessage* view_ = nullptr;
  MessageRequester requester_;
};

TEST_F(Event2DTogakiTest, TheEventManagerMakesBothSlotsOnTheirWindows) {
  char name[32];
  togaki_->debugName(name, sizeof name);
  EXPECT_STREQ(name, "EVENT_2D_TOGAKI(B)");
  Event2DTogaki::getInstance(1)->debugName(name, sizeof name);
  EXPECT_STREQ(name, "EVENT_2D_TOGAKI(W)");
  EXPECT_EQ(Event2DTogaki::getInstance(1)->window(), D2aTogakiMessage::getInstance(1));
  EXPECT_EQ(view_->parent(), manager_);
  EXPECT_EQ(Event2DTogaki::createInstance(nullptr, 2), nullptr);
  manager_->clearTasks();
  EXPECT_EQ(Event2DTogaki::getInstance(0), nullptr);
  EXPECT_EQ(D2aTogakiMessage::getInstance(0), view_);
}

TEST_F(Event2DTogakiTest, ATwoPageTextPagesOnDecideWithItsVoicesCursorAndBacklog) {
  ASSERT_TRUE(request("NARR_TWO"));
  untilPageComplete();
  ASSERT_TRUE(togaki_->cursorShown());
  EXPECT_EQ(posts(Event2DTogaki::kCodeOpened).size(), 1u);
  EXPECT_TRUE(view_->shown_);
  EXPECT_EQ(togaki_->pageNumber(), 1);
  EXPECT_EQ(togaki_->pageStart(), 0);
  EXPECT_EQ(togaki_->pageEnd(), 11);
  EXPECT_EQ(togaki_->revealed(), 11);
  EXPECT_STREQ(togaki_->pageVoice(), "VO_NARR_0");
  EXPECT_EQ(backlog(), (std::vector<std::vector<std::int32_t>>{{2, 11, id("NARR_TWO")}}));
  EXPECT_TRUE(manager_->isBacklogAvailable());
  // Auto mode off: the complete page waits for decide.
  for (int i = 0; i < 120; ++i) step();
  EXPECT_EQ(togaki_->pageNumber(), 1);
  press();
  EXPECT_EQ(togaki_->pageNumber(), 2);
  EXPECT_EQ(togaki_->pageStart(), 11 + Event2DTogaki::kPageMarkLength);
  EXPECT_EQ(togaki_->pageEnd(), -1);
  EXPECT_STREQ(togaki_->pageVoice(), "VO_NARR_1");
  EXPECT_TRUE(togaki_->pageAdvanced());
  EXPECT_TRUE(Event2DTogaki::isPageAdvanced());
  EXPECT_FALSE(togaki_->cursorShown());
  untilPageComplete();
  EXPECT_EQ(backlog().size(), 2u);
  EXPECT_EQ(backlog()[1], (std::vector<std::int32_t>{2, -1, id("NARR_TWO")}));
  // Decide on the last page ends the text; window mode 1 closes it.
  press();
  for (int i = 0; i < 60 && status() == Event2DMessageBase::kInProgress; ++i) step();
  EXPECT_EQ(status(), Event2DMessageBase::kFinished);
  EXPECT_FALSE(view_->shown_);
  EXPECT_EQ(view_->getAnimState(), D2aMessageBase::kAnimClosed);
  EXPECT_EQ(posts(Event2DTogaki::kCodeClosed).size(), 1u);
}

TEST_F(Event2DTogakiTest, AutoModeTurnsACompletePageAfterThreeSeconds) {
  eventAutoAdvanceFlag = 1;
  ASSERT_TRUE(request("NARR_THREE"));
  untilPageComplete();
  ASSERT_EQ(togaki_->pageNumber(), 1);
  // No page voice plays: 3.0 s of frames, the page turns on the 90th.
  for (int i = 0; i < 89; ++i) step();
  EXPECT_EQ(togaki_->pageNumber(), 1);
  step();
  step();
  EXPECT_EQ(togaki_->pageNumber(), 2);
  EXPECT_STREQ(togaki_->pageVoice(), "");
}

TEST_F(Event2DTogakiTest, WindowModesZeroAndTwoStayOpenOneAndThreeClose) {
  ASSERT_TRUE(request("NARR_THREE"));
  untilFinished();
  ASSERT_EQ(status(), Event2DMessageBase::kFinished);
  EXPECT_EQ(backlog().size(), 3u);
  EXPECT_EQ(view_->getAnimState(), D2aMessageBase::kAnimOpen);
  EXPECT_TRUE(view_->shown_);
  EXPECT_TRUE(posts(Event2DTogaki::kCodeClosed).empty());
  // The next text goes on in the open window; its mode 3 closes it, and its
  // voice name does not fit: no voice.
  ASSERT_TRUE(request("NARR_CUT"));
  step();
  EXPECT_EQ(posts(Event2DTogaki::kCodeOpened).size(), 2u);
  untilFinished();
  EXPECT_STREQ(togaki_->pageVoice(), "");
  EXPECT_EQ(status(), Event2DMessageBase::kFinished);
  EXPECT_EQ(view_->getAnimState(), D2aMessageBase::kAnimClosed);
  EXPECT_EQ(posts(Event2DTogaki::kCodeClosed).size(), 1u);
}

TEST_F(Event2DTogakiTest, HoldingTheHideKeyHidesTheWindowAndTheOverrideAndPagesWait) {
  SceneEffectArea* area = SceneEffectArea::createInstance(&root_);
  ASSERT_NE(area, nullptr);
  ASSERT_TRUE(request("NARR_TWO"));
  untilPageComplete();
  EXPECT_TRUE(area->blurOn_);
  pad().held = ovn::PAD_R;
  step();
  EXPECT_EQ(togaki_->windowShown_, 0);
  EXPECT_FALSE(view_->shown_);
  EXPECT_FALSE(area->blurOn_);
  EXPECT_EQ(area->blurWeight_, 0.0f);
  press();
  EXPECT_EQ(togaki_->pageNumber(), 1);
  pad().held = 0;
  pad().released = ovn::PAD_R;
  step();
  pad().released = 0;
  EXPECT_EQ(togaki_->windowShown_, 1);
  EXPECT_TRUE(view_->shown_);
  EXPECT_TRUE(area->blurOn_);
  EXPECT_EQ(area->blurWeight_, 1.0f);
  std::vector<std::pair<std::int32_t, std::int32_t>> posted;
  posts(0);
  for (const message::messageData& m : seen_) {
    if (m.code == Event2DTogaki::kCodeWindowHidden || m.code == Event2DTogaki::kCodeWindowHiddenSecond) {
      posted.push_back({m.code, m.data.bools.at(0)});
    }
  }
  const std::vector<std::pair<std::int32_t, std::int32_t>> expected = {
      {Event2DTogaki::kCodeWindowHidden, 0}, {Event2DTogaki::kCodeWindowHiddenSecond, 0},
      {Event2DTogaki::kCodeWindowHidden, 1}, {Event2DTogaki::kCodeWindowHiddenSecond, 1}};
  EXPECT_EQ(posted, expected);
  // The close waits for the override to blend out.
  untilFinished();
  EXPECT_EQ(status(), Event2DMessageBase::kFinished);
  EXPECT_FALSE(area->isBlurFading());
  EXPECT_EQ(area->blurWeight_, 0.0f);
}

TEST_F(Event2DTogakiTest, ASkipInPageTwoOfThreePostsTheRemainingPagesOnce) {
  ASSERT_TRUE(request("NARR_THREE"));
  untilPageComplete();
  press();
  ASSERT_EQ(togaki_->pageNumber(), 2);
  togaki_->logLine("NARR_THREE");
  // Pages 1 (completed), then 2 and 3 from the skip.
  EXPECT_EQ(backlog(), (std::vector<std::vector<std::int32_t>>{{2, 4, id("NARR_THREE")},
                                                               {2, 21, id("NARR_THREE")},
                                                               {2, -1, id("NARR_THREE")}}));
  // Another text is logged whole from its start.
  togaki_->logLine("NARR_TWO");
  EXPECT_EQ(backlog().size(), 5u);
  EXPECT_EQ(backlog()[3], (std::vector<std::int32_t>{2, 11, id("NARR_TWO")}));
  togaki_->windowShown_ = 0;
  Event2DTogaki::showWindow();
  EXPECT_EQ(togaki_->windowShown_, 1);
  togaki_->closeNow();
  EXPECT_EQ(togaki_->step(), Event2DTogaki::kStepClosing);
  EXPECT_EQ(togaki_->lineState(), Event2DMessageBase::kClosing);
  EXPECT_EQ(posts(Event2DTogaki::kCodeClosed).size(), 1u);
}

TEST_F(Event2DTogakiTest, TheFadeTagTypesEachPageAndStopsAtItsMark) {
  // Message speed 1 and the window's text drawn every frame: the fade tag
  // reveals, and the mark turns its page with slot 0's page turn.
  GameTask::getInstance()->setMessageSpeed(1);
  ovn::TextTagGameQueries queries;
  queries.advanceRequest = &Event2DTogaki::isPageAdvanced;
  ovn::installTextTagGameQueries(queries);
  auto typing = [this] {
    step();
    if (view_->shown_ && view_->textMessage()) view_->textMessage()->draw(1.0f / 30.0f);
  };
  ASSERT_TRUE(request("NARR_TWO"));
  std::vector<std::int32_t> revealed;
  for (int i = 0; i < 200 && !togaki_->cursorShown(); ++i) {
    typing();
    if (revealed.empty() || revealed.back() != togaki_->revealed()) revealed.push_back(togaki_->revealed());
  }
  ASSERT_TRUE(togaki_->cursorShown());
  // Typed character by character up to the mark, never past it.
  EXPECT_GT(revealed.size(), 5u);
  EXPECT_EQ(revealed.back(), 11);
  for (int i = 0; i < 30; ++i) typing();
  EXPECT_EQ(togaki_->revealed(), 11);
  EXPECT_EQ(togaki_->pageNumber(), 1);
  // Fast forward turns the complete page on the next frame, and the second
  // page types on from behind the mark.
  eventFastForwardFlag = 1;
  typing();
  eventFastForwardFlag = 0;
  EXPECT_EQ(togaki_->pageNumber(), 2);
  for (int i = 0; i < 200 && !togaki_->cursorShown(); ++i) typing();
  EXPECT_TRUE(togaki_->cursorShown());
  EXPECT_EQ(togaki_->revealed(), 18);
  ovn::installTextTagGameQueries(ovn::TextTagGameQueries{});
}

TEST_F(Event2DTogakiTest, AStageResetEndsTheTextAndADestroyedWindowLeavesItsSlot) {
  ASSERT_TRUE(request("NARR_TWO"));
  untilPageComplete();
  manager_->clearTasks();
  EXPECT_EQ(posts(Event2DTogaki::kCodeClosed).size(), 2u);  // both slots end
  EXPECT_FALSE(view_->shown_);
  // The window table forgets a destroyed window; a new one takes the slot.
  manager_->setTask(0x4);
  togaki_ = Event2DTogaki::getInstance(0);
  view_->destroyNow();
  EXPECT_EQ(D2aTogakiMessage::getInstance(0), nullptr);
  EXPECT_EQ(togaki_->window(), nullptr);
  // Its controller's lines end without it.
  ASSERT_TRUE(request("NARR_TWO"));
  for (int i = 0; i < 5 && status() == Event2DMessageBase::kInProgress; ++i) step();
  EXPECT_EQ(status(), Event2DMessageBase::kFinished);
  D2aTogakiMessage* again = D2aTogakiMessage::createInstance(manager_, 0);
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(D2aTogakiMessage::getInstance(0), again);
}

}  // namespace
}  // namespace vask
