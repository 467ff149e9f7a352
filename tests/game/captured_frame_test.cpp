// Frames of the game booted in this process over the sample tree, drawn by
// the graphics device stand-in and read back from the window as
// OVN_CAPTURE_DIR writes them (tests/support/expected_image.h says how to
// regenerate the stored images): the main menu shows its 3D background; the
// title's menu, the quit question over the main menu, the stage select, a
// battle with its HUD and minimap, the pause menu over it and the battle's
// result screen show text and panels.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <functional>
#include <set>
#include <string>
#include <utility>

#include "engine/app/boot_task.h"
#include "engine/app/color_fade_task.h"
#include "engine/app/video_player.h"
#include "engine/app/message/message_send.h"
#include "engine/app/message/sequence_controller.h"
#include "engine/core/name_id.h"
#include "engine/effect/effect_manager.h"
#include "engine/render/device/graphics_context.h"
#include "game/database/gallery.h"
#include "game/database/stage_list.h"
#include "game/event/event2d/event2d_tutorial.h"
#include "game/flow/action_part_task.h"
#include "game/flow/d2a_now_loading.h"
#include "game/flow/game_sequence_controller.h"
#include "game/flow/main_menu_controller.h"
#include "game/flow/menu_3d_background.h"
#include "game/flow/menu_main.h"
#include "game/flow/menu_task.h"
#include "game/flow/pause_menu_pages.h"
#include "game/flow/sequence_param.h"
#include "game/flow/stage_select_task.h"
#include "game/flow/title_task.h"
#include "game/hud/battle_huds.h"
#include "game/menu/overlay/d2a_saving.h"
#include "game/menu/pause/battle/ingame_pause_pages.h"
#include "game/menu/pause/pause_menu_task.h"
#include "game/menu/result/stage_result.h"
#include "game/rules/message_control_script_manager.h"
#include "game/save/user_slot_data.h"
#include "game/stage/gadget/gadget_base.h"
#include "game/stage/scene_effect_area.h"
#include "game/ui/common_dialog.h"
#include "game/ui/d2a_common_button.h"
#include "platform/clock/clock.h"
#include "platform/d3d11/raster.h"
#include "platform/input/virtual_board.h"
#include "platform/window/window.h"
#include "tests/game/sample_boot.h"
#include "tests/support/expected_image.h"
#include "tests/support/sample_tree.h"
#include "tests/support/temp_directory.h"

