/*
 * Ties simulated bodies to skeleton joints by remembering each joint's bind-pose matrix at set-up
 * and using it in both directions. The joint tables built by setUp are the common ground: update
 * turns an animated joint into a body matrix through placement, and applyToSkeleton runs the
 * inverse product to turn a body back into a joint. setUpState_ gates both, and two flags keep the
 * owner's suspend request apart from the actual state. Within a frame update must come first,
 * because applyToSkeleton measures the model's movement from the position update stored.
 */
#include "game/resource/model_physics.h"

#include "engine/animation/animation_controller.h"
#include "game/resource/animated_model.h"

namespace vask {

using ovn::math::Matrix4;
using ovn::math::Vector4;

namespace {

// The joint of each name (-1 when absent), and its matrix in pose (identity
// for -1).
void mapJoints(const jux::animation::AnimationController& controller, std::uint32_t count,
               const char* (*nameOf)(const jux::BLPFile&, std::uint32_t), const jux::BLPFile& file,
               const ovn::SimpleVector<Matrix4>& pose, ovn::SimpleVector<std::int32_t>& joints,
               ovn::SimpleVector<Matrix4>& setUp) {
  joints.resize(count);
  setUp.resize(count);
  for (std::uint32_t i = 0; i < count; ++i) {
    const std::int32_t joint = controller.findJoint(nameOf(file, i));
    // An index past the end of the pose counts as unknown too, so the table is never read out of
    // range.
    const bool known = joint >= 0 && static_cast<std::uint32_t>(joint) < pose.count();
    joints[i] = known ? joint : -1;
    setUp[i] = known ? pose[static_cast<std::uint32_t>(joint)] : ovn::math::matrixIdentity();
  }
}

const char* bodyName(const jux::BLPFile& file, std::uint32_t i) { return file.getBodyRecord(i)->name; }
const char* attachmentName(const jux::BLPFile& file, std::uint32_t i) { return file.getAttachmentRecord(i)->name; }

// The w of 0 makes the difference of two such vectors a pure displacement, as applyToSkeleton
// needs for moveBy.
Vector4 bodyTranslationOf(const Matrix4& m) { return Vector4{m.row[3].x, m.row[3].y, m.row[3].z, 0.0f}; }

// offset x inverse(setUp) x J, formed in the model's frame (J x inverse(M))
// and taken back by M, with J's translation.
Matrix4 placement(const Matrix4& offset, const Matrix4& setUp, const Matrix4& joint, const Matrix4& world,
                  const Matrix4& inverseWorld) {
  using ovn::math::matrixMultiply;
  const Matrix4 local = matrixMultiply(joint, inverseWorld);
  // The leftmost matrix applies first. With an identity world and a joint still in its bind pose,
  // inverse(setUp) and the joint cancel and the offset's own rotation comes out.
  Matrix4 t = matrixMultiply(matrixMultiply(matrixMultiply(offset, ovn::math::matrixInverse(setUp)), local), world);
  t.row[3] = Vector4{joint.row[3].x, joint.row[3].y, joint.row[3].z, 1.0f};
  return t;
}

}  // namespace

void ModelPhysics::load(const char* path, bool sync) {
  setUpState_ = 0;
  if (sync) {
    file_.loadSync(path, 0);
  } else {
    file_.load(path, 0);
  }
}

bool ModelPhysics::setUp(AnimatedModel& model) {
  jux::animation::AnimationController* controller = model.controller();
  if (!isReady() || !controller) return false;
  // A repeated setUp on a set already created keeps its objects and rebuilds only the joint
  // tables.
  if (!file_.created_) {
    if (!file_.createObjectSet()) return false;
    // The new set is in the world.
    suspended_ = false;
  }
  setUpState_ = 0;
  const std::int32_t jointCount = controller->getJointCount();
  poseScratch_.resize(static_cast<std::uint32_t>(jointCount > 0 ? jointCount : 0));
  // A joint the walk does not write then maps to identity instead of leftover scratch values.
  for (Matrix4& m : poseScratch_) m = ovn::math::matrixIdentity();
  controller->resetBindWalk();
  setUpState_ = 1;
  // The walk visits each joint once; the bound only guards against a walk
  // that never reports the end.
  for (std::int32_t step = 0; step <= jointCount + 1; ++step) {
    if (controller->stepBindWalk(poseScratch_.data(), jointCount)) break;
  }
  mapJoints(*controller, file_.getBodyCount(), bodyName, file_, poseScratch_, bodyJoints_, bodySetUp_);
  mapJoints(*controller, file_.getAttachmentCount(), attachmentName, file_, poseScratch_, attachmentJoints_,
            attachmentSetUp_);
  poseScratch_.clear();
  // The request flag matters as much as the suspend call: without it the next update with a
  // positive dt would resume the set.
  suspendRequested_ = true;
  suspend();
  setUpState_ = kSetUpDone;
  return true;
}

void ModelPhysics::suspend() {
  if (suspended_) return;
  suspended_ = true;
  file_.setActive(false);
}

void ModelPhysics::resume() {
  if (!suspended_) return;
  suspended_ = false;
  file_.setActive(true);
}

void ModelPhysics::setSuspended(bool suspended) {
  // Stored apart from suspended_, so a pause caused by frame time ends by itself once time runs
  // again, while the owner's request holds until it is withdrawn.
  suspendRequested_ = suspended;
  if (suspended) {
    suspend();
  } else {
    resume();
  }
}

void ModelPhysics::update(float dt, AnimatedModel& model) {
  const Matrix4& world = model.worldMatrix();
  // Recorded ahead of the early returns, so the reference position stays current even on frames
  // that drive nothing.
  lastPosition_ = bodyTranslationOf(world);
  jux::animation::AnimationController* controller = model.controller();
  if (setUpState_ != kSetUpDone || !controller) return;
  const bool teleport = skipFrames_ != 0;
  // Reset frames skip both tests, so the bodies are placed even while time stands still.
  if (!teleport) {
    // The negated comparison also catches a NaN dt.
    if (!(dt > 0.0f)) {
      suspend();
      return;
    }
    if (suspendRequested_) return;
    resume();
  }
  const Matrix4 inverseWorld = ovn::math::matrixInverse(world);
  for (std::uint32_t i = 0; i < bodyJoints_.count(); ++i) {
    const Matrix4* joint = bodyJoints_[i] >= 0 ? controller->getJointMatrix(bodyJoints_[i]) : nullptr;
    if (!joint) continue;
    file_.driveBody(i, bodyTranslationOf(*joint), placement(file_.bodyOffset(i), bodySetUp_[i], *joint, world, inverseWorld),
                    teleport);
  }
  for (std::uint32_t k = 0; k < attachmentJoints_.count(); ++k) {
    const Matrix4* joint = attachmentJoints_[k] >= 0 ? controller->getJointMatrix(attachmentJoints_[k]) : nullptr;
    if (!joint) continue;
    file_.driveAttachment(k, bodyTranslationOf(*joint),
                          placement(file_.attachmentOffset(k), attachmentSetUp_[k], *joint, world, inverseWorld));
  }
}

void ModelPhysics::applyToSkeleton(AnimatedModel& model) {
  jux::animation::AnimationController* controller = model.controller();
  if (setUpState_ != kSetUpDone || !controller || suspended_) return;
  // After resetPose on a running set, update sees 3, 2 and 1 and teleports each time, while this
  // branch counts down to 0; the fourth frame is the first to write back.
  if (skipFrames_ > 0) {
    --skipFrames_;
    return;
  }
  using ovn::math::matrixMultiply;
  const Matrix4& world = model.worldMatrix();
  file_.moveBy(lastPosition_ - bodyTranslationOf(world));
  const Matrix4 inverseWorld = ovn::math::matrixInverse(world);
  for (std::uint32_t i = 0; i < bodyJoints_.count(); ++i) {
    Matrix4* joint = bodyJoints_[i] >= 0 ? controller->getJointMatrix(bodyJoints_[i]) : nullptr;
    if (!joint) continue;
    // Seeded with the animated joint, so anything readBody leaves untouched keeps its animated
    // value.
    Matrix4 body = *joint;
    file_.readBody(i, body);
    const Vector4 end = body.row[3];
    Matrix4 offset = file_.bodyOffset(i);
    offset.row[3] = Vector4{0.0f, 0.0f, 0.0f, 1.0f};
    const Matrix4 local = matrixMultiply(body, inverseWorld);
    // Solves placement for the joint: body = offset x inverse(setUp) x J gives J = setUp x
    // inverse(offset) x body. The translation of this product is discarded for the body's own.
    Matrix4 result =
        matrixMultiply(matrixMultiply(matrixMultiply(bodySetUp_[i], ovn::math::matrixInverse(offset)), local), world);
    result.row[3] = Vector4{end.x, end.y, end.z, 1.0f};
    *joint = result;
  }
}

void ModelPhysics::unload() {
  file_.unload();
  poseScratch_.clear();
  suspendRequested_ = false;
  skipFrames_ = 0;
  // The joint tables keep their old entries; state 0 is what keeps update and applyToSkeleton away
  // from them.
  setUpState_ = 0;
}

}  // namespace vask
