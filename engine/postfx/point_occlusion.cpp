// PostEffect::isOccluded and readDepth: whether a world position lies
// behind the scene's depth, read back from a CPU copy of the depth target.

#include <cmath>
#include <cstring>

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

constexpr float kFarAway = 1e16f;

// A free function that looks the chain up on each call, so the installed pointer holds no object
// that could go away; without a chain the point counts as visible.
bool occludedHook(d3d::ShaderResourceView* depth, const m::Vector4& position, bool useLiveCamera,
                  std::int32_t screenIndex) {
  PostEffect* chain = PostEffect::getInstance();
  return chain && chain->isOccluded(depth, position, useLiveCamera, screenIndex);
}

// The depth stored in one texel of the view's format.
float decodeDepth(std::uint32_t viewFormat, const std::uint8_t* texel) {
  switch (viewFormat) {
    case d3d::kFormatR32Float:
    case d3d::kFormatD32Float:
    // The float fills the first four of the texel's eight bytes, so four are read here while
    // texelBytes steps by eight.
    case d3d::kFormatR32FloatX8X24Typeless: {
      float depth = 0.0f;
      std::memcpy(&depth, texel, 4);
      return depth;
    }
    case d3d::kFormatR16Unorm:
    case d3d::kFormatD16Unorm: {
      std::uint16_t word = 0;
      std::memcpy(&word, texel, 2);
      return static_cast<float>(word) / 65535.0f;
    }
    default: {
      std::uint32_t word = 0;
      std::memcpy(&word, texel, 4);
      // The low 24 bits hold the depth and the top eight are masked off: 0xFF800000 becomes
      // 0x800000 / 16777215, about 0.5.
      return static_cast<float>(word & 0xFFFFFFu) / 16777215.0f;
    }
  }
}

// Must stay in step with decodeDepth: no format may report fewer bytes than are read for it there.
std::uint32_t texelBytes(std::uint32_t viewFormat) {
  switch (viewFormat) {
    case d3d::kFormatR16Unorm:
    case d3d::kFormatD16Unorm: return 2;
    case d3d::kFormatR32FloatX8X24Typeless: return 8;
    default: return 4;
  }
}

}  // namespace

// Takes texture coordinates in probe.x and probe.y and returns the stored depth. The two fallbacks
// steer isOccluded in opposite directions: 1 means no reading was possible and puts the surface at
// the far plane, while 0 means the probe is outside the target and puts it at the near plane,
// which hides what lies beyond.
float PostEffect::readDepth(d3d::ShaderResourceView* depth, const m::Vector4& probe) {
  if (!depth) return 1.0f;
  const float u = probe.x;
  const float v = probe.y;
  const float z = probe.z;
  // Every comparison fails for a value that is not a number: outside too.
  if (!(u > 0.0f && v > 0.0f && z > -kFarAway && u < 1.0f && v < 1.0f && z < kFarAway)) return 0.0f;
  GraphicsContext* graphics = GraphicsContext::getInstance();
  d3d::DeviceContext* immediate = graphics ? graphics->getImmediateContext() : nullptr;
  if (!immediate) return 1.0f;
  d3d::Resource* resource = nullptr;
  // getResource adds a reference, which the release at the end gives back; a return added in
  // between would leak it.
  depth->getResource(&resource);
  if (!resource) return 1.0f;
  float result = 1.0f;
  if (resource->getType() == d3d::kResourceDimensionTexture2D) {
    auto* texture = static_cast<d3d::Texture2D*>(resource);
    d3d::Texture2DDesc desc;
    texture->getDesc(&desc);
    d3d::ShaderResourceViewDesc viewDesc;
    depth->getDesc(&viewDesc);
    // A target of another size or format than the copy's gets a new copy.
    if (!stagingSurface_.resource_ || stagingSurface_.getWidth() != desc.width ||
        stagingSurface_.getHeight() != desc.height || stagingSurface_.getFormat() != desc.format) {
      stagingSurface_.createStaging(desc.width, desc.height, desc.format);
    }
    if (stagingSurface_.resource_ && desc.width > 0 && desc.height > 0) {
      const auto pixel = [](float t, std::uint32_t size) {
        const float scaled = std::fmin(std::fmax(t, 0.0f), 1.0f) * static_cast<float>(size);
        const auto index = static_cast<std::uint32_t>(scaled);
        // Index size would be one past the last texel. For example, 0.5 of 1080 gives row 540.
        return index < size ? index : size - 1;
      };
      const std::uint32_t x = pixel(u, desc.width);
      const std::uint32_t y = pixel(v, desc.height);
      // The whole target is copied for each query, and the read mapping then waits until the GPU
      // has finished the copy, so each call can stall the frame.
      immediate->copyResource(stagingSurface_.resource_, texture);
      d3d::MappedSubresource mapped{};
      if (!d3d::failed(immediate->map(stagingSurface_.resource_, 0, d3d::kMapRead, 0, &mapped)) && mapped.data) {
        // The view's format decides how a texel is read, since the texture's own format may be
        // typeless.
        const std::uint32_t bytes = texelBytes(viewDesc.format);
        // Rows are rowPitch bytes apart, which can exceed width times texel size. A texel that
        // would not fit in its row is not read, and the result stays 1.
        if (static_cast<std::uint64_t>(x + 1) * bytes <= mapped.rowPitch) {
          result = decodeDepth(viewDesc.format, static_cast<const std::uint8_t*>(mapped.data) +
                                                    static_cast<std::size_t>(y) * mapped.rowPitch +
                                                    static_cast<std::size_t>(x) * bytes);
        }
        immediate->unmap(stagingSurface_.resource_, 0);
      }
    }
  }
  resource->release();
  return result;
}

