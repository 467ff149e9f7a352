#include "game/chara/damage/chara_collision.h"

#include "engine/core/memory.h"

namespace vask {

void* CharaCollisionBase::operator new(std::size_t size, const char* tag) {
  return ovn::memory::allocateOrDie(size, 16, tag, nullptr);
}

void CharaCollisionBase::operator delete(void* block) { ovn::memory::release(block); }

void CharaCollisionBase::operator delete(void* block, const char*) { ovn::memory::release(block); }

}  // namespace vask
