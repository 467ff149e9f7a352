#pragma once
// PostFxCalcLuminance: measures the average luminance of the rendered scene
// for the automatic exposure, without stalling. The scene is reduced to a
// 16 x 16 grid of mean log2 luminances (LOG into the first level: the log2
// of each 2 x 2 block's mean luma, so that every texel counts once; SCALE
// down the others); CALC then draws a line from the left edge of a 2048 x 1
// target whose length is the geometric mean luminance L x 1024 pixels, and
// an occlusion query counts them: L = samples / 1024, clipped at 2. The
// answer is read one or more frames later from a ring of three queries; a
// frame with all three still in flight skips the measurement.
//
// Levels for a render size W x H: the first halves both, every further one
// quarters them, each side at or below 16 becoming 16, until both are 16
// (1600 x 900: 800 x 450, 200 x 112, 50 x 28, 16 x 16).
//
// Threads: construction and recreateTargets on the thread that owns the
// chain while the render thread is idle; Render on the render side (layer
// "LayerPostFx"), which asks the immediate context for query answers; the
// current luminance is written there and read on the main side.

#include <atomic>
#include <cstdint>

#include "engine/core/matrix.h"
#include "engine/render/frame/irender.h"
#include "engine/render/resource/post_shader.h"
#include "engine/render/resource/texture_surface.h"

namespace platform::d3d11 {
class Query;
class ShaderResourceView;
}  // namespace platform::d3d11

namespace ovn {

class LuminanceShader final : public PostFxResource {
public:
  static constexpr std::uint32_t kQueryCount = 3;
  static constexpr std::uint32_t kLineWidth = 2048;
  static constexpr std::uint32_t kMaxLevels = 16;
  enum Slot : std::uint32_t { kLog, kScale, kCalc, kSlotCount };

  LuminanceShader();
  // Releases the queries in flight, the targets and the shaders.
  ~LuminanceShader() override;

  // True at once when ready; otherwise the lists, the three pairs, the
  // targets and the quad, ready only when all succeed.
  bool setUp();
  // Releases the levels and the line target and makes them again for the
  // render size of the moment.
  bool recreateTargets();
  // One frame's read-back and measurement of input.
  void render(RenderContext& context, platform::d3d11::ShaderResourceView* input);

  // The level sizes for a render size; returns their count.
  static std::uint32_t levelSizes(std::uint32_t renderWidth, std::uint32_t renderHeight, std::uint32_t* widths,
                                  std::uint32_t* heights, std::uint32_t capacity);

  bool isReady() const { return ready_; }
  float currentLuminance() const { return luminance_.load(std::memory_order_relaxed); }
  std::uint32_t levelCount() const { return levelCount_; }
  const TextureSurface& level(std::uint32_t index) const { return levels_[index < levelCount_ ? index : 0]; }
  const TextureSurface& lineTarget() const { return line_; }
  std::uint32_t queriesInFlight() const;

  math::Matrix4 wvp_;
  math::Matrix4 projection_;
  float sampleOffset_[2] = {0.0f, 0.0f};

private:
  bool createTargets();
  void releaseTargets();
  void readBack();
  void drawLevel(RenderContext& context, std::uint32_t slot, const TextureSurface& target,
                 platform::d3d11::ShaderResourceView* input);

  bool ready_ = false;
  PostShader* pairs_[kSlotCount] = {};
  TextureSurface* levels_ = nullptr;  // "Lum Texture", levelCount_ of them
  std::uint32_t levelCount_ = 0;
  TextureSurface line_;
  platform::d3d11::Query* queries_[kQueryCount] = {};
  std::uint32_t writeIndex_ = 0;
  std::uint32_t readIndex_ = 0;
  std::atomic<float> luminance_{1.0f};
  ShaderParamList vertexLists_[kSlotCount];
  ShaderParamList pixelLists_[kSlotCount];
};

class PostFxCalcLuminance final : public IRender {
public:
  // Allocates the LuminanceShader (tag "LUMN SHADER", current allocator) and
  // sets it up.
  PostFxCalcLuminance();
  ~PostFxCalcLuminance() override;
  PostFxCalcLuminance(const PostFxCalcLuminance&) = delete;
  PostFxCalcLuminance& operator=(const PostFxCalcLuminance&) = delete;

  // "PostFxCalcLuminance": the measurement of the screen's sub-buffer 0 when
  // it holds a current copy of the scene, else of sub-buffer 1.
  void Render(RenderContext& context) override;

  LuminanceShader* shader() const { return shader_; }

private:
  LuminanceShader* shader_ = nullptr;
};

}  // namespace ovn
