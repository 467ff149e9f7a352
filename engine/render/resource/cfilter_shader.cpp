/*
 * Builds five vertex and pixel shader pairs from blobs compiled at build time, plus a set of
 * square render targets, and draws a source texture through a pair with one screen-covering
 * triangle. initialize() must succeed before render() draws anything, because created_ gates the
 * drawing. The shader constants live in member fields registered by address, and render()
 * refreshes some of them from the render configuration. The first render() after set-up only
 * clears targets; later calls draw the source into targets_[5] through pair 4. Shaders and targets
 * are torn down together, while the triangle's buffers and input layout last until destruction.
 */
#include "engine/render/resource/cfilter_shader.h"

#include <new>

#include "engine/core/memory.h"
#include "engine/render/config/render_config.h"
#include "engine/render/device/graphics_device.h"
#include "engine/render/device/graphics_heap.h"
#include "engine/render/device/render_context.h"
#include "engine/render/device/vertex_buffer.h"
#include "engine/render/resource/shader_object.h"
#include "platform/d3d11/d3d11.h"
#include "platform/d3d11/shader_blob.h"

namespace ovn {

namespace d3d = platform::d3d11;
namespace m = math;

namespace {

constexpr const char* kTag = "CFILTER SHADER";
// Three x, y corners already in clip space. The long edge is the line x + y = 2, which passes
// through (1, 1), so the triangle covers the whole -1 to 1 square and the parts outside it are
// clipped.
constexpr float kTriangle[6] = {-1.0f, -1.0f, 3.0f, -1.0f, -1.0f, 3.0f};
constexpr std::uint16_t kTriangleIndices[3] = {0, 1, 2};
constexpr d3d::InputElementDesc kTriangleLayout[1] = {
    {"POSITION", 0, d3d::kFormatR32G32Float, 0, 0, d3d::kInputPerVertexData, 0}};
// The eight shaders take ids 0x340 to 0x347, beyond the built-in vertex ids (0x100 to 0x112) and
// pixel ids (0x200 to 0x228).
constexpr std::uint32_t kKernelBase = 0x340;

// ---- The built-in blobs of the five pairs ----
constexpr std::uint8_t kXY = 0x3;
constexpr d3d::SignatureDecl in(const char* semantic, std::uint32_t index, std::uint32_t reg, std::uint8_t mask = 0xF) {
  return d3d::parameter(semantic, index, reg, d3d::kSystemValueUndefined, mask);
}
constexpr d3d::SignatureDecl kSvPosition = d3d::parameter("SV_POSITION", 0, 0, d3d::kSystemValuePosition);
constexpr d3d::SignatureDecl kSvTarget = d3d::parameter("SV_TARGET", 0, 0, d3d::kSystemValueTarget);

constexpr d3d::SignatureDecl kVsInQuad[] = {in("POSITION", 0, 0, kXY), in("TEXCOORD", 0, 1, kXY)};
constexpr d3d::SignatureDecl kVsInTriangle[] = {in("POSITION", 0, 0, kXY)};
// Each output array is also passed as the input signature of the pixel shaders paired with it, so
// both sides of a pair agree on registers by construction. An edit here changes both stages.
constexpr d3d::SignatureDecl kOut5[] = {kSvPosition,           in("TEXCOORD", 0, 1, kXY), in("TEXCOORD", 1, 2, kXY),
                                        in("TEXCOORD", 2, 3, kXY), in("TEXCOORD", 3, 4, kXY), in("TEXCOORD", 4, 5, kXY)};
constexpr d3d::SignatureDecl kOut9[] = {kSvPosition,           in("TEXCOORD", 0, 1, kXY), in("TEXCOORD", 1, 2, kXY),
                                        in("TEXCOORD", 2, 3, kXY), in("TEXCOORD", 3, 4, kXY), in("TEXCOORD", 4, 5, kXY),
                                        in("TEXCOORD", 5, 6, kXY), in("TEXCOORD", 6, 7, kXY), in("TEXCOORD", 7, 8, kXY),
                                        in("TEXCOORD", 8, 9, kXY)};
constexpr d3d::SignatureDecl kOut1[] = {kSvPosition, in("TEXCOORD", 0, 1, kXY)};
constexpr d3d::SignatureDecl kPsOut[] = {kSvTarget};

// The variables end at byte 72 (64 + 8). Constant buffers are sized in 16-byte steps, hence the 80
// below; the smaller buffers round up to 16 the same way.
constexpr d3d::VariableDecl kWvpVars[] = {d3d::variable("wvp", 0, 64), d3d::variable("texelSize", 64, 8)};
constexpr d3d::ConstantBufferDecl kWvpCb[] = {d3d::constantBuffer("$Globals", 80, 0, kWvpVars)};
constexpr d3d::VariableDecl kGlowVars[] = {d3d::variable("Glowness2", 0, 4)};
constexpr d3d::ConstantBufferDecl kGlowCb[] = {d3d::constantBuffer("$Globals", 16, 0, kGlowVars)};
constexpr d3d::VariableDecl kBlendVars[] = {d3d::variable("ClampValue", 0, 4), d3d::variable("GlowBright", 4, 4),
                                            d3d::variable("TrailDrop", 8, 4)};
constexpr d3d::ConstantBufferDecl kBlendCb[] = {d3d::constantBuffer("$Globals", 16, 0, kBlendVars)};
constexpr d3d::VariableDecl kExposureVars[] = {d3d::variable("exposure", 0, 8)};
constexpr d3d::ConstantBufferDecl kExposureCb[] = {d3d::constantBuffer("$Globals", 16, 0, kExposureVars)};

constexpr d3d::BindingDecl kColorMap[] = {d3d::sampler("samp0", 0), d3d::texture("colorMap", 0)};
constexpr d3d::BindingDecl kColorMaskMaps[] = {d3d::sampler("samp0", 0), d3d::sampler("samp1", 1),
                                               d3d::texture("colorMap", 0), d3d::texture("maskMap", 1)};
constexpr d3d::BindingDecl kBlendMaps[] = {d3d::sampler("samp0", 0), d3d::sampler("samp1", 1),
                                           d3d::texture("blendMap", 0), d3d::texture("finalBlurMap", 1)};

constexpr d3d::ShaderDecl kVs5 = d3d::graphicsShader(d3d::kStageVertex, kKernelBase + 0, kVsInQuad, kOut5, kWvpCb);
constexpr d3d::ShaderDecl kVs9 = d3d::graphicsShader(d3d::kStageVertex, kKernelBase + 1, kVsInQuad, kOut9, kWvpCb);
constexpr d3d::ShaderDecl kVsTriangle = d3d::graphicsShader(d3d::kStageVertex, kKernelBase + 2, kVsInTriangle, kOut1);
constexpr d3d::ShaderDecl kPs0 = d3d::graphicsShader(d3d::kStagePixel, kKernelBase + 3, kOut5, kPsOut, {}, kColorMap);
constexpr d3d::ShaderDecl kPs1 = d3d::graphicsShader(d3d::kStagePixel, kKernelBase + 4, kOut5, kPsOut, {}, kColorMaskMaps);
constexpr d3d::ShaderDecl kPs2 =
    d3d::graphicsShader(d3d::kStagePixel, kKernelBase + 5, kOut9, kPsOut, kGlowCb, kColorMaskMaps);
constexpr d3d::ShaderDecl kPs3 = d3d::graphicsShader(d3d::kStagePixel, kKernelBase + 6, kOut1, kPsOut, kBlendCb, kBlendMaps);
constexpr d3d::ShaderDecl kPs4 = d3d::graphicsShader(d3d::kStagePixel, kKernelBase + 7, kOut1, kPsOut, kExposureCb, kColorMap);

// Decl is a reference parameter, so the declarations must have static storage, as the
// namespace-scope constants above do. The bytes are a static member, so pointers into them stay
// valid for the whole run, and two uses of one declaration share a single array.
template <const d3d::ShaderDecl& Decl>
struct Compiled {
  static constexpr auto kBytes = d3d::compileShaderBlob<Decl>();
};
struct Blob {
  const std::uint8_t* data;
  std::uint32_t size;
};
template <const d3d::ShaderDecl& Decl>
constexpr Blob blob() {
  return Blob{Compiled<Decl>::kBytes.data(), static_cast<std::uint32_t>(Compiled<Decl>::kBytes.size())};
}
// The row is the pair index used throughout the class; column 0 is the vertex shader and column 1
// the pixel shader. Reordering rows also means changing the constants set up in initialize(), the
// layout source in create() and the pair drawn by render().
constexpr Blob kPairs[CFilterShader::kPairCount][2] = {{blob<kVs5>(), blob<kPs0>()},
                                                       {blob<kVs5>(), blob<kPs1>()},
                                                       {blob<kVs9>(), blob<kPs2>()},
                                                       {blob<kVsTriangle>(), blob<kPs3>()},
                                                       {blob<kVsTriangle>(), blob<kPs4>()}};

// Maps a 256-unit square with y pointing down to clip space, for row vectors with the translation
// in the last row. For example x = 256 gives 256/128 - 1 = 1, and y = 256 gives 1 - 256/128 = -1.
m::Matrix4 workTargetProjection() {
  // Left 0, right 256, bottom 256, top 0, near -1, far 1.
  m::Matrix4 p = m::matrixIdentity();
  p.row[0] = m::Vector4{1.0f / 128.0f, 0.0f, 0.0f, 0.0f};
  p.row[1] = m::Vector4{0.0f, -1.0f / 128.0f, 0.0f, 0.0f};
  p.row[2] = m::Vector4{0.0f, 0.0f, -1.0f, 0.0f};
  p.row[3] = m::Vector4{-1.0f, 1.0f, 0.0f, 1.0f};
  return p;
}

}  // namespace

CFilterShader::CFilterShader() : wvp_(m::matrixIdentity()), projection_(workTargetProjection()) {}

// release() does nothing unless set-up succeeded, so releasePartial() is called as well. The
// triangle resources are freed here because neither of those calls touches them.
CFilterShader::~CFilterShader() {
  release();
  releasePartial();
  GraphicsDevice::destroyVertexBuffer(triangleVertices_);
  triangleVertices_ = nullptr;
  GraphicsDevice::releaseIndexBuffer(triangleIndices_);
  triangleIndices_ = nullptr;
  GraphicsDevice::releaseInputLayout(triangleLayout_);
  triangleLayout_ = nullptr;
}

// Returns true at once if already set up. After a failure created_ stays 0, so a later call tries
// again from the start.
bool CFilterShader::initialize() {
  if (created_) return true;
  glowBright_ = 0.8f;
  trailDrop_ = 0.75f;
  glowness2_ = 3.0f;
  clampValue_ = 0.8f;
  texelSize_[0] = texelSize_[1] = 1.0f / 256.0f;
  for (std::int32_t pair = 0; pair < kPairCount; ++pair) {
    // Emptying the lists first keeps a repeated set-up from registering the same variables twice.
    vertexConstants_[pair].clear();
    pixelConstants_[pair].clear();
    // Only pairs 0 to 2 use a vertex shader that declares a constant buffer; pairs 3 and 4 share
    // the triangle one, which has none. Names and float counts follow the declarations: 16 floats
    // are the 64 bytes of wvp.
    if (pair <= 2) {
      vertexConstants_[pair].add("wvp", 16, &wvp_);
      vertexConstants_[pair].add("texelSize", 2, texelSize_);
    }
  }
  pixelConstants_[2].add("Glowness2", 1, &glowness2_);
  pixelConstants_[3].add("ClampValue", 1, &clampValue_);
  pixelConstants_[3].add("GlowBright", 1, &glowBright_);
  pixelConstants_[3].add("TrailDrop", 1, &trailDrop_);
  pixelConstants_[4].add("exposure", 2, exposure_);

  bool ok = graphics::getAllocator() != nullptr;
  for (std::int32_t pair = 0; pair < kPairCount && ok; ++pair) {
    if (!shaders_[pair]) {
      // The object is built in place in memory from the graphics allocator, so it must be ended by
      // an explicit destructor call and memory::release(), never by delete.
      void* block = memory::allocateAlignedFrom(alignof(PostShader), sizeof(PostShader), kTag, graphics::getAllocator());
      if (!block) {
        ok = false;
        break;
      }
      shaders_[pair] = new (block) PostShader();
    }
    ok = shaders_[pair]->create(kPairs[pair][0].data, kPairs[pair][0].size, kPairs[pair][1].data, kPairs[pair][1].size);
  }
  for (TextureSurface& target : targets_) {
    ok = ok && target.createRenderTarget(kTargetSize, kTargetSize, kTargetFormat, 1);
  }
  ok = ok && create();
  if (!ok) {
    // release() would return immediately here because created_ is still 0.
    releasePartial();
    return false;
  }
  created_ = 1;
  clearPending_ = 1;
  return true;
}

// Existing triangle resources are kept, so setting up again after release() reuses them. If one of
// the three is missing, all are freed and nulled, leaving either the full set or none.
bool CFilterShader::create() {
  if (!PostFxResource::create()) return false;
  if (!triangleVertices_) triangleVertices_ = GraphicsDevice::createVertexBuffer(kTriangle, 2 * sizeof(float), 3);
  if (!triangleIndices_) triangleIndices_ = GraphicsDevice::createIndexBuffer16(kTriangleIndices, 3);
  if (!triangleLayout_) {
    // An input layout is matched against a vertex shader's input signature. Pair 4 has the same
    // vertex shader as pair 3, so one layout serves both.
    const Blob& vs = kPairs[3][0];
    triangleLayout_ = GraphicsDevice::createInputLayout(kTriangleLayout, 1, vs.data, vs.size);
  }
  if (triangleVertices_ && triangleIndices_ && triangleLayout_) return true;
  GraphicsDevice::destroyVertexBuffer(triangleVertices_);
  GraphicsDevice::releaseIndexBuffer(triangleIndices_);
  GraphicsDevice::releaseInputLayout(triangleLayout_);
  triangleVertices_ = nullptr;
  triangleIndices_ = nullptr;
  triangleLayout_ = nullptr;
  return false;
}

void CFilterShader::releasePartial() {
  // The loop variable is a reference to the array slot, so setting it to null clears shaders_
  // itself and a second call skips the entry.
  for (PostShader*& shader : shaders_) {
    if (!shader) continue;
    shader->~PostShader();
    memory::release(shader);
    shader = nullptr;
  }
  for (TextureSurface& target : targets_) target.release();
}

void CFilterShader::release() {
  if (!created_) return;
  releasePartial();
  created_ = 0;
}

// Draws one pair over the whole target. The pair indexes shaders_ unchecked, so it must be below
// kPairCount, and the layout bound here suits only pairs 3 and 4, whose vertex shader takes a lone
// POSITION.
void CFilterShader::drawTriangle(RenderContext& context, std::int32_t pair, TextureSurface& target,
                                 d3d::ShaderResourceView* input) {
  GraphicsDevice* device = GraphicsDevice::getInstance();
  if (!device || !shaders_[pair] || !target.renderTargetView_) return;
  device->setRenderTargets(context, target.renderTargetView_, nullptr);
  shaders_[pair]->bind(context, triangleLayout_);
  context.getContext()->psSetShaderResources(0, 1, &input);
  GraphicsDevice::setVertexBuffers(context, triangleVertices_);
  GraphicsDevice::setIndexBuffer(context, triangleIndices_, d3d::kFormatR16Uint);
  GraphicsDevice::drawIndexed(context, d3d::kTopologyTriangleList, 0, 3);
  // Direct3D 11 does not allow a texture to be bound as shader input and render target at once, so
  // the input slot is emptied and the target unbound before a later pass swaps their roles.
  d3d::ShaderResourceView* none = nullptr;
  context.getContext()->psSetShaderResources(0, 1, &none);
  device->unbindRenderTargets(context);
}

void CFilterShader::render(RenderContext& context, d3d::ShaderResourceView* source) {
  // Without a configuration the values from initialize(), or from the last configuration read,
  // stay in force. The clamp value comes from the field called cutoff.
  if (const RenderConfig* config = RenderConfig::getInstance()) {
    glowBright_ = config->glowBright;
    trailDrop_ = config->trailDrop;
    glowness2_ = config->glowness2;
    clampValue_ = config->cutoff;
  }
  // A failed set-up leaves pairs or targets missing: the filter stays off.
  if (!created_) return;
  GraphicsDevice* device = GraphicsDevice::getInstance();
  // Runs once after each successful set-up. This call returns without drawing, so targets_[5]
  // receives its first image on the next one.
  if (clearPending_) {
    for (std::int32_t i = 0; i < 3; ++i) {
      if (device && targets_[i].renderTargetView_) {
        device->setRenderTargets(context, targets_[i].renderTargetView_, nullptr);
        context.clearColor(0.0f, 0.0f, 0.0f, 0.0f);
        device->unbindRenderTargets(context);
      }
    }
    clearPending_ = 0;
    return;
  }
  // The trail and glow passes over targets 0 to 4 come with the post-effect
  // chain's colour filter; until then the result is the source copied
  // through the exposure pair.
  wvp_ = projection_;
  drawTriangle(context, 4, targets_[5], source);
}

}  // namespace ovn
