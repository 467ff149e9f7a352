/*
 * Draws each visible lens flare as textured quads blended additively onto the bound colour target.
 * setUp must succeed first: it registers the two shader parameters, builds the shader pair and has
 * create make the shared quad. drawFlares then turns each flare's world position into target
 * pixels, writes the placement and colour into wvp_ and diffuse_, and copies them to the shader
 * before each draw. Those two members are therefore scratch space that changes from quad to quad.
 */
#include "engine/postfx/lens_flare_shader.h"

#include <cmath>
#include <new>

#include "engine/core/memory.h"
#include "engine/postfx/clip_quad.h"
#include "engine/postfx/post_fx_targets.h"
#include "engine/postfx/shaders/post_fx_shaders.h"
#include "engine/render/device/graphics_device.h"
#include "engine/render/device/render_context.h"
#include "engine/render/frame/render_manager.h"
#include "engine/render/frame/screen.h"
#include "engine/render/light/lens_flare_manager.h"
#include "engine/render/resource/texture.h"
#include "platform/d3d11/d3d11.h"

namespace ovn {

namespace d3d = platform::d3d11;
namespace m = math;
namespace shaders = postfx_shaders;

namespace {

// Pixels of a flare's half height per unit of its size factor.
constexpr float kPixelsPerSize = 150.0f;

}  // namespace

LensFlareShader::~LensFlareShader() { release(); }

bool LensFlareShader::setUp() {
  if (ready_) return true;
  // An earlier setUp may have failed after filling the lists; clearing them keeps a retry from
  // registering the parameters twice.
  vertexList_.clear();
  pixelList_.clear();
  vertexList_.add("wvp", 16, &wvp_);
  pixelList_.add("gDiffuse", 4, diffuse_);
  shaders::registerPostFxKernels();
  // A pair left from a failed attempt is reused, so a retry neither allocates it again nor
  // recreates shaders that already exist.
  if (!flare_) {
    void* block = memory::allocateAlignedFrom(alignof(PostShader), sizeof(PostShader), "LENSFLARE",
                                              memory::getCurrentAllocator());
    if (!block) return false;
    flare_ = new (block) PostShader();
  }
  const ShaderBytecode vs = postVertexShaderBytecode();
  const ShaderBytecode ps = shaders::shaderBytecode(shaders::Shader::FlarePs);
  if (!flare_->isCreated() && !flare_->create(vs.data, vs.size, ps.data, ps.size)) return false;
  if (!create()) return false;
  ready_ = true;
  return true;
}

// Leaves the quad's buffers and layout alone, so if they still exist a later setUp rebuilds only
// the shader pair. Calling it twice is harmless because flare_ is nulled.
void LensFlareShader::release() {
  if (flare_) {
    flare_->~PostShader();
    memory::release(flare_);
    flare_ = nullptr;
  }
  ready_ = false;
}

bool LensFlareShader::create() {
  if (quadVertices_ && quadIndices_ && quadLayout_) return true;
  // Drops whatever part of the quad an incomplete attempt left, so the three objects are always
  // made together.
  releaseQuad();
  const ShaderBytecode vs = postVertexShaderBytecode();
  quadVertices_ = GraphicsDevice::createVertexBuffer(clip_quad::kVertices, 4 * sizeof(float), 4);
  quadIndices_ = GraphicsDevice::createIndexBuffer16(clip_quad::kIndices, 6);
  quadLayout_ = GraphicsDevice::createInputLayout(clip_quad::kLayout, 2, vs.data, vs.size);
  if (quadVertices_ && quadIndices_ && quadLayout_) return true;
  releaseQuad();
  return false;
}

void LensFlareShader::drawFlares(RenderContext& context) {
  RenderManager* manager = RenderManager::getInstance();
  const LensFlareManager* flares = manager ? manager->lensFlareManager_ : nullptr;
  if (!flares || flares->renderFlares().empty() || !flare_ || !ready_) return;
  Screen* screen = context.getScreen();
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  if (!screen || !postfx::colorTargetSize(context, &width, &height)) return;
  flare_->bind(context, quadLayout_);
  context.setBlendEnable(true);
  context.setBlendFunc(d3d::kBlendSrcAlpha, d3d::kBlendOne, d3d::kBlendOpAdd);
  context.setBlendFuncAlpha(d3d::kBlendZero, d3d::kBlendOne, d3d::kBlendOpAdd);
  // Maps target pixels to clip space with y running down: pixel (0, 0) goes to (-1, 1) and (width,
  // height) to (1, -1).
  const m::Matrix4 projection =
      m::orthoOffCenter(0.0f, static_cast<float>(width), static_cast<float>(height), 0.0f, -1.0f, 1.0f);
  for (const auto& [id, flare] : flares->renderFlares()) {
    (void)id;
    if (!flare.ready_ || !flare.enabled_) continue;
    const float intensity = flare.fade_.current();
    // Written as a negation so that an intensity that is not a number is skipped too.
    if (!(intensity > 0.0f)) continue;
    const m::Vector4 ndc = screen->worldToNdc(flare.position_, true);
    if (!std::isfinite(ndc.x) || !std::isfinite(ndc.y)) continue;
    // On a 1920 x 1080 target, ndc (0, 0.5) becomes pixel (960, 270); y is flipped because ndc y
    // points up.
    const float x = (ndc.x + 1.0f) * 0.5f * static_cast<float>(width);
    const float y = (1.0f - ndc.y) * 0.5f * static_cast<float>(height);
    diffuse_[0] = flare.color_.x;
    diffuse_[1] = flare.color_.y;
    diffuse_[2] = flare.color_.z;
    diffuse_[3] = intensity;
    // The quad spans -1 to 1, so s is half the height: size 2 gives s = 300 and a quad 600 pixels
    // high, and a 256 x 128 texture makes it 1200 wide.
    const float s = flare.size_ * kPixelsPerSize;
    for (Texture* texture : flare.flareTextures_) {
      if (!texture) continue;
      const std::uint32_t tw = texture->getSurface().getWidth();
      const std::uint32_t th = texture->getSurface().getHeight();
      const float aspect = th != 0 ? static_cast<float>(tw) / static_cast<float>(th) : 1.0f;
      m::Matrix4 place = m::matrixIdentity();
      place.row[0] = m::Vector4{s * aspect, 0.0f, 0.0f, 0.0f};
      place.row[1] = m::Vector4{0.0f, s, 0.0f, 0.0f};
      place.row[2] = m::Vector4{0.0f, 0.0f, s, 0.0f};
      place.row[3] = m::Vector4{x, y, 0.0f, 1.0f};
      // Vectors are rows here, so the quad is first scaled and moved in pixels, then projected;
      // the reverse order would apply pixel offsets in clip space.
      wvp_ = m::matrixMultiply(place, projection);
      flare_->copyParams(context, vertexList_.entries(), pixelList_.entries());
      texture->bindPixelStage(context.getContext(), 0);
      draw(context, flare_);
    }
  }
  // Clears slot 0 so that the last flare's texture does not stay bound for later passes.
  d3d::ShaderResourceView* none = nullptr;
  context.getContext()->psSetShaderResources(0, 1, &none);
}

}  // namespace ovn
