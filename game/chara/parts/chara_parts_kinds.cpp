/*
 * Pairs a thrown weapon with a partner part hung on its model, and switches the weapon's state and
 * the partner's visibility as it is thrown and recalled.
 */
#include "game/chara/parts/chara_parts_kinds.h"

#include "engine/core/vector_math.h"
#include "engine/core/name_id.h"

namespace vask {

// ---- PartsThrownWeapon ---------------------------------------------------------------------------

PartsThrownWeapon::PartsThrownWeapon(const PartsDescriptor& descriptor, CharaPartsModel* partner)
    : CharaPartsModel(descriptor) {
  bindPartner(partner);
}

void PartsThrownWeapon::bindPartner(CharaPartsModel* partner) {
  // A null leaves an earlier partner bound.
  if (!partner) return;
  partner_ = partner;
  // The partner hangs at this part's "Weapon_B" joint, at half size, turned
  // a quarter back about x.
  constexpr float kQuarterTurn = 2.0f * ovn::math::kPi / 360.0f * 90.0f;
  partner->attachTo(ovn::crc32String("Weapon_B"), ovn::math::Vector4{-kQuarterTurn, 0.0f, 0.0f, 0.0f},
                    ovn::math::Vector4{0.0f, 0.0f, -0.023f, 0.0f}, ovn::math::Vector4{0.5f, 0.5f, 0.5f, 0.0f});
  partner->setFollowModel(&model());
}

void PartsThrownWeapon::throwStart() {
  active_ = 1;
  phase_ = kSliding;
}

void PartsThrownWeapon::recall(bool /*quiet*/) {
  // The base release hides the weapon and ends its timed attacks before the state returns to
  // waiting and the part goes back to its joint.
  release();
  active_ = 0;
  phase_ = kWaiting;
  if (partner_) partner_->setVisible(false, false, ownerSlot_);
  followAttachNode();
}

}  // namespace vask
