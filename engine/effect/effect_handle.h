#pragma once
// EffectHandle and EfpHandle: how game code holds one effect file (".eff")
// or one effect package (".efp"): the loaded record and its load handle.
// Letting go of a package first removes every play request made from it
// from the effect manager, so that no request keeps pointing at it.
//
// A handle is empty, loading (a core, no data), loaded (data) or failed (a
// core in the failed state, no data). data is set by isLoading once the
// file has loaded; loading another name releases the old file first.
//
// Not built yet: the low-quality "_switch" variant of a name (it needs the
// effect manager's forced-switch setting) and the stop of emitters started
// from an effect file, which come with the effect manager's frame step.
//
// Threads: a handle is used by one thread at a time.

#include "engine/effect/effect_load.h"

namespace ovn {

class EffectHandle {
public:
  EffectHandle() = default;
  // release, then the load handle goes.
  ~EffectHandle() { release(); }
  EffectHandle(const EffectHandle&) = delete;
  EffectHandle& operator=(const EffectHandle&) = delete;

  // release, then (for a non-empty name) the name placed by the loader's
  // path resolver is requested; a name the resolver cannot place is
  // reported as a load error and not requested.
  void load(const char* name);
  // True while the file loads; once it has, data is taken (null when the
  // load failed) and the answer is false.
  bool isLoading();
  // Lets go of the file: the data and the load core.
  void release();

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

  // As EffectHandle's.
  void load(const char* name);
  bool isLoading();
  // The effect manager drops every request of this package, then the file
  // is let go.
  void release();

  const EfpPackage* data() const { return data_; }
  const LH_Efp& handle() const { return handle_; }

private:
  const EfpPackage* data_ = nullptr;
  LH_Efp handle_;
};

}  // namespace ovn
