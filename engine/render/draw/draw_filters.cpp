// The 2D filters: textured quads batched like the plain ones, whose pixel
// shader levels, blurs, glows or distorts the image in one pass.

#include <bit>

#include "engine/render/draw/draw_quad_builder.h"
#include "engine/render/resource/shader_program.h"
#include "platform/d3d11/types.h"

namespace ovn {
namespace d3d = platform::d3d11;
using namespace draw_detail;
namespace {

// Draws textured quads through four pixel-shader filters, each with its own command class. A
// builder fills a prototype on the stack with the shared state and the filter's own values, then
// hands it over with one rotated quad, which joins the open batch or starts a new command. One set
// of pixel constants serves a whole batch, so canMerge compares the values that setPixelConstants
// uploads, the quad size among them. A new filter value therefore has to be added to copyFrom,
// canMerge and setPixelConstants together.
constexpr std::uint32_t kDrawFiltersStagePixel = ShaderProgram::kStageFragment;
constexpr float kMaxBlurPower = 10.0f;

// Caps from above only: 12 becomes 10, while 4 and negative values pass unchanged.
float limitBlurPower(float power) { return power > kMaxBlurPower ? kMaxBlurPower : power; }

// A null colour gives four zeros, so the stored colour is defined even when the caller has none to
// pass.
void copyColor(float (&out)[4], const float* in) {
  for (int i = 0; i < 4; ++i) out[i] = in ? in[i] : 0.0f;
}

// Exact comparison with no tolerance. A NaN equals nothing, itself included, so a quad with such a
// value never matches another one.
bool sameFloats(const float* a, const float* b, int count) {
  for (int i = 0; i < count; ++i) {
    if (!(a[i] == b[i])) return false;
  }
  return true;
}

// Scalars go in as the float's four bytes.
void setScalar(RenderContext& context, ShaderProgram& program, const char* name, float value) {
  // The bit pattern is kept, not the number: 1.0f travels as 0x3F800000, where a numeric cast
  // would send the integer 1.
  program.setInt(context, kDrawFiltersStagePixel, name, std::bit_cast<std::int32_t>(value));
}

// The step is one unit of the drawn quad, not one texel of the texture: a 200 by 100 quad gives
// 0.005 and 0.01. Both sides must be non-zero for the step to be finite.
void setStep(RenderContext& context, ShaderProgram& program, const char* name, float width, float height) {
  const float step[2] = {1.0f / width, 1.0f / height};
  program.setVector2(context, kDrawFiltersStagePixel, name, step);
}

// The state of every filter quad: blend kind 0, depth from the options, the
// texture with the white fallback, the clip scaled, and its size.
template <class Command>
void fillFilter(Command& prototype, const Texture* texture, float w, float h, const Draw2DOptions& options,
                const ClipRect* clip) {
  // The size is kept beside the shared state because the vertices hold already rotated corners,
  // from which setPixelConstants could not read the width and height directly.
  fillPrototype(prototype, Command::kShader, 0, texture, options, clip);
  prototype.quadWidth_ = w;
  prototype.quadHeight_ = h;
}

// Appends the filter quad to the calling thread's batch of its class, or
// opens a new command.
template <class Command>
void appendFilterQuad(DrawHelper& helper, const char* name, Command& prototype, float x, float y, float key, float w,
                      float h, float px, float py, float angle, float u0, float v0, float u1, float v1,
                      std::uint32_t color, const Draw2DOptions& options) {
  // Rotation about the pivot is done here on the corners, so quads with different positions and
  // angles can still share one command.
  Corner corners[4];
  rotatedQuad(corners, x, y, w, h, px, py, angle, u0, v0, u1, v1, 0, 0, 0, 0);
  ColorTexVertex quad[4];
  // The depth is taken once and given to all four vertices, which keeps the quad flat in depth.
  toVertices(quad, corners, helper.depthFromKey(key), vertexColor(color));
  appendBatch(helper, name, prototype, quad, 4, kQuadListIndices, 6, key, options, Command::kShader);
}

// Compares what holds for a whole command. Position, angle, texture coordinates and colour are
// left out because they travel in the vertices. The size is included since the step constant
// depends on it: a 64 by 64 quad cannot join a batch of 128 by 64 quads.
template <class Command>
bool sameFilterBase(const Command& a, const Command& b) {
  return sameTexture(a.texture_, b.texture_) && a.depthWrite_ == b.depthWrite_ && a.depthTest_ == b.depthTest_ &&
         a.blendKind_ == b.blendKind_ && a.quadWidth_ == b.quadWidth_ && a.quadHeight_ == b.quadHeight_ &&
         a.clip_ == b.clip_;
}

}  // namespace

// ---- Builders ----

void DrawHelper::drawLevelFilter(float x, float y, float key, float w, float h, float px, float py, float angle,
                                 float u0, float v0, float u1, float v1, std::uint32_t color, const Texture* texture,
                                 float thresholdW, float thresholdB, const float* blurColor,
                                 const Draw2DOptions& options, const ClipRect* clip) {
  ComDrawD2LevelFilter prototype;
  fillFilter(prototype, texture, w, h, options, clip);
  prototype.thresholdW_ = thresholdW;
  prototype.thresholdB_ = thresholdB;
  // The caller's array is copied, so it need not outlive this call.
  copyColor(prototype.blurColor_, blurColor);
  appendFilterQuad(*this, "ComDrawD2LevelFilter", prototype, x, y, key, w, h, px, py, angle, u0, v0, u1, v1, color,
                   options);
}

void DrawHelper::drawChannelGaussianFilter(float x, float y, float key, float w, float h, float px, float py,
                                           float angle, float u0, float v0, float u1, float v1, std::uint32_t color,
                                           const Texture* texture, float blurPower, const float* blurColor,
                                           const Draw2DOptions& options, const ClipRect* clip) {
  ComDrawD2ChannelGaussianFilter prototype;
  fillFilter(prototype, texture, w, h, options, clip);
  // Limiting happens before the batch comparison, so powers of 12 and 15 both become 10 and do not
  // split a batch.
  prototype.blurPower_ = limitBlurPower(blurPower);
  copyColor(prototype.blurColor_, blurColor);
  appendFilterQuad(*this, "ComDrawD2ChannelGaussianFilter", prototype, x, y, key, w, h, px, py, angle, u0, v0, u1, v1,
                   color, options);
}

void DrawHelper::drawGlowFilter(float x, float y, float key, float w, float h, float px, float py, float angle,
                                float u0, float v0, float u1, float v1, std::uint32_t color, const Texture* texture,
                                float blurPower, float threshold, const Draw2DOptions& options, const ClipRect* clip) {
  ComDrawD2GlowFilter prototype;
  fillFilter(prototype, texture, w, h, options, clip);
  // Only the power is capped; the threshold goes through as given.
  prototype.blurPower_ = limitBlurPower(blurPower);
  prototype.threshold_ = threshold;
  appendFilterQuad(*this, "ComDrawD2GlowFilter", prototype, x, y, key, w, h, px, py, angle, u0, v0, u1, v1, color,
                   options);
}

void DrawHelper::drawDistFilter(float x, float y, float key, float w, float h, float px, float py, float angle,
                                float u0, float v0, float u1, float v1, std::uint32_t color, const Texture* texture,
                                float centerX, float centerY, float phase, float power, const Draw2DOptions& options,
                                const ClipRect* clip) {
  ComDrawD2DistFilter prototype;
  fillFilter(prototype, texture, w, h, options, clip);
  // The centre is stored untouched: it is neither scaled by the quad size nor rotated with the
  // corners.
  prototype.centerPos_[0] = centerX;
  prototype.centerPos_[1] = centerY;
  prototype.phase_ = phase;
  // Unlike the blur powers this one has no upper limit, so 25 stays 25.
  prototype.power_ = power;
  appendFilterQuad(*this, "ComDrawD2DistFilter", prototype, x, y, key, w, h, px, py, angle, u0, v0, u1, v1, color,
                   options);
}

// ---- Commands ----

void DrawHelper::ComDrawD2LevelFilter::copyFrom(const ComDrawD2LevelFilter& prototype) {
  // copyState takes the part common to the draw commands; the fields declared for this filter have
  // to be copied one by one below it.
  copyState(prototype);
  thresholdW_ = prototype.thresholdW_;
  thresholdB_ = prototype.thresholdB_;
  quadWidth_ = prototype.quadWidth_;
  quadHeight_ = prototype.quadHeight_;
  copyColor(blurColor_, prototype.blurColor_);
}

bool DrawHelper::ComDrawD2LevelFilter::canMerge(const DrawCommand& other) const {
  // The cast is unchecked, so other must be of this same class. The class name given to
  // appendFilterQuad is what tells batches of different filters apart.
  const auto& o = static_cast<const ComDrawD2LevelFilter&>(other);
  return sameFilterBase(*this, o) && thresholdW_ == o.thresholdW_ && thresholdB_ == o.thresholdB_ &&
         sameFloats(blurColor_, o.blurColor_, 4);
}

void DrawHelper::ComDrawD2LevelFilter::Render(RenderContext& context) {
  // The stride has to match the ColorTexVertex quads that appendFilterQuad writes, and the
  // triangle list matches its six indices a quad.
  renderPass(context, Pass{nullptr, blendKind_, sizeof(ColorTexVertex), d3d::kTopologyTriangleList, nullptr, false,
                           nullptr, nullptr});
}

void DrawHelper::ComDrawD2LevelFilter::setPixelConstants(RenderContext& context, ShaderProgram& program) {
  setScalar(context, program, "thresholdW", thresholdW_);
  setScalar(context, program, "thresholdB", thresholdB_);
  // One step is right for every quad of the command because sameFilterBase accepts only equal
  // sizes.
  setStep(context, program, "blurOffset", quadWidth_, quadHeight_);
  program.setVector4Copy(context, kDrawFiltersStagePixel, "blurColor", blurColor_);
}

void DrawHelper::ComDrawD2ChannelGaussianFilter::copyFrom(const ComDrawD2ChannelGaussianFilter& prototype) {
  copyState(prototype);
  blurPower_ = prototype.blurPower_;
  quadWidth_ = prototype.quadWidth_;
  quadHeight_ = prototype.quadHeight_;
  copyColor(blurColor_, prototype.blurColor_);
}

bool DrawHelper::ComDrawD2ChannelGaussianFilter::canMerge(const DrawCommand& other) const {
  const auto& o = static_cast<const ComDrawD2ChannelGaussianFilter&>(other);
  // Compares the power after limiting, as it was stored by the builder.
  return sameFilterBase(*this, o) && blurPower_ == o.blurPower_ && sameFloats(blurColor_, o.blurColor_, 4);
}

void DrawHelper::ComDrawD2ChannelGaussianFilter::Render(RenderContext& context) {
  renderPass(context, Pass{nullptr, blendKind_, sizeof(ColorTexVertex), d3d::kTopologyTriangleList, nullptr, false,
                           nullptr, nullptr});
}

void DrawHelper::ComDrawD2ChannelGaussianFilter::setPixelConstants(RenderContext& context, ShaderProgram& program) {
  // The names are looked up as strings, so they have to agree with the constants declared in the
  // shader.
  setScalar(context, program, "blurPower", blurPower_);
  setStep(context, program, "blurOffset", quadWidth_, quadHeight_);
  program.setVector4Copy(context, kDrawFiltersStagePixel, "blurColor", blurColor_);
}

void DrawHelper::ComDrawD2GlowFilter::copyFrom(const ComDrawD2GlowFilter& prototype) {
  copyState(prototype);
  blurPower_ = prototype.blurPower_;
  threshold_ = prototype.threshold_;
  quadWidth_ = prototype.quadWidth_;
  quadHeight_ = prototype.quadHeight_;
}

bool DrawHelper::ComDrawD2GlowFilter::canMerge(const DrawCommand& other) const {
  const auto& o = static_cast<const ComDrawD2GlowFilter&>(other);
  // Two glows with the same texture and power but thresholds of 0.5 and 0.6 need separate
  // commands, as the threshold is a constant and not a vertex value.
  return sameFilterBase(*this, o) && blurPower_ == o.blurPower_ && threshold_ == o.threshold_;
}

void DrawHelper::ComDrawD2GlowFilter::Render(RenderContext& context) {
  renderPass(context, Pass{nullptr, blendKind_, sizeof(ColorTexVertex), d3d::kTopologyTriangleList, nullptr, false,
                           nullptr, nullptr});
}

void DrawHelper::ComDrawD2GlowFilter::setPixelConstants(RenderContext& context, ShaderProgram& program) {
  // This filter's constants carry a g prefix that the level and Gaussian filters' names lack, so
  // the strings are not interchangeable between them.
  setStep(context, program, "gBlurOffset", quadWidth_, quadHeight_);
  setScalar(context, program, "gBlurPower", blurPower_);
  setScalar(context, program, "gThreshold", threshold_);
}

void DrawHelper::ComDrawD2DistFilter::copyFrom(const ComDrawD2DistFilter& prototype) {
  copyState(prototype);
  // The centre has two components, and canMerge passes the matching count of 2 to sameFloats.
  centerPos_[0] = prototype.centerPos_[0];
  centerPos_[1] = prototype.centerPos_[1];
  phase_ = prototype.phase_;
  power_ = prototype.power_;
  quadWidth_ = prototype.quadWidth_;
  quadHeight_ = prototype.quadHeight_;
}

bool DrawHelper::ComDrawD2DistFilter::canMerge(const DrawCommand& other) const {
  const auto& o = static_cast<const ComDrawD2DistFilter&>(other);
  // An effect that animates its phase per quad gets one command for each distinct phase.
  return sameFilterBase(*this, o) && sameFloats(centerPos_, o.centerPos_, 2) && phase_ == o.phase_ &&
         power_ == o.power_;
}

void DrawHelper::ComDrawD2DistFilter::Render(RenderContext& context) {
  renderPass(context, Pass{nullptr, blendKind_, sizeof(ColorTexVertex), d3d::kTopologyTriangleList, nullptr, false,
                           nullptr, nullptr});
}

void DrawHelper::ComDrawD2DistFilter::setPixelConstants(RenderContext& context, ShaderProgram& program) {
  setScalar(context, program, "gDistortionPower", power_);
  setScalar(context, program, "gDistortionPhase", phase_);
  program.setVector2(context, kDrawFiltersStagePixel, "gDistortionCenterPos", centerPos_);
  // The same reciprocal size as in the blur filters, under this shader's own name.
  setStep(context, program, "gDistOffset", quadWidth_, quadHeight_);
}

}  // namespace ovn
