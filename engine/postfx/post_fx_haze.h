#pragma once
// PostFxHaze: the haze map of the post-effect chain, queued in "LayerPostFx"
// while the render settings' haze is active. Start-up code installs its
// distortion texture (init); the final composite reads its output as the
// haze map and scene code asks whether the haze is set up (params).
//
// The map itself is not drawn: Render does nothing and getOutput has no
// target, so the final composite's haze variant reads no distortion (an
// unbound slot samples 0) and the picture is shifted by -0.5 x the current
// haze weight at most.
//
// Threads: init runs on the main side in start-up tasks; Render on the
// render side.

#include "engine/render/frame/irender.h"

namespace ovn {

class Texture;
class TextureSurface;

// The haze map's parameter block.
struct PostFxHazeParams {
  const Texture* texture = nullptr;
};

class PostFxHaze final : public IRender {
public:
  // Stores the texture, sets the haze up and marks it so; returns true.
  bool init(const Texture* texture) {
    params_.texture = texture;
    setUp_ = true;
    return true;
  }
  // The parameter block: null until the haze is set up.
  const PostFxHazeParams* params() const { return setUp_ ? &params_ : nullptr; }
  // The haze target; none.
  const TextureSurface* getOutput() const { return nullptr; }

  void Render(RenderContext&) override {}

private:
  PostFxHazeParams params_;
  bool setUp_ = false;
};

}  // namespace ovn
