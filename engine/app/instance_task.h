#pragma once
// InstanceTask<T>: the base of a task class with one instance at a time,
// reached through T::getInstance(). createOnce() makes it under a parent unless
// one exists; the destructor clears the instance.
//
// T declares `static constexpr const char* kTag` (its allocation tag) and a
// constructor taking the parent, befriends InstanceTask<T> and names its
// creator as its owner does (create, createInstance) over createOnce.
//
// Threads: the task tree's thread.

#include "engine/app/task_base.h"

namespace ovn {

template <class T>
class InstanceTask : public TaskBase {
public:
  // The instance; a new one under parent when there is none and parent is
  // not null.
  static T* createOnce(TaskBase* parent) {
    if (!instance_ && parent) instance_ = new (T::kTag) T(parent);
    return instance_;
  }
  static T* getInstance() { return instance_; }

  ~InstanceTask() override {
    if (instance_ == this) instance_ = nullptr;
  }
  bool query() override { return true; }

protected:
  explicit InstanceTask(TaskBase* parent) : TaskBase(parent, T::kTag, 0, 0) {}

private:
  static inline T* instance_ = nullptr;
};

}  // namespace ovn
