#pragma once
// AccessoryGadgetBase: the decorative gadgets (effect groups, ambient
// sounds, point lights, models, lens flares, player effects, effect areas)
// derive from it. They take no part in play; the class adds no data, only
// the reading of the record head the kinds share and refreshPlacement.
//
// Threads: the task tree's thread.

#include <cstdint>

#include "engine/app/message/message_data.h"
#include "engine/core/simple_vector.h"
#include "engine/core/vector_math.h"
#include "game/stage/gadget/gadget_base.h"

namespace vask {

class AccessoryGadgetBase : public GadgetBase {
public:
  // Hide requests and their matching show requests, sent to every gadget.
  static constexpr std::int32_t kCodeHide = 20001;
  static constexpr std::int32_t kCodeShow = 20002;
  static constexpr std::int32_t kCodeMenuHide = 20003;
  static constexpr std::int32_t kCodeMenuShow = 20004;
  static constexpr std::int32_t kCodeEventHide = 20010;
  static constexpr std::int32_t kCodeEventShow = 20011;

  // The event commands' requests to the effect kinds: show (20014) or
  // hide (20015) effects, group hide (20016) and show (20017), each
  // addressed by ids in intsB; the home-base menus' freeze (20018, a byte).
  static constexpr std::int32_t kCodeGroupEventShowEffect = 20014;
  static constexpr std::int32_t kCodeGroupEventShowEffectFlag = 20015;
  static constexpr std::int32_t kCodeGroupHide = 20016;
  static constexpr std::int32_t kCodeGroupShow = 20017;
  static constexpr std::int32_t kCodeFreeze = 20018;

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

  // The box kinds (effect areas, box sounds): appends the four corners of
  // the footprint of scale_ x by z, in the order (+x, +z), (+x, -z),
  // (-x, -z), (-x, +z), turned about the vertical axis by the gadget's yaw
  // and placed around its position.
  void appendFootprintCorners(ovn::SimpleVector<ovn::math::Vector4>& corners) const;
  // p lies inside the footprint of corners in the horizontal plane and
  // within half of scale_'s y of the gadget's height, both ends included.
  bool isInBox(const ovn::SimpleVector<ovn::math::Vector4>& corners, const ovn::math::Vector4& p) const;

  // The game task's player as an actor; null without the task or a player.
  static ActorBase* playerActor();

  // Sets (on) or clears flag bits on every effect of the gadget; nothing
  // without the effect manager.
  void setAllEffectFlags(std::uint32_t bits, bool on) const;

  // An event command's group hide or show (20016, 20017) names this gadget:
  // intsB holds {group id, name id of the data row's name (of "" without
  // a row)}.
  bool isGroupEventFor(const message::appendData& data) const;

  // A colour list of a record (u32 count, then a reference to 4-byte
  // floats): r, g, b from its first three elements, missing ones 0, fourth
  // component 1.
  static ovn::math::Vector4 readColourList(const std::uint8_t* record, std::uint32_t countOffset,
                                           std::uint32_t referenceOffset);

  static bool isHideRequest(std::int32_t code) {
    return code == kCodeHide || code == kCodeMenuHide || code == kCodeEventHide;
  }
  static bool isShowRequest(std::int32_t code) {
    return code == kCodeShow || code == kCodeMenuShow || code == kCodeEventShow;
  }

protected:
  // The effect kinds (members playing_ and hiddenByGroupEvent_): shown,
  // they play, their effects lose the hidden flag and they are enabled;
  // hidden, the reverse.
  template <class Kind>
  static void setEffectsShown(Kind& kind, bool shown) {
    kind.playing_ = shown ? 1 : 0;
    kind.setAllEffectFlags(kEffectHidden, !shown);
    kind.enabled_ = shown ? 1 : 0;
  }
  // What the effect kinds share of their messages: the hide and show
  // requests (a group hide holds against the show requests until the group
  // show), the group hide and show of this gadget, and the freeze (playing
  // stops while the effects are frozen). True when code was one of them.
  template <class Kind>
  static bool applyEffectRequest(Kind& kind, std::int32_t code, const message::appendData& data) {
    if (isHideRequest(code) || isShowRequest(code)) {
      if (isHideRequest(code) || !kind.hiddenByGroupEvent_) setEffectsShown(kind, isShowRequest(code));
      return true;
    }
    if (code == kCodeGroupHide || code == kCodeGroupShow) {
      if (kind.isGroupEventFor(data)) {
        kind.hiddenByGroupEvent_ = code == kCodeGroupHide ? 1 : 0;
        setEffectsShown(kind, code == kCodeGroupShow);
      }
      return true;
    }
    if (code != kCodeFreeze) return false;
    const bool frozen = data.bools.at(0) != 0;
    kind.playing_ = frozen ? 0 : 1;
    kind.setAllEffectFlags(kEffectFrozen, frozen);
    return true;
  }
};

}  // namespace vask
