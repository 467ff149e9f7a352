// The tutorial controller and its page view over their layouts, the
// tutorial database, the text database and the pause task: requests shown
// at once or queued once each, the next one starting after the previous
// one's textures are released with pause bit 32 held throughout, the
// already-seen and unknown requests, a forced close dropping the queue, a
// pause of the pause menu waited for (a missing pause task waits for
// nothing); the pages' key help, arrows, turns and change animation, the
// picture slots (a page without a picture shows the dummy) and the
// keyboard's wording; a turn past either end refused aloud, a key pressed
// while the page plays in kept.
#include "game/event/event2d/event2d_tutorial.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/app/cpad.h"
#include "engine/app/message/message_system.h"
#include "engine/app/root_task.h"
#include "engine/core/localisation.h"
#include "engine/input/controller.h"
#include "engine/input/pad_buttons.h"
#include "engine/render/frame/render_manager.h"
#include "engine/render/resource/texture.h"
#include "engine/text/d2a_task.h"
#include "engine/text/text_database_system.h"
#include "game/database/tutorial.h"
#include "game/event/view/d2a_tutorial_message.h"
#include "game/stage/pause_task.h"
#include "game/ui/menu_input.h"
#include "tests/game/database/database_fixture.h"
#include "tests/game/ui/d2a_object_reads.h"
#include "tests/support/database_cell_writer.h"
#include "tests/support/dds_writer.h"
#include "tests/support/task_frames.h"
#include "tests/support/text_database_writer.h"
#include "tests/support/tutorial_layout_writer.h"

