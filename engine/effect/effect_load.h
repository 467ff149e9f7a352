#pragma once
// Effect files (".eff") and effect packages (".efp") through the resource
// loader: the loaded objects LoadEffect and LoadEfp and their handles
// LH_Effect and LH_Efp. Users hold them through EffectHandle and EfpHandle
// (effect_handle.h).
//
// Built so far: the requests, and loaded objects that carry the records
// users reach (EffectData, EfpPackage). The set-up of an effect image exists
// (buildEffectData, effect_file.h; the upgrade of older versions in
// effect_upgrade.h); the loader's use of it (and of the images' textures,
// models and GPU resources) and the node timeline of a package come with
// the effect loading Part: until then a loaded effect keeps its bytes
// unread and a loaded package stays unparsed (state 1, no nodes), and the
// first of each to load says so once on the error list.
//
// Threads: process runs on the loader's thread before READY is stored; the
// records are read once a handle sees READY.

#include <cstdint>

#include "engine/core/load/load_core.h"
#include "engine/core/load/load_handle.h"
#include "engine/effect/effect_file.h"

namespace ovn {

// One element of a package's timeline.
struct EfpElement {
  std::int32_t endFrame = 0;  // 0: the element never ends
};

// An effect package: a timeline of node effects.
struct EfpPackage {
  static constexpr std::int32_t kStateToParse = 1;

  std::int32_t version = 1;             // the package format version; 1 before parsing
  std::int32_t state = kStateToParse;  // 0 empty, 1 to be parsed, 2 waiting for its effects, 3 complete
  // The package plays again while either is above 0.
  std::int32_t loopCounters[2] = {0, 0};
  // The timeline's elements (none until packages are parsed).
  std::uint32_t elementCount = 0;
  const EfpElement* elements = nullptr;
};

class LoadEffect : public LoadCore {
public:
  explicit LoadEffect(const char* path) : LoadCore(path) {}
  LoadState process() override;
  const EffectData& effectData() const { return data_; }

private:
  EffectData data_;
};

class LoadEfp : public LoadCore {
public:
  explicit LoadEfp(const char* path) : LoadCore(path) {}
  LoadState process() override;
  const EfpPackage& package() const { return package_; }

private:
  EfpPackage package_;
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

class LH_Efp : public LoadHandle {
public:
  // Releases the core held, then asks for path unchanged, shared. flag is
  // ignored.
  void load(const char* path, std::int32_t flag = 0) override;
  // The package of a ready LoadEfp core; null otherwise.
  const EfpPackage* getEfpData() const;
};

}  // namespace ovn
