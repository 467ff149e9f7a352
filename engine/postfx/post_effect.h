#pragma once
// PostEffect: the post-effect chain, one singleton made by the render
// manager's set-up. It owns the eleven full-screen effects and decides once
// per frame, from the render settings, which of them run and in which
// render layer (queueCommands); the render threads then run them. It also
// advances the timed filters (update), draws a debug overlay of the active
// filters, and probes the scene's depth for the lens flares (isOccluded).
//
// While it exists it answers the renderer's calls (installed by create,
// cleared by destroy): the lens flares' occlusion test, the rebuild of the
// effects' render-size targets after a resize, the flag byte of the final
// pass, the final composite's exposure reset when automatic exposure is
// switched, the colour filter's clear request and the models' outline
// query.
//
// Threads: create and destroy on the application's thread while no frame
// runs; the fade texture and the haze are set from task code on the main
// side; update, queueCommands and isOccluded run in the collision-parallel
// task's swap step while the render thread waits (isOccluded uses the
// immediate context); the effects' Render runs on the render side in the
// next frame and reads what the swap step copied. The effects must not be
// changed from the main side while the render thread runs.

#include <cstdint>

#include "engine/core/vector_math.h"
#include "engine/postfx/post_fx_2d.h"
#include "engine/postfx/post_fx_bloom.h"
#include "engine/postfx/post_fx_blur.h"
#include "engine/postfx/post_fx_calc_luminance.h"
#include "engine/postfx/post_fx_cfilter.h"
#include "engine/postfx/post_fx_edge_bloom.h"
#include "engine/postfx/post_fx_ez_dof.h"
#include "engine/postfx/post_fx_final.h"
#include "engine/postfx/post_fx_godray.h"
#include "engine/postfx/post_fx_haze.h"
#include "engine/postfx/post_fx_sslr.h"
#include "engine/render/resource/texture_surface.h"

namespace platform::d3d11 {
class ShaderResourceView;
}

namespace ovn {

class Texture;

class PostEffect {
public:
  // Flag word of the final pass.
  static constexpr std::uint32_t kFlagBloom = 0x1;
  static constexpr std::uint32_t kFlagHaze = 0x2;
  static constexpr std::uint32_t kFlagDamage = 0x4;
  static constexpr std::uint32_t kFlagRadialBlur = 0x8;
  static constexpr std::uint32_t kFlagOutline = 0x10;
  static constexpr std::uint32_t kFlagGodray = 0x20;
  static constexpr std::uint32_t kFlagHitBlur = 0x40;
  static constexpr std::uint32_t kFlagNegative = 0x80;
  static constexpr std::uint32_t kFlagColorShift = 0x100;

  // Creates the chain unless it exists (graphics allocator, tag
  // "PostEffect"); finalVariantMask goes to the final composite (-1: every
  // variant). Either way the chain's commands go to screen 0.
  static PostEffect* create(std::int32_t finalVariantMask);
  static PostEffect* getInstance();
  // Destroys the chain (the effects in reverse order); nothing when none.
  static void destroy();

  // The texture of the texture fade; null for none.
  void setFadeTexture(const Texture* texture) { fadeTexture_ = texture; }
  const Texture* fadeTexture() const { return fadeTexture_; }

  PostFxHaze& haze() { return haze_; }

  // Whether a world position is to be treated as hidden, seen from camera
  // kind 0 of the screen (the live camera when useLiveCamera, else the copy
  // being rendered): outside the depth range, not a number, or behind the
  // surface the depth target holds at its pixel. False for a null target.
  // Call while the render thread is idle (the probe reads back through the
  // immediate context).
  bool isOccluded(platform::d3d11::ShaderResourceView* depth, const math::Vector4& position, bool useLiveCamera,
                  std::int32_t screenIndex);
  // The hardware depth (0 to 1) at probe (u, v, z): 1.0 without a target or
  // when the copy cannot be read, 0.0 when the point lies outside the screen
  // (u or v at or past 0 or 1, |z| at or past 1e16, or any of them not a
  // number). The staging copy is made on the first probe and again when
  // the target's size or format changes.
  float readDepth(platform::d3d11::ShaderResourceView* depth, const math::Vector4& probe);
  static void installOcclusionQuery(bool install);

  // The final pass's flag word (0x1: bloom runs this frame); the renderer
  // reads its low byte.
  std::uint32_t flags() const { return final_.flags(); }
  // After a back-buffer resize: the bloom, luminance and reflection effects
  // rebuild their targets at the new render size, the depth of field and the edge
  // bloom theirs.
  void recreateTargets();
  // The luminance the measurement last read back; 1.0 without it.
  float getCurrentLuminance() const;

  // Per frame, dt in seconds: the god rays' and the final composite's
  // updates, then (screen 0) the debug overlay.
  void update(float dt);
  // With "EnablePostFx" on: the flag word and the enabled effects into the
  // render layers of the chain's screen, the final composite last. With it
  // off nothing is queued and the flag word is kept.
  void queueCommands();

  // ---- Members, in construction order ----
  // The screen whose layers receive the commands: -1 while constructing
  // (all screens), 0 after create.
  std::int32_t screen_ = -1;
  // The CPU copy of the depth target the probe reads.
  TextureSurface stagingSurface_;
  PostFxBloom bloom_;
  PostFxEzDof ezDof_;
  PostFxHaze haze_;
  PostFxFinal final_;
  PostFxCFilter cFilter_;
  PostFxGodray godray_;
  PostFxSSLR sslr_;
  PostFxEdgeBloom edgeBloom_;
  PostFxBlur blur_;
  PostFxCalcLuminance calcLuminance_;
  PostFx2D postFx2D_;

private:
  explicit PostEffect(std::int32_t finalVariantMask);
  ~PostEffect() = default;
  PostEffect(const PostEffect&) = delete;
  PostEffect& operator=(const PostEffect&) = delete;
  static void installRendererHooks(bool install);
  void drawOverlay();

  const Texture* fadeTexture_ = nullptr;
};

}  // namespace ovn
