#pragma once
// EffectHandle and EfpHandle: how game code holds one effect file (".eff")
// or one effect package (".efp"): the loaded record and its load handle.
// Before a handle lets go of its file, everything started from it is
// stopped through the effect manager (the emitters of an effect end at once,
// the play requests of a package are removed with their node emitters), so
// that no live effect keeps pointing into freed data.
//
// A handle is empty, loading (a core, no data), loaded (data) or failed (a
// core in the failed state, no data). data is set by isLoading once the
// file has loaded; loading another name releases the old file first.
//
// Names pass the loader's path resolver, then (load only) the switch-variant
// rule: while the effect manager's switchLoadForce_ is on, "dir/a.eff" is
// asked for as "dir/a_switch.eff".
//
// Threads: a handle is used by one thread at a time.

#include <cstdint>

#include "engine/core/simple_vector.h"
#include "engine/effect/effect_load.h"

namespace ovn {

struct EfpPackage;

// One effect file of a package's nodes, as EfpHandle::collectEffects lists
// it.
struct EffectFileEntry {
  std::uint32_t pathId = 0;
  const char* path = nullptr;  // the core's path: valid while the file is held
  std::uint32_t size = 0;
};

// The switch-variant rule on the name in buffer (capacity bytes): nothing
// without an effect manager, while its switchLoadForce_ is off, when the
// name holds "_switch." already or has no '.'; otherwise "_switch" goes
// before the last '.'. A name whose variant would not fit (or whose
// extension is longer than 31 characters) is left as it is: a cut name
// would name another file.
void applySwitchVariant(char* buffer, std::uint64_t capacity);

class EffectHandle {
public:
  EffectHandle() = default;
  // release, then the load handle goes.
  ~EffectHandle() { release(); }
  EffectHandle(const EffectHandle&) = delete;
  EffectHandle& operator=(const EffectHandle&) = delete;

  // release, then (for a non-empty name) the name placed by the loader's
  // path resolver and given its switch variant is requested (the load
  // handle makes the extension ".eff"); a name the resolver cannot place is
  // reported as a load error and not requested.
  void load(const char* name);
  // As load without the switch variant, and the loader runs on the calling
  // thread until the file is no longer loading; data is then taken.
  void loadSync(const char* name);
  // True while the file loads; once it has, data is taken (null when the
  // load failed) and the answer is false.
  bool isLoading();
  // Lets go of the file: the emitters started from this handle end at once
  // (with data held and an effect manager), then the data and the core go.
  void release();

  // The effect's durationFrames (0 endless), 0 without data.
  std::uint32_t getDurationFrames() const;
  // EffectData::getDuration with that emission cap; 0 without data.
  std::uint32_t getDuration(std::uint32_t emitCap) const;
  // The size of the loaded file; 0 without a core.
  std::uint32_t getFileSize() const { return handle_.getSize(); }

  const EffectData* data() const { return data_; }
  const LH_Effect& handle() const { return handle_; }

private:
  const EffectData* data_ = nullptr;
  LH_Effect handle_;
};

class EfpHandle {
public:
  EfpHandle() = default;
  ~EfpHandle() { release(); }
  EfpHandle(const EfpHandle&) = delete;
  EfpHandle& operator=(const EfpHandle&) = delete;

  // As EffectHandle's (the package path is used as given, no extension
  // change).
  void load(const char* name);
  void loadSync(const char* name);
  bool isLoading();
  // The effect manager removes every play request of this package and ends
  // their node emitters at once (with data held), then the file goes.
  void release();

  // The package's durationFrames (0 endless), 0 without data.
  std::int32_t getDurationFrames() const;
  // The summed sizes of the nodes' effect files; 0 without data.
  std::uint64_t getTotalFileSize() const;
  // Appends the nodes' loaded effect files to list, each (path id, size)
  // once; nothing without data.
  void collectEffects(SimpleVector<EffectFileEntry>& list) const;

  const EfpPackage* data() const { return data_; }
  const LH_Efp& handle() const { return handle_; }

private:
  const EfpPackage* data_ = nullptr;
  LH_Efp handle_;
};

}  // namespace ovn
