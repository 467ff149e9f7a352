#pragma once
// ZocEffect: the zone-of-control effect of the minimap (kind
// "ICON_ZOC_EFFECT", category 11): a line from one sector's map centre to
// another's that fades out over kLifetime seconds, then asks the minimap to
// remove it (its finished flag), which then recolours the first sector.
// Centres are screen offsets from the minimap's origin (display scale
// included, as the sector icons' map centres are); forward draws from A to B in the ally colour, else in
// the enemy colour.
//
// Threads: the minimap's passes.

#include <cstdint>

#include "game/hud/minimap/minimap_icon.h"

namespace vask {

class ZocEffect final : public MinimapIcon {
public:
  static constexpr float kLifetime = 1.0f;

  ZocEffect(std::int32_t sectorA, std::int32_t sectorB, const float centreA[2], const float centreB[2], bool forward);

  // dt in seconds; a dt that is not finite counts as the whole life.
  void update(float dt) override;
  void draw(float dt) override;
  // The kind's depth; 0 without a minimap.
  float getDepth() const override;

  std::int32_t getSectorA() const { return sectorA_; }
  std::int32_t getSectorB() const { return sectorB_; }
  bool isForward() const { return forward_ != 0; }
  float getElapsed() const { return elapsed_; }

private:
  std::int32_t sectorA_;
  std::int32_t sectorB_;
  float centreA_[2];
  float centreB_[2];
  float elapsed_ = 0.0f;
  std::uint8_t forward_;
};

}  // namespace vask
