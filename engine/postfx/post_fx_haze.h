#pragma once
// PostFxHaze: the haze map of the post-effect chain, a small, slowly
// scrolling copy of a distortion texture that the final composite reads
// (getOutput) to shift the picture's texture coordinates by the current
// haze weight. The chain queues it in "LayerPostFx" while the render
// settings' haze is active. HazeShader holds its pair, target and
// parameters.
//
// The distortion texture is installed from outside (init: the boot step and
// the colour-fade task); until then nothing is drawn and getOutput is null.
// The texture is not owned and must outlive the chain or be replaced.
//
// Target: (render width / 16) x (render height / 16), both rounded down,
// B8G8R8A8_UNORM, one mip, made once at set-up.
//
// Threads: init on the main side in start-up tasks; prepareFrame in the
// swap step; Render on the render side (layer "LayerPostFx"), reading the
// copy prepareFrame made.

#include <cstdint>

#include "engine/core/matrix.h"
#include "engine/render/frame/irender.h"
#include "engine/render/resource/post_shader.h"
#include "engine/render/resource/texture_surface.h"

namespace platform::d3d11 {
class ShaderResourceView;
}

namespace ovn {

class Texture;

class HazeShader final : public PostFxResource {
public:
  static constexpr std::uint32_t kFormat = 87;  // B8G8R8A8_UNORM
  static constexpr std::uint32_t kDivisor = 16;

  HazeShader();
  ~HazeShader() override;

  // True at once when set up; otherwise the lists, the pair, the target at
  // a sixteenth of the render size and the quad, set up only when all
  // succeed.
  bool setUp();
  // Scrolls the map by frameTime (seconds), then draws the texture view
  // into the haze target; nothing while not set up.
  void render(RenderContext& context, platform::d3d11::ShaderResourceView* texture, float frameTime);

  bool isSetUp() const { return created_; }
  const TextureSurface& target() const { return target_; }

  std::uint32_t renderWidth_ = 0;
  std::uint32_t renderHeight_ = 0;
  math::Matrix4 wvp_;
  // (scale u, scale v, offset u, offset v); offset v grows by the frame
  // time and restarts near 0 past 1.
  float gScaleScroll_[4] = {1.0f, 1.0f, 0.0f, 0.0f};

private:
  bool createShaders();

  bool created_ = false;
  PostShader* pair_ = nullptr;
  TextureSurface target_;
  ShaderParamList vertexList_;
  ShaderParamList pixelList_;
};

class PostFxHaze final : public IRender {
public:
  // Allocates the HazeShader (tag "PostFxHaze", current allocator) and sets
  // it up.
  PostFxHaze();
  ~PostFxHaze() override;
  PostFxHaze(const PostFxHaze&) = delete;
  PostFxHaze& operator=(const PostFxHaze&) = delete;

  // Installs (or replaces) the distortion texture and marks the haze ready;
  // true. The pass samples it through the device's linear-wrap sampler, so
  // the texture's own sampler is left as it is (the texture may be shared).
  bool init(const Texture* texture);
  // The haze target once a texture is installed, else null (a shader that
  // failed to set up leaves the target without views). Scene code asks it
  // whether a haze map exists.
  const TextureSurface* getOutput() const;
  // The installed texture (main side); null before init.
  const Texture* texture() const { return texture_; }

  // Swap step: the texture's view and the frame time (seconds) the scroll
  // advances by; a frame time that is not a number, or below 0, counts as
  // 0.
  void prepareFrame(float frameTime);
  // When ready, the haze map of the installed texture.
  void Render(RenderContext& context) override;

  HazeShader* shader() const { return shader_; }

private:
  HazeShader* shader_ = nullptr;
  const Texture* texture_ = nullptr;
  // Written by init on the main side, read by the final composite on the
  // render side: relaxed atomic access.
  bool ready_ = false;
  // The swap step's copies.
  platform::d3d11::ShaderResourceView* view_ = nullptr;
  float frameTime_ = 0.0f;
};

}  // namespace ovn
