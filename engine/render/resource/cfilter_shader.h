#pragma once
// CFilterShader: the GPU resources of the colour-filter post effect: five
// vertex-and-pixel shader pairs, six 256 x 256 work targets (target 5 holds
// the result), the matrices and filter parameters the passes feed the
// shaders, a full-screen triangle, and a vertex-stage and a pixel-stage
// constant table per pair. The colour-filter post effect of the post-effect
// chain owns one and runs initialize once, then render every frame.
//
// Threads: constructed, initialised and destroyed on the thread that owns
// the post-effect chain; render on the layer sub-thread of the post-effect
// layer.

#include <cstdint>

#include "engine/core/matrix.h"
#include "engine/render/resource/post_shader.h"
#include "engine/render/resource/texture_surface.h"

namespace platform::d3d11 {
class ShaderResourceView;
}

namespace ovn {

class CFilterShader final : public PostFxResource {
public:
  static constexpr std::int32_t kPairCount = 5;
  static constexpr std::int32_t kTargetCount = 6;
  static constexpr std::uint32_t kTargetSize = 256;
  static constexpr std::uint32_t kTargetFormat = 87;  // B8G8R8A8_UNORM

  // Makes no GPU object.
  CFilterShader();
  // release, then the triangle, the tables, the targets and the base quad.
  ~CFilterShader() override;

  // Parameters, constant tables, the five pairs, the six targets and (create)
  // the quad and the triangle. True at once when created; false (everything
  // made on the way released, created_ clear) when any part fails.
  bool initialize();
  // The base quad, then the full-screen triangle; false (all three triangle
  // objects released) when one is missing.
  bool create() override;
  // Only while created: deletes the pairs, releases the targets, clears
  // created_.
  void release();
  // One frame of the filter on source. Nothing while the resource is not
  // created; the first frame after initialisation only clears targets 0 to
  // 2.
  void render(RenderContext& context, platform::d3d11::ShaderResourceView* source);

  std::uint8_t created_ = 0;
  std::uint8_t clearPending_ = 0;
  math::Matrix4 wvp_;
  math::Matrix4 projection_;
  float texelSize_[2];
  PostShader* shaders_[kPairCount] = {};
  TextureSurface targets_[kTargetCount];
  float glowBright_;
  float trailDrop_;
  float glowness2_;
  float clampValue_;
  VertexBufferDX11* triangleVertices_ = nullptr;
  platform::d3d11::Buffer* triangleIndices_ = nullptr;
  platform::d3d11::InputLayout* triangleLayout_ = nullptr;
  ShaderParamList vertexConstants_[kPairCount];
  ShaderParamList pixelConstants_[kPairCount];
  // The chain's exposure pair, fed to pair 4.
  float exposure_[2] = {1.0f, 1.0f};

private:
  void releasePartial();
  void drawTriangle(RenderContext& context, std::int32_t pair, TextureSurface& target,
                    platform::d3d11::ShaderResourceView* input);
};

}  // namespace ovn
