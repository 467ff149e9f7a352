#pragma once
// RushPair: a hero's pairing record for the rush manager's bouts (the
// hero's rushPair_). It decides whether a hit starts a rush (kind 1: the
// local player's hero struck this one) or a clash (kind 2: both attack face
// to face) and then asks the rush manager for it (message 46, ints
// [attacking hero, struck hero], values [kind]).
//
// Threads: the task tree's thread (the hero's damage and messages).

#include <cstdint>

namespace vask {

class ActorBase;
class Hero;

struct RushPair {
  static constexpr std::int32_t kKindRush = 1;
  static constexpr std::int32_t kKindClash = 2;
  // Collision mask of the line between the two: a wall keeps them apart.
  static constexpr std::uint16_t kWallMask = 3;
  // The facing test of a clash: the two forward directions' dot product
  // stays below this.
  static constexpr float kFacing = -0.1f;
  // HeroCommonParameter row of the longest rush distance.
  static constexpr std::int32_t kCommonRushDistance = 35;

  Hero* owner = nullptr;
  std::uint8_t watching = 0;  // this machine watches a rush between two others
  std::uint8_t engaged = 0;   // a bout motion of this hero runs
  std::uint8_t rushAlly = 0;  // stands beside the first hero of a rush

  // True when message 46 was posted for other (the attacker) against the
  // owner (the struck hero) with the attack id.
  bool tryStart(ActorBase* other, std::int32_t kind, std::int32_t attack) const;
};

}  // namespace vask
