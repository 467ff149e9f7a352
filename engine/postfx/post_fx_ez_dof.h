#pragma once
// PostFxEzDof: the easy depth of field. It blurs the scene eight times over
// a chain of fixed 960 x 540 levels (each pass four taps one texel x the
// blur power farther out than the last) and blends one level over the
// screen's sub-buffer 2, its opacity from the depth: in front of the focus
// the "NearTexLv" level, behind it the "FarTexLv" level (0 the strongest,
// level 7; 7 the sharp copy, level 0; 8 or more drops that side). The lite
// mode blurs without the depth and softens only what lies behind the
// focus. The chain queues it in "LayerDof" or, with "EZDOF" "WithEffect"
// on, "LayerDof2" while "EZDOF" "Enable" is on and post effects are not
// suppressed. EzDofShader holds its pairs, levels and parameters.
//
// Levels 0 to 7, R16G16B16A16_FLOAT, one mip; nothing carries over between
// frames.
//
// Threads: construction on the thread that owns the chain; prepareFrame in
// the swap step; Render on the render side, reading the copy prepareFrame
// made; recreateTargets from the renderer's resize path, outside frames.
// Blending is left on for the next command.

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

// The "EZDOF" settings of one frame as the swap step copied them: a value
// that is not a number counts as its default; the levels are held to 0 to
// 10 and the blur power to 0 to 2.
struct EzDofSettings {
  bool liteMode = false;            // "LiteMode"
  std::uint16_t nearLevel = 0;      // "NearTexLv"
  std::uint16_t farLevel = 0;       // "FarTexLv"
  float blurPower = 1.0f;           // "BlurPower"
  float nearDistance = 1.0f;        // "Near"
  float focal = 100.0f;             // "Focal"
  float focalRange = 10.0f;         // "FocalRange"
  float farDistance = 1000.0f;      // "Far"

  static EzDofSettings from(const RenderConfig& config);
};

class EzDofShader final : public PostFxResource {
public:
  static constexpr std::uint32_t kLevelCount = 8;
  static constexpr std::uint32_t kWidth = 960;
  static constexpr std::uint32_t kHeight = 540;
  static constexpr std::uint32_t kFormat = 10;  // R16G16B16A16_FLOAT
  enum Slot : std::uint32_t { kFirst, kBlur, kComposite, kLiteFirst, kLiteBlur, kLiteComposite, kSlotCount };

  // Levels of width x height (960 x 540 in the chain; smaller ones serve
  // tests); nothing on the device.
  explicit EzDofShader(std::uint32_t width = kWidth, std::uint32_t height = kHeight);
  ~EzDofShader() override;

  // True at once when ready; otherwise the lists, the six pairs, the eight
  // levels and the quad, ready only when all succeed.
  bool setUp();
  // Releases the levels and makes them again (their size is fixed); false
  // when one cannot be made.
  bool recreateTargets();
  // The frame's settings into the parameters: the lite flag, the levels,
  // the blur power and gEzDofCoeff = (1 / (Focal - Near), Focal, 1 / (Far -
  // Focal), FocalRange), a reciprocal that is not a number counting as 0
  // (that side never blurs).
  void applySettings(const EzDofSettings& settings);
  // The blur chain from input (with depth, the screen's depth texture, in
  // the first pass), then the composite over target (w x h) with the
  // camera's (null: near 1, far 10000) clip distances. The passes of a
  // missing pair set and unbind their targets only; nothing while not
  // ready.
  void render(RenderContext& context, platform::d3d11::ShaderResourceView* input,
              platform::d3d11::ShaderResourceView* depth, const RenderCamera* camera,
              platform::d3d11::RenderTargetView* target, std::uint32_t width, std::uint32_t height);

  bool isReady() const { return ready_; }
  bool liteMode() const { return lite_; }
  std::uint16_t nearLevel() const { return nearLevel_; }
  std::uint16_t farLevel() const { return farLevel_; }
  float blurPower() const { return blurPower_; }
  const TextureSurface& level(std::uint32_t index) const { return levels_[index % kLevelCount]; }
  // The levels the composite reads for a side: 7 - min(level, 7).
  static std::uint32_t compositeLevel(std::uint16_t level) { return 7u - (level < 7u ? level : 7u); }

  float blurOffset_[2] = {0.0f, 0.0f};
  float gEzDofEnable_[2] = {0.0f, 0.0f};
  float gEzDofCoeff_[4] = {0.0f, 0.0f, 0.0f, 0.0f};
  float gCameraParams_[4] = {1.0f, 10000.0f, 10000.0f, 9999.0f};
  math::Matrix4 wvp_;
  math::Matrix4 projection_;

private:
  bool createShaders();
  bool createTargets();

  std::uint32_t width_;
  std::uint32_t height_;
  bool ready_ = false;
  bool lite_ = true;
  std::uint16_t nearLevel_ = 0;
  std::uint16_t farLevel_ = 0;
  float blurPower_ = 1.0f;
  PostShader* pairs_[kSlotCount] = {};
  TextureSurface levels_[kLevelCount];
  ShaderParamList vertexLists_[kSlotCount];
  ShaderParamList pixelLists_[kSlotCount];
};

class PostFxEzDof final : public IRender {
public:
  // Allocates the EzDofShader (tag "EZDOF SHADER", default heap) with levels
  // of width x height and sets it up.
  explicit PostFxEzDof(std::uint32_t width = EzDofShader::kWidth, std::uint32_t height = EzDofShader::kHeight);
  ~PostFxEzDof() override;
  PostFxEzDof(const PostFxEzDof&) = delete;
  PostFxEzDof& operator=(const PostFxEzDof&) = delete;

  // Swap step: the settings of "EZDOF".
  void prepareFrame(const RenderConfig& config);
  // "PostFxEzDof": from sub-buffer 4 while "LayerDof" records, else from
  // sub-buffer 0, onto sub-buffer 2, seen from the render camera of kind 0.
  void Render(RenderContext& context) override;

  EzDofShader* shader() const { return shader_; }

private:
  EzDofShader* shader_ = nullptr;
  EzDofSettings settings_;
};

}  // namespace ovn
