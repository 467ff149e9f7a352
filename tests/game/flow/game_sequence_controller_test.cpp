// The game sequence controller over a task tree with its save process: the
// start-up check of the save data for each load result, the scenes it runs
// (the launch, with what it takes of the save data, then the title), the
// save, load and download requests with their refused slots, the event and
// hero unlocks, and the end of a scene held while its save menu is open.
#include "game/flow/game_sequence_controller.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/app/message/message_send.h"
#include "engine/app/video_player.h"
#include "engine/input/controller.h"
#include "engine/input/pad_buttons.h"
#include "engine/text/d2a_task.h"
#include "engine/text/text_database_system.h"
#include "game/flow/action_part_task.h"
#include "game/flow/launch_sequence.h"
#include "game/flow/main_menu_sequence.h"
#include "game/flow/menu_3d_background.h"
#include "game/flow/now_loading_task.h"
#include "game/flow/sequence_vask_data.h"
#include "game/flow/title_task.h"
#include "game/flow/option_save_load.h"
#include "game/flow/save_load_menu_task.h"
#include "game/save/save_load_process.h"
#include "game/save/user_slot_data.h"
#include "game/stage/game_task.h"
#include "game/stage/step_echo.h"
#include "game/ui/common_dialog.h"
#include "game/ui/vibration_control_task.h"
#include "platform/movie/movie.h"
#include "platform/window/message.h"
#include "tests/game/flow/flow_fixture.h"
#include "tests/support/d2b_writer.h"
#include "tests/support/movie_writer.h"
#include "tests/support/temp_directory.h"

namespace vask::test {
namespace {

std::vector<std::string> steps;
void recordStep(const char* line) { steps.emplace_back(line); }
// The last scene started (the main menu's page steps may follow it).
std::string lastScene() {
  const auto scene =
      std::find_if(steps.rbegin(), steps.rend(), [](const std::string& step) { return step.rfind("sequence: ", 0) == 0; });
  return scene == steps.rend() ? std::string() : *scene;
}

class GameSequenceControllerTest : public FlowTest {
protected:
  void SetUp() override {
    FlowTest::SetUp();
    ovn::TextDatabaseSystem::createInstance();
    steps.clear();
    setStepEcho(&recordStep);
  }
  void TearDown() override {
    FlowTest::TearDown();
    ovn::TextDatabaseSystem::destroyInstance();
  }

  // A save file as the start-up load reads it: good (1), or one whose
  // checksum does not verify (4).
  static void saveFile(std::int32_t readResult, const PlayTime& playTime = PlayTime{}) {
    VaskUserData image;
    image.currentSlot().setPlayTime(playTime);
    image.finalize();
    if (readResult == 4) image.bytes()[VaskUserData::kOptionsOffset + 100] ^= 1;
    ASSERT_TRUE(writeSaveFile(image));
  }
  // Creates the controller and runs its start-up check to the end.
  GameSequenceController* createAndCheck() {
    controller_ = GameSequenceController::createInstance(&root_);
    EXPECT_TRUE(runUntil([&] { return controller_->isActive(); }));
    return controller_;
  }
  // Starts the flow and runs until the title runs.
  bool runToTitle() {
    ovn::SequenceController::start();
    return runUntil([&] {
      const TitleTask* title = TitleTask::getInstance();
      return title && title->isActive() && controller_->state() == ovn::SequenceController::kStateRunning;
    });
  }
  UserSlotData& current() { return *controller_->currentRecord(); }
  SaveLoadProcess& saves() { return *controller_->saveLoadProcess(); }
  bool saveIdle() { return !saves().isBusy() && !controller_->isSavePending(); }
  void post(std::int32_t code, std::vector<std::int32_t> ints, std::vector<std::int32_t> values) {
    message::appendData data;
    for (std::int32_t v : ints) data.intsA.push(v);
    for (std::int32_t v : values) data.intsB.push(v);
    message::sendMessage({1, code, 0}, 1, false, data);
  }

