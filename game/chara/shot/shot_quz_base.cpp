/*
 * Runs a standing shot that uses the joints of one borrowed model as many short-lived weapons.
 * updateBody takes the model and times the bursts, which add entries to weapons_; postUpdate then
 * moves those entries, writes them into the joint pose and only afterwards animates the model and
 * computes its matrices. jointInUse_ and weapons_ must agree: a joint stays marked as long as a
 * weapon shows it. Expiry only stops the bursts, and the model goes back through
 * releaseWeaponModel whether the shot ends, is released or is destroyed.
 */
#include "game/chara/shot/shot_quz_base.h"

#include "engine/animation/animation_controller.h"
#include "engine/animation/animation_skeleton.h"
#include "engine/core/matrix.h"
#include "engine/core/name_id.h"
#include "engine/core/random.h"
#include "engine/effect/effect_manager.h"
#include "game/database/shot_parameter_db.h"
#include "game/resource/animated_model.h"

namespace vask {

namespace math = ovn::math;
using jux::animation::JointTransform;
using math::Vector4;

Shot_QuzBase::Shot_QuzBase(ovn::TaskBase* parent, const char* name, const ShotLaunchParam& request)
    : ShotBase(parent, name, request) {
  if (const ShotData data = row()) attachOffset_ = data.launchOffset();
}

Shot_QuzBase::~Shot_QuzBase() { releaseWeaponModel(); }

AnimatedModel* Shot_QuzBase::weaponModel() const { return weaponModel_ ? shotModel(weaponModel_) : nullptr; }

// ---- The gate -----------------------------------------------------------------------------------------

void Shot_QuzBase::takeModel() {
  if (ActorBase* owner = ownerActor()) weaponModel_ = acquireShotModel(owner, weaponModelName());
  if (!weaponModel_) {
    end(false, kEndExpired);
    return;
  }
  AnimatedModel* m = weaponModel();
  const jux::animation::AnimationController* controller = m ? m->controller() : nullptr;
  // -1 makes jointEntry refuse every index and takeJoint return 0, so a model without a skeleton
  // shows no weapons.
  jointCount_ = controller && controller->animSkeleton() ? controller->getTrackCount() : -1;
  // The in-use table bounds the joints a weapon may take.
  if (jointCount_ > kMaxJoints) jointCount_ = kMaxJoints;
  for (std::int32_t j = 2; j < jointCount_; ++j) {
    if (JointTransform* entry = jointEntry(m, j)) entry->translation = kHiddenPosition;
  }
  if (m) m->setJointOverride(true);
  gateState_ = kGateActive;
  onStart();
}

void Shot_QuzBase::updateBody(float dt) {
  switch (gateState_) {
    case kGateWaiting:
      takeModel();
      break;
    case kGateActive:
      // burst must reload burstTimer_: left at zero or below, it fires again on the next active
      // update.
      if (burstTimer_ <= 0.0f) burst();
      burstTimer_ -= dt;
      frameHook();
      break;
    default:
      if (weapons_.count() == 0 && isDone()) end(false, kEndExpired);
      break;
  }
}

void Shot_QuzBase::burst() {
  spawnWeapon(0);
  firstBurst_ = 0;
}

// Returning 0 keeps the expiry from the caller. A shot that expires while still waiting also goes
// to ending, and with no weapons it ends in updateBody once isDone agrees.
std::int32_t Shot_QuzBase::checkExpire(float dt) {
  if (ShotBase::checkExpire(dt) != 0 && gateState_ != kGateEnding) gateState_ = kGateEnding;
  return 0;
}

void Shot_QuzBase::postUpdate(float dt) {
  ShotBase::postUpdate(dt);
  AnimatedModel* m = weaponModel();
  if (!m) return;
  if (isFrozen()) dt = 0.0f;
  poseHook();
  updateWeapons(dt, m);
  afterWeaponsHook(dt);
  // The matrix carries the position alone, so weapon offsets are in world axes and a joint
  // coincides with its effect at position_ + offset.
  math::Matrix4 world = math::matrixIdentity();
  world.row[3] = Vector4{position_.x, position_.y, position_.z, 1.0f};
  m->setWorldMatrix(world);
  m->animate(dt);
  m->computeJointMatrices();
  m->postUpdate(0, dt, 0);
}

void Shot_QuzBase::drawHook(float dt) {
  if (AnimatedModel* m = weaponModel()) m->draw(dt);
}

// ---- Weapons ------------------------------------------------------------------------------------------

void Shot_QuzBase::updateWeapons(float dt, AnimatedModel* model) {
  // A weapon changes state at most once a frame, and one that is done stays listed until the next
  // pass hides its joint. The index stands still after an erase because the following weapon moves
  // into the slot.
  for (std::uint32_t i = 0; i < weapons_.count();) {
    QuzWeapon& w = weapons_[i];
    JointTransform* entry = jointEntry(model, w.joint);
    if (entry) entry->rotation = w.rotation;
    switch (w.state) {
      case QuzWeapon::kWaiting:
        w.wait -= dt;
        if (w.wait <= 0.0f) {
          if (!w.noLaunchHook && w.launchEffectId) onWeaponLaunch(w.sourceJoint, w.launchEffectId, position_ + w.offset);
          w.state = QuzWeapon::kDelaying;
        }
        break;
      case QuzWeapon::kDelaying:
        w.delay -= dt;
        if (w.delay <= 0.0f) w.state = QuzWeapon::kFlying;
        break;
      case QuzWeapon::kFlying:
        if (isFlightOver(w, dt)) {
          w.state = QuzWeapon::kDone;
          onWeaponDone(w);
        } else {
          w.offset = w.offset + w.direction * (w.speed * dt);
          w.offset.w = 0.0f;
          if (entry) entry->translation = Vector4{w.offset.x, w.offset.y, w.offset.z, 1.0f};
          attachEffect(w.flightEffect, w.flightEffectId, position_ + w.offset, w.joint, model);
        }
        break;
      default: {
        if (entry) entry->translation = kHiddenPosition;
        stopEffect(this, w.flightEffect);
        // Copied first, since w no longer refers to this weapon after eraseAt; releaseJoint must
        // come after the erase or it would find this weapon still showing the joint.
        const std::int32_t joint = w.joint;
        weapons_.eraseAt(i);
        // A joint a later weapon took over stays that weapon's.
        releaseJoint(joint);
        continue;
      }
    }
    ++i;
  }
}

bool Shot_QuzBase::isFlightOver(QuzWeapon& weapon, float dt) {
  weapon.flightLimit -= dt;
  return weapon.flightLimit <= 0.0f;
}

std::int32_t Shot_QuzBase::takeJoint() {
  if (jointCount_ < 3) return 0;
  std::int32_t j = 0;
  for (int attempt = 0; attempt < 11; ++attempt) {
    // With 10 joints this draws 0 to 7 and gives joints 2 to 9.
    j = ovn::randomRange(0, jointCount_ - 3) + 2;
    if (!jointInUse_[j]) {
      jointInUse_[j] = 1;
      return j;
    }
  }
  // After eleven misses the search stops, even if a joint is still free, and shares the joint of
  // the weapon with the lowest limit. A limit of 0 ends that weapon at its next flying step; until
  // it is erased two weapons hold the joint, whose mark stays set.
  QuzWeapon* nearest = nullptr;
  float limit = 9999.0f;
  for (QuzWeapon& w : weapons_) {
    if (w.flightLimit < limit) {
      limit = w.flightLimit;
      nearest = &w;
    }
  }
  if (!nearest) return j;
  nearest->flightLimit = 0.0f;
  return nearest->joint;
}

void Shot_QuzBase::releaseJoint(std::int32_t j) {
  if (j < 0 || j >= kMaxJoints) return;
  // Two weapons can show one joint after takeJoint shared it, so the mark goes only with the last
  // of them.
  for (const QuzWeapon& w : weapons_) {
    if (w.joint == j) return;
  }
  jointInUse_[j] = 0;
}

// Takes the joint before the spawn point because chooseSourceJoint may record the point it gives
// out, as the dome's does; a point given out with no joint would stay recorded with no weapon to
// free it.
bool Shot_QuzBase::claimWeaponSpawn(QuzWeapon& w, std::int32_t& extra, std::int32_t index) {
  const std::int32_t j = takeJoint();
  if (j < 1) return false;
  const std::int32_t s = spawnPoint(w.offset, w.rotation, w.direction, extra, index);
  if (s == 0) {
    releaseJoint(j);
    return false;
  }
  w.joint = j;
  w.sourceJoint = s;
  return true;
}

std::int32_t Shot_QuzBase::spawnPoint(Vector4& position, Vector4& rotation, Vector4& direction, std::int32_t& extra,
                                      std::int32_t index) {
  AnimatedModel* m = weaponModel();
  if (!m) return 0;
  const std::int32_t s = chooseSourceJoint(extra, index);
  if (s == 0) return 0;
  // A model without that joint spawns at the shot's centre.
  JointTransform rest = jux::animation::identityJointTransform();
  restEntry(m, s, rest);
  position = Vector4{rest.translation.x, rest.translation.y, rest.translation.z, 0.0f};
  rotation = rest.rotation;
  // The direction is +z turned by the joint's rest rotation, so an identity rotation shoots along
  // (0, 0, 1).
  direction = math::transform3x3(math::vectorUnitZ(), math::matrixFromQuaternion(rotation));
  return s;
}

// ---- Helpers ------------------------------------------------------------------------------------------

std::uint32_t Shot_QuzBase::weaponFlightEffect() {
  static const std::uint32_t id = ovn::crc32String("xb_sv1600_act_000_40");
  return id;
}

JointTransform* Shot_QuzBase::jointEntry(AnimatedModel* model, std::int32_t j) const {
  if (!model || !model->controller() || j < 0 || j >= jointCount_) return nullptr;
  return model->controller()->getJointMotion(j);
}

bool Shot_QuzBase::restEntry(AnimatedModel* model, std::int32_t j, JointTransform& out) {
  const jux::animation::AnimationController* controller = model ? model->controller() : nullptr;
  const jux::animation::AnimationSkeleton* skeleton = controller ? controller->animSkeleton() : nullptr;
  const JointTransform* pose = skeleton ? skeleton->defaultPose() : nullptr;
  // Checks the skeleton's own count, not jointCount_, so spawn joints may lie above kMaxJoints.
  // out keeps its value on failure, which gives spawnPoint its identity fallback.
  if (!pose || j < 0 || j >= static_cast<std::int32_t>(skeleton->jointCount())) return false;
  out = pose[j];
  return true;
}

Vector4 Shot_QuzBase::jointAngles(AnimatedModel* model, std::int32_t j) {
  jux::animation::AnimationController* controller = model ? model->controller() : nullptr;
  const math::Matrix4* matrix = controller ? controller->getJointMatrix(j) : nullptr;
  return matrix ? math::matrixToEulerAngles(*matrix) : Vector4{};
}

void Shot_QuzBase::attachEffect(std::uint32_t& handle, std::uint32_t effectId, const Vector4& world,
                                std::int32_t joint, AnimatedModel* model) {
  if (!model) return;
  const Vector4 angles = jointAngles(model, joint);
  // A playEffect that returns 0 leaves the handle empty, so the next call tries again.
  if (!handle) {
    handle = playEffect(effectId, nullptr, world, angles, modelScale_.x);
    return;
  }
  if (ovn::EffectManager* effects = ovn::EffectManager::getInstance()) {
    effects->setPosition(this, static_cast<std::int32_t>(handle), world);
    effects->setRotation(this, static_cast<std::int32_t>(handle), angles);
  }
}

void Shot_QuzBase::stopEffect(const void* owner, std::uint32_t& handle) {
  if (!handle) return;
  if (ovn::EffectManager* effects = ovn::EffectManager::getInstance()) {
    effects->stop(owner, static_cast<std::int32_t>(handle), false);
  }
  handle = 0;
}

// ---- The end ------------------------------------------------------------------------------------------

void Shot_QuzBase::releaseWeaponModel() {
  for (QuzWeapon& w : weapons_) stopEffect(this, w.flightEffect);
  weapons_.clear();
  if (!weaponModel_) return;
  // The pooled model goes back as other users expect it: animated by its
  // motions.
  if (AnimatedModel* m = weaponModel()) m->setJointOverride(false);
  releaseShotModel(weaponModel_);
  // Zero marks the model as returned, so the destructor running after onEnd does not release it
  // twice.
  weaponModel_ = 0;
}

void Shot_QuzBase::onEnd(bool /*silent*/, std::int32_t /*endKind*/) {
  releaseWeaponModel();
  onEndHook();
}

// Runs the same cleanup as onEnd and may follow it, so a kind's onEndHook has to bear a second
// call.
void Shot_QuzBase::onHandleReleased() {
  releaseWeaponModel();
  onEndHook();
  ShotBase::onHandleReleased();
}

}  // namespace vask
