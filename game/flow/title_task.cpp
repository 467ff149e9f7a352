/*
 * Runs the title screen as two linked state machines, one for the screen (movie, menu, questions,
 * load menu, leaving) and one for the background movie. updateScene steps both once a frame, then
 * handles the skip key, the widgets and the movie's brightness. Fade channel 0 hides changes of
 * movie and channel 1 hides changes of screen, so many steps start a fade and wait for it before
 * they swap anything. Loading must finish before any of this runs. Which movie plays first depends
 * on a flag that outlives the task.
 */
#include "game/flow/title_task.h"

#include <cstdio>

#include "engine/app/color_fade_task.h"
#include "engine/app/message/message_send.h"
#include "engine/app/video_player.h"
#include "engine/core/name_id.h"
#include "engine/diag/mindows.h"
#include "engine/core/tagged_object.h"
#include "engine/render/device/graphics_context.h"
#include "engine/sound/video_player.h"
#include "engine/text/d2a_task.h"
#include "game/flow/game_sequence_controller.h"
#include "game/flow/menu_3d_background.h"
#include "game/flow/save_load_menu_task.h"
#include "game/menu/overlay/d2a_scroll_info.h"
#include "game/save/user_slot_data.h"
#include "game/sound/bgm.h"
#include "game/sound/sound_manager.h"
#include "game/stage/step_echo.h"
#include "game/ui/common_dialog.h"
#include "game/ui/d2a_tree.h"
#include "game/ui/menu_input.h"
#include "game/ui/ui_depth.h"
#include "platform/window/message.h"