namespace vask::test {
namespace {

namespace d3d = platform::d3d11;
namespace board = platform::input::board;
using platform::window::Picture;

std::size_t colourCount(const Picture& picture) {
  std::set<std::uint32_t> colours;
  for (std::size_t i = 0; i + 3 < picture.rgba.size(); i += 4) {
    colours.insert(picture.rgba[i] | picture.rgba[i + 1] << 8 | picture.rgba[i + 2] << 16);
  }
  return colours.size();
}

// No saving indicator on the screen: the save that the menus' start makes
// takes its time on the save thread, so a picture waits for its end.
bool noSaveShown() {
  const D2ASaving* saving = D2ASaving::getInstance();
  return !saving || !saving->isShowing();
}

// The w x h pixels of picture from (x, y); the rectangle lies inside it.
Picture cropped(const Picture& picture, std::uint32_t x, std::uint32_t y, std::uint32_t w, std::uint32_t h) {
  Picture part;
  part.width = w;
  part.height = h;
  for (std::uint32_t row = y; row < y + h; ++row) {
    const auto from = picture.rgba.begin() + (std::size_t{row} * picture.width + x) * 4;
    part.rgba.insert(part.rgba.end(), from, from + std::size_t{w} * 4);
  }
  return part;
}

// Makes a box of a picture opaque black: parts whose look follows the
// loads' timing are left out of a comparison that way.
void blankBox(Picture& frame, std::uint32_t x0, std::uint32_t y0, std::uint32_t w, std::uint32_t h) {
  for (std::uint32_t y = y0; y < y0 + h && y < frame.height; ++y) {
    for (std::uint32_t x = x0; x < x0 + w && x < frame.width; ++x) {
      std::uint8_t* pixel = frame.rgba.data() + (std::size_t{y} * frame.width + x) * 4;
      pixel[0] = pixel[1] = pixel[2] = 0;
      pixel[3] = 0xFF;
    }
  }
}

// The box at the left edge above the battle's minimap (a 640 x 360 frame)
// still plays its opening, whose phase follows the loads' timing.
void blankHudOpeningBox(Picture& frame) { blankBox(frame, 0, 204, 120, 80); }

// The help bar's line scrolls along the bottom edge (a 640 x 360 frame)
// from when the bar came in, which follows the loads' timing: the
// band under the bar's rule, where its text and key caps stand.
void blankHelpBarLine(Picture& frame) { blankBox(frame, 0, 337, 640, 23); }

class CapturedFrames : public ::testing::Test {
protected:
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(ovn::test::writeSampleTree(ovn::test::buildSampleTree(), tree_.path(), &error)) << error;
    ASSERT_TRUE(tree_.writeFile("win_config.ini", windowSize()));
    wasManual_ = platform::clock::isManual();
    platform::clock::setManual(true);
  }
  void TearDown() override {
    platform::clock::setManual(wasManual_);
    TitleTask::resetFirstTitle();
  }
  // From now on the window keeps the last frame presented (the window goes
  // with the boot).
  void startCapture() {
    window_ = ovn::GraphicsContext::getInstance()->getWindow();
    ASSERT_NE(window_, nullptr);
    window_->keepFrames(true);
  }
  Picture shownFrame() const {
    Picture picture;
    EXPECT_TRUE(window_ && window_->visibleFrame(&picture));
    return picture;
  }
  // The game sequence controller once the boot has finished, the
  // controller is active with a user record and ready() holds; null when
  // that never came.
  static GameSequenceController* controllerOnceBooted(SampleBoot& boot, const std::function<bool()>& ready) {
    GameSequenceController* controller = nullptr;
    const bool booted = boot.runUntil(
        [&] {
          controller = GameSequenceController::getInstance();
          return ovn::isBootFinished() && controller && controller->isActive() && controller->currentRecord() &&
                 ready();
        },
        3000);
    return booted ? controller : nullptr;
  }

  virtual const char* windowSize() const { return "ScreenWidth\t320\r\nScreenHeight\t180\r\n"; }

