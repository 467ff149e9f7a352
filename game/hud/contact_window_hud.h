#pragma once
// ContactWindowHud: the battle HUD's radio-call window (speaker's face,
// name plate, caption and voice meter), a HUD element of kind 0x800. Least
// form: a singleton ready at once that keeps the base's behaviour, with
// the window's placement: the offset from its anchor and its size, each in
// the window's two modes.
//
// Threads: made and destroyed by task code in serial phases; the passes
// run on the distribution threads.

#include <cstdint>

#include "game/ui/hud_base.h"

namespace vask {

class ContactWindowHud final : public HudInstance<ContactWindowHud> {
public:
  static constexpr const char* kTag = "ContactWindowHud";
  static constexpr std::uint32_t kKind = 0x800;
  // Offset from the anchor (x, y): mode flag clear, mode flag set.
  static constexpr float kOffset[2] = {-60.0f, 0.0f};
  static constexpr float kOffsetModeSet[2] = {-60.0f, 16.0f};
  // Size before scaling (width, height): mode flag set, mode flag clear.
  static constexpr float kSizeModeSet[2] = {940.0f, 160.0f};
  static constexpr float kSize[2] = {940.0f, 128.0f};

  static ContactWindowHud* createInstance(ovn::TaskBase* parent) { return createOnce(parent); }

private:
  friend class HudInstance<ContactWindowHud>;
  explicit ContactWindowHud(ovn::TaskBase* parent) : HudInstance(parent, "ContactWindowHud", kKind) {}
};

}  // namespace vask