namespace vask {
namespace event2d_tutorial_test {

constexpr float kTutorialFrame = 1.0f / 30.0f;
using T = Event2DTutorial;
using V = D2aTutorialMessage;
using Cursor = D2aObjTutorialCursor;
using ovn::test::KeyedCell;
using test::messageText;

std::vector<std::string> playedSounds;
void notePlayed(const char* cue) { playedSounds.emplace_back(cue); }

class Event2DTutorialTest : public test::DatabaseFixture {
protected:
  void SetUp() override {
    DatabaseFixture::SetUp();
    messages_ = message::MessageSystem::create(nullptr);
    ovn::RenderManager::create();
    ovn::Controller::create();
    for (const ovn::test::TheaterLayoutFile& file : ovn::test::tutorialLayoutFiles()) addFile(file.name.c_str(), file.bytes);
    addFile("p.dds", ovn::test::makeDds2D(16, 16, 1, 28).bytes());
    ovn::TextDatabaseSystem* texts = ovn::TextDatabaseSystem::createInstance();
    std::vector<ovn::test::TextDbEntry> entries;
    for (int i = 1; i <= 5; ++i) entries.push_back({.key = "BODY_" + std::to_string(i), .text = u"body " + std::u16string(1, u'0' + i)});
    entries.push_back({.key = "TITLE_3", .text = u"third"});
    entries.push_back({.key = V::kKeyboardBody, .text = u"pad"});
    entries.push_back({.key = V::kKeyboardBodyWin, .text = u"keys"});
    const std::vector<std::uint8_t> file = ovn::test::writeTextDatabase(entries);
    ASSERT_TRUE(texts->addLoadedFile(file.data(), file.size()));
    // Tutorial 1: one page with the picture "p.dds"; 2: five pages, the
    // second without a picture; 3 and 4: one page each without one.
    std::vector<std::vector<KeyedCell>> rows = {{i(1), s("TITLE_1"), s("BODY_1"), s("p.dds")}};
    for (int n = 1; n <= 5; ++n) rows.push_back({i(2), s("TITLE_" + std::to_string(n)), s("BODY_" + std::to_string(n)), s(n == 2 ? "" : "p.dds")});
    rows.push_back({i(3), s("TITLE_1"), s(V::kKeyboardBody), s("")});
    rows.push_back({i(4), s("TITLE_1"), s("BODY_1"), s("")});
    addFile(Tutorial::kPath,
            ovn::test::writeKeyedCellFile(
                9, {ovn::test::dbCellTable("tutorial", {"id", "title_text_id", "body_text_id_steam", "image_filename_steam"}, rows)})
                .bytes);
    Tutorial::createInstance();
    ASSERT_TRUE(load(*Tutorial::getInstance()));
    root_ = ovn::RootTask::create();
    ovn::TaskBase* owner = new ("Owner") ovn::TaskBase(root_, "Owner", 0, 0);
    root_->queryChildren();
    pause_ = PauseTask::createInstance(owner);
    root_->queryChildren();
    ASSERT_NE(pause_, nullptr);
    tutorial_ = T::createInstance(root_);
    ASSERT_NE(tutorial_, nullptr);
    EXPECT_EQ(T::createInstance(root_), tutorial_);
    EXPECT_EQ(tutorial_->kind(), 18);
    for (int n = 0; n < 100 && tutorial_->state() == T::kIdle && tutorial_->EventSubTask::state() != EventSubTask::kStateStarted; ++n) frame();
    ASSERT_EQ(tutorial_->EventSubTask::state(), EventSubTask::kStateStarted);
    ended_ = messages_->subscribe(32, [this](const message::messageData& m) {
      if (m.code == T::kCodeTutorialEnded) endedIds_.push_back(m.data.intsB.at(0));
    });
    playedSounds.clear();
    setUiSoundEcho(&notePlayed);
  }
  void TearDown() override {
    setUiSoundEcho(nullptr);
    messages_->unsubscribe(ended_);
    T::destroyInstance();
    root_->destroyNow();
    Tutorial::destroyInstance();
    ovn::TextDatabaseSystem::destroyInstance();
    ovn::Controller::destroy();
    ovn::RenderManager::destroy();
    ovn::Loader::getInstance()->collect(true);
    messages_->destroyNow();
    DatabaseFixture::TearDown();
  }
  static KeyedCell i(std::int32_t v) { return KeyedCell::integer(v); }
  static KeyedCell s(const std::string& v) { return KeyedCell::string(v); }
  // One frame with pressed on the current pad: the loader, the tree (the
  // view and the pause task), the controller as the event manager steps
  // it, the pause's swap and the messages.
  void frame(std::uint64_t pressed = 0) {
    settle();
    ovn::Controller* controller = ovn::Controller::getInstance();
    ovn::Controller::PadSlot& pad = controller->slot(static_cast<std::int32_t>(controller->getCurrentPad()));
    pad.pressed = pressed;
    ovn::test::runExecuteFrame(root_, kTutorialFrame);
    if (pause_ && pause_->isPaused()) {
      tutorial_->executePaused(kTutorialFrame);
    } else {
      tutorial_->update(kTutorialFrame);
    }
    pad.pressed = 0;
    if (pause_) pause_->swapStep();
    messages_->dispatchMain(kTutorialFrame);
  }
  void untilState(std::int32_t state) {
    for (int n = 0; n < 200 && !tutorial_->isState(state); ++n) frame();
    ASSERT_EQ(tutorial_->state(), state);
  }
  V* view() const { return tutorial_->view(); }

