/*
 * Routes runtime allocation and release through ovn::memory with 16-byte alignment; both operators
 * must change together.
 */
#include "game/chara/control/motion_command_runtime.h"

#include "engine/core/memory.h"

namespace vask {

void* MotionCommandRuntime::operator new(std::size_t size) {
  return ovn::memory::allocateOrDie(size, 16, "MOTCOMMAND", nullptr);
}

void MotionCommandRuntime::operator delete(void* block) { ovn::memory::release(block); }

}  // namespace vask
