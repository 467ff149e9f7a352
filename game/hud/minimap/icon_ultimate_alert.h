#pragma once
// IconUltimateAlert: the alert the minimap shows where a unit starts its
// ultimate (category 13, sub-kind 0): three rings (pool icon 8) expand one
// after the other out of the unit's place, each over 1 s, the second and
// third 0.2 s after the one before; after a 0.5 s pause the set repeats
// (a period of 1.9 s) until the minimap marks the alert finished. A ring
// is opaque for its first half and fades out linearly to its full size of
// 128 x strength units (the size does not follow the minimap's scale; its
// centre does). The rings draw at depth -5000 in the alert's colour, only
// the alpha changing.
//
// Threads: the minimap's passes.

#include <cstdint>

#include "engine/core/simple_vector.h"
#include "game/hud/minimap/minimap_icon.h"

namespace ovn {
class Texture;
}

namespace vask {

class IconUltimateAlert final : public MinimapIcon {
public:
  struct RingTimer {
    float elapsed = 0.0f;
    float duration = 1.0f;  // seconds
  };
  static constexpr std::uint32_t kRingCount = 3;
  static constexpr float kRingDelay = 0.2f;
  static constexpr float kRestartPause = 0.5f;
  static constexpr float kRingSize = 128.0f;
  static constexpr float kDepth = -5000.0f;
  static constexpr std::uint32_t kTextureIndex = 8;

  // centre: the unit's map place (map units relative to the minimap's
  // origin, as position_); colour RGBA in 0..1.
  IconUltimateAlert(std::int32_t unitId, const float centre[2], const float colour[4]);

  // Seconds; nothing once finished.
  void update(float dt) override;
  void draw(float dt) override;
  // getOrigin + getScale x centre.
  void getScreenPosition(float out[2]) const override;

  // 1.0 or 0.5 by alert kind.
  void setStrength(float strength) { strength_ = strength; }
  float getStrength() const { return strength_; }
  std::int32_t getUnitId() const { return unitId_; }
  const float* getCentre() const { return centre_; }
  void setCentre(const float centre[2]) {
    centre_[0] = centre[0];
    centre_[1] = centre[1];
  }
  const RingTimer& ring(std::uint32_t i) const { return rings_[i < kRingCount ? i : 0]; }
  // Ring i's size for the draw: elapsed / duration x 128 x strength.
  float ringSize(std::uint32_t i) const;
  // Ring i's alpha: 1 for the first half, then 2 (1 - r).
  float ringAlpha(std::uint32_t i) const;

private:
  static void advance(RingTimer& ring, float dt);
  void restart();

  const ovn::Texture* texture_ = nullptr;
  ovn::SimpleVector<RingTimer> rings_;
  float ring2Delay_ = kRingDelay;
  float ring3Delay_ = kRingDelay;
  float restartPause_ = kRestartPause;
  float strength_ = 1.0f;
  std::int32_t unitId_;
  float colour_[4];
  float centre_[2];
};

}  // namespace vask
