/*
 * Picks the start and descent labels of a float from two constant tables, detects a fall that no
 * longer loses height, and damps the velocity of a lying character. A start choice returns the
 * sub-kind it settled on with the label, and floatDescentLabel expects that sub-kind, so both
 * labels come from the same column. The stuck check keeps a timer and a reference height between
 * steps, so start has to run before a new fall is stepped.
 */
#include "game/chara/damage/float_damage_rules.h"

#include <cmath>

#include "engine/core/name_id.h"
#include "engine/core/random.h"

namespace vask {
namespace {

constexpr std::int32_t kFloatRulesSubKinds = 6;
// A sub-kind whose label is drawn among the first three.
constexpr std::uint32_t kRandom = 0xFFFFFFFFu;
constexpr std::int32_t kLastDrawn = 2;
constexpr float kStuckInterval = 0.5f;
constexpr float kStuckDrop = 0.01f;
constexpr float kLyingStop = 0.1f;

struct LabelRows {
  std::uint32_t start[kFloatRulesSubKinds];
  std::uint32_t descent[kFloatRulesSubKinds];
};

constexpr LabelRows kEnemyRows = {
    {ovn::crc32Constant("FLOATDAMAGE_START"), ovn::crc32Constant("FLOATDAMAGE_P_START"),
     ovn::crc32Constant("FLOATDAMAGE_T_START"), kRandom, 0, 0},
    {ovn::crc32Constant("FLOATDAMAGE_DOWN_START"), ovn::crc32Constant("FLOATDAMAGE_P_DOWN_START"),
     ovn::crc32Constant("FLOATDAMAGE_T_DOWN_START"), kRandom, 0, 0}};
constexpr LabelRows kOtherRows = {
    {ovn::crc32Constant("FLOATDAMAGE_START"), 0, ovn::crc32Constant("FLOATDAMAGE_T_START"), kRandom, 0, 0},
    {ovn::crc32Constant("FLOATDAMAGE_DOWN_START"), 0, ovn::crc32Constant("FLOATDAMAGE_T_DOWN_START"), kRandom, 0, 0}};

const LabelRows& rows(bool enemyRows) { return enemyRows ? kEnemyRows : kOtherRows; }
std::int32_t rowIndex(std::int32_t subKind) { return subKind >= 0 && subKind < kFloatRulesSubKinds ? subKind : 0; }

}  // namespace

FloatLabelChoice chooseFloatStartLabel(bool enemyRows, std::int32_t subKind, bool alwaysRandom) {
  const LabelRows& table = rows(enemyRows);
  FloatLabelChoice choice;
  choice.subKind = rowIndex(subKind);
  choice.label = table.start[choice.subKind];
  if (choice.label == kRandom || alwaysRandom) {
    choice.subKind = ovn::randomInt(kLastDrawn);
    choice.label = table.start[choice.subKind];
  }
  // In the table of other characters column 1 is 0, so a draw of 1 ends as plain; subKind is reset
  // as well to keep the descent label in step.
  if (choice.label == 0) {
    choice.subKind = 0;
    choice.label = table.start[0];
  }
  return choice;
}

std::uint32_t floatDescentLabel(bool enemyRows, std::int32_t subKind) {
  const LabelRows& table = rows(enemyRows);
  const std::uint32_t label = table.descent[rowIndex(subKind)];
  // A random entry never stays chosen: a start choice draws it away.
  return label != 0 && label != kRandom ? label : table.descent[0];
}

bool FallStuckCheck::step(float velocityY, float dt, float height) {
  // Rising or level frames leave the timer as it is, so the interval counts falling time alone.
  if (velocityY >= 0.0f) return false;
  timer_ += dt;
  if (timer_ <= kStuckInterval) return false;
  timer_ = 0.0f;
  // From 10 to 9.995 the drop is 0.005, so stuck; from 10 to 9.9 it is not, and 9.9 becomes the
  // next reference.
  const bool stuck = height_ - height < kStuckDrop;
  height_ = height;
  return stuck;
}

ovn::math::Vector4 slowLyingVelocity(const ovn::math::Vector4& velocity, float dt) {
  if (dt >= 1.0f) return ovn::math::Vector4{};
  // With dt 0.05 the factor is 0.9: speed 1 becomes 0.9, while 0.11 becomes 0.099 and stops.
  const ovn::math::Vector4 slowed = velocity * (0.95f - dt);
  const float lengthSq = slowed.x * slowed.x + slowed.y * slowed.y + slowed.z * slowed.z;
  if (lengthSq < kLyingStop * kLyingStop) return ovn::math::Vector4{};
  return ovn::math::Vector4{slowed.x, slowed.y, slowed.z, 0.0f};
}

}  // namespace vask
