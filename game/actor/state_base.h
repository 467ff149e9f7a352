#pragma once
// StateBase: one situation of an actor (waiting, walking, attacking, a kind
// of damage, death). An actor class registers its states at set-up
// (registerStates, with ActorBase::addState), owns them and deletes them
// with itself; ActorBase::changeState switches between them and calls the
// current one at fixed points of the frame: control after the controller
// step, update after the class update, draw after the debug draw.
//
// State ids are one numbering for every actor kind (2 wait, 4 walk, 14
// attack, 22 to 31 damage kinds, 46 to 51 event-driven damage, death and
// spawn, ...); id 0 means no state. finished is cleared on every entry and
// set by the state when its action is complete, or by code that interrupts
// it; controllers read it to decide when to issue the next action.
//
// Threads: the owner's update and draw steps.

#include <cstddef>
#include <cstdint>

namespace vask {

class ActorBase;

class StateBase {
public:
  static constexpr std::size_t kNameCapacity = 64;

  // owner is not owned; name is copied (at most 63 characters).
  StateBase(ActorBase* owner, const char* name, std::uint32_t id);
  virtual ~StateBase();
  StateBase(const StateBase&) = delete;
  StateBase& operator=(const StateBase&) = delete;

  // Tagged allocation under the state's class name:
  // `new ("State_EnemyBase_Wait") State_EnemyBase_Wait(...)` (heap 0).
  static void* operator new(std::size_t size, const char* tag);
  static void* operator new(std::size_t size);
  static void operator delete(void* block);
  static void operator delete(void* block, const char* tag);

  // ---- Virtual operations, in slot order ---------------------------------------
  virtual void stateHook1() {}
  // Entered with changeState's argument, after finished was cleared.
  virtual void enter(std::int32_t /*argument*/) {}
  // Left for the state of nextId.
  virtual void exit(std::uint32_t /*nextId*/) {}
  virtual void control(float /*dt*/) {}
  virtual void update(float /*dt*/) {}
  virtual void draw(float /*dt*/) {}
  virtual bool isFinished() const { return finished_ != 0; }
  virtual void stateHook8() {}
  // The state's work object (the hero's special-attack state gives its
  // special-attack object); null by default.
  virtual void* getWork() { return nullptr; }

  ActorBase* getOwner() const { return owner_; }
  const char* getName() const { return stateName_; }
  std::uint32_t getId() const { return stateId_; }
  void setFinished(bool finished) { finished_ = finished ? 1 : 0; }

protected:
  ActorBase* owner_ = nullptr;
  char stateName_[kNameCapacity] = {};
  std::uint32_t stateId_ = 0;
  std::uint8_t finished_ = 0;
};

}  // namespace vask
