#include "game/chara/damage/chara_collision.h"

#include <cmath>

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

bool moveBodyLands(float gap, float drop, bool onGround, std::uint32_t ownerFlags) {
  const bool airborne = (ownerFlags & 0x1u) != 0;
  const bool narrow = !onGround && airborne && (ownerFlags & 0x2u) == 0;
  if (gap > (narrow ? 0.01f : 0.25f)) return false;
  if (airborne && (drop < 0.0f || onGround)) return false;
  return true;
}

ovn::math::Vector4 moveBodyWallStop(const ovn::math::Vector4& from, const ovn::math::Vector4& current,
                                    float fraction, const ovn::math::Vector4& hitPoint,
                                    const ovn::math::Vector4& hitNormal, float radius,
                                    ovn::math::Vector4& wallNormal) {
  constexpr float kHair = 0.000001f;
  wallNormal = hitNormal;
  if (fraction <= 0.0f) {
    const float push = radius + kHair;
    return ovn::math::Vector4{hitPoint.x + hitNormal.x * push, hitPoint.y + hitNormal.y * push,
                              hitPoint.z + hitNormal.z * push, 0.0f};
  }
  const float dx = current.x - from.x;
  const float dy = current.y - from.y;
  const float dz = current.z - from.z;
  const float length = std::sqrt(dx * dx + dy * dy + dz * dz);
  if (length == 0.0f) return from;
  const ovn::math::Vector4 n{dx / length, dy / length, dz / length, 0.0f};
  wallNormal = n;
  return ovn::math::Vector4{from.x + dx * fraction - n.x * kHair, from.y + dy * fraction - n.y * kHair,
                            from.z + dz * fraction - n.z * kHair, 0.0f};
}

}  // namespace vask
