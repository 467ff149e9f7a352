#pragma once
// The animation parts of the rush HUD: each drives one child layout of
// "hud_l_rush_00.d2b" through its own state numbers and plays the label of
// its state. The HUD calls one operation on every part when a rush event
// arrives; each kind decides what it means for its child. A part without
// a task (the child was missing) still changes its state but shows, hides
// and plays nothing. State -1 is idle; an idle part hides its child.
//
// ShowdownGaugePart also moves the needle of the showdown's tug-of-war
// gauge ("n_percent_move", channel x at its keys 110, 159 and 220) after
// the difference of the two press counts.
//
// Threads: the owning HUD's (its update pass and its message handler never
// overlap).

#include <cstdint>

#include "game/ui/progress_timer.h"

namespace ovn {
class D2aTask;
}  // namespace ovn

namespace vask {

class RushHudPart {
public:
  RushHudPart() = default;
  virtual ~RushHudPart() = default;
  RushHudPart(const RushHudPart&) = delete;
  RushHudPart& operator=(const RushHudPart&) = delete;

  // Once, after the owner bound the part.
  virtual void setup() {}
  // Every frame while the rush HUD is visible.
  virtual void update(float dt) { (void)dt; }
  // A rush or a showdown started.
  virtual void start() {}
  // The intro's second state (the part's own call).
  virtual void enterStandby() {}
  // The rush begins.
  virtual void startRush() {}
  // The looping rush state (the part's own call).
  virtual void enterRushLoop() {}
  // The rush or the showdown ended.
  virtual void finish() {}
  // One counted press of the rush button.
  virtual void hit() {}
  // The label of a state; "" for a state without one.
  virtual const char* labelName(std::int32_t state) const {
    (void)state;
    return "";
  }

  // The task (may be null) and state -1.
  void bind(ovn::D2aTask* task) {
    task_ = task;
    state_ = -1;
  }
  // The state's label from its start, speed 1, forced, and playing; nothing
  // without a task or a label.
  void playCurrent(bool loop);
  // False only while the state's label plays short of its end.
  bool isCurrentDone() const;
  // Stopped, rewound and hidden (with a task); state -1.
  void reset();

  ovn::D2aTask* task() const { return task_; }
  std::int32_t state() const { return state_; }

protected:
  // state = n; with a task: shown and playCurrent (loop).
  void play(std::int32_t state, bool loop = false);
  void show();
  void hide();
  void stop();
  void rewind();
  // The task plays name and has not reached its end.
  bool stillPlays(const char* name) const;

  ovn::D2aTask* task_ = nullptr;
  std::int32_t state_ = -1;
};

class RushFlashInnerPart final : public RushHudPart {
public:
  void update(float dt) override;
  void start() override;
  void startRush() override;
  void enterRushLoop() override;
  const char* labelName(std::int32_t state) const override;
};

class RushFlashPart final : public RushHudPart {
public:
  static constexpr const char* kInnerChild = "hud_p_rush_flash_00";
  void setup() override;
  void start() override;
  void startRush() override;
  const char* labelName(std::int32_t state) const override;
  const RushFlashInnerPart& inner() const { return inner_; }

private:
  RushFlashInnerPart inner_;
};

class RushMainPart final : public RushHudPart {
public:
  static constexpr const char* kFlashChildren[2] = {"hud_g_rush_flash_00", "hud_g_rush_flash_01"};
  static constexpr const char* kIconObject = "t_icon_00";
  // The rush button's action and the glyph variant shown.
  static constexpr std::uint32_t kPressAction = 8;
  void setup() override;
  void update(float dt) override;
  void start() override;
  void enterStandby() override;
  void startRush() override;
  void enterRushLoop() override;
  void finish() override;
  void hit() override;
  const char* labelName(std::int32_t state) const override;
  const RushFlashPart& flash(std::int32_t i) const { return flashes_[i & 1]; }

private:
  std::uint64_t flashCount_ = 0;
  RushFlashPart flashes_[2];
};

class RushMessagePart final : public RushHudPart {
public:
  static constexpr const char* kTextObject = "m_rush_00";
  static constexpr const char* kTextId = "SYS_COMMON_rush_repeated_button";
  void setup() override;
  // The message child is never shown.
  void update(float dt) override;
  const char* labelName(std::int32_t state) const override;
};

class RushCursorPart final : public RushHudPart {
public:
  void update(float dt) override;
  void start() override;
  void enterStandby() override;
  void startRush() override;
  void finish() override;
  const char* labelName(std::int32_t state) const override;
};

class RushCyberPart final : public RushHudPart {
public:
  void setup() override;
  void update(float dt) override;
  void finish() override;
  const char* labelName(std::int32_t state) const override;

private:
  void hideStopped();
};

class ShowdownGaugePart final : public RushHudPart {
public:
  static constexpr const char* kNeedleObject = "n_percent_move";
  static constexpr std::int32_t kNeedleKeys[3] = {110, 159, 220};
  // The gauge's half width the lead spreads over, and the result's stop.
  static constexpr float kSpan = 307.2f;
  static constexpr float kResultX = 256.0f;
  static constexpr float kSpeedStep = 250.0f;
  static constexpr float kMaxSpeed = 1000.0f;
  static constexpr float kJitter = 10.0f;

  // maxLead from the hero database's counter-rush value 2 (0 without a
  // database or for a value that is not finite or not above 0).
  void setup() override;
  void update(float dt) override;
  void start() override;
  void finish() override;
  const char* labelName(std::int32_t state) const override;

  // One frame of the live needle toward the counts' clamped lead; a frame
  // time that is not finite or is below 0 moves nothing, and the needle
  // never leaves the gauge's ends (+-kResultX).
  void updateNeedle(float dt);
  // Channel x of the needle object at its three keys.
  void setNeedle(float x);
  // Written by the rush HUD.
  void setCounts(std::int32_t player, std::int32_t opponent) {
    playerCount_ = player;
    opponentCount_ = opponent;
  }
  // Tests set the lead's range directly (the unit follows).
  void setMaxLead(std::int32_t maxLead);
  // The lead's range of a database value: truncated, 0 for a value that is
  // not finite or not above 0, held within the int range.
  static std::int32_t maxLeadOf(float value);

  std::int32_t maxLead() const { return maxLead_; }
  std::int32_t playerCount() const { return playerCount_; }
  std::int32_t opponentCount() const { return opponentCount_; }
  float unit() const { return unit_; }
  float speed() const { return speed_; }
  float position() const { return position_; }
  // The last value given to setNeedle.
  float needle() const { return needle_; }
  const ProgressTimer& timer() const { return timer_; }

private:
  bool playerWon() const { return opponentCount_ < playerCount_; }

  std::int32_t maxLead_ = 0;
  std::int32_t playerCount_ = 0;
  std::int32_t opponentCount_ = 0;
  ProgressTimer timer_{1.0f};
  float unit_ = 0.0f;
  float halfUnit_ = 0.0f;
  float lastSpeed_ = 0.0f;
  float speed_ = 0.0f;
  float position_ = 0.0f;
  float needle_ = 0.0f;
};

}  // namespace vask
