#pragma once
// Geometry helpers the actors share: where a skeleton node of a model is.
//
// Threads: no state; the caller's.

#include <cstdint>

#include "engine/core/vector_math.h"

namespace vask {

class AnimatedModel;

// The world position (w 0) and rotation angles of node index of model;
// angles 0 when the node's axes are all zero. False, outputs untouched,
// without model, animation controller or node.
bool getModelNodePosAngles(AnimatedModel* model, std::int32_t index, ovn::math::Vector4& position,
                           ovn::math::Vector4& angles);

}  // namespace vask
