#pragma once
// IBLDataLoader: one pair of image-based-lighting cube maps (specular and
// irradiance) with the box of the world in which they apply. Map parts and
// 3D events own them through shared references; every model's lighting
// material looks up the data around it each draw (find).
//
// All live objects are listed in one process-wide registry of weak
// references, guarded by a recursive spin lock.
//
// Threads: create, load and the placement setters on the owner's thread;
// find on the render threads. The placement (area, matrix) is written and
// read under the registry lock, the active and hidden flags are atomics, so
// a lookup sees either the old or the new placement, never half of one.

#include <atomic>
#include <cstdint>

#include "engine/core/matrix.h"
#include "engine/core/shared_block.h"
#include "engine/render/resource/texture.h"

namespace vask {

class IBLDataLoader {
public:
  // A new object (no textures, zero area, flags clear) whose first owner is
  // out; entered in the registry.
  static void create(ovn::SharedRef& out);
  // The data chosen for a world position (w ignored), or out emptied: the
  // containing area whose position is nearest its minimum corner
  // (normalised), else the area whose far-face distance is below 10000.
  // Only active, shown, loaded data with a box of positive size take part.
  static void find(ovn::SharedRef& out, const ovn::math::Vector4& position);
  // Entries in the registry (expired ones included until a destruction
  // removes them).
  static std::uint32_t registryCount();

  // Use create: only registered objects take part in the lookup.
  IBLDataLoader() = default;
  virtual ~IBLDataLoader();
  IBLDataLoader(const IBLDataLoader&) = delete;
  IBLDataLoader& operator=(const IBLDataLoader&) = delete;

  // Starts loading both cube maps (names of ".mds" textures) and clears the
  // ready mark.
  void load(const char* specularName, const char* irradianceName);
  // True while either texture is still loading.
  bool isLoading();
  // True once neither texture loads and both have their GPU resource.
  bool isReady();

  // The box from -size/2 to +size/2 (x, y, z) in the area's own space,
  // placed in the world by matrix (row-vector convention).
  void setArea(const ovn::math::Vector4& size, const ovn::math::Matrix4& matrix);
  ovn::math::Vector4 areaSize() const;
  ovn::math::Matrix4 areaMatrix() const;
  void setActive(bool on) { active_.store(on, std::memory_order_release); }
  void setHidden(bool on) { hidden_.store(on, std::memory_order_release); }
  bool isActive() const { return active_.load(std::memory_order_acquire); }
  bool isHidden() const { return hidden_.load(std::memory_order_acquire); }

  // Bound by the model lighting to "ibl_spe_common" and "ibl_irr_common".
  ovn::Texture& specular() { return specular_; }
  ovn::Texture& irradiance() { return irradiance_; }

private:
  ovn::Texture specular_;
  ovn::Texture irradiance_;
  // Registry lock.
  ovn::math::Vector4 areaSize_{};
  ovn::math::Matrix4 areaMatrix_{};
  ovn::math::Matrix4 inverseAreaMatrix_{};
  std::atomic<bool> active_{false};
  std::atomic<bool> hidden_{false};
  bool ready_ = false;  // registry lock
};

}  // namespace vask
