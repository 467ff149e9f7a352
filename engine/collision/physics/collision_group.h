#pragma once
// Collision group and mask bits of physics objects.
//
// Every collision object carries a 32-bit group word (what it is), a 32-bit
// mask word (what it wants to touch) and a 32-bit attribute word (its surface
// material, collision mesh files). The manager's filters use all 32 bits;
// Bullet itself receives the low 16 bits of group and mask.

#include <cstdint>

namespace jux {

namespace CollisionGroup {
inline constexpr std::uint32_t GROUND = 1u << 0;
inline constexpr std::uint32_t GROUND_CAMERATHROUGH = 1u << 1;
inline constexpr std::uint32_t PLAYER_BODY = 1u << 2;
inline constexpr std::uint32_t ENEMY_BODY = 1u << 3;
inline constexpr std::uint32_t PLAYER_ATTACK = 1u << 4;
inline constexpr std::uint32_t ENEMY_ATTACK = 1u << 5;
inline constexpr std::uint32_t TEAM3_ATTACK = 1u << 6;
inline constexpr std::uint32_t PLAYER_DAMAGE = 1u << 7;
inline constexpr std::uint32_t ENEMY_DAMAGE = 1u << 8;
inline constexpr std::uint32_t TEAM3_DAMAGE = 1u << 9;
inline constexpr std::uint32_t GIMMICK_DAMAGE = 1u << 10;
inline constexpr std::uint32_t PHYSICS = 1u << 11;
inline constexpr std::uint32_t PHYSICS_IGNORE_PUSHOUT = 1u << 12;
inline constexpr std::uint32_t EYE_CHECK = 1u << 13;
}  // namespace CollisionGroup

// The names of the group bits, index = bit (the keywords of collision mesh
// files).
inline constexpr std::uint32_t kCollisionGroupNameCount = 14;
inline constexpr const char* kCollisionGroupNames[kCollisionGroupNameCount] = {
    "GROUND",         "GROUND_CAMERATHROUGH", "PLAYER_BODY",   "ENEMY_BODY",    "PLAYER_ATTACK",
    "ENEMY_ATTACK",   "TEAM3_ATTACK",         "PLAYER_DAMAGE", "ENEMY_DAMAGE",  "TEAM3_DAMAGE",
    "GIMMICK_DAMAGE", "PHYSICS",              "PHYSICS_IGNORE_PUSHOUT", "EYE_CHECK"};

// The three filter words of a collision object, in the order the object
// constructors take them.
struct CollisionFilter {
  std::uint32_t group = 0;
  std::uint32_t mask = 0;
  std::uint32_t attributes = 0;
};

}  // namespace jux
