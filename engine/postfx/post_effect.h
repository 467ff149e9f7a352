#pragma once
// PostEffect: the post-effect chain, one singleton made by the render
// manager's set-up; PostFxHaze: its haze map.
//
// The application has the render manager's set-up create the chain and the
// render manager's destruction destroy it. While it exists it answers the
// renderer's calls into the post effects (installed by create, cleared by
// destroy): the lens flares' occlusion query, the rebuild of render-size
// targets after a resize, the flag byte of the final pass, the exposure
// reset when automatic exposure is switched and the colour filter's clear
// request.
//
// Each frame, while "EnablePostFx" is on, the chain queues its final
// composite (post_fx_final.h), which takes the scene from the 3D layers to
// the final buffer; with it off nothing is queued and "3D Finalize" copies
// the scene itself. No other effect is queued: the flag word stays 0, and
// no effect keeps targets to rebuild.
//
// Threads: create and destroy on the application's thread while no frame
// runs; the fade texture and the haze are set from task code on MainThread;
// update and queueCommands run in the collision-parallel task's swap phase; the
// renderer's calls come from the resize (render thread idle), the render
// settings (main side) and the resolves (render threads: the flag byte,
// read only).

#include <cstdint>

#include "engine/core/vector_math.h"
#include "engine/postfx/post_fx_final.h"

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
  // Creates the chain (tag "PostEffect") unless it exists; either way the
  // chain's commands go to screen 0.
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

  // The final pass's flag word (0x1: bloom runs this frame); the renderer
  // reads its low byte.
  std::uint32_t flags() const { return flags_; }
  // After a back-buffer resize: the effects with targets at render size
  // rebuild them at the new size.
  void recreateTargets();
  // Automatic exposure is being switched to autoExposure: when that differs
  // from what holds now ("AutoExposure" on and the post effects not
  // suppressed), the scene screen's exposure goes back to 1.0 and
  // "ColorFilter(multiply)" to white; otherwise nothing changes.
  void resetExposure(bool autoExposure);
  // The colour filter's next pass only clears its work targets.
  void requestColorFilterClear() { colorFilterClearPending_ = true; }
  bool colorFilterClearPending() const { return colorFilterClearPending_; }

  // Per-frame steps, dt in seconds; queueCommands after update.
  void update(float dt);
  // With "EnablePostFx" on: the final composite into the render layers of
  // the chain's screen (layer 25, "3D Finalize", key
  // PostFxFinal::kFinalizeKey at a render scale of exactly 1, else layer
  // 24, "LayerPostFx", key 0). With it off nothing is queued.
  void queueCommands();

  PostFxFinal& finalComposite() { return final_; }

private:
  PostEffect() = default;
  ~PostEffect() = default;
  PostEffect(const PostEffect&) = delete;
  PostEffect& operator=(const PostEffect&) = delete;
  static void installRendererHooks(bool install);

  const Texture* fadeTexture_ = nullptr;
  PostFxHaze haze_;
  PostFxFinal final_;
  // The screen whose layers receive the commands; -1 would address all.
  std::int32_t screen_ = -1;
  std::uint32_t flags_ = 0;
  bool colorFilterClearPending_ = false;
};

}  // namespace ovn
