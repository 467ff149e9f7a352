#pragma once
// The two part kinds of the heroes whose weapon has two forms (characters
// 6 and 293):
// - PartsFormSwitch (the row of id 0, tag "SM_PARTS_EDGE") decides which of
//   the owner's weapon parts 1, 2 and 3 show for the owner's form, and plays
//   the form's aura (id 127) and the switch effect of the form being left
//   (id 137) on the owner;
// - PartsGlow (the row of id 8, tag "SM_PARTS_PT") carries one looping glow
//   (id 224) on its own model while it is shown.
//
// The owner's form is 1 while its status-effect slot 18 runs, else its
// second-form flag (flags5 0x40) as 0 or 1.
//
// Threads: the owner's phases (the task tree's thread).

#include <cstdint>

#include "game/chara/parts/chara_parts_model.h"

namespace vask {

class ActorBase;

class PartsFormSwitch : public CharaPartsModel {
public:
  static constexpr std::int32_t kAuraId = 127;
  static constexpr std::int32_t kSwitchId = 137;
  static constexpr std::int32_t kFormSlot = 18;

  using CharaPartsModel::CharaPartsModel;
  // The aura and the switch effect on the owner stop; the owner's other
  // effects go on.
  ~PartsFormSwitch() override;

  void attach(const ovn::WeakHandle& owner, PartsOwner* view, std::int32_t argument, std::int32_t slot) override;
  // While the owner is active, targetable and visible and the weapon shows,
  // a change of the owner's form is applied at once; otherwise the aura
  // fades out.
  void update(float dt) override;
  // A network-driven owner's part follows the peer's visibility bit.
  void draw(float dt, bool visible) override;
  // The own visible bit, or the owner's part 2 shows (the second form's
  // weapon).
  bool isVisible() const override;
  // Shown: the first form shows this part and part 1, the second parts 2
  // and 3; then the aura and switch effects follow. Hidden: parts 1 to 3
  // hidden too, after the switch effect of the form when it was shown.
  void setVisible(bool visible, bool force, std::int32_t slot) override;
  void onOwnerMotion(std::uint32_t /*motionId*/) override { switchEnabled_ = 1; }

  // The owner's action event 118: switch effects may play (until the next
  // motion of the owner turns them on again).
  void setSwitchEnabled(bool on) { switchEnabled_ = on ? 1 : 0; }
  bool isSwitchEnabled() const { return switchEnabled_ != 0; }
  std::uint8_t form() const { return form_; }
  bool isAuraOn() const { return auraOn_ != 0; }
  std::uint8_t auraForm() const { return auraForm_; }

  static const char* auraEffect(std::uint8_t form) { return form ? "xb_sv0300_act_000_21" : "xb_sv0300_act_000_10"; }
  // The effect of leaving form.
  static const char* switchEffect(std::uint8_t form) {
    return form ? "xb_sv0300_act_000_22" : "xb_sv0300_act_000_11";
  }

private:
  ActorBase* ownerActor() const;
  // The owner exists, is not suspended, is shown, active and visible, and
  // is not a mob.
  bool isOwnerUp() const;
  std::uint8_t ownerForm() const;
  // The own visible bit alone, the physics following it.
  void setOwnVisible(bool on);
  void updateEffects(bool changed);
  void playSwitchEffect(std::uint8_t form);
  void playOnOwner(const char* effect, std::int32_t id);
  void stopAura();

  // The owner's key of its effect instances, kept from attach: the
  // destructor runs while the owner is being destroyed.
  const void* ownerEffects_ = nullptr;
  std::uint8_t form_ = 0;
  std::uint8_t switchForm_ = 0;
  std::uint8_t auraForm_ = 0;
  std::uint8_t auraOn_ = 0;
  std::uint8_t switchEnabled_ = 1;
};

class PartsGlow : public CharaPartsModel {
public:
  static constexpr std::int32_t kGlowId = 224;
  // Steps of 1/30 s the glow is run ahead as it starts, into its loop.
  static constexpr std::int32_t kLeadSteps = 35;

  using CharaPartsModel::CharaPartsModel;
  // The glow stops with the model it is attached to.
  ~PartsGlow() override;

  // Plays the glow while the part shows and the owner is in play; stops it
  // otherwise.
  void update(float dt) override;
  void cancel() override;
  // Every motion of the owner hides the part.
  void onOwnerMotion(std::uint32_t /*motionId*/) override { setVisible(false, false, ownerSlot_); }

  bool isGlowOn() const { return glowOn_ != 0; }
  static const char* glowEffect() { return "xb_sv0300_act_000_00"; }

private:
  std::uint8_t glowOn_ = 0;
};

}  // namespace vask
