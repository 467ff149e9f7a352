#pragma once
// PostFx2D: the texture transition of the colour fade. While a texture fade
// runs (RenderConfig::postFx2DEnable_) the chain queues it in "Layer2DBlur";
// it refreshes the screen's sub-buffer 0 from the scene buffer, then covers
// the final picture (sub-buffer 5, with the screen's depth buffer, depth
// test off) with the transition colour, pixel by pixel in the order of the
// pattern texture's brightness: alpha = saturate(max(pattern.r, 0.1) x
// weight), blended over the picture (the picture's alpha kept). The pattern
// is the chain's fade texture (PostEffect::fadeTexture; none reads 0, so
// the 0.1 floor alone shapes the fade). The quad gives v = 1 at the top of
// the screen.
//
// Threads: construction and destruction with the chain; prepareFrame in the
// swap step; Render on the render side, reading the copy prepareFrame made.

#include <cstdint>

#include "engine/core/matrix.h"
#include "engine/render/frame/irender.h"
#include "engine/render/resource/post_shader.h"

namespace platform::d3d11 {
class Buffer;
class InputLayout;
class ShaderResourceView;
}  // namespace platform::d3d11

namespace ovn {

class RenderConfig;
class Texture;
struct VertexBufferDX11;

class PostFx2D final : public IRender {
public:
  // The transition pair and the quad with its layout; when one of the three
  // quad objects cannot be made none is kept and the pass draws nothing.
  PostFx2D();
  ~PostFx2D() override;
  PostFx2D(const PostFx2D&) = delete;
  PostFx2D& operator=(const PostFx2D&) = delete;

  void Render(RenderContext& context) override;
  // Swap step: the switch, colour, weight, fixed viewport and the pattern's
  // view (pattern may be null).
  void prepareFrame(const RenderConfig& config, const Texture* pattern);

  bool isReady() const { return shader_.isCreated() && vertices_ && indices_ && layout_; }

  math::Matrix4 wvp_;
  float color_[4] = {0.0f, 0.0f, 0.0f, 0.0f};  // "gColor"
  float weight_ = 0.0f;                        // "gWeight"

private:
  PostShader shader_;
  VertexBufferDX11* vertices_ = nullptr;
  platform::d3d11::Buffer* indices_ = nullptr;
  platform::d3d11::InputLayout* layout_ = nullptr;
  ShaderParamList vertexList_;
  ShaderParamList pixelList_;
  // The frame's copy.
  bool enabled_ = false;
  bool fixedViewport_ = false;
  float viewport_[6] = {0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f};
  float frameColor_[4] = {0.0f, 0.0f, 0.0f, 0.0f};
  float frameWeight_ = 0.0f;
  platform::d3d11::ShaderResourceView* pattern_ = nullptr;  // not owned
};

}  // namespace ovn
