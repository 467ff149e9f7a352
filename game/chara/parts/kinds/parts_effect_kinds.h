#pragma once
// The small part kinds that give single characters' weapons an effect or a
// drawing rule of their own: the sword with its aura, the skill and form
// effects, the effects timed on a part's motion, the chain that vanishes
// while its model blends and the part the camera clips. Their effects are
// played on the part as owner, attached to a model, with the owner's
// effect flags; an effect the pool lacks does not play and the rest goes on.
//
// Threads: the owner's phases (the task tree's thread).

#include <cstdint>

#include "game/chara/parts/chara_parts_model.h"

namespace vask {

// Plays the pool's effect of name id on part as owner, attached to model,
// with the owner's effect flags and scale 1.0; nothing when the pool lacks
// it.
void playPartEffect(const CharaPartsModel& part, const PartsOwner& owner, std::uint32_t effectId, AnimatedModel* model,
                    std::int32_t channel);

// Four effects timed on the part's motion, run once per startSequence (the
// owner's action event 126 on its part of id 1).
class TimedEffectPart : public CharaPartsModel {
public:
  // The channel its effects play on.
  static constexpr std::int32_t kChannel = 100;
  static constexpr std::int32_t kSteps = 4;

  using CharaPartsModel::CharaPartsModel;
  ~TimedEffectPart() override;

  // Plays the step's effect once layer 0's frame reaches the step's frame,
  // one step per update; nothing at dt 0.
  void update(float dt) override;
  void cancel() override { stopSequence(); }
  void onOwnerMotion(std::uint32_t motionId) override;
  virtual void startSequence();
  virtual void stopSequence();

  std::int32_t step() const { return step_; }
  bool isRunning() const { return running_ != 0; }
  // The effect of step (0 to 3); null outside.
  static const char* stepEffect(std::int32_t step);

private:
  std::int32_t step_ = 0;
  std::uint8_t running_ = 0;
};

// Not drawn while the model it follows blends between poses.
class ChainPart : public CharaPartsModel {
public:
  using CharaPartsModel::CharaPartsModel;
  void draw(float dt, bool visible) override;
  void cancel() override {}
};

// The sword with its aura (characters 3 and 17): a looping aura on the
// owner's part of id 0, shown while the part is visible, the aura switch is
// on and the owner attacks (action kind 10); a burst when the owner's skill
// (status-effect slot 17) ends, and the aura's user bit 1 set while the
// skill does not run. The owner going down stops everything until revived.
class AuraSwordPart : public CharaPartsModel {
public:
  static constexpr std::int32_t kAuraChannel = 137;
  static constexpr std::int32_t kSkillEndChannel = 157;
  static constexpr std::int32_t kSkillSlot = 17;
  static constexpr std::int32_t kAttackingAction = 10;

  using CharaPartsModel::CharaPartsModel;
  ~AuraSwordPart() override;

  void update(float dt) override;
  void onOwnerDown() override;
  void onOwnerRevive() override { suspended_ = 0; }
  void cancel() override;
  void setActionSwitch(bool on) override { auraVisible_ = on ? 1 : 0; }
  // Each motion the owner starts stops the sword's own and lets the aura
  // show again.
  void onOwnerMotion(std::uint32_t motionId) override;

  bool isAuraVisible() const { return auraVisible_ != 0; }
  bool isAuraStarted() const { return auraStarted_ != 0; }
  bool isSkillRunning() const { return skillRunning_ != 0; }
  bool isSuspended() const { return suspended_ != 0; }
  // The effects of the owner's character: the aura, and the skill's end.
  static const char* auraEffect();
  static const char* skillEndEffect(std::int32_t charaId);

private:
  // Starts the aura once; hides or shows it. True when it started now.
  bool ensureAura();
  void stopEffects();
  // Hidden unless the part shows, the switch is on and the owner attacks.
  void applyAuraShown();

  std::uint8_t auraVisible_ = 0;
  std::uint8_t auraStarted_ = 0;
  std::uint8_t skillRunning_ = 0;
  std::uint8_t suspended_ = 0;
};

// A looping effect while the owner's skill (status-effect slot 17) runs, an
// end effect when it stops; asleep while the owner is down.
class SkillEffectPart : public CharaPartsModel {
public:
  static constexpr std::int32_t kLoopChannel = 127;
  static constexpr std::int32_t kEndChannel = 137;
  static constexpr std::int32_t kSkillSlot = 17;

  using CharaPartsModel::CharaPartsModel;
  ~SkillEffectPart() override;

  void update(float dt) override;
  void onOwnerDown() override;
  void onOwnerRevive() override { suspended_ = 0; }
  void cancel() override;
  // The end effect (the owner's action event 100).
  void onActionEvent() override;

  bool isEffectPlaying() const { return effectPlaying_ != 0; }
  static const char* loopEffect() { return "xb_sv0500_act_000_10"; }
  static const char* endEffect() { return "xb_sv0500_act_000_11"; }

private:
  void stopLoop();

  std::uint8_t effectPlaying_ = 0;
  std::uint8_t suspended_ = 0;
};

// Two forms with their own looping effects (character 16, first row): the
// second while neither the owner's skill (status-effect slot 18) runs nor
// its action flag A is set, or while flag B is; the model is drawn only in
// the first form. Asleep while the owner is down.
class FormEffectPart : public CharaPartsModel {
public:
  static constexpr std::int32_t kLoopChannel = 127;
  static constexpr std::int32_t kChangeChannel = 137;
  static constexpr std::int32_t kSkillSlot = 18;
  static constexpr std::int32_t kCharacter = 16;
  static constexpr std::uint32_t kActionFlagA = 0x1;
  static constexpr std::uint32_t kActionFlagB = 0x2;

  using CharaPartsModel::CharaPartsModel;
  ~FormEffectPart() override;

  void update(float dt) override;
  void draw(float dt, bool visible) override;
  void setVisible(bool visible, bool force, std::int32_t slot) override;
  void onOwnerDown() override;
  void onOwnerRevive() override { suspended_ = 0; }
  void cancel() override;
  void interrupt() override { stopLoop(); }
  void refresh() override { showFormEffect(true); }
  // The change effect of the form.
  void onFormChange() override;
  // The owner's action flags A and B are cleared.
  void onOwnerMotion(std::uint32_t motionId) override;

  // The form's looping effect (again, when the form changed since it was
  // shown); allowChange plays the change effect first.
  void showFormEffect(bool allowChange);
  std::uint8_t form() const { return form_; }
  bool isEffectPlaying() const { return effectPlaying_ != 0; }
  static const char* loopEffect(std::uint8_t form) { return form ? "xb_sv1500_act_000_00" : "xb_sv1500_act_000_11"; }
  static const char* changeEffect(std::uint8_t form) { return form ? "xb_sv1500_act_000_20" : "xb_sv1500_act_000_10"; }

private:
  void stopLoop();

  std::uint8_t form_ = 0;
  std::uint8_t shownForm_ = 0;
  std::uint8_t effectPlaying_ = 0;
  std::uint8_t suspended_ = 0;
};

// Not drawn while the camera's eye is nearer than the distance (character
// 27, eighth row).
class CameraClipPart : public CharaPartsModel {
public:
  CameraClipPart(const PartsDescriptor& descriptor, float distance)
      : CharaPartsModel(descriptor), clipDistanceSq_(distance * distance) {}
  // Without a camera controller drawn as any part; with one, not when the
  // eye of view 0 is strictly nearer than the distance.
  void draw(float dt, bool visible) override;
  float clipDistanceSq() const { return clipDistanceSq_; }

private:
  float clipDistanceSq_;
};

}  // namespace vask
