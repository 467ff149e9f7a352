#pragma once
// ModelPhysics: the swinging parts of one animated model (hair, cloth,
// chains, tails). It binds one physics part set file (BLPFile) to the
// model's skeleton: each body of the set hangs from a named joint. Every
// frame, before the physics world steps, update drives the bodies and
// attachments to the animated pose; after the step, applyToSkeleton writes
// the simulated rotations back into the controller's joint matrices, so
// that the model is drawn with the swinging parts.
//
// Life: load -> isReady -> setUp (once the model's controller exists) ->
// set up and suspended -> active (setSuspended(false)) or suspended (by the
// owner, or by a frame time of 0 or less) -> unload or destruction. A body
// or attachment whose joint is not in the skeleton is neither driven nor
// written back.
//
// Threads: the owner's update on the game thread; the physics world steps
// between update and applyToSkeleton. No locks of its own.

#include <cstdint>

#include "engine/collision/physics/blp_file.h"
#include "engine/core/matrix.h"
#include "engine/core/simple_vector.h"

namespace vask {

class AnimatedModel;

class ModelPhysics {
public:
  // Frames update places the bodies on the pose without writing back.
  static constexpr std::int32_t kResetFrames = 3;
  // The state of a finished setUp (there is no state 6).
  static constexpr std::int32_t kSetUpDone = 7;

  ModelPhysics() = default;
  virtual ~ModelPhysics() = default;
  ModelPhysics(const ModelPhysics&) = delete;
  ModelPhysics& operator=(const ModelPhysics&) = delete;

  // Loads the part set (sync: waits for it on the calling thread); the set
  // of a previous file goes with it.
  void load(const char* path, bool sync);
  bool isLoading() const { return file_.isLoading(); }
  // The file has loaded.
  bool isReady() const { return file_.getState() == ovn::LOAD_STATE_READY; }
  // Builds the object set and the joint tables; the set starts suspended.
  // False, changing nothing, when the file is not ready, the model has no
  // controller or the physics world does not exist.
  bool setUp(AnimatedModel& model);
  // true takes the set out of the world and stops the write-back; false
  // puts it back.
  void setSuspended(bool suspended);
  // The next three frames place every body on the pose, velocities zero,
  // and write nothing back.
  void resetPose() { skipFrames_ = kResetFrames; }
  // Before the physics step: dt in seconds.
  void update(float dt, AnimatedModel& model);
  // After the physics step.
  void applyToSkeleton(AnimatedModel& model);
  // Releases the file and its objects; the model needs setUp again.
  void unload();

  bool isSuspended() const { return suspended_; }
  std::int32_t setUpState() const { return setUpState_; }

  jux::BLPFile file_;
  ovn::SimpleVector<std::int32_t> bodyJoints_;
  ovn::SimpleVector<std::int32_t> attachmentJoints_;
  ovn::SimpleVector<ovn::math::Matrix4> bodySetUp_;
  ovn::SimpleVector<ovn::math::Matrix4> attachmentSetUp_;
  std::int32_t skipFrames_ = 0;
  bool suspendRequested_ = false;
  bool suspended_ = false;
  ovn::math::Vector4 lastPosition_{};
  std::int32_t setUpState_ = 0;
  ovn::SimpleVector<ovn::math::Matrix4> poseScratch_;

private:
  void suspend();
  void resume();
};

}  // namespace vask
