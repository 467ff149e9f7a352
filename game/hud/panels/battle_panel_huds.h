#pragma once
// The battle HUD panels the HUD manager lists beside the player's own
// elements, each a HUD element of its kind (the mission summary, 0x1, the
// mission banners, 0x10, the tactical information, 0x20, the side-mission
// summary, 0x40, the sector-rank notice, 0x80, and the sector information,
// 0x100, have their own headers, as has the rush HUD):
//   HudSectorJump (0x100000).
// Each is ready at once and keeps the base's behaviour (it
// loads, updates and draws nothing); each is a singleton.
//
// Threads: made and destroyed by task code in serial phases; the passes
// run on the distribution threads.

#include <cstdint>

#include "game/ui/hud_base.h"

namespace vask {

class HudSectorJump final : public HudInstance<HudSectorJump> {
public:
  static constexpr const char* kTag = "HudSectorJump";
  static constexpr std::uint32_t kKind = 0x100000;
  static HudSectorJump* createInstance(ovn::TaskBase* parent) { return createOnce(parent); }

private:
  friend class HudInstance<HudSectorJump>;
  explicit HudSectorJump(ovn::TaskBase* parent) : HudInstance(parent, "HudSectorJump", kKind) {}
};

}  // namespace vask
