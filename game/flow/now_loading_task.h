#pragma once
// NowLoadingTask: the interface through which the game asks for the loading
// screen, a child of the game task created once at start-up. Its
// constructor creates the screen, D2ANowLoading, as its child.
//
// Kinds: 1 no request (from construction until the first show); 2 a scene
// loads (sequence bases and the boot: screen mode 1); 3 areas load (mode 2);
// 4 the basecamp (mode 4). Each show passes a tips flag and a 3D flag.
//
// By itself it shows the plain indicator (mode 3) once the screen has been
// held black for a second, and closes it in the first frame in which fade
// channel 1 is uncovered again. The black time counts in the frames in which
// the event task asks for it (it holds the screen black), unless fade
// channel 1 or 2 is uncovering or holding a captured screen, neither covers
// the screen, or a battle scene stands inactive.
//
// isShowing and isIdle: kind 1 counts as both. It is the LoadingScreen
// instance (game/stage/loading_screen.h) while it exists.
//
// Threads: MainThread; isShowing and isIdle may be read from any thread.

#include <atomic>
#include <cstdint>

#include "engine/app/task_base.h"
#include "game/stage/loading_screen.h"

namespace vask {

class D2ANowLoading;

class NowLoadingTask final : public ovn::TaskBase, public LoadingScreen {
public:
  static constexpr std::int32_t kNoRequest = 1;
  static constexpr float kIndicatorSeconds = 1.0f;

  // Allocates (tag "NowLoadingTask", heap 0) under parent unless one
  // exists; returns the instance (null without a parent).
  static NowLoadingTask* create(ovn::TaskBase* parent);
  static NowLoadingTask* getInstance();
  ~NowLoadingTask() override;

  // The black time, the indicator and a pending close.
  void execute(float dt) override;

  // Stores kind; kinds 2, 3 and 4 open the screen with the flags.
  void show(std::int32_t kind, std::int32_t tips, bool scene3d) override;
  // The screen closes in the next execute (never for kind 1).
  void requestClose() override;
  // The screen stays black this frame: the black time may count.
  void countBlackTime() { countThisFrame_ = true; }
  std::int32_t kind() const { return kind_.load(); }
  // Kind 1, or the screen is open.
  bool isShowing() const;
  // Kind 1, or the screen is closed.
  bool isIdle() const override;
  // The instance shows (false without one): the entry point's query.
  static bool isLoadingScreenShowing();
  // The instance is idle (true without one).
  static bool isLoadingScreenIdle();

  D2ANowLoading* screen() const { return screen_.load(); }
  // The screen is being destroyed: it is no longer asked.
  void forgetScreen(const D2ANowLoading* screen);
  float blackTime() const { return blackTime_; }
  bool isIndicatorShown() const { return indicatorShown_; }

private:
  explicit NowLoadingTask(ovn::TaskBase* parent);
  // Whether the screen is held black this frame.
  bool isHeldBlack() const;

  std::atomic<std::int32_t> kind_{kNoRequest};
  float blackTime_ = 0.0f;
  bool indicatorShown_ = false;
  bool countThisFrame_ = false;
  bool closeRequested_ = false;
  std::atomic<D2ANowLoading*> screen_{nullptr};
};

}  // namespace vask