// Projects the point with the chosen camera, reads the scene depth at its pixel and compares the
// two as view distances. Without a depth view or a camera it answers visible; for a point that
// cannot be projected into the depth range or lies off the screen it answers occluded.
bool PostEffect::isOccluded(d3d::ShaderResourceView* depth, const m::Vector4& position, bool useLiveCamera,
                            std::int32_t screenIndex) {
  if (!depth) return false;
  if (!std::isfinite(position.x) || !std::isfinite(position.y) || !std::isfinite(position.z)) return true;
  RenderManager* manager = RenderManager::getInstance();
  const std::int32_t kind = 0;
  RenderCamera* camera = !manager        ? nullptr
                         : useLiveCamera ? manager->getCamera(kind, screenIndex)
                                         : manager->getRenderCamera(kind, screenIndex);
  if (!camera) return false;
  const m::Vector4 world{position.x, position.y, position.z, 1.0f};
  const m::Vector4 view = m::transform(world, camera->viewMatrix_);
  const m::Vector4 clip = m::transform(view, camera->projMatrix_);
  // Guards the divisions against zero only; a w that is not a number passes here and fails the
  // depth range test below.
  if (!(clip.w != 0.0f)) return true;
  const float x = clip.x / clip.w;
  const float y = clip.y / clip.w;
  const float z = clip.z / clip.w;
  if (!(z >= 0.0f && z <= 1.0f)) return true;
  // Clip coordinates run from -1 to 1 with y up, texture coordinates from 0 to 1 with v down, so
  // (-1, 1) becomes (0, 0).
  const float d = readDepth(depth, m::Vector4{0.5f + 0.5f * x, 0.5f - 0.5f * y, z, 0.0f});
  // The distance of the surface at that pixel, from the stored depth
  // through the near and far planes.
  const float n = camera->near_;
  const float f = camera->far_;
  // With near 1 and far 100, depth 0 gives 1, depth 1 gives 100, and depth 0.99 gives 100 / 1.99,
  // about 50.3; a point 60 away is then hidden and one 40 away is not.
  const float surface = (n * f) / (f - d * (f - n));
  // The camera looks along negative z in view space, hence the sign. A point exactly on the
  // surface counts as visible.
  return -view.z > surface;
}

// The hook is static, so it is shared by the whole program; passing false clears it whichever
// chain installed it.
void PostEffect::installOcclusionQuery(bool install) {
  LensFlareManager::hooks.isPointOccluded = install ? &occludedHook : nullptr;
}

}  // namespace ovn
