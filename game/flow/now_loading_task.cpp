/*
 * Drives the single loading screen from two sources: explicit requests by kind, and the time the
 * display has been held black. A request opens the screen at once in show(), while closing is only
 * noted and carried out at the end of the next execute(). That same execute() adds up black time
 * and opens or closes the plain indicator by it. The request kind and the screen pointer are
 * atomic; the timing state is plain and belongs to the main thread.
 */
#include "game/flow/now_loading_task.h"


#include "engine/app/color_fade_task.h"
#include "game/flow/action_part_task.h"
#include "game/flow/d2a_now_loading.h"

namespace vask {

// An existing instance is returned before parent is checked, so later calls may pass null.
NowLoadingTask* NowLoadingTask::create(ovn::TaskBase* parent) {
  if (NowLoadingTask* existing = getInstance()) return existing;
  if (!parent) return nullptr;
  auto* task = new ("NowLoadingTask") NowLoadingTask(parent);
  setInstance(task);
  return task;
}

NowLoadingTask::NowLoadingTask(ovn::TaskBase* parent) : TaskBase(parent, "NowLoadingTask", 0, 0) {
  screen_.store(new ("D2ANowLoading") D2ANowLoading(this));
}

// The only LoadingScreen there is.
NowLoadingTask* NowLoadingTask::getInstance() { return static_cast<NowLoadingTask*>(LoadingScreen::getInstance()); }

void NowLoadingTask::forgetScreen(const D2ANowLoading* screen) {
  D2ANowLoading* expected = const_cast<D2ANowLoading*>(screen);
  // Clears the pointer only if it still names this screen; a different one stays in place.
  screen_.compare_exchange_strong(expected, nullptr);
}

NowLoadingTask::~NowLoadingTask() { withdrawInstance(this); }

void NowLoadingTask::show(std::int32_t kind, std::int32_t tips, bool scene3d) {
  kind_.store(kind);
  D2ANowLoading* screen = screen_.load();
  if (!screen) return;
  const std::int32_t before = screen->mode();
  switch (kind) {
    case 2: screen->open(D2ANowLoading::kSceneLoad, tips != 0, scene3d); break;
    case 3: screen->open(D2ANowLoading::kAreaLoad, tips != 0, scene3d); break;
    case 4: screen->open(D2ANowLoading::kBasecamp, tips != 0, scene3d); break;
    default: break;
  }
  const std::int32_t after = screen->mode();
  // A real loading screen has taken the indicator's place. Starting over from zero means the
  // indicator needs a full second of black before it shows again.
  if (before == D2ANowLoading::kIndicator && after != D2ANowLoading::kIndicator && screen->isOpen()) {
    blackTime_ = 0.0f;
    indicatorShown_ = false;
  }
}

void NowLoadingTask::requestClose() { closeRequested_ = true; }

bool NowLoadingTask::isShowing() const {
  const D2ANowLoading* screen = screen_.load();
  return kind_.load() == kNoRequest || (screen && screen->isOpen());
}

bool NowLoadingTask::isIdle() const {
  const D2ANowLoading* screen = screen_.load();
  return kind_.load() == kNoRequest || !screen || screen->isClosed();
}

bool NowLoadingTask::isLoadingScreenShowing() {
  const NowLoadingTask* task = getInstance();
  return task && task->isShowing();
}

bool NowLoadingTask::isLoadingScreenIdle() {
  const NowLoadingTask* task = getInstance();
  return !task || task->isIdle();
}

bool NowLoadingTask::isHeldBlack() const {
  const ovn::ColorFadeTask* fades = ovn::ColorFadeTask::getInstance();
  if (!fades) return false;
  for (std::int32_t channel = 1; channel <= 2; ++channel) {
    if (fades->isUncovering(channel) || fades->isCaptureFading(channel)) return false;
  }
  if (!fades->isFadeOut(1) && !fades->isFadeOut(2)) return false;
  const ActionPartTask* battle = ActionPartTask::getInstance();
  return !battle || battle->isActive();
}

void NowLoadingTask::execute(float dt) {
  D2ANowLoading* screen = screen_.load();
  const ovn::ColorFadeTask* fades = ovn::ColorFadeTask::getInstance();
  // There are three outcomes: time is added while black is held and counted, kept while channel 1
  // is merely faded out, and reset otherwise. A frame without a count request thus pauses at 0.6
  // s, for instance, and does not lose it.
  if (countThisFrame_ && isHeldBlack()) {
    blackTime_ += dt;
  } else if (!fades || !fades->isFadeOut(1)) {
    blackTime_ = 0.0f;
  }
  if (blackTime_ > kIndicatorSeconds) blackTime_ = kIndicatorSeconds;
  if (blackTime_ < 0.0f) blackTime_ = 0.0f;
  // The exact comparison works because the reset above assigns 0 itself.
  if (indicatorShown_ && blackTime_ == 0.0f) {
    indicatorShown_ = false;
    if (screen && screen->mode() == D2ANowLoading::kIndicator) screen->close();
  } else if (!indicatorShown_ && blackTime_ >= kIndicatorSeconds) {
    indicatorShown_ = true;
  }
  // Tested each frame and not just when the second is reached, so an indicator held up by another
  // screen opens once that one has closed.
  if (indicatorShown_ && screen && screen->isClosed()) screen->open(D2ANowLoading::kIndicator, false, false);
  // The request holds for one frame and has to be renewed by countBlackTime().
  countThisFrame_ = false;
  if (closeRequested_) {
    if (kind_.load() != kNoRequest && screen) screen->close();
    // The request is used up even when there was nothing to close, so it cannot hit a screen
    // opened later.
    closeRequested_ = false;
  }
}

}  // namespace vask
