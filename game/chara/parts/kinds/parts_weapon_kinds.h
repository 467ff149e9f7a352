#pragma once
// The weapon parts that leave their joint during one action and come back
// to it: the weapon a hero sets down in front of itself and sends sliding
// along the ground (characters 5 and 28), and the part character 14 rides
// in a charge, carrying its owner's drawn position and one of its attacks.
// Their effects play under the part as owner; an effect the pool lacks
// does not play and the rest goes on.
//
// Threads: the owner's phases (the task tree's thread).

#include <cstdint>

#include "engine/core/vector_math.h"
#include "game/chara/parts/chara_parts_model.h"

namespace vask {

class ActorBase;

// A weapon set down and sent sliding (tags "SM_PARTS_SC", "CH028_PARTS_SC").
// The special position of its row drives it: "value1" the seconds of the
// slide, "value2" its distance, and six names (start motion and effect,
// run motion and effect, end motion and effect). Only the owner's
// authority (an owner not driven by the network) plays motions, ends the
// slide by time and recalls the part by the owner's action; a peer's copy
// follows the events of the owner's snapshot. A bound partner hangs at
// this part's "Weapon_B" joint and shows with it. A face of 1 or more
// ahead (a wall, a high step) stops the slide where the weapon meets it.
class PartsThrownWeapon : public CharaPartsModel {
public:
  // Phases.
  static constexpr std::int8_t kWaiting = 0;
  static constexpr std::int8_t kSetDown = 1;
  static constexpr std::int8_t kSliding = 2;
  static constexpr std::int8_t kEnding = 3;
  // Motion steps past the end motion.
  static constexpr std::int8_t kStepEndDone = 99;
  // Snapshot events.
  static constexpr std::uint8_t kEventThrown = 1;
  static constexpr std::uint8_t kEventEffect = 2;
  static constexpr std::uint8_t kEventVisibility = 3;
  static constexpr std::uint8_t kEventRecalled = 9;
  // Effect instance ids: the motion effects, the return effect.
  static constexpr std::int32_t kEffectId = 100;
  static constexpr std::int32_t kReturnEffectId = 150;
  // Effect kinds: the record's start, run and end effects, the return.
  static constexpr std::int32_t kEffectStart = 0;
  static constexpr std::int32_t kEffectRun = 1;
  static constexpr std::int32_t kEffectEnd = 2;
  static constexpr std::int32_t kEffectReturn = 3;
  // Without a record the slide lasts 2.0 s over 10.0.
  static constexpr float kDefaultTime = 2.0f;
  static constexpr float kDefaultDistance = 10.0f;
  // Airborne it drops at this speed until ground is nearer than kGroundReach
  // below it.
  static constexpr float kFallSpeed = -6.0f;
  static constexpr float kGroundReach = 1.7f;
  // The owner's action kind of the actions that hold the weapon.
  static constexpr std::int32_t kAttackingAction = 10;

  // The placement id comes from the row: "CH005_AS3_1" (row 9),
  // "CH005_AS3_2" (row 10), "CH028_ATK5" (row 15), 0 for any other.
  PartsThrownWeapon(const PartsDescriptor& descriptor, CharaPartsModel* partner);
  // Every effect of the part stops first.
  ~PartsThrownWeapon() override;

  // The partner follows this part's "Weapon_B" joint at half size, a
  // quarter turn back about x; null is ignored.
  void bindPartner(CharaPartsModel* partner);
  // The throw starts: active, sliding at value2 / value1 (the owner's
  // action event 130).
  void throwStart();
  // Back at its joint, hidden with its partner, its motion effects
  // stopped; the return effect plays unless quiet. A locally driven owner
  // tells the peers (event 9).
  void recall(bool quiet);

  void update(float dt) override;
  void onOwnerDown() override;
  void onOwnerRevive() override {}
  void interrupt() override { onOwnerDown(); }
  void cancel() override;
  std::uint8_t takeNetworkEvent() override;
  std::uint8_t networkState() override { return isVisible() ? 1 : 0; }
  // 1 the throw; 2 effect kind state; 3 shown or hidden as state; 9 the
  // recall with its return effect.
  void applyNetworkEvent(std::uint8_t event, std::uint8_t state) override;
  bool isNetworkSynced() const override { return true; }
  bool sendsMotionReports() const override { return true; }

  CharaPartsModel* partner() const { return partner_; }
  std::int8_t phase() const { return phase_; }
  std::int8_t motionStep() const { return motionStep_; }
  bool isActive() const { return active_ != 0; }
  float speed() const { return speed_; }
  float runTime() const { return runTime_; }
  float fallSpeed() const { return fallSpeed_; }
  const ovn::math::Vector4& direction() const { return direction_; }
  static const char* returnEffect() { return "xb_sv1300_act_002_22"; }

private:
  // The record's value1 (seconds) and value2 (distance), the defaults
  // without one.
  void slideValues(float& seconds, float& distance) const;
  // The record's name of index (1 to 6); null without one.
  const char* recordName(std::int32_t index) const;
  void runMotionStep();
  // Plays the record's motion name on layer 0, forced, from frame 0 at
  // speed 1; false when the model cannot play it.
  bool playMotion(const char* name, bool loop);
  void playEffect(std::int32_t kind, std::int32_t id);
  void stopEffects(std::int32_t id);
  // Hidden, still, effects stopped (the recall without its owner's part).
  void clearThrow();
  void slide(float dt, bool authority);
  // Queues event for the owner's snapshot.
  void raiseEvent(std::uint8_t event);
  // The owner is active, shown, visible and its task runs.
  static bool ownerKeepsPart(const ActorBase& owner);

