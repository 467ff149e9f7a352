#pragma once
// UiEffectSprite: the base of short 2D effects that move from one screen
// point to another, with a texture (not owned) and a colour (0 to 1 per
// channel). Kinds:
// - PointerPulseEffect: three expanding, fading copies of a texture at a
//   point (the install-skill screen's pointer, "ui_com_eff_pointer_00_00.dds"),
//   started 0, 0.1 and 0.2 s apart and 0.25 s long each; drawn as
//   256 x 256-unit quads times their size on layer 30 at depth -5000;
// - IconSliderResult: an install-skill slot icon (its own layout
//   "com_p_icon_iskill_00.d2b") that slides to a target position (the
//   result screens).
// Positions are in screen units, times in seconds.
//
// Threads: the owning screen's task thread (draw in its draw phase).

#include <cstdint>

#include "game/ui/progress_timer.h"

namespace ovn {
class D2aTask;
class Texture;
}  // namespace ovn

namespace vask {

class D2aObjAddSlotButton;

class UiEffectSprite {
public:
  UiEffectSprite() = default;
  virtual ~UiEffectSprite() = default;
  UiEffectSprite(const UiEffectSprite&) = delete;
  UiEffectSprite& operator=(const UiEffectSprite&) = delete;

  virtual void update(float dt) = 0;
  virtual void draw() = 0;
  virtual void start(const float from[2], const float to[2], const float colour[4]) = 0;
  virtual bool isEnabled() const { return true; }
  virtual bool isFinished() const { return true; }

  void setTexture(const ovn::Texture* texture) { texture_ = texture; }
  bool isActive() const { return active_ != 0; }
  // The colour of the last start (0 to 1 per channel).
  const float* colour() const { return colour_; }

protected:
  std::uint8_t active_ = 0;
  const ovn::Texture* texture_ = nullptr;
  float from_[2] = {};
  float to_[2] = {};
  float colour_[4] = {1.0f, 1.0f, 1.0f, 1.0f};
};

class PointerPulseEffect final : public UiEffectSprite {
public:
  static constexpr std::int32_t kPartCount = 3;
  static constexpr float kStartSeconds = 0.45f;
  static constexpr float kPartSeconds = 0.25f;
  static constexpr float kQuadSize = 256.0f;
  static constexpr std::int32_t kLayer = 30;
  static constexpr float kDepth = -5000.0f;
  enum PartState : std::int32_t { kWaiting = 0, kRunning = 1, kDone = 2 };

  struct Part {
    std::int32_t state = kWaiting;
    float delay = 0.0f;
    ProgressTimer timer{kPartSeconds};
    float position[2] = {};
    float size = 0.0f;
    float baseSize = 1.0f;
    float alpha = 0.0f;  // 0 to 255
    float baseAlpha = 1.0f;
  };

  PointerPulseEffect();
  void update(float dt) override;
  void draw() override;
  // The first part runs at once, the others after their delays.
  void start(const float from[2], const float to[2], const float colour[4]) override;
  // Some part runs.
  bool isEnabled() const override;
  // Every part is done: update and draw then do nothing until a start.
  bool isFinished() const override;

  const Part& part(std::int32_t i) const { return parts_[i < 0 || i >= kPartCount ? 0 : i]; }

private:
  Part parts_[kPartCount];
  ProgressTimer startTimer_{kStartSeconds};
};

class IconSliderResult final : public UiEffectSprite {
public:
  static constexpr const char* kLayout = "com_p_icon_iskill_00.d2b";
  static constexpr float kMoveSeconds = 0.15f;
  static constexpr float kScale = 0.4f;
  static constexpr std::int32_t kClipBottom = 1020;
  static constexpr std::int32_t kLayer = 30;
  static constexpr float kDepth = -20.0f;
  enum State : std::int32_t { kIdle = 0, kMoving = 1, kArrived = 2 };

  IconSliderResult() = default;
  ~IconSliderResult() override;

  // The layout, when there is none.
  void createLayout();
  // The set-up test: advances the layout's load poll, makes the icon on
  // the layout when there is none yet (its first call) and answers true
  // then, and while the layout is still loading; false without a layout or
  // with one that failed (no icon then), and once the icon exists and the
  // layout is ready. The
  // result screens call it on every slider each frame until none answers
  // true, then show them all.
  bool createIcon();
  // The position an icon rests at until it moves (no move starts).
  void setPosition(const float at[2]) {
    position_[0] = at[0];
    position_[1] = at[1];
  }
  void setSkillId(std::int32_t skillId) { skillId_ = skillId; }
  // The icon in its passive look at the current position (scale 0.4,
  // clipped below 1020, layer 30, depth -20); nothing without an icon.
  void show();
  void update(float dt) override;
  // The layout while it exists and the icon has not arrived.
  void draw() override;
  // moveTo; the colour is not used.
  void start(const float from[2], const float to[2], const float colour[4]) override;
  void moveTo(const float from[2], const float to[2]);
  void moveBack(const float target[2]);
  // Back by offset from the current position; the slider then rests idle.
  void startReturn(const float offset[2]);
  void setDuration(float seconds);
  void resetDuration() { setDuration(kMoveSeconds); }
  // The move duration (seconds).
  float duration() const { return duration_; }
  bool isEnabled() const override { return isMoving(); }
  bool isFinished() const override { return isArrived(); }
  bool isMoving() const { return state_ == kMoving; }
  bool isArrived() const { return state_ == kArrived; }

  std::int32_t state() const { return state_; }
  float x() const { return position_[0]; }
  float y() const { return position_[1]; }
  bool isReturning() const { return returning_ != 0; }
  ovn::D2aTask* layout() const { return layout_; }
  D2aObjAddSlotButton* icon() const { return icon_; }

private:
  ovn::D2aTask* layout_ = nullptr;
  D2aObjAddSlotButton* icon_ = nullptr;
  std::int32_t state_ = kIdle;
  float position_[2] = {};
  ProgressTimer moveTimer_{kMoveSeconds};
  std::uint8_t returning_ = 0;
  ProgressTimer returnTimer_{kMoveSeconds};
  std::int32_t skillId_ = 0;
  float duration_ = kMoveSeconds;
};

}  // namespace vask