namespace vask {
namespace {

// The title's two decision/cancel questions: before a new game, before leaving.
constexpr std::uint32_t kNewGameQuestion = ovn::crc32Constant("SYS_MENU_0-2-1_dialog_mes_4");
constexpr std::uint32_t kExitQuestion = ovn::crc32Constant("SYS_MENU_0-4_dialog_exit");

TitleTask* titleTaskInstance = nullptr;
// These two outlive the task, so a later title in the same run skips the opening movie;
// resetFirstTitle sets them back.
bool firstTitle = true;
bool loading3dAsked = false;

constexpr float kTitleTaskBlack[4] = {0.0f, 0.0f, 0.0f, 1.0f};
constexpr float kMovieFadeSeconds = 3.0f;
constexpr float kScreenFadeSeconds = 0.3f;
constexpr float kLeaveFadeSeconds = 1.0f;
constexpr std::int32_t kTitleLayer = 27;
constexpr float kMovieDepth = 10000.0f;
constexpr std::int32_t kSkipKey = 6;
constexpr std::int32_t kUiSoundCursor = 3;
constexpr std::int32_t kUiSoundDecide = 6;
constexpr std::int32_t kUiSoundCancel = 7;
constexpr std::int32_t kLayoutDepthIndex = 10;
constexpr std::int32_t kDialogResultDecision = 1;
constexpr const char* kLayoutFile = "startup_l_title_00.d2b";
constexpr std::int32_t kTitleTaskCategoryFlow = 1;
constexpr std::int32_t kMovieMixState = 3;
constexpr float kThemeFadeSeconds = 1.0f;
// The keys of the title's menu and of its opening movie, on the help bar's
// underbar.
constexpr const char* kMenuKeyHelp = "SYS_MENU_0-4_KEYHELP";
constexpr const char* kMovieKeyHelp = "SYS_MENU_0-4_KEYHELP_MOVIE";

// The help bar names the keys of what takes them: the menu (its questions
// show their own over it) or the opening movie while it may be skipped;
// null takes the bar away.
void showTitleKeyHelp(const char* key) {
  D2AScrollInfo* help = D2AScrollInfo::getInstance();
  if (!help) return;
  if (!key) {
    help->close();
    return;
  }
  // The old message is cleared before the new keys are set, so the two are not shown together.
  help->clearMessage();
  help->setKeyHelpByName(key);
  help->show(false, true);
}

ovn::ColorFadeTask* fades() { return ovn::ColorFadeTask::getInstance(); }

// Uncover true takes the black away, false brings it in. Without a fade task nothing starts and
// isFading answers false, so steps that wait for a fade go straight on.
void titleTaskFade(std::int32_t channel, bool uncover, float seconds) {
  if (ovn::ColorFadeTask* f = fades()) f->startFade(channel, uncover, kTitleTaskBlack, seconds, false);
}
// A cover of zero length, used where the picture must be hidden before something behind it
// changes.
void cutToBlack(std::int32_t channel) {
  if (ovn::ColorFadeTask* f = fades()) f->startFade(channel, false, kTitleTaskBlack, 0.0f, true);
}
// Covered: the channel's colour shows (cover above 0) or is on its way in,
// as after a cut to black that has not been updated yet.
bool isCovered(std::int32_t channel) {
  const ovn::ColorFadeTask* f = fades();
  return f && (f->isFadeOut(channel) || f->isCovering(channel));
}
bool isFading(std::int32_t channel) {
  const ovn::ColorFadeTask* f = fades();
  return f && f->isFading(channel);
}

// Busy: a movie is prepared, playing or stopping.
bool playerBusy(const VideoPlayer* player) {
  // A new movie is requested only when this is false, so a stop still under way is allowed to
  // finish first.
  return player && (player->isPrepared() || player->isPlaying() || player->isStopping());
}

// Each change of movie is a step of the flow's log; a loop's restarts are
// not.
const char* lastMovie = nullptr;

void requestMovie(VideoPlayer* player, const char* name, bool opening) {
  // Compares pointers, not text; each movie name comes from a single call, so a loop's restart
  // passes the same pointer.
  if (name != lastMovie) echoStep("title: movie %s", name);
  lastMovie = name;
  std::int32_t width = 0;
  std::int32_t height = 0;
  if (const ovn::GraphicsContext* graphics = ovn::GraphicsContext::getInstance()) {
    width = graphics->width2D_;
    height = graphics->height2D_;
  }
  player->request(name, width, height, kTitleLayer, kMovieDepth, opening);
}

void stopVideo() {
  if (VideoPlayer* player = VideoPlayer::getInstance()) player->requestStop();
}

// Exit closes the main window as its close box would.
void closeMainWindow() {
  const ovn::GraphicsContext* graphics = ovn::GraphicsContext::getInstance();
  // Posted rather than handled here, so the window's message loop takes it later, after this
  // frame's update has returned.
  platform::window::postMessage(graphics ? graphics->getWindow() : nullptr, platform::window::kWmClose, 0, 0);
}

}  // namespace

// ---- TitleButtonGroup ----

const char* TitleButtonGroup::labelName(std::int32_t state) const {
  // Only state 0 has a label; the variant picks which of the two loops it plays.
  if (state != 0) return "";
  return variant_ ? "loop_steam" : "loop_default";
}

// ---- Life ----

TitleTask* TitleTask::createInstance(ovn::TaskBase* parent) {
  if (titleTaskInstance) return titleTaskInstance;
  if (!parent) return nullptr;
  titleTaskInstance = new ("TitleTask") TitleTask(parent);
  return titleTaskInstance;
}

// Starts the loads without waiting for them; loadStep polls the layout and the theme's cue sheet
// until both are ready.
TitleTask::TitleTask(ovn::TaskBase* parent) : GameSequenceBase(parent, "TitleTask") {
  layout_ = ovn::memory::createTagged<ovn::D2aTask>("TitleTask::initializeD2A D2A", ovn::memory::getHeap(0),
                                                    kLayoutFile, 1);
  saveLoadMenu_ = SaveLoadMenuTask::createInstance(this, kSaveLoadKind);
  if (saveLoadMenu_) saveLoadMenu_->createPage(1);
  Menu3dBackGroundManager::create(this);
  if (SoundManager* sound = SoundManager::getInstance()) sound->loadCueSheet(SoundManager::kMainThemeSheet, "maintheme.acb");
}

TitleTask* TitleTask::getInstance() { return titleTaskInstance; }

void TitleTask::resetFirstTitle() {
  firstTitle = true;
  lastMovie = nullptr;
  loading3dAsked = false;
}

// False on the first call and true on later ones, until resetFirstTitle. The call itself changes
// the answer, so ask once per decision.
bool TitleTask::showsLoading3d() const {
  const bool asked = loading3dAsked;
  loading3dAsked = true;
  return asked;
}

TitleTask::~TitleTask() {
  // The theme stops before its cue sheet is released below.
  theme_.stop(0.0f, false);
  if (SoundManager* sound = SoundManager::getInstance()) {
    sound->releaseMixState(kMovieMixState);
    sound->releaseCueSheet(SoundManager::kMainThemeSheet);
  }
  ovn::memory::destroyTagged(layout_);
  // The player is shared and outlives the title, so its draw colour goes back to full for whoever
  // plays a movie next.
  shadeMovie(false);
  stopVideo();
  lastMovie = nullptr;
  ovn::SequenceController::setRunningUnitDetail("");
  if (titleTaskInstance == this) titleTaskInstance = nullptr;
}

// ---- Loading and the widgets ----

bool TitleTask::loadStep() {
  // Called again until it answers true. Each wait below returns false without changing anything,
  // so a repeated call starts over at no cost.
  if (loaded_) return true;
  if (!GameSequenceBase::loadStep()) return false;
  // A layout that cannot be read leaves the widgets unbound; the title
  // still runs.
  if (layout_ && !layout_->checkLoaded()) return false;
  SoundManager* sound = SoundManager::getInstance();
  if (sound && sound->isCueSheetLoading(SoundManager::kMainThemeSheet)) return false;
  // Channel 0 stays black until updateMovie has a prepared movie to show.
  cutToBlack(0);
  // Kept before the flag is cleared, as setUpWidgets still needs to know which start this is.
  const bool opening = firstTitle;
  if (firstTitle) {
    firstTitle = false;
    movieState_ = 0;
    titleState_ = kTitleMovie;
  } else {
    // Goes straight to the loop movie and the menu, without the opening.
    movieState_ = 4;
    titleState_ = kTitleAppear;
  }
  setUpWidgets(opening);
  loaded_ = 1;
  return false;  // answers on the next call
}

void TitleTask::setUpWidgets(bool opening) {
  // When the layout is not ready the widgets stay unbound, but the states below are still set, so
  // the flow can go on without a picture.
  if (layout_ && layout_->state() == ovn::D2aTask::kStateReady) {
    setD2aTreeLayer(layout_, kTitleLayer);
    setD2aTreeDepth(layout_, getUiDepth(kLayoutDepthIndex));
    root_ = D2aObjSimpleInLoopOut2(layout_);
    ovn::D2aTask* group = findD2aChild(layout_, "startup_g_btn_select_00", 0);
    group_ = TitleButtonGroup(group, true);
    for (std::int32_t i = 0; i < kButtonCount; ++i) {
      ovn::D2aTask* button = findD2aChild(group, "startup_p_btn_select_00", i);
      buttons_[i] = D2aObjActivePassiveButton(button);
      for (std::int32_t e = 0; e < 2; ++e) {
        // Entering plays "to_active", the layers take turns, a press plays.
        effects_[i][e] = D2aObjABButton(findD2aChild(button, "com_g_eff_cyber_00", e), 1, 0, 1, 1);
      }
    }
    // The layout holds one button more than the title uses; clearing its display flag hides it
    // while its other flags stay.
    if (ovn::D2aTask* fourth = findD2aChild(group, "startup_p_btn_select_00", kButtonCount)) {
      fourth->flags_ &= static_cast<std::uint8_t>(~ovn::D2aTask::kFlagDisplay);
    }
  }
  // kTitleAppear waits while the root is in kIn. A title without the opening starts in kLoop, so
  // it passes to the menu without that wait.
  root_.setState(opening ? D2aObjSimpleInLoopOut2::kIn : D2aObjSimpleInLoopOut2::kLoop, false, true);
  group_.setState(0, false, true);
  for (std::int32_t i = 0; i < kButtonCount; ++i) {
    buttons_[i].setState(D2aObjActivePassiveButton::kLoopPassive, false, true);
    effects_[i][0].setAction(D2aObjABButton::kActionLeave);
    effects_[i][1].setAction(D2aObjABButton::kActionLeave);
    buttonDisplay_[i] = 0;
  }
  widgetsSetUp_ = true;
}

// Changes a button, both its effect layers and its recorded display together: 0 is off, 1 under
// the cursor, 2 pressed. updateWidgets reads the record to see what has changed.
void TitleTask::selectButton(std::int32_t index, std::int32_t display, std::int32_t state, std::int32_t action) {
  buttons_[index].setState(state, false, true);
  effects_[index][0].setAction(action);
  effects_[index][1].setAction(action);
  buttonDisplay_[index] = display;
}

// The cursor's button is on, every other one off; then everything advances.
void TitleTask::updateWidgets(float dt) {
  if (!widgetsSetUp_) return;
  for (std::int32_t i = 0; i < kButtonCount; ++i) {
    if (i == cursor_) {
      // Acts only on a change, or the animation would restart every frame. When the cursor goes
      // from button 0 to 1, button 1 plays to active and button 0 to passive, once each. A pressed
      // button (2) is not 0, so its press is left to play.
      if (buttonDisplay_[i] == 0) {
        selectButton(i, 1, D2aObjActivePassiveButton::kToActive, D2aObjABButton::kActionEnter);
      }
    } else if (buttonDisplay_[i] != 0) {
      selectButton(i, 0, D2aObjActivePassiveButton::kToPassive, D2aObjABButton::kActionLeave);
    }
  }
  root_.update(dt);
  group_.update(dt);
  for (std::int32_t i = 0; i < kButtonCount; ++i) {
    buttons_[i].update(dt);
    effects_[i][0].update(dt);
    effects_[i][1].update(dt);
  }
  // The layout advances after the widgets, so it takes in the states they set this frame.
  if (layout_) layout_->update(dt);
}

// Uncovers the screen only; channel 0 still hides the movie until one is prepared.
void TitleTask::start() { titleTaskFade(1, true, kScreenFadeSeconds); }

void TitleTask::draw(float) {
  // Relies on the numeric order of the title states: the layout is drawn from kTitleAppear up to
  // kTitleNewGame and not outside that range.
  if (!loaded_ || titleState_ > kTitleNewGame) return;
  if (titleState_ >= kTitleAppear && layout_) layout_->draw();
}

bool TitleTask::dimsMovie() const {
  // Movie states 6 (loop playing) and 8 (loop fading out towards the opening) are dimmed; the
  // opening plays at full brightness.
  return loaded_ && titleState_ <= kTitleNewGame && (movieState_ == 6 || movieState_ == 8);
}

void TitleTask::shadeMovie(bool dimmed) {
  ovn::VideoPlayer* movie = ovn::VideoPlayer::getInstance();
  if (!movie) return;
  // The loop movie at half its brightness, as a black layer of alpha
  // 128/255 over it would leave it (each channel times 1 - 128/255): drawn
  // dim, not dimmed by a second full-screen pass over every pixel.
  constexpr float kDimmed = 127.0f / 255.0f;
  constexpr float kShades[2][4] = {{1.0f, 1.0f, 1.0f, 1.0f}, {kDimmed, kDimmed, kDimmed, 1.0f}};
  movie->setDrawColor(kShades[dimmed ? 1 : 0]);
}

// ---- Save data ----

void TitleTask::onApplyUserData(UserOptions&, UserSlotData& record) {
  // A record that is not initialised leaves noSave_ and the cursor alone. An initialised one moves
  // the cursor to load and makes a new game ask first.
  if (!record.isInitialised()) return;
  noSave_ = false;
  cursor_ = kButtonLoad;
}

void TitleTask::onApplySlot(std::int32_t, UserSlotData& record) {
  if (record.isInitialised()) cursor_ = kButtonLoad;
}

// ---- Movies ----

// A movie the player cannot open (no player, or idle again while waiting
// for it) counts as ended, so the menu still comes.
void TitleTask::updateMovie(float dt) {
  // Opening: 0 requests it, 1 waits until it is prepared, 3 plays it. Loop: 4 requests it, 5
  // waits, 6 plays it and returns to 4 at its end. 8 leaves the menu for the opening, through 0. 7
  // has no case, so the movie rests there while the load menu is up.
  VideoPlayer* player = VideoPlayer::getInstance();
  switch (movieState_) {
    case 0:
      if (!player) {
        movieState_ = 4;
        break;
      }
      // After a stop the player may still be busy; the state stays at 0 and tries again next
      // frame.
      if (!playerBusy(player)) {
        requestMovie(player, "title_op", true);
        movieState_ = 1;
      }
      break;
    case 1:
    case 5: {
      const bool opening = movieState_ == 1;
      if (!player || (!player->isPrepared() && player->state() == VideoPlayer::kIdle)) {
        // A loop that cannot open is not asked for again every frame.
        if (!opening) loopUnavailable_ = true;
        movieState_ = 4;
        break;
      }
      if (!player->isPrepared()) break;
      // The black goes only now that a picture is ready, so the wait for the movie is not seen.
      if (isCovered(0)) titleTaskFade(0, true, kMovieFadeSeconds);
      // The timer counts from the movie's start, as the fade-out below is set at a time within the
      // movie.
      movieTimer_ = 0.0f;
      if (opening) {
        theme_.stop(0.0f, false);
        // Held while the opening runs and released when the menu appears, or by the destructor if
        // the title ends sooner.
        if (SoundManager* sound = SoundManager::getInstance()) sound->requestMixState(kMovieMixState, false);
      }
      player->start();
      if (opening) {
        // From here the opening may be skipped; updateSkip ignores the keys while this is 0.
        startKeyState_ = 1;
        showTitleKeyHelp(kMovieKeyHelp);
      }
      movieState_ = opening ? 3 : 6;
      break;
    }
    case 3:
    case 6: {
      movieTimer_ += dt;
      const float fadeAt = movieState_ == 3 ? kOpeningFadeOutSeconds : kLoopFadeOutSeconds;
      // Once started, the fade makes one of the first two tests fail, so it is not started again
      // on later frames. It also waits for the fade-in to end.
      if (!isCovered(0) && !isFading(0) && movieTimer_ >= fadeAt) titleTaskFade(0, false, kMovieFadeSeconds);
      if (!player || player->isDeviceIdle()) movieState_ = 4;
      break;
    }
    case 4:
      // A fade-out still running over the last movie ends before the next one is requested.
      if (isFading(0)) break;
      if (!player || loopUnavailable_) break;  // nothing to loop
      if (!playerBusy(player)) {
        requestMovie(player, "title_loop", false);
        movieState_ = 5;
      }
      break;
    case 8:
      // Under a fully black screen the loop is stopped and channel 0 cut to black. Channel 1 can
      // then uncover, as channel 0 hides the gap until the opening is prepared.
      if (isFading(1)) break;
      stopVideo();
      cutToBlack(0);
      titleTaskFade(1, true, kScreenFadeSeconds);
      movieState_ = 0;
      break;
    default:
      break;
  }
}

void TitleTask::enterMenuFromMovie() {
  showTitleKeyHelp(nullptr);
  cutToBlack(0);
  movieState_ = 4;
  titleState_ = kTitleAppear;
  // Without a save the cursor starts on new game, with one on load.
  cursor_ = noSave_ ? kButtonNewGame : kButtonLoad;
  idleTimer_ = 0.0f;
}

void TitleTask::updateSkip() {
  if (titleState_ != kTitleMovie || startKeyState_ == 0) return;
  // Two steps: 1 takes the key and starts the fade, 2 waits for black and then changes to the
  // menu. Leaving 1 at once means a second press does nothing.
  if (startKeyState_ == 1 && (isMenuKeyTriggered(kSkipKey) || isMenuKeyTriggered(kMenuKeyDecide))) {
    showTitleKeyHelp(nullptr);
    echoAnswer("title: movie skipped");
    titleTaskFade(1, false, kScreenFadeSeconds);
    startKeyState_ = 2;
    return;
  }
  if (startKeyState_ == 2 && !isFading(1)) {
    stopVideo();
    startKeyState_ = 0;
    // Put in kLoop so that kTitleAppear does not wait for an entrance after a skip.
    root_.setState(D2aObjSimpleInLoopOut2::kLoop, false, true);
    enterMenuFromMovie();
    titleTaskFade(1, true, kScreenFadeSeconds);
  }
}

// ---- The menu ----

void TitleTask::returnToMenu(std::int32_t rootState) {
  root_.setState(rootState, false, true);
  // Recorded as 1, the button is not started a second time by updateWidgets.
  selectButton(cursor_, 1, D2aObjActivePassiveButton::kToActive, D2aObjABButton::kActionEnter);
  // A negative value gives the cursor keys back to updateMenu.
  decided_ = -1;
  idleTimer_ = 0.0f;
  titleState_ = kTitleMenu;
  showTitleKeyHelp(kMenuKeyHelp);
}

void TitleTask::updateMenu() {
  // Works in two phases. While decided_ is negative it reads the keys; after a decision it reads
  // none and waits for the press animation, then hands over to the chosen state.
  if (decided_ < 0) {
    refuseUntakenPress();
    std::int32_t moved = cursor_;
    if (isMenuDown(kMenuRepeat)) moved = (cursor_ + 1) % kButtonCount;
    else if (isMenuUp(kMenuRepeat)) moved = (cursor_ + kButtonCount - 1) % kButtonCount;
    if (moved != cursor_) {
      cursor_ = moved;
      idleTimer_ = 0.0f;
      playUiSound(kUiSoundCursor);
      echoAnswer("title: cursor %d", static_cast<int>(cursor_));
      // A move ends the frame's input, so a decide pressed in the same frame is not taken for the
      // new button.
      return;
    }
    if (isMenuKeyTriggered(kMenuKeyDecide)) {
      idleTimer_ = 0.0f;
      playUiSound(kUiSoundDecide);
      decided_ = cursor_;
      selectButton(decided_, 2, D2aObjActivePassiveButton::kPressDown, D2aObjABButton::kActionPress);
    }
    return;
  }
  // Load was chosen and the screen is fading; the load menu takes over only once it is black.
  if (loadMenuState_ == 1) {
    if (isFading(1)) return;
    titleState_ = kTitleLoad;
    loadMenuState_ = 2;
    return;
  }
  const D2aObjActivePassiveButton& pressed = buttons_[decided_];
  // A button without a layout task has no press to wait for, so the choice goes on at once.
  if (pressed.task() && !pressed.isPressDone()) return;
  switch (decided_) {
    case kButtonNewGame:
      titleState_ = kTitleNewGame;
      newGameState_ = 0;
      break;
    case kButtonLoad:
      showTitleKeyHelp(nullptr);
      titleTaskFade(1, false, kScreenFadeSeconds);
      // The title state stays kTitleMenu during the fade, so this method is called again and takes
      // the branch above.
      loadMenuState_ = 1;
      break;
    default:
      titleState_ = kTitleExit;
      exitState_ = 0;
      break;
  }
}

bool TitleTask::askConfirmation(std::uint32_t messageId) {
  resetDialog(0);
  setDialogMessageId(messageId, 0);
  setDialogButtonsDecisionCancel(0);
  openDialog(true, 0, false, 0, true);
  root_.setState(D2aObjSimpleInLoopOut2::kOut, false, true);
  // False when the dialog did not open; callers keep this to tell a real answer from none.
  return isDialogOpen(0);
}

// A dialog that cannot open (no window for it) counts as confirmed:
// the player chose the button already, and otherwise could never leave.
void TitleTask::updateNewGame() {
  switch (newGameState_) {
    case 0:
      // With no initialised record applied, the question is left out.
      if (noSave_) {
        newGameState_ = 2;
        break;
      }
      dialogShown_ = askConfirmation(kNewGameQuestion);
      if (dialogShown_) echoStep("title: question before a new game");
      newGameState_ = 1;
      break;
    case 1:
      if (isAnyDialogOpen()) break;
      if (dialogShown_) echoStep("title: answer %s", getDialogResult(0) == kDialogResultDecision ? "yes" : "no");
      if (dialogShown_ && getDialogResult(0) != kDialogResultDecision) {
        newGameState_ = 0;
        // The question sent the layout out, so it plays its entrance again.
        returnToMenu(D2aObjSimpleInLoopOut2::kIn);
        break;
      }
      newGameState_ = 2;
      break;
    default:
      // Leaves only when no dialog is open.
      if (!isAnyDialogOpen()) titleState_ = kTitleLeave;
      break;
  }
}

void TitleTask::updateExit() {
  if (exitState_ == 0) {
    dialogShown_ = askConfirmation(kExitQuestion);
    if (dialogShown_) echoStep("title: question before exit");
    exitState_ = 1;
    // The answer is read on a later call at the earliest, and then only once the dialog has
    // closed.
    return;
  }
  if (isAnyDialogOpen()) return;
  exitState_ = 0;
  if (dialogShown_) echoStep("title: answer %s", getDialogResult(0) == kDialogResultDecision ? "yes" : "no");
  if (dialogShown_ && getDialogResult(0) != kDialogResultDecision) {
    returnToMenu(D2aObjSimpleInLoopOut2::kLoop);
    return;
  }
  titleState_ = kTitleLeave;
}

// The menu closing without a load (the player left it) returns to the
// title's menu the way a cancel does.
void TitleTask::updateLoad() {
  SaveLoadMenuTask* menu = SaveLoadMenuTask::getInstance();
  switch (loadMenuState_) {
    case 2:
      if (menu) menu->openAutosaveNotice();
      if (Menu3dBackGroundManager* background = Menu3dBackGroundManager::getInstance()) {
        // The exchange of movie for 3D background happens here, after updateMenu has waited for
        // black.
        background->showBackground(0, false, true);
      }
      stopVideo();
      movieState_ = 7;
      themeFaded_ = false;
      loadMenuState_ = 3;
      break;
    case 3:
      if (menu && menu->isLoadChosen()) {
        // A game loaded: the controller ends the title.
        if (!themeFaded_) theme_.stop(kThemeFadeSeconds, false);
        themeFaded_ = true;
        break;
      }
      if (!menu || menu->isDone()) {
        titleTaskFade(1, false, kScreenFadeSeconds);
        loadMenuState_ = 4;
        break;
      }
      // Cancel counts only with the page active and no dialog open, so a press that belongs to a
      // dialog does not also leave the menu.
      if (menu->currentPageState() == MenuPageBase::kStateActive && !isAnyDialogOpen() &&
          isMenuKeyTriggered(kMenuKeyCancel)) {
        playUiSound(kUiSoundCancel);
        titleTaskFade(1, false, kScreenFadeSeconds);
        loadMenuState_ = 4;
      }
      break;
    case 4:
      // Both the black screen and the menu's own end are awaited; otherwise the background would
      // vanish in view or under a menu still closing.
      if (isFading(1) || (menu && !menu->isDone())) break;
      if (Menu3dBackGroundManager* background = Menu3dBackGroundManager::getInstance()) background->hideBackground();
      // Channel 0 goes black before channel 1 uncovers, so the menu comes back over black until
      // the loop movie is prepared.
      cutToBlack(0);
      movieState_ = 4;
      titleTaskFade(1, true, kScreenFadeSeconds);
      loadMenuState_ = 0;
      returnToMenu(D2aObjSimpleInLoopOut2::kLoop);
      break;
    default:
      break;
  }
}

// ---- The frame ----

void TitleTask::updateScene(float dt) {
  if (!loaded_) return;
  // While the debug menu is open it owns the controller: the title holds
  // its states, its timers and its keys until the menu closes.
  if (const ovn::Mindows* menu = ovn::Mindows::getInstance(); menu && menu->isOpen()) return;
  switch (titleState_) {
    case kTitleMovie:
      updateMovie(dt);
      // Counts while the opening plays or after it has ended, not while it is being opened.
      // Without a player updateMovie goes from 0 to 4, so the menu still comes after the same
      // time.
      if (movieState_ == 3 || movieState_ == 4) {
        idleTimer_ += dt;
        if (idleTimer_ >= kIdleToMenuSeconds) enterMenuFromMovie();
      }
      break;
    case kTitleAppear:
      updateMovie(dt);
      // Waits here while the layout's entrance plays; the theme, the key help and the keys come
      // after it.
      if (root_.state() == D2aObjSimpleInLoopOut2::kIn) break;
      titleState_ = kTitleMenu;
      idleTimer_ = 0.0f;
      showTitleKeyHelp(kMenuKeyHelp);
      playTitleTheme(theme_);
      if (SoundManager* sound = SoundManager::getInstance()) sound->releaseMixState(kMovieMixState);
      break;
    case kTitleMenu:
      updateMovie(dt);
      idleTimer_ += dt;
      if (idleTimer_ >= kIdleToMovieSeconds) {
        showTitleKeyHelp(nullptr);
        titleTaskFade(1, false, kScreenFadeSeconds);
        movieState_ = 8;
        titleState_ = kTitleMovie;
        idleTimer_ = 0.0f;
        // Prepares the entrance for the next time the menu appears. The break skips updateMenu, so
        // no press is taken in the frame that leaves.
        root_.setState(D2aObjSimpleInLoopOut2::kIn, false, true);
        break;
      }
      updateMenu();
      break;
    case kTitleNewGame:
      updateMovie(dt);
      updateNewGame();
      break;
    case kTitleLoad:
      updateLoad();
      break;
    case kTitleExit:
      updateMovie(dt);
      updateExit();
      break;
    case kTitleLeave:
      showTitleKeyHelp(nullptr);
      // The screen and the theme both fade over one second, and kTitleLeaving waits for the
      // screen.
      titleTaskFade(1, false, kLeaveFadeSeconds);
      theme_.stop(kThemeFadeSeconds, false);
      titleState_ = kTitleLeaving;
      break;
    case kTitleLeaving:
      if (isFading(1)) break;
      stopVideo();
      // cursor_ still names the decided button, since updateMenu does not move it after a
      // decision. Moving to kTitleDone below means the message or the close is sent once.
      if (cursor_ == kButtonNewGame) {
        message::sendMessageData({kTitleTaskCategoryFlow, GameSequenceController::kCodeFreshRecord, 0});
      } else if (cursor_ == kButtonExit) {
        closeMainWindow();
      }
      titleState_ = kTitleDone;
      break;
    default:
      break;
  }
  // The skip and the widgets come after the state step, so a cursor or state changed this frame
  // shows in the same frame.
  updateSkip();
  updateWidgets(dt);
  publishStates();
  // Set before the frame's draws, which read it when they queue the movie.
  shadeMovie(dimsMovie());
}

// The status line shows the title's and the movie's state.
void TitleTask::publishStates() {
  // The text is rebuilt only when one of the two states has changed since the last call.
  if (titleState_ == publishedTitleState_ && movieState_ == publishedMovieState_) return;
  publishedTitleState_ = titleState_;
  publishedMovieState_ = movieState_;
  char detail[48];
  // snprintf cuts the text to fit the 48 bytes, its end mark included.
  std::snprintf(detail, sizeof detail, "title state %d, movie state %d", static_cast<int>(titleState_),
                static_cast<int>(movieState_));
  ovn::SequenceController::setRunningUnitDetail(detail);
}

}  // namespace vask
