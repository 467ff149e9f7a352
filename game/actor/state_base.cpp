/*
 * Fills in a state's owner, id and name, and routes its allocation and release through the
 * engine's memory functions.
 */
#include "game/actor/state_base.h"

#include <cstring>

#include "engine/core/memory.h"

namespace vask {

StateBase::StateBase(ActorBase* owner, const char* name, std::uint32_t id) : owner_(owner), stateId_(id) {
  // At most 63 characters are copied, so the last byte keeps the zero from the member's
  // initializer; a null name stays empty.
  if (name) std::strncpy(stateName_, name, kNameCapacity - 1);
}

StateBase::~StateBase() = default;

void* StateBase::operator new(std::size_t size, const char* tag) {
  return ovn::memory::allocateOrDie(size, 16, tag ? tag : "StateBase", nullptr);
}

void* StateBase::operator new(std::size_t size) { return ovn::memory::allocateOrDie(size, 16, "StateBase", nullptr); }
void StateBase::operator delete(void* block) { ovn::memory::release(block); }
void StateBase::operator delete(void* block, const char*) { ovn::memory::release(block); }

}  // namespace vask
