#pragma once
// SequenceController: the task that runs the game's flow of scenes one unit
// at a time and pumps the message system once per frame.
//
// The base class holds the mechanism: a SequenceHolder of units, a small
// state machine over the running unit's task and the per-frame pumping. The
// game derives its controller and overrides the hooks to build the units,
// choose the next one and react to messages.
//
// States and what is dispatched each frame (the immediate queue always):
//   0 idle, no unit running                        main queue: no
//   1 settling for settleFrames frames              main queue: yes
//   2 a unit's task runs                            main queue: once the task is active
//   3 the unit was told to finish; canEndUnit polled main queue: until canEndUnit is true
//   4 the unit's task was killed; waiting for it    main queue: no
// A unit's life: launchUnit (2), a code-6 message or finishCurrent (3),
// canEndUnit true (4, task killed), task freed (1, 8 frames of pumping),
// onIdle (0, the derived controller launches the next unit).
//
// SequenceTask is the base of the tasks units create: it receives every
// message through onMessage.
//
// Threads: the task tree's serial phases on MainThread; message handlers run
// there too.

#include <cstddef>
#include <cstdint>

#include "engine/app/message/message_subscription.h"
#include "engine/app/task_base.h"
#include "engine/core/simple_string.h"
#include "engine/core/simple_vector.h"

namespace ovn {

class SequenceController;

// The base of the tasks that sequence units create.
class SequenceTask : public TaskBase {
public:
  // Options 0, parallel mask 0; subscribes for every category.
  SequenceTask(TaskBase* parent, const char* name);
  ~SequenceTask() override;

  bool query() override { return true; }
  void execute(float) override {}
  void executePaused(float) override {}

  virtual void onLaunched() {}
  virtual void onFinish(std::int32_t /*result*/) {}
  virtual void onMessage(const vask::message::messageData& /*message*/) {}

private:
  vask::message::MessageSubscription subscription_;
};

// One unit of the game's flow: a name, an id and the task it creates.
class SequenceUnit {
public:
  explicit SequenceUnit(const char* name) : name_(name) {}
  virtual ~SequenceUnit() = default;
  SequenceUnit(const SequenceUnit&) = delete;
  SequenceUnit& operator=(const SequenceUnit&) = delete;

  // Creates the unit's task as a child of the controller.
  virtual SequenceTask* createTask(SequenceController* controller) = 0;

  const SimpleString& name() const { return name_; }
  std::int32_t id() const { return id_; }
  void setId(std::int32_t id) { id_ = id; }

private:
  SimpleString name_;
  std::int32_t id_ = -1;
};

// A unit made from a creator function.
class SequenceUnitSimple final : public SequenceUnit {
public:
  // Tagged allocation ("SequenceUnitSimple", heap 0).
  static void* operator new(std::size_t size);
  static void operator delete(void* block);

  using Creator = SequenceTask* (*)(SequenceController* controller);
  SequenceUnitSimple(const char* name, Creator creator) : SequenceUnit(name), creator_(creator) {}
  // Null when the unit has no creator.
  SequenceTask* createTask(SequenceController* controller) override {
    return creator_ ? creator_(controller) : nullptr;
  }

private:
  Creator creator_;
};

// The units of a controller; owns them.
class SequenceHolder {
public:
  // Tagged allocation ("SequenceHolder", heap 0).
  static void* operator new(std::size_t size);
  static void operator delete(void* block);

  explicit SequenceHolder(const char* name);
  // Deletes every unit.
  ~SequenceHolder();
  SequenceHolder(const SequenceHolder&) = delete;
  SequenceHolder& operator=(const SequenceHolder&) = delete;

  // Creates a SequenceUnitSimple with the id nextId (then incremented),
  // appends it and returns its id.
  std::int32_t addUnit(const char* name, SequenceUnitSimple::Creator creator);
  // Takes ownership of a unit, gives it the next id and returns the id.
  std::int32_t addUnit(SequenceUnit* unit);

