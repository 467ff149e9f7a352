/*
 * Ties one vertex shader and one fragment shader into a unit that draw code binds on a
 * RenderContext and feeds with constants by name. Per-draw state, meaning the staging blocks and
 * the current program, sits in the context, so the typed setters only choose a stage and a byte
 * count and pass the write to that stage's shader. A draw runs begin, then the setters, then
 * commit, which copies the staged bytes to the GPU buffers, and finally end. The texture and view
 * setters bypass staging and act on the device context at once.
 */
#include "engine/render/resource/shader_program.h"

#include <cstring>

#include "engine/render/device/graphics_device.h"
#include "engine/render/resource/gpu_buffer.h"
#include "engine/render/resource/shader_object.h"
#include "engine/render/resource/texture.h"
#include "engine/render/resource/texture_surface.h"
#include "platform/d3d11/d3d11.h"

namespace ovn {
namespace d3d = platform::d3d11;
namespace {

// The shared sampler the surface and view setters bind.
constexpr std::uint32_t kSurfaceSampler = 1;

// Borrowed view, no reference added; null while no white texture has been registered.
d3d::ShaderResourceView* whiteView() {
  const Texture* white = Texture::getWhiteTexture();
  return white ? white->getSurface().shaderResourceView_ : nullptr;
}

}  // namespace

ShaderProgram::ShaderProgram(std::int32_t id, VertexShader* vertexShader, d3d::InputLayout* inputLayout,
                             FragmentShader* fragmentShader)
    : id_(id), vertexShader_(vertexShader), fragmentShader_(fragmentShader) {
  // inputLayout_ is still null from its member initializer, so this only adds the program's
  // reference and releases nothing.
  setInputLayout(inputLayout);
}

ShaderProgram::~ShaderProgram() { setInputLayout(nullptr); }

// ---- Binding ----

void ShaderProgram::bindStages(RenderContext& context) {
  // Either stage may be null; its previous binding on the context is then left as it was.
  if (vertexShader_) vertexShader_->bind(context, inputLayout_);
  if (fragmentShader_) fragmentShader_->bind(context);
}

void ShaderProgram::begin(RenderContext& context) {
  bindStages(context);
  // A null block is a normal result, for example for a shader with no constants; commit skips that
  // stage.
  context.vertexConstants_ = vertexShader_ ? vertexShader_->allocConstantBlock(context) : nullptr;
  context.pixelConstants_ = fragmentShader_ ? fragmentShader_->allocConstantBlock(context) : nullptr;
  context.shaderProgram_ = this;
}

void ShaderProgram::end(RenderContext& context) {
  // The blocks must be freed before unbind, which nulls the only pointers to them that the context
  // keeps.
  if (vertexShader_) vertexShader_->freeConstantBlock(context, context.vertexConstants_);
  if (fragmentShader_) fragmentShader_->freeConstantBlock(context, context.pixelConstants_);
  unbind(context);
}

void ShaderProgram::bind(RenderContext& context) {
  bindStages(context);
  context.shaderProgram_ = this;
}

void ShaderProgram::unbind(RenderContext& context) {
  context.vertexConstants_ = nullptr;
  context.pixelConstants_ = nullptr;
  context.shaderProgram_ = nullptr;
}

void ShaderProgram::commit(RenderContext& context) {
  // The block pointers are also null after a plain bind, so a commit then uploads nothing.
  if (vertexShader_ && context.vertexConstants_) vertexShader_->upload(context, context.vertexConstants_);
  if (fragmentShader_ && context.pixelConstants_) fragmentShader_->upload(context, context.pixelConstants_);
}

void ShaderProgram::applyParams(RenderContext& context, std::span<const DataBufferParam> params) {
  for (const DataBufferParam& param : params) {
    // Starts at null for each parameter, so one naming another stage, or a stage without a shader,
    // is skipped and not sent to the shader of the parameter before it.
    ShaderObject* shader = nullptr;
    if (param.stage_ == DataBufferParam::kStageVertex) shader = vertexShader_;
    if (param.stage_ == DataBufferParam::kStagePixel) shader = fragmentShader_;
    if (shader) shader->assignDataBuffer(context, param);
  }
}

// ---- Constants ----

bool ShaderProgram::setConstant(RenderContext& context, std::uint32_t stage, const char* name, const void* source,
                                std::uint64_t bytes) {
  ShaderObject* shader = nullptr;
  if (stage == kStageVertex) shader = vertexShader_;
  if (stage == kStageFragment) shader = fragmentShader_;
  // A stage without a shader gives false, just as an unknown variable name does.
  return shader && shader->setConstant(context, name, source, bytes);
}

bool ShaderProgram::setFloats(RenderContext& context, std::uint32_t stage, const char* name, std::uint32_t,
                              std::uint32_t count, const float* source) {
  // count is in floats, so 3 floats make 12 bytes. Widening before the multiplication keeps a
  // large count from wrapping in 32 bits.
  return setConstant(context, stage, name, source, std::uint64_t{count} * 4);
}

bool ShaderProgram::setMatrix(RenderContext& context, std::uint32_t stage, const char* name, const void* source) {
  return setConstant(context, stage, name, source, 64);
}

bool ShaderProgram::setMatrix3x4(RenderContext& context, std::uint32_t stage, const char* name, const void* source) {
  return setConstant(context, stage, name, source, 48);
}

bool ShaderProgram::setMatrices(RenderContext& context, std::uint32_t stage, const char* name, const void* source,
                                std::uint32_t count) {
  // Multiplied in 64 bits: 0x04000000 matrices would come out as 0 bytes in 32-bit arithmetic.
  return setConstant(context, stage, name, source, std::uint64_t{count} * 64);
}

bool ShaderProgram::setVector4(RenderContext& context, std::uint32_t stage, const char* name, const void* source) {
  return setConstant(context, stage, name, source, 16);
}

bool ShaderProgram::setVector4Copy(RenderContext& context, std::uint32_t stage, const char* name, const void* source) {
  alignas(16) float copy[4] = {0.0f, 0.0f, 0.0f, 0.0f};
  if (source) std::memcpy(copy, source, sizeof(copy));
  // source is tested again because copy is never null: without the test a null source would write
  // four zeros and report success.
  return source && setConstant(context, stage, name, copy, sizeof(copy));
}

bool ShaderProgram::setVector3(RenderContext& context, std::uint32_t stage, const char* name, const void* source) {
  return setConstant(context, stage, name, source, 12);
}

bool ShaderProgram::setVector2(RenderContext& context, std::uint32_t stage, const char* name, const void* source) {
  return setConstant(context, stage, name, source, 8);
}

bool ShaderProgram::setInt(RenderContext& context, std::uint32_t stage, const char* name, std::int32_t value) {
  // Stores the integer's own bits, for a variable the shader declares as an integer; setIntAsFloat
  // serves float variables.
  return setConstant(context, stage, name, &value, sizeof(value));
}

bool ShaderProgram::setBool(RenderContext& context, std::uint32_t stage, const char* name, bool value) {
  const float f = value ? 1.0f : 0.0f;
  return setConstant(context, stage, name, &f, sizeof(f));
}

bool ShaderProgram::setIntAsFloat(RenderContext& context, std::uint32_t stage, const char* name, std::int32_t value) {
  // The value is converted, not reinterpreted: 3 arrives as 3.0f. Magnitudes above 2^24 may be
  // rounded.
  const auto f = static_cast<float>(value);
  return setConstant(context, stage, name, &f, sizeof(f));
}

// ---- Pixel-stage resources ----

void ShaderProgram::setTexture(RenderContext& context, std::uint32_t slot, const Texture* texture) {
  if (texture) texture->bindPixelStage(context.getContext(), slot);
}

void ShaderProgram::setSurface(RenderContext& context, std::uint32_t slot, const TextureSurface* surface) {
  // A surface can have a resource and still no view; that null also ends in setView's white
  // fallback.
  setView(context, slot, surface && surface->resource_ ? surface->shaderResourceView_ : nullptr);
}

void ShaderProgram::setView(RenderContext& context, std::uint32_t slot, d3d::ShaderResourceView* view) {
  // If there is no white texture either, the null view is bound, which empties the slot.
  if (!view) view = whiteView();
  context.getContext()->psSetShaderResources(slot, 1, &view);
  if (GraphicsDevice* device = GraphicsDevice::getInstance()) device->setSampler(context, slot, kSurfaceSampler);
}

void ShaderProgram::setSamplerIndex(RenderContext& context, std::uint32_t slot, std::uint32_t index) {
  if (GraphicsDevice* device = GraphicsDevice::getInstance()) device->setSampler(context, slot, index);
}

// ---- Fixed-function state ----

void ShaderProgram::setBlendMode(RenderContext& context, std::int32_t mode) {
  GraphicsDevice::setBlendMode(context, static_cast<std::uint32_t>(mode));
  // Relaxed order is enough because no other data is published through this value; with several
  // contexts, the last store wins.
  blendKind_.store(mode, std::memory_order_relaxed);
}

void ShaderProgram::setFillMode(RenderContext& context, std::uint32_t mode) { context.setFillMode(mode); }

void ShaderProgram::setInputLayout(d3d::InputLayout* layout) {
  // The new reference is taken before the old one is dropped. When layout is the one already held
  // with a count of 1, the count goes 1, 2, 1; the other order would reach 0 and destroy it.
  if (layout) layout->addRef();
  if (inputLayout_) inputLayout_->release();
  inputLayout_ = layout;
}

}  // namespace ovn
