#pragma once
// Shot_QuzBase: the base of the weapon-gate shots (the dome and the
// gatling). A weapon-gate shot does not fly: it stands at a point, borrows
// one pooled weapon model and makes the model's joints into many small
// weapons. Each weapon shows up at a spawn point the kind takes from the
// model, waits, delays, flies in a straight line with a flight effect and
// vanishes. The shot's damage is the base's attack; the weapons are only
// seen.
//
// Joints are entries of the model's pose (AnimationController::
// getJointMotion): the shot writes their rotation and translation and sets
// the model's joint override, so what it wrote is drawn. Joints 0 and 1 are
// never weapons; weapons use joints 2 to jointCount - 1, and a model counts
// at most kMaxJoints joints (the size of the in-use table). A free joint
// stands at kHiddenPosition, out of sight. Spawn points are read from the
// model's rest pose, which a weapon flying on the same joint cannot
// disturb.
//
// The shot's own states: 0 waiting for the model (it ends on its first
// update when no model can be had), 1 active (bursts of weapons), 2 ending
// (no more bursts; the shot ends once its last weapon is gone and the kind
// agrees). Expiry moves it to 2 instead of ending it.
//
// Threads: the task tree's main thread.

#include <cstdint>

#include "engine/animation/joint_transform.h"
#include "engine/core/simple_vector.h"
#include "game/chara/shot/shot_base.h"

namespace vask {

struct QuzWeapon {
  enum State : std::int32_t { kWaiting = 0, kDelaying = 1, kFlying = 2, kDone = 3 };
  std::int32_t state = kWaiting;
  std::int32_t sourceJoint = 0;  // the joint that gave the spawn point
  std::int32_t side = 0;         // the gatling's side index; 0 otherwise
  std::int32_t joint = 0;        // the joint that shows this weapon
  std::uint32_t flightEffectId = 0;
  std::uint32_t flightEffect = 0;  // id of the playing flight effect; 0 = none
  float wait = 0.0f;
  float flightLimit = 0.0f;  // the kind's: seconds left or a distance
  float speed = 0.0f;
  ovn::math::Vector4 rotation{0.0f, 0.0f, 0.0f, 1.0f};  // quaternion written into the joint
  ovn::math::Vector4 offset;     // from the shot, written as the joint's translation
  ovn::math::Vector4 direction;  // unit
  std::uint8_t noLaunchHook = 0;
  std::uint32_t launchEffectId = 0;  // 0 = no launch hook
  float delay = 0.0f;
};

class Shot_QuzBase : public ShotBase {
public:
  enum GateState : std::int32_t { kGateWaiting = 0, kGateActive = 1, kGateEnding = 2 };
  static constexpr std::int32_t kMaxJoints = 64;
  static constexpr ovn::math::Vector4 kHiddenPosition{10000.0f, -10000.0f, 10000.0f, 1.0f};

  Shot_QuzBase(ovn::TaskBase* parent, const char* name, const ShotLaunchParam& request);
  ~Shot_QuzBase() override;

  // The gate state machine.
  void updateBody(float dt) override;
  // The base's post-update, then the weapons and the model.
  void postUpdate(float dt) override;
  // Gives the model back and stops every weapon's flight effect, then
  // onEndHook.
  void onEnd(bool silent, std::int32_t endKind) override;
  void drawHook(float dt) override;
  // Expiry moves the gate to ending; it never ends the shot itself.
  std::int32_t checkExpire(float dt) override;
  void onHandleReleased() override;

  std::int32_t getGateState() const { return gateState_; }
  std::uint32_t getWeaponModelId() const { return weaponModel_; }
  std::int32_t getJointCount() const { return jointCount_; }
  bool isJointInUse(std::int32_t j) const { return j >= 0 && j < kMaxJoints && jointInUse_[j] != 0; }
  bool isFirstBurst() const { return firstBurst_ != 0; }
  float getBurstTimer() const { return burstTimer_; }
  const ovn::SimpleVector<QuzWeapon>& weapons() const { return weapons_; }
  // The borrowed model while the pool still has it ready; null otherwise.
  AnimatedModel* weaponModel() const;

protected:
  // ---- The kinds' hooks, in the order of their slots ----
  virtual void frameHook() {}
  virtual void poseHook() {}
  virtual void updateWeapons(float dt, AnimatedModel* model);
  virtual void afterWeaponsHook(float /*dt*/) {}
  // The name id of the weapon model type.
  virtual std::uint32_t weaponModelName() const = 0;
  virtual void onStart() {}
  // The joint to spawn from; 0 = none.
  virtual std::int32_t chooseSourceJoint(std::int32_t& /*extra*/, std::int32_t /*index*/) { return 0; }
  // Spawns a burst and sets burstTimer_.
  virtual void burst();
  // False when no weapon was added.
  virtual bool spawnWeapon(std::int32_t /*index*/) { return true; }
  virtual void onWeaponLaunch(std::int32_t /*sourceJoint*/, std::uint32_t /*launchEffectId*/,
                              const ovn::math::Vector4& /*world*/) {}
  virtual void onWeaponDone(const QuzWeapon& /*weapon*/) {}
  virtual void onEndHook() {}
  virtual bool isFlightOver(QuzWeapon& weapon, float dt);
  virtual bool isDone() const { return true; }
  // The spawn transform of the joint chooseSourceJoint gives (relative to
  // the shot): that joint, or 0 without model or joint.
  virtual std::int32_t spawnPoint(ovn::math::Vector4& position, ovn::math::Vector4& rotation,
                                  ovn::math::Vector4& direction, std::int32_t& extra, std::int32_t index);

  // ---- Shared helpers ----
  // The name id of the weapons' flight effect.
  static std::uint32_t weaponFlightEffect();
  // A free joint for a new weapon (marked in use), else the joint of the
  // weapon nearest the end of its flight, whose flight then ends; 0 when
  // the model has no weapon joints.
  std::int32_t takeJoint();
  // Gives back a joint takeJoint gave when no weapon came of it (unless a
  // live weapon shows it).
  void releaseJoint(std::int32_t j);
  // A weapon joint (takeJoint) and its spawn transform (spawnPoint) written
  // into w; false, the joint given back, without either.
  bool claimWeaponSpawn(QuzWeapon& w, std::int32_t& extra, std::int32_t index);
  // Starts (handle 0) or moves the effect effectId at world with the
  // angles of joint's matrix; nothing without model.
  void attachEffect(std::uint32_t& handle, std::uint32_t effectId, const ovn::math::Vector4& world,
                    std::int32_t joint, AnimatedModel* model);
  // The pose entry of joint j; null without model or outside the skeleton.
  jux::animation::JointTransform* jointEntry(AnimatedModel* model, std::int32_t j) const;
  // The rest transform of joint j (the skeleton's default pose); false
  // without one.
  static bool restEntry(AnimatedModel* model, std::int32_t j, jux::animation::JointTransform& out);
  // The joint's matrix angles; zero without one.
  static ovn::math::Vector4 jointAngles(AnimatedModel* model, std::int32_t j);
  static void stopEffect(const void* owner, std::uint32_t& handle);

  std::int32_t gateState_ = kGateWaiting;
  std::uint32_t weaponModel_ = 0;
  std::int32_t jointCount_ = 0;
  std::uint8_t jointInUse_[kMaxJoints] = {};
  std::uint8_t firstBurst_ = 1;
  float burstTimer_ = 0.0f;
  ovn::math::Vector4 attachOffset_;
  ovn::SimpleVector<QuzWeapon> weapons_;

private:
  void takeModel();
  void releaseWeaponModel();
};

}  // namespace vask
