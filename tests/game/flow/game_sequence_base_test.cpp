// The scene-task base: its loading states (with and without the loading
// screen), its clocks, the pause messages, the play time written into the
// user data, the tutorials shown once per record, the save/load menu at the
// end of a scene, the help bar hidden when a scene ends, and the exit
// requests of the stage-based scenes.
#include "game/flow/game_sequence_base.h"

#include <gtest/gtest.h>

#include "game/event/event2d/event2d_tutorial.h"
#include "game/flow/now_loading_task.h"
#include "game/flow/save_load_menu_task.h"
#include "game/menu/overlay/d2a_scroll_info.h"
#include "game/save/user_options.h"
#include "game/save/user_slot_data.h"
#include "game/sound/sound_manager.h"
#include "game/ui/common_dialog.h"
#include "tests/game/flow/flow_fixture.h"

namespace vask::test {
namespace {

class TestScene final : public ProgressSequenceBase {
public:
  TestScene(ovn::TaskBase* parent, bool chainEnd) : ProgressSequenceBase(parent, "TestScene", chainEnd) {}
  bool loadStep() override { return loaded && ProgressSequenceBase::loadStep(); }
  void start() override { ++starts; }
  void updateStage(float) override { ++updates; }

  bool loaded = true;
  int starts = 0;
  int updates = 0;
};

class GameSequenceBaseTest : public FlowTest {
protected:
  // The common dialog lives outside the scenes, as the game task holds it
  // in the game (the save menu of a scene would make one of its own).
  void SetUp() override {
    FlowTest::SetUp();
    keepDialog();
  }
  void keepDialog() {
    CommonFrexibleDialog* dialog = CommonFrexibleDialog::createInstance(&root_, 0);
    ASSERT_TRUE(runUntil([dialog] { return dialog->isActive(); }));
  }
  TestScene* scene(bool chainEnd = false) {
    auto* made = new ("TestScene") TestScene(&root_, chainEnd);
    made->onLaunched();
    return made;
  }
  // Frames until the scene runs; the frames it took.
  int loadFrames(TestScene* s) {
    int frames = 0;
    while (!s->isActive() && frames < 100) {
      frame();
      ++frames;
    }
    return frames;
  }
};

TEST_F(GameSequenceBaseTest, LoadingStatesWithAndWithoutTheLoadingScreen) {
  NowLoadingTask* screen = NowLoadingTask::create(&root_);
  frame();
  // Loaded at the first ask: no loading screen, state 1 straight to 4.
  TestScene* quick = scene();
  quick->loaded = true;
  frame();  // 0 -> 1
  EXPECT_EQ(quick->loadState(), 1);
  // Its save menu child becomes active in the first pass: loaded at once.
  frame();
  EXPECT_EQ(screen->kind(), NowLoadingTask::kNoRequest);  // never asked for
  EXPECT_TRUE(screen->isIdle());
  EXPECT_EQ(quick->loadState(), 4);
  EXPECT_LT(loadFrames(quick), 3);
  EXPECT_EQ(quick->loadState(), 5);
  EXPECT_EQ(quick->starts, 1);
  endTasks();
  keepDialog();

  screen = NowLoadingTask::create(&root_);
  TestScene* slow = scene();
  slow->loaded = false;
  frame();
  frame();
  EXPECT_TRUE(screen->isShowing());
  EXPECT_EQ(screen->kind(), 2);
  EXPECT_EQ(slow->loadState(), 2);
  frame();
  EXPECT_EQ(slow->loadState(), 2);
  slow->loaded = true;
  EXPECT_LT(loadFrames(slow), 5);
  EXPECT_FALSE(screen->isShowing());  // closed before the scene runs
  EXPECT_EQ(slow->starts, 1);
}

TEST_F(GameSequenceBaseTest, ClocksAndThePauseMessages) {
  TestScene* s = scene();
  loadFrames(s);
  const int updated = s->updates;
  // The clocks as they stood after loading, taken out.
  const double sceneBase = s->sceneClock().totalSeconds();
  for (int i = 0; i < 150 * 30; ++i) s->update(1.0f / 30.0f);
  EXPECT_EQ(s->sceneClock().hours, 0);
  EXPECT_EQ(s->sceneClock().minutes, 2);
  EXPECT_NEAR(s->getSceneSeconds(), 150.0 + sceneBase, 0.05);
  s->update(125.0f);  // one long frame carries two minutes at once
  EXPECT_EQ(s->sceneClock().minutes, 4);
  EXPECT_EQ(s->updates, updated + 150 * 30 + 1);

  // 46 stops the scene's update, both clocks and the save menu until 49.
  const PlayTime scene = s->sceneClock();
  const PlayTime record = s->recordClock();
  s->requestSaveMenu();
  message::messageData pause;
  pause.code = GameSequenceBase::kCodePause;
  s->onMessage(pause);
  for (int i = 0; i < 10; ++i) s->update(1.0f);
  EXPECT_EQ(s->sceneClock(), scene);
  EXPECT_EQ(s->recordClock(), record);
  EXPECT_EQ(s->saveMenuState(), 1);
  EXPECT_EQ(s->updates, updated + 150 * 30 + 1);
  message::messageData resume;
  resume.code = GameSequenceBase::kCodeResume;
  s->onMessage(resume);
  s->update(1.0f);
  EXPECT_EQ(s->saveMenuState(), 2);
  EXPECT_EQ(s->updates, updated + 150 * 30 + 2);

  // 100001 stops the scene clock only; the record clock runs on.
  message::messageData stop;
  stop.code = GameSequenceBase::kCodeClockStop;
  s->onMessage(stop);
  const PlayTime stopped = s->sceneClock();
  s->update(1.0f);
  EXPECT_EQ(s->sceneClock(), stopped);
  EXPECT_FALSE(s->isClockRunning());
  EXPECT_GT(s->recordClock().totalSeconds(), record.totalSeconds() + 1.5);
}

TEST_F(GameSequenceBaseTest, PlayTimeGoesBackIntoTheUserData) {
  TestScene* s = scene();
  UserOptions options;
  options.totalPlayTime.hours = 10;
  UserSlotData record;
  record.setPlayTime(PlayTime{1, 59, 59.5f});
  s->applyUserData(options, record);
  s->update(1.0f);
  s->writeUserData(record);
  s->writeOptions(options);
  EXPECT_EQ(record.playTime(), (PlayTime{2, 0, 0.5f}));
  EXPECT_EQ(options.totalPlayTime, (PlayTime{10, 0, 1.0f}));
  // Applying again starts the record clock afresh from the new base.
  s->applyUserData(options, record);
  s->writeUserData(record);
  EXPECT_EQ(record.playTime(), (PlayTime{2, 0, 0.5f}));
}

TEST_F(GameSequenceBaseTest, AppliedOptionsSetTheMastersVoiceSwitch) {
  SoundManager* sound = SoundManager::createInstance(&root_);
  ASSERT_NE(sound, nullptr);
  ASSERT_TRUE(sound->isMasterVoiceOn());
  TestScene* s = scene();
  UserOptions options;
  UserSlotData record;
  options.setVoiceSwitch(false);
  s->applyUserData(options, record);
  EXPECT_FALSE(sound->isMasterVoiceOn());
  options.setVoiceSwitch(true);
  s->applyUserData(options, record);
  EXPECT_TRUE(sound->isMasterVoiceOn());
}

TEST_F(GameSequenceBaseTest, EachTutorialIsShownOncePerRecord) {
  loadTutorials({5, 7});
  Event2DTutorial* tutorials = Event2DTutorial::createInstance(&root_);
  std::vector<message::messageData>& closed = listen(2048);
  TestScene* s = scene();
  UserOptions options;
  UserSlotData record;
  record.setTutorialState(1, 1);  // tutorial 7 was seen in this record
  s->applyUserData(options, record);
  EXPECT_TRUE(s->hasSeenTutorial(7));

  message::appendData five;
  five.intsB.push(5);
  messages_->post(32, GameSequenceBase::kCodeTutorialRequest, &five, 0, -1);
  messages_->post(32, GameSequenceBase::kCodeTutorialRequest, &five, 0, -1);
  deliver();
  deliver();  // the controller's 100014 for the second request
  deliver();  // the sequence's 220120 for it
  EXPECT_EQ(tutorials->currentId(), 0);
  ASSERT_EQ(closed.size(), 1u);
  EXPECT_EQ(closed[0].code, GameSequenceBase::kCodeTutorialClosed);
  EXPECT_EQ(closed[0].data.intsB.at(0), 5);

  UserSlotData written;
  s->writeUserData(written);
  EXPECT_EQ(written.tutorialState(0), 1);
  EXPECT_EQ(written.tutorialState(1), 1);
}

// A request the controller drops (an id its database lacks) or only queues
// is not a tutorial the player has read: the record keeps it unseen until
// it has come on screen, which a queued one has once it ends.
TEST_F(GameSequenceBaseTest, OnlyATutorialThatCameOnScreenIsSeen) {
  loadTutorials({5, 7});
  Event2DTutorial::createInstance(&root_);
  std::vector<message::messageData>& closed = listen(2048);
  TestScene* s = scene();
  UserOptions options;
  UserSlotData record;
  s->applyUserData(options, record);
  for (const std::int32_t id : {5, 7, 9}) {
    message::appendData request;
    request.intsB.push(id);
    messages_->post(32, GameSequenceBase::kCodeTutorialRequest, &request, 0, -1);
  }
  deliver();
  EXPECT_TRUE(s->hasSeenTutorial(5));   // on screen at once
  EXPECT_FALSE(s->hasSeenTutorial(7));  // queued behind it
  EXPECT_FALSE(s->hasSeenTutorial(9));  // not in the database: dropped
  UserSlotData written;
  s->writeUserData(written);
  EXPECT_EQ(written.tutorialState(0), 1);
  EXPECT_EQ(written.tutorialState(1), 0);
  EXPECT_TRUE(closed.empty());

  message::appendData ended;
  ended.intsB.push(7);
  messages_->post(32, GameSequenceBase::kCodeTutorialEnded, &ended, 0, -1);
  deliver();
  deliver();
  EXPECT_TRUE(s->hasSeenTutorial(7));
  ASSERT_EQ(closed.size(), 1u);
  EXPECT_EQ(closed[0].data.intsB.at(0), 7);
  s->writeUserData(written);
  EXPECT_EQ(written.tutorialState(1), 1);
}

TEST_F(GameSequenceBaseTest, SaveMenuOpensAndCloses) {
  TestScene* s = scene();
  loadFrames(s);
  ASSERT_NE(SaveLoadMenuTask::getInstance(), nullptr);
  EXPECT_EQ(SaveLoadMenuTask::getInstance()->page(), ProgressSequenceBase::kSaveMenuPage);
  SaveLoadMenuTask::getInstance()->setAutosave(true);
  s->requestSaveMenu();
  EXPECT_TRUE(s->isSaveMenuBusy());
  frame();  // opened: it asks whether to save; no ends it
  EXPECT_EQ(s->saveMenuState(), 2);
  ASSERT_TRUE(isDialogOpen(0));
  frame();
  EXPECT_TRUE(s->isSaveMenuBusy());
  closeDialog(true, 0);
  for (int i = 0; i < 3 && s->isSaveMenuBusy(); ++i) frame();
  EXPECT_FALSE(s->isSaveMenuBusy());
}

// With autosave off the prompt never opens and the scene goes on.
TEST_F(GameSequenceBaseTest, WithAutosaveOffTheSavePromptStaysClosed) {
  TestScene* s = scene();
  loadFrames(s);
  SaveLoadMenuTask* menu = SaveLoadMenuTask::getInstance();
  ASSERT_NE(menu, nullptr);
  menu->setAutosave(false);
  s->requestSaveMenu();
  frame();
  EXPECT_TRUE(menu->isDone());
  frame();
  EXPECT_FALSE(s->isSaveMenuBusy());
}

TEST_F(GameSequenceBaseTest, TheHelpBarHidesWhenASceneEnds) {
  TestScene* s = scene();
  s->onFinish(0);  // without a help bar: nothing to hide
  D2AScrollInfo* helpBar = D2AScrollInfo::createInstance(&root_);
  helpBar->setAllPartsVisible(true);
  s->onFinish(0);
  EXPECT_FALSE(helpBar->areAllPartsVisible());
}

TEST_F(GameSequenceBaseTest, ExitRequestsSteerTheList) {
  loadEvents({{"ev", {"e1", "e2"}}});
  loadStages({{"st1", "ev", "bc", "", "battle", "", ""}});
  std::vector<message::messageData>& ends = listen(1);
  GameSequenceController::NextSequenceInfo info;
  struct Case {
    void (*exit)(TestScene&);
    std::int32_t from;
    std::int32_t landsOn;
    bool wantsMenu;
  };
  // [e1 e2 basecamp battle]
  const Case cases[] = {
      {[](TestScene& s) { s.finishToNext(); }, 0, 1, true},
      {[](TestScene& s) { s.finishToBranch(static_cast<std::int32_t>(ovn::crc32String("e2"))); }, 0, 1, true},
      {[](TestScene& s) { s.finishBack(); }, 3, 2, false},
      {[](TestScene& s) { s.finishRestart(); }, 3, 0, false},
      {[](TestScene& s) { s.finishToEnd(true); }, 0, 3, true},
  };
  for (const Case& c : cases) {
    info.clear();
    info.buildStageChain(ovn::crc32String("st1"), false);
    info.setCurrent(c.from);
    TestScene* s = scene(true);
    c.exit(*s);
    s->selectNext(info);
    info.advance();
    EXPECT_EQ(info.current(), c.landsOn) << c.from;
    EXPECT_EQ(s->getWantsSaveMenu(), c.wantsMenu) << c.from;
    endTasks();
  }
  deliver();
  ASSERT_EQ(ends.size(), 5u);
  EXPECT_EQ(ends[0].code, 6);
  // A scene that is not the end of its chain asks for no save menu.
  TestScene* middle = scene(false);
  middle->finishToNext();
  EXPECT_FALSE(middle->getWantsSaveMenu());
  // Without an exit request the list goes back to code 0.
  TestScene* none = scene(false);
  none->selectNext(info);
  ASSERT_EQ(info.count(), 1);
  EXPECT_EQ(info.at(0)->kind(), kSequenceLaunch);
}

}  // namespace
}  // namespace vask::test
