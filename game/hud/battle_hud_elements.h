#pragma once
// The player HUD's elements that the HUD manager lists with the panels:
//   D2aUltimateAlertHud (0x8000, task name "D2aWarSituationHud"): network
//   play's alert of another team's special attack; made with the own team
//   (whose alerts it ignores) and a font flag.
// These elements are singletons, ready at once, keeping what they are made with;
// they load, update and draw nothing.
//
// Threads: made and destroyed by task code in serial phases; the passes
// run on the distribution threads.

#include <cstdint>

#include "game/ui/hud_base.h"

namespace vask {

class D2aUltimateAlertHud final : public HudInstance<D2aUltimateAlertHud> {
public:
  static constexpr const char* kTag = "D2aWarSituationHud::instance_";
  static constexpr std::uint32_t kKind = 0x8000;
  static D2aUltimateAlertHud* createInstance(ovn::TaskBase* parent, std::int32_t ownTeam, bool bigFont) {
    return createOnce(parent, ownTeam, bigFont);
  }
  std::int32_t ownTeam() const { return ownTeam_; }
  // The font of its texts: 10 with the font flag, else 1.
  std::int32_t fontId() const { return fontId_; }

private:
  friend class HudInstance<D2aUltimateAlertHud>;
  D2aUltimateAlertHud(ovn::TaskBase* parent, std::int32_t ownTeam, bool bigFont)
      : HudInstance(parent, "D2aWarSituationHud", kKind), ownTeam_(ownTeam), fontId_(bigFont ? 10 : 1) {}

  std::int32_t ownTeam_;
  std::int32_t fontId_;
};

}  // namespace vask
