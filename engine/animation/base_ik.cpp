/*
 * Keeps a tree of nodes in step with a controller's joint world matrices and turns corrected
 * matrices back into a local pose. buildNodes links the tree, refreshModelWorld and
 * refreshNodeCaches record the state before a correction, propagate carries a joint's movement to
 * its children, and copyResultTo converts the outcome for another controller. The cached inverses
 * tie these steps together: propagate needs the parent's from before the edit, the conversion
 * needs those of the final matrices. The conversion scratch is shared by all instances and
 * released with the last one.
 */
#include "engine/animation/base_ik.h"

#include <algorithm>
#include <cstring>

#include "engine/animation/animation_controller.h"
#include "engine/animation/animation_skeleton.h"
#include "engine/animation/joint_transform.h"
#include "engine/animation/leg_ik.h"
#include "engine/animation/pose_conversion.h"
#include "engine/core/memory.h"
#include "engine/core/tagged_object.h"

namespace jux::animation {

using ovn::math::Matrix4;

namespace {

// The scratch of copyResultTo, shared by every IK: one matrix per track.
constexpr std::uint32_t kScratchMatrices = AnimationController::kMaxTracks;
Matrix4* sharedScratch = nullptr;
std::int32_t sharedScratchUsers = 0;

// The count rises even when the allocation fails; the next IK made then tries again, and the
// conversion is skipped while the pointer is null.
void addScratchUser() {
  if (!sharedScratch) {
    sharedScratch = static_cast<Matrix4*>(ovn::memory::allocateAlignedFrom(
        16, sizeof(Matrix4) * kScratchMatrices, "CopyMotionBufr", ovn::memory::getCurrentAllocator()));
  }
  ++sharedScratchUsers;
}

void releaseScratchUser() {
  if (sharedScratchUsers > 0 && --sharedScratchUsers == 0) {
    ovn::memory::release(sharedScratch);
    sharedScratch = nullptr;
  }
}

}  // namespace

BaseIK* createLegIK(std::int32_t kind, AnimationController* controller) {
  // Only a made IK counts as a user of the scratch: a refused kind would
  // hold it for ever.
  if (kind != 0 || !controller) return nullptr;
  return ovn::memory::createTagged<HumanLegIK>("HumanLegIK", ovn::memory::getCurrentAllocator(), controller);
}

std::int32_t BaseIK::scratchUsers() { return sharedScratchUsers; }

BaseIK::BaseIK(AnimationController* controller) : controller_(controller) {
  ovn::math::matrixIdentity(modelWorld_);
  ovn::math::matrixIdentity(inverseModelWorld_);
  addScratchUser();
}

BaseIK::~BaseIK() {
  ovn::memory::release(poseCopy_);
  freeNodes();
  releaseScratchUser();
}

void BaseIK::freeNodes() {
  ovn::memory::release(nodes_);
  nodes_ = nullptr;
  nodeCount_ = 0;
}

bool BaseIK::allocatePoseCopy() {
  if (!controller_ || controller_->maxJoints() == 0) return false;
  // Room for whole groups of four of the larger of joints and tracks (the
  // conversions write groups of four).
  const std::uint32_t capacity = poseSlotCapacity(std::max(controller_->maxJoints(), AnimationController::kMaxTracks));
  // A block that is large enough is kept with its contents. Otherwise the old one is released only
  // after the new allocation succeeds, so a failure leaves the earlier copy in place.
  if (poseCopy_ && poseCopyCapacity_ >= capacity) return true;
  auto* fresh = static_cast<JointTransform*>(ovn::memory::allocateAlignedFrom(
      16, sizeof(JointTransform) * capacity, "CopyMotionBuffer", ovn::memory::getCurrentAllocator()));
  if (!fresh) return false;
  ovn::memory::release(poseCopy_);
  poseCopy_ = fresh;
  poseCopyCapacity_ = capacity;
  for (std::uint32_t i = 0; i < capacity; ++i) poseCopy_[i] = identityJointTransform();
  return true;
}

namespace {

// Depth-first from node: the node, its first child's subtree, then its next
// sibling's.
JointNode* findNode(JointNode* node, std::int32_t index) {
  while (node) {
    if (node->index == index) return node;
    if (JointNode* found = findNode(node->firstChild, index)) return found;
    node = node->nextSibling;
  }
  return nullptr;
}

}  // namespace

bool BaseIK::buildNodes() {
  freeNodes();
  if (!controller_) return false;
  const std::int32_t count = controller_->skeleton().jointCount();
  if (count <= 0) return false;
  nodes_ = static_cast<JointNode*>(ovn::memory::allocateAlignedFrom(16, sizeof(JointNode) * count, "JointNode",
                                                                    ovn::memory::getCurrentAllocator()));
  if (!nodes_) return false;
  nodeCount_ = count;
  const JointRecord* records = controller_->skeleton().joints();
  for (std::int32_t i = 0; i < count; ++i) {
    JointNode* node = new (nodes_ + i) JointNode();
    node->index = i;
    node->joint = records + i;
    node->world = controller_->jointMatrices() + i;
    node->paletteIndex = records[i].paletteIndex;
    // An index outside the palette leaves the pointer null, and propagate then skips the palette
    // write.
    if (node->paletteIndex >= 0 && static_cast<std::uint32_t>(node->paletteIndex) < controller_->maxJoints()) {
      node->palette = controller_->palette_ + node->paletteIndex;
    }
    ovn::math::matrixIdentity(node->inverseWorld);
    if (records[i].parent < 0) continue;
    // Only nodes before this one are linked yet: a parent listed later (or
    // outside joint 0's tree) is not found.
    JointNode* parent = findNode(nodes_, records[i].parent);
    // A joint is linked only further down, so parent == node can hold for joint 0 alone, when it
    // names itself.
    if (!parent || parent == node) {
      freeNodes();
      return false;
    }
    node->parent = parent;
    // Appends at the end of the child list, so siblings keep the order of their joint indices.
    JointNode** link = &parent->firstChild;
    while (*link) link = &(*link)->nextSibling;
    *link = node;
  }
  return true;
}

void BaseIK::refreshModelWorld() {
  if (!controller_) return;
  modelWorld_ = controller_->modelWorld_;
  ovn::math::matrixInverse(inverseModelWorld_, modelWorld_);
}

// Has to run after the controller has built its joint matrices and before a solver edits them:
// propagate takes the cached inverse as the parent's old placement.
void BaseIK::refreshNodeCaches() {
  for (std::int32_t i = 0; i < nodeCount_; ++i) ovn::math::matrixInverse(nodes_[i].inverseWorld, *nodes_[i].world);
}

void BaseIK::propagate(JointNode* node, bool childrenToo, bool keepNode) {
  if (!node) return;
  // World times the parent's old inverse is the local transform, which the parent's new matrix
  // then places again. For pure translations, a child at x = 3 whose parent moved from 2 to 5 ends
  // at 3 - 2 + 5 = 6.
  if (!keepNode && node->parent) {
    *node->world = ovn::math::matrixMultiply(ovn::math::matrixMultiply(*node->world, node->parent->inverseWorld),
                                             *node->parent->world);
  }
  if (node->palette) *node->palette = ovn::math::matrixMultiply(*node->world, inverseModelWorld_);
  if (childrenToo) {
    propagate(node->firstChild, true, false);
    propagate(node->nextSibling, true, false);
  }
  // Refreshed last because the children above still need this node's inverse from before the move.
  ovn::math::matrixInverse(node->inverseWorld, *node->world);
}

// Writes the local matrix of each joint it reaches at that joint's track, recursing into children
// and looping over siblings. A joint whose track is not below tracks is skipped, but its children
// are still visited.
void BaseIK::fillScratch(const JointNode* node, Matrix4* scratch, std::uint32_t tracks) const {
  for (; node; node = node->nextSibling) {
    const std::uint16_t t = controller_->trackOfJoint(node->index);
    if (t < tracks) {
      const Matrix4& parentInverse = node->parent ? node->parent->inverseWorld : inverseModelWorld_;
      scratch[t] = ovn::math::matrixMultiply(*node->world, parentInverse);
    }
    fillScratch(node->firstChild, scratch, tracks);
  }
}

void BaseIK::copyResultTo(AnimationController* target) {
  if (!target || !controller_) return;
  if (!initialised_) {
    target->copyPoseFrom(controller_);
    return;
  }
  const std::int32_t trackCount = controller_->getTrackCount();
  if (trackCount != target->getTrackCount() || trackCount <= 0 || !sharedScratch || !poseCopy_ || !nodes_) return;
  const std::uint32_t tracks = static_cast<std::uint32_t>(trackCount);
  // Converted once per result: further targets reuse poseCopy_ until the flag is cleared through
  // setResultConverted.
  if (!resultConverted_) {
    std::memcpy(static_cast<void*>(poseCopy_), controller_->pose(), sizeof(JointTransform) * tracks);
    // Tracks that no joint maps to convert back to the pose they had.
    jointsToMatrices(sharedScratch, poseCopy_, tracks);
    const std::uint16_t root = controller_->trackOfJoint(0);
    // Joint 0 has no parent node, so it is made relative to the model's world matrix.
    if (root < tracks) sharedScratch[root] = ovn::math::matrixMultiply(*nodes_[0].world, inverseModelWorld_);
    fillScratch(nodes_[0].firstChild, sharedScratch, tracks);
    fillScratch(nodes_[0].nextSibling, sharedScratch, tracks);
    matricesToJoints(poseCopy_, sharedScratch, tracks);
    resultConverted_ = true;
  }
  target->setPoseFrom(poseCopy_, tracks);
  target->copyLayerZeroFrom(*controller_);
}

}  // namespace jux::animation
