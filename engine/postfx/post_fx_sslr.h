#pragma once
// PostFxSSLR: the screen-space reflections. It copies the scene into a
// colour target with its mip chain, reduces the normals and depths to half
// size, builds a three-level pyramid of the largest depths, marches a
// reflection ray per half-size pixel (reflection_shaders.h) and blends the
// reflected colour over the screen's sub-buffer 4. The chain queues it in
// "LayerSSAO" while "SSLR" "Enable" is on and post effects are not
// suppressed. SSLRShader holds its pairs, targets and parameters.
//
// Targets at the render size W x H (half sizes W/2 x H/2, rounded down):
// colour mips W x H, R10G10B10A2_UNORM, one level per halving of W and H
// until one of them reaches 1; half normal-depth R16G16B16A16_FLOAT;
// reflection result R10G10B10A2_UNORM; half stencil R8_UNORM, which no
// pass writes and the march reads, cleared when made; depth pyramid
// R32_FLOAT with 3 levels, a render-target view per level. They are made
// again on every render-size change (recreateTargets).
//
// The surfaces the march and the composite read are made here from the
// screen's depth, before the copy: the scene's normal-depth (W x H,
// R16G16B16A16_FLOAT: the view normal of the depth's own planes in xyz,
// the view z in w), which the normal-depth pass reduces; and after that
// pass the surface weights (half size, R8G8B8A8_UNORM: a dielectric's
// reflectance at the view angle in rgb, 1 on a surface and 0 where the
// depth holds none in a), the composite's "BrdfFogMap". The scene draws
// no height fog, so a surface's coverage is whole. No surface in the
// scene carries a roughness: "RoughnessMaskMap" stays unbound and reads
// 0, a smooth surface, whose level the composite's top level is.
//
// Threads: construction on the thread that owns the chain; prepareFrame in
// the swap step; Render on the render side, reading the copy prepareFrame
// made; recreateTargets from the renderer's resize path, outside frames.

#include <cstdint>

#include "engine/core/matrix.h"
#include "engine/render/frame/irender.h"
#include "engine/render/resource/post_shader.h"
#include "engine/render/resource/texture_surface.h"

namespace platform::d3d11 {
class RenderTargetView;
class ShaderResourceView;
}  // namespace platform::d3d11

namespace ovn {

class RenderCamera;
class RenderConfig;

// The "SSLR" settings and the fog colour of one frame as the swap step
// copied them: "DepthThr" held to 0 to 2 and "MaxSamples" to 16 to 512;
// values that are not numbers count as their defaults.
struct SSLRSettings {
  float depthThreshold = 1.0f;                                 // "SSLR" "DepthThr"
  std::uint32_t maxSamples = 128;                              // "SSLR" "MaxSamples"
  float fogColor[4] = {0.5647f, 0.8431f, 0.9255f, 1.0f};       // "Fog" "ExpHeight" "Color"

  static SSLRSettings from(const RenderConfig& config);
};

class SSLRShader final : public PostFxResource {
public:
  static constexpr std::uint32_t kColorFormat = 24;   // R10G10B10A2_UNORM
  static constexpr std::uint32_t kNormalFormat = 10;  // R16G16B16A16_FLOAT
  static constexpr std::uint32_t kStencilFormat = 61; // R8_UNORM
  static constexpr std::uint32_t kDepthFormat = 41;   // R32_FLOAT
  static constexpr std::uint32_t kWeightFormat = 28;  // R8G8B8A8_UNORM
  static constexpr std::uint32_t kPyramidLevels = 3;
  enum Pass : std::uint32_t {
    kCopy,
    kNormalDepth,
    kDepthMax,
    kRayMarch,
    kComposite,
    kSurfaceNormalDepth,
    kSurfaceWeight,
    kPassCount
  };

  // Targets for a width x height render (0: the graphics context's render
  // size when they are made); nothing on the device.
  explicit SSLRShader(std::uint32_t width = 0, std::uint32_t height = 0);
  ~SSLRShader() override;

  // True at once when ready; otherwise the lists, the seven pairs (false at
  // once without the graphics heap), the targets and the quad, ready only
  // when all succeed.
  bool setUp();
  // Releases every target and view and makes them for the current render
  // size (the one given at construction, else the graphics context's);
  // false, ending the rebuild, when one cannot be made.
  bool recreateTargets();
  // The CPU values of the march and the composite from the camera (null:
  // near 1, far 10000, a 30-degree square view) and the settings; a camera
  // whose numbers give constants that are not finite counts as null.
  void computeFrame(const RenderCamera* camera, const SSLRSettings& settings);
  // The passes from input onto target (sub-buffer 4), depth the screen's
  // depth texture (hardware depth: 0 near, 1 far); the passes of a missing
  // pair set and unbind their targets only; nothing while not ready.
  void render(RenderContext& context, platform::d3d11::ShaderResourceView* input,
              platform::d3d11::ShaderResourceView* depth, const RenderCamera* camera, const SSLRSettings& settings,
              platform::d3d11::RenderTargetView* target);

