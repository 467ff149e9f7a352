#include "game/stage/before_actor.h"

namespace vask {
namespace {

BeforeActor* instance = nullptr;

}  // namespace

BeforeActor* BeforeActor::createInstance(ovn::TaskBase* parent) {
  if (!instance && parent) instance = new ("BeforeActor") BeforeActor(parent);
  return instance;
}

BeforeActor* BeforeActor::getInstance() { return instance; }

BeforeActor::~BeforeActor() {
  if (instance == this) instance = nullptr;
}

}  // namespace vask