  message::MessageSystem* messages_ = nullptr;
  ovn::RootTask* root_ = nullptr;
  PauseTask* pause_ = nullptr;
  T* tutorial_ = nullptr;
  std::int32_t ended_ = -1;
  std::vector<std::int32_t> endedIds_;
};

TEST_F(Event2DTutorialTest, RequestsShowTheFirstQueueTheOthersOnceAndHoldThePauseUntilTheLast) {
  EXPECT_EQ(tutorial_->request(1, true, false), 1);
  EXPECT_EQ(tutorial_->request(2, true, false), 0);
  EXPECT_EQ(tutorial_->request(2, true, false), 0);  // already queued
  EXPECT_EQ(tutorial_->request(1, true, false), 0);  // on screen
  EXPECT_EQ(tutorial_->request(4, false, false), 0);
  EXPECT_EQ(tutorial_->request(99, true, false), 0);  // unknown
  ASSERT_EQ(tutorial_->queuedCount(), 2u);
  EXPECT_EQ(tutorial_->queuedId(0), 2);
  EXPECT_EQ(tutorial_->queuedId(1), 4);
  untilState(T::kShown);
  EXPECT_TRUE(pause_->isPausedBy(T::kPauseBit));
  EXPECT_TRUE(tutorial_->isShowingOrQueued());
  frame(ovn::PAD_MENU_CROSS);
  EXPECT_EQ(tutorial_->state(), T::kClosing);
  untilState(T::kIdle);
  EXPECT_EQ(endedIds_, std::vector<std::int32_t>{1});
  EXPECT_EQ(tutorial_->currentId(), 2);
  // The second waits for the first's textures: released on the seventh
  // update after the close, the pause held all along.
  std::int32_t updates = 1;
  while (tutorial_->isReleasePending() && updates < 20) {
    EXPECT_TRUE(tutorial_->isBusy());
    EXPECT_TRUE(pause_->isPausedBy(T::kPauseBit)) << updates;
    frame();
    ++updates;
  }
  EXPECT_EQ(updates, 7);
  untilState(T::kShown);
  EXPECT_EQ(tutorial_->textureCount(), 5u);  // one slot per page
  EXPECT_TRUE(pause_->isPausedBy(T::kPauseBit));
  // A forced close drops the queue (tutorial 4) and closes without cancel.
  tutorial_->forceClose();
  frame();
  EXPECT_EQ(tutorial_->state(), T::kClosing);
  EXPECT_EQ(tutorial_->queuedCount(), 0u);
  untilState(T::kIdle);
  for (int n = 0; n < 3; ++n) frame();
  EXPECT_FALSE(pause_->isPaused());
  EXPECT_EQ(endedIds_, (std::vector<std::int32_t>{1, 2}));
  EXPECT_FALSE(tutorial_->isShowingOrQueued());
}

TEST_F(Event2DTutorialTest, AnAlreadySeenRequestReportsTheTutorialOnScreenOrNone) {
  EXPECT_EQ(tutorial_->request(1, false, true), 0);
  frame();
  EXPECT_EQ(endedIds_, std::vector<std::int32_t>{0});
  EXPECT_EQ(tutorial_->request(1, false, false), 1);
  EXPECT_EQ(tutorial_->request(4, false, true), 0);
  EXPECT_EQ(tutorial_->request(99, false, true), 0);  // unknown: nothing posted
  frame();
  EXPECT_EQ(endedIds_, (std::vector<std::int32_t>{0, 1}));
  EXPECT_EQ(tutorial_->currentId(), 0);
}

TEST_F(Event2DTutorialTest, APauseOfThePauseMenuIsWaitedForAndAMissingPauseTaskWaitsForNothing) {
  pause_->requestPause(2);  // the pause menu's
  pause_->swapStep();
  ASSERT_TRUE(pause_->isPaused());
  ASSERT_EQ(tutorial_->request(1, true, false), 1);
  for (int n = 0; n < 5; ++n) frame();
  EXPECT_EQ(tutorial_->state(), T::kIdle);
  EXPECT_FALSE(pause_->isPauseRequested(T::kPauseBit));
  pause_->requestResume(2);
  untilState(T::kShown);
  EXPECT_TRUE(pause_->isPausedBy(T::kPauseBit));
  frame(ovn::PAD_MENU_CROSS);
  untilState(T::kIdle);
  for (int n = 0; n < 10; ++n) frame();

  pause_->end();
  pause_ = nullptr;
  ASSERT_EQ(tutorial_->request(4, true, false), 4);
  untilState(T::kShown);
}

TEST_F(Event2DTutorialTest, ATutorialWaitingForThePauseThroughAStageResetKeepsItsPicture) {
  pause_->requestPause(2);
  pause_->swapStep();
  ASSERT_EQ(tutorial_->request(1, true, false), 1);
  frame();
  tutorial_->reset();
  pause_->requestResume(2);
  untilState(T::kShown);
  for (int n = 0; n < 10; ++n) frame();
  ASSERT_EQ(tutorial_->textureCount(), 1u);
  EXPECT_NE(view()->imageTexture(), nullptr);
}

TEST_F(Event2DTutorialTest, PagesShowTheirKeyHelpAndTurnWithTheChangeAnimation) {
  ASSERT_EQ(tutorial_->request(1, false, false), 1);
  untilState(T::kShown);
  EXPECT_STREQ(view()->keyHelp().c_str(), T::kKeyHelpSingle);
  ASSERT_NE(view()->backCursor().task(), nullptr);
  EXPECT_EQ(view()->backCursor().task()->flags_ & ovn::D2aTask::kFlagDisplay, 0);  // no arrows
  EXPECT_EQ(view()->nextCursor().task()->flags_ & ovn::D2aTask::kFlagDisplay, 0);
  // "p.dds" was asked for as "p.gxt", which the loader reads as "p.dds".
  ASSERT_EQ(tutorial_->textureCount(), 1u);
  frame(ovn::PAD_MENU_CROSS);
  untilState(T::kIdle);
  for (int n = 0; n < 10; ++n) frame();

  ASSERT_EQ(tutorial_->request(2, false, false), 2);
  untilState(T::kShown);
  EXPECT_EQ(tutorial_->page(), 0);
  EXPECT_STREQ(view()->keyHelp().c_str(), T::kKeyHelpMiddle);
  EXPECT_TRUE(view()->backCursor().isState(Cursor::kLoopPassive));
  EXPECT_NE(view()->nextCursor().task()->flags_ & ovn::D2aTask::kFlagDisplay, 0);
  playedSounds.clear();
  frame(ovn::PAD_KEY_LEFT);  // before the first page: refused
  EXPECT_EQ(tutorial_->page(), 0);
  EXPECT_FALSE(view()->mainState().isState(D2aObjTutorialMain::kChangeBack));
  EXPECT_EQ(playedSounds, std::vector<std::string>{"SYS_WARN"});
  frame(ovn::PAD_KEY_RIGHT);
  for (int n = 0; n < 40; ++n) frame();
  EXPECT_EQ(tutorial_->page(), 1);
  EXPECT_EQ(messageText(view()->layout(), "m_text_00"), u"body 2");
  frame(ovn::PAD_KEY_RIGHT);
  // Page 2 to 3 of 5: the title at once, the body from the middle of
  // "change_next" on; the next arrow flashes and loops again.
  EXPECT_EQ(messageText(view()->layout(), "m_title_00"), u"third");
  EXPECT_EQ(messageText(view()->layout(), "m_text_00"), u"body 2");
  EXPECT_TRUE(view()->mainState().isState(D2aObjTutorialMain::kChangeNext));
  EXPECT_TRUE(view()->pageState().isState(D2aObjTutorialMain::kChangeNext));
  EXPECT_TRUE(view()->nextCursor().isState(Cursor::kActiveToLoop));
  for (int n = 0; n < 40; ++n) frame();
  EXPECT_EQ(messageText(view()->layout(), "m_text_00"), u"body 3");
  EXPECT_TRUE(view()->nextCursor().isState(Cursor::kLoop));
  EXPECT_TRUE(view()->mainState().isState(D2aObjTutorialMain::kLoop));
  for (std::uint64_t key : {ovn::PAD_KEY_RIGHT, ovn::PAD_MENU_CIRCLE}) {
    frame(key);
    for (int n = 0; n < 40; ++n) frame();
  }
  EXPECT_EQ(tutorial_->page(), 4);
  EXPECT_STREQ(view()->keyHelp().c_str(), T::kKeyHelpLast);
  EXPECT_TRUE(view()->nextCursor().isState(Cursor::kLoopPassive));
  for (std::uint64_t key : {ovn::PAD_KEY_RIGHT, ovn::PAD_MENU_CIRCLE}) {
    playedSounds.clear();
    frame(key);  // past the last page: refused
    EXPECT_EQ(tutorial_->page(), 4);
    EXPECT_TRUE(view()->mainState().isState(D2aObjTutorialMain::kLoop));
    EXPECT_EQ(playedSounds, std::vector<std::string>{"SYS_WARN"});
  }
}

TEST_F(Event2DTutorialTest, AKeyPressedWhileThePagePlaysInIsTakenOnceItShows) {
  ASSERT_EQ(tutorial_->request(2, false, false), 2);
  untilState(T::kOpening);
  frame(ovn::PAD_KEY_RIGHT);
  ASSERT_TRUE(tutorial_->isState(T::kOpening));
  EXPECT_EQ(tutorial_->page(), 0);
  untilState(T::kShown);
  frame();
  EXPECT_EQ(tutorial_->page(), 1);
  EXPECT_EQ(playedSounds, std::vector<std::string>{"SYS_CURSOLE"});
  frame(ovn::PAD_MENU_CROSS);
  untilState(T::kIdle);
  for (int n = 0; n < 10; ++n) frame();
  // The cancel key likewise: it closes the next one as it shows.
  ASSERT_EQ(tutorial_->request(1, false, false), 1);
  untilState(T::kOpening);
  playedSounds.clear();
  frame(ovn::PAD_MENU_CROSS);
  EXPECT_TRUE(playedSounds.empty());
  untilState(T::kClosing);
  EXPECT_EQ(playedSounds, std::vector<std::string>{"SYS_CANCEL"});
}

TEST_F(Event2DTutorialTest, APageWithoutAPictureShowsTheDummyAndTheKeyboardChangesTheWording) {
  ASSERT_EQ(tutorial_->request(3, false, false), 3);
  untilState(T::kShown);
  ASSERT_EQ(tutorial_->textureCount(), 1u);
  EXPECT_EQ(messageText(view()->layout(), "m_text_00"), u"pad");
  // Without pads the keyboard is the active device: the next frame shows
  // its wording, and the pad's again once the keyboard is gone.
  ovn::CPAD::create(0);
  ASSERT_NE(ovn::CPAD::getInstance(), nullptr);
  ovn::CPAD::getInstance()->update(kTutorialFrame);
  ASSERT_TRUE(ovn::CPAD::getInstance()->isKeyboardActive());
  frame();
  EXPECT_EQ(messageText(view()->layout(), "m_text_00"), u"keys");
  ovn::CPAD::destroy();  // which takes the controller with it
  ovn::Controller::create();
  frame();
  EXPECT_EQ(messageText(view()->layout(), "m_text_00"), u"pad");
}

// Language 14 sets its bodies 1.01 times larger: the body's box grows once,
// when the page view binds its layout.
// What a kept controller shows: its own records, the view's, both layouts'
// frames and flags and the texts the view writes.
std::string lookOf(T& t) {
  V* v = t.view();
  std::string out = std::to_string(t.state()) + " p" + std::to_string(t.page()) + " id" + std::to_string(t.currentId()) + " q";
  for (std::uint32_t n = 0; n < t.queuedCount(); ++n) out += std::to_string(t.queuedId(n)) + ",";
  out += " t" + std::to_string(t.textureCount()) + " r" + std::to_string(t.isReleasePending()) + " b" + std::to_string(t.isBusy());
  out += " v" + std::to_string(v->state()) + " " + std::to_string(v->lastPage()) + "/" + std::to_string(v->pageCount()) + " d" +
         std::to_string(v->drawEnabled()) + " i" + std::to_string(v->imageTexture() != nullptr) + " " + v->keyHelp().c_str() + " " +
         v->bodyTextId().c_str();
  for (const D2aObjBase* state : {static_cast<const D2aObjBase*>(&v->mainState()), static_cast<const D2aObjBase*>(&v->pageState()),
                                  static_cast<const D2aObjBase*>(&v->backCursor()), static_cast<const D2aObjBase*>(&v->nextCursor())}) {
    out += " s" + std::to_string(state->state()) + std::to_string(state->isPlaying()) + std::to_string(state->ended_) +
           std::to_string(state->finished_);
  }
  out += std::to_string(v->backCursor().activeEnded_) + std::to_string(v->nextCursor().activeEnded_);
  for (ovn::D2aTask* task : {v->layout(), v->pageLayout(), v->backCursor().task(), v->nextCursor().task()}) {
    out += task ? " f" + std::to_string(task->frame()) + ":" + std::to_string(task->flags_) : " -";
  }
  for (const char* name : {"m_text_00", "m_title_00", "m_keyhelp"}) {
    out += " ";
    for (char16_t c : messageText(v->layout(), name)) out += static_cast<char>(c);
  }
  out += " ";
  if (v->pageLayout()) {
    for (char16_t c : messageText(v->pageLayout(), "m_page_00")) out += static_cast<char>(c);
  }
  return out;
}

TEST_F(Event2DTutorialTest, AKeptControllerResetPlaysAsANewOne) {
  EXPECT_FALSE(tutorial_->resetToLoaded());  // nothing recorded yet
  ASSERT_TRUE(tutorial_->keepLoadedState());
  const std::string fresh = lookOf(*tutorial_);
  // Tutorial 2 turned to its third page, stopped in the middle of a turn
  // with two more queued: every record the controller and view keep is
  // away from a new one's.
  const auto use = [this] {
    std::vector<std::string> looks;
    const auto step = [&](std::uint64_t key) {
      frame(key);
      looks.push_back(lookOf(*tutorial_));
    };
    EXPECT_EQ(tutorial_->request(2, false, false), 2);
    EXPECT_EQ(tutorial_->request(4, false, false), 0);
    EXPECT_EQ(tutorial_->request(1, false, false), 0);
    for (int n = 0; n < 30; ++n) step(0);
    for (std::uint64_t key : {ovn::PAD_KEY_RIGHT, ovn::PAD_MENU_CIRCLE}) {
      step(key);
      for (int n = 0; n < 40; ++n) step(0);
    }
    step(ovn::PAD_KEY_RIGHT);
    for (int n = 0; n < 3; ++n) step(0);
    return looks;
  };
  const std::vector<std::string> first = use();
  ASSERT_EQ(tutorial_->page(), 3);
  ASSERT_TRUE(view()->mainState().isState(D2aObjTutorialMain::kChangeNext));
  ASSERT_NE(lookOf(*tutorial_), fresh);

  ASSERT_TRUE(tutorial_->resetToLoaded());
  EXPECT_EQ(lookOf(*tutorial_), fresh);
  EXPECT_EQ(tutorial_->textureCount(), 0u);
  // The same requests and presses play frame for frame as they did on the
  // new controller.
  EXPECT_EQ(use(), first);
  // A second reset right after the first changes nothing more.
  ASSERT_TRUE(tutorial_->resetToLoaded());
  ASSERT_TRUE(tutorial_->resetToLoaded());
  EXPECT_EQ(lookOf(*tutorial_), fresh);
}

class Event2DTutorialLanguage14Test : public Event2DTutorialTest {
protected:
  void SetUp() override {
    language_ = ovn::getLanguageIndex();
    ovn::setLanguageIndex(14);
    Event2DTutorialTest::SetUp();
  }
  void TearDown() override {
    Event2DTutorialTest::TearDown();
    ovn::setLanguageIndex(static_cast<std::uint32_t>(language_));
  }
  std::int32_t language_ = 0;
};

TEST_F(Event2DTutorialLanguage14Test, TheBodyIsSetOnePercentLarger) {
  ASSERT_EQ(tutorial_->request(2, false, false), 2);
  untilState(T::kShown);
  EXPECT_FLOAT_EQ(view()->languageTextScale(), V::kLanguage14TextScale);
  EXPECT_FLOAT_EQ(test::objectPos(view()->layout(), "m_text_00", 2), ovn::test::kTutorialBodyTextSize * 1.01f);
  EXPECT_FLOAT_EQ(test::objectPos(view()->layout(), "m_text_00", 3), ovn::test::kTutorialBodyTextSize * 1.01f);
  // Turning pages does not grow it again.
  frame(ovn::PAD_KEY_RIGHT);
  for (int n = 0; n < 20; ++n) frame();
  EXPECT_EQ(tutorial_->page(), 1);
  EXPECT_FLOAT_EQ(test::objectPos(view()->layout(), "m_text_00", 2), ovn::test::kTutorialBodyTextSize * 1.01f);
}

}  // namespace event2d_tutorial_test
}  // namespace vask