  bool isReady() const { return ready_; }
  std::uint32_t width() const { return width_; }
  std::uint32_t height() const { return height_; }
  std::uint32_t colorMipLevels() const { return colorMipLevels_; }
  const TextureSurface& colorMips() const { return colorMips_; }
  const TextureSurface& halfNormalDepth() const { return halfNormalDepth_; }
  const TextureSurface& reflection() const { return reflection_; }
  const TextureSurface& halfStencil() const { return halfStencil_; }
  const TextureSurface& depthPyramid() const { return depthPyramid_; }
  const TextureSurface& sceneNormalDepth() const { return sceneNormalDepth_; }
  const TextureSurface& surfaceWeights() const { return surfaceWeights_; }
  platform::d3d11::RenderTargetView* pyramidLevel(std::uint32_t level) const {
    return level < kPyramidLevels ? pyramidTargets_[level] : nullptr;
  }
  // Levels halve W and H until one of them reaches 1 (at least 1 level).
  static std::uint32_t mipLevelsFor(std::uint32_t width, std::uint32_t height);

  std::int32_t g_FuncFlags = 7;
  float g_cameraParams[4] = {0.0f, 0.0f, 0.0f, 0.0f};
  float g_screenParam[4] = {0.0f, 0.0f, 0.0f, 0.0f};
  float g_mtxProjScale[2] = {1.0f, 1.0f};
  float g_frustumCorner[2] = {1.0f, 1.0f};
  float g_rlrViewFade = 0.2f;
  float g_rlrDepthThreshold = 1.0f;
  float g_rlrMaxSamples = 128.0f;
  float g_stencilThreshold = 0.4f;
  float ExpFogColor[3] = {0.0f, 0.0f, 0.0f};
  float MaxMipCount = 16.0f;
  // One texel of the screen's depth, for the scene's normal-depth.
  float g_depthTexel[2] = {0.0f, 0.0f};
  math::Matrix4 projection_;
  math::Matrix4 wvp_;

private:
  bool createShaders();
  bool createTargets();
  void releaseTargets();
  void computeCamera(const RenderCamera* camera, const SSLRSettings& settings);

  std::uint32_t fixedWidth_;
  std::uint32_t fixedHeight_;
  std::uint32_t width_ = 0;
  std::uint32_t height_ = 0;
  std::uint32_t colorMipLevels_ = 0;
  bool ready_ = false;
  PostShader* pairs_[kPassCount] = {};
  TextureSurface colorMips_;
  TextureSurface halfNormalDepth_;
  TextureSurface reflection_;
  TextureSurface halfStencil_;
  TextureSurface depthPyramid_;
  TextureSurface sceneNormalDepth_;
  TextureSurface surfaceWeights_;
  platform::d3d11::RenderTargetView* pyramidTargets_[kPyramidLevels] = {};
  // Level 2 alone: the march's coarse steps read it.
  platform::d3d11::ShaderResourceView* coarseDepthView_ = nullptr;
  ShaderParamList vertexLists_[kPassCount];
  ShaderParamList pixelLists_[kPassCount];
};

class PostFxSSLR final : public IRender {
public:
  // Allocates the SSLRShader (tag "MotionBlur SHADER", current allocator)
  // and sets it up.
  explicit PostFxSSLR(std::uint32_t width = 0, std::uint32_t height = 0);
  ~PostFxSSLR() override;
  PostFxSSLR(const PostFxSSLR&) = delete;
  PostFxSSLR& operator=(const PostFxSSLR&) = delete;

  // Swap step: the settings of "SSLR" and the fog colour.
  void prepareFrame(const RenderConfig& config);
  // "PostFxSSLR": from sub-buffer 1 while a layer after "EffectEx" records,
  // else from sub-buffer 4, onto sub-buffer 4, seen from the render camera
  // of kind 0.
  void Render(RenderContext& context) override;

  SSLRShader* shader() const { return shader_; }
  const SSLRSettings& settings() const { return settings_; }

private:
  SSLRShader* shader_ = nullptr;
  SSLRSettings settings_;
};

}  // namespace ovn