  SequenceUnit* findByName(const char* name) const;
  SequenceUnit* findById(std::int32_t id) const;
  // Null when i is out of range.
  SequenceUnit* at(std::uint32_t i) const { return i < units_.count() ? units_[i] : nullptr; }
  std::uint32_t count() const { return units_.count(); }
  // Delete the first matching unit, keeping the others' order; false when
  // there is none.
  bool removeByName(const char* name);
  bool removeById(std::int32_t id);

  const SimpleString& name() const { return name_; }
  std::int32_t nextId() const { return nextId_; }

private:
  bool removeAt(std::uint32_t index);

  SimpleVector<SequenceUnit*> units_;
  SimpleString name_;
  std::int32_t nextId_ = 0;
};

class SequenceController : public TaskBase {
public:
  enum State : std::int32_t {
    kStateIdle = 0,
    kStateSettling = 1,
    kStateRunning = 2,
    kStateFinishing = 3,
    kStateReleasing = 4,
  };
  // Frames of main-queue pumping after a start or a freed unit.
  static constexpr std::int32_t kSettleFrames = 8;
  // The message code that finishes the running unit; intsA[0] is the result.
  static constexpr std::int32_t kCodeFinishUnit = 6;

  // Creates the holder "main", subscribes for every category and becomes
  // the instance.
  explicit SequenceController(TaskBase* parent);
  ~SequenceController() override;

  static SequenceController* getInstance();
  // From state 0 with an instance: state 1 and onStart. Otherwise nothing.
  static void start();

  bool query() override;
  void execute(float dt) override;
  // The running unit's task has been freed: onUnitDeleted, then 8 frames of
  // settling.
  void onOwnedTaskDeleted(TaskBase* task) override;

  // Creates the unit's task and runs it (state 2). Nothing for a null unit
  // or a unit that creates no task. The unit may be a temporary one: only
  // its name is kept.
  void launchUnit(SequenceUnit* unit);
  // Only in state 2: state 3, the task's onFinish, then onUnitFinishing.
  void finishCurrent(std::int32_t result);
  SequenceUnit* findUnit(std::int32_t id) const { return holder_->findById(id); }

  std::int32_t state() const { return state_; }
  std::int32_t settleFrames() const { return settleFrames_; }
  SequenceTask* current() const { return current_; }
  // The name of the unit whose task runs (empty while none runs).
  const SimpleString& currentUnitName() const { return currentUnitName_; }
  // Copies that name into out (size bytes, always terminated; empty while
  // no controller runs a unit). Any thread: the status line reads it.
  static void copyRunningUnitName(char* out, std::size_t size);
  // What the running unit says of its state (at most 63 characters; empty
  // until it says something, and again when another unit starts), and its
  // copy as copyRunningUnitName makes it. Any thread.
  static void setRunningUnitDetail(const char* detail);
  static void copyRunningUnitDetail(char* out, std::size_t size);
  SequenceHolder* holder() const { return holder_; }
  bool isSetUp() const { return setUp_; }

protected:
  virtual void setupUnits(SequenceHolder*) {}
  virtual void onReady() {}
  virtual bool isReady() { return true; }
  virtual void onStart() {}
  virtual void onUnitLaunched(SequenceTask*) {}
  virtual void updateUnit(float, SequenceTask*) {}
  virtual void onUnitFinishing(SequenceTask*) {}
  virtual bool canEndUnit(SequenceTask*) { return true; }
  virtual void onUnitDeleted(SequenceTask*) {}
  virtual void onIdle() {}
  virtual void onMessage(const vask::message::messageData&) {}

private:
  void handleMessage(const vask::message::messageData& message);

  SequenceHolder* holder_;
  std::int32_t state_ = kStateIdle;
  std::int32_t settleFrames_ = 0;
  SequenceTask* current_ = nullptr;
  SimpleString currentUnitName_;
  vask::message::MessageSubscription subscription_;
  bool setUp_ = false;
};

}  // namespace ovn
