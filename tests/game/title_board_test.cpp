// The game booted in this process over the sample tree, on the engine's
// manual clock (1/30 s a frame), played on the virtual board: a pad's B
// (the circle, decide) skips the logos and the title's opening movie, then
// decides "new game"; the title posts the fresh-record message and the main
// menu follows, whose story asks a new record for the master's gender and
// name first. From the main menu of a record with a profile, story leads
// through the stage select into a stage.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "engine/app/boot_task.h"
#include "engine/core/name_id.h"
#include "engine/render/draw/draw_commands.h"
#include "engine/render/frame/layer_manager.h"
#include "engine/render/frame/render_manager.h"
#include "engine/text/d2a_task.h"
#include "engine/text/d2a_texture.h"
#include "game/event/event2d/event2d_tutorial.h"
#include "game/database/stage_list.h"
#include "game/flow/game_sequence_controller.h"
#include "game/flow/gender_select_task.h"
#include "game/flow/menu_main.h"
#include "game/flow/menu_name_input_window.h"
#include "game/flow/menu_task.h"
#include "game/flow/sequence_param.h"
#include "game/flow/stage_select_task.h"
#include "game/flow/title_task.h"
#include "game/menu/stage_select/d2a_stage_select.h"
#include "game/event/view/d2a_name_input.h"
#include "game/ui/common_dialog.h"
#include "game/ui/d2a_stage_select_locator.h"
#include "game/stage/step_echo.h"
#include "platform/clock/clock.h"
#include "platform/input/virtual_board.h"
#include "game/save/user_slot_data.h"
#include "game/sound/sound_manager.h"
#include "platform/audio/audio.h"
#include "tests/game/sample_boot.h"
#include "tests/support/sample_tree.h"
#include "tests/support/temp_directory.h"

namespace vask::test {
namespace {

namespace board = platform::input::board;
// The waits of the first play span loads on the loader threads: bounded as
// loads are.
constexpr std::int32_t kLoads = SampleBoot::kLoadFrames;

std::vector<std::string> steps;
void recordStep(const char* line) { steps.emplace_back(line); }

class TitleOnTheBoard : public ::testing::Test {
protected:
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(ovn::test::writeSampleTree(ovn::test::buildSampleTree(), tree_.path(), &error)) << error;
    ASSERT_TRUE(tree_.writeFile("win_config.ini", "ScreenWidth\t320\r\nScreenHeight\t180\r\n"));
    steps.clear();
    setStepEcho(&recordStep);
    wasManual_ = platform::clock::isManual();
    platform::clock::setManual(true);
  }
  void TearDown() override {
    if (pad_) board::unplug(pad_);
    platform::clock::setManual(wasManual_);
    setStepEcho(nullptr);
    TitleTask::resetFirstTitle();
  }
  // Frames of 1/30 s until done() answers true, at most limit.
  void holdB(bool down) {
    platform::input::XInputGamepad gamepad;
    gamepad.buttons = down ? platform::input::kXInputB : 0;
    board::setGamepad(pad_, gamepad);
  }
  // B held for a few frames, then let go.
  void pressB(SampleBoot& boot) { pressButtons(boot, platform::input::kXInputB); }
  void pressButtons(SampleBoot& boot, std::uint16_t buttons) {
    platform::input::XInputGamepad gamepad;
    gamepad.buttons = buttons;
    board::setGamepad(pad_, gamepad);
    boot.runUntil([] { return false; }, 3);
    gamepad.buttons = 0;
    board::setGamepad(pad_, gamepad);
    boot.runUntil([] { return false; }, 3);
  }

