#pragma once
// IconLongRangeBombing: the alert over a sector under long-range
// bombardment (kind "ICON_LONG_RANGE_BOMB", category 7): the layout
// "hud_p_map_alart_cannon_01.d2b" in which up to four bursts (its child
// layouts "hud_p_map_alart_cannon_00") go off 0, 0.5666667, 0.8 and 1 s into
// a cycle at random spots within 26 units of the sector's centre. show
// plays "SYS_HUD_ASHKARA" once and runs at least two cycles and at least
// 5 s, then the alert hides itself; hide ends it at once.
//
// Its position is a screen offset from the minimap's origin, not scaled;
// the bursts follow the minimap's scale. Without its layout (allocation
// failed) it never loads, shows or draws.
//
// Threads: the minimap's passes.

#include <cstdint>

#include "game/hud/minimap/minimap_icon.h"

namespace ovn {
class D2aTask;
}

namespace vask {

class IconLongRangeBombing final : public MinimapIcon {
public:
  static constexpr const char* kLayoutName = "hud_p_map_alart_cannon_01.d2b";
  static constexpr const char* kBurstLayoutName = "hud_p_map_alart_cannon_00";
  static constexpr const char* kCue = "SYS_HUD_ASHKARA";
  static constexpr std::uint64_t kBurstCount = 4;
  static constexpr float kBurstDelays[kBurstCount] = {0.0f, 0.5666667f, 0.8f, 1.0f};
  static constexpr float kBurstRange = 26.0f;
  static constexpr std::int32_t kCycles = 2;
  static constexpr float kMinShownTime = 5.0f;

  explicit IconLongRangeBombing(const float position[2]);
  ~IconLongRangeBombing() override;

  // Polls the layout; once it has loaded, places it, takes the kind's
  // depth and hides.
  bool isLoading() override;
  void update(float dt) override;
  void draw(float dt) override;
  // The depth of kind 22; 0 without a minimap.
  float getDepth() const override;

  void show();
  void hide();

  ovn::D2aTask* layout() const { return layout_; }
  std::int32_t getCyclesLeft() const { return cyclesLeft_; }
  float getShownTime() const { return shownTime_; }
  // Bursts found by the last show.
  std::int32_t getBurstsFound() const;

private:
  bool isLayoutReady() const;
  void placeLayout();
  void scatterBursts();

  ovn::D2aTask* layout_ = nullptr;
  std::uint64_t burstCount_ = kBurstCount;
  ovn::D2aTask* bursts_[kBurstCount] = {};
  std::int32_t cyclesLeft_ = kCycles;
  float shownTime_ = 0.0f;
  float cycleTime_ = 0.0f;
};

}  // namespace vask
