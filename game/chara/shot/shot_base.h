#pragma once
// ShotBase: the actor every shot kind derives from (arrows, magic bullets,
// beams, boomerangs, thrown weapons). A shot is an actor of the shot
// category under the actor manager's shot container, made by the shot
// factory and started by fire() (shot_launcher.h). It reads its static
// description, one "ShotData" row of the shot table, by the shot's name id,
// and gives every kind:
//   - one attack (an AttackList under "ATTACK_COLLISION") that follows the
//     shot, grows from a start to an end radius and counts hits;
//   - effects at launch, in flight, on every hit and at the end, with the
//     owner's sound banks; optionally a pooled shot model with launch,
//     flight and end motions;
//   - the frame: the kind's displacement (moveStep), spin, ground snap,
//     stage collision, lifetime and owner checks;
//   - the end: five end kinds, end effects chosen by the end kind, and an
//     optional child shot launched where the shot ended (or after a delay).
// An ending shot stays until none of its effects plays, then leaves the
// actor manager.
//
// Flag words (the actor's): classBits_ 0x4 shot. flags_ (second word):
// 0x10000000 stage collision, 0x20000000 ground snap, 0x40000000
// orientation mode 1, 0x80000000 draw rotation +90 degrees about z,
// 0x4000000 exempt from the scene's freeze. flags2_ (third word): the
// kShot... bits below.
//
// Threads: the task tree's main thread; the effect-id counter is a plain
// global of that thread.

#include <cmath>
#include <cstdint>

#include "engine/core/last_result.h"
#include "engine/core/matrix.h"
#include "engine/core/shared_block.h"
#include "engine/core/vector_math.h"
#include "game/actor/actor_base.h"
#include "game/chara/damage/attack_set.h"
#include "game/chara/damage/collision_shape_pool.h"
#include "game/chara/damage/shot_launch_param.h"
#include "game/database/shot_data.h"

namespace vask {

class ShotBase : public ActorBase {
public:
  // Why a shot ended.
  enum EndKind : std::int32_t {
    kEndExpired = 0,  // lifetime over, owner gone, model lost
    kEndFloor = 1,
    kEndWall = 2,
    kEndUsedUp = 3,  // by hits
    kEndVanish = 4,  // no effect, no child
  };
  // The shot model's sequence.
  enum ShotState : std::int32_t {
    kStateNone = 0,
    kStateLaunchMotion = 1,
    kStateFlightMotion = 2,
    kStateEndEffectDue = 3,
    kStateEndMotionDue = 4,
    kStateEndMotion = 5,
  };
  // Bits of flags_ (the second word) the shot owns.
  static constexpr std::uint32_t kShotFreezeExempt = 0x4000000;
  static constexpr std::uint32_t kShotStageCollision = 0x10000000;
  static constexpr std::uint32_t kShotGroundSnap = 0x20000000;
  static constexpr std::uint32_t kShotOrientationFixed = 0x40000000;
  static constexpr std::uint32_t kShotQuarterTurn = 0x80000000;
  // Bits of flags2_ (the third word).
  static constexpr std::uint32_t kShotRadiusChanged = 0x1;
  static constexpr std::uint32_t kShotHasModel = 0x2;
  static constexpr std::uint32_t kShotChildSpin = 0x4;
  static constexpr std::uint32_t kShotEnding = 0x8;
  static constexpr std::uint32_t kShotEffectFollowsDraw = 0x10;
  static constexpr std::uint32_t kShotHasHit = 0x20;
  static constexpr std::uint32_t kShotFrozen = 0x40;  // set by others: time stands still for the shot
  static constexpr std::uint32_t kShotMotionRuns = 0x80;
  static constexpr std::uint32_t kShotEffectFollows = 0x200;
  static constexpr std::uint32_t kShotFloorKeeps = 0x400;  // floor contacts do not end the shot
  static constexpr std::uint32_t kShotAttackFollows = 0x800;
  // Attack flag bits the shot adds: always, and while attached to a target.
  static constexpr std::uint32_t kAttackShot = 0x400000;
  static constexpr std::uint32_t kAttackOnTarget = 0x400;
  // The request flag that makes a shot without attack.
  static constexpr std::uint32_t kRequestNoAttack = 0x40000;
  // The type code of the base (kinds answer their own).
  static constexpr std::int32_t kTypeShot = 7;

  // From request (the launch request of this shot); the row is resolved
  // and the attack list made, the shot is not started.
  ShotBase(ovn::TaskBase* parent, const char* name, const ShotLaunchParam& request);
  // Releases the target and owner handles, then the actor base.
  ~ShotBase() override;

  // Starts a created shot: attack, launch effects, shot model, flight.
  void fire();

