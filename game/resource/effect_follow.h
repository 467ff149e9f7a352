#pragma once
// The effect manager's model callbacks for the game's models: a played
// effect follows an AnimatedModel (effect_manager.h) through these two. The
// application installs them when it creates the effect manager (the game's
// services, game_start.cpp).
//
// Threads: the effect manager calls them from its frame step; they only read
// the model's matrices.

#include <cstdint>

namespace ovn::math {
struct Matrix4;
}

namespace vask {

// model is an AnimatedModel. The world matrix of its joint with name id
// boneId, walked ancestorSteps parents up (no further than the root joint);
// the model's own world matrix for bone 0, a joint it does not have, or
// while it has no controller; null for a null model.
const ovn::math::Matrix4* effectBoneMatrix(const void* model, std::uint32_t boneId, std::int32_t ancestorSteps);
// The model's world matrix; null for a null model.
const ovn::math::Matrix4* effectRootMatrix(const void* model);

}  // namespace vask