  ovn::test::TempDirectory tree_;
  board::PadId pad_ = 0;
  bool wasManual_ = false;
};

TEST_F(TitleOnTheBoard, DecideTwiceSkipsTheMovieAndStartsANewGame) {
  SampleBoot boot(tree_.path());
  ASSERT_TRUE(boot.started());
  pad_ = board::plugXInputPad();
  ASSERT_NE(pad_, 0u);
  // The logos give way to held input; the first boot's two notices are
  // answered with B; the opening movie plays.
  holdB(true);
  ASSERT_TRUE(boot.answerDialogs([this](bool down) { holdB(down); }, 2, kLoads)) << boot.frames();
  holdB(true);
  ASSERT_TRUE(boot.runUntil([] { return TitleTask::getInstance() != nullptr; }, kLoads)) << boot.frames();
  holdB(false);
  TitleTask* title = TitleTask::getInstance();
  // The game sound manager has read "soundconfig.bin" and its resident
  // banks (the title theme's among them) and turned active.
  SoundManager* sound = SoundManager::getInstance();
  ASSERT_NE(sound, nullptr);
  EXPECT_TRUE(sound->isActive());
  EXPECT_EQ(sound->loadStep(), 3);
  EXPECT_GT(sound->dataTable().rows, 0);
  EXPECT_EQ(sound->findMappedCue(SoundManager::kMainThemeSheet, ovn::crc32String("BGM_MAINTHEME_M")), 0);
  ASSERT_TRUE(boot.runUntil([&] { return title->movieState() == 3; }, kLoads)) << title->movieState();
  platform::audio::clearCallLog();
  platform::audio::setRecording(true);
  pressB(boot);
  ASSERT_TRUE(boot.runUntil([&] { return title->titleState() == TitleTask::kTitleMenu; }, kLoads))
      << title->titleState();
  EXPECT_EQ(title->cursor(), TitleTask::kButtonNewGame);
  // The theme started on the kit: its cue set on a player, then a start.
  const std::vector<std::string> calls = platform::audio::callLog();
  platform::audio::setRecording(false);
  const auto cue = std::find(calls.begin(), calls.end(), "setCueName BGM_MAINTHEME_M");
  ASSERT_NE(cue, calls.end());
  EXPECT_NE(std::find(cue, calls.end(), "start"), calls.end());
  pressB(boot);
  ASSERT_TRUE(boot.runUntil([] { return !steps.empty() && steps.back() == "sequence: Main Menu"; }, kLoads))
      << steps.back();
  // The save data's result is logged from its own loading thread, so it may
  // come before or after the loading screen opens: it is checked apart.
  const auto saveLine = std::find(steps.begin(), steps.end(), "save data: load result 2");
  ASSERT_NE(saveLine, steps.end());
  steps.erase(saveLine);
  // So is the first boot's save of the fresh record, which its notices ask
  // for: it is written once, and written well.
  EXPECT_EQ(std::count(steps.begin(), steps.end(), "save data: save result 1"), 1);
  std::erase(steps, std::string("save data: save result 1"));
  // The boot's loading screen (no tips, the 3D rows) closes once the title
  // has loaded; the two notices take keys under it; the title logs its
  // opening movie, and its loop, which starts while New Game's press plays.
  EXPECT_EQ(steps, (std::vector<std::string>{"loading screen: mode 1, tips off, 3D rows playing",
                                             "save data: notice takes keys", "save data: notice takes keys",
                                             "sequence: Lounch", "sequence: Title", "loading screen: closed",
                                             "title: movie title_op", "title: movie title_loop",
                                             "sequence: Main Menu"}));
  // The title's theme plays on the sound device: nothing is reported.
  EXPECT_EQ(boot.unexpectedNotices(), std::vector<std::string>{});

  // The new record has no profile: the story asks for one. The gender
  // page's right and decide choose the second figure; the name page opens
  // on the default names, whose finish key (the pad's Start) asks and B
  // answers yes; code 8 starts the first play's story, and the record
  // holds the gender and the names.
  const auto pageActive = [](std::int32_t id) {
    return [id] {
      const MenuTask* menu = MenuTask::getInstance();
      return menu && menu->currentPageId() == id && menu->currentPageState() == MenuPageBase::kStateActive;
    };
  };
  ASSERT_TRUE(boot.runUntil(pageActive(MenuMain::kPageId), kLoads));
  pressB(boot);
  ASSERT_TRUE(boot.runUntil(pageActive(GenderSelectTask::kPageId), kLoads));
  pressButtons(boot, platform::input::kXInputDpadRight);
  pressB(boot);
  ASSERT_TRUE(boot.runUntil(
      [] {
        const MenuTask* menu = MenuTask::getInstance();
        const auto* page = menu ? dynamic_cast<const menu::NameInputWindow*>(menu->currentPage()) : nullptr;
        return page && page->mode() == menu::NameInputWindow::kModeChoose;
      },
      kLoads));
  const auto* names = static_cast<const menu::NameInputWindow*>(MenuTask::getInstance()->currentPage());
  EXPECT_EQ(names->gender(), 1);
  ovn::SimpleStringWide family;
  ovn::SimpleStringWide given;
  names->view()->getNames(family, given);
  EXPECT_EQ(std::u16string(family.c_str()), u"Kai");
  EXPECT_EQ(std::u16string(given.c_str()), u"Orin");
  pressButtons(boot, platform::input::kXInputStart);
  ASSERT_TRUE(boot.runUntil([] { return CommonFrexibleDialog::getInstance(0)->state() == 2; }, kLoads));
  pressB(boot);
  const std::string story = "sequence: SEQUENCE_TYPE_EVENT_SEQUENCE_DIRECT_STAGEID";
  ASSERT_TRUE(boot.runUntil([&story] { return std::find(steps.begin(), steps.end(), story) != steps.end(); }, kLoads))
      << steps.back();
  std::vector<std::string> road;
  for (auto it = std::find(steps.begin(), steps.end(), "sequence: Main Menu"); it != steps.end(); ++it) {
    if (it->rfind("sequence: ", 0) == 0 || it->rfind("gender page: ", 0) == 0 || it->rfind("name page: ", 0) == 0) {
      road.push_back(*it);
    }
  }
  EXPECT_EQ(road, (std::vector<std::string>{"sequence: Main Menu", "gender page: gender 1", "name page: question",
                                            "name page: answer yes",
                                            "sequence: SEQUENCE_TYPE_EVENT_SEQUENCE_DIRECT_STAGEID"}));
  const UserSlotData* record = GameSequenceController::getInstance()->currentRecord();
  ASSERT_NE(record, nullptr);
  EXPECT_TRUE(record->isProfileRegistered());
  EXPECT_EQ(record->masterGender(), 1);
  // The record keeps the given name first.
  EXPECT_EQ(std::u16string(record->firstName()), u"Orin");
  EXPECT_EQ(std::u16string(record->secondName()), u"Kai");
}

// The quads of the frame just recorded in a render layer whose texture is
// one of the pictures of the layout's texture objects.
std::uint32_t layoutQuadsInLayer(ovn::D2aTask& layout, std::int32_t layer) {
  std::set<const ovn::Texture*> pictures;
  const ovn::D2aData& data = layout.data();
  for (std::uint32_t i = 0; i < data.objects.count(); ++i) {
    if (data.objects[i]->type != ovn::D2aCommon::kTypeTexture) continue;
    pictures.insert(static_cast<const ovn::D2aTexture*>(data.objects[i])->currentTexture_);
  }
  // The frame's swap has moved recording on to the next of the three slots.
  const ovn::LayerManager* layers = ovn::RenderManager::getInstance()->getLayerManager();
  const std::uint32_t recorded = (layers->listSlot() + 2) % 3;
  std::uint32_t vertices = 0;
  for (const ovn::RenderCommand* e = layers->getCommandList(recorded, layers->getPosition(layer)); e; e = e->next) {
    const auto* quads = dynamic_cast<const ovn::DrawHelper::ComDrawTexCommon*>(e->item);
    if (quads && pictures.count(quads->texture_)) vertices += quads->vertexCount_;
  }
  return vertices / 4;
}

// Skipping the opening movie brings the title's layout straight to its
// "loop" section: that first frame draws the layout's pictures shown then
// into layer 27, and not the opening's.
TEST_F(TitleOnTheBoard, TheLayoutDrawsItsLoopPicturesIntoLayer27) {
  SampleBoot boot(tree_.path());
  ASSERT_TRUE(boot.started());
  pad_ = board::plugXInputPad();
  ASSERT_NE(pad_, 0u);
  holdB(true);
  ASSERT_TRUE(boot.answerDialogs([this](bool down) { holdB(down); }, 2, kLoads)) << boot.frames();
  holdB(true);
  ASSERT_TRUE(boot.runUntil([] { return TitleTask::getInstance() != nullptr; }, kLoads)) << boot.frames();
  holdB(false);
  TitleTask* title = TitleTask::getInstance();
  ASSERT_TRUE(boot.runUntil([&] { return title->movieState() == 3; }, kLoads)) << title->movieState();
  ovn::D2aTask* layout = title->layout();
  ASSERT_NE(layout, nullptr);
  ASSERT_EQ(layout->state(), ovn::D2aTask::kStateReady);
  EXPECT_EQ(layoutQuadsInLayer(*layout, 27), 0u);  // hidden while the movie plays
  holdB(true);
  ASSERT_TRUE(boot.runUntil(
      [&] {
        return title->titleState() >= TitleTask::kTitleAppear && title->root().isState(D2aObjSimpleInLoopOut2::kLoop);
      },
      300))
      << title->titleState();
  holdB(false);
  EXPECT_EQ(layoutQuadsInLayer(*layout, 27), static_cast<std::uint32_t>(ovn::test::sample::kTitleLoopPictures));
  for (const std::string& notice : boot.loadErrors()) EXPECT_EQ(notice.find("startup_"), std::string::npos) << notice;
}

// With a slot that has a profile and has played its first stage, the main
// menu's story leads to the stage select; deciding a stage twice (the small
// map, then the large view) queues it and its first scene loads and starts.
// The main menu shows its entry windows, the large view its locator.
TEST_F(TitleOnTheBoard, StoryThenAStageFromTheMainMenu) {
  SampleBoot boot(tree_.path());
  ASSERT_TRUE(boot.started());
  GameSequenceController* controller = nullptr;
  ASSERT_TRUE(boot.runUntil(
      [&controller] {
        controller = GameSequenceController::getInstance();
        // The record's stage slots follow the stage list once it has loaded.
        return ovn::isBootFinished() && controller && controller->isActive() && controller->currentRecord() &&
               stageIndexHook(ovn::crc32String(ovn::test::sample::kStages[0].id)) >= 0;
      },
      kLoads));
  const std::uint32_t stage = ovn::crc32String(ovn::test::sample::kStages[0].id);
  UserSlotData* record = controller->currentRecord();
  record->setProfileRegistered(true);
  record->setFlagAt(4, 1);
  record->unlockStage(stage);
  record->setLastSmallMapStage(stage);
  controller->nextInfo().setSingle(MainMenuSequenceParam());
  ovn::SequenceController::start();
  pad_ = board::plugXInputPad();
  ASSERT_NE(pad_, 0u);

  ASSERT_TRUE(boot.runUntil(
      [] {
        const MenuTask* menu = MenuTask::getInstance();
        return menu && menu->currentPageState() == MenuPageBase::kStateActive;
      },
      3000));
  // The top page's view has built its entry windows on the menu layout's
  // entries; the cursor's (story) has slid in.
  const auto* top = static_cast<const MenuMain*>(MenuTask::getInstance()->findPage(MenuMain::kPageId));
  ASSERT_NE(top, nullptr);
  ASSERT_NE(top->view(), nullptr);
  for (std::int32_t entry : {0, 1, 2, 4}) EXPECT_TRUE(top->view()->hasEntry(entry)) << entry;
  EXPECT_FALSE(top->view()->hasEntry(3));
  const D2aObjSimpleInLoopOut2* story = top->view()->entryWindow(0);
  EXPECT_TRUE(story->isState(D2aObjSimpleInLoopOut2::kIn) || story->isState(D2aObjSimpleInLoopOut2::kLoop));
  EXPECT_NE(top->view()->extraEntry().emblem().task(), nullptr);
  ASSERT_EQ(top->view()->optionEntry().gearCount(), 3);
  EXPECT_NE(top->view()->optionEntry().gear(2)->task(), nullptr);
  pressB(boot);  // story
  ASSERT_TRUE(boot.runUntil(
      [] { return StageSelectTask::getInstance() && StageSelectTask::getInstance()->state() == 4; }, 3000));
  EXPECT_EQ(StageSelectTask::getInstance()->selectedStage(), stage);
  // The stage select's tutorial comes first; cancel closes it.
  const Event2DTutorial* tutorial = Event2DTutorial::getInstance();
  ASSERT_NE(tutorial, nullptr);
  ASSERT_TRUE(boot.runUntil([&] { return tutorial->isState(Event2DTutorial::kShown); }, 600)) << tutorial->state();
  for (bool down : {true, false}) {
    platform::input::XInputGamepad gamepad;
    gamepad.buttons = down ? platform::input::kXInputA : 0;
    board::setGamepad(pad_, gamepad);
    boot.runUntil([] { return false; }, 3);
  }
  ASSERT_TRUE(boot.runUntil([&] { return !tutorial->isBusy(); }, 600)) << tutorial->state();
  pressB(boot);  // the small map
  ASSERT_TRUE(boot.runUntil([] { return StageSelectTask::getInstance()->state() == 8; }, 300))
      << StageSelectTask::getInstance()->state();
  // The large view holds the stage's panel, and its locator line points at
  // the stage's area on the scene's globe.
  const D2aStageSelectExpansion* view = StageSelectTask::getInstance()->expansionView();
  ASSERT_TRUE(boot.runUntil([&] { return view->viewState() == D2aStageSelectExpansion::kShown; }, 300))
      << view->viewState();
  ASSERT_NE(view->locator(), nullptr);
  EXPECT_TRUE(view->locator()->isDisplayed());
  pressB(boot);  // the large view
  const std::string started = std::string("stage: start ") + ovn::test::sample::kStages[0].id;
  ASSERT_TRUE(boot.runUntil([&] { return !steps.empty() && steps.back() == started; }, 20000)) << steps.back();
  const auto selectAt = std::find(steps.begin(), steps.end(), "sequence: Stage Select");
  ASSERT_NE(selectAt, steps.end());
  std::vector<std::string> after;
  for (auto it = selectAt + 1; it != steps.end(); ++it) {
    if (it->rfind("sequence: ", 0) == 0 || it->rfind("stage: ", 0) == 0) after.push_back(*it);
  }
  ASSERT_FALSE(after.empty());
  EXPECT_EQ(after[0].rfind("sequence: ", 0), 0u) << after[0];  // the stage's first scene
  const std::vector<std::string> loading(after.begin() + 1, after.end());
  EXPECT_EQ(loading, (std::vector<std::string>{"stage: load state 1", "stage: load state 2", "stage: load state 3",
                                               "stage: load state 4", "stage: load state 5", "stage: load state 6",
                                               "stage: load state 7", "stage: load state 8",
                                               "stage: difficulty row 0", started}));
  // Nothing is reported (the player's cached heroes read their costumes'
  // character definitions without a load error).
  EXPECT_EQ(boot.unexpectedNotices(), std::vector<std::string>{});
}

}  // namespace
}  // namespace vask::test
