#pragma once
// HudBase: the base of every element of the in-battle head-up display (the
// player panels, the mission and sector panels, the minimap, the alert and
// challenge panels, the boss gauges and the HP gauges over models). It is a
// task that adds a kind mask naming the element's class, the visibility
// bytes that the HUD manager and the element write, and the operations
// through which the manager drives the element from the two parallel
// passes instead of the task tree's own phases. An element owns its own
// layouts, textures and subscriptions; the base owns none.
//
// It sits with the UI widgets, below the HUD, because elements live on
// lower floors too (the HP gauges over models, the boss part gauges beside
// the boss).
//
// HudInstance<T>: the base of an element class with one instance at a time
// (T::getInstance()); createOnce makes it under a parent unless one exists,
// the destructor clears the instance.
//
// Threads: constructed and destroyed by task code in serial phases. The
// collision-parallel operations and the HUD-parallel operations run on the
// two distribution threads, possibly at the same time: an element keeps
// the state its pass family touches to itself. The base takes no lock; its
// bytes are written in serial phases (the manager's show, hide and query,
// message handlers) and read by the passes.

#include <cstdint>

#include "engine/app/task_base.h"

namespace vask {

class HudBase : public ovn::TaskBase {
public:
  // The manager's show-by-kind selects elements whose kind bits all lie in
  // its mask; the gauges over models have every bit.
  static constexpr std::uint32_t kKindAll = 0xFFFFFFFFu;

  // The task constructor with (parent, name, options, mask): the element
  // becomes the parent's last child; the bytes as below, timer channel 1.
  HudBase(ovn::TaskBase* parent, const char* name, std::uint32_t kind, std::uint32_t options,
          std::uint32_t parallelMask);
  ~HudBase() override;

  // dt in seconds (the game timer's channel 1). An update advances the
  // element while the game is not paused, its paused variant runs instead
  // while any pause bit is set, and the post-update queues the draws.
  virtual void collisionParallelUpdate(float dt);
  virtual void collisionParallelUpdatePaused(float dt);
  virtual void collisionParallelPostUpdate(float dt);
  virtual void hudParallelUpdate(float dt);
  virtual void hudParallelUpdatePaused(float dt);
  virtual void hudParallelPostUpdate(float dt);
  // True without the event runtime's gate, else the gate (the event
  // manager's HUD flag, true without an event manager).
  virtual bool isAllowedByEvent() const;
  // visible_, shown_ and enabled_ are all set.
  virtual bool isVisible() const;
  // Told after visible_ was written with the same value.
  virtual void setVisible(bool visible);
  // Called once a stage through the manager's isAllReady: elements put
  // themselves into their start state there. The base: true, nothing else.
  virtual bool isReady();

  std::uint32_t kind() const { return kind_; }
  bool getVisible() const { return visible_ != 0; }
  bool getShown() const { return shown_ != 0; }
  bool getEnabled() const { return enabled_ != 0; }
  bool isHiddenByManager() const { return hiddenByManager_ != 0; }
  bool isDrawEnabled() const { return drawEnabled_ != 0; }

  // Writes visible_, then tells setVisible the same value.
  void applyVisible(bool visible);
  // The manager's show: shown_ 1, hiddenByManager_ 0, drawEnabled_ 1.
  void show();
  // The manager's hide: only while the manager has not hidden it already,
  // shown_ 0, hiddenByManager_ 1, drawEnabled_ 0.
  void hide();
  // enabled_ 0 for the rest of the element's life.
  void disable() { enabled_ = 0; }
  // The event mode's messages as the prompts take them: 1 and 100001 clear
  // shown_, 3, 4, 100005 and 100006 set it, 5 disables the element. False
  // for any other code.
  bool applyEventModeMessage(std::int32_t code) {
    switch (code) {
      case 1:
      case 100001: shown_ = 0; return true;
      case 3:
      case 4:
      case 100005:
      case 100006: shown_ = 1; return true;
      case 5: disable(); return true;
      default: return false;
    }
  }

  // The event runtime's HUD gate, installed by the game's start-up (null
  // removes it); read on the distribution threads.
  using EventGate = bool (*)();
  static void setEventGate(EventGate gate);

protected:
  std::uint32_t kind_;
  std::uint8_t visible_ = 1;
  std::uint8_t shown_ = 1;
  std::uint8_t enabled_ = 1;
  std::uint8_t hiddenByManager_ = 0;
  std::uint8_t drawEnabled_ = 1;
};

template <class T>
class HudInstance : public HudBase {
public:
  static T* getInstance() { return instance_; }

  ~HudInstance() override {
    if (instance_ == this) instance_ = nullptr;
  }

protected:
  // T declares `static constexpr const char* kTag` (its allocation tag),
  // befriends HudInstance<T> and has a constructor (parent, args...).
  template <class... Args>
  static T* createOnce(ovn::TaskBase* parent, Args... args) {
    if (!instance_ && parent) instance_ = new (T::kTag) T(parent, args...);
    return instance_;
  }
  HudInstance(ovn::TaskBase* parent, const char* name, std::uint32_t kind) : HudBase(parent, name, kind, 0, 0) {}

private:
  static inline T* instance_ = nullptr;
};

}  // namespace vask