  // ---- For the kinds -------------------------------------------------------------------
  // Launches the row's child shot at position (nothing without a child or
  // owner).
  void launchChild(const ovn::math::Vector4& position, const ovn::math::Vector4& rotation);
  // The shot's attack at position; its shape id, or -1 without attack list
  // or owner (or when no shape is free).
  std::int32_t addAttack(const ovn::math::Vector4& position, const ovn::math::Vector4& rotation, std::int32_t slot);
  // Stands still: no displacement, holdStep from now on, forward = the
  // rotation's z axis.
  void stop();
  float kindParam(std::int32_t i) const { return row().kindParam(i); }
  // Stops the shot's effects (at once when vanish, else softly).
  void stopEffects(bool vanish);

  AttackList* getAttackList() const { return attackList_; }
  std::uint32_t getAttackFlags() const override { return attackFlags_; }
  void addAttackFlags(std::uint32_t bits) { attackFlags_ |= bits; }
  std::uint32_t getModelId() const { return modelId_; }
  void setModelId(std::uint32_t id) { modelId_ = id; }
  void setKind(std::int32_t kind) { kind_ = kind; }
  void setDisplacement(const ovn::math::Vector4& d) { displacement_ = d; }
  void setOrigin(const ovn::math::Vector4& origin) { origin_ = origin; }
  void setRotationVectors(const ovn::math::Vector4& draw, const ovn::math::Vector4& spinAngle,
                          const ovn::math::Vector4& spinRate) {
    drawRotation_ = draw;
    spinAngle_ = spinAngle;
    spinRate_ = spinRate;
  }
  bool isFrozen() const { return (flags2_ & kShotFrozen) != 0; }
  // The row's attack offset (plus extra) turned by the shot's rotation.
  ovn::math::Vector4 turnedAttackOffset(const ovn::math::Vector4& extra = {}) const;

  // The row (false before it is resolved or when the table lacks it).
  ShotData row() const;
  std::int32_t getRowIndex() const { return rowIndex_; }
  std::int32_t getKind() const { return kind_; }
  float getSpeed() const { return speed_; }
  float getRadius() const { return radius_; }
  float getLifetime() const { return lifetime_; }
  std::int32_t getHitsLeft() const { return hitsLeft_; }
  std::int32_t getAttackId() const { return attackId_; }
  std::int32_t getShotState() const { return state_; }
  std::uint32_t getShotId() const { return shotId_; }
  std::uint32_t getChildShotId() const { return childShotId_; }
  std::uint32_t getHitSerial() const { return hitSerial_; }
  std::uint32_t getEffectId(std::int32_t i) const { return i >= 0 && i < 3 ? effectIds_[i] : 0; }
  const ovn::math::Matrix4& getBeamMatrix(std::int32_t i) const { return beamMatrices_[i < 0 || i > 2 ? 0 : i]; }
  const ovn::math::Vector4& getDrawRotation() const { return drawRotation_; }
  const ovn::math::Vector4& getEffectRotation() const { return effectRotation_; }
  const ovn::math::Vector4& getSpinAngle() const { return spinAngle_; }
  const ovn::math::Vector4& getSpinRate() const { return spinRate_; }
  const ovn::math::Vector4& getOrigin() const { return origin_; }
  // The launching actor while it lives; null once it has gone.
  ActorBase* ownerActor() const;
  ActorBase* targetActor() const;
  std::int32_t getChildDepth() const { return childDepth_; }

  // A fresh effect id: the counter steps by 32 and never gives 0.
  static std::uint32_t nextEffectId();

  // ---- The actor's operations ----------------------------------------------------------
  bool query() override { return true; }
  void execute(float dt) override;
  void draw(float dt) override;
  std::int32_t getType() const override { return kTypeShot; }
  // The hit-landed operation: the shot's attack hit a character.
  bool onHit(const DamageInfo& damage, HitResult& result) override;
  std::int32_t getEffectFlags() const override { return effectFlags_; }
  void registerStates() override {}
  void postUpdate(float dt) override;
  void drawBody(float /*dt*/) override {}
  void updateModel(float dt) override;
  ovn::math::Vector4 getForward() const override { return forward_; }
  ovn::WeakHandle getOwnerHandle() const override { return ownerHandle_; }
  ovn::WeakHandle getTargetHandle() const override { return targetHandle_; }
  // The forced removal (the manager let go): effects, model, attack, task.
  void onHandleReleased() override;

  // ---- The shot's own operations, in slot order ----------------------------------------
  virtual void checkStage(float dt);
  virtual void onEnd(bool /*silent*/, std::int32_t /*endKind*/) {}
  void vanish() override;
  virtual void endAtSurface(const ovn::math::Vector4& point, const ovn::math::Vector4& normal, bool silent,
                            std::int32_t endKind);
  virtual void end(bool silent, std::int32_t endKind);
  // The kinds' flight step is the actor's move(dt): it writes displacement_
  // (setDisplacement); holdStep, with the same dt, replaces it while the
  // shot is held.
  virtual void holdStep(float /*dt*/) {}
  virtual void finish(const ovn::math::Vector4& point, const ovn::math::Vector4& angles, bool silent,
                      std::int32_t endKind);
  virtual void onFire() {}
  virtual void startFlight();
  virtual void drawHook(float /*dt*/) {}
  // 0 goes on, 1 expired, 2 the owner stopped or went.
  virtual std::int32_t checkExpire(float dt);

