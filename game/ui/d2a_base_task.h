#pragma once
// D2ABaseTask: the common base of the game's D2a screens, menu views and
// HUD panels that live as tasks: it owns the screen's layout (d2anime_),
// updates and draws it while the screen is active, and walks a five-phase
// machine (0 start, 1 in, 2 loop, 3 out, 4 closed): entering a phase runs
// the phase's entry operation, which installs the phase's handler; the
// handler then runs once a frame until another phase is entered.
//
// D2AManualBaseTask: the variant that its owner drives by hand: always
// ready, its own update and draw do nothing.
//
// It keeps the layout, the active flag, the phases, the mode and the plain
// members for subclasses. It has no button or object selection lists, menu
// cursor or row buttons: decide answers false and the row operations do
// nothing.
//
// The layout is created by the subclass (tag "<Class>::d2anime_") and freed
// by the subclass's destructor; the base never frees it.
//
// Threads: the task tree's phases.

#include <cstdint>

#include "engine/app/task_base.h"

namespace ovn {
class D2aTask;
}

namespace vask {

class D2ABaseTask : public ovn::TaskBase {
public:
  enum Phase : std::int32_t { kPhaseStart = 0, kPhaseIn = 1, kPhaseLoop = 2, kPhaseOut = 3, kPhaseClosed = 4 };

  // Null without a parent; else allocates one (tag "D2ABaseTask", heap 0).
  static D2ABaseTask* create(ovn::TaskBase* parent, const char* name);
  D2ABaseTask(ovn::TaskBase* parent, const char* name, std::uint32_t options, std::uint32_t parallelMask);
  ~D2ABaseTask() override = default;

  // The layout is loaded (no layout counts as loaded) and prepare agrees.
  bool query() override;
  // While active with a handler: the layout, onUpdate, then the handler.
  void execute(float dt) override;
  // While active: the layout.
  void draw(float dt) override;

  virtual bool isScreenActive() const { return active_; }
  virtual void setActive(bool active) { active_ = active; }
  bool isModeTwo() const { return mode_ == 2; }
  // Phases 0 to 3; anything else does nothing.
  void requestPhase(std::int32_t phase);
  bool isPhase(std::int32_t phase) const { return phase_ == phase; }
  bool isOpen() const { return phase_ != kPhaseClosed; }
  void setInitialFocus(std::int32_t index) { initialFocus_ = index; }
  std::int32_t phase() const { return phase_; }
  ovn::D2aTask* layout() const { return d2anime_; }

protected:
  // Stops the layout from looping; true. Subclasses build their widgets
  // here, calling the base first.
  virtual bool prepare();
  void changePhase(std::int32_t phase);
  virtual void enterPhaseStart();
  virtual void enterPhaseIn();
  // Also puts the layout on the start frame of its label "loop".
  virtual void enterPhaseLoop();
  virtual void enterPhaseOut();
  // Also switches the screen off.
  virtual void enterPhaseClosed();
  virtual void onPhaseStart(float dt);
  virtual void onPhaseIn(float dt);
  virtual void onPhaseLoop(float) {}
  virtual void onPhaseOut(float dt);
  virtual void onPhaseClosed(float) {}
  virtual void onUpdate(float) {}
  virtual void refresh() {}

  using Handler = void (D2ABaseTask::*)(float);
  Handler phaseHandler_ = nullptr;
  ovn::D2aTask* d2anime_ = nullptr;
  bool active_ = false;
  std::int32_t phase_ = kPhaseStart;
  std::int32_t mode_ = 0;
  std::int32_t initialFocus_ = 0;
  // For subclasses; the base only sets them.
  std::int32_t itemCount_ = 0;
  std::int32_t index_ = -1;
  float placement_[5] = {0.0f, 0.0f, 0.0f, 0.0f, 0.0f};
};

class D2AManualBaseTask : public D2ABaseTask {
public:
  using D2ABaseTask::D2ABaseTask;
  bool query() override { return true; }
  void execute(float) override {}
  void draw(float) override {}
};

}  // namespace vask