  GameSequenceController* controller_ = nullptr;
};

TEST_F(GameSequenceControllerTest, NoSaveFileShowsTwoDialogsThenSavesOnceASceneRuns) {
  CommonFrexibleDialog* dialog = CommonFrexibleDialog::createInstance(&root_, 0);
  controller_ = GameSequenceController::createInstance(&root_);
  ASSERT_TRUE(runUntil([&] { return isDialogOpen(0); }));
  EXPECT_EQ(dialog->messageId(), nameId("SYS_MENU_save_load_boot"));
  frame();
  EXPECT_EQ(controller_->startCheckState(), 1);  // waits for the dialog
  closeDialog(true, 0);
  ASSERT_TRUE(runUntil([&] { return isDialogOpen(0); }));
  EXPECT_EQ(dialog->messageId(), nameId("SYS_MENU_save_load_boot2"));
  EXPECT_EQ(controller_->startCheckState(), 2);
  closeDialog(true, 0);
  ASSERT_TRUE(runUntil([&] { return controller_->isActive(); }));
  EXPECT_TRUE(controller_->isSavePending());
  EXPECT_FALSE(saveFileExists());
  ASSERT_TRUE(runToTitle());
  EXPECT_TRUE(saveFileExists());
  EXPECT_EQ(steps, (std::vector<std::string>{"save data: load result 2", "sequence: Lounch", "save data: save result 1",
                                             "sequence: Title"}));
  EXPECT_EQ(getGameMode(), kGameModeTitle);
}

// A damaged save is replaced by a fresh one, but never lost: the damaged
// file is moved aside under a dated name, and a second notice says so.
TEST_F(GameSequenceControllerTest, BrokenDataShowsItsNoticesAndIsKeptBesideTheNewSave) {
  saveFile(4, PlayTime{3, 0, 0.0f});
  std::vector<std::uint8_t> damaged(VaskUserData::kImageSize);
  ASSERT_EQ(platform::store::FileRead(kSaveFilePath, damaged.data(), VaskUserData::kImageSize),
            static_cast<std::int32_t>(VaskUserData::kImageSize));
  CommonFrexibleDialog* dialog = CommonFrexibleDialog::createInstance(&root_, 0);
  controller_ = GameSequenceController::createInstance(&root_);
  ASSERT_TRUE(runUntil([&] { return isDialogOpen(0); }));
  EXPECT_EQ(dialog->messageId(), nameId("SYS_MENU_save_load_broken_data"));
  EXPECT_TRUE(controller_->isDeletePending());
  closeDialog(true, 0);
  ASSERT_TRUE(runUntil([&] { return isDialogOpen(0) || controller_->isActive(); }));
  if (isDialogOpen(0)) {
    EXPECT_EQ(dialog->messageId(), nameId("SYS_MENU_save_load_broken_kept"));
    closeDialog(true, 0);
  }
  ASSERT_TRUE(runUntil([&] { return controller_->isActive(); }));
  ASSERT_TRUE(runToTitle());
  ASSERT_TRUE(runUntil([&] { return saveIdle() && !controller_->isDeletePending(); }));
  // The file was replaced by a fresh image...
  VaskUserData file;
  ASSERT_TRUE(readSaveFile(file));
  EXPECT_EQ(file.currentSlot().playTime().hours, 0);
  // ...and the damaged one is beside it, byte for byte.
  const std::string& kept = jux::userservice::UserService::getInstance()->keptFileName();
  ASSERT_EQ(kept.rfind("savedata/VASKSAVEDATA-damaged-", 0), 0u) << kept;
  EXPECT_EQ(kept.substr(kept.size() - 4), ".bin");
  std::vector<std::uint8_t> copy(VaskUserData::kImageSize);
  ASSERT_EQ(platform::store::FileRead(kept.c_str(), copy.data(), VaskUserData::kImageSize),
            static_cast<std::int32_t>(VaskUserData::kImageSize));
  EXPECT_EQ(copy, damaged);
}

// A save the game makes by itself that fails tells the player (the save
// page's "not saved" text); a slot save from the save page is its own to
// answer.
TEST_F(GameSequenceControllerTest, AFailedSaveOfTheGamesOwnShowsTheFailureNotice) {
  saveFile(1);
  CommonFrexibleDialog* dialog = CommonFrexibleDialog::createInstance(&root_, 0);
  createAndCheck();
  ASSERT_TRUE(runToTitle());
  ASSERT_TRUE(runUntil([&] { return saveIdle(); }));
  platform::store::setFailWrite(true);
  requestSaveSlot(5);
  ASSERT_TRUE(runUntil([&] { return saveIdle() && std::count(steps.begin(), steps.end(), "save data: save result 0") == 1; }));
  for (int i = 0; i < 10; ++i) frame();
  EXPECT_FALSE(isDialogOpen(0));

  requestSaveSlot(-1);
  ASSERT_TRUE(runUntil([&] { return isDialogOpen(0); }));
  EXPECT_EQ(dialog->messageId(), nameId("SYS_MENU_0-2-1_dialog_mes_14"));
  EXPECT_EQ(std::count(steps.begin(), steps.end(), "save data: the save failed; notice shown"), 1);
  closeDialog(true, 0);
  for (int i = 0; i < 10; ++i) frame();
  EXPECT_FALSE(isDialogOpen(0));
  // The file is the last good one.
  platform::store::setFailWrite(false);
  VaskUserData file;
  EXPECT_TRUE(readSaveFile(file));
}

TEST_F(GameSequenceControllerTest, GoodLoadStartsTheLaunchSilently) {
  saveFile(1, PlayTime{7, 0, 0.0f});
  CommonFrexibleDialog::createInstance(&root_, 0);
  createAndCheck();
  EXPECT_FALSE(isDialogOpen(0));
  EXPECT_FALSE(controller_->isSavePending());
  EXPECT_EQ(current().playTime().hours, 7);
  ASSERT_TRUE(runToTitle());
  EXPECT_EQ(steps.front(), "save data: load result 1");
}

TEST_F(GameSequenceControllerTest, LoadSlotEndsTheSceneWithoutWritingItBack) {
  saveFile(1);
  createAndCheck();
  ASSERT_TRUE(runToTitle());
  TitleTask* title = TitleTask::getInstance();
  saves().slot(3).setPlayTime(PlayTime{5, 0, 0.0f});
  saves().slot(3).setDifficulty(2);
  // Slots outside -1..9 are refused: nothing ends, nothing is lost.
  requestLoadSlot(10);
  requestLoadSlot(-2);
  for (int i = 0; i < 20; ++i) frame();
  EXPECT_EQ(TitleTask::getInstance(), title);
  EXPECT_EQ(controller_->state(), ovn::SequenceController::kStateRunning);

  requestLoadSlot(3);
  ASSERT_TRUE(runUntil([&] { return MainMenuSequence::getInstance() && MainMenuSequence::getInstance()->isActive(); }));
  EXPECT_EQ(current().difficulty(), 2);
  EXPECT_EQ(current().playTime(), (PlayTime{5, 0, 0.0f}));  // the title's clock was not written back
  EXPECT_EQ(MainMenuSequence::getInstance()->page(), 1);
  EXPECT_EQ(lastScene(), "sequence: Main Menu");
}

TEST_F(GameSequenceControllerTest, SaveIntoASlotTouchesThatSlotOnly) {
  saveFile(1, PlayTime{1, 0, 0.0f});
  createAndCheck();
  ASSERT_TRUE(runToTitle());
  ASSERT_TRUE(runUntil([&] { return saveIdle(); }));
  const PlayTime before = current().playTime();
  std::vector<message::messageData>& flow = listen(1);
  for (int i = 0; i < 30; ++i) frame();  // one second of the title
  requestSaveSlot(5);
  ASSERT_TRUE(runUntil([&] { return saveIdle() && !flow.empty(); }));
  EXPECT_EQ(current().playTime(), before);
  EXPECT_NEAR(saves().slot(5).playTime().totalSeconds(), before.totalSeconds() + 1.0, 0.1);
  EXPECT_NE(saves().slot(5).timeStamp().year, 0);
  EXPECT_EQ(saves().slot(4).timeStamp().year, 0);
  EXPECT_EQ(saves().slot(4).playTime().totalSeconds(), 0.0);
  VaskUserData file;
  ASSERT_TRUE(readSaveFile(file));
  EXPECT_EQ(file.slot(5).playTime(), saves().slot(5).playTime());

  // The current record: the title's clock is written back.
  auto saveRequests = [&] {
    int count = 0;
    for (const message::messageData& m : flow) count += m.code == SaveLoadProcess::kCodeRequestIssued;
    return count;
  };
  const int saved = saveRequests();
  requestSaveSlot(-1);
  ASSERT_TRUE(runUntil([&] { return saveRequests() > saved && saveIdle(); }));
  EXPECT_GT(current().playTime().totalSeconds(), before.totalSeconds() + 0.9);

  // Slots outside -1..9 save nothing.
  requestSaveSlot(10);
  requestSaveSlot(-2);
  for (int i = 0; i < 10; ++i) frame();
  EXPECT_EQ(saveRequests(), saved + 1);
}

TEST_F(GameSequenceControllerTest, DownloadLeavesTheSceneRunning) {
  saveFile(1);
  createAndCheck();
  ASSERT_TRUE(runToTitle());
  TitleTask* title = TitleTask::getInstance();
  requestDownload(0);
  ASSERT_TRUE(runUntil([&] { return saves().lastResult() == 6; }));
  for (int i = 0; i < 20; ++i) frame();
  // No transfer service: the download fails and the title runs on.
  EXPECT_EQ(TitleTask::getInstance(), title);
  EXPECT_EQ(controller_->state(), ovn::SequenceController::kStateRunning);
}

TEST_F(GameSequenceControllerTest, EventUnlocksAnnounceGalleryEventsOnce) {
  loadEvents({{"ev_gallery", {"a"}}, {"ev_plain", {"b"}}});
  loadGallery({"ev_gallery"}, {});
  saveFile(1);
  createAndCheck();
  ASSERT_TRUE(runToTitle());
  std::vector<message::messageData>& notices = listen(2048);
  auto unlock = [&](const char* name) {
    message::sendMessageWithInt({1, GameSequenceController::kCodeUnlockEvent, 0}, 1, false,
                                static_cast<std::int32_t>(nameId(name)));
    frame();
    frame();
  };
  unlock("ev_gallery");
  EXPECT_TRUE(current().isEventUnlocked(nameId("ev_gallery")));
  ASSERT_EQ(notices.size(), 1u);
  EXPECT_EQ(notices[0].code, 220117);
  EXPECT_EQ(notices[0].data.intsA.at(0), static_cast<std::int32_t>(nameId("SYS_UNLOCK_022")));
  unlock("ev_gallery");  // already unlocked: nothing
  unlock("ev_plain");    // not in the gallery: unlocked without a notice
  EXPECT_TRUE(current().isEventUnlocked(nameId("ev_plain")));
  unlock("ev_unknown");  // not an event
  EXPECT_EQ(notices.size(), 1u);
}

TEST_F(GameSequenceControllerTest, HeroUnlocksCheckTheirIndexes) {
  saveFile(1);
  createAndCheck();
  ASSERT_TRUE(runToTitle());
  post(GameSequenceController::kCodeHeroUnlock, {}, {5, 2});
  post(GameSequenceController::kCodeHeroUnlock, {}, {5, 7});
  post(GameSequenceController::kCodeHeroUnlock, {}, {19, 1});  // not a playable character
  post(GameSequenceController::kCodeHeroPairUnlock, {}, {5, 1, 1});
  post(GameSequenceController::kCodeHeroPairUnlock, {}, {5, 1, 2});
  frame();
  frame();
  EXPECT_TRUE(current().heroFlag(5, 2));
  EXPECT_FALSE(current().heroFlag(19, 1));
  EXPECT_TRUE(current().heroPairFlag(5, 1, 1));
  EXPECT_FALSE(current().heroPairFlag(5, 1, 0));
}

TEST_F(GameSequenceControllerTest, ASceneEndingWithTheSaveMenuHoldsTheEndUntilItCloses) {
  saveFile(1);
  createAndCheck();
  ovn::SequenceController::start();
  // Once the launch scene has gone, the list holds a chain's last battle.
  ASSERT_TRUE(runUntil([&] { return !steps.empty() && steps.back() == "sequence: Lounch" && !controller_->current(); }));
  ActionPartSequenceParam battle;
  battle.isChainEnd = true;
  controller_->nextInfo().setSingle(battle);
  ASSERT_TRUE(runUntil([&] { return ActionPartTask::getInstance() && ActionPartTask::getInstance()->isActive(); }));
  ASSERT_NE(SaveLoadMenuTask::getInstance(), nullptr);
  SaveLoadMenuTask::getInstance()->setAutosave(true);
  ActionPartTask::getInstance()->finishToNext();
  ActionPartTask* scene = ActionPartTask::getInstance();
  // The end waits in state 2 while the menu asks whether to save (and one
  // frame more, until the controller sees it done); no ends it.
  bool heldWhileOpen = false;
  std::int32_t asked = 0;
  ASSERT_TRUE(runUntil([&] {
    heldWhileOpen = heldWhileOpen || (controller_->endState() == 2 && scene->isSaveMenuBusy());
    if (isDialogOpen(0) && ++asked > 10) closeDialog(true, 0);
    return controller_->endState() == 5;
  }));
  EXPECT_TRUE(heldWhileOpen);
  EXPECT_GT(asked, 10);
}

// The launch scene's creator posts the scene's end on the main queue, with
// the int 0.
TEST_F(GameSequenceControllerTest, TheLaunchCreatorPostsTheSceneEnd) {
  std::vector<message::messageData>& heard = listen(1);
  ASSERT_NE(LaunchSequence::createInstance(&root_), nullptr);
  messages_->dispatchImmediate(0.0f);
  EXPECT_TRUE(heard.empty());
  messages_->dispatchMain(0.0f);
  ASSERT_EQ(heard.size(), 1u);
  EXPECT_EQ(heard[0].code, ovn::SequenceController::kCodeFinishUnit);
  ASSERT_EQ(heard[0].data.intsA.size(), 1u);
  EXPECT_EQ(heard[0].data.intsA.at(0), 0);
  EXPECT_EQ(LaunchSequence::createInstance(nullptr), nullptr);
}

// The launch gives the game task the record's selected hero and the
// vibration task the options' setting, shows no loading screen and ends at
// once; whatever chain was queued, the title follows, 8 frames after the
// launch scene has been freed.
TEST_F(GameSequenceControllerTest, TheLaunchTakesTheSaveDataAndLeadsToTheTitle) {
  VaskUserData image;
  image.currentSlot().selectHero(5);
  image.options().vibration = 0;
  image.finalize();
  ASSERT_TRUE(writeSaveFile(image));
  GameTask* game = GameTask::createInstance(&root_);
  VibrationControlTask* vibration = VibrationControlTask::createInstance(&root_);
  vibration->setEnabled(true);
  NowLoadingTask* screen = NowLoadingTask::create(&root_);
  createAndCheck();
  // A resumable chain waits behind the launch's code 0.
  SequenceVaskData data;
  controller_->nextInfo().setSingle(CodeSequenceParam(0), data, true);
  controller_->nextInfo().add(ActionPartSequenceParam());
  controller_->nextInfo().setCurrent(0);
  ovn::SequenceController::start();

  ASSERT_TRUE(runUntil([&] { return controller_->state() == ovn::SequenceController::kStateRunning; }));
  EXPECT_EQ(steps.back(), "sequence: Lounch");
  EXPECT_EQ(game->getPlayerCharaKind(), 5);
  EXPECT_FALSE(vibration->isEnabled());
  // Running, ending, released: then 8 frames to the title.
  ASSERT_TRUE(runUntil([&] {
    EXPECT_EQ(screen->kind(), NowLoadingTask::kNoRequest) << "a loading screen was shown";
    return controller_->state() == ovn::SequenceController::kStateSettling;
  }));
  EXPECT_EQ(controller_->current(), nullptr);
  ASSERT_EQ(controller_->nextInfo().count(), 1);
  EXPECT_EQ(controller_->nextInfo().at(0)->kind(), kSequenceTitle);
  EXPECT_FALSE(controller_->nextInfo().recordsProgress());
  setGameMode(kGameModeBattle);
  int frames = 0;
  while (!TitleTask::getInstance() && frames < 20) {
    frame();
    ++frames;
  }
  EXPECT_EQ(frames, 8);
  EXPECT_EQ(getGameMode(), kGameModeTitle);
  EXPECT_EQ(steps.back(), "sequence: Title");
}

}  // namespace
}  // namespace vask::test

