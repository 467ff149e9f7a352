#pragma once
// EventActorD2a (kind 12): one D2a layout ("<name>.d2b") an event overlays
// (a spell circle, a caption, a cut-in), played by a SimpleD2a task under
// the event manager's task. The script plays its sections, sets its texts,
// shows and moves it; the task is killed with the actor.
//
// Load states: 0 not started, 1 loading, 2 ready, 3 failed (no file name,
// no event manager, or a layout that could not be loaded: the actor is then
// ready and invalid, with a notice, so the event does not wait for it).
// Layout operations act only in state 2. Ready at the earliest in the third
// set-up.
//
// Threads: the task tree's thread only.

#include <cstdint>

#include "game/event/runtime/event_actor.h"
#include "game/event/runtime/event_layout_control.h"

namespace vask {

class SimpleD2a;

class EventActorD2a final : public EventActor, public EventLayoutControl {
public:
  static constexpr std::int32_t kKind = 12;
  static constexpr const char* kTag = "EvnetActorD2a";
  static constexpr const char* kLayoutTag = "EventActorD2a::simpleD2a_";
  static constexpr std::uint32_t kFileNameCapacity = 256;
  // SimpleD2a refuses longer labels whole: the actor cuts them to this.
  static constexpr std::uint32_t kLabelLimit = 63;
  enum LoadState : std::int32_t { kNotStarted = 0, kLoading = 1, kReady = 2, kFailed = 3 };

  // A name null, empty or too long for the file name gives none.
  explicit EventActorD2a(const char* name);
  ~EventActorD2a() override;

  bool setup() override;
  bool isValid() const override { return loadState_ != kFailed; }
  // The layout's display flag.
  void setActive(bool active) override;
  // x and y of the layout's "_root_" (time ignored).
  void setPosition(const Vector4& position, float time) override;
  void reserved4() override {}
  void setText(const char* object, const char16_t* text) override;
  // The section started last has played out; false until ready.
  bool isLayoutIdle() const override;
  // The label (cut to 63 characters) on the object (the whole layout when
  // null or empty): loop, hide at its end, front layer and which match of
  // the object's name.
  void playSection(const char* label, const char* object, std::int32_t loop, std::int32_t hideAtEnd,
                   std::int32_t frontLayer, std::int32_t n) override;
  // Forgets the sections started on objects.
  void clearSections() override;
  EventLayoutControl* layoutControl() override { return this; }

  std::int32_t loadState() const { return loadState_; }
  const char* fileName() const { return fileName_; }
  // The layout's task while it is a live child of the event manager.
  SimpleD2a* layout() const;

private:
  SimpleD2a* readyLayout() const { return loadState_ == kReady ? layout() : nullptr; }
  void fail(const char* why);

  SimpleD2a* layout_ = nullptr;
  std::int32_t loadState_ = kNotStarted;
  char fileName_[kFileNameCapacity] = {};
};

}  // namespace vask
