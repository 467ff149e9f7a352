/*
 * Turns a point or actor into three angles once per update, then applies those angles to joint
 * matrices. The look calls store only a target, a rate and a mode; update works out the wanted
 * angles, clamps them and moves angles_ towards them. applyToJoint reads angles_ afterwards and
 * refuses to act until update has run once. Joints in joints_ are rotated by weighted angles,
 * while others may be shifted by revisions. setJoints has to run before a look can aim, since it
 * supplies the owner and the eye joint.
 */
#include "game/chara/hero/sight/chara_sight_control.h"

#include <cstring>

#include "engine/animation/animation_controller.h"
#include "engine/core/memory.h"
#include "engine/core/name_id.h"
#include "engine/core/value_packing.h"
#include "game/chara/hero/sight/sight_owner.h"
#include "game/resource/animated_model.h"

namespace vask {

namespace {

using ovn::math::Matrix4;
using ovn::math::Vector4;

// A yaw target that jumps further than this at a limit is followed slowly.
constexpr float kYawJump = 10.0f * 3.14159265f / 180.0f;
// Share of the remaining angle taken per update in the slow case: a gap of 2.0 radians closes by
// 0.02 in the first one.
constexpr float kSlowRate = 0.01f;

float clampTo(float v, float low, float high) { return v < low ? low : (v > high ? high : v); }

}  // namespace

void* CharaSightControl::operator new(std::size_t size) {
  return ovn::memory::allocateOrDie(size, 16, "CharaSightControl", nullptr);
}
void CharaSightControl::operator delete(void* block) { ovn::memory::release(block); }

void* SightControlRevisionImple::operator new(std::size_t size) {
  return ovn::memory::allocateOrDie(size, 16, "SightControlRevisionImple", nullptr);
}
void SightControlRevisionImple::operator delete(void* block) { ovn::memory::release(block); }

void* SightControlRevision::operator new(std::size_t size) {
  return ovn::memory::allocateOrDie(size, 16, "SightControlRevision", nullptr);
}
void SightControlRevision::operator delete(void* block) { ovn::memory::release(block); }

// The vector holds plain pointers, so the parts are deleted before the array with their addresses
// is freed.
SightControlRevision::~SightControlRevision() {
  for (SightControlRevisionImple* part : parts) delete part;
  parts.freeItems();
}

// Deleting a revision also deletes its parts. Joints are stored by value and need no delete of
// their own, and the owner is not owned here.
CharaSightControl::~CharaSightControl() {
  for (SightControlRevision* revision : revisions_) delete revision;
  revisions_.freeItems();
  joints_.freeItems();
}

// ---- Set-up ---------------------------------------------------------------------------------------

void CharaSightControl::setJoints(SightOwner* owner, std::uint32_t eyeJointHash, std::uint32_t targetJointHash) {
  owner_ = owner;
  AnimatedModel* model = owner ? owner->sightOwnerModel() : nullptr;
  const jux::animation::AnimationController* controller = model ? model->controller() : nullptr;
  // The indices are looked up only here, against the model the owner has now. After a change to a
  // model with another skeleton, call setJoints again.
  eyeJoint_ = controller ? controller->findJointByHash(eyeJointHash) : -1;
  targetJoint_ = controller ? controller->findJointByHash(targetJointHash) : -1;
}

void CharaSightControl::addJoint(const char* name, float pitchWeight, float yawWeight, float rollWeight) {
  SightJoint joint;
  // The array starts zeroed and at most 31 characters are copied, so the last byte stays the
  // terminator.
  std::strncpy(joint.name, name ? name : "", kJointNameCapacity - 1);
  joint.nameHash = ovn::crc32String(joint.name);
  joint.pitchWeight = pitchWeight;
  joint.yawWeight = yawWeight;
  joint.rollWeight = rollWeight;
  // Names are not checked for duplicates. With two entries of one name, the rotation uses the
  // weights of the first, while setJointWeights changes both.
  joints_.push(joint);
}

void CharaSightControl::setJointWeights(std::uint32_t nameHash, float pitchWeight, float yawWeight,
                                        float rollWeight) {
  for (SightJoint& joint : joints_) {
    if (joint.nameHash != nameHash) continue;
    joint.pitchWeight = pitchWeight;
    joint.yawWeight = yawWeight;
    joint.rollWeight = rollWeight;
  }
}

void CharaSightControl::setJointWeights(const char* name, float pitchWeight, float yawWeight, float rollWeight) {
  setJointWeights(ovn::crc32String(name ? name : ""), pitchWeight, yawWeight, rollWeight);
}

// ---- Looks ----------------------------------------------------------------------------------------

void CharaSightControl::lookAtPoint(const Vector4& point, float rate, bool blend, bool force) {
  // A caller may repeat the same look every frame without restarting the blend. The new point is
  // dropped as well, not queued.
  if (!force && blending_ && mode_ == kLookAtPoint) return;
  targetPoint_ = point;
  followRate_ = rate;
  mode_ = kLookAtPoint;
  blendElapsed_ = 0.0f;
  // Starting from the current angles, not the old target, keeps the head from jumping when one
  // look interrupts another.
  blendStart_ = angles_;
  blendDuration_ = rate;
  blending_ = blend ? 1 : 0;
}

void CharaSightControl::lookAtActor(const ovn::WeakHandle& actor, const Vector4& offset, float rate) {
  targetActor_ = actor;
  // The point serves as an offset in this mode; lookPoint adds the actor's position to it on each
  // update.
  targetPoint_ = offset;
  followRate_ = rate;
  mode_ = kLookAtActor;
  blending_ = 0;
}

void CharaSightControl::stopLook(float rate) {
  targetActor_.release();
  targetPoint_ = Vector4{};
  followRate_ = rate;
  // The angles are not reset here. In this mode update computes no target from a point, so they
  // ease back at the given rate.
  mode_ = kLookAhead;
  blending_ = 0;
}

Vector4 CharaSightControl::jointPosition(std::int32_t joint) const {
  AnimatedModel* model = owner_ ? owner_->sightOwnerModel() : nullptr;
  jux::animation::AnimationController* controller = model ? model->controller() : nullptr;
  const Matrix4* matrix = controller && joint >= 0 ? controller->getJointMatrix(joint) : nullptr;
  return matrix ? matrix->row[3] : Vector4{};
}

Vector4 CharaSightControl::getEyePosition() const { return jointPosition(eyeJoint_); }

Vector4 CharaSightControl::getTargetJointPosition() const { return jointPosition(targetJoint_); }

float CharaSightControl::ownerYaw() const { return owner_ ? owner_->sightOwnerRotation().y : 0.0f; }

// ---- Revisions ----------------------------------------------------------------------------------

void CharaSightControl::addRevision(const char* key, const char* jointName, const RevisionRange& range,
                                   std::int32_t axis) {
  // Finds or creates on two levels, first the joint's revision and then the part with this key, so
  // repeating a call with the same key replaces the range instead of stacking a second offset.
  const std::uint32_t nameHash = ovn::crc32String(jointName ? jointName : "");
  const std::uint32_t keyHash = ovn::crc32String(key ? key : "");
  SightControlRevision* revision = nullptr;
  for (SightControlRevision* r : revisions_) {
    if (r->nameHash == nameHash) {
      revision = r;
      break;
    }
  }
  if (!revision) {
    revision = new SightControlRevision();
    revision->name.assignCStr(jointName ? jointName : "");
    revision->nameHash = nameHash;
    revisions_.push(revision);
  }
  SightControlRevisionImple* part = nullptr;
  for (SightControlRevisionImple* p : revision->parts) {
    if (p->keyHash == keyHash) part = p;  // the last one keyed so
  }
  if (!part) {
    part = new SightControlRevisionImple();
    // The axis is set only on creation. Reusing a key with another axis changes the offset and
    // limits but leaves the part on its first axis.
    part->keyHash = keyHash;
    part->axis = axis;
    revision->parts.push(part);
  }
  part->offset = range.offset;
  part->lower = range.lower;
  part->upper = range.upper;
}

bool CharaSightControl::applyRevisions(Matrix4& matrix, std::uint32_t nameHash) const {
  bool matched = false;
  for (const SightControlRevision* revision : revisions_) {
    if (revision->nameHash != nameHash) continue;
    // A revision for the joint counts as a match even when no part's range holds the current
    // angle.
    matched = true;
    Vector4 t = matrix.row[3];
    for (const SightControlRevisionImple* part : revision->parts) {
      const float a = part->axis == 0 ? angles_.x : (part->axis == 1 ? angles_.y : angles_.z);
      // The upper bound is excluded so that adjoining ranges such as [-1, 0) and [0, 1) do not
      // both apply at 0.
      if (part->axis < 0 || part->axis > 2 || !(part->lower <= a && a < part->upper)) continue;
      // Offsets add up over the parts: 0.02 per radian at an angle of 0.5 moves the joint by 0.01.
      t.x += part->offset.x * a;
      t.y += part->offset.y * a;
      t.z += part->offset.z * a;
    }
    matrix.row[3] = Vector4{t.x, t.y, t.z, 1.0f};
  }
  return matched;
}

// ---- Per frame ------------------------------------------------------------------------------------

Vector4 CharaSightControl::toAngles(const Vector4& direction) const {
  // directionToAngles overwrites its argument, so it works on a copy.
  Vector4 angles = direction;
  ovn::math::directionToAngles(angles);
  return angles;
}

Vector4 CharaSightControl::clampAngles(const Vector4& angles) const {
  using ovn::math::wrapAngleToPi;
  Vector4 out{wrapAngleToPi(angles.x), wrapAngleToPi(angles.y), wrapAngleToPi(angles.z), 0.0f};
  // The difference of two wrapped angles can leave the range again: 3.0 minus an owner yaw of -3.0
  // is 6.0, which wraps to about -0.28. Without this second wrap it would be clamped to the wrong
  // side.
  out.y = wrapAngleToPi(out.y - ownerYaw());
  out.x = clampTo(out.x, minAngles_.x, maxAngles_.x);
  out.y = clampTo(out.y, minAngles_.y, maxAngles_.y);
  if (rollEnabled_) out.z = clampTo(out.z, minAngles_.z, maxAngles_.z);
  return out;
}

Vector4 CharaSightControl::lookPoint() const {
  Vector4 point = targetPoint_;
  Vector4 actor;
  if (mode_ == kLookAtActor && owner_ && owner_->sightTargetPosition(targetActor_, actor)) {
    // The offset is added along the axes of the actor's position and does not turn with the actor.
    point.x += actor.x;
    point.y += actor.y;
    point.z += actor.z;
  }
  return point;
}

void CharaSightControl::update(float dt) {
  // A local copy, so that the slow rate chosen below lasts for this update only and followRate_
  // keeps its value.
  float rate = followRate_;
  Vector4 target;
  if ((mode_ == kLookAtPoint || mode_ == kLookAtActor) && owner_) {
    const Vector4 point = lookPoint();
    if (eyeJoint_ < 0) {
      target = owner_->sightOwnerRotation();
    } else {
      const Vector4 eye = getEyePosition();
      const Vector4 d{point.x - eye.x, point.y - eye.y, point.z - eye.z, 0.0f};
      const float lengthSq = d.x * d.x + d.y * d.y + d.z * d.z;
      // With the point exactly on the eye there is no direction to normalise, so the owner's own
      // rotation is the target.
      target = lengthSq > 0.0f ? toAngles(ovn::math::normalize3(d)) : owner_->sightOwnerRotation();
    }
    target = clampAngles(target);
    const bool atLimit = target.y >= maxAngles_.y || target.y <= minAngles_.y;
    const float jump = target.y - lastAngles_.y;
    // When a target passes behind the owner, its clamped yaw can flip from one limit to the other.
    // With limits of ±1.2 the jump is 2.4, far above kYawJump, so the head creeps 0.024 instead of
    // whipping across. Rates of zero (hold) and below (snap) are left alone.
    if (rate > 0.0f && atLimit && (jump > kYawJump || jump < -kYawJump)) rate = kSlowRate;
  }
  target.w = 0.0f;

  Vector4 angles;
  if (blending_) {
    blendElapsed_ += dt;
    // A duration of zero or less finishes the blend at once and avoids the division.
    float f = blendDuration_ > 0.0f ? blendElapsed_ / blendDuration_ : 1.0f;
    if (f >= 1.0f) {
      f = 1.0f;
      blending_ = 0;
    }
    // The target is recomputed each update, so a blend ends on where the point is now, not where
    // it was at the start.
    angles = blendStart_ + (target - blendStart_) * f;
  } else if (rate >= 0.0f) {
    // At rate 0.3 a gap of 1.0 shrinks to 0.7, then 0.49. dt plays no part, so the speed depends
    // on the update frequency.
    angles = angles_ + (target - angles_) * rate;
  } else {
    angles = target;
  }
  angles_ = angles;
  lastAngles_ = angles;
  updated_ = 1;
}

Matrix4 CharaSightControl::jointRotation(std::uint32_t nameHash) const {
  for (const SightJoint& joint : joints_) {
    if (joint.nameHash != nameHash) continue;
    const float roll = rollEnabled_ ? angles_.z * joint.rollWeight : 0.0f;
    // Weights let several joints share one look: a yaw of 1.0 gives 0.4 to a joint with yawWeight
    // 0.4.
    return ovn::math::makeRotationFromAngles(
        Vector4{angles_.x * joint.pitchWeight, angles_.y * joint.yawWeight, roll, 0.0f});
  }
  return ovn::math::matrixIdentity();
}

bool CharaSightControl::applyToJoint(Matrix4& matrix, std::uint32_t nameHash) {
  // Only the angles of the last update are read here (see the header).
  if (!updated_ || !active_) return false;
  for (const SightJoint& joint : joints_) {
    if (joint.nameHash != nameHash) continue;
    const Vector4 translation = matrix.row[3];
    // The translation is taken out before the multiplication and put back after it; otherwise the
    // rotation could swing the joint around the origin.
    matrix.row[3] = Vector4{0.0f, 0.0f, 0.0f, 1.0f};
    const Matrix4 rotation = jointRotation(nameHash);
    matrix = postMultiply_ ? ovn::math::matrixMultiply(rotation, matrix) : ovn::math::matrixMultiply(matrix, rotation);
    matrix.row[3] = Vector4{translation.x, translation.y, translation.z, 1.0f};
    return true;
  }
  // Reached only for joints not in joints_, so a joint that is both listed and revised is turned
  // but not shifted.
  return applyRevisions(matrix, nameHash);
}

}  // namespace vask