  // Child generations are capped: a child of this depth launches no
  // further child (a row naming itself would multiply shots without end).
  static constexpr std::int32_t kMaxChildDepth = 8;
  // Child shots are not launched while the manager lists this many shots:
  // rows whose children fan out multiply even within eight generations
  // (127 shots a volley). Shots beyond the shapes fly without attack anyway.
  static constexpr std::int32_t kMaxShotsForChildren = 1024;
  // Whether a child launch may add shots now.
  static bool childRoomLeft();

protected:
  // x, y and z are finite: kinds check what they compute from row values
  // (which may be NaN or huge) before it reaches the collision world or
  // the effects.
  static bool isFinite3(const ovn::math::Vector4& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
  }
  bool isBeam() const { return kind_ == ShotData::kBeamKindA || kind_ == ShotData::kBeamKindB; }
  bool isGlobalStop() const;
  // Plays effectId (a name id) for this shot: on model when given, else at
  // position with angles and scale; a fresh id, or 0 when nothing played.
  std::uint32_t playEffect(std::uint32_t effectId, AnimatedModel* model, const ovn::math::Vector4& position,
                           const ovn::math::Vector4& angles, float scale);
  AnimatedModel* model() const;
  void releaseModel();
  void deleteAttackList();

  std::int32_t rowIndex_ = -1;
  float speed_ = 0.0f;
  float radius_ = 0.0f;
  ovn::math::Vector4 modelScale_{1.0f, 1.0f, 1.0f, 0.0f};
  float lifetime_ = 2.0f;
  std::uint32_t effectIds_[3] = {};
  ovn::math::Vector4 effectRotation_;
  ovn::math::Vector4 forward_;
  ovn::math::Vector4 drawRotation_;
  ovn::math::Vector4 origin_;
  std::uint32_t shotId_ = 0;
  std::int32_t attackId_ = -1;
  float radiusStart_ = 0.0f;
  float radiusEnd_ = 0.0f;
  float radiusTimer_ = 0.0f;
  std::int32_t radiusDone_ = 0;
  std::int32_t hitsLeft_ = 0;
  std::uint32_t childShotId_ = 0;
  CollisionOwnerRef collisionOwner_;
  ovn::WeakHandle ownerHandle_;
  ovn::WeakHandle targetHandle_;
  AttackList* attackList_ = nullptr;
  ovn::math::Vector4 displacement_;
  ovn::math::Vector4 shotPreviousPosition_;
  std::uint32_t attackFlags_ = 0;
  std::uint8_t effectsPaused_ = 0;
  std::uint32_t flightEffectId_ = 0;
  std::int32_t attribute_ = 0;
  ovn::math::Vector4 angleOffset_;
  ovn::math::Vector4 spinRate_;
  ovn::math::Vector4 spinAngle_;
  ovn::math::Matrix4 beamMatrices_[3];
  std::int32_t beamRequests_[3] = {};
  ovn::math::Vector4 direction_;
  std::int32_t kind_ = 0;
  std::uint32_t modelId_ = 0;
  std::int32_t stageCollision_ = 0;
  std::uint32_t hitSerial_ = 0;
  float hitFloat4_ = 0.0f;
  float hitFloat6_ = 0.0f;
  float hitFloat5_ = 0.0f;
  std::int32_t reservedWord_ = -1;
  std::int16_t alignmentId_ = 0;
  std::int8_t hitByte2_ = 0;
  std::int32_t hitInt2_ = 0;
  std::uint8_t hitByte3_ = 0;
  std::int32_t extraWord_ = 0;
  std::uint32_t beamEffectIds_[3] = {};
  float childTimer_ = 0.0f;
  std::uint8_t attachedToTarget_ = 0;
  float tickTimer_ = 0.0f;
  std::uint8_t tick_ = 0;
  std::int32_t state_ = kStateNone;
  ovn::math::Vector4 attackOffset_;
  std::int32_t held_ = 0;
  std::int32_t effectFlags_ = 0;
  std::uint8_t effectsShown_ = 1;
  // Generations of child shots above this one (0 for a shot its owner fired).
  std::int32_t childDepth_ = 0;
  // The effects stopped softly: an ending shot waits until they are gone.
  std::uint32_t fadingIds_[3] = {};

private:
  // The turn of the last rotation the attack's offset was turned by.
  mutable ovn::math::LastResult<ovn::math::Matrix4> attackTurn_;

  void resolveBeamEffects(const ShotData& data);
  void playBeamEffects(const ovn::math::Vector4& root);
  void updateTick(float dt);
  void runModelSequence();
  void playEndEffect(const ovn::math::Vector4& point, const ovn::math::Vector4& angles, std::int32_t endKind);
  void setEffectFlagOnAll(std::uint32_t bits, bool on);
  // Stops a beam's effects, live and fading, at once.
  void stopBeamEffectsNow();
};

}  // namespace vask
