/*
 * Keeps a single task instance: creation hands back the existing one, and the destructor clears
 * the pointer so that a later call can create another.
 */
#include "game/stage/before_actor.h"

namespace vask {
namespace {

BeforeActor* beforeActorInstance = nullptr;

}  // namespace

BeforeActor* BeforeActor::createInstance(ovn::TaskBase* parent) {
  if (!beforeActorInstance && parent) beforeActorInstance = new ("BeforeActor") BeforeActor(parent);
  return beforeActorInstance;
}

BeforeActor* BeforeActor::getInstance() { return beforeActorInstance; }

BeforeActor::~BeforeActor() {
  if (beforeActorInstance == this) beforeActorInstance = nullptr;
}

}  // namespace vask
