#pragma once
// D2AGameOver: the screen of a defeat (a singleton under the battle scene,
// made by D2APlayerInfoHUD, battle_huds.h). Started, it freezes the battle
// (pause bit 16), ends the override music layers and plays
// "M37_BGM_GAME_OVER", then runs the layout "hud_l_gameover_00.d2b" on
// render layer 30 with the text "SYS_MES_info_game_over": "in", "loop"
// until menu key 2 or 5 s after the loop began, "out"; then a 1 s black
// fade on fade channel 1, and 1 s after the fade's start it releases the
// freeze, answers the effect's request (220119, category 0x800, with the
// request's target) and posts
// message 10 (category 1, local, bools [1]) once. Steps:
// -1 idle, 0 start, 1 in, 2 loop reached, 3 waiting, 4 out, 5 fade, 6 done.
// It shows once a battle: a second start does nothing until cancel.
//
// The sequence runs in the paused phase of the task tree (the battle
// stands still under the screen); a layout that fails to load counts as
// loaded and the sequence still ends with the fade and message 10.
//
// Threads: the task tree's serial phases.

#include <cstdint>

#include "game/ui/d2a_base_task.h"
#include "game/ui/d2a_obj_base.h"

namespace vask {

class D2AGameOver final : public D2ABaseTask {
public:
  static constexpr const char* kLayoutFile = "hud_l_gameover_00.d2b";
  static constexpr const char* kMusic = "M37_BGM_GAME_OVER";
  static constexpr std::uint32_t kPauseBit = 0x10;
  static constexpr std::int32_t kLayer = 30;
  static constexpr float kAutoOutSeconds = 5.0f;
  static constexpr float kFadeSeconds = 1.0f;
  static constexpr std::int32_t kFadeChannel = 1;
  static constexpr std::int32_t kEndCode = 10;
  // The answer to the game-over effect's request (220118), sent with the
  // end.
  static constexpr std::int32_t kAnswerCode = 220119;
  static constexpr std::int32_t kMenuKey = 2;

  // The instance; without one and with a parent a new screen (tag
  // "D2AGameOver"); null without either.
  static D2AGameOver* createInstance(ovn::TaskBase* parent);
  static D2AGameOver* getInstance();
  // Clears the instance and frees the layout.
  ~D2AGameOver() override;

  // Nothing once started; otherwise the sequence begins. answerTag: the
  // target of the request that asked for it (220118), which its answer
  // carries back.
  void start(std::int32_t answerTag = -1);
  // Nothing while inactive (false); otherwise releases the freeze, hides
  // the pause filter and stops drawing (true); the screen may start again.
  bool cancel() override;

  // False until the layout has loaded; then the text goes in and the
  // state object is bound to it.
  bool query() override;
  // Once started and until the sequence has ended: asks for the freeze and
  // becomes active.
  void execute(float dt) override;
  // The sequence, while active.
  void executePaused(float dt) override;
  // The layout, while active.
  void draw(float dt) override;

  std::int32_t step() const { return step_; }
  bool isStarted() const { return started_ != 0; }
  float timer() const { return timer_; }
  const D2aObjSimpleInLoopOut2& stateObject() const { return state_; }

private:
  explicit D2AGameOver(ovn::TaskBase* parent);
  void begin();

  D2aObjSimpleInLoopOut2 state_;
  std::int32_t step_ = -1;
  std::uint8_t started_ = 0;
  float timer_ = 0.0f;
  float autoOutTime_ = kAutoOutSeconds;
  float filterAlpha_ = 180.0f / 255.0f;
  std::int32_t answerTag_ = -1;
};

}  // namespace vask
