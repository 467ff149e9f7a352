#pragma once
// ShotData: one row of the shot table as the shots read it, by name. A view
// of the loaded table (row index plus the table it came from): it copies
// nothing, and reads 0 (null for texts) for a missing row, for a field
// outside the table and once the table is cleared. Strings are null for
// none; angles are degrees, distances metres, times seconds, as stored.
//
// The three-float fields come back with w = 0.
//
// Threads: the task tree's thread (the table changes only at load).

#include <cstdint>

#include "engine/core/vector_math.h"
#include "game/database/db_record_table.h"

namespace vask {

class ShotData {
public:
  // Kind codes with a meaning of their own to the launch and the shot base.
  static constexpr std::int8_t kBeamKindA = 6;
  static constexpr std::int8_t kBeamKindB = 13;
  static constexpr std::int8_t kHeroTimedKind = 10;
  static constexpr std::int32_t kKindParams = 5;

  ShotData() = default;
  ShotData(const DbRecordTable* table, std::int32_t row) : table_(table), row_(row) {}

  // False for no row.
  explicit operator bool() const { return record() != nullptr; }
  std::int32_t row() const { return record() ? row_ : -1; }
  // The row's bytes; null for no row.
  const std::uint8_t* record() const { return table_ ? table_->record(row_) : nullptr; }

  const char* name() const { return text(0x00); }
  std::int8_t kind() const { return i8(0x08); }
  bool isBeam() const { return kind() == kBeamKindA || kind() == kBeamKindB; }
  const char* childShot() const { return text(0x10); }
  bool childInheritsSpin() const { return u8(0x18) != 0; }
  float childDelay() const { return f32(0x1c); }
  bool childNewSerial() const { return u8(0x20) != 0; }
  bool motionOnce() const { return u8(0x21) != 0; }
  bool holdInLaunch() const { return u8(0x22) != 0; }
  bool groundSnap() const { return u8(0x23) != 0; }
  // 0 none, 1 ends on stage geometry, 2 the same without a child at a wall.
  std::int8_t stageCollision() const { return i8(0x24); }
  std::int8_t orientation() const { return i8(0x25); }
  // 0 fan, 1 line.
  std::int8_t pattern() const { return i8(0x26); }
  std::int8_t count() const { return i8(0x27); }
  // Fan: degrees between shots; line: metres.
  float spread() const { return f32(0x28); }
  float burstInterval() const { return f32(0x2c); }
  // 0 from the centre outwards alternately, 1 from one end, 2 from the other.
  std::int8_t burstOrder() const { return i8(0x30); }
  bool burstFollowsNode() const { return u8(0x31) != 0; }
  float speed() const { return f32(0x38); }
  float acceleration() const { return f32(0x3c); }
  // Negative: unlimited.
  float lifetime() const { return f32(0x40); }
  std::int32_t hitCount() const { return i32(0x44); }
  float radiusStart() const { return f32(0x4c); }
  float radiusEnd() const { return f32(0x50); }
  float radiusGrowTime() const { return f32(0x54); }
  float flatRatio() const { return f32(0x58); }
  ovn::math::Vector4 attackOffset() const { return vec3(0x5c); }
  float homingDelay() const { return f32(0x68); }
  float homingTime() const { return f32(0x6c); }
  float homingPitchRate() const { return f32(0x70); }
  float homingYawRate() const { return f32(0x74); }
  ovn::math::Vector4 launchOffset() const { return vec3(0x78); }
  ovn::math::Vector4 launchAngles() const { return vec3(0x84); }
  float launchDistance() const { return f32(0x90); }
  ovn::math::Vector4 effectAngles() const { return vec3(0x94); }
  ovn::math::Vector4 angleOffset() const { return vec3(0xa0); }
  ovn::math::Vector4 spinRate() const { return vec3(0xac); }
  // Parameter i (0 to 4) of the kind; 0 outside.
  float kindParam(std::int32_t i) const {
    return i >= 0 && i < kKindParams ? f32(0xb8 + 4 * static_cast<std::uint32_t>(i)) : 0.0f;
  }
  const char* launchEffect() const { return text(0xd0); }
  const char* flightEffect() const { return text(0xd8); }
  const char* endEffect() const { return text(0xe0); }
  const char* landEffect() const { return text(0xe8); }
  // Effect and model scales: a stored value <= 0 (or not a number) is 1.
  float launchScale() const { return scale(0xf0); }
  float flightScale() const { return scale(0xf4); }
  float endScale() const { return scale(0xf8); }
  float landScale() const { return scale(0xfc); }
  const char* launchModel() const { return text(0x100); }
  const char* flightModel() const { return text(0x108); }
  bool hasEndMotion() const { return u8(0x110) != 0; }
  std::int32_t launchMotion() const { return i32(0x118); }
  std::int32_t flightMotion() const { return i32(0x11c); }
  std::int32_t endMotion() const { return i32(0x120); }
  // 1 the flight effect follows the position only, 2 it rides the model.
  std::int8_t effectMount() const { return i8(0x124); }
  const char* wallEffect() const { return text(0x128); }
  const char* hitEffect() const { return text(0x130); }
  const char* vibration() const { return text(0x138); }
  const char* cameraShake() const { return text(0x140); }
  const char* reaction() const { return text(0x148); }
  const char* altReaction() const { return text(0x150); }
  float tiltRange() const { return f32(0x158); }
  float speedPercent() const { return f32(0x15c); }
  std::int8_t hitSide() const { return i8(0x160); }
  float hitFloat3() const { return f32(0x164); }
  const char* attribute() const { return text(0x168); }
  std::int16_t hitShort1() const { return i16(0x170); }
  const char* hitName() const { return text(0x178); }

private:
  std::int8_t i8(std::uint32_t offset) const { return table_ ? table_->i8(row_, offset) : 0; }
  std::uint8_t u8(std::uint32_t offset) const { return table_ ? table_->u8(row_, offset) : 0; }
  std::int16_t i16(std::uint32_t offset) const { return table_ ? table_->i16(row_, offset) : 0; }
  std::int32_t i32(std::uint32_t offset) const { return table_ ? table_->i32(row_, offset) : 0; }
  float f32(std::uint32_t offset) const { return table_ ? table_->f32(row_, offset) : 0.0f; }
  const char* text(std::uint32_t offset) const { return table_ ? table_->text(row_, offset) : nullptr; }
  ovn::math::Vector4 vec3(std::uint32_t offset) const { return {f32(offset), f32(offset + 4), f32(offset + 8), 0.0f}; }
  float scale(std::uint32_t offset) const {
    const float value = f32(offset);
    return value > 0.0f ? value : 1.0f;
  }

  const DbRecordTable* table_ = nullptr;
  std::int32_t row_ = -1;
};

}  // namespace vask
