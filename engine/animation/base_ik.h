#pragma once
// BaseIK: an IK solver bound to one AnimationController, and what every kind
// shares: a tree of JointNodes over the controller's joints through which a
// solver edits the joint world matrices in place while keeping the skinning
// palette in step, and copyResultTo, which turns the corrected matrices back
// into a local pose for another controller.
//
// HumanLegIK (leg_ik.h) is the only kind; owners make it with createLegIK.
// Matrices are row-vector (A x B applies A first); "world" means the
// controller's joint matrices.
//
// Threads: everything runs on the thread that updates the owner's models.
// The scratch shared by all IKs (one block of 256 matrices, the controller's
// track limit) and its user count are not locked.

#include <cstdint>

#include "engine/core/matrix.h"

namespace jux::animation {

class AnimationController;
struct JointRecord;
struct JointTransform;

struct alignas(16) JointNode {
  ovn::math::Matrix4 inverseWorld;  // inverse of world as last seen
  JointNode* parent = nullptr;
  JointNode* firstChild = nullptr;
  JointNode* nextSibling = nullptr;
  const JointRecord* joint = nullptr;
  ovn::math::Matrix4* world = nullptr;    // the controller's joint matrix
  ovn::math::Matrix4* palette = nullptr;  // the controller's palette entry, or null
  std::int32_t index = 0;
  std::int32_t paletteIndex = -1;
};

class BaseIK {
public:
  virtual ~BaseIK();
  BaseIK(const BaseIK&) = delete;
  BaseIK& operator=(const BaseIK&) = delete;

  // Per frame, after the controller's motion update: stores dt (seconds).
  virtual void update(float dt) = 0;
  // After the joint matrices exist: corrects them.
  virtual void solve() = 0;
  // The corrected pose (or, before initialisation, the plain pose) and
  // layer 0 into target, when both have the same track count.
  virtual void copyResultTo(AnimationController* target);
  // The next solve snaps every blend to its target.
  virtual void reset() = 0;

  // poseCopy for the controller's joints; false without controller or
  // joints.
  bool allocatePoseCopy();
  // One node per joint of the controller's skeleton, linked by parent. False
  // when a joint's parent is not found under joint 0 before it (joints must
  // follow their parents).
  bool buildNodes();
  void refreshModelWorld();
  void refreshNodeCaches();
  // Moves node (unless keepNode) with its parent, refreshes its palette
  // entry and, with childrenToo, its children and its later siblings.
  void propagate(JointNode* node, bool childrenToo, bool keepNode);

  float deltaTime() const { return deltaTime_; }
  float hipHeight() const { return hipHeight_; }
  void setHipHeight(float height) { hipHeight_ = height; }
  bool enabled() const { return enabled_; }
  void setEnabled(bool enabled) { enabled_ = enabled; }
  bool initialised() const { return initialised_; }
  void setInitialised(bool value) { initialised_ = value; }
  bool resetPending() const { return resetPending_; }
  void setResetPending(bool value) { resetPending_ = value; }
  bool resultConverted() const { return resultConverted_; }
  void setResultConverted(bool value) { resultConverted_ = value; }
  AnimationController* controller() const { return controller_; }
  JointTransform* poseCopy() const { return poseCopy_; }
  JointNode* nodes() const { return nodes_; }
  std::int32_t nodeCount() const { return nodeCount_; }
  const ovn::math::Matrix4& modelWorld() const { return modelWorld_; }
  const ovn::math::Matrix4& inverseModelWorld() const { return inverseModelWorld_; }

  // Users of the shared scratch (tools and tests).
  static std::int32_t scratchUsers();

protected:
  explicit BaseIK(AnimationController* controller);

  ovn::math::Matrix4 modelWorld_;
  ovn::math::Matrix4 inverseModelWorld_;
  AnimationController* controller_ = nullptr;
  JointTransform* poseCopy_ = nullptr;  // "CopyMotionBuffer"
  std::uint32_t poseCopyCapacity_ = 0;
  JointNode* nodes_ = nullptr;
  std::int32_t nodeCount_ = 0;
  float deltaTime_ = 0.0f;
  float hipHeight_ = 1.0f;
  bool enabled_ = true;
  bool initialised_ = false;
  bool resetPending_ = false;
  bool resultConverted_ = false;

private:
  void freeNodes();
  void fillScratch(const JointNode* node, ovn::math::Matrix4* scratch, std::uint32_t tracks) const;
};

// Kind 0 gives a new HumanLegIK bound to controller; any other kind, or a
// null controller, gives null. The owner destroys it with
// ovn::memory::destroyTagged (engine/core/tagged_object.h).
BaseIK* createLegIK(std::int32_t kind, AnimationController* controller);

}  // namespace jux::animation
