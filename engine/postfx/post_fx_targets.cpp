/*
 * Runs the full-screen draws of the post effects and supplies what they need: sizes read through
 * views, quad matrices, samplers and shader pairs. An effect makes its pairs with createPair,
 * hands them to runPass for each draw and gives them back with releasePair. Nothing is kept here
 * between calls; the device and graphics context are looked up each time they are needed.
 */
#include "engine/postfx/post_fx_targets.h"

#include <algorithm>
#include <new>

#include "engine/core/memory.h"
#include "engine/render/device/graphics_context.h"
#include "engine/render/device/graphics_device.h"
#include "engine/render/device/render_context.h"
#include "engine/render/resource/texture_surface.h"
#include "platform/d3d11/d3d11.h"

namespace ovn::postfx {

namespace d3d = platform::d3d11;

namespace {

// The shared sampler index of linear filtering with clamped addressing.
constexpr std::uint32_t kLinearClamp = 3;

bool resourceSize(d3d::View* view, std::uint32_t* width, std::uint32_t* height) {
  *width = 0;
  *height = 0;
  if (!view) return false;
  d3d::Resource* resource = nullptr;
  // getResource adds a reference, so release below must run for every resource type, or the
  // texture would outlive its owners.
  view->getResource(&resource);
  if (!resource) return false;
  bool known = false;
  // The check guards the downcast. The description is the whole texture's, so a view of level 2 of
  // a 960-wide texture still gives 960, not 240.
  if (resource->getType() == d3d::kResourceDimensionTexture2D) {
    d3d::Texture2DDesc desc;
    static_cast<d3d::Texture2D*>(resource)->getDesc(&desc);
    *width = desc.width;
    *height = desc.height;
    known = true;
  }
  resource->release();
  return known;
}

}  // namespace

bool textureSize(d3d::ShaderResourceView* view, std::uint32_t* width, std::uint32_t* height) {
  return resourceSize(view, width, height);
}

bool targetSize(d3d::RenderTargetView* view, std::uint32_t* width, std::uint32_t* height) {
  return resourceSize(view, width, height);
}

bool colorTargetSize(const RenderContext& context, std::uint32_t* width, std::uint32_t* height) {
  return targetSize(context.getColorTarget(), width, height);
}

void bindLinearClamp(RenderContext& context, std::uint32_t count) {
  GraphicsDevice* device = GraphicsDevice::getInstance();
  if (!device) return;
  for (std::uint32_t slot = 0; slot < count; ++slot) device->setSampler(context, slot, kLinearClamp);
}

void unbindPixelResources(RenderContext& context, std::uint32_t count) {
  d3d::ShaderResourceView* none[16] = {};
  // Keeps count within the null array; slots from 16 up stay as they were.
  if (count > 16) count = 16;
  context.getContext()->psSetShaderResources(0, count, none);
}

void renderSize(std::uint32_t* width, std::uint32_t* height) {
  const GraphicsContext* graphics = GraphicsContext::getInstance();
  *width = graphics ? graphics->renderWidth_.load(std::memory_order_relaxed) : 0;
  *height = graphics ? graphics->renderHeight_.load(std::memory_order_relaxed) : 0;
}

math::Matrix4 targetProjection(std::uint32_t width, std::uint32_t height) {
  // The projection scales by 2 / width and 2 / height, which an empty size would make infinite.
  if (width == 0 || height == 0) return math::matrixIdentity();
  return math::orthoOffCenter(0.0f, static_cast<float>(width), static_cast<float>(height), 0.0f, -1.0f, 1.0f);
}

math::Matrix4 quadTransform(std::uint32_t width, std::uint32_t height) {
  math::Matrix4 size = math::matrixIdentity();
  size.row[0].x = static_cast<float>(width);
  size.row[1].y = static_cast<float>(height);
  // At 1920 x 1080 the quad corner (1, 1) becomes (1920, 1080), then clip (1, -1). An empty size
  // scales x and y by 0, so the quad collapses to a point.
  return math::matrixMultiply(size, targetProjection(width, height));
}

void clearAtCreation(TextureSurface& target) {
  GraphicsContext* graphics = GraphicsContext::getInstance();
  d3d::DeviceContext* immediate = graphics ? graphics->getImmediateContext() : nullptr;
  if (!immediate || !target.renderTargetView_) return;
  const float zero[4] = {0.0f, 0.0f, 0.0f, 0.0f};
  immediate->clearRenderTargetView(target.renderTargetView_, zero);
}

bool createPair(PostShader*& pair, const char* tag, memory::MemoryAllocatorVirtual* allocator, const ShaderBytecode& vs,
                const ShaderBytecode& ps) {
  // A pair left by a failed create is used again, so a repeated call retries the shaders without a
  // second allocation.
  if (!pair) {
    void* block = memory::allocateAlignedFrom(alignof(PostShader), sizeof(PostShader), tag, allocator);
    if (!block) return false;
    pair = new (block) PostShader();
  }
  return pair->isCreated() || pair->create(vs.data, vs.size, ps.data, ps.size);
}

void releasePair(PostShader*& pair) {
  if (!pair) return;
  // Placement new built the pair in allocator memory, so it is destroyed by hand before its block
  // is released.
  pair->~PostShader();
  memory::release(pair);
  pair = nullptr;
}

void runPass(RenderContext& context, PostFxResource& resource, PostShader* pair, d3d::RenderTargetView* target,
             const ShaderParamList& vertexList, const ShaderParamList& pixelList,
             std::span<d3d::ShaderResourceView* const> inputs) {
  GraphicsDevice* device = GraphicsDevice::getInstance();
  if (!device || !target) return;
  device->setRenderTargets(context, target, nullptr);
  if (pair && pair->isCreated()) {
    // Matches the limit in unbindPixelResources, so no input bound here outlasts the pass.
    const auto count = static_cast<std::uint32_t>(std::min<std::size_t>(inputs.size(), 16));
    pair->bind(context, resource.quadLayout());
    pair->copyParams(context, vertexList.entries(), pixelList.entries());
    if (count) context.getContext()->psSetShaderResources(0, count, inputs.data());
    bindLinearClamp(context, count ? count : 1);
    resource.draw(context, pair);
    // Direct3D 11 does not let a texture be input and target at once; unbinding both lets the next
    // pass swap their roles.
    unbindPixelResources(context, count);
  }
  device->unbindRenderTargets(context);
}

}  // namespace ovn::postfx
