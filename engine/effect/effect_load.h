#pragma once
// Effect files (".eff") and effect packages (".efp") through the resource
// loader: the loaded object LoadEffect (LoadEfp is effect_package.h) and the
// handles LH_Effect and LH_Efp. Users hold them through EffectHandle and
// EfpHandle (effect_handle.h).
//
// LoadEffect brings an older file up to the current version in a buffer of
// four times its size (effect_upgrade.h), sets the image up in place
// (buildEffectData, effect_file.h), requests the textures of the images
// that an enabled selection switch uses and the model variants of model
// images, waits for them over later loader passes, then builds the
// per-emitter GPU resources and becomes ready. Its file bytes stay in the
// core for its whole life: the EffectData points into them.
//
// Threads: process runs on the loader's thread (or a loadSync caller) before
// READY is stored, and the textures and models it starts are polled there
// too; the records are read once a handle sees READY.

#include <cstdint>

#include "engine/core/load/load_core.h"
#include "engine/core/load/load_handle.h"
#include "engine/core/matrix.h"
#include "engine/effect/effect_file.h"
#include "engine/render/resource/texture.h"

namespace ovn {

class EffectModel;
class RenderContext;
struct EfpPackage;

// The three textures of an image, in this order: colour, alpha, distortion.
class MultiTexture {
public:
  // True while any of the three still loads (each that has loaded is
  // adopted).
  bool updateWhenLoaded();

  Texture color;
  Texture alpha;
  Texture distortion;
};

// One model instance of a model image (kinds 3 and 4). The loader creates
// it, asks it to load a path and polls it; drawing and the particle step
// use the loaded instance. Allocated with this class's operator new (heap
// 0, under the given tag) and destroyed through delete.
class EffectModelObject {
public:
  static void* operator new(std::size_t size, const char* tag);
  static void operator delete(void* block);
  static void operator delete(void* block, const char* tag);

  EffectModelObject() = default;
  virtual ~EffectModelObject() = default;
  EffectModelObject(const EffectModelObject&) = delete;
  EffectModelObject& operator=(const EffectModelObject&) = delete;

  virtual void load(const char* path) = 0;
  // True while the model file still loads.
  virtual bool isLoading() = 0;
  // The offset of node node for the particle being stepped. Nothing here.
  virtual void setNodeOffset(std::uint32_t /*node*/, const math::Vector4& /*offset*/) {}
  // The effect model this instance is (images of kind 3), null for
  // external models.
  virtual EffectModel* effectModel() { return nullptr; }
  // Draws the instance as one particle of an effect pass: its world matrix,
  // an update, its parameter "time" (all four components, seconds) and the
  // depth bias, then the draw into context. Nothing here.
  virtual void renderEffect(RenderContext& /*context*/, const math::Matrix4& /*world*/, float /*time*/,
                            std::int32_t /*depthBias*/) {}
};

// The texture directory of path: everything before its last '/' or '\'
// (nothing when there is none), then "/"; out holds 256 bytes.
void effectTextureDirectory(char* out, const char* path);
// directory + name with its extension replaced by "dds" (a name without
// '.' gets ".dds") into out (256 bytes); false, with the load error
// reported, when it would be cut.
bool effectTexturePath(char* out, const char* directory, const char* name);

// Creates one external model object (images of kind 4). Without a factory
// kind-4 images get no models. Process-wide; null removes it.
using EffectModelFactory = EffectModelObject* (*)();
void setEffectModelFactory(EffectModelFactory factory);
EffectModelFactory getEffectModelFactory();

class LoadEffect : public LoadCore {
public:
  // Variants of a model image beyond this are not loaded.
  static constexpr std::uint32_t kMaxModelVariants = 999;

  explicit LoadEffect(const char* path) : LoadCore(path) {}
  // Releases the image slots (textures, models), then the run-time arrays.
  ~LoadEffect() override;
  // First pass over the read bytes: upgrade, set-up, requests; state READ.
  // Later passes: ABANDONED once nobody holds the core, READ while a
  // texture or model loads, then the GPU resources and READY. No bytes, or
  // a failed upgrade or set-up, ends FAILED (the bytes freed).
  LoadState process() override;
  const EffectData& effectData() const { return data_; }
  // An effect of many emitters is tens of KiB; an older version is
  // upgraded in a buffer of four times the file.
  static constexpr std::uint64_t kMaxFileSize = 8ull << 20;
  std::uint64_t maxFileSize() const override { return kMaxFileSize; }

private:
  bool upgrade();
  void requestResources();
  void requestModels(std::uint32_t imageIndex, const char* directory);
  bool resourcesLoading();

  EffectData data_;
  bool resourcesRequested_ = false;
};

class LH_Effect : public LoadHandle {
public:
  // Releases the core held, then asks for name with its extension (from the
  // last '.') replaced by ".eff", shared. A name that does not fit the
  // loader's 255 characters that way is reported as a load error and not
  // requested. flag is ignored.
  void load(const char* name, std::int32_t flag = 0) override;
  // The effect of a ready LoadEffect core; null otherwise.
  const EffectData* getEffectData() const;
};

// Defined with LoadEfp (effect_package.cpp).
class LH_Efp : public LoadHandle {
public:
  // Releases the core held, then asks for path unchanged, shared. flag is
  // ignored.
  void load(const char* path, std::int32_t flag = 0) override;
  // The package of a ready LoadEfp core; null otherwise.
  const EfpPackage* getEfpData() const;
};

}  // namespace ovn
