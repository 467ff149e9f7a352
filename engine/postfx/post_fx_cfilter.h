#pragma once
// PostFxCFilter: the colour filter (trail glow). It blurs the screen's
// sub-buffer 3 at a fixed 256 x 256, keeps the regions the buffer's alpha
// marks and accumulates them into a trail that fades over the following
// frames: per frame t(n) = min(max(GlowBright x t(n-1) + TrailDrop x g(n),
// 0), ClampValue), g(n) the frame's masked glow. The final composite blends
// the trail (getTrailTarget) over the scene as its outline or glow source.
// The chain queues it in "LayerPostFx" while the outline mode is 1 or 2.
// CFilterShader holds its pairs, targets, triangle and parameters.
//
// Targets 0 to 5, 256 x 256, B8G8R8A8_UNORM, one mip: 0 to 3 the blurs,
// 4 the new trail, 5 the trail the composite reads, which carries over
// between frames while the effect keeps being queued. Targets 3 to 5 are
// cleared when they are made (the trail blend reads 5 before its first
// write); the first Render after set-up, and the first after a clear
// request, clears targets 0 to 2 and draws nothing else.
//
// Threads: construction on the thread that owns the chain while the render
// thread is idle; prepareFrame in the swap step; requestClear from the main
// side (the render settings' reset); Render on the render side, reading the
// copy prepareFrame made.

#include <cstdint>

#include "engine/core/matrix.h"
#include "engine/render/frame/irender.h"
#include "engine/render/resource/post_shader.h"
#include "engine/render/resource/texture_surface.h"

namespace platform::d3d11 {
class Buffer;
class InputLayout;
class ShaderResourceView;
}  // namespace platform::d3d11

namespace ovn {

class RenderConfig;
struct VertexBufferDX11;

class CFilterShader final : public PostFxResource {
public:
  static constexpr std::uint32_t kPairCount = 5;
  static constexpr std::uint32_t kTargetCount = 6;
  static constexpr std::uint32_t kTargetSize = 256;
  static constexpr std::uint32_t kTargetFormat = 87;  // B8G8R8A8_UNORM
  enum Slot : std::uint32_t { kBlurX, kCut, kKeep, kTrail, kCopy };

  // The projection of size x size (kTargetSize in the chain; smaller ones
  // serve tests); nothing on the device.
  explicit CFilterShader(std::uint32_t size = kTargetSize);
  ~CFilterShader() override;

  // True at once when ready; otherwise the lists, the five pairs (Graphics
  // heap, tag "CFILTER SHADER"; none without that heap), the six targets
  // and create; on success ready and clear-pending.
  bool setUp();
  // The base quad, then the full-screen triangle; false (the triangle's
  // objects released) when one is missing.
  bool create() override;
  // One frame of the filter on source (sub-buffer 3); the passes of a
  // shader class that is not ready set and unbind their targets only.
  void render(RenderContext& context, platform::d3d11::ShaderResourceView* source);

  bool isReady() const { return ready_; }
  std::uint32_t size() const { return size_; }
  bool clearPending() const;
  void requestClear();
  const TextureSurface& target(std::uint32_t index) const { return targets_[index % kTargetCount]; }

  math::Matrix4 wvp_;
  math::Matrix4 projection_;
  float texelSize_[2];
  float glowBright_ = 0.8f;
  float trailDrop_ = 0.75f;
  float glowness2_ = 3.0f;
  float clampValue_ = 0.8f;
  // The copy's constant pair: gain 1, alpha lift 0.
  float exposure_[2] = {1.0f, 0.0f};

private:
  void quadPass(RenderContext& context, Slot slot, std::uint32_t target, platform::d3d11::ShaderResourceView* color,
                platform::d3d11::ShaderResourceView* mask);
  void trianglePass(RenderContext& context, Slot slot, std::uint32_t target, platform::d3d11::ShaderResourceView* first,
                    platform::d3d11::ShaderResourceView* second);
  void releaseTriangle();

  std::uint32_t size_;
  bool ready_ = false;
  // Set by requestClear on the main side, cleared by render on the render
  // side: relaxed atomic access.
  bool clearPending_ = false;
  PostShader* shaders_[kPairCount] = {};
  TextureSurface targets_[kTargetCount];
  VertexBufferDX11* triangleVertices_ = nullptr;
  platform::d3d11::Buffer* triangleIndices_ = nullptr;
  platform::d3d11::InputLayout* triangleLayout_ = nullptr;
  ShaderParamList vertexLists_[kPairCount];
  ShaderParamList pixelLists_[kPairCount];
};

class PostFxCFilter final : public IRender {
public:
  // Allocates the CFilterShader (tag "CFILTER SHADER", default heap) with
  // targets of size x size and sets it up; constructed either way.
  explicit PostFxCFilter(std::uint32_t size = CFilterShader::kTargetSize);
  ~PostFxCFilter() override;
  PostFxCFilter(const PostFxCFilter&) = delete;
  PostFxCFilter& operator=(const PostFxCFilter&) = delete;

  // Swap step: "GlowBright", "TrailDrop", "Glowness2" and "Cutoff" (as the
  // clamp) of "CUSTOM FILTER"; a value that is not a number counts as its
  // default (0.6, 0.8, 2.5, 0.9).
  void prepareFrame(const RenderConfig& config);
  // "PostFxCFilter": one frame of the filter on the screen's sub-buffer 3.
  void Render(RenderContext& context) override;
  // Target 5 once constructed with its shader class, else none.
  const TextureSurface* getTrailTarget() const;
  // The next Render only clears targets 0 to 2.
  void requestClear();

  CFilterShader* shader() const { return shader_; }

private:
  CFilterShader* shader_ = nullptr;
  bool constructed_ = false;
  float glowBright_ = 0.6f;
  float trailDrop_ = 0.8f;
  float glowness2_ = 2.5f;
  float clampValue_ = 0.9f;
};

}  // namespace ovn
