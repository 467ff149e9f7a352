/*
 * Copies a colour source, chosen by number, into this object's own render target by drawing three
 * indices through a built-in copy shader. resolve first gathers the source view, the program, the
 * vertices and the indices, partly through static hooks that other objects fill in, and gives up
 * before changing any context state when one is absent. It then binds the target, draws, and
 * unbinds target and source again. create must have run before resolve. With tracking on, each
 * completed resolve stores the present count that hasFrameAdvanced later asks the graphics context
 * about.
 */
#include "engine/render/resource/resolve_texture.h"

#include "engine/core/vector_math.h"
#include "engine/render/config/render_config.h"
#include "engine/render/device/graphics_context.h"
#include "engine/render/device/graphics_device.h"
#include "engine/render/device/render_context.h"
#include "engine/render/resource/shader_manager.h"
#include "engine/render/resource/shader_program.h"
#include "platform/d3d11/d3d11.h"

namespace ovn {

namespace d3d = platform::d3d11;

ResolveTexture::Hooks ResolveTexture::hooks;

namespace {

constexpr std::uint32_t kResolveTextureStagePixel = ShaderProgram::kStageFragment;
// Entries of a render-target set's view table the scene kinds copy.
constexpr std::uint32_t kSceneColorEntry = 10;
constexpr std::uint32_t kSceneLowEntry = 11;
// The shared sampler the copy reads its source with.
constexpr std::uint32_t kCopySampler = 1;
constexpr std::uint32_t kIndexFormat16 = d3d::kFormatR16Uint;  // 57

d3d::ShaderResourceView* sourceView(RenderContext& context, std::uint32_t kind) {
  const ResolveTexture::Hooks& hooks = ResolveTexture::hooks;
  switch (kind) {
    case ResolveTexture::kSceneColor:
      return hooks.targetSetView ? hooks.targetSetView(context, kSceneColorEntry) : nullptr;
    case ResolveTexture::kSceneLow:
    case ResolveTexture::kSceneLowKeyed:
      return hooks.targetSetView ? hooks.targetSetView(context, kSceneLowEntry) : nullptr;
    case ResolveTexture::kRenderTarget2D:
      return hooks.renderTarget2DView ? hooks.renderTarget2DView() : nullptr;
    case ResolveTexture::kBackBuffer: {
      GraphicsContext* graphics = GraphicsContext::getInstance();
      return graphics ? graphics->getBackBufferResourceView() : nullptr;
    }
    // A kind above 4 ends here, and the null view makes resolve return false.
    default:
      return nullptr;
  }
}

}  // namespace

void ResolveTexture::release() { Texture::release(); }

// kind picks a pixel format here and is unrelated to the Kind values of resolve: 3 means four
// 32-bit float channels here, but the 2D render target there.
bool ResolveTexture::create(std::uint32_t width, std::uint32_t height, const char*, std::uint32_t kind) {
  std::uint32_t format = d3d::kFormatB8G8R8A8Unorm;
  switch (kind) {
    case 1: format = d3d::kFormatB8G8R8X8Unorm; break;
    case 2: format = d3d::kFormatR16G16B16A16Float; break;
    case 3: format = d3d::kFormatR32G32B32A32Float; break;
    default: break;
  }
  // The old target goes first, so create may be called again on the same object with another size
  // or format.
  Texture::release();
  createRenderTarget(width, height, format);
  created_ = 1;
  trackFrame_ = 0;
  return true;
}

bool ResolveTexture::createTracked(std::uint32_t width, std::uint32_t height, const char* label,
                                   std::uint32_t kind) {
  create(width, height, label, kind);
  // Set after create, which clears the flag; in the other order tracking would stay off.
  trackFrame_ = 1;
  return true;
}

bool ResolveTexture::hasFrameAdvanced() const {
  GraphicsContext* graphics = GraphicsContext::getInstance();
  if (!graphics) return false;
  // Only tracked resolves refresh lastResolveFrame_; without them this asks about the value
  // already held, 0 at the start.
  return graphics->isFrameFinished(lastResolveFrame_);
}

bool ResolveTexture::resolve(RenderContext& context, std::uint32_t kind) {
  if (!created_) return false;
  d3d::ShaderResourceView* source = sourceView(context, kind);
  if (!source) return false;
  ShaderManager* shaders = ShaderManager::getInstance();
  // keying_ alone selects the chroma-key program. kSceneLowKeyed reads the same view as kSceneLow
  // and does not switch keying on.
  ShaderProgram* program = shaders ? shaders->getShader(keying_ ? kKeyedCopyShader : kCopyShader) : nullptr;
  const VertexBufferDX11* vertices = hooks.fullScreenVertices ? hooks.fullScreenVertices() : nullptr;
  d3d::Buffer* indices = hooks.fullScreenIndices ? hooks.fullScreenIndices() : nullptr;
  // Without the copy program or the triangle there is nothing to draw with.
  if (!program || !vertices || !indices) return false;
  GraphicsDevice* device = GraphicsDevice::getInstance();

  // The comparison passes at every depth and culling is off, so neither earlier depth nor the
  // triangle's winding can drop pixels of the copy.
  context.setDepthState(true, d3d::kComparisonAlways, false);
  context.setCullMode(d3d::kCullNone);
  if (device) {
    device->setRenderTargets(context, surface_.renderTargetView_, nullptr);
  } else {
    context.setRenderTarget(surface_.renderTargetView_);
    context.setDepthTarget(nullptr);
  }

  program->begin(context);
  program->setBlendMode(context, GraphicsDevice::kBlendOff);
  // (1, 0) keeps the source's alpha while the post effects ask for it;
  // (1, 1) makes the copy opaque.
  const bool keepAlpha = hooks.postEffectFlags && (hooks.postEffectFlags() & 0x1) != 0;
  // The shader adds the second value to alpha: a source alpha of 0.25 comes out as 0.25 or as
  // 1.25, which a UNORM target stores as 1.
  const float exposure[2] = {1.0f, keepAlpha ? 0.0f : 1.0f};
  program->setFloats(context, kResolveTextureStagePixel, "exposure", 0, 2, exposure);
  if (keying_) {
    const RenderConfig* config = RenderConfig::getInstance();
    // Without a config the keyed program still runs, with keying disabled and zero vectors, so it
    // acts as the plain copy.
    const bool enable = config && config->isChromaKeyEnabled();
    const math::Vector4 keyColor = config ? config->getKeyColor() : math::Vector4{};
    const math::Vector4 threshold = config ? config->getHsvThreshold() : math::Vector4{};
    program->setBool(context, kResolveTextureStagePixel, "enableKeying", enable);
    program->setVector3(context, kResolveTextureStagePixel, "keyColor", &keyColor.x);
    program->setVector3(context, kResolveTextureStagePixel, "hsvThreshold", &threshold.x);
  }

  d3d::DeviceContext* raw = context.getContext();
  raw->psSetShaderResources(0, 1, &source);
  d3d::SamplerState* sampler = device ? device->getSampler(kCopySampler) : nullptr;
  raw->psSetSamplers(0, 1, &sampler);
  GraphicsDevice::setVertexBuffers(context, vertices);
  GraphicsDevice::setIndexBuffer(context, indices, kIndexFormat16);
  GraphicsDevice::drawIndexed(context, d3d::kTopologyTriangleList, 0, 3);

  program->end(context);
  if (device) {
    device->unbindRenderTargets(context);
  } else {
    context.setRenderTarget(nullptr);
  }
  // The earlier depth state is not saved: less-equal is set whatever was there before, and the
  // cull mode stays at none for the next draw.
  context.setDepthState(true, d3d::kComparisonLessEqual, true);

  // The source may be rendered into next: leave no pixel-stage view bound.
  d3d::ShaderResourceView* nulls[d3d::kShaderResourceSlots] = {};
  raw->psSetShaderResources(0, d3d::kShaderResourceSlots, nulls);

  if (trackFrame_) {
    GraphicsContext* graphics = GraphicsContext::getInstance();
    lastResolveFrame_ = graphics ? graphics->getPresentCount() : 0;
  }
  return true;
}

}  // namespace ovn
