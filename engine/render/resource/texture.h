#pragma once
// Texture: an image the renderer samples, held by value by its users. It
// wraps one TextureSurface (the graphics-device texture and its views), the
// load handle of the file it was requested from (LH_Texture) and a sampler
// state with its address modes, so that a texture can be requested by path,
// polled until the file has been loaded, and bound to a shader stage with
// its sampler.
//
// States: empty -> requested (load; updateWhenLoaded returns true while the
// file loads) -> loaded (loaded_: the surface is shared with the loaded
// core) -> empty again on release or on a load of another path. Direct
// creation through ResolveTexture::create or setSurface makes it created
// (created_). A failed or rejected load leaves the surface empty: isReady
// stays false and binding falls back to the white system texture.
//
// Ownership: the surface and sampler hold one device reference each;
// copies share them (and the load core). Textures are embedded by value in
// their owners or allocated with the engine's tagged allocation.
//
// Threads: a texture is loaded, created and polled by its owner on one
// thread; the render threads bind it, reading only the view and sampler
// pointers. The sampler pointer is atomic: a layer sub-thread's material
// may give a texture its sampler (under the material binding's lock) or the
// draw commands' refresh rebuild it (under the refresh lock) while another
// render thread binds the texture: the binder reads the pointer as it was
// before or after the change (none reads as the default sampler), never a
// torn one.

#include <atomic>
#include <cstdint>

#include "engine/render/resource/load_texture.h"
#include "engine/render/resource/texture_surface.h"
#include "platform/d3d11/types.h"

namespace platform::d3d11 {
class DeviceContext;
class SamplerState;
}  // namespace platform::d3d11

namespace ovn {

class Texture {
public:
  // The image bound in place of a texture that has no resource.
  static constexpr const char* kWhiteTexturePath = "resource/target/win/texture/sys_white.dds";
  // Room for a request path (255 characters and the terminator).
  static constexpr std::uint64_t kPathCapacity = 256;

  Texture() = default;
  // Shares other's load core, surface and sampler; copies the flags, the
  // address modes and the filter.
  Texture(const Texture& other);
  // release first, then as the copy constructor except that samplerDirty_
  // keeps its value.
  Texture& operator=(const Texture& other);
  virtual ~Texture();

  // True while the requested file is still loading. Once it has loaded,
  // adopts the core's surface (its sampler rebuilt when the address modes
  // or filter changed meanwhile), sets loaded_ and returns false; false too
  // when nothing was requested.
  virtual bool updateWhenLoaded();
  // Releases the load core, the surface and the sampler; clears loaded_ and
  // created_.
  virtual void release();

  // ---- Loading ----
  // release, then requests path through the loader (asynchronously) after
  // the loader's path resolver has placed it. reserved is not used; flag is
  // passed to the handle. Always true; a path that cannot be placed (more
  // than 255 characters, or a resolved path that does not fit) is reported
  // as a load error and not requested, and the texture stays empty.
  bool load(const char* path, std::int32_t reserved = 0, std::int32_t flag = 0);
  // The same request, then loader passes on this thread until the file has
  // loaded, then updateWhenLoaded once.
  void loadSync(const char* path);
  // release, then shares surface's objects; sets created_.
  void setSurface(const TextureSurface& surface);
  // The surface has a resource.
  bool isReady() const { return surface_.resource_ != nullptr; }
  TextureSurface& getSurface() { return surface_; }
  const TextureSurface& getSurface() const { return surface_; }
  // Bytes of device memory the surface takes, saturated to 32 bits; 0
  // without a resource.
  std::uint32_t memorySize() const;

