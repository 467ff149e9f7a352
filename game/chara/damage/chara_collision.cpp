#include "game/chara/damage/chara_collision.h"

#include "engine/core/memory.h"

namespace vask {

void* CharaCollisionBase::operator new(std::size_t size, const char* tag) {
  return ovn::memory::allocateOrDie(size, 16, tag, nullptr);
}

void CharaCollisionBase::operator delete(void* block) { ovn::memory::release(block); }

void CharaCollisionBase::operator delete(void* block, const char*) { ovn::memory::release(block); }

float moveBodyMass(const MoveBodyOwner& owner) {
  constexpr std::uint32_t kHero = 0x1;
  constexpr std::uint32_t kEnemy = 0x2;
  constexpr std::uint32_t kDecoy = 0x100;
  constexpr std::uint32_t kPlayer = 0x1000000;
  constexpr std::int32_t kTypeNpc = 20;
  constexpr std::int32_t kTypeHeavy = 19;
  if (owner.classBits & kHero) {
    if (owner.charaId == 301 || owner.charaId == 302) return 1000000.0f;
    return (owner.flags & kPlayer) ? 3000.0f : 2000.0f;
  }
  if (owner.classBits & kEnemy) return owner.charaId >= 507 ? 1000000.0f : 1.0f;
  if (owner.classBits & kDecoy) return 5000.0f;
  if (owner.typeCode == kTypeNpc) return owner.lightNpc ? 500.0f : 10000.0f;
  if (owner.typeCode == kTypeHeavy) return 2500.0f;
  return 1.0f;
}

}  // namespace vask
