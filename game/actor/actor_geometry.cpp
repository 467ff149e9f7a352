#include "game/actor/actor_geometry.h"

#include "engine/animation/animation_controller.h"
#include "engine/core/matrix.h"
#include "game/resource/animated_model.h"

namespace vask {

bool getModelNodePosAngles(AnimatedModel* model, std::int32_t index, ovn::math::Vector4& position,
                           ovn::math::Vector4& angles) {
  jux::animation::AnimationController* controller = model ? model->controller() : nullptr;
  if (!controller || index < 0 || index >= controller->getJointCount()) return false;
  const ovn::math::Matrix4* node = controller->getJointMatrix(index);
  if (!node) return false;
  position = ovn::math::Vector4{node->row[3].x, node->row[3].y, node->row[3].z, 0.0f};
  const auto zero = [](const ovn::math::Vector4& row) { return row.x == 0.0f && row.y == 0.0f && row.z == 0.0f; };
  if (zero(node->row[0]) && zero(node->row[1]) && zero(node->row[2])) {
    angles = ovn::math::Vector4{};
  } else {
    angles = ovn::math::matrixToEulerAngles(*node);
  }
  return true;
}

}  // namespace vask
