#pragma once
// The theater effect overlay: D2aTheaterEffectBase shows one D2a layout
// over the theater's layer (render layer 30, just in front of the message
// windows' UI depth) with hooks for the effects derived from it, and
// D2aTheaterEffectLoop plays the label "loop" of
// "hud_message_CH_eff_01.d2b" a fixed number of times and then stops.
// Either can be placed under any parent task; the layout is updated and
// drawn only while the effect is active, and the task stays alive after it
// stops until its parent deletes it.
//
// Threads: the task tree's thread.

#include <cstdint>

#include "engine/app/task_base.h"

namespace ovn {
class D2aTask;
}

namespace vask {

class D2aTheaterEffectBase : public ovn::TaskBase {
public:
  static constexpr std::int32_t kLayer = 30;
  // The layout's root is drawn at this scale.
  static constexpr float kRootScaleX = 2.0f;
  static constexpr float kRootScaleY = 1.9852941f;

  // The task (name "D2aTheaterEffectBase", options 0, parallel mask 0)
  // under parent, inactive, its layout (tag "D2aTheaterEffectBase::d2aTask_",
  // heap 0, fractional frames) loading at once.
  D2aTheaterEffectBase(ovn::TaskBase* parent, const char* layoutFile);
  ~D2aTheaterEffectBase() override;

  // False while the layout loads; then, once, the layout is placed on the
  // theater's layer and depth, onLoaded runs, and the task is ready.
  bool query() override;
  // While active: the root's scale, the layout's frame, then onExecute.
  void execute(float dt) override;
  // While active: the layout, then onDraw.
  void draw(float dt) override;

  virtual void play() {}
  virtual void stop() {}
  virtual bool isPlaying() const { return false; }
  virtual void onLoaded() {}
  virtual void onExecute(float /*dt*/) {}
  virtual void onDraw(float /*dt*/) {}

  void setActive(bool active) { active_ = active; }
  bool isActive() const { return active_; }
  // Null only when it could not be made.
  ovn::D2aTask* getTask() const { return d2aTask_; }

private:
  ovn::D2aTask* d2aTask_ = nullptr;  // owned
  bool active_ = false;
  bool ready_ = false;
};

class D2aTheaterEffectLoop : public D2aTheaterEffectBase {
public:
  static constexpr const char* kLayoutFile = "hud_message_CH_eff_01.d2b";
  static constexpr const char* kLoopLabel = "loop";
  static constexpr std::int32_t kLoopCount = 12;

  explicit D2aTheaterEffectLoop(ovn::TaskBase* parent);
  ~D2aTheaterEffectLoop() override;

  // Active, at the start of "loop" and playing, with the full count of
  // passes (also while already playing).
  void play() override;
  void stop() override { setActive(false); }
  bool isPlaying() const override { return isActive() && loopsLeft_ > 0; }
  // At the end of "loop": one pass fewer, and either the next pass from the
  // label's start or, after the last, stop.
  void onExecute(float dt) override;

  std::int32_t loopsLeft() const { return loopsLeft_; }

private:
  std::int32_t loopsLeft_ = 0;
  std::int32_t loopCount_ = kLoopCount;
};

}  // namespace vask
