#pragma once
// DelayDeleteTask: takes over an object that this frame's draw commands may
// still use (a texture, a layout) and deletes it a few frames later: the
// task hangs as the last child of the root task, kills itself on its first
// execute, and the tree deletes it, and with it the object, after its
// delete countdown, so after every draw that might still read the object.
//
// Callers allocate it with a tag naming the object followed by
// " Deleter" and keep no pointer to it or to the object.
//
// Threads: the task tree's thread.

#include "engine/app/task_base.h"

namespace vask {

class DelayDeleteTask final : public ovn::TaskBase {
public:
  // Owns object (made by the engine's tagged new, any type with a
  // destructor of its own) from construction on; under the root task, or
  // the top of parent's tree without one (tools, tests). Null without
  // either: the object is then deleted at once.
  template <class T>
  static DelayDeleteTask* create(const char* tag, T* object, ovn::TaskBase* parent = nullptr) {
    return createFor(tag, object, [](void* held) { delete static_cast<T*>(held); }, parent);
  }
  // The same for an object that deleter frees.
  using Deleter = void (*)(void*);
  static DelayDeleteTask* createFor(const char* tag, void* object, Deleter deleter, ovn::TaskBase* parent);
  ~DelayDeleteTask() override;

  bool query() override { return true; }
  void execute(float dt) override;

  const void* object() const { return object_; }

private:
  DelayDeleteTask(ovn::TaskBase* parent, void* object, Deleter deleter);

  void* object_ = nullptr;
  Deleter deleter_ = nullptr;
};

}  // namespace vask
