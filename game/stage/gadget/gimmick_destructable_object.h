#pragma once
// GimmickDestructableObject: a stage object with health that the player's
// side destroys: a mission target, a barricade, or a virus sprinkler (the
// data row of kind 25). It sleeps, wakes (40022 by label, 40023 by kind,
// 40070 by label and group for sprinklers), is hit while active, shows an
// enemy health bar with a name and a job line, and falls with its explosion
// when its health is gone or the stage rules put it down. A sprinkler tells
// the rules of its waking and its fall (40071, 40072), breaks after its
// explosion delay with the motion "break", and is seen only from its own
// area.
//
// States: 0 invisible, 1 sleeping, 2 waking (one frame), 3 active, 4 fallen,
// 5 breaking (sprinklers), 6 broken. The main model shows in 0 to 3, the
// break model in 4 to 6.
//
// Threads: the task tree's thread; the handler runs in message dispatch.

#include <cstdint>
#include <memory>

#include "engine/core/simple_string.h"
#include "engine/core/simple_string_wide.h"
#include "engine/sound/sound_handle.h"
#include "game/stage/gadget/gimmick_gadget_base.h"

namespace vask {

class MdlEnemyHP;

namespace message {
class MessageSubscription;
struct messageData;
}  // namespace message

class GimmickDestructableObject : public GimmickGadgetBase {
public:
  enum ObjectState : std::int32_t {
    kInvisible = 0,
    kSleeping = 1,
    kWaking = 2,
    kActive = 3,
    kFallen = 4,
    kBreaking = 5,
    kBroken = 6,
  };
  // Effect ids (the key the stops match).
  static constexpr std::int32_t kEffectActive = 1;
  static constexpr std::int32_t kEffectWake = 2;
  static constexpr std::int32_t kEffectExplosion = 4;
  static constexpr std::int32_t kEffectBreak = 8;
  // The data row's kind of the virus sprinkler.
  static constexpr std::int32_t kKindVirusGenerator = 25;
  static constexpr const char* kFallCue = "BG_JAMMER_DOWN";
  // Categories 20,000-59,999.
  static constexpr std::int32_t kCategoryMask = 6;
  // Hit flags: the attack asks to be ignored; the hit was consumed; a
  // registered hit.
  static constexpr std::uint16_t kHitIgnore = 0x800;
  static constexpr std::uint16_t kHitConsumed = 0x100;
  static constexpr std::uint16_t kHitRegistered = 0x1;

  static constexpr std::int32_t kCodeBarRange = 20007;
  static constexpr std::int32_t kCodeSwitch = 40022;
  static constexpr std::int32_t kCodeSwitchKind = 40023;
  static constexpr std::int32_t kCodeWakeSprinkler = 40070;
  static constexpr std::int32_t kCodeSprinklerWoke = 40071;
  static constexpr std::int32_t kCodeSprinklerFell = 40072;

  // Reads the 144-byte record: the common head (readCommonRecord), the
  // initial state text at +112 ("INVISIBLE", "SLEEP", "ACTIVE"; anything
  // else invisible) and the team text at +128 ("TEAM_0" to "TEAM_2";
  // anything else no team). A null record places it at the origin.
  GimmickDestructableObject(ovn::TaskBase* parent, const char* name, std::int32_t category, std::uint32_t groupId,
                            const std::uint8_t* record, std::uint32_t dataId);
  ~GimmickDestructableObject() override;

  // The base's loading, the parameters and the health bar (waited for
  // until its task runs), then the placement.
  bool query() override;
  void execute(float dt) override;
  void draw(float dt) override;
  // The draw advances the current model.
  void animate(float) override {}
  // A hit of the player's side on an active object.
  void onDamage(const HitInfo& hit, HitResult& result) override;

  bool loadModel() override;
  bool bindMotionSet() override;
  bool isModelLoading() override;
  // The object sets its status itself.
  void initStatus() override {}
  void updateModelTransform() override;
  AnimatedModel* getModel() const override;
  using GadgetBase::getModel;
  std::int32_t getGadgetState() const override { return objectState_; }

  // From states 0 and 1 only.
  void wakeUp() override;
  // From states 1 to 3 only.
  void putDown(bool explode) override;

  void onMessage(const message::messageData& message);

  bool isSprinkler() const { return getDataKind() == kKindVirusGenerator; }
  std::int32_t objectState() const { return objectState_; }
  std::int32_t barRangeMode() const { return barRangeMode_; }
  MdlEnemyHP* healthBar() const { return healthBar_; }
  float fallTimer() const { return fallTimer_; }

protected:
  // View 0's eye stands in the area of the gadget's group.
  virtual bool isEyeInOwnArea() const { return isCameraInArea(groupId_); }

private:
  void readParameters();
  void placementSetUp();
  void updateBody(float dt) override;
  void updateSprinkler(float dt);
  void updateHealthBar();
  // The effect on the current model, else at the object's place.
  std::int32_t startEffect(const char* name, std::int32_t id);
  void stopActiveEffect();
  void sendSprinklerReport(std::int32_t code) const;

  std::shared_ptr<AnimatedModel> models_[2];  // main, break
  MdlEnemyHP* healthBar_ = nullptr;
  std::int32_t setUpStep_ = 0;
  std::int32_t objectState_ = kInvisible;
  std::int32_t activeEffect_ = 0;
  ovn::SimpleStringWide nameText_;
  ovn::SimpleStringWide jobText_;
  std::int32_t barRangeMode_ = 0;
  ovn::SimpleString explosionEffect_;
  float explosionDelay_ = 0.0f;
  float fallTimer_ = 0.0f;
  ovn::sound::SoundHandle fallSound_;
  std::unique_ptr<message::MessageSubscription> subscription_;
};

}  // namespace vask
