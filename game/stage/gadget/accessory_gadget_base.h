#pragma once
// AccessoryGadgetBase: the decorative gadgets (effect groups, ambient
// sounds, point lights, models, lens flares, player effects, effect areas)
// derive from it. They take no part in play; the class adds no data, only
// the reading of the record head the kinds share and refreshPlacement.
//
// Threads: the task tree's thread.

#include <cstdint>

#include "game/stage/gadget/gadget_base.h"

namespace vask {

class AccessoryGadgetBase : public GadgetBase {
public:
  // Record head: name text at 0; for every kind but the effect group three
  // 4-float vectors follow: position, size, rotation in degrees.
  static constexpr std::uint32_t kHeadPosition = 16;
  static constexpr std::uint32_t kHeadSize = 32;
  static constexpr std::uint32_t kHeadRotation = 48;

  // Hide requests and their matching show requests, sent to every gadget.
  static constexpr std::int32_t kCodeHide = 20001;
  static constexpr std::int32_t kCodeShow = 20002;
  static constexpr std::int32_t kCodeMenuHide = 20003;
  static constexpr std::int32_t kCodeMenuShow = 20004;
  static constexpr std::int32_t kCodeEventHide = 20010;
  static constexpr std::int32_t kCodeEventShow = 20011;

  // Effect manager flags: 2 keeps the effects from updating, 4 hides them.
  static constexpr std::uint32_t kEffectFrozen = 2;
  static constexpr std::uint32_t kEffectHidden = 4;

  // The arguments go to GadgetBase unchanged; each kind's constructor takes
  // the record as well and reads it itself.
  AccessoryGadgetBase(ovn::TaskBase* parent, const char* name, std::int32_t category, std::uint32_t groupId,
                      std::uint32_t dataId);

  // Re-places the gadget under its group's current transform (the held
  // parentTransform_ when the group is gone), from the initial position the
  // placement set-up saved; the rotation is left as it is.
  virtual void refreshPlacement();

  // The gadget name (absent: empty) through setGadgetName; with withPlacement
  // also the position (plus the data row's model offset when there is a
  // row), the rotation (degrees to radians, fourth angle 0) and scale_.
  // A null record only names nothing.
  void readAccessoryHead(const std::uint8_t* record, bool withPlacement = true);

  // Sets (on) or clears flag bits on every effect of the gadget; nothing
  // without the effect manager.
  void setAllEffectFlags(std::uint32_t bits, bool on) const;

  static bool isHideRequest(std::int32_t code) {
    return code == kCodeHide || code == kCodeMenuHide || code == kCodeEventHide;
  }
  static bool isShowRequest(std::int32_t code) {
    return code == kCodeShow || code == kCodeMenuShow || code == kCodeEventShow;
  }
};

}  // namespace vask
