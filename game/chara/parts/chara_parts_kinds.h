#pragma once
// The kinds of CharaPartsModel that single characters' weapons take, as the
// heroes' part sets build them. Each is built from one descriptor row under
// its allocation tag; what the kind adds beyond the base is kept here in its
// least form: the state the heroes' weapon logic sets and reads. The kinds'
// own models, effects and sequences join with their parts.
//
// Threads: the owner's phases (the task tree's thread).

#include <cstdint>

#include "game/chara/parts/chara_parts_model.h"
#include "game/chara/parts/parts_guardian_bits.h"
#include "game/chara/parts/parts_mirror.h"

namespace vask {

// A weapon set down and sent sliding (tags "SM_PARTS_SC", "CH028_PARTS_SC").
// A bound partner hangs at this part's "Weapon_B" joint.
class PartsThrownWeapon : public CharaPartsModel {
public:
  // Phases.
  static constexpr std::int8_t kWaiting = 0;
  static constexpr std::int8_t kSliding = 2;

  PartsThrownWeapon(const PartsDescriptor& descriptor, CharaPartsModel* partner);
  // The partner follows this part's model; null is ignored.
  void bindPartner(CharaPartsModel* partner);
  // The throw starts: active, sliding.
  void throwStart();
  // Back at its joint, hidden with its partner; quiet plays no return
  // effect.
  void recall(bool quiet);
  CharaPartsModel* partner() const { return partner_; }
  std::int8_t phase() const { return phase_; }
  bool isActive() const { return active_ != 0; }

private:
  CharaPartsModel* partner_ = nullptr;
  std::uint8_t active_ = 0;
  std::int8_t phase_ = kWaiting;
};

// The part character 14 rides in a charge (its second row).
class PartsChargeRide : public CharaPartsModel {
public:
  using CharaPartsModel::CharaPartsModel;
};

}  // namespace vask
