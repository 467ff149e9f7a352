#pragma once
// LensFlareShader: draws the lens flares of the render manager's lens-flare
// manager after the final composite, onto the same target. Each ready and
// enabled flare of the render-side snapshot (LensFlareManager::renderFlares)
// draws each of its two textures as a quad of 2 x (size x 150) pixels in
// height (times the texture's width / height in width), centred on its
// projected position, upright, in the flare's colour with the fade value as
// alpha, added onto the target (colour = source x alpha + target, the
// target's alpha kept). A flare of strength 0 or less draws nothing.
//
// Positions are projected with the render-side camera of the context's
// screen into the pixels of the bound colour target.
//
// Lifetime: owned by the final composite (PostFxFinal), set up at its
// construction, released at its destruction.
//
// Threads: set-up and release on the thread that builds the chain;
// drawFlares on the render side.

#include <cstdint>

#include "engine/core/matrix.h"
#include "engine/render/resource/post_shader.h"

namespace ovn {

class LensFlareShader final : public PostFxResource {
public:
  LensFlareShader() = default;
  ~LensFlareShader() override;

  // True at once when ready; otherwise registers the lists, creates the
  // flare pair (tag "LENSFLARE", current allocator) and the quad; ready only
  // when all succeed.
  bool setUp();
  // Deletes the pair and clears the ready flag.
  void release();
  // The centred quad: (-1, 1 | 0, 1), (-1, -1 | 0, 0), (1, -1 | 1, 0),
  // (1, 1 | 1, 1), indices 0, 3, 1, 3, 2, 1. False (nothing kept) when one
  // of the three objects cannot be made.
  bool create() override;
  // See the file comment; nothing without flares or without the pair.
  void drawFlares(RenderContext& context);

  bool isReady() const { return ready_; }
  PostShader* pair() const { return flare_; }

  math::Matrix4 wvp_;
  float diffuse_[4] = {0.0f, 0.0f, 0.0f, 0.0f};  // "gDiffuse"

private:
  bool ready_ = false;
  PostShader* flare_ = nullptr;
  ShaderParamList vertexList_;
  ShaderParamList pixelList_;
};

}  // namespace ovn
