#pragma once
// State widgets over a layout and one of its child layouts.
//
// D2aObjSimpleInOut: states 0 "in" (held where it ends) and 1 "out"
// (closes: stopped on its last frame, ended_ set).
// D2aObjActiveDisable: 0 "loop_active", 1 "to_disable", 2 "loop_disable",
// 3 "disable_to_active"; 0 and 3 go on to 0, 1 and 2 to 2.
// D2aObjInOutActiveDisable: a window (D2aObjSimpleInOut on the layout) and
// its content (D2aObjActiveDisable on the layout's first child of a given
// file) driven together by four commands: 0 show active, 1 go disabled,
// 2 show disabled, 3 close. A part without its layout does nothing.
//
// Threads: the owner's phases.

#include <cstdint>

#include "game/ui/d2a_obj_base.h"

namespace vask {

class D2aObjSimpleInOut : public D2aObjStateTable<d2a_states::kSimpleInOut> {
public:
  enum State : std::int32_t { kIn = 0, kOut = 1 };
  using D2aObjStateTable::D2aObjStateTable;
  // "out" has played out (ended_).
  bool isEnded() const { return ended_; }
};

class D2aObjActiveDisable : public D2aObjStateTable<d2a_states::kActiveDisable> {
public:
  enum State : std::int32_t { kLoopActive = 0, kToDisable = 1, kLoopDisable = 2, kDisableToActive = 3 };
  using D2aObjStateTable::D2aObjStateTable;
};

class D2aObjInOutActiveDisable {
public:
  enum Command : std::int32_t { kShowActive = 0, kGoDisabled = 1, kShowDisabled = 2, kClose = 3 };

  D2aObjInOutActiveDisable() = default;
  // The window on task, the content on task's first child loading the
  // file of name id childFileId.
  D2aObjInOutActiveDisable(std::uint32_t childFileId, ovn::D2aTask* task);

  // Other commands do nothing; reverse and force go to every state change.
  void setState(std::int32_t command, bool reverse, bool force);
  // Both parts; once the window has closed the content stops again.
  void update(float dt);
  // The content, then the window.
  void stop();
  void setDisplay(bool display);
  bool isPlaying() const { return window_.isPlaying() || content_.isPlaying(); }
  const D2aObjSimpleInOut& window() const { return window_; }
  const D2aObjActiveDisable& content() const { return content_; }

private:
  D2aObjSimpleInOut window_;
  D2aObjActiveDisable content_;
};

}  // namespace vask
