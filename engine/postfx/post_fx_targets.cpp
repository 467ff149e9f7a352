#include "engine/postfx/post_fx_targets.h"

#include "engine/render/device/graphics_device.h"
#include "engine/render/device/render_context.h"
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
  view->getResource(&resource);
  if (!resource) return false;
  bool known = false;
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
  if (count > 16) count = 16;
  context.getContext()->psSetShaderResources(0, count, none);
}

}  // namespace ovn::postfx