  // The boot's device draws from its first frame: what the game draws into
  // targets that outlive a frame before the capture starts (the outline
  // fonts' atlas pages) is there when the captured frames read them.
  d3d::ExecutionScope execution_{2};
  ovn::test::TempDirectory tree_;
  platform::window::Window* window_ = nullptr;
  bool wasManual_ = false;
};

// A 4:3 window: the 16:9 screen sits between letterbox bars above and below.
class CapturedLetterboxFrames : public CapturedFrames {
protected:
  const char* windowSize() const override { return "ScreenWidth\t320\r\nScreenHeight\t240\r\n"; }
};

// A 16:9 window large enough for small text to be read.
class CapturedLargerFrames : public CapturedFrames {
protected:
  const char* windowSize() const override { return "ScreenWidth\t640\r\nScreenHeight\t360\r\n"; }
};

TEST_F(CapturedFrames, TheMainMenuShowsItsThreeDBackground) {
  SampleBoot boot(tree_.path());
  ASSERT_TRUE(boot.started());
  GameSequenceController* controller = controllerOnceBooted(boot, [] { return true; });
  ASSERT_NE(controller, nullptr);
  controller->nextInfo().setSingle(MainMenuSequenceParam());
  ovn::SequenceController::start();
  ASSERT_TRUE(boot.runUntil(
      [] {
        const MenuTask* menu = MenuTask::getInstance();
        const Menu3dBackGroundManager* backgrounds = Menu3dBackGroundManager::getInstance();
        return menu && menu->currentPageState() == MenuPageBase::kStateActive && backgrounds &&
               backgrounds->background()->loadState() == Menu3dBackGround::kShown && noSaveShown();
      },
      3000));
  startCapture();
  boot.runUntil([] { return false; }, 15);
  const Picture frame = shownFrame();
  ASSERT_EQ(frame.width, 320u);
  // The backdrop, the stage and its boxes, the five buttons with their
  // names, the cursor's lit and the help bar's caption and message.
  EXPECT_GT(colourCount(frame), 16u);
  EXPECT_GE(ovn::test::offBackgroundShare(frame), 0.02);
  const auto* top = static_cast<const MenuMain*>(MenuTask::getInstance()->findPage(MenuMain::kPageId));
  ASSERT_TRUE(top && top->view());
  const char16_t* names[] = {u"Story", u"Another battle", u"Network", u"Gallery", u"Options"};
  for (std::int32_t i = 0; i < MainMenu::kButtonCount; ++i) {
    const D2aCommonButton* button = top->view()->button(i);
    ASSERT_NE(button, nullptr) << i;
    EXPECT_TRUE(button->text().equals(names[i])) << i;
    // The cursor's button is lit, the other enabled ones rest, the locked
    // ones are grey: the view's states 5 and 3 have played into their
    // loops 6 and 4.
    const std::int32_t resting = top->isItemEnabled(i) ? MainMenuController::kStateOtherFocused
                                                       : MainMenuController::kStateDisabled;
    EXPECT_EQ(button->state(), i == top->getCursor() ? MainMenuController::kStateCursorFocused : resting) << i;
  }
  EXPECT_TRUE(ovn::test::matchesExpectedImage("main_menu_frame", frame));
}

// The title's opening movie once channel 0 has faded in (it is cut to black
// before the movie starts): its frames fill the screen and the letterbox
// bars alike (nothing else draws in the movie's title state).
TEST_F(CapturedLetterboxFrames, TheTitleMovieFillsScreenAndLetterbox) {
  SampleBoot boot(tree_.path());
  ASSERT_TRUE(boot.started());
  ASSERT_TRUE(boot.runUntil(
      [] {
        const TitleTask* title = TitleTask::getInstance();
        return title && title->movieState() == 3;
      },
      3000));
  const ovn::ColorFadeTask* fades = ovn::ColorFadeTask::getInstance();
  ASSERT_NE(fades, nullptr);
  ASSERT_TRUE(boot.runUntil([fades] { return fades->channel(0).cover == 0.0f; }, 150))
      << "channel 0 stays at cover " << fades->channel(0).cover;
  startCapture();
  boot.runUntil([] { return false; }, 3);
  ASSERT_TRUE(VideoPlayer::getInstance()->isPlaying());
  const Picture frame = shownFrame();
  ASSERT_EQ(frame.width, 320u);
  ASSERT_EQ(frame.height, 240u);
  // The movie's decoded picture (moving shapes of many colours), from the
  // top bar through the screen to the bottom bar: the first and last rows
  // are not black.
  EXPECT_GT(colourCount(frame), 16u);
  const std::size_t lastRow = std::size_t{frame.width} * (frame.height - 1) * 4;
  EXPECT_GT(frame.rgba[0] + frame.rgba[1] + frame.rgba[2], 0);
  EXPECT_GT(frame.rgba[lastRow] + frame.rgba[lastRow + 1] + frame.rgba[lastRow + 2], 0);
  // Which of the moving pictures shows depends on how long the title's
  // loads took, so no stored image is compared.
  // The next frame shows the movie's next picture.
  boot.runUntil([] { return false; }, 1);
  const Picture next = shownFrame();
  ASSERT_EQ(next.width, 320u);
  EXPECT_NE(next.rgba, frame.rgba);
}

// The title's menu, once a key has passed its opening: the backdrop, the
// logo and its three choices.
TEST_F(CapturedLargerFrames, TheTitleMenuShowsItsChoices) {
  SampleBoot boot(tree_.path());
  ASSERT_TRUE(boot.started());
  ASSERT_TRUE(boot.runUntil(
      [] {
        const TitleTask* title = TitleTask::getInstance();
        return title && title->movieState() == 3;
      },
      3000));
  TitleTask* title = TitleTask::getInstance();
  const board::PadId pad = board::plugXInputPad();
  ASSERT_NE(pad, 0u);
  const auto tap = [&] {
    for (bool down : {true, false}) {
      platform::input::XInputGamepad gamepad;
      gamepad.buttons = down ? platform::input::kXInputB : 0;
      board::setGamepad(pad, gamepad);
      boot.runUntil([] { return false; }, 3);
    }
  };
  tap();
  const bool menu = boot.runUntil([title] { return title->titleState() == TitleTask::kTitleMenu; }, 300);
  board::unplug(pad);
  ASSERT_TRUE(menu);
  startCapture();
  boot.runUntil([] { return false; }, 40);  // the layout's "in" and the fades have played
  const Picture frame = shownFrame();
  ASSERT_EQ(frame.width, 640u);
  EXPECT_GE(ovn::test::offBackgroundShare(frame), 0.02);
  EXPECT_TRUE(ovn::test::matchesExpectedImage("title_menu_frame", frame));
}

// A battle's loading screen shows a tip. The first encyclopedia entry is
// unlocked in the user record as the game unlocks it, before the scenes
// start and take the record's flags: the prologue's event scene (whose
// loading closes the boot's loading screen, which shows no tips), then a
// battle of the first stage, whose loading screen opens with its tip.
TEST_F(CapturedLargerFrames, TheLoadingScreenShowsATip) {
  SampleBoot boot(tree_.path());
  ASSERT_TRUE(boot.started());
  GameSequenceController* controller = controllerOnceBooted(boot, [] {
    const Gallery* gallery = Gallery::getInstance();
    return gallery && gallery->items.count() > 0 && D2ANowLoading::getInstance();
  });
  ASSERT_NE(controller, nullptr);
  const Gallery* gallery = Gallery::getInstance();
  controller->currentRecord()->unlockEncyclopedia(gallery->items[0].id);
  const std::string prologue = ovn::test::sample::kStoryEvents[0];
  EventSequenceParam event;
  event.stageName.assignCStr(ovn::test::sample::kOpeningStage.id);
  event.setName.assignCStr(prologue.c_str());
  event.eventId = static_cast<std::int32_t>(ovn::crc32String(prologue.c_str()));
  event.flag = true;  // viewed only: the record stays as it is
  ActionPartSequenceParam battle;
  battle.stageName.assignCStr(ovn::test::sample::kStages[0].id);
  battle.setName.assignCStr(ovn::test::sample::kStages[0].setName);
  battle.characterFixed = true;
  battle.characterKind = ovn::test::sample::kHeroes[0].chara;
  controller->nextInfo().setSingle(event);
  controller->nextInfo().add(battle);
  controller->nextInfo().add(CodeSequenceParam(kSequenceTitle));
  // The prologue's theater scene waits for the keys.
  boot.setAnswerEventScenes(true);
  ovn::SequenceController::start();
  const D2ANowLoading* screen = D2ANowLoading::getInstance();
  ASSERT_TRUE(boot.runUntil([screen] { return screen->isTipShown(); }, 6000));
  // The only open entry, its term over its text on the tip panel.
  EXPECT_EQ(screen->chosenTip(), 0);
  EXPECT_TRUE(screen->tipTitle().equals(u"Soul swords"));
  EXPECT_TRUE(screen->tipBody().equals(u"A blade that remembers every hand."));
  // The battle's look loads beside the battle (its scene-look file and
  // textures) and, until it is in, the screen shows the built-in look: the
  // backdrop's dark blue settles one level lighter once the loading look
  // takes over, a few frames earlier or later from one run to the next. The
  // vignette and the loading square come in as their textures arrive from
  // the load thread, up to a dozen frames after the tip shows: the picture
  // is taken well after both, the tip text's "in" played (the screen stays
  // open about a hundred frames longer).
  ASSERT_TRUE(boot.runUntil(
      [] {
        const SceneEffectArea* look = SceneEffectArea::getInstance();
        return look && look->isActive();
      },
      600));
  startCapture();
  boot.runUntil([] { return false; }, 30);
  const Picture frame = shownFrame();
  ASSERT_TRUE(screen->isOpen());
  ASSERT_EQ(frame.width, 640u);
  ASSERT_EQ(frame.height, 360u);
  // The layout's backdrop covers the whole screen: its dark blue shows at
  // the window's right and bottom edges as at its left and top ones, not
  // the black of a backdrop drawn smaller in the top left corner.
  const auto brightness = [&frame](std::uint32_t x, std::uint32_t y) {
    const std::uint8_t* pixel = frame.rgba.data() + (std::size_t{y} * frame.width + x) * 4;
    return pixel[0] + pixel[1] + pixel[2];
  };
  for (const auto& [x, y] : {std::pair{0u, 180u}, {320u, 0u}, {639u, 180u}, {320u, 359u}, {639u, 359u}}) {
    EXPECT_GT(brightness(x, y), 30) << x << ", " << y;
  }
  // The tip panel (at 86, 191 of the 1920 x 1080 screen, a third here) and
  // the backdrop around it.
  EXPECT_TRUE(ovn::test::matchesExpectedImage("loading_tips_frame", cropped(frame, 0, 48, 352, 80)));
}

// The stage select of a record that has cleared st201 and opened st202:
// the small map with its stages, their marks and the help bar, over the
// globe.
TEST_F(CapturedLargerFrames, TheStageSelectShowsItsStages) {
  SampleBoot boot(tree_.path());
  ASSERT_TRUE(boot.started());
  GameSequenceController* controller = controllerOnceBooted(boot, [] { return true; });
  ASSERT_NE(controller, nullptr);
  UserSlotData* record = controller->currentRecord();
  const std::uint32_t meadow = ovn::crc32String(ovn::test::sample::kStages[0].id);
  record->unlockStage(meadow);
  record->recordStageResult(meadow, ovn::test::sample::kHeroes[0].chara, record->difficulty(), 1);
  record->unlockStage(ovn::crc32String(ovn::test::sample::kStages[1].id));
  controller->nextInfo().setSingle(StageSelectSequenceParam());
  ovn::SequenceController::start();
  ASSERT_TRUE(boot.runUntil(
      [] { return StageSelectTask::getInstance() && StageSelectTask::getInstance()->state() == 4; }, 3000));
  // The stage select's tutorial comes first; a pad's cancel closes it.
  const Event2DTutorial* tutorial = Event2DTutorial::getInstance();
  ASSERT_NE(tutorial, nullptr);
  ASSERT_TRUE(boot.runUntil([&] { return tutorial->isState(Event2DTutorial::kShown); }, 600));
  const board::PadId pad = board::plugXInputPad();
  ASSERT_NE(pad, 0u);
  for (bool down : {true, false}) {
    platform::input::XInputGamepad gamepad;
    gamepad.buttons = down ? platform::input::kXInputA : 0;
    board::setGamepad(pad, gamepad);
    boot.runUntil([] { return false; }, 3);
  }
  const bool closed = boot.runUntil([&] { return !tutorial->isBusy(); }, 600);
  board::unplug(pad);
  ASSERT_TRUE(closed);
  // The globe has spun since the small map came, for as long as the
  // tutorial's pictures took to load: it is set to one turn first, and
  // spins on from there over the picture's frames.
  StageSelectSkyBall& globe = StageSelectTask::getInstance()->skyBall();
  globe.setPose(globe.position(), ovn::math::Vector4{0.0f, 1.0f, -0.05f, 0.0f});
  // The globe's glows spawn by the frames' measured time: stopped, the
  // picture is the same in every run (the whole road's replay, whose frames
  // are fixed steps, stores them).
  const GadgetBase* ball = StageSelectTask::getInstance()->skyBallGadget();
  ASSERT_NE(ball, nullptr);
  ovn::EffectManager::getInstance()->stop(ball->effectOwner(), ovn::EffectManager::kAllIds, false);
  startCapture();
  boot.runUntil([] { return false; }, 20);
  Picture frame = shownFrame();
  ASSERT_EQ(frame.width, 640u);
  EXPECT_GE(ovn::test::offBackgroundShare(frame), 0.02);
  blankHelpBarLine(frame);
  EXPECT_TRUE(ovn::test::matchesExpectedImage("stage_select_frame", frame));
}

// A battle of the first stage once it has started: the field, the hero,
// the HUD's panels and gauges and the minimap; then the pause menu over it.
TEST_F(CapturedLargerFrames, TheBattleShowsItsHudAndMinimapAndThePauseMenu) {
  SampleBoot boot(tree_.path());
  ASSERT_TRUE(boot.started());
  GameSequenceController* controller = controllerOnceBooted(boot, [] { return true; });
  ASSERT_NE(controller, nullptr);
  ActionPartSequenceParam battle;
  battle.stageName.assignCStr(ovn::test::sample::kOpeningStage.id);
  battle.setName.assignCStr(ovn::test::sample::kOpeningStage.setName);
  battle.characterFixed = true;
  battle.characterKind = ovn::test::sample::kHeroes[0].chara;
  controller->nextInfo().setSingle(battle);
  controller->nextInfo().add(CodeSequenceParam(kSequenceTitle));
  ovn::SequenceController::start();
  ASSERT_TRUE(boot.runUntil(
      [] {
        const ActionPartTask* task = ActionPartTask::getInstance();
        return task && task->stageLoadState() == 10;
      },
      6000));
  startCapture();
  boot.runUntil([] { return false; }, 45);
  Picture frame = shownFrame();
  ASSERT_EQ(frame.width, 640u);
  ASSERT_EQ(frame.height, 360u);
  EXPECT_GE(ovn::test::offBackgroundShare(frame), 0.02);
  blankHudOpeningBox(frame);
  EXPECT_TRUE(ovn::test::matchesExpectedImage("battle_frame", frame));
  // The pause key's request: the pause menu opens over the stopped stage.
  message::sendMessage({1, PauseMenuTask::kCodeOpen, -1}, message::ROUTE_LOCAL, false, message::appendData());
  ASSERT_TRUE(boot.runUntil(
      [] {
        const PauseMenuTask* pause = PauseMenuTask::getInstance();
        return pause && pause->isOpen();
      },
      60));
  // Its top page loads its layouts before it opens, which takes the loads'
  // time, not a count of frames: the picture waits for its summary shown.
  ASSERT_TRUE(boot.runUntil(
      [] {
        const PauseMenuPages* host = PauseMenuPages::getInstance();
        IngamePauseTop* top = IngamePausePages::topPage();
        return host && host->currentPageId() == IngamePauseTop::kPageId && top && top->isViewShown() &&
               !top->view().isPlayingIn();
      },
      3000));
  boot.runUntil([] { return false; }, 10);
  const Picture paused = shownFrame();
  EXPECT_GE(ovn::test::offBackgroundShare(paused), 0.02);
  EXPECT_TRUE(ovn::test::matchesExpectedImage("pause_menu_frame", paused));
}

// The result screen of a battle of the first stage, asked for as the
// stage's clear asks (the result made, then shown), once it waits for the
// player's decide on its first page: its rank rows and the scores.
TEST_F(CapturedLargerFrames, TheResultScreenShowsTheRanks) {
  SampleBoot boot(tree_.path());
  ASSERT_TRUE(boot.started());
  GameSequenceController* controller = controllerOnceBooted(boot, [] { return true; });
  ASSERT_NE(controller, nullptr);
  ActionPartSequenceParam battle;
  battle.stageName.assignCStr(ovn::test::sample::kOpeningStage.id);
  battle.setName.assignCStr(ovn::test::sample::kOpeningStage.setName);
  battle.characterFixed = true;
  battle.characterKind = ovn::test::sample::kHeroes[0].chara;
  controller->nextInfo().setSingle(battle);
  controller->nextInfo().add(CodeSequenceParam(kSequenceTitle));
  ovn::SequenceController::start();
  // The battle has started and its opening fade has gone: the result's
  // backdrop is the battle's frame captured when the result is asked for,
  // and the first frames after the load still follow how far the loader's
  // threads have got.
  ASSERT_TRUE(boot.runUntil(
      [] {
        const ActionPartTask* task = ActionPartTask::getInstance();
        const ovn::ColorFadeTask* fade = ovn::ColorFadeTask::getInstance();
        return task && task->stageLoadState() == 10 && fade && fade->isChannelIdle(1) &&
               fade->channel(1).cover <= 0.0f;
      },
      6000));
  message::appendData kind;
  kind.intsB.push(0);
  message::sendMessage({1, 50, -1}, message::ROUTE_LOCAL, false, kind);
  message::sendMessage({1, 51, -1}, message::ROUTE_LOCAL, false, message::appendData());
  ASSERT_TRUE(boot.runUntil(
      [] {
        const StageResult* result = StageResult::getInstance();
        return result && result->phase() == 1;
      },
      600));
  startCapture();
  boot.runUntil([] { return false; }, 60);  // its rows have come in
  // The result covers the battle: no HUD panel or minimap over it.
  ASSERT_NE(D2APlayerHUD::getInstance(), nullptr);
  EXPECT_FALSE(D2APlayerHUD::getInstance()->isHudShown());
  Picture frame = shownFrame();
  ASSERT_EQ(frame.width, 640u);
  ASSERT_EQ(frame.height, 360u);
  EXPECT_GE(ovn::test::offBackgroundShare(frame), 0.02);
  EXPECT_TRUE(ovn::test::matchesExpectedImage("result_frame", frame));
}

// The stage's clear as its mission ends it: the clear's notice and its log
// line, then the game clear command, whose request covers the screen for the
// victory scene. The sample heroes have no victory scene, so none plays: the
// cover must still be lifted and the result screen seen, not a black one.
TEST_F(CapturedLargerFrames, TheClearedStagesResultIsSeenAfterItsVictoryStep) {
  SampleBoot boot(tree_.path());
  ASSERT_TRUE(boot.started());
  GameSequenceController* controller = controllerOnceBooted(boot, [] { return true; });
  ASSERT_NE(controller, nullptr);
  ActionPartSequenceParam battle;
  battle.stageName.assignCStr(ovn::test::sample::kOpeningStage.id);
  battle.setName.assignCStr(ovn::test::sample::kOpeningStage.setName);
  battle.characterFixed = true;
  battle.characterKind = ovn::test::sample::kHeroes[0].chara;
  controller->nextInfo().setSingle(battle);
  controller->nextInfo().add(CodeSequenceParam(kSequenceTitle));
  ovn::SequenceController::start();
  // The battle has started and its opening fade has gone.
  ASSERT_TRUE(boot.runUntil(
      [] {
        const ActionPartTask* task = ActionPartTask::getInstance();
        const ovn::ColorFadeTask* fade = ovn::ColorFadeTask::getInstance();
        return task && task->stageLoadState() == 10 && fade && fade->isChannelIdle(1) &&
               fade->channel(1).cover <= 0.0f;
      },
      6000));
  const MessageControlScriptManager* rules = MessageControlScriptManager::getInstance();
  ASSERT_NE(rules, nullptr);
  message::sendMessage({256, 160034, -1}, message::ROUTE_LOCAL, false, message::appendData());
  message::appendData line;
  line.intsA.push(static_cast<std::int32_t>(ovn::crc32Constant("SYS_MES_info_stg_clear")));
  line.intsB.push(0);
  message::sendMessage({2048, 220095, -1}, message::ROUTE_LOCAL, false, line);
  message::appendData clear;
  clear.intsA.push(static_cast<std::int32_t>(rules->leadCharaNameId()));
  clear.intsB.push(rules->leadCharaId());
  message::sendMessage({32, 100041, -1}, message::ROUTE_LOCAL, false, clear);
  ASSERT_TRUE(boot.runUntil(
      [] {
        const StageResult* result = StageResult::getInstance();
        return result && result->phase() == 1;
      },
      600));
  startCapture();
  boot.runUntil([] { return false; }, 60);  // its rows have come in
  const ovn::ColorFadeTask* fade = ovn::ColorFadeTask::getInstance();
  EXPECT_LE(fade->channel(1).cover, 0.0f);
  const Picture frame = shownFrame();
  ASSERT_EQ(frame.width, 640u);
  EXPECT_GE(ovn::test::offBackgroundShare(frame), 0.02);
  EXPECT_TRUE(ovn::test::matchesExpectedImage("cleared_result_frame", frame));
}

// The main menu's quit question (Escape asks it) in the common dialog over
// the menu.
TEST_F(CapturedFrames, TheQuitQuestionShowsOverTheMainMenu) {
  SampleBoot boot(tree_.path());
  ASSERT_TRUE(boot.started());
  GameSequenceController* controller = controllerOnceBooted(boot, [] { return true; });
  ASSERT_NE(controller, nullptr);
  controller->nextInfo().setSingle(MainMenuSequenceParam());
  ovn::SequenceController::start();
  ASSERT_TRUE(boot.runUntil(
      [] {
        const MenuTask* menu = MenuTask::getInstance();
        return menu && menu->currentPageState() == MenuPageBase::kStateActive && noSaveShown();
      },
      3000));
  resetDialog(0);
  setDialogMessageId(ovn::crc32Constant("SYS_MENU_0-4_dialog_exit"), 0);
  setDialogButtonsDecisionCancel(0);
  openDialog(true, 0, false, 0, true);
  ASSERT_TRUE(boot.runUntil([] { return isDialogOpen(0); }, 60));
  startCapture();
  boot.runUntil([] { return false; }, 20);
  const Picture dialog = shownFrame();
  ASSERT_EQ(dialog.width, 320u);
  EXPECT_GE(ovn::test::offBackgroundShare(dialog), 0.02);
  EXPECT_TRUE(ovn::test::matchesExpectedImage("quit_dialog_frame", dialog));
}

}  // namespace
}  // namespace vask::test
