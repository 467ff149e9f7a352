/*
 * Gives a played effect the matrix to follow, falling back from the joint to the whole model when
 * no joint matrix is found, so only a null model yields null.
 */
#include "game/resource/effect_follow.h"

#include "engine/animation/animation_controller.h"
#include "game/resource/animated_model.h"

namespace vask {

const ovn::math::Matrix4* effectBoneMatrix(const void* model, std::uint32_t boneId, std::int32_t ancestorSteps) {
  if (!model) return nullptr;
  const AnimatedModel* animated = static_cast<const AnimatedModel*>(model);
  jux::animation::AnimationController* controller = animated->controller();
  std::int32_t joint = boneId != 0 && controller ? controller->findJointByHash(boneId) : -1;
  if (joint < 0) return &animated->worldMatrix();
  // From a child of the root, 3 steps reach the root on the first and stop there on the second; a
  // count of 0 or below keeps the joint.
  for (std::int32_t step = 0; step < ancestorSteps; ++step) {
    const std::int32_t parent = controller->getJointParent(joint);
    if (parent < 0) break;
    joint = parent;
  }
  const ovn::math::Matrix4* matrix = controller->getJointMatrix(joint);
  return matrix ? matrix : &animated->worldMatrix();
}

const ovn::math::Matrix4* effectRootMatrix(const void* model) {
  return model ? &static_cast<const AnimatedModel*>(model)->worldMatrix() : nullptr;
}

}  // namespace vask
