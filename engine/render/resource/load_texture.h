#pragma once
// Texture files through the resource loader: LH_Texture is the load handle
// a texture holds, LoadTexture the loader's core that turns the file's bytes
// into a graphics-device texture and its view.
//
// The bytes are a DDS image; ".mds" files hold the same content. A request
// for a ".gxt" path loads the ".dds" file of the same name, ".mxt" the
// ".mds" one (case-sensitive: ".GXT" is requested unchanged). Any other
// extension becomes ready with an empty surface, as does an image the DDS
// reader rejects: the owning Texture then reports not ready and binds the
// white fallback texture. A file that cannot be read fails its core
// (LOAD_STATE_FAILED, "LoadError: " and the path on the error list).
//
// Threads: process runs on whichever thread runs the loader pass; it writes
// the core's surface once, before the state becomes READY, and frees the
// file bytes (only fileSize_ remembers their size). The handle's accessors
// give the surface only once the core has finished, so readers on other
// threads never see it being written.

#include <cstdint>

#include "engine/core/load/load_core.h"
#include "engine/core/load/load_handle.h"
#include "engine/render/resource/texture_surface.h"

namespace platform::d3d11 {
class Resource;
}

namespace ovn {

class LoadTexture : public LoadCore {
public:
  // The loader's core for path: an empty surface and a zero file size. A
  // path longer than 3 characters ending in "gxt" switches to the extension
  // "dds", one ending in "mxt" to "mds".
  explicit LoadTexture(const char* path);
  ~LoadTexture() override;

  // At LOAD_STATE_READ: createTexture, the bytes freed, then READY. In any
  // other state nothing changes. Returns the state.
  LoadState process() override;
  // A 4096 x 4096 image in any block-compressed format with all its mip
  // levels takes at most 22 MiB, a 2048 x 2048 half-float one 42 MiB.
  static constexpr std::uint64_t kMaxFileSize = 48ull << 20;
  std::uint64_t maxFileSize() const override { return kMaxFileSize; }
  // With bytes present: stores their size in fileSize_ and, for the
  // extensions "dds" and "mds", creates the texture and view on the graphics
  // context's device into surface_ (left empty when the reader refuses the
  // image or no graphics context exists).
  void createTexture();

  TextureSurface surface_;
  // Bytes of the file, kept after they are freed.
  std::uint32_t fileSize_ = 0;
};

class LH_Texture : public LoadHandle {
public:
  LH_Texture() = default;
  // Shares other's core (one more reference).
  LH_Texture(const LH_Texture& other) : LoadHandle() { assign(other); }
  LH_Texture& operator=(const LH_Texture& other) {
    assign(other);
    return *this;
  }

  // Releases the core held, then asks the loader for the texture core of
  // path (shared), with the extension "gxt" replaced by "dds" and "mxt" by
  // "mds". flag is accepted for the loader's queue and not used by it.
  void load(const char* path, std::int32_t flag = 0) override;

  // The core's surface once it has finished loading (READY or FAILED); null
  // without a core, while it is loading, or when the path's core was made
  // by another handle type.
  const TextureSurface* getSurface() const;
  platform::d3d11::Resource* getResource() const;
  // Size of the surface, 0 when there is none.
  std::uint32_t getWidth() const;
  std::uint32_t getHeight() const;
  // Bytes of the file, 0 without a finished texture core.
  std::uint32_t getFileSize() const;

private:
  const LoadTexture* finishedCore() const;
};

}  // namespace ovn
