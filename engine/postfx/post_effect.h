#pragma once
// PostEffect: the post-effect chain, one singleton made by the render
// manager's set-up; PostFxHaze: its haze map.
//
// Built so far: the chain's fade texture (the texture the colour fade's
// texture transition draws), its per-frame update and swap entry points and
// the haze's set-up state. The effects themselves, their targets and shaders
// come with the post-processing Parts.
//
// Threads: set-up on the application's thread; the fade texture and the haze
// are set from task code on MainThread; update and swap run in the
// collision-parallel task's swap phase.

#include <cstdint>

#include "engine/core/vector_math.h"

namespace platform::d3d11 {
class ShaderResourceView;
}

namespace ovn {

class Texture;

// The haze map's parameter block.
struct PostFxHazeParams {
  const Texture* texture = nullptr;
};

class PostFxHaze {
public:
  // Stores the texture, sets the haze up and marks it so; returns true.
  bool init(const Texture* texture);
  // The parameter block: null until the haze is set up.
  const PostFxHazeParams* params() const { return setUp_ ? &params_ : nullptr; }

private:
  PostFxHazeParams params_;
  bool setUp_ = false;
};

class PostEffect {
public:
  // Creates the chain (tag "PostEffect") unless it exists.
  static PostEffect* create();
  static PostEffect* getInstance();
  static void destroy();

  // The texture of the texture fade; null for none.
  void setFadeTexture(const Texture* texture) { fadeTexture_ = texture; }
  const Texture* fadeTexture() const { return fadeTexture_; }

  PostFxHaze& haze() { return haze_; }

  // Whether position lies behind the depth in depth (a depth view of a
  // screen) seen from camera kind 0 of the screen (its main-side camera
  // when mainSide, else the render-side copy). False for a null view; true
  // for a point outside the depth range. Reads the depth back through a
  // CPU copy on the immediate context: call while the render thread is
  // idle (the swap step). The lens flares ask it through their hook, which
  // create installs and destroy clears.
  bool isPointOccluded(platform::d3d11::ShaderResourceView* depth, const math::Vector4& position, bool mainSide,
                       std::int32_t screenIndex);
  static void installOcclusionQuery(bool install);

  // Per-frame steps, dt in seconds.
  void update(float dt);
  void swap();

private:
  PostEffect() = default;
  ~PostEffect() = default;
  PostEffect(const PostEffect&) = delete;
  PostEffect& operator=(const PostEffect&) = delete;

  const Texture* fadeTexture_ = nullptr;
  PostFxHaze haze_;
};

}  // namespace ovn
