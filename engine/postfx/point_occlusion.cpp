// PostEffect::isPointOccluded: whether a world position lies behind the
// scene's depth, read back from a CPU copy of the depth view's texture.

#include <cstring>
#include <vector>

#include "engine/postfx/post_effect.h"
#include "engine/render/device/graphics_context.h"
#include "engine/render/frame/render_camera.h"
#include "engine/render/frame/render_manager.h"
#include "engine/render/light/lens_flare_manager.h"
#include "platform/d3d11/d3d11.h"

namespace ovn {

namespace d3d = platform::d3d11;
namespace m = math;

namespace {

// The depth (0..1) at texel (x, y) of the view's texture, 0 outside it or
// when it cannot be read.
float readDepth(d3d::ShaderResourceView* view, std::int32_t x, std::int32_t y) {
  GraphicsContext* graphics = GraphicsContext::getInstance();
  d3d::Device* device = GraphicsContext::currentDevice();
  d3d::DeviceContext* immediate = graphics ? graphics->getImmediateContext() : nullptr;
  if (!device || !immediate) return 0.0f;
  d3d::Resource* resource = nullptr;
  view->getResource(&resource);
  if (!resource) return 0.0f;
  d3d::ShaderResourceViewDesc viewDesc;
  view->getDesc(&viewDesc);
  float depth = 0.0f;
  d3d::Texture2D* texture = resource->getType() == d3d::kResourceDimensionTexture2D
                                ? static_cast<d3d::Texture2D*>(resource)
                                : nullptr;
  d3d::Texture2DDesc desc;
  if (texture) texture->getDesc(&desc);
  if (texture && x >= 0 && y >= 0 && static_cast<std::uint32_t>(x) < desc.width &&
      static_cast<std::uint32_t>(y) < desc.height) {
    d3d::Texture2DDesc copyDesc = desc;
    copyDesc.mipLevels = 1;
    copyDesc.arraySize = 1;
    copyDesc.usage = d3d::kUsageStaging;
    copyDesc.bindFlags = 0;
    copyDesc.cpuAccessFlags = d3d::kCpuAccessRead;
    copyDesc.miscFlags = 0;
    d3d::Texture2D* copy = nullptr;
    if (!d3d::failed(device->createTexture2D(copyDesc, nullptr, &copy))) {
      immediate->copySubresourceRegion(copy, 0, 0, 0, 0, texture, 0, nullptr);
      d3d::MappedSubresource mapped{};
      if (!d3d::failed(immediate->map(copy, 0, d3d::kMapRead, 0, &mapped)) && mapped.data) {
        std::uint32_t word = 0;
        std::memcpy(&word, static_cast<const std::uint8_t*>(mapped.data) + static_cast<std::size_t>(y) * mapped.rowPitch +
                               static_cast<std::size_t>(x) * 4,
                    4);
        if (viewDesc.format == d3d::kFormatR32Float) {
          std::memcpy(&depth, &word, 4);
        } else {
          depth = static_cast<float>(word & 0xFFFFFFu) / 16777215.0f;
        }
        immediate->unmap(copy, 0);
      }
      copy->release();
    }
  }
  resource->release();
  return depth;
}

bool occludedHook(d3d::ShaderResourceView* depth, const m::Vector4& position, bool mainSide,
                  std::int32_t screenIndex) {
  PostEffect* chain = PostEffect::getInstance();
  return chain && chain->isPointOccluded(depth, position, mainSide, screenIndex);
}

}  // namespace

bool PostEffect::isPointOccluded(d3d::ShaderResourceView* depth, const m::Vector4& position, bool mainSide,
                                 std::int32_t screenIndex) {
  if (!depth) return false;
  RenderManager* manager = RenderManager::getInstance();
  const std::int32_t kind = 0;
  RenderCamera* camera = !manager ? nullptr
                         : mainSide ? manager->getCamera(kind, screenIndex)
                                    : manager->getRenderCamera(kind, screenIndex);
  if (!camera) return false;
  const m::Vector4 clip = m::transform(m::Vector4{position.x, position.y, position.z, 1.0f},
                                       m::matrixMultiply(camera->viewMatrix_, camera->projMatrix_));
  if (!(clip.w > 0.0f)) return true;
  const float pointDepth = clip.z / clip.w;
  if (!(pointDepth >= 0.0f && pointDepth <= 1.0f)) return true;
  d3d::Resource* resource = nullptr;
  depth->getResource(&resource);
  d3d::Texture2DDesc desc;
  if (resource && resource->getType() == d3d::kResourceDimensionTexture2D) {
    static_cast<d3d::Texture2D*>(resource)->getDesc(&desc);
  }
  if (resource) resource->release();
  const float u = clip.x / clip.w * 0.5f + 0.5f;
  const float v = 0.5f - clip.y / clip.w * 0.5f;
  const auto x = static_cast<std::int32_t>(u * static_cast<float>(desc.width));
  const auto y = static_cast<std::int32_t>(v * static_cast<float>(desc.height));
  const float sceneDepth = readDepth(depth, x, y);
  // Distances from the camera: the point's is its clip w; the scene's comes
  // from the stored depth through the near and far planes.
  const float n = camera->near_;
  const float f = camera->far_;
  const float sceneDistance = (n * f) / (f - sceneDepth * (f - n));
  return clip.w > sceneDistance;
}

void PostEffect::installOcclusionQuery(bool install) {
  LensFlareManager::hooks.isPointOccluded = install ? &occludedHook : nullptr;
}

}  // namespace ovn
