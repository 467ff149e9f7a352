#pragma once
// PostFxFinal: the final composite, the last full-screen pass of a frame,
// with its shader class FinalShader. In one pixel shader it distorts the
// picture by the haze, anti-aliases it, adds the other effects' results
// (colour shift, god rays, radial blur, bloom, hit blur), tone-maps,
// gamma-corrects, applies the colour matrix and filter, the damage
// vignette, the outline mask and the negative, and ends with the
// colour-grading lookup; then it draws the lens flares (LensFlareShader).
// Each feature set has its own pixel-shader variant: the chain's flag word
// (bits in postfx_shaders::FinalFeature) selects one of 512.
//
// The chain queues it every frame while post effects are on: in "3D
// Finalize" ahead of every other command there at render scale 1, where
// that layer leaves the scene copy to it, else in "LayerPostFx". It draws
// onto the colour target its layer has bound (onto the scene buffer, which
// "3D Finalize" then copies, when the layer binds none) and reads the scene
// colour from the screen's sub-buffer 1.
//
// update runs the timed filter fades of the render settings (haze, damage,
// radial blur, outline, glow pulse, hit blur); every render ends with the
// screen's exposure adaptation toward the measured luminance.
//
// Threads: update, prepareFrame and the chain's flag writes run on the main
// side in the swap step while the render thread waits; Render and the
// exposure adaptation run on the render side, on the thread recording the
// layer, and read the settings only through the copy prepareFrame made.
// resetExposure may come from either side (RenderConfig::setAutoExposure):
// what it shares with the adaptation is atomic.

#include <atomic>
#include <cstdint>

#include "engine/core/matrix.h"
#include "engine/postfx/lens_flare_shader.h"
#include "engine/postfx/shaders/post_fx_shaders.h"
#include "engine/render/frame/irender.h"
#include "engine/render/resource/post_shader.h"

namespace platform::d3d11 {
class ShaderResourceView;
}

namespace ovn {

class RenderConfig;

// The settings one frame of the composite reads, copied in the swap step.
struct FinalFrameSettings {
  bool ready = false;  // copied at least once
  bool suppressed = false;
  bool enableFxaa = true;
  bool autoExposure = false;
  bool fixedViewport = false;
  bool colorFilterEnable = true;
  bool colorMatrixEnable = true;
  bool exposureReset = false;
  bool exposureOneShot = false;
  float exposureSpeed = 0.1f;
  float exposureDelay = 0.2f;
  float exposureLimit[2] = {0.0f, 10.0f};
  float maxLuminance = 1.0f;
  float whiteness = 1.0f;
  float colorFilter[3] = {1.0f, 1.0f, 1.0f};
  math::Matrix4 colorMatrix = math::matrixIdentity();
  float ycbcrMult[4] = {1.0f, 1.0f, 1.0f, 1.0f};
  float ycbcrAdd[4] = {0.0f, 0.0f, 0.0f, 0.0f};
  float bloomWeight = 0.3f;
  float godrayWeight = 0.3f;
  float radialPower = 0.0f;
  float radialCenter[2] = {0.5f, 0.5f};
  float damageColor[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  float damageWeight = 0.0f;
  float damageRange[2] = {0.0f, 0.7f};
  float hazeWeight = 0.03f;
  float outlineWeight = 0.0f;
  float silhouetteColor[3] = {1.0f, 0.0f, 0.0f};
  float silhouetteBlend = 0.7f;
  float hitBlurAlpha = 0.0f;
  float hitBlurScale = 0.0f;
  float hitBlurCenter[2] = {0.5f, 0.5f};
  float negaposiWeight = 0.0f;
  float colorShiftOffset = 0.001f;
  float colorGradingBlend = 1.0f;
  platform::d3d11::ShaderResourceView* colorGrading = nullptr;  // not owned
};

class FinalShader final : public PostFxResource {
public:
  static constexpr std::uint32_t kVariantCount = postfx_shaders::kFinalVariantCount;
  static constexpr std::uint32_t kFeatureBits = kVariantCount - 1;

  // Nothing on the device; the defaults below.
  FinalShader();
  // releaseVariants.
  ~FinalShader() override;

  // True at once when set up. Fills the variant table, stores the mask,
  // registers every variant's parameter lists, creates the variants and the
  // quad; set up only when both succeed.
  bool setUp(std::uint32_t mask);
  // Fails without the graphics allocator; otherwise a pair (tag "FINAL
  // SHADER", graphics allocator) for every variant inside the mask, null for
  // the others. False when a pair cannot be made (those made stay).
  bool createVariants();
  void releaseVariants();
  // One composite of the variant flags & mask & 0x1FF onto the bound target,
  // then the exposure adaptation of the context's screen. Nothing while not
  // set up.
  void render(RenderContext& context, float frameDelta, std::uint32_t flags);
  // gDamageParam = (inner, outer, its weight, 0); inner equal to outer is
  // lowered by 1.1754944e-38 (the smallest normal float).
  void setDamageRange(float inner, float outer);
  // When requested differs from the current state ("AutoExposure" on and
  // the post effects not suppressed): the screen's exposure becomes 1.0,
  // "ColorFilter(multiply)" (1, 1, 1), and the adaptation starts over.
  void resetExposure(bool requested, std::int32_t screenIndex);

