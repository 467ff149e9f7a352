// The services a model slot owns: the pool of run-time motions and the
// look-at control of its sight joints.
#include <cmath>

#include "engine/animation/animation_controller.h"
#include "engine/core/load/loader.h"
#include "engine/core/name_id.h"
#include "engine/render/frame/render_camera.h"
#include "engine/render/frame/render_manager.h"
#include "game/actor/actor_manager.h"
#include "game/actor/actor_simple_model.h"
#include "game/actor/model_slot_objects.h"
#include "game/chara/hero/sight/chara_sight_control.h"
#include "game/chara/status/chara_status.h"
#include "game/resource/animated_model.h"

namespace vask {

namespace {

using ovn::math::Matrix4;
using ovn::math::Vector4;

// What a switched-off look, a look released from a gadget and a camera
// look turned back at the actor blend out with.
constexpr float kReleaseBlend = 0.1f;
constexpr float kCameraBackBlend = 0.08f;
constexpr float kDeadTargetBlend = 1.0f;
// cos(pi / 4).
constexpr float kCosQuarterPi = 0.70710678f;

// Returns null while there is no render manager, so callers have to check before use.
const ovn::RenderCamera* currentCamera() {
  ovn::RenderManager* render = ovn::RenderManager::getInstance();
  const std::int32_t kind = 0;
  return render ? render->getCamera(kind, -1) : nullptr;
}

void applySightLimits(CharaSightControl& sight, const ModelSetupRecord& record) {
  const float* l = record.sightLimits;
  // The record stores the limits as min and max pairs per axis. Values {-30, 30, -60, 60} give
  // minimum angles (-30, -60) and maximum angles (30, 60).
  sight.minAngles_ = Vector4{l[0], l[2], 0.0f, 0.0f};
  sight.maxAngles_ = Vector4{l[1], l[3], 0.0f, 0.0f};
}

}  // namespace

// ---- Motion pool ----------------------------------------------------------------------------------

std::uint32_t ActorSimpleModel::loadPoolMotions(std::int32_t slot, PoolMotionList& list, const char* path) {
  // The slot must be given explicitly here, as a negative one is refused rather than read as the
  // current slot. A return of 0 means nothing was loaded.
  if (slot < 0 || slot >= kSlotCount || !slots_[slot].motionPool) return 0;
  modelPattern& s = slots_[slot];
  list.eventEfModel = s.eventEfModel;
  // The hash of the path is both the pool key and the returned id, and it is the value
  // releasePoolMotions expects.
  const std::uint32_t id = ovn::crc32String(path ? path : "");
  if (ActorMotionPool::Entry* entry = s.motionPool->findEntry(id)) {
    // A path already in the pool is not registered again; the entry only counts one more user.
    ++entry->uses;
    return id;
  }
  auto* container = new EventMotionContainer();
  s.motionPool->addEntry(container, id, path);
  container->registerAll(list);
  return id;
}

void ActorSimpleModel::releasePoolMotions(std::uint32_t pathHash) {
  // The hash carries no slot, so each slot that has a pool is asked to release it.
  for (modelPattern& s : slots_) {
    if (s.motionPool) s.motionPool->releaseEntry(pathHash);
  }
}

bool ActorSimpleModel::playPoolMotion(std::int32_t layer, float weight, const char* name, float blendTime,
                                      float speed, float startFrame, float endFrame, bool loop, bool force) {
  if (currentSlot_ < 0 || currentSlot_ >= kSlotCount || !slots_[currentSlot_].motionPool) return false;
  char resolved[ovn::Loader::kPathCapacity];
  // Motions are looked up by the hash of the resolved path, so hashing the raw name would miss
  // them.
  if (!ovn::Loader::resolvePath(resolved, name ? name : "")) return false;
  std::int32_t index = -1;
  if (!slots_[currentSlot_].motionPool->findMotion(ovn::crc32String(resolved), index)) return false;
  // A motion that was found counts as success even when the slot has no model to play it on.
  if (AnimatedModel* model = getModel(-1)) {
    model->playMotion(layer, index, weight, startFrame, endFrame, loop, force);
    // playMotion takes neither a blend time nor a speed, so both are set once it has been called.
    if (jux::animation::AnimationController* controller = model->controller()) {
      controller->setCrossFadeDuration(blendTime);
    }
    model->setMotionSpeed(layer, speed);
  }
  return true;
}

// ---- Sight control --------------------------------------------------------------------------------

void ActorSimpleModel::createSightControl(std::int32_t slot) {
  if (slot < 0) slot = currentSlot_;
  if (slot >= kSlotCount) return;
  const ModelSetupRecord* record = setupRecord(slot);
  // A slot whose record names no sight joints returns before the delete below, so a control it
  // already has stays in place.
  if (!record || record->sightJoints.count() == 0) return;
  modelPattern& s = slots_[slot];
  delete s.sight;
  s.sight = new CharaSightControl();
  const std::uint32_t eye = ovn::crc32String(record->sightJoint);
  s.sight->setJoints(this, eye, eye);
  applySightLimits(*s.sight, *record);
  // Without a model the control still exists with its eye joint and limits, but no joints are
  // added to it.
  if (!s.model) return;
  // The callbacks keep this pointer into slots_, so the slot must stay at its address for as long
  // as the model can call them. The null test on bound->sight covers the times when the slot has
  // no control.
  modelPattern* bound = &s;
  for (const ModelSetupSightJoint& joint : record->sightJoints) {
    s.sight->addJoint(joint.joint, joint.a, joint.b, 0.0f);
    // Bound to the slot, not to this control: a control made again for the
    // slot turns the same joints (the model keeps the first callback of a
    // joint).
    s.model->setJointCallback(
        [bound](Matrix4* matrix, std::uint32_t nameHash) {
          if (bound->sight && matrix) bound->sight->applyToJoint(*matrix, nameHash);
        },
        joint.joint);
  }
}

// Puts the record's limits and joint weights back on the existing control without making a new one
// or binding callbacks again. It also overwrites what setSightLimits and setSightJoint changed.
void ActorSimpleModel::refreshSightControl(std::int32_t slot) {
  if (slot < 0) slot = currentSlot_;
  if (slot >= kSlotCount) return;
  const ModelSetupRecord* record = setupRecord(slot);
  CharaSightControl* sight = slots_[slot].sight;
  if (!record || !sight) return;
  applySightLimits(*sight, *record);
  for (const ModelSetupSightJoint& joint : record->sightJoints) {
    sight->setJointWeights(ovn::crc32String(joint.joint), joint.a, joint.b, 0.0f);
  }
}

void ActorSimpleModel::setSightLimits(std::int32_t slot, const Vector4& limitA, const Vector4& limitB) {
  modelPattern* s = slotAt(slot);
  if (!s || !s->sight) return;
  // limitA is the minimum and limitB the maximum. They last until createSightControl or
  // refreshSightControl applies the record again.
  s->sight->minAngles_ = limitA;
  s->sight->maxAngles_ = limitB;
}

void ActorSimpleModel::setSightJoint(std::uint32_t jointHash, float pitchWeight, float yawWeight, float rollWeight) {
  // currentSlot_ indexes slots_ without a range check here and in the look-at methods below, so it
  // has to be a valid slot before they are called.
  if (CharaSightControl* sight = slots_[currentSlot_].sight) {
    sight->setJointWeights(jointHash, pitchWeight, yawWeight, rollWeight);
  }
}

void ActorSimpleModel::restoreSightJoints() {
  const ModelSetupRecord* record = setupRecord(currentSlot_);
  CharaSightControl* sight = slots_[currentSlot_].sight;
  if (!record || !sight) return;
  for (const ModelSetupSightJoint& joint : record->sightJoints) {
    // Undoes clearSightJoints, and setSightJoint for the joints the record lists. The angle limits
    // are left alone, unlike in refreshSightControl.
    sight->setJointWeights(joint.joint, joint.a, joint.b, 0.0f);
  }
}

void ActorSimpleModel::clearSightJoints() {
  const ModelSetupRecord* record = setupRecord(currentSlot_);
  CharaSightControl* sight = slots_[currentSlot_].sight;
  if (!record || !sight) return;
  // Zero weights take the turn off the joints but leave the control and its look target running,
  // so restoreSightJoints can bring the look back.
  for (const ModelSetupSightJoint& joint : record->sightJoints) sight->setJointWeights(joint.joint, 0.0f, 0.0f, 0.0f);
}

bool ActorSimpleModel::sightTargetPosition(const ovn::WeakHandle& target, Vector4& out) const {
  const ActorBase* actor = target.isAlive() ? target.get<ActorBase>() : nullptr;
  // On failure out keeps its old value, so the result must be tested first.
  if (!actor) return false;
  out = actor->getPosition();
  return true;
}

// ---- Look-at --------------------------------------------------------------------------------------

void ActorSimpleModel::startLookAtPosition(float blend, std::int32_t mode, const Vector4& position,
                                           std::int32_t option) {
  CharaSightControl* sight = slots_[currentSlot_].sight;
  if (!sight) return;
  flags2_ = (flags2_ | kLookAtOn) & ~kLookAlongCamera;
  // updateLookAt prefers a live target over the look mode, so a target left from an earlier look
  // would win over this position.
  lookTarget_.release();
  // The world position is kept in lookOffset_, and updateLookAt reads it as a point only when the
  // mode is kLookPosition. For an actor look the same field holds an offset from the target.
  lookOffset_ = position;
  lookJointHash_ = 0;
  lookOption_ = option;
  lookBlend_ = blend;
  sight->followRate_ = blend;
  lookMode_ = mode;
}

void ActorSimpleModel::startLookAtActor(float blend, const ovn::WeakHandle& target, const char* jointName,
                                        const Vector4& offset, std::uint8_t byteOption, std::int32_t option) {
  CharaSightControl* sight = slots_[currentSlot_].sight;
  if (target.isAlive()) {
    if (!sight) return;
    flags2_ = (flags2_ | kLookAtOn) & ~kLookAlongCamera;
    lookTarget_ = target;
    lookOffset_ = offset;
    lookJointHash_ = jointName ? ovn::crc32String(jointName) : 0u;
    lookOption_ = option;
    lookBlend_ = blend;
    sight->followRate_ = blend;
    lookMode_ = kLookActorJoint;
    sight->postMultiply_ = byteOption;
  } else if ((flags2_ & kLookAtOn) && sight) {
    // Asking for a look at a dead target ends the look in progress, if there is one, instead of
    // starting a new one.
    flags2_ &= ~kLookAtOn;
    sight->stopLook(kDeadTargetBlend);
  }
}

void ActorSimpleModel::startLookAtCamera(float blend, const Vector4& offset, std::int32_t option) {
  CharaSightControl* sight = slots_[currentSlot_].sight;
  if (!sight) return;
  // lookMode_ keeps its old value, which does no harm because updateLookAt tests kLookAlongCamera
  // before it gets to the mode.
  flags2_ |= kLookAtOn | kLookAlongCamera;
  lookTarget_.release();
  lookOffset_ = offset;
  lookJointHash_ = 0;
  lookOption_ = option;
  lookBlend_ = blend;
  sight->followRate_ = blend;
}

void ActorSimpleModel::releaseLookAt(float blend) {
  CharaSightControl* sight = slots_[currentSlot_].sight;
  if (!sight) return;
  // Only the flags are dropped and the control blends out; the target and offset stay stored.
  // stopLookAt is the harder form, which forgets them too and uses a blend of 0.
  flags2_ &= ~(kLookAtOn | kLookAlongCamera);
  sight->stopLook(blend);
}

void ActorSimpleModel::stopLookAt(std::int32_t slot) {
  modelPattern* s = slotAt(slot);
  if (!s || !s->sight) return;
  // The flags and the target belong to the actor, not to a slot, so stopping any slot that has a
  // control ends the look for the whole actor.
  flags2_ &= ~(kLookAtOn | kLookAlongCamera);
  lookTarget_.release();
  lookOffset_ = Vector4{};
  lookJointHash_ = 0;
  s->sight->stopLook(0.0f);
  lookMode_ = kLookNone;
}

void ActorSimpleModel::setLookBlend(float blend) {
  lookBlend_ = blend;
  // The blend is held twice: updateLookAt passes lookBlend_, while lookAtCamera passes the
  // control's followRate_. Both must change together.
  if (CharaSightControl* sight = slots_[currentSlot_].sight) sight->followRate_ = blend;
}

void ActorSimpleModel::setSightByteOption(std::uint8_t value) {
  if (CharaSightControl* sight = slots_[currentSlot_].sight) sight->postMultiply_ = value;
}

bool ActorSimpleModel::getLookTarget(Vector4& out) const {
  const CharaSightControl* sight = slots_[currentSlot_].sight;
  if (!sight) return false;
  out = sight->getTargetPoint();
  return true;
}

bool ActorSimpleModel::isLookTargetPlayer() const {
  const ActorBase* target = lookTarget_.isAlive() ? lookTarget_.get<ActorBase>() : nullptr;
  return target && (target->getActorFlags() & kActorPlayer) != 0;
}

void ActorSimpleModel::updateLookAt(float dt) {
  CharaSightControl* sight = slots_[currentSlot_].sight;
  if (!sight) return;
  if (!(flags2_ & kLookAtOn)) {
    // The control still gets its update at the end of the method while the look is off, so that it
    // can blend out.
    sight->stopLook(kReleaseBlend);
  } else if (flags2_ & kLookAlongCamera) {
    lookAtCamera(*sight);
  } else {
    // Starting from the last point lets the look hold still when there is no target, no fixed
    // position and no camera.
    Vector4 point = lastLookPoint_;
    bool released = false;
    ActorBase* target = lookTarget_.isAlive() ? lookTarget_.get<ActorBase>() : nullptr;
    if (target && target->isActorActive()) {
      point = target->getPosition();
      if (target->getClassBits() & kClassGadget) {
        const CharaStatus* status = target->getStatus();
        // A gadget without a status counts as standing. Its look point is its position plus the
        // offset turned by its rotation, so the point moves round with the gadget.
        if (!status || !(status->getFlags() & CharaStatus::kDown)) {
          const Matrix4 turn = ovn::math::makeRotationFromAngles(target->getRotation());
          point = target->getPosition() + ovn::math::transform3x3(lookOffset_, turn);
        } else {
          releaseLookAt(kReleaseBlend);
          // Keeps the lookAtPoint call below from starting again the look that was just released.
          released = true;
        }
      } else if (target->getClassBits() & kClassModel) {
        auto* model = static_cast<ActorSimpleModel*>(target);
        std::int32_t joint = -1;
        AnimatedModel* holder = model->findJointModel(lookJointHash_, joint, -1);
        // With w at 1 the matrix's translation applies as well, so the offset is measured from the
        // joint itself and along its axes.
        const Vector4 offset{lookOffset_.x, lookOffset_.y, lookOffset_.z, 1.0f};
        const Matrix4* matrix = nullptr;
        if (!holder) {
          // If the joint is not found, the offset is taken from the model's world matrix. If no
          // matrix can be had at all, the point stays at the target's position.
          if (AnimatedModel* body = model->getModel(-1)) matrix = &body->worldMatrix();
        } else if (holder->controller()) {
          matrix = holder->controller()->getJointMatrix(joint);
        }
        if (matrix) point = ovn::math::transform(offset, *matrix);
        const ActorManager* manager = ActorManager::getInstance();
        Vector4 decoy;
        // For a hero flagged as player, a decoy position found for this actor's area replaces the
        // joint point worked out above.
        if ((target->getClassBits() & kClassHero) && (target->getActorFlags() & kActorPlayer) && manager &&
            manager->getDecoyPosition(decoy, true, areaId_, areaMask_)) {
          point = decoy;
        }
      }
    } else if (lookMode_ == kLookPosition) {
      // A look at a position looks at the position itself.
      point = lookOffset_;
    } else if (const ovn::RenderCamera* camera = currentCamera()) {
      // Reached when there is no active target and the mode is not a position: mode kLookNone
      // follows what the camera looks at, and other modes look at the camera's eye.
      point = lookMode_ == kLookNone ? camera->getTarget() : camera->eye_;
    }
    lastLookPoint_ = point;
    if (!released) {
      // Only a fixed position with option 0 asks for an instant look.
      const bool instant = lookMode_ == kLookPosition && lookOption_ == 0;
      sight->lookAtPoint(point, lookBlend_, lookOption_ != 0, instant);
    }
  }
  sight->update(dt);
}

void ActorSimpleModel::lookAtCamera(CharaSightControl& sight) {
  const ovn::RenderCamera* camera = currentCamera();
  if (!camera) return;
  const Vector4 toTarget = camera->getTarget() - camera->eye_;
  const Vector4 v = ovn::math::normalize3(Vector4{toTarget.x, toTarget.y, toTarget.z, 0.0f});
  // The point lies one unit from the eye along the camera's view direction. An eye at (0, 1.6, 0)
  // and a view of (0, 0, 1) give (0, 1.6, 1), so the actor looks the way the camera looks and not
  // at the camera.
  const Vector4 point = sight.getEyePosition() + v;
  // Facing and view compared on the actor's own ground plane (it may stand
  // tilted on a slope).
  const Matrix4 tilt =
      ovn::math::matrixFromQuaternion(ovn::math::quaternionFromTo(Vector4{0.0f, -1.0f, 0.0f, 0.0f}, downVector_));
  // The transpose of a rotation is its inverse, so this takes world directions back to level
  // ground. With downVector_ at (0, -1, 0) the tilt is the identity.
  const Matrix4 untilt = ovn::math::transpose(tilt);
  Vector4 f = ovn::math::transform3x3(getForward(), untilt);
  Vector4 c = ovn::math::transform3x3(v, untilt);
  f.y = 0.0f;
  c.y = 0.0f;
  c.w = 0.0f;
  // For level unit vectors this is true when facing and view are more than 135 degrees apart. The
  // flattened vectors are not normalized again, so a camera pitched 60 degrees keeps a length of
  // 0.5, the product cannot fall below -0.5, and the look stays on.
  if (f.x * c.x + f.z * c.z < -kCosQuarterPi) {
    sight.stopLook(kCameraBackBlend);
  } else {
    sight.lookAtPoint(point, sight.followRate_, false, false);
  }
}

}  // namespace vask
