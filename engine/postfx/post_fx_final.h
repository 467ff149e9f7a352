#pragma once
// PostFxFinal: the final composite, the last full-screen pass of a frame.
// The post-effect chain holds it and queues it every frame while post
// effects are on (PostEffect::queueCommands): in "3D Finalize" ahead of
// every other command of that layer at render scale 1, where the layer
// then leaves the scene copy to it, else in "LayerPostFx".
//
// Render draws the screen's scene colour (sub-buffer 1, the copy of the
// scene taken after "LayerDof2") onto the colour target its layer has
// bound, blending and depth off, as the renderer's exposure copy makes it:
// the picture as the 3D layers left it. The flag word the chain writes is
// kept for the composite's features; none of them changes the picture.
//
// Threads: the chain writes the flag word on the main side in the swap
// step; Render runs on the render side, on the thread that records its
// layer.

#include <cstdint>

#include "engine/render/frame/irender.h"

namespace ovn {

class PostFxFinal final : public IRender {
public:
  // The sort key in "3D Finalize": ahead of every other command there.
  static constexpr float kFinalizeKey = 100000000.0f;

  void Render(RenderContext& context) override;

  void setFlags(std::uint32_t flags) { flags_ = flags; }
  std::uint32_t flags() const { return flags_; }

private:
  std::uint32_t flags_ = 0;
};

}  // namespace ovn
