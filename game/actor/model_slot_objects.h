#pragma once
// What a model actor's slot owns besides its engine model:
// - ActorMotionPool (tag "ActorMotionPool"): the extra motions event scenes
//   register on the slot's model at run time, one entry per file;
// - EventEfModel (tag "EventEfModel"): hands out the motion indices of the
//   motion table's event range on the slot's model (64 at most);
// - CharaSightControl (tag "CharaSightControl"): the look-at control that
//   turns the slot's sight joints;
// - SimpleModel (tag "SimpleModel"), the task "DelayDeleteTask" that
//   deletes a released engine model once the tree deletes it.
//
// Built so far: the objects' lifetime. The pool's loads and plays, the event
// index allocation and the sight control's joints join them with the
// slot's run-time motions and the look-at services.
//
// Threads: the task tree's thread.

#include <cstdint>

#include "engine/app/task_base.h"
#include "engine/core/simple_vector.h"

namespace vask {

class AnimatedModel;

class ActorMotionPool {
public:
  struct Entry {
    void* container = nullptr;
    std::uint32_t pathHash = 0;
    std::int32_t uses = 0;
    char path[256] = {};
  };

  ActorMotionPool() = default;
  virtual ~ActorMotionPool() = default;
  ActorMotionPool(const ActorMotionPool&) = delete;
  ActorMotionPool& operator=(const ActorMotionPool&) = delete;

  static void* operator new(std::size_t size);
  static void operator delete(void* block);

  std::uint32_t entryCount() const { return entries_.count(); }

private:
  ovn::SimpleVector<Entry> entries_;
};

class EventEfModel {
public:
  explicit EventEfModel(AnimatedModel* model) : model_(model) {}
  EventEfModel(const EventEfModel&) = delete;
  EventEfModel& operator=(const EventEfModel&) = delete;

  static void* operator new(std::size_t size);
  static void operator delete(void* block);

  AnimatedModel* model() const { return model_; }
  // Bit i: event index first + i is in use.
  std::uint32_t usedBits(std::int32_t word) const { return word == 0 || word == 1 ? usedBits_[word] : 0u; }

private:
  AnimatedModel* model_ = nullptr;
  std::uint32_t usedBits_[2] = {};
};

class CharaSightControl {
public:
  CharaSightControl() = default;
  virtual ~CharaSightControl() = default;
  CharaSightControl(const CharaSightControl&) = delete;
  CharaSightControl& operator=(const CharaSightControl&) = delete;

  static void* operator new(std::size_t size);
  static void operator delete(void* block);
};

// Owns model (made with the engine's tagged new) from construction; the tree deletes it (and the model) after
// the task's first execute killed it and the delete countdown ran out.
class SimpleModel final : public ovn::TaskBase {
public:
  // Under the root of parent's tree; null (the model left to the caller)
  // without a parent.
  static SimpleModel* create(ovn::TaskBase* parent, AnimatedModel* model);
  ~SimpleModel() override;

  bool query() override { return true; }
  void execute(float dt) override;

  AnimatedModel* model() const { return model_; }

private:
  SimpleModel(ovn::TaskBase* parent, AnimatedModel* model);

  AnimatedModel* model_ = nullptr;
};

}  // namespace vask
