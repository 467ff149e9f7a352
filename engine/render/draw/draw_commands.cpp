/*
 * Turns draw commands for lines, triangles, textured quads and three-plane YCbCr images into
 * device calls. Drawing follows one path: look up the program and the helper, give up if either is
 * missing, set blend, cull and depth state, open a ClipScope, begin the program, bind its inputs,
 * upload the geometry and draw only if the upload succeeds. The textured quad variants share that
 * path through renderPass and differ only in the Pass they hand it. The copyFrom methods take
 * state from a prototype, and the canMerge methods compare state to tell whether two commands
 * could share a draw.
 */
#include "engine/render/draw/draw_commands.h"

#include "engine/render/device/graphics_device.h"
#include "engine/render/device/render_context.h"
#include "engine/render/draw/draw_render_detail.h"
#include "engine/render/resource/shader_manager.h"
#include "engine/render/resource/shader_program.h"
#include "platform/d3d11/d3d11.h"

namespace ovn {
namespace d3d = platform::d3d11;
namespace m = math;
using draw_detail::bindTexture;
using draw_detail::programOf;
namespace {

// Weights for red, green and blue. They add up to 1.000001, so a weighted sum of three equal
// channels leaves a grey practically unchanged.
constexpr float kMonoRate[4] = {0.298912f, 0.586611f, 0.114478f, 0.0f};
constexpr std::uint32_t kStagePixel = ShaderProgram::kStageFragment;

bool sameClip(const ClipRect& a, const ClipRect& b) { return a == b; }

// The blend kind a monochrome quad draws with: additive and opaque stay,
// everything else blends.
std::uint32_t monoBlend(std::uint32_t kind) { return kind == 1 || kind == 7 ? kind : 0; }

}  // namespace

// Gives null both when the shader manager does not exist and when it returns no program for the
// id, so callers need just one check. A non-null result also proves that the manager exists.
ShaderProgram* draw_detail::programOf(std::uint32_t id) {
  ShaderManager* shaders = ShaderManager::getInstance();
  return shaders ? shaders->getShader(static_cast<std::int32_t>(id)) : nullptr;
}

// A null texture is replaced by the shared white one. If that is missing too, the slot keeps
// whatever was bound before.
void draw_detail::bindTexture(RenderContext& context, ShaderProgram* program, std::uint32_t slot,
                              const Texture* texture) {
  if (!texture) texture = Texture::getWhiteTexture();
  if (!texture) return;
  // The sampler is refreshed before binding, and that call needs a mutable texture, hence the
  // cast.
  const_cast<Texture*>(texture)->refreshSampler();
  program->setTexture(context, slot, texture);
}

// ---- Clip scope ----

ClipScope::ClipScope(RenderContext& context, const ClipRect& clip) : context_(context) {
  // A disabled clip leaves active_ unset, and the whole scope then does nothing, in the destructor
  // as well.
  if (!clip.enable) return;
  active_ = true;
  // The current rectangles must be read before the new one is set, or the destructor would have
  // nothing of the caller's to restore.
  savedCount_ = context.getScissorRects(saved_);
  context.setScissorEnable(true);
  const d3d::Rect rect{clip.left, clip.top, clip.right, clip.bottom};
  context.setScissorRects(1, &rect);
}

// Puts the saved rectangles back and turns scissoring off. The earlier enable state is not
// recorded, so code that follows an active scope starts with scissoring disabled.
ClipScope::~ClipScope() {
  if (!active_) return;
  context_.setScissorRects(savedCount_, saved_);
  context_.setScissorEnable(false);
}

// ---- ComDrawLine ----

void DrawHelper::ComDrawLine::copyFrom(const ComDrawLine& prototype) {
  shaderId_ = prototype.shaderId_;
  blendKind_ = prototype.blendKind_;
  topology_ = prototype.topology_;
  fillMode_ = prototype.fillMode_;
  depthWrite_ = prototype.depthWrite_;
  depthTest_ = prototype.depthTest_;
  // Vertices and indices are not copied, only draw state. A prototype without an enabled clip
  // leaves the clip already held by this command as it is.
  if (prototype.clip_.enable) clip_ = prototype.clip_;
}

// The cast is unchecked, so the caller must pass another ComDrawLine. Every piece of state that
// Render applies has to be compared here, otherwise merged lines would be drawn with the wrong
// settings.
bool DrawHelper::ComDrawLine::canMerge(const DrawCommand& other) const {
  const auto& o = static_cast<const ComDrawLine&>(other);
  return shaderId_ == o.shaderId_ && blendKind_ == o.blendKind_ && fillMode_ == o.fillMode_ &&
         topology_ == o.topology_ && depthWrite_ == o.depthWrite_ && depthTest_ == o.depthTest_ &&
         sameClip(clip_, o.clip_);
}

void DrawHelper::ComDrawLine::Render(RenderContext& context) {
  ShaderProgram* program = programOf(shaderId_);
  DrawHelper* helper = DrawHelper::getInstance();
  if (!program || !helper) return;
  program->setBlendMode(context, static_cast<std::int32_t>(blendKind_));
  context.setCullMode(d3d::kCullNone);
  context.setDepthState(depthTest_ != 0, d3d::kComparisonLessEqual, depthWrite_ != 0);
  {
    ClipScope clip(context, clip_);
    program->setFillMode(context, fillMode_);
    program->begin(context);
    // No null check is needed: program came from this same manager.
    ShaderManager* shaders = ShaderManager::getInstance();
    shaders->set2DProjection(context, program);
    // The 3D colour shader receives the view-projection in addition to the 2D projection set for
    // all line shaders.
    if (shaderId_ == kShaderColor3D) shaders->setViewProjection(context, program);
    if (helper->uploadGeometry(context, vertices_, sizeof(ColorVertex), vertexCount_, indices_, indexCount_)) {
      GraphicsDevice::drawIndexed(context, topology_, 0, indexCount_);
    }
    // Fill mode and blending are reset while the program is still active and even when the upload
    // failed, so a line's settings do not carry over to later draws.
    program->setFillMode(context, 3);
    program->setBlendMode(context, kBlendOff);
    program->end(context);
  }
}

// ---- ComDrawTriangles ----

void DrawHelper::ComDrawTriangles::Render(RenderContext& context) {
  ShaderProgram* program = programOf(shaderId_);
  DrawHelper* helper = DrawHelper::getInstance();
  if (!program || !helper) return;
  program->setBlendMode(context, static_cast<std::int32_t>(blendKind_));
  context.setCullMode(d3d::kCullNone);
  context.setDepthState(depthTest_ != 0, d3d::kComparisonLessEqual, depthWrite_ != 0);
  // This scope lasts until the function returns, so the scissor state is restored only after the
  // program has ended.
  ClipScope clip(context, clip_);
  program->begin(context);
  bindTexture(context, program, 0, texture_);
  ShaderManager::getInstance()->set2DProjection(context, program);
  if (helper->uploadGeometry(context, vertices_, sizeof(ColorTexVertex), vertexCount_, indices_, indexCount_)) {
    GraphicsDevice::drawIndexed(context, d3d::kTopologyTriangleList, 0, indexCount_);
  }
  program->end(context);
}

// ---- Textured quads ----

bool sameTexture(const Texture* a, const Texture* b) {
  if (a == b) return true;
  if (!a || !b) return false;
  // Two distinct texture objects count as the same when they share a path id and both address
  // modes. An id of 0 identifies nothing, so two different objects that both have 0 do not match.
  const std::uint32_t pathA = a->handle_.getPathId();
  if (pathA == 0 && a != b) return false;
  return pathA == b->handle_.getPathId() && a->addressU_ == b->addressU_ && a->addressV_ == b->addressV_;
}

// Shared body of the textured quads. The vertices must match pass.stride and the indices must suit
// pass.topology, because neither is checked here.
void DrawHelper::ComDrawTexCommon::renderPass(RenderContext& context, const Pass& pass) {
  ShaderProgram* program = programOf(shaderId_);
  DrawHelper* helper = DrawHelper::getInstance();
  if (!program || !helper) return;
  // The event opens only after the early return above, so each beginEvent is paired with the
  // endEvent at the bottom.
  if (pass.marker) context.beginEvent(pass.marker);
  program->setBlendMode(context, static_cast<std::int32_t>(pass.blendKind));
  context.setCullMode(d3d::kCullNone);
  context.setDepthState(depthTest_ != 0, d3d::kComparisonLessEqual, depthWrite_ != 0);
  {
    ClipScope clip(context, clip_);
    program->begin(context);
    bindTexture(context, program, 0, texture_);
    // Without a mask, slot 1 is left alone; the white fallback applies only to a null texture that
    // reaches bindTexture.
    if (pass.mask) bindTexture(context, program, 1, pass.mask);
    if (pass.mono) program->setVector4Copy(context, kStagePixel, "gMonoRate", kMonoRate);
    // The matrix pointer decides for both constants, so a Pass with a matrix must also carry a
    // filter.
    if (pass.colorMatrix) {
      program->setVector3(context, kStagePixel, "gColorFilter", pass.colorFilter);
      program->setMatrix(context, kStagePixel, "gColorMatrix", pass.colorMatrix);
    }
    setPixelConstants(context, *program);
    ShaderManager::getInstance()->set2DProjection(context, program);
    if (helper->uploadGeometry(context, vertices_, pass.stride, vertexCount_, indices_, indexCount_)) {
      GraphicsDevice::drawIndexed(context, pass.topology, 0, indexCount_);
    }
    program->end(context);
  }
  if (pass.marker) context.endEvent();
}

void DrawHelper::ComDrawTexture::Render(RenderContext& context) {
  renderPass(context, Pass{u"ComDrawTexture::Render", blendKind_, sizeof(ColorTexVertex), d3d::kTopologyTriangleList,
                           nullptr, false, nullptr, nullptr});
}

void DrawHelper::ComDrawTextureCmatCflt::copyFrom(const ComDrawTextureCmatCflt& prototype) {
  // The shader id is kept across the base copy, so this command goes on using its own program and
  // not the prototype's.
  const std::uint32_t shader = shaderId_;
  ComDrawTexture::copyFrom(prototype);
  shaderId_ = shader;
  colorMatrix_ = prototype.colorMatrix_;
  for (int i = 0; i < 4; ++i) colorFilter_[i] = prototype.colorFilter_[i];
}

bool DrawHelper::ComDrawTextureCmatCflt::canMerge(const DrawCommand& other) const {
  const auto& o = static_cast<const ComDrawTextureCmatCflt&>(other);
  if (!sameTexture(texture_, o.texture_) || depthWrite_ != o.depthWrite_ || depthTest_ != o.depthTest_ ||
      blendKind_ != o.blendKind_ || !sameClip(clip_, o.clip_)) {
    return false;
  }
  // Reads the matrix as 16 consecutive floats, which relies on its four rows being tightly packed.
  const float* a = &colorMatrix_.row[0].x;
  const float* b = &o.colorMatrix_.row[0].x;
  for (int i = 0; i < 16; ++i) {
    // Written as a negated equality so that a NaN counts as different: a command holding one never
    // merges.
    if (!(a[i] == b[i])) return false;
  }
  // The filter's fourth element is carried but never used.
  for (int i = 0; i < 3; ++i) {
    if (!(colorFilter_[i] == o.colorFilter_[i])) return false;
  }
  return true;
}

// Uses the same marker text as the plain textured quad, so the two look alike in a capture.
void DrawHelper::ComDrawTextureCmatCflt::Render(RenderContext& context) {
  renderPass(context, Pass{u"ComDrawTexture::Render", blendKind_, sizeof(ColorTexVertex), d3d::kTopologyTriangleList,
                           nullptr, false, &colorMatrix_, colorFilter_});
}

// Draws without a marker and narrows the blend kind: 7 stays 7, while 2 becomes 0.
void DrawHelper::ComDrawTextureMono::Render(RenderContext& context) {
  renderPass(context, Pass{nullptr, monoBlend(blendKind_), sizeof(ColorTexVertex), d3d::kTopologyTriangleStrip,
                           nullptr, true, nullptr, nullptr});
}

void DrawHelper::ComDrawTextureMonoCmatCflt::Render(RenderContext& context) {
  renderPass(context, Pass{nullptr, monoBlend(blendKind_), sizeof(ColorTexVertex), d3d::kTopologyTriangleStrip,
                           nullptr, true, &colorMatrix_, colorFilter_});
}

void DrawHelper::ComDrawTextureMask::Render(RenderContext& context) {
  renderPass(context, Pass{u"ComDrawTextureMask::Render", blendKind_, sizeof(MaskVertex), d3d::kTopologyTriangleList,
                           maskTexture_, false, nullptr, nullptr});
}

void DrawHelper::ComDrawTextureMaskCmatCflt::Render(RenderContext& context) {
  renderPass(context, Pass{u"ComDrawTextureMask::Render", blendKind_, sizeof(MaskVertex),
                           d3d::kTopologyTriangleStrip, maskTexture_, false, &colorMatrix_, colorFilter_});
}

// The blend kind is fixed at 0 here; blendKind_ is not consulted.
void DrawHelper::ComDrawTextureMaskMono::Render(RenderContext& context) {
  renderPass(context, Pass{u"ComDrawTextureMaskMono::Render", 0, sizeof(MaskVertex), d3d::kTopologyTriangleStrip,
                           maskTexture_, true, nullptr, nullptr});
}

void DrawHelper::ComDrawTextureMaskMonoCmatCflt::Render(RenderContext& context) {
  renderPass(context, Pass{u"ComDrawTextureMaskMono::Render", 0, sizeof(MaskVertex), d3d::kTopologyTriangleStrip,
                           maskTexture_, true, &colorMatrix_, colorFilter_});
}

// ---- Three-plane YCbCr ----

void DrawHelper::ComDrawTextureYUV::setTextures(std::uint32_t shaderId, const Texture* y, const Texture* cb,
                                                const Texture* cr) {
  DrawHelper* helper = DrawHelper::getInstance();
  const Texture* planes[3] = {y, cb, cr};
  for (int i = 0; i < 3; ++i) textures_[i] = helper ? helper->textureOrWhite(planes[i]) : planes[i];
  // The id passed in only decides the depth flags, both on for the depth shader and both off
  // otherwise. It is not stored in shaderId_.
  depthTest_ = depthWrite_ = shaderId == kShaderDepth ? 1 : 0;
}

void DrawHelper::ComDrawTextureYUV::copyFrom(const ComDrawTextureYUV& prototype) {
  shaderId_ = prototype.shaderId_;
  for (int i = 0; i < 3; ++i) textures_[i] = prototype.textures_[i];
  depthWrite_ = prototype.depthWrite_;
  depthTest_ = prototype.depthTest_;
  flag_ = prototype.flag_;
  if (prototype.clip_.enable) clip_ = prototype.clip_;
}

// All three planes must match in order. flag_ is copied by copyFrom but plays no part in this
// comparison.
bool DrawHelper::ComDrawTextureYUV::canMerge(const DrawCommand& other) const {
  const auto& o = static_cast<const ComDrawTextureYUV&>(other);
  for (int i = 0; i < 3; ++i) {
    if (!sameTexture(textures_[i], o.textures_[i])) return false;
  }
  return shaderId_ == o.shaderId_ && depthWrite_ == o.depthWrite_ && depthTest_ == o.depthTest_ &&
         sameClip(clip_, o.clip_);
}

void DrawHelper::ComDrawTextureYUV::Render(RenderContext& context) {
  ShaderProgram* program = programOf(shaderId_);
  DrawHelper* helper = DrawHelper::getInstance();
  if (!program || !helper) return;
  context.beginEvent(u"ComDrawTextureYUV::Render");
  program->setBlendMode(context, 0);
  context.setCullMode(d3d::kCullNone);
  context.setDepthState(depthTest_ != 0, d3d::kComparisonLessEqual, depthWrite_ != 0);
  {
    ClipScope clip(context, clip_);
    program->begin(context);
    for (std::uint32_t slot = 0; slot < 3; ++slot) bindTexture(context, program, slot, textures_[slot]);
    ShaderManager::getInstance()->set2DProjection(context, program);
    if (helper->uploadGeometry(context, vertices_, sizeof(ColorTexVertex), vertexCount_, indices_, indexCount_)) {
      GraphicsDevice::drawIndexed(context, d3d::kTopologyTriangleList, 0, indexCount_);
    }
    program->end(context);
  }
  context.endEvent();
}

m::Matrix4 convertColorMatrix(const m::Matrix4& matrix) {
  // A matrix equal to identity is returned as it is, which spares it the rounding in the constants
  // below.
  if (!m::matrixNotEqual(matrix, m::matrixIdentity())) return matrix;
  m::Matrix4 toYcc;
  // Each row holds one input channel's share of Y, Cb and Cr. For white the columns add up to 1, 0
  // and 0: 0.29891 + 0.58661 + 0.11448 = 1 for Y, and -0.16874 - 0.33126 + 0.5 = 0 for Cb. Chroma
  // is therefore centred on 0, with no offset.
  toYcc.row[0] = m::Vector4{0.29891f, -0.16874f, 0.5f, 0.0f};
  toYcc.row[1] = m::Vector4{0.58661f, -0.33126f, -0.41869f, 0.0f};
  toYcc.row[2] = m::Vector4{0.11448f, 0.5f, -0.08131f, 0.0f};
  toYcc.row[3] = m::Vector4{0.0f, 0.0f, 0.0f, 1.0f};
  m::Matrix4 toRgb;
  // Same layout, with rows for Y, Cb and Cr. For example, Y 0.5, Cb 0 and Cr 0.1 give red 0.5 +
  // 0.1402 = 0.6402, green 0.5 - 0.071414 = 0.428586 and blue 0.5.
  toRgb.row[0] = m::Vector4{1.0f, 1.0f, 1.0f, 0.0f};
  toRgb.row[1] = m::Vector4{0.0f, -0.34414f, 1.772f, 0.0f};
  toRgb.row[2] = m::Vector4{1.402f, -0.71414f, 0.0f, 0.0f};
  toRgb.row[3] = m::Vector4{0.0f, 0.0f, 0.0f, 1.0f};
  return m::matrixMultiply(m::matrixMultiply(matrix, toYcc), toRgb);
}

}  // namespace ovn
