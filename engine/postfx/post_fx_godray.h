#pragma once
// PostFxGodray: light shafts from the directional light "GodrayDir". The
// mask pass marks the sky pixels (depth at the far plane) around the light's
// screen position, three radial blurs smear them towards that position at
// 512 x 512, and the final composite adds target 3 (getOutput) over the
// scene. The chain queues it in "LayerPostFx" while "GodrayEnable" is on and
// post effects are not suppressed, and calls update every frame. The
// strength follows how directly the camera looks into the light: Render sets
// the target intensity (the dot of the view and light directions, at least
// 0), update moves the current intensity towards it at "GodrayLerpSpeed"
// per second. GodrayShader holds its pairs, targets and parameters.
//
// Targets 0 to 3, 512 x 512, B8G8R8A8_UNORM, one mip; their size does not
// follow the render size, but they are made again behind the renderer's
// resize hook with the other effects' targets.
//
// Threads: construction on the thread that owns the chain; prepareFrame and
// update in the swap step (update also while the effect is not queued);
// Render on the render side, reading the copy prepareFrame made. The two
// intensities are shared between the sides with relaxed atomic access.

#include <cstdint>

#include "engine/core/matrix.h"
#include "engine/core/vector_math.h"
#include "engine/render/frame/irender.h"
#include "engine/render/resource/post_shader.h"
#include "engine/render/resource/texture_surface.h"

namespace platform::d3d11 {
class ShaderResourceView;
}

namespace ovn {

class RenderCamera;
class RenderConfig;

// The god-ray settings of one frame ("GODRAY"), as the swap step copied
// them: values that are not numbers count as their defaults, the scale is
// held to -10 to 10 and the lerp speed to 0 to 100.
struct GodraySettings {
  float color[4] = {1.0f, 1.0f, 1.0f, 1.0f};  // "GodrayColor"
  float scale = 1.0f;                          // "GodrayScale"
  math::Vector4 direction{0.0f, 1.0f, 0.0f, 0.0f};  // "GodrayDir"
  float lerpSpeed = 1.0f;                      // "GodrayLerpSpeed", per second

  static GodraySettings from(const RenderConfig& config);
};

class GodrayShader final : public PostFxResource {
public:
  static constexpr std::uint32_t kTargetCount = 4;
  static constexpr std::uint32_t kTargetSize = 512;
  static constexpr std::uint32_t kFormat = 87;  // B8G8R8A8_UNORM
  enum Pair : std::uint32_t { kMask, kBlur, kPairCount };
  // The intensities closer than this do not move.
  static constexpr float kSettled = 0.005f;

  // The projection of size x size (kTargetSize in the chain; smaller ones
  // serve tests); nothing on the device.
  explicit GodrayShader(std::uint32_t size = kTargetSize);
  ~GodrayShader() override;

  // True at once when ready; otherwise the lists, the two pairs, the four
  // targets and the quad, ready only when all succeed.
  bool setUp();
  // The renderer's resize path, outside frames: releases the four targets
  // and makes them again at their fixed size; false when one fails (its
  // passes then set no target).
  bool recreateTargets();
  // The CPU values of a pass from the camera (null: looking along -z from
  // the origin) and the settings: the target intensity, gBlurCenter (the
  // light's texture coordinate; a light whose projection has no finite
  // point lies far off the screen), gBlurScale, gBlurColor, wvp.
  void computeFrame(const RenderCamera* camera, const GodraySettings& settings);
  // The mask from depth, then the three blurs; the passes of a missing
  // pair set and unbind their targets only. A black light (gBlurColor 0:
  // no current intensity, or a black colour) clears the targets to what the
  // passes would write, (0, 0, 0, 0) and (0, 0, 0, 1), instead of drawing.
  void render(RenderContext& context, platform::d3d11::ShaderResourceView* depth, const RenderCamera* camera,
              const GodraySettings& settings);
  // Moves the current intensity towards the target by lerpSpeed x dt (s),
  // without overshooting; nothing within kSettled, or for a dt or speed
  // that is not a positive number.
  void update(float dt, float lerpSpeed);

  bool isReady() const { return ready_; }
  std::uint32_t size() const { return size_; }
  const TextureSurface& target(std::uint32_t index) const { return targets_[index % kTargetCount]; }
  float targetIntensity() const;
  float currentIntensity() const;
  void setIntensities(float target, float current);

  float gBlurColor_[4] = {1.0f, 1.0f, 1.0f, 1.0f};
  float gBlurCenter_[2] = {0.5f, 0.5f};
  float gBlurScale_[2] = {1.0f, 1.0f};
  math::Matrix4 projection_;
  math::Matrix4 wvp_;

private:
  bool createTargets();

  std::uint32_t size_;
  bool ready_ = false;
  float targetIntensity_ = 0.0f;
  float currentIntensity_ = 0.0f;
  PostShader* pairs_[kPairCount] = {};
  TextureSurface targets_[kTargetCount];
  ShaderParamList vertexLists_[kTargetCount];
  ShaderParamList pixelLists_[kTargetCount];
};

class PostFxGodray final : public IRender {
public:
  // Allocates the GodrayShader (tag "PostFxGodray", default heap) with
  // targets of size x size and sets it up.
  explicit PostFxGodray(std::uint32_t size = GodrayShader::kTargetSize);
  ~PostFxGodray() override;
  PostFxGodray(const PostFxGodray&) = delete;
  PostFxGodray& operator=(const PostFxGodray&) = delete;

  // Swap step: the settings of "GODRAY".
  void prepareFrame(const RenderConfig& config);
  // "PostFxGodray": the four passes over the screen's depth, seen from its
  // render camera of kind 0.
  void Render(RenderContext& context) override;
  // Per frame in the swap step (dt in seconds), with the render settings'
  // "GodrayLerpSpeed".
  void update(float dt);
  // Target 3 with a shader class, else none.
  const TextureSurface* getOutput() const;

  GodrayShader* shader() const { return shader_; }

private:
  GodrayShader* shader_ = nullptr;
  GodraySettings settings_;
};

}  // namespace ovn