  float speed_ = 0.0f;
  float runTime_ = 0.0f;
  ovn::math::Vector4 direction_;
  std::uint8_t active_ = 0;
  CharaPartsModel* partner_ = nullptr;
  float fallSpeed_ = 0.0f;
  // Events for the owner's snapshot, oldest first. A snapshot carries one,
  // so one raised before the last was taken waits for the next instead of
  // replacing it (a recall's 9 lost under the visibility change after it
  // would leave a peer's partner shown).
  static constexpr std::int32_t kEventQueueSize = 4;
  std::uint8_t pendingEvents_[kEventQueueSize] = {};
  std::int32_t pendingCount_ = 0;
  std::int8_t phase_ = kWaiting;
  std::int8_t motionStep_ = 0;
  std::uint8_t lastVisible_ = 0;
};

// The part character 14 rides in a charge (its second row): it leaves its
// joint and drives along its own facing at a speed rising from 10 by 120
// per second, keeping to the ground (steps below 1 it climbs; a wall or a
// higher step stops it where it meets it), while its hero is drawn shifted
// by the distance driven. When the time is up the hero's attack taken over
// for the charge ends, the hero is set down 2 above where it started and
// the part fades out. A peer's copy drives a
// 1.0-s charge of its own when the owner's snapshot reports one.
class PartsChargeRide : public CharaPartsModel {
public:
  static constexpr std::int32_t kIdle = 0;
  static constexpr std::int32_t kCharging = 1;
  static constexpr std::int32_t kEndEffect = 99;
  static constexpr float kStartSpeed = 10.0f;
  static constexpr float kAcceleration = 120.0f;
  static constexpr float kFadeDelay = 0.032f;
  // The ground sweep: a sphere from kSweepAbove above the part to
  // kSweepBelow below it; ground nearer above than kClimb is climbed.
  static constexpr float kSweepRadius = 1.0f;
  static constexpr float kSweepAbove = 5.0f;
  static constexpr float kSweepBelow = 1.0f;
  static constexpr float kClimb = 1.0f;
  // A frame's drive is taken in pieces no longer than this, each on the
  // ground it reaches, so that a slope taken fast is still followed, up or
  // down.
  static constexpr float kDrivePiece = 0.5f;
  // The hero stands again this far above its start.
  static constexpr float kSetDownHeight = 2.0f;
  // A charge a peer's snapshot starts.
  static constexpr float kPeerChargeTime = 1.0f;
  static constexpr std::int32_t kChargeEffectId = 700;
  static constexpr std::int32_t kFadeEffectId = 900;
  // The owner's weapons that the charge hides.
  static constexpr std::int32_t kWeaponA = 2;
  static constexpr std::int32_t kWeaponB = 3;

  using CharaPartsModel::CharaPartsModel;
  ~PartsChargeRide() override;

  // The charge (the owner's action event 109): seconds long, carrying the
  // owner's attack of that id (-1 none); send has the owner's snapshot
  // report it.
  void startCharge(float seconds, std::int32_t attackId, bool send);
  // Shows or hides the part after a fade of 0.032 s, glowing meanwhile (the
  // owner's action event 110); unless silent, with its appear or vanish
  // effect.
  void fade(bool show, bool silent);

  void update(float dt) override;
  // Also drops a pending fade; hiding takes the glow off and hangs the
  // part on its joint again.
  void setVisible(bool visible, bool force, std::int32_t slot) override;
  std::uint8_t takeNetworkEvent() override;
  void applyNetworkEvent(std::uint8_t event, std::uint8_t state) override;
  void cancel() override;
  bool isNetworkSynced() const override { return true; }

  std::int32_t state() const { return state_; }
  float speed() const { return speed_; }
  float timeLeft() const { return timeLeft_; }
  std::int32_t attackId() const { return attackId_; }
  const ovn::math::Vector4& travel() const { return travel_; }
  const ovn::math::Vector4& startPoint() const { return startPoint_; }
  bool isFadePending() const { return fadePending_ != 0; }
  bool isChargeEffectOn() const { return effectOn_ != 0; }
  static const char* chargeEffect() { return "xb_sv1400_act_002_50"; }
  static const char* endEffect() { return "xb_sv1400_act_000_06"; }
  static const char* appearEffect() { return "xb_sv1400_act_000_02"; }
  static const char* vanishEffect() { return "xb_sv1400_act_000_03"; }

private:
  // Only while charging or with the end effect to play.
  void endCharge(bool quiet);
  void clearGlow();
  // Drives distance along forward_, stopping at a face too high to climb;
  // the distance driven.
  float drive(float distance);
  void followGround();

  ovn::math::Vector4 startPoint_;
  ovn::math::Vector4 travel_;
  std::int32_t state_ = kIdle;
  ovn::math::Vector4 forward_;
  std::int32_t attackId_ = -1;
  float timeLeft_ = 0.0f;
  float speed_ = kStartSpeed;
  float acceleration_ = kAcceleration;
  ovn::math::Vector4 sweepFrom_;
  ovn::math::Vector4 sweepTo_;
  float fadeDelay_ = 0.0f;
  std::uint8_t fadeShow_ = 0;
  std::int32_t fadePending_ = 0;
  std::uint8_t effectOn_ = 0;
  float heightBase_ = 0.0f;
  std::uint8_t pendingEvent_ = 0;
};

}  // namespace vask
