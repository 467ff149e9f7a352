#pragma once
// PostFxBlur: the 2D blur. It blurs the picture held in the screen's
// sub-buffer 5 in a square 512 x 512 space over three passes of four taps
// at growing distances (1, 2 and 3 texels x the blur power) and blends the
// blurred copy back over the buffer with "2D BLUR" "BlendAlpha" as opacity,
// the buffer's alpha kept. The chain queues it in "Layer2DBlur" while
// "2D BLUR" "Enable" is on and post effects are not suppressed, so the
// later 2D layers stay sharp. BlurShader holds its pairs, targets and
// parameters.
//
// Targets: levels 0 to 3, 512 x 512, B8G8R8A8_UNORM, one mip; nothing
// carries over between frames.
//
// Threads: construction on the thread that owns the chain; prepareFrame in
// the swap step; Render on the render side, reading the copy prepareFrame
// made. Blending is left on for the next command.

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

class BlurShader final : public PostFxResource {
public:
  static constexpr std::uint32_t kTargetCount = 4;
  static constexpr std::uint32_t kTargetSize = 512;
  static constexpr std::uint32_t kFormat = 87;  // B8G8R8A8_UNORM
  enum Pair : std::uint32_t { kFirstBlur, kBlur, kBlend, kPairCount };

  // The projection of size x size (kTargetSize in the chain; smaller ones
  // serve tests); nothing on the device.
  explicit BlurShader(std::uint32_t size = kTargetSize);
  ~BlurShader() override;

  // True at once when set up; otherwise the lists, the three pairs, the four
  // targets and the quad, set up only when all succeed.
  bool setUp();
  // The three passes from source (sub-buffer 5) and the blend back into
  // target, a w x h render target; nothing while not set up.
  void render(RenderContext& context, platform::d3d11::ShaderResourceView* source,
              platform::d3d11::RenderTargetView* target, std::uint32_t width, std::uint32_t height);

  bool isSetUp() const { return created_; }
  std::uint32_t size() const { return size_; }
  const TextureSurface& level(std::uint32_t index) const { return targets_[index % kTargetCount]; }

  float blendAlpha_ = 1.0f;
  float blurPower_ = 1.0f;
  float blurOffset_[2] = {0.0f, 0.0f};
  math::Matrix4 wvp_;
  math::Matrix4 projection_;

private:
  bool createShaders();

  std::uint32_t size_;
  bool created_ = false;
  PostShader* pairs_[kPairCount] = {};
  TextureSurface targets_[kTargetCount];
  ShaderParamList vertexLists_[kPairCount];
  ShaderParamList pixelLists_[kPairCount];
};

class PostFxBlur final : public IRender {
public:
  // Allocates the BlurShader (tag "BLUR SHADER", current allocator) with
  // levels of size x size and sets it up.
  explicit PostFxBlur(std::uint32_t size = BlurShader::kTargetSize);
  ~PostFxBlur() override;
  PostFxBlur(const PostFxBlur&) = delete;
  PostFxBlur& operator=(const PostFxBlur&) = delete;

  // Swap step: "BlendAlpha" (0 to 1) and "BlurPower" (0 to 2) of "2D BLUR";
  // a value that is not a number counts as its default (1.0, 0.5), one
  // outside its range as the nearest end.
  void prepareFrame(const RenderConfig& config);
  // "PostFxBlur": the screen's sub-buffer 5 blurred and blended back.
  void Render(RenderContext& context) override;

  BlurShader* shader() const { return shader_; }

private:
  BlurShader* shader_ = nullptr;
  float blendAlpha_ = 1.0f;
  float blurPower_ = 0.5f;
};

}  // namespace ovn
