#include "game/flow/title_task.h"

#include "engine/app/color_fade_task.h"
#include "engine/app/message/message_send.h"
#include "engine/app/video_player.h"
#include "engine/render/device/graphics_context.h"
#include "game/flow/bgm.h"
#include "game/flow/game_sequence_controller.h"
#include "game/menu/common/menu_input.h"
#include "game/sound/sound_manager.h"

namespace vask {
namespace {

TitleTask* instance = nullptr;
bool firstTitle = true;

constexpr float kBlack[4] = {0.0f, 0.0f, 0.0f, 1.0f};
constexpr float kMovieFadeSeconds = 3.0f;
constexpr float kScreenFadeSeconds = 0.3f;
constexpr float kLeaveFadeSeconds = 1.0f;
constexpr std::int32_t kTitleLayer = 27;
constexpr float kMovieDepth = 10000.0f;
constexpr std::int32_t kButtonCount = 3;
constexpr std::int32_t kSkipKey = 6;
constexpr std::int32_t kUiSoundCursor = 3;
constexpr std::int32_t kUiSoundDecide = 6;
constexpr std::int32_t kCategoryFlow = 1;
constexpr std::int32_t kMovieMixState = 3;
constexpr float kThemeFadeSeconds = 1.0f;

ovn::ColorFadeTask* fades() { return ovn::ColorFadeTask::getInstance(); }

void fade(std::int32_t channel, bool uncover, float seconds) {
  if (ovn::ColorFadeTask* f = fades()) f->startFade(channel, uncover, kBlack, seconds, false);
}
void cutToBlack(std::int32_t channel) {
  if (ovn::ColorFadeTask* f = fades()) f->startFade(channel, false, kBlack, 0.0f, true);
}
bool isCovered(std::int32_t channel) {
  const ovn::ColorFadeTask* f = fades();
  return f && f->isCovering(channel) && !f->isFading(channel);
}
bool isFading(std::int32_t channel) {
  const ovn::ColorFadeTask* f = fades();
  return f && f->isFading(channel);
}

// Busy: a movie is prepared, playing or stopping.
bool playerBusy(const VideoPlayer* player) {
  return player && (player->isPrepared() || player->isPlaying() || player->isStopping());
}

void requestMovie(VideoPlayer* player, const char* name, bool opening) {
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

}  // namespace

TitleTask* TitleTask::createInstance(ovn::TaskBase* parent) {
  if (instance) return instance;
  if (!parent) return nullptr;
  instance = new ("TitleTask") TitleTask(parent);
  if (SoundManager* sound = SoundManager::getInstance()) sound->loadCueSheet(SoundManager::kMainThemeSheet, "maintheme.acb");
  return instance;
}

TitleTask* TitleTask::getInstance() { return instance; }

void TitleTask::resetFirstTitle() { firstTitle = true; }

TitleTask::~TitleTask() {
  theme_.stop(0.0f, false);
  if (SoundManager* sound = SoundManager::getInstance()) {
    sound->releaseMixState(kMovieMixState);
    sound->releaseCueSheet(SoundManager::kMainThemeSheet);
  }
  stopVideo();
  if (instance == this) instance = nullptr;
}

bool TitleTask::loadStep() {
  if (loaded_) return true;
  if (!GameSequenceBase::loadStep()) return false;
  const SoundManager* sound = SoundManager::getInstance();
  if (sound && sound->isCueSheetLoading(SoundManager::kMainThemeSheet)) return false;
  cutToBlack(0);
  if (firstTitle) {
    firstTitle = false;
    movieState_ = 0;
    titleState_ = kTitleMovie;
  } else {
    movieState_ = 4;
    titleState_ = kTitleAppear;
  }
  loaded_ = 1;
  return false;  // answers on the next call
}

void TitleTask::start() { fade(1, true, kScreenFadeSeconds); }

// A movie the player cannot open (no player, or idle again while waiting
// for it) counts as ended, so the menu still comes.
void TitleTask::updateMovie(float dt) {
  VideoPlayer* player = VideoPlayer::getInstance();
  switch (movieState_) {
    case 0:
      if (!player) {
        movieState_ = 4;
        break;
      }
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
      if (isCovered(0)) fade(0, true, kMovieFadeSeconds);
      movieTimer_ = 0.0f;
      if (opening) {
        theme_.stop(0.0f, false);
        if (SoundManager* sound = SoundManager::getInstance()) sound->requestMixState(kMovieMixState, 1);
      }
      player->start();
      if (opening) startKeyState_ = 1;
      movieState_ = opening ? 3 : 6;
      break;
    }
    case 3:
    case 6: {
      movieTimer_ += dt;
      const float fadeAt = movieState_ == 3 ? kOpeningFadeOutSeconds : kLoopFadeOutSeconds;
      if (!isCovered(0) && !isFading(0) && movieTimer_ >= fadeAt) fade(0, false, kMovieFadeSeconds);
      if (!player || player->isDeviceIdle()) movieState_ = 4;
      break;
    }
    case 4:
      if (isFading(0)) break;
      if (!player || loopUnavailable_) break;  // nothing to loop
      if (!playerBusy(player)) {
        requestMovie(player, "title_loop", false);
        movieState_ = 5;
      }
      break;
    case 8:
      if (isFading(1)) break;
      stopVideo();
      cutToBlack(0);
      fade(1, true, kScreenFadeSeconds);
      movieState_ = 0;
      break;
    default:
      break;
  }
}

void TitleTask::enterMenuFromMovie() {
  cutToBlack(0);
  movieState_ = 4;
  titleState_ = kTitleAppear;
  cursor_ = noSave_ ? 0 : 1;
  idleTimer_ = 0.0f;
}

void TitleTask::returnToMenu() {
  decided_ = -1;
  idleTimer_ = 0.0f;
  titleState_ = kTitleMenu;
}

void TitleTask::updateSkip() {
  if (titleState_ != kTitleMovie || startKeyState_ == 0) return;
  if (startKeyState_ == 1 && (isMenuKeyTriggered(kSkipKey) || isMenuKeyTriggered(kMenuKeyDecide))) {
    fade(1, false, kScreenFadeSeconds);
    startKeyState_ = 2;
    return;
  }
  if (startKeyState_ == 2 && !isFading(1)) {
    stopVideo();
    startKeyState_ = 0;
    enterMenuFromMovie();
    fade(1, true, kScreenFadeSeconds);
  }
}

void TitleTask::updateMenu() {
  if (decided_ < 0) {
    std::int32_t moved = cursor_;
    if (isMenuDown(kMenuRepeat)) moved = (cursor_ + 1) % kButtonCount;
    else if (isMenuUp(kMenuRepeat)) moved = (cursor_ + kButtonCount - 1) % kButtonCount;
    if (moved != cursor_) {
      cursor_ = moved;
      idleTimer_ = 0.0f;
      playUiSound(kUiSoundCursor);
      return;
    }
    if (isMenuKeyTriggered(kMenuKeyDecide)) {
      idleTimer_ = 0.0f;
      playUiSound(kUiSoundDecide);
      decided_ = cursor_;
    }
    return;
  }
  // The button's press counts as done at once until the layout's buttons
  // play it.
  switch (decided_) {
    case 0: titleState_ = kTitleNewGame; break;
    case 1: titleState_ = kTitleLoad; break;
    default: titleState_ = kTitleExit; break;
  }
}

void TitleTask::updateScene(float dt) {
  if (!loaded_) return;
  switch (titleState_) {
    case kTitleMovie:
      updateMovie(dt);
      if (movieState_ == 3 || movieState_ == 4) {
        idleTimer_ += dt;
        if (idleTimer_ >= kIdleToMenuSeconds) enterMenuFromMovie();
      }
      break;
    case kTitleAppear:
      // The layout's "in" has no widget to wait for yet: the menu comes now.
      updateMovie(dt);
      titleState_ = kTitleMenu;
      idleTimer_ = 0.0f;
      playTitleTheme(theme_);
      if (SoundManager* sound = SoundManager::getInstance()) sound->releaseMixState(kMovieMixState);
      break;
    case kTitleMenu:
      updateMovie(dt);
      idleTimer_ += dt;
      if (idleTimer_ >= kIdleToMovieSeconds) {
        fade(1, false, kScreenFadeSeconds);
        movieState_ = 8;
        titleState_ = kTitleMovie;
        idleTimer_ = 0.0f;
        break;
      }
      updateMenu();
      break;
    case kTitleNewGame:
      updateMovie(dt);
      titleState_ = kTitleLeave;
      break;
    case kTitleLoad:
    case kTitleExit:
      // The load menu and the exit dialog come with their owners.
      updateMovie(dt);
      returnToMenu();
      break;
    case kTitleLeave:
      fade(1, false, kLeaveFadeSeconds);
      theme_.stop(kThemeFadeSeconds, false);
      titleState_ = kTitleLeaving;
      break;
    case kTitleLeaving:
      if (isFading(1)) break;
      stopVideo();
      if (cursor_ == 0) {
        message::sendMessageData({kCategoryFlow, GameSequenceController::kCodeFreshRecord, 0});
      }
      titleState_ = kTitleDone;
      break;
    default:
      break;
  }
  updateSkip();
}

}  // namespace vask
