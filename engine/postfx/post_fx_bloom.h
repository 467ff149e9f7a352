#pragma once
// PostFxBloom: the bright parts of the scene colour, extracted at a quarter
// of the render size, blurred over six passes on a pyramid of smaller
// targets and recombined into one full-size bloom texture (getOutput),
// which the final composite adds to the picture weighted by "BloomWeight".
// BloomShader holds its shaders, targets and parameters.
//
// Targets for a render size W x H (integer division), R16G16B16A16_FLOAT,
// one mip: 0 and 1 are W/4 x H/4; each of 2 to 6 halves the previous one
// while both halves stay at least 64, else keeps its size; 7 is W x H.
//
// Passes: 0 the mask (scene colour -> target 0); 1 to 6 blurs (target i - 1
// -> target i): box blurs, or with the Gaussian mode horizontal Gaussians on
// odd and vertical ones on even passes; 7 the resolve (levels 6 and 1 to 5
// -> target 7): the mean of all six levels after box blurs, of levels 2, 4
// and 6 after Gaussian ones.
//
// Threads: construction, setUp and resize on the thread that owns the chain
// while the render thread is idle; prepareFrame in the swap step; Render on
// the render side (layer "LayerPostFx"), reading the copy prepareFrame made.

#include <cstdint>

#include "engine/core/matrix.h"
#include "engine/render/frame/irender.h"
#include "engine/render/resource/post_shader.h"
#include "engine/render/resource/texture_surface.h"

namespace platform::d3d11 {
class ShaderResourceView;
}

namespace ovn {

class RenderConfig;

class BloomShader final : public PostFxResource {
public:
  static constexpr std::uint32_t kTargetCount = 8;
  static constexpr std::uint32_t kPairCount = 5;
  static constexpr std::uint32_t kFormat = 10;  // R16G16B16A16_FLOAT
  enum Pair : std::uint32_t { kMask, kBox, kGaussV, kGaussH, kResolve };

  // The projection of the current render size; nothing on the device.
  BloomShader();
  ~BloomShader() override;

  // True at once when set up; otherwise the lists, the pairs, the targets
  // and the quad, set up only when all succeed.
  bool setUp();
  // Releases the eight targets and makes them again for the render size of
  // the moment (after a resize; the render thread is idle).
  void resize();
  // The eight passes from source onto the targets; nothing while not set up.
  void render(RenderContext& context, platform::d3d11::ShaderResourceView* source);
  // One pass (0 to 7) into target pass with input; skipped without its pair
  // or target.
  void renderPass(std::uint32_t pass, RenderContext& context, platform::d3d11::ShaderResourceView* input);

  // The Gaussian weights of the current variance: weight0 = g(0..3) / S,
  // weight1 = g(4..7) / S, g(k) = exp(-k^2 / (2 variance)), S = g(0) +
  // 2 (g(1) + ... + g(7)). A variance of 0 or less (or not a number) keeps
  // only the centre tap.
  void computeWeights();
  // The size of target i for a render size (what createTargets makes).
  static void targetSize(std::uint32_t index, std::uint32_t renderWidth, std::uint32_t renderHeight,
                         std::uint32_t* width, std::uint32_t* height);

  bool isSetUp() const { return created_; }
  const TextureSurface& target(std::uint32_t index) const { return targets_[index % kTargetCount]; }
  PostShader* pair(std::uint32_t index) const { return index < kPairCount ? pairs_[index] : nullptr; }

  bool gaussMode_ = true;
  float oddLevelWeight_ = 1.0f;
  float variance_ = 12.0f;
  float mapSize_[2] = {0.0f, 0.0f};
  float weight0_[4] = {};
  float weight1_[4] = {};
  float bloomParam_[2] = {1.5f, 2.0f};  // threshold, scale
  float blurOffset_[2] = {0.0f, 0.0f};
  math::Matrix4 wvp_;
  math::Matrix4 projection_;

private:
  bool createShaders();
  bool createTargets();
  void releaseShaders();

  bool created_ = false;
  PostShader* pairs_[kPairCount] = {};
  TextureSurface targets_[kTargetCount];
  ShaderParamList vertexLists_[kPairCount];
  ShaderParamList pixelLists_[kPairCount];
};

class PostFxBloom final : public IRender {
public:
  // Allocates the BloomShader (tag "BLOOM SHADER", current allocator) and
  // sets it up.
  PostFxBloom();
  ~PostFxBloom() override;
  PostFxBloom(const PostFxBloom&) = delete;
  PostFxBloom& operator=(const PostFxBloom&) = delete;

  // "PostFxBloom::Render()": the bloom of the screen's scene colour
  // (sub-buffer 1) with the parameters of prepareFrame.
  void Render(RenderContext& context) override;
  // Swap step: "BloomThershold", "BloomScale", the Gaussian mode
  // ("GaussEnable" and "BloomEnable" and not suppressed) and "GaussVariance".
  void prepareFrame(const RenderConfig& config);
  // Target 7 once set up, else none.
  const TextureSurface* getOutput() const;

  BloomShader* shader() const { return shader_; }

private:
  BloomShader* shader_ = nullptr;
  float threshold_ = 2.9f;
  float scale_ = 2.0f;
  bool gaussMode_ = true;
  float variance_ = 12.0f;
};

}  // namespace ovn
