#include "game/actor/model_slot_objects.h"

#include "engine/app/root_task.h"
#include "engine/core/memory.h"
#include "engine/core/tagged_object.h"
#include "game/resource/animated_model.h"

namespace vask {

void* ActorMotionPool::operator new(std::size_t size) {
  return ovn::memory::allocateOrDie(size, 16, "ActorMotionPool", nullptr);
}
void ActorMotionPool::operator delete(void* block) { ovn::memory::release(block); }

void* EventEfModel::operator new(std::size_t size) {
  return ovn::memory::allocateOrDie(size, 16, "EventEfModel", nullptr);
}
void EventEfModel::operator delete(void* block) { ovn::memory::release(block); }

void* CharaSightControl::operator new(std::size_t size) {
  return ovn::memory::allocateOrDie(size, 16, "CharaSightControl", nullptr);
}
void CharaSightControl::operator delete(void* block) { ovn::memory::release(block); }

SimpleModel* SimpleModel::create(ovn::TaskBase* from, AnimatedModel* model) {
  ovn::TaskBase* parent = ovn::RootTask::getInstance();
  if (!parent) {
    // A tree without the root task (tools, tests): its own top.
    for (parent = from; parent && parent->parent(); parent = parent->parent()) {
    }
  }
  if (!parent) return nullptr;
  return new ("SimpleModel") SimpleModel(parent, model);
}

SimpleModel::SimpleModel(ovn::TaskBase* parent, AnimatedModel* model)
    : ovn::TaskBase(parent, "DelayDeleteTask", 0, 0), model_(model) {}

SimpleModel::~SimpleModel() { ovn::memory::destroyTagged(model_); }

void SimpleModel::execute(float) { kill(); }

}  // namespace vask
