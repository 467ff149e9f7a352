#pragma once
// Particle draw preparation: what an emitter of the draw layer being
// recorded enters into the screen's draw list (effect_draw_list.h) for its
// particles: camera-facing or oriented quads, volume-decal boxes, trails and
// bone-trail grids as strips (Catmull-Rom through their history points), a
// single strip through all particles of a batched emitter, model particles
// as objects, and GPU particle emitters as one entry. The EffectEmitter
// operations themselves (drawParticles and the build steps) are declared
// with the emitter and defined in effect_draw_prepare.cpp.
//
// Threads: the render thread or a layer sub-thread inside an effect pass;
// reads only the draw copies the swap step made.

#include <cstdint>

#include "engine/core/matrix.h"

namespace ovn {

class RenderContext;

// The camera an effect pass prepares for.
struct EffectDrawView {
  math::Matrix4 view = math::matrixIdentity();
  // The camera's axes in the world (the inverse view's rotation rows): the
  // basis of screen-facing billboards.
  math::Matrix4 cameraRotation = math::matrixIdentity();
  math::Vector4 eye{0.0f, 0.0f, 0.0f, 1.0f};
  float exposure = 1.0f;
  std::int32_t screen = -1;
  bool reduction = false;
};

// The view of camera number camera (0 the frame camera, 1 2D, 2 and 3 the
// composite cameras) of the context's screen; the identity view without a
// screen.
EffectDrawView makeDrawView(RenderContext& context, std::int32_t camera);

// The emissive exposure compensation of emissive (rgb) at the camera's
// exposure, with the render configuration's two tone values.
float emissiveExposureFactor(const math::Vector4& emissive, float exposure);

// A basis whose y axis is up (normalised) and whose z axis points along
// direction as far as up allows; x = y x z. Rows 0-2, row 3 (0, 0, 0, 1).
// A direction along up keeps the z axis of the identity turned onto up.
void basisFromDirection(math::Matrix4& out, const math::Vector4& up, const math::Vector4& direction);

// The spherical interpolation of two unit quaternions (the shorter way).
math::Vector4 quaternionSlerp(const math::Vector4& a, const math::Vector4& b, float t);

}  // namespace ovn
