#pragma once
// An enemy's attack commands: the rows of its ATTACK_COMMANDS table, with
// the parameters their attack states read. Values, copied freely; the enemy
// owns its commands. Angles in radians; HP and probabilities as fractions.

#include <cstddef>
#include <cstdint>

#include "engine/core/simple_vector.h"

namespace vask {

// A pair of floats: a distance band, a delay range or a bearing interval.
struct AttackPair {
  float min = 0.0f;
  float max = 0.0f;
};

// What an attack command does beyond playing its sequence; the kinds 1 to 7
// carry the named parameters their attack states read.
enum AttackCommandKind : std::uint32_t {
  kAttackPlain = 0,
  kAttackJump = 1,
  kAttackCharge = 2,
  kAttackRange = 3,
  kAttackHoming = 4,
  kAttackFallBeam = 5,
  kAttackShockWave = 6,
  kAttackSweep = 7,
};

// A named parameter of an attack command (the key is the name id of the
// parameter's name; names of further commands and motions are stored as
// their name ids).
struct AttackFlagParam {
  std::uint32_t key = 0;
  std::uint8_t value = 0;
};
struct AttackIntParam {
  std::uint32_t key = 0;
  std::int32_t value = 0;
};
struct AttackFloatParam {
  std::uint32_t key = 0;
  float value = 0.0f;
};

// One of an enemy's attack commands: a row of the ATTACK_COMMANDS table
// (percentages already scaled to fractions).
struct AttackCommand {
  // The command name is cut to fit; the id is that of the whole name.
  static constexpr std::size_t kNameCapacity = 64;
  std::uint32_t id = 0;  // name id of the sequence to play
  char name[kNameCapacity] = {};
  AttackPair shortRange;
  AttackPair longRange;
  float hpMax = 0.0f;  // HP fractions (current / maximum)
  float hpMin = 0.0f;
  float probability = 0.0f;
  float transProbability = 0.0f;  // weight against a target in its alternative condition
  bool checkAngle = false;
  bool stopAttackAngleLimit = false;
  bool forceCounter = false;
  AttackPair delayTime;
  // Radians from the enemy's facing: the target blocks the command inside.
  AttackPair blockAngle;
  // Radians from the spawn facing, measured from the spawn position: the
  // command may not be used outside (while stopAttackAngleLimit).
  AttackPair stopAttackAngle;
  AttackCommandKind kind = kAttackPlain;
  ovn::SimpleVector<AttackFlagParam> flagParams;
  ovn::SimpleVector<AttackIntParam> intParams;
  ovn::SimpleVector<AttackFloatParam> floatParams;
  void addFlagParam(std::uint32_t key, std::uint8_t value) { flagParams.push(AttackFlagParam{key, value}); }
  void addIntParam(std::uint32_t key, std::int32_t value) { intParams.push(AttackIntParam{key, value}); }
  void addFloatParam(std::uint32_t key, float value) { floatParams.push(AttackFloatParam{key, value}); }
  // Base-motion indices during which the enemy keeps turning to its target.
  ovn::SimpleVector<std::int32_t> lookTargetMotions;
  float lookTargetRotRate = 0.0f;
  // Launch values of the attack's shots.
  float shotValueA = 0.0f;
  float shotValueB = 0.0f;
  std::int32_t shotValueC = 0;
  std::int32_t shotValueD = 0;
};

}  // namespace vask
