#pragma once
// D2aObjBase: an animation-state object bound to one D2a task (a layout
// object): it keeps a state index and plays, for a state, the label its
// class's label table names; when the label ends the class's finish rule
// may go on to a follow-up state.
//
// It binds, changes state (a label played once, forwards or reversed),
// answers the playing and state queries, and keeps the finish step, stop
// and the display flag. Labels end as the D2a task's playback says (see
// ovn::D2aTask). The done byte is cleared by every state change and set by
// the kinds whose closing or press label has ended.
//
// D2aObjLabelKind: a kind given by a table of its states (label, the state
// that follows when the label ends, whether that end marks it done); the
// kinds below are tables of it. A state without a follower rests at the
// end of its label.
//
// D2aObjPlainBase: the lighter animation-state object: a state and a task;
// playState starts the state's label from its start; its update does
// nothing (kinds that go on to other states replace it).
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
  // The kind's closing or press label has ended since the last state change.
  bool isDone() const { return done_ != 0; }
  ovn::D2aTask* task() const { return task_; }

protected:
  std::uint8_t done_ = 0;
  std::uint8_t reverse_ = 0;
  std::int32_t state_ = -1;
  ovn::D2aTask* task_ = nullptr;
  std::uint8_t finished_ = 0;
};

// One state of a label-state kind.
struct D2aLabelState {
  const char* label;
  // The state played (forwards, forced) when the label ends; -1: none.
  std::int8_t next;
  // The end of the label marks the object done.
  bool endsDone;
};

class D2aObjLabelKind : public D2aObjBase {
public:
  D2aObjLabelKind() = default;
  // table: count states, by number from 0; it outlives the object.
  D2aObjLabelKind(ovn::D2aTask* task, const D2aLabelState* table, std::int32_t count)
      : D2aObjBase(task), table_(table), count_(count) {}
  const char* labelName(std::int32_t state) const override;
  void onFinished(std::int32_t state) override;

private:
  const D2aLabelState* table_ = nullptr;
  std::int32_t count_ = 0;
};

// 0 "loop" (replayed at its end).
class D2aObjSimpleLoop2 : public D2aObjLabelKind {
public:
  D2aObjSimpleLoop2() = default;
  explicit D2aObjSimpleLoop2(ovn::D2aTask* task);
};

// 0 "to_active", 1 "loop_active", 2 "to_passive", 3 "loop_passive"; 0 and
// 1 go on to 1, 2 and 3 to 3.
class D2aObjActivePassive : public D2aObjLabelKind {
public:
  D2aObjActivePassive() = default;
  explicit D2aObjActivePassive(ovn::D2aTask* task);
};

// 0 "to_passive", 1 "loop_passive", 2 "to_active", 3 "loop_active",
// 4 "to_disable", 5 "loop_disable", 6 "disable_to_passive"; each rests.
class D2aObjActivePassiveDisable : public D2aObjLabelKind {
public:
  D2aObjActivePassiveDisable() = default;
  explicit D2aObjActivePassiveDisable(ovn::D2aTask* task);
};

// 0 "to_active", 1 "loop_active", 2 "to_disable", 3 "loop_disable"; 0 and
// 1 go on to 1, 2 and 3 to 3.
class D2aObjActiveDisable2 : public D2aObjLabelKind {
public:
  D2aObjActiveDisable2() = default;
  explicit D2aObjActiveDisable2(ovn::D2aTask* task);
};

// 0 "in", 1 "to_active", 2 "loop_active", 3 "to_passive", 4 "loop_passive",
// 5 "out"; 0 to 2 go on to 2, 3 and 4 to 4; the end of "out" marks done.
class D2aObjInActivePassiveOut : public D2aObjLabelKind {
public:
  D2aObjInActivePassiveOut() = default;
  explicit D2aObjInActivePassiveOut(ovn::D2aTask* task);
};

// 0 "in", 1 "loop_active", 2 "to_disable", 3 "loop_disable",
// 4 "disable_to_active"; 0, 1 and 4 go on to 1, 2 and 3 to 3.
class D2aObjInLoopActiveDisable : public D2aObjLabelKind {
public:
  D2aObjInLoopActiveDisable() = default;
  explicit D2aObjInLoopActiveDisable(ovn::D2aTask* task);
};

// 0 "in", 1 "loop_num", 2 "loop_autosave", 3 "loop_network", 4 "to_disable",
// 5 "loop_disable", 6 "disable_to_active"; each rests.
class D2aObjSaveSlot : public D2aObjLabelKind {
public:
  D2aObjSaveSlot() = default;
  explicit D2aObjSaveSlot(ovn::D2aTask* task);
};

class D2aObjPlainBase {
public:
  D2aObjPlainBase() = default;
  // Binds task (may be null): stops it and sets its frame to 0.
  explicit D2aObjPlainBase(ovn::D2aTask* task);
  D2aObjPlainBase(const D2aObjPlainBase& other) = default;
  D2aObjPlainBase& operator=(const D2aObjPlainBase& other) = default;
  // The task is not destroyed.
  virtual ~D2aObjPlainBase() = default;

  virtual void update(float) {}
  // Remembers the state; with a task: the state's label from its start,
  // playing forwards.
  virtual void playState(std::int32_t state);
  // Remembers the state; the label from its start (or, for playFromEnd,
  // its end), backwards when reverse; playing.
  virtual void playFromStart(std::int32_t state, bool reverse);
  virtual void playFromEnd(std::int32_t state, bool reverse);
  // "" for a state without a label.
  virtual const char* labelName(std::int32_t) const { return ""; }

  std::int32_t state() const { return state_; }
  ovn::D2aTask* task() const { return task_; }
  bool isPlaying() const;

protected:
  void play(std::int32_t state, bool fromEnd, bool reverse);

  std::int32_t state_ = -1;
  ovn::D2aTask* task_ = nullptr;
};

// 0 "loop".
class D2aObjPlainLoop : public D2aObjPlainBase {
public:
  using D2aObjPlainBase::D2aObjPlainBase;
  const char* labelName(std::int32_t state) const override { return state == 0 ? "loop" : ""; }
};

// 0 "in", 1 "loop", 2 "out".
class D2aObjPlainInLoopOut : public D2aObjPlainBase {
public:
  enum State : std::int32_t { kIn = 0, kLoop = 1, kOut = 2 };
  using D2aObjPlainBase::D2aObjPlainBase;
  const char* labelName(std::int32_t state) const override;
};

class D2aObjSimpleInLoopOut2 : public D2aObjBase {
public:
  enum State : std::int32_t { kIn = 0, kLoop = 1, kOut = 2 };
  using D2aObjBase::D2aObjBase;
  const char* labelName(std::int32_t state) const override;
  // "in" and "loop" go on to "loop"; the end of "out" marks done.
  void onFinished(std::int32_t state) override;
  // Stops and sets the label "in" without playing it.
  void stop() override;
};

}  // namespace vask
