#pragma once
// TitleTask: the title screen, the scene of unit "Title". One instance at a
// time. It plays the opening movie, then the looping title movie, and shows
// the three-button menu over it (new game, load, exit).
//
// Built so far: the movie and title states, the skip, the idle timers, the
// menu's cursor and decision, and leaving with a new game (message {1, 28}).
// The layout's widgets, the dialogs, the load menu and the exit message to
// the main window come with their owners; until then a decided button
// counts as pressed at once, new game goes on without its dialog and exit
// and load return to the menu.
//
// Threads: the task tree's thread.

#include <cstdint>

#include "engine/sound/sound_handle.h"
#include "game/flow/game_sequence_base.h"

namespace vask {

class TitleTask final : public GameSequenceBase {
public:
  enum TitleState : std::int32_t {
    kTitleMovie = 0, kTitleAppear = 1, kTitleMenu = 2, kTitleNewGame = 3, kTitleLoad = 4,
    kTitleExit = 5, kTitleLeave = 6, kTitleLeaving = 7, kTitleDone = 8,
  };
  static constexpr float kIdleToMenuSeconds = 99.6f;
  static constexpr float kIdleToMovieSeconds = 90.0f;
  static constexpr float kOpeningFadeOutSeconds = 106.0f;
  static constexpr float kLoopFadeOutSeconds = 42.0f;

  // Allocates the scene (tag "TitleTask") under parent; the existing
  // instance when there is one; null without a parent.
  static TitleTask* createInstance(ovn::TaskBase* parent);
  static TitleTask* getInstance();
  ~TitleTask() override;

  std::int32_t titleState() const { return titleState_; }
  std::int32_t movieState() const { return movieState_; }
  std::int32_t cursor() const { return cursor_; }
  bool isSetUp() const { return loaded_ != 0; }

  // The process starts with the opening movie; later titles start at the
  // loop with the menu.
  static void resetFirstTitle();

protected:
  bool loadStep() override;
  void start() override;
  bool showsLoadingTips() const override { return false; }
  bool skipsFadeIn() const override { return true; }
  void updateScene(float dt) override;

private:
  explicit TitleTask(ovn::TaskBase* parent) : GameSequenceBase(parent, "TitleTask") {}

  void updateMovie(float dt);
  void updateMenu();
  void updateSkip();
  void enterMenuFromMovie();
  void returnToMenu();

  std::int32_t loaded_ = 0;
  std::int32_t titleState_ = kTitleMovie;
  float idleTimer_ = 0.0f;
  std::int32_t movieState_ = 0;
  std::int32_t startKeyState_ = 0;
  float movieTimer_ = 0.0f;
  std::int32_t cursor_ = 0;
  std::int32_t decided_ = -1;
  bool skipFading_ = false;
  bool noSave_ = true;
  bool loopUnavailable_ = false;
  ovn::sound::SoundHandle theme_;
};

}  // namespace vask
