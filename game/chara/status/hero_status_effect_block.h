#pragma once
// HeroStatusEffectBlock: the hero's form of the status-effect block. It
// gives the slot values their meaning: nineteen queries combine the running
// slots into the modifiers the hero, the damage formulas, the hero status
// and the magic residue read, and the three per-slot acts attach the slots'
// effects, tints and per-character visuals, play the end cue and drive two
// proximity visuals (an ally glow and the slot-29 aura).
//
// Notation: S(i) slot i runs, V(i, k) its value k; the skill slots are 14 to
// 21. Slots 23 to 28 and 30 are the area effects, 28 regeneration (hold at
// one hit point), 29 an aura shown to nearby allies through the camera
// effects (messages 180088 start, 180089 stop; category 0x200, local
// handlers only), 31 an enemy-side effect.
//
// The block has no start callback; a slot's end forwards the slot to the
// owner's onStatusEffectEnded. It reaches the hero through
// HeroStatusEffectOwner, and only while the owner's handle is alive.
//
// Threads: the owner's (the task tree's).

#include <cstdint>

#include "game/chara/status/status_effect_block.h"

namespace vask {

// The tint record of an attached effect: a mode, a colour and eight values
// t1..t8.
struct StatusEffectTint {
  std::int32_t mode = 0;
  float colour[4] = {1.0f, 1.0f, 1.0f, 1.0f};
  float t[8] = {0.0f, -1.0f, 0.0f, 1.0f, 0.0f, 0.0f, -3.0f, 2.0f};
};

// What the hero's block needs of the hero beyond StatusEffectOwner.
class HeroStatusEffectOwner {
public:
  // Flags of addStatusEffectVisual: 0x1 the effect follows the entry's
  // visibility, 0x4 the tint drives the model, 0x80 hidden while the
  // actors' effects are hidden.
  static constexpr std::uint32_t kVisualFollows = 0x1;
  static constexpr std::uint32_t kVisualTint = 0x4;
  static constexpr std::uint32_t kVisualHideable = 0x80;

  virtual std::int32_t statusEffectKind() const = 0;
  // Not defeated.
  virtual bool statusEffectOwnerAlive() const = 0;
  virtual bool statusEffectOwnerNetworkDriven() const = 0;
  // The owner's task is paused.
  virtual bool statusEffectOwnerPaused() const = 0;
  // The owner is the local player's character.
  virtual bool statusEffectOwnerIsPlayer() const = 0;
  // Active (the actor's active bit) and not hidden: the aura may show.
  virtual bool statusEffectAuraVisible() const = 0;
  // The squared distance to the player's character when it exists and is
  // on the owner's team; false otherwise.
  virtual bool allyPlayerDistanceSq(float* out) const = 0;
  // The attached effects of the actor (kind, instance) and their tint.
  virtual void addStatusEffectVisual(std::int32_t kind, std::uint32_t effectId, std::int32_t node,
                                     std::int32_t instance, std::uint32_t soundId, const StatusEffectTint& tint,
                                     std::uint32_t flags) = 0;
  virtual void removeStatusEffectVisual(std::int32_t kind, std::int32_t instance, bool force) = 0;
  virtual void setStatusEffectVisualState(std::int32_t kind, std::int32_t state, std::int32_t instance) = 0;
  virtual void setStatusEffectVisualIntensity(std::int32_t kind, float value, std::int32_t instance) = 0;
  // This frame only the owner's glow and modifier visuals show.
  virtual void hideStatusEffectVisuals() = 0;
  // A one-shot effect by name on the owner's current model.
  virtual void playStatusEffect(const char* name) = 0;
  // The cue "ACT_ETC_STATUSUP_END" of cue sheet 3 at the owner.
  virtual void playStatusEffectEndCue() = 0;
  // Character 24: shows (false) or withdraws (true) its guardian bits;
  // send tells the peers.
  virtual void setGuardianStopped(bool stopped, bool send) = 0;
  // Character 23: the form taken ends (true) or its end is asked for.
  virtual void setMimicEnded(bool ended) = 0;
  // The hero's own reaction to a slot's end.
  virtual void onStatusEffectEnded(std::int32_t slot) = 0;

protected:
  ~HeroStatusEffectOwner() = default;
};

class HeroStatusEffectBlock final : public StatusEffectBlock {
public:
  static constexpr std::int32_t kFirstSkillSlot = 14;
  static constexpr std::int32_t kLastSkillSlot = 21;
  static constexpr std::int32_t kAuraSlot = 29;
  static constexpr std::int32_t kMessageCameraEffectStart = 180088;
  static constexpr std::int32_t kMessageCameraEffectStop = 180089;
  // The camera effects of the aura: near (level 1) and far (level 2).
  static constexpr const char* kAuraNear = "xg_com_093_10";
  static constexpr const char* kAuraFar = "xg_com_093_00";

  // owner and heroOwner are the same hero (either may be null: the block
  // then never reaches it).
  HeroStatusEffectBlock(StatusEffectOwner* owner, HeroStatusEffectOwner* heroOwner);

  float damageDealtRate() const override;
  float damageTakenRate() const override;
  float attackBonus() const override;
  float boostRate4() const override;
  float boostValue5() const override;
  std::int32_t boostCount6() const override;
  float defenceBonus() const override;
  float boostRate8() const override;
  float boostValue9() const override;
  float motionSpeedRate() const override;
  std::int32_t extraCount() const override;
  float maxValue12() const override;
  bool boostFlag13() const override;
  bool hasKindOneBoost(std::int32_t kindId) const override;
  float residueGainRate() const override;
  float pointsRate() const override;
  float itemRate() const override;
  bool hasSlot10() const override;
  void stopAura() override;

  void onSlotStarted(std::int32_t slot) override;
  void onSlotEnded(std::int32_t slot) override;
  void updateSlot(std::int32_t slot, float dt) override;

private:
  bool s(std::int32_t index) const { return isActive(index); }
  float v(std::int32_t index, std::int32_t k) const { return slot(index).values[k]; }
  // The sum of V(i, k) over the running skill slots.
  float skillSum(std::int32_t k) const;
  HeroStatusEffectOwner* liveHero() const { return liveOwner() ? heroOwner_ : nullptr; }
  void updateAllyGlow(HeroStatusEffectOwner& hero, std::int32_t slot);
  void updateAura(HeroStatusEffectOwner& hero);

  HeroStatusEffectOwner* heroOwner_ = nullptr;
};

}  // namespace vask
