/*
 * Lays a colour over the finished picture with one indexed quad whose opacity follows a pattern
 * texture. The constructor builds the quad, its layout and the shader pair once. prepareFrame then
 * copies the frame's settings into private fields, and Render moves them into the registered
 * shader parameters just before upload. The sub-buffer refresh and target set-up in Render happen
 * even when the transition itself is switched off or its resources are missing.
 */
#include "engine/postfx/post_fx_2d.h"

#include "engine/core/relaxed_access.h"
#include "engine/postfx/clip_quad.h"
#include "engine/postfx/shaders/post_fx_shaders.h"
#include "engine/render/config/render_config.h"
#include "engine/render/device/graphics_device.h"
#include "engine/render/device/render_context.h"
#include "engine/render/frame/render_manager.h"
#include "engine/render/frame/screen.h"
#include "engine/render/resource/texture.h"
#include "platform/d3d11/d3d11.h"

namespace ovn {

namespace d3d = platform::d3d11;
namespace m = math;
namespace shaders = postfx_shaders;

namespace {

constexpr std::uint32_t kLinearWrap = 1;

}  // namespace

PostFx2D::PostFx2D() : wvp_(m::matrixIdentity()) {
  // The lists refer to these members by address, so Render has to write the members before it
  // calls copyParams.
  vertexList_.add("wvp", 16, &wvp_);
  pixelList_.add("gColor", 4, color_);
  pixelList_.add("gWeight", 1, &weight_);
  shaders::registerPostFxKernels();
  const ShaderBytecode vs = postVertexShaderBytecode();
  const ShaderBytecode ps = shaders::shaderBytecode(shaders::Shader::TransitionPs);
  vertices_ = GraphicsDevice::createVertexBuffer(clip_quad::kVertices, 4 * sizeof(float), 4);
  indices_ = GraphicsDevice::createIndexBuffer16(clip_quad::kIndices, 6);
  // Direct3D checks an input layout against a vertex shader's input signature, so the layout is
  // made from the same bytecode as the shader pair.
  layout_ = GraphicsDevice::createInputLayout(clip_quad::kLayout, 2, vs.data, vs.size);
  if (!vertices_ || !indices_ || !layout_) {
    GraphicsDevice::destroyVertexBuffer(vertices_);
    GraphicsDevice::releaseIndexBuffer(indices_);
    GraphicsDevice::releaseInputLayout(layout_);
    // Nulling the pointers after the release makes isReady false and keeps the destructor from
    // releasing the same objects again.
    vertices_ = nullptr;
    indices_ = nullptr;
    layout_ = nullptr;
  }
  shader_.create(vs.data, vs.size, ps.data, ps.size);
}

PostFx2D::~PostFx2D() {
  GraphicsDevice::destroyVertexBuffer(vertices_);
  GraphicsDevice::releaseIndexBuffer(indices_);
  GraphicsDevice::releaseInputLayout(layout_);
  shader_.release();
}

void PostFx2D::prepareFrame(const RenderConfig& config, const Texture* pattern) {
  enabled_ = readSetting(config.postFx2DEnable_);
  fixedViewport_ = readSetting(config.fixedViewport_);
  for (int i = 0; i < 6; ++i) viewport_[i] = readSetting(config.fixedViewportRect[i]);
  for (int i = 0; i < 4; ++i) frameColor_[i] = readSetting(config.transitionColor[i]);
  frameWeight_ = readSetting(config.transitionWeight);
  // The view is borrowed without taking a reference, so the pattern texture has to outlive the
  // Render that uses it.
  pattern_ = pattern ? pattern->getSurface().shaderResourceView_ : nullptr;
}

void PostFx2D::Render(RenderContext& context) {
  RenderManager* manager = RenderManager::getInstance();
  GraphicsDevice* device = GraphicsDevice::getInstance();
  Screen* screen = context.getScreen();
  // This test comes before beginEvent, so leaving early does not unbalance the event markers.
  if (!manager || !device || !screen) return;
  context.beginEvent(u"PostFx2D::Render()");
  manager->RenderSubbuffer(context, 0, 0);
  context.setDepthState(false, d3d::kComparisonAlways, false);
  device->setRenderTargets(context, screen->getSubBufferTarget(Screen::kFinalBuffer), screen->getDepthBufferTarget());
  if (fixedViewport_) {
    // The six settings are in Direct3D viewport order: left, top, width, height, minimum depth,
    // maximum depth.
    const d3d::Viewport viewport{viewport_[0], viewport_[1], viewport_[2], viewport_[3], viewport_[4], viewport_[5]};
    context.getContext()->rsSetViewports(1, &viewport);
  }
  if (enabled_ && isReady()) {
    shader_.bind(context, layout_);
    wvp_ = m::matrixIdentity();
    for (int i = 0; i < 4; ++i) color_[i] = frameColor_[i];
    weight_ = frameWeight_;
    shader_.copyParams(context, vertexList_.entries(), pixelList_.entries());
    context.getContext()->psSetShaderResources(0, 1, &pattern_);
    device->setSampler(context, 0, kLinearWrap);
    context.setBlendEnable(true);
    // Standard alpha blending: at alpha 0.25, a colour of 1.0 over a picture value of 0.2 gives
    // 0.25 + 0.75 * 0.2 = 0.4.
    context.setBlendFunc(d3d::kBlendSrcAlpha, d3d::kBlendInvSrcAlpha, d3d::kBlendOpAdd);
    context.setBlendFuncAlpha(d3d::kBlendZero, d3d::kBlendOne, d3d::kBlendOpAdd);
    shader_.commit(context);
    GraphicsDevice::setVertexBuffers(context, vertices_);
    GraphicsDevice::setIndexBuffer(context, indices_, d3d::kFormatR16Uint);
    GraphicsDevice::setInputLayout(context, layout_);
    GraphicsDevice::drawIndexed(context, d3d::kTopologyTriangleList, 0, 6);
    d3d::ShaderResourceView* none = nullptr;
    // Clears slot 0 so the pattern does not stay bound for later passes.
    context.getContext()->psSetShaderResources(0, 1, &none);
  }
  device->unbindRenderTargets(context);
  context.endEvent();
}

}  // namespace ovn
