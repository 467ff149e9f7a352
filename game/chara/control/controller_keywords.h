// The keyword tables and constants the controllers share: the hero AI's
// action and reaction keywords (name ids of the words its action tables
// use, with the kind each stands for), the cue ids the controllers play,
// and a few angles and vectors. All of them are fixed when the program is
// built.

#pragma once

#include <cstdint>

#include "engine/core/name_id.h"
#include "engine/core/vector_math.h"

namespace vask::control_keywords {

struct Keyword {
  std::uint32_t nameId;
  std::int32_t kind;
};

// The hero AI's actions; kinds 1 and 4 start behaviours of their own.
inline constexpr Keyword kHeroAiActions[] = {
    {ovn::crc32Constant("far_away"), 1},
    {ovn::crc32Constant("jump_over"), 2},
    {ovn::crc32Constant("consecutive_jump"), 4},
    {ovn::crc32Constant("just_look"), 5},
};
// The hero AI's reactions, read by its action-table reader and its choice.
inline constexpr Keyword kHeroAiReactions[] = {
    {ovn::crc32Constant("jump_reaction"), 0},
    {ovn::crc32Constant("dash_reaction"), 1},
    {ovn::crc32Constant("guard_reaction"), 2},
};

// The kind of the keyword whose name id is nameId in table, or fallback
// when none has it.
template <std::size_t N>
constexpr std::int32_t kindOf(const Keyword (&table)[N], std::uint32_t nameId, std::int32_t fallback) {
  for (const Keyword& keyword : table) {
    if (keyword.nameId == nameId) return keyword.kind;
  }
  return fallback;
}

// Cues: the hero AI's, then the enemy controllers' two.
inline constexpr std::uint32_t kHeroAiCue = ovn::crc32Constant("xb_common_enm_011_04");
inline constexpr std::uint32_t kEnemyCueA = ovn::crc32Constant("xb_common_enm_011_00");
inline constexpr std::uint32_t kEnemyCueB = ovn::crc32Constant("xb_common_any_011_01");

// Angles in radians, as degrees x (6.2831855 / 360) in single precision.
inline constexpr float kFullTurn = 6.2831855f;
inline constexpr float degrees(float value) { return value * (kFullTurn / 360.0f); }
inline constexpr float kHeroAiAngle70 = degrees(70.0f);
inline constexpr float kHeroAiAngle65 = degrees(65.0f);
inline constexpr float kEnemyAngle45 = degrees(45.0f);
inline constexpr float kEnemyAngle30 = degrees(30.0f);

// Vectors: the zero vector (hero AI, enemy controllers), the up axis and
// the four diagonal steps of the pad controller (in this order), and the
// enemy controllers' offset.
inline constexpr ovn::math::Vector4 kZero{0.0f, 0.0f, 0.0f, 0.0f};
inline constexpr ovn::math::Vector4 kUp{0.0f, 1.0f, 0.0f, 0.0f};
inline constexpr ovn::math::Vector4 kPadDiagonals[] = {
    {0.6f, 0.0f, 0.6f, 0.0f}, {-0.6f, 0.0f, 0.6f, 0.0f}, {0.6f, 0.0f, -0.6f, 0.0f}, {-0.6f, 0.0f, -0.6f, 0.0f}};
inline constexpr ovn::math::Vector4 kEnemyOffset{-1.5f, 0.0f, -1.5f, 0.0f};

}  // namespace vask::control_keywords