  // ---- Creation (each replaces the surface; false when the device refuses
  // or no graphics context exists) ----
  // A one-level shader texture whatever mipLevels says, and a sampler with
  // linear mip filtering when mipLevels > 1. True when both were made.
  bool create(std::uint32_t width, std::uint32_t height, std::uint32_t format, std::uint32_t mipLevels);
  bool createRenderTarget(std::uint32_t width, std::uint32_t height, std::uint32_t format);
  bool createDepth(std::uint32_t width, std::uint32_t height, std::uint32_t format);
  bool createDepth(std::uint32_t width, std::uint32_t height, std::uint32_t count, std::uint32_t format);
  bool createWithData(std::uint32_t width, std::uint32_t height, std::uint32_t format, const void* pixels);
  // A dynamic (CPU-written) texture and its sampler (linear mip when
  // mipLevels > 1). True when both were made.
  bool createDynamic(std::uint32_t width, std::uint32_t height, std::uint32_t format, std::uint32_t mipLevels);
  // From a DDS image in memory (the DDS reader's defaults, dds.h).
  bool createFromDdsMemory(const void* data, std::uint64_t size);
  // Copies pixels (rows of the DDS reader's row pitch for the surface's
  // width and format) into mip 0 through context; nothing for null pixels
  // or a texture without a resource.
  void update(platform::d3d11::DeviceContext* context, const void* pixels);

  // ---- Binding (the view and getSampler; the white system texture with its
  // sampler when this texture has no resource) ----
  void bindVertexStage(platform::d3d11::DeviceContext* context, std::uint32_t slot) const;
  void bindPixelStage(platform::d3d11::DeviceContext* context, std::uint32_t slot) const;
  void bindComputeStage(platform::d3d11::DeviceContext* context, std::uint32_t slot) const;

  // ---- Sampler ----
  // A new sampler (filter 20, or 21 with linearMip; the member address
  // modes for U and V, clamp for W). Null and the device's result on
  // failure.
  platform::d3d11::Result createSampler(bool linearMip);
  // Nothing without a resource. Otherwise rebuilds the sampler from the
  // current one's description (or filter 20) with the member address modes
  // and, when filter_ >= 0, that filter; takes the graphics device's shared
  // sampler of equal filter, address modes and mip bias when there is one.
  // Clears samplerDirty_.
  void rebuildSampler();
  // The draw commands' refresh before they bind: rebuildSampler when
  // samplerDirty_ is set. Layer sub-threads binding one texture at once
  // rebuild it once, under a lock, and all bind the rebuilt sampler.
  void refreshSampler();
  // Store the setting and mark the sampler for rebuilding; now rebuilds at
  // once.
  void setAddressMode(std::int32_t u, std::int32_t v, bool now);
  void setFilter(std::int32_t filter, bool now);
  // Replaces the sampler with one made from desc (null on failure).
  void setSamplerDesc(const platform::d3d11::SamplerDesc& desc);
  // Replaces the sampler with sampler (one more reference) and copies its
  // address modes; a null sampler is ignored.
  void setSampler(platform::d3d11::SamplerState* sampler);
  // sampler_, or the graphics device's default sampler (its last shared
  // one) when there is none. No reference is added.
  platform::d3d11::SamplerState* getSampler() const;
  // The sampler's description; without a sampler only filter 20 and the
  // two address modes are written. Nothing for a null out.
  void getSamplerDesc(platform::d3d11::SamplerDesc* out) const;

  // The white system texture that bindings fall back to. Its owner (the
  // draw-command builder, which loads it from kWhiteTexturePath at start-up)
  // installs it and clears it before the texture goes; null means none.
  static void setWhiteTexture(const Texture* texture);
  static const Texture* getWhiteTexture();

  LH_Texture handle_;
  std::uint8_t loaded_ = 0;
  std::uint8_t created_ = 0;
  // Read by the layer sub-threads' refresh before they take its lock.
  std::atomic<std::uint8_t> samplerDirty_{0};
  std::int32_t addressU_ = platform::d3d11::kAddressClamp;
  std::int32_t addressV_ = platform::d3d11::kAddressClamp;
  // Filter forced at the next rebuild; negative keeps the current one.
  std::int32_t filter_ = -1;
  TextureSurface surface_;
  // One device reference while set; see Threads above.
  std::atomic<platform::d3d11::SamplerState*> sampler_{nullptr};

private:
  // The request path of path in buffer (kPathCapacity bytes); false, with
  // the load error reported, when it cannot be placed.
  static bool requestPath(char* buffer, const char* path);
  void copyFrom(const Texture& other);
  void releaseSampler();
  // This texture, or the white texture when this one has no resource and
  // the white one has.
  const Texture& bindSource() const;
};

}  // namespace ovn
