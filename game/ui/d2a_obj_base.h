#pragma once
// D2aObjBase: an animation-state object bound to one D2a task (a layout
// object): it keeps a state index and plays, for a state, the label its
// class's label table names; when the label ends the class's finish rule
// may go on to a follow-up state.
//
// It binds, changes state (a label played once, forwards or reversed),
// answers the playing and state queries, and keeps the finish step, stop
// and the display flag. Labels end as the D2a task's playback says (see
// ovn::D2aTask).
//
// D2aObjSimpleInLoopOut2: states 0 "in", 1 "loop", 2 "out"; the end of "in"
// (or "loop") plays "loop".
//
// Threads: the owner's phases.

#include <cstdint>

#include "engine/text/d2a_task.h"

namespace vask {

class D2aObjBase {
public:
  D2aObjBase() = default;
  // Binds task (may be null): stops it and sets its frame to 0.
  explicit D2aObjBase(ovn::D2aTask* task);
  // The data fields (flag byte, state, task, finished flag), never the class.
  D2aObjBase(const D2aObjBase& other) = default;
  D2aObjBase& operator=(const D2aObjBase& other) = default;
  // Drops the task pointer; the task is not destroyed.
  virtual ~D2aObjBase() { task_ = nullptr; }

  // Steps the finish rule when the playing label has ended.
  virtual void update(float dt);
  // Nothing without a task, or when state already plays in the same
  // direction unless force.
  virtual void setState(std::int32_t state, bool reverse, bool force);
  // The label of a state; "" when the class has none.
  virtual const char* labelName(std::int32_t state) const;
  // The label of state ended (reverse: played backwards).
  virtual void onFinished(std::int32_t state);
  virtual void onFinishedReverse(std::int32_t state);
  virtual void setDisplay(bool display);
  virtual bool isDisplayed() const;
  // Clears playing and sets frame 0.
  virtual void stop();

  bool isState(std::int32_t state) const { return isPlaying() && state_ == state; }
  bool isPlaying() const;
  std::int32_t state() const { return state_; }
  bool isFinished() const { return finished_ != 0; }
  ovn::D2aTask* task() const { return task_; }

protected:
  std::uint8_t reverse_ = 0;
  std::int32_t state_ = -1;
  ovn::D2aTask* task_ = nullptr;
  std::uint8_t finished_ = 0;
};

class D2aObjSimpleInLoopOut2 : public D2aObjBase {
public:
  enum State : std::int32_t { kIn = 0, kLoop = 1, kOut = 2 };
  using D2aObjBase::D2aObjBase;
  const char* labelName(std::int32_t state) const override;
  void onFinished(std::int32_t state) override;
  // Stops and sets the label "in" without playing it.
  void stop() override;
};

}  // namespace vask
