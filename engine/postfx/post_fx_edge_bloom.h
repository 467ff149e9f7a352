#pragma once
// PostFxEdgeBloom: the edge bloom. It copies the screen's sub-buffer 3 (the
// mask) into a fixed 1024 x 512 target, blurs it four times with a compute
// pass (each output the mean of nine texels: itself, its four neighbours
// and the four texels two away diagonally) and keeps, with a second compute
// pass, the blurred image's difference from the sharp mask where the
// mask's alpha marks it, x "EdgeBloom" "Scale": flat regions and unmasked
// ones stay black, so only the edges glow. The final composite blends
// target 3 (getOutput) over the scene as its glow source. The chain queues
// it in "LayerPostFx" while "EdgeBloom" "Enable" is on and post effects are
// not suppressed. EdgeBloomShader holds its pass pair, compute shaders,
// targets and parameters.
//
// Targets 0 to 3, 1024 x 512, R8G8B8A8_UNORM, one mip: 0 a render target,
// 1 to 3 compute targets with an unordered-access view each (made beside
// them), processed in 8 x 8 groups. Nothing carries over between frames.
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
class ShaderResourceView;
class UnorderedAccessView;
}  // namespace platform::d3d11

namespace ovn {

class RenderConfig;

class EdgeBloomShader final : public PostFxResource {
public:
  static constexpr std::uint32_t kTargetCount = 4;
  static constexpr std::uint32_t kWidth = 1024;
  static constexpr std::uint32_t kHeight = 512;
  static constexpr std::uint32_t kFormat = 28;  // R8G8B8A8_UNORM
  static constexpr std::uint32_t kGroupSize = 8;
  enum Compute : std::uint32_t { kBlurPass, kMaskPass, kComputeCount };

  // Targets of width x height (1024 x 512 in the chain; smaller ones serve
  // tests; whole 8 x 8 groups are processed); nothing on the device.
  explicit EdgeBloomShader(std::uint32_t width = kWidth, std::uint32_t height = kHeight);
  ~EdgeBloomShader() override;

  // True at once when ready; otherwise the lists, the pair and the two
  // compute shaders (false at once without the graphics heap), the targets
  // with their unordered-access views and the quad, ready only when all
  // succeed.
  bool setUp();
  // Releases the targets and views and makes them again (their size is
  // fixed); false when one cannot be made.
  bool recreateTargets();
  // The copy of mask (a w x h view, the render size) and the five compute
  // steps; maskParam = (w / width, h / height, scale). A step whose shader
  // is missing is skipped; nothing while not ready.
  void render(RenderContext& context, platform::d3d11::ShaderResourceView* mask, std::uint32_t maskWidth,
              std::uint32_t maskHeight, float scale);

  bool isReady() const { return ready_; }
  std::uint32_t groupsX() const { return width_ / kGroupSize; }
  std::uint32_t groupsY() const { return height_ / kGroupSize; }
  const TextureSurface& target(std::uint32_t index) const { return targets_[index % kTargetCount]; }
  platform::d3d11::UnorderedAccessView* unorderedView(std::uint32_t index) const {
    return index >= 1 && index < kTargetCount ? views_[index - 1] : nullptr;
  }

  float exposure_[2] = {1.0f, 0.0f};
  float maskParam_[4] = {1.0f, 1.0f, 1.0f, 0.0f};
  math::Matrix4 wvp_;
  math::Matrix4 projection_;

private:
  bool createShaders();
  bool createTargets();
  void releaseTargets();
  void dispatch(RenderContext& context, Compute pass, std::uint32_t source,
                platform::d3d11::ShaderResourceView* mask, std::uint32_t destination);

  std::uint32_t width_;
  std::uint32_t height_;
  bool ready_ = false;
  PostShader* resolve_ = nullptr;
  PostComputeShader* compute_[kComputeCount] = {};
  TextureSurface targets_[kTargetCount];
  platform::d3d11::UnorderedAccessView* views_[kTargetCount - 1] = {};
  ShaderParamList vertexList_;
  ShaderParamList pixelList_;
  ShaderParamList computeLists_[kComputeCount];
};

class PostFxEdgeBloom final : public IRender {
public:
  // Allocates the EdgeBloomShader (tag "EdgeBloom SHADER", default heap)
  // with targets of width x height and sets it up.
  explicit PostFxEdgeBloom(std::uint32_t width = EdgeBloomShader::kWidth,
                           std::uint32_t height = EdgeBloomShader::kHeight);
  ~PostFxEdgeBloom() override;
  PostFxEdgeBloom(const PostFxEdgeBloom&) = delete;
  PostFxEdgeBloom& operator=(const PostFxEdgeBloom&) = delete;

  // Swap step: "EdgeBloom" "Scale", held to 0 to 5; a value that is not a
  // number counts as its default, 1.0.
  void prepareFrame(const RenderConfig& config);
  // "PostFxEdgeBloom": the passes over the screen's sub-buffer 3.
  void Render(RenderContext& context) override;
  // Target 3 with a shader class, else none.
  const TextureSurface* getOutput() const;

  EdgeBloomShader* shader() const { return shader_; }
  float scale() const { return scale_; }

private:
  EdgeBloomShader* shader_ = nullptr;
  float scale_ = 1.0f;
};

}  // namespace ovn
