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