  // The variant drawn for a flag word.
  std::uint32_t variantOf(std::uint32_t flags) const { return flags & variantMask_ & kFeatureBits; }
  PostShader* variant(std::uint32_t index) const { return index < kVariantCount ? variants_[index] : nullptr; }
  const ShaderParamList& vertexParams(std::uint32_t index) const { return vertexLists_[index & kFeatureBits]; }
  const LargeShaderParamList& pixelParams(std::uint32_t index) const { return pixelLists_[index & kFeatureBits]; }
  bool isSetUp() const { return created_; }
  bool isAdapting() const { return adapting_.load(std::memory_order_relaxed); }

  // The frame's settings and inputs, set by PostFxFinal::Render.
  FinalFrameSettings frame_;
  platform::d3d11::ShaderResourceView* inputs_[postfx_shaders::kFinalTextureCount] = {};

  // Constants, as the variants read them.
  math::Matrix4 wvp_;
  math::Matrix4 settingsMatrix_;
  math::Matrix4 settingsMatrixCopy_;
  math::Matrix4 colorMatrix_;  // "gColorMatrix"
  std::int32_t funcFlags_ = 1;  // "g_FuncFlags": bit 0 anti-aliasing
  float bloomWeight_ = 0.3f;
  float hazeWeight_ = 0.03f;
  float damageParam_[4] = {0.0f, 0.7f, 0.0f, 0.0f};
  float damageColor_[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  float colorFilter_[3] = {1.0f, 1.0f, 1.0f};
  float ycbcrMult_[4] = {1.0f, 1.0f, 1.0f, 1.0f};
  float ycbcrAdd_[4] = {0.0f, 0.0f, 0.0f, 0.0f};
  float rblurParam_[4] = {0.5f, 0.5f, 1.0f, 1.0f};
  float rblurParam2_[4] = {0.9f, 16.0f, 0.0f, 0.0f};
  float rblurPower_ = 0.0f;
  float rblurCenter_[2] = {0.5f, 0.5f};
  float hitBlurParam_[4] = {0.5f, 0.5f, 0.0f, 0.0f};
  float hitBlurAlpha_ = 0.0f;
  float hitBlurScale_ = 0.0f;
  float hitBlurCenter_[2] = {0.5f, 0.5f};
  float negaposiWeight_ = 0.0f;
  float colorShiftOffset_ = 0.001f;
  float cfilterWeight_ = 0.0f;
  float cfilterColor_[4] = {1.0f, 0.0f, 0.0f, 0.7f};
  bool colorMatrixEnable_ = true;
  float exposure_[4] = {1.0f, 1.0f, 0.0f, 0.0f};  // "iExposure"
  float godrayWeight_ = 0.3f;
  float colorGradingBlend_ = 1.0f;

private:
  void registerParams(std::uint32_t variant);
  void adaptExposure(RenderContext& context, float frameDelta);

  bool created_ = false;
  std::uint32_t variantMask_ = 0;
  PostShader* variants_[kVariantCount] = {};
  ShaderParamList vertexLists_[kVariantCount];
  LargeShaderParamList pixelLists_[kVariantCount];
  ShaderBytecode variantCode_[kVariantCount] = {};
  // Shared with resetExposure (either side).
  std::atomic<float> adaptSpeed_{0.05f};
  std::atomic<float> adaptTimer_{0.0f};
  std::atomic<bool> adapting_{false};
};

class PostFxFinal final : public IRender {
public:
  // The sort key in "3D Finalize": ahead of every other command there.
  static constexpr float kFinalizeKey = 100000000.0f;

  // variantMask: the feature bits for which variants exist (the chain
  // passes all). Allocates the FinalShader (tag "HAZE SHADER") and the
  // LensFlareShader (tag "LENSFLARE SHADER") from the current allocator and
  // sets both up.
  explicit PostFxFinal(std::uint32_t variantMask);
  ~PostFxFinal() override;
  PostFxFinal(const PostFxFinal&) = delete;
  PostFxFinal& operator=(const PostFxFinal&) = delete;

  // Opens "PostFxFinal::Render()", gathers the frame's parameters, renders
  // the composite and the lens flares. A composite that is not set up
  // copies the scene instead (and says so once).
  void Render(RenderContext& context) override;
  // Swap step: stores dt (seconds) as the frame delta and advances the
  // timed filters of the render settings.
  void update(float dt);
  // Swap step: the settings this frame's Render reads.
  void prepareFrame(const RenderConfig& config);

  void setFlags(std::uint32_t flags) { flags_ = flags; }
  std::uint32_t flags() const { return flags_; }
  void setSourceFlags(bool edgeBloom, bool silhouette) {
    edgeBloomSource_ = edgeBloom;
    silhouetteSource_ = silhouette;
  }
  bool edgeBloomSource() const { return edgeBloomSource_; }
  bool silhouetteSource() const { return silhouetteSource_; }
  float frameDelta() const { return frameDelta_; }
  FinalShader* shader() const { return shader_; }
  LensFlareShader* flareShader() const { return flares_; }

private:
  FinalShader* shader_ = nullptr;
  LensFlareShader* flares_ = nullptr;
  std::uint32_t flags_ = 0;
  float frameDelta_ = 0.0f;
  bool edgeBloomSource_ = false;
  bool silhouetteSource_ = false;
  FinalFrameSettings frame_;
  bool unreadyReported_ = false;
};

}  // namespace ovn