namespace vask::test {
namespace {

// The title over the stand-in movie kit (no fade task: fades end at once): decide skips the opening
// movie, decide again on "new game" posts {1, 28} and the main menu follows.
class TitleFlowTest : public GameSequenceControllerTest {
protected:
  void SetUp() override {
    GameSequenceControllerTest::SetUp();
    ASSERT_TRUE(movies_.writeFile("resource/target/win/video/title_op.usm", ovn::test::writeMovie(16, 9, 60)));
    ASSERT_TRUE(movies_.writeFile("resource/target/win/video/title_loop.usm", ovn::test::writeMovie(16, 9, 60)));
    cwd_ = std::make_unique<ovn::test::CurrentDirectoryScope>(movies_.path());
    ASSERT_TRUE(cwd_->entered());
    ovn::Controller::create();
    VideoPlayer::createInstance(&root_);
    TitleTask::resetFirstTitle();
  }
  void TearDown() override {
    GameSequenceControllerTest::TearDown();
    ovn::Controller::destroy();
    platform::movie::resetSettings();
    cwd_.reset();
  }
  // A save file whose current slot holds a started game.
  static void savedGame() {
    VaskUserData image;
    image.currentSlot().resetForNewGame();
    image.finalize();
    ASSERT_TRUE(writeSaveFile(image));
  }
  // Runs to the title and skips its opening movie into the menu.
  TitleTask* titleMenu() {
    createAndCheck();
    EXPECT_TRUE(runToTitle());
    TitleTask* title = TitleTask::getInstance();
    EXPECT_TRUE(runUntil([&] { return title->movieState() == 3; }));
    press(ovn::PAD_MENU_CIRCLE);
    EXPECT_TRUE(runUntil([&] { return title->titleState() == TitleTask::kTitleMenu; }));
    return title;
  }
  void press(std::uint64_t bits) {
    ovn::Controller* input = ovn::Controller::getInstance();
    ovn::Controller::PadSlot& pad = input->slot(static_cast<std::int32_t>(input->getCurrentPad()));
    pad.pressed = bits;
    frame();
    pad.pressed = 0;
  }
  ovn::test::TempDirectory movies_;
  std::unique_ptr<ovn::test::CurrentDirectoryScope> cwd_;
};

TEST_F(TitleFlowTest, DecideTwiceSkipsTheMovieAndStartsANewGame) {
  saveFile(1);
  createAndCheck();
  ASSERT_TRUE(runToTitle());
  TitleTask* title = TitleTask::getInstance();
  ASSERT_TRUE(runUntil([&] { return title->movieState() == 3; })) << "movie state " << title->movieState();
  EXPECT_EQ(title->titleState(), TitleTask::kTitleMovie);
  press(ovn::PAD_MENU_CIRCLE);
  ASSERT_TRUE(runUntil([&] { return title->titleState() == TitleTask::kTitleMenu; }));
  EXPECT_EQ(title->cursor(), 0);
  EXPECT_EQ(title->movieState(), 4);
  char detail[64];
  ovn::SequenceController::copyRunningUnitDetail(detail, sizeof detail);
  EXPECT_STREQ(detail, "title state 2, movie state 4");  // for the status line

  std::vector<message::messageData>& flow = listen(1);
  press(ovn::PAD_MENU_CIRCLE);
  ASSERT_TRUE(runUntil([&] { return MainMenuSequence::getInstance() && MainMenuSequence::getInstance()->isActive(); }));
  bool freshRecord = false;
  for (const message::messageData& m : flow) freshRecord |= m.code == GameSequenceController::kCodeFreshRecord;
  EXPECT_TRUE(freshRecord);
  EXPECT_EQ(lastScene(), "sequence: Main Menu");
  EXPECT_EQ(std::count(steps.begin(), steps.end(), "title: movie title_op"), 1);
  ovn::SequenceController::copyRunningUnitDetail(detail, sizeof detail);
  EXPECT_STREQ(detail, "");  // the next scene starts without it
}

// Movies that cannot be read count as ended: the menu still comes when the
// title has idled 99.6 s, the cursor wraps both ways, and 90 s without input
// in the menu go back to the movie.
TEST_F(TitleFlowTest, IdleTimersAndTheCursorWithoutMovies) {
  ASSERT_EQ(::unlink(movies_.join("resource/target/win/video/title_op.usm").c_str()), 0);
  ASSERT_EQ(::unlink(movies_.join("resource/target/win/video/title_loop.usm").c_str()), 0);
  saveFile(1);
  createAndCheck();
  ASSERT_TRUE(runToTitle());
  TitleTask* title = TitleTask::getInstance();
  ASSERT_TRUE(runUntil([&] { return title->movieState() == 4; }));
  // Frames of 1/30 s: the scene runs on its own time channel.
  auto framesUntil = [&](std::int32_t state) {
    int frames = 0;
    while (title->titleState() != state && frames < 4000) {
      frame();
      ++frames;
    }
    return frames;
  };
  // Idle counts from the failed loop request on; the menu comes a frame after.
  EXPECT_NEAR(framesUntil(TitleTask::kTitleMenu), 99.6 * 30, 20);
  EXPECT_EQ(title->cursor(), 0);
  const struct {
    std::uint64_t key;
    std::int32_t cursor;
  } moves[] = {{ovn::PAD_KEY_DOWN, 1}, {ovn::PAD_KEY_DOWN, 2}, {ovn::PAD_KEY_DOWN, 0},
               {ovn::PAD_KEY_UP, 2},   {ovn::PAD_LS_UP, 1},    {ovn::PAD_KEY_UP, 0}};
  for (const auto& move : moves) {
    press(move.key);
    EXPECT_EQ(title->cursor(), move.cursor);
  }
  EXPECT_NEAR(framesUntil(TitleTask::kTitleMovie), 90 * 30, 3);
  EXPECT_EQ(title->movieState(), 8);
  frame();
  EXPECT_EQ(title->movieState(), 0);
}

// A started game in the current slot puts the cursor on "load" and makes
// "new game" ask first; cancelling either dialog keeps the cursor; exit,
// confirmed, closes the main window.
TEST_F(TitleFlowTest, DialogsConfirmNewGameOverASaveAndExit) {
  savedGame();
  CommonFrexibleDialog* dialog = CommonFrexibleDialog::createInstance(&root_, 0);
  TitleTask* title = titleMenu();
  EXPECT_EQ(title->cursor(), TitleTask::kButtonLoad);

  press(ovn::PAD_KEY_UP);
  press(ovn::PAD_MENU_CIRCLE);
  ASSERT_TRUE(runUntil([&] { return isDialogOpen(0); }));
  EXPECT_EQ(title->titleState(), TitleTask::kTitleNewGame);
  EXPECT_EQ(dialog->messageId(), nameId("SYS_MENU_0-2-1_dialog_mes_4"));
  EXPECT_TRUE(dialog->cancelAllowed());
  closeDialog(true, 0);  // cancelled
  ASSERT_TRUE(runUntil([&] { return title->titleState() == TitleTask::kTitleMenu; }));
  EXPECT_EQ(title->cursor(), TitleTask::kButtonNewGame);

  press(ovn::PAD_KEY_UP);
  EXPECT_EQ(title->cursor(), TitleTask::kButtonExit);
  press(ovn::PAD_MENU_CIRCLE);
  ASSERT_TRUE(runUntil([&] { return isDialogOpen(0); }));
  EXPECT_EQ(title->titleState(), TitleTask::kTitleExit);
  EXPECT_EQ(dialog->messageId(), nameId("SYS_MENU_0-4_dialog_exit"));
  closeDialog(true, 0);
  ASSERT_TRUE(runUntil([&] { return title->titleState() == TitleTask::kTitleMenu; }));
  EXPECT_EQ(title->cursor(), TitleTask::kButtonExit);

  platform::window::clearMessageQueue();
  press(ovn::PAD_MENU_CIRCLE);
  ASSERT_TRUE(runUntil([&] { return isDialogOpen(0); }));
  dialog->setResult(1);  // decision
  dialog->setState(0);
  ASSERT_TRUE(runUntil([&] { return title->titleState() == TitleTask::kTitleDone; }));
  platform::window::Message message;
  ASSERT_TRUE(platform::window::peekMessage(&message, true));
  EXPECT_EQ(message.message, platform::window::kWmClose);
  EXPECT_EQ(TitleTask::getInstance(), title);  // exit does not end the scene itself
  platform::window::clearMessageQueue();
}

// Load opens the save/load menu of kind 53 over the 3D background, on its
// load page; the menu left with cancel hides it and brings the title's
// menu back with the loop movie.
TEST_F(TitleFlowTest, LoadOpensTheMenuAndComesBackWhenItCloses) {
  saveFile(1);
  TitleTask* title = titleMenu();
  SaveLoadMenuTask* menu = SaveLoadMenuTask::getInstance();
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(menu->page(), TitleTask::kSaveLoadKind);
  ASSERT_NE(menu->page51(), nullptr);
  EXPECT_EQ(menu->page51()->hostKind(), OptionSaveLoad::kHostTitle);
  press(ovn::PAD_KEY_DOWN);
  press(ovn::PAD_MENU_CIRCLE);
  ASSERT_TRUE(runUntil([&] { return title->movieState() == 7; }));
  EXPECT_EQ(title->titleState(), TitleTask::kTitleLoad);
  Menu3dBackGroundManager* background = Menu3dBackGroundManager::getInstance();
  ASSERT_NE(background, nullptr);
  EXPECT_EQ(background->currentBackground(), 0);  // behind the menu
  ASSERT_TRUE(runUntil([&] { return menu->currentPageState() == MenuPageBase::kStateActive; }));
  EXPECT_TRUE(menu->page51()->isLoadMode());
  press(ovn::PAD_MENU_CROSS);
  ASSERT_TRUE(runUntil([&] { return title->titleState() == TitleTask::kTitleMenu; }));
  EXPECT_EQ(title->cursor(), TitleTask::kButtonLoad);
  EXPECT_EQ(background->currentBackground(), -1);
  EXPECT_EQ(title->movieState(), 4);
  ASSERT_TRUE(runUntil([&] { return title->movieState() == 6; }));  // the loop plays again
}

// The layout's widgets over a small tree of layouts (the root without
// labels: each of its states ends at once; the buttons' labels 3 frames
// each): the root's "in" holds the menu back, the cursor's button is on,
// the fourth button hidden, and a decided button leads on only once its
// press has played.
TEST_F(TitleFlowTest, WidgetsFollowTheCursorAndThePress) {
  addFile("startup_l_title_00.d2b", ovn::test::writeD2bLayoutReferring({"startup_g_btn_select_00"}));
  addFile("startup_g_btn_select_00.d2b",
          ovn::test::writeD2bLayoutReferring(std::vector<std::string>(4, "startup_p_btn_select_00")));
  addFile("startup_p_btn_select_00.d2b",
          ovn::test::writeD2bTimeline({{"to_active", 0, 3},
                                       {"loop_active", 3, 6},
                                       {"to_passive", 6, 9},
                                       {"loop_passive", 9, 12},
                                       {"exe_active_btndown", 12, 15},
                                       {"exe_active_btnup", 15, 18}}));
  saveFile(1);
  createAndCheck();
  ovn::SequenceController::start();
  ASSERT_TRUE(runUntil([&] { return TitleTask::getInstance() != nullptr; }));
  TitleTask* title = TitleTask::getInstance();
  // The first question of the process gets no 3D scene, later ones do.
  GameSequenceBase* scene = title;
  EXPECT_FALSE(scene->showsLoading3d());
  EXPECT_TRUE(scene->showsLoading3d());
  ASSERT_TRUE(runUntil([&] { return title->isSetUp(); }));
  ovn::D2aTask* group = title->layout()->getChild(0);
  ASSERT_NE(group, nullptr);
  ASSERT_EQ(group->childCount(), 4u);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(title->button(i).task(), group->getChild(i));
  EXPECT_EQ(group->getChild(3)->flags_ & ovn::D2aTask::kFlagDisplay, 0);
  EXPECT_EQ(title->root().task(), title->layout());
  EXPECT_EQ(title->root().state(), D2aObjSimpleInLoopOut2::kIn);  // the opening movie follows

  ASSERT_TRUE(runUntil([&] { return title->movieState() == 3; }));
  press(ovn::PAD_MENU_CIRCLE);
  ASSERT_TRUE(runUntil([&] { return title->titleState() == TitleTask::kTitleMenu; }));
  EXPECT_EQ(title->buttonDisplay(0), 1);
  EXPECT_EQ(title->buttonDisplay(1), 0);
  EXPECT_EQ(title->buttonEffect(0, 1).action(), D2aObjABButton::kActionEnter);
  press(ovn::PAD_KEY_DOWN);
  EXPECT_EQ(title->buttonDisplay(0), 0);
  EXPECT_EQ(title->buttonDisplay(1), 1);
  EXPECT_EQ(title->button(0).state(), D2aObjActivePassiveButton::kToPassive);
  EXPECT_EQ(title->buttonEffect(0, 0).action(), D2aObjABButton::kActionLeave);
  press(ovn::PAD_KEY_UP);
  press(ovn::PAD_MENU_CIRCLE);
  EXPECT_EQ(title->buttonDisplay(0), 2);
  EXPECT_EQ(title->button(0).state(), D2aObjActivePassiveButton::kPressDown);
  EXPECT_EQ(title->titleState(), TitleTask::kTitleMenu);  // the press plays first
  ASSERT_TRUE(runUntil([&] { return title->button(0).isPressDone(); }));
  EXPECT_EQ(title->button(0).state(), D2aObjActivePassiveButton::kPressUp);
  ASSERT_TRUE(runUntil([&] { return MainMenuSequence::getInstance() != nullptr; }));
}

}  // namespace
}  // namespace vask::test
