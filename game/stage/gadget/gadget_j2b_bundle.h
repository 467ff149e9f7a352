#pragma once
// GadgetJ2bBundle: the loaded core of one gadget bundle file ("j2bM"), whose
// entries are named by gadget kind, each a json2bin blob of placement
// records.
//
// Least form for now: the core reads and checks its directory (J2bDirectory)
// and builds no kind data, so a bundle never has kind data pending and
// creates no gadget; the kind table and its holders (one per usable entry)
// complete it.
//
// Threads: the directory is read on the loader thread; stepKindData and
// createGadgets run on the task tree's thread once the core is no longer
// loading.

#include <cstdint>

#include "engine/core/bundle.h"

namespace vask {

class GadgetGroup;

class GadgetJ2bBundle : public ovn::J2bDirectory {
public:
  explicit GadgetJ2bBundle(const char* path) : J2bDirectory(path) {}
  ~GadgetJ2bBundle() override = default;

  // The after-directory hook: builds the kind data of the entries (none yet).
  void onLoaded() override {}
  // Steps every kind holder still pending; true when one was.
  virtual bool stepKindData() { return false; }
  // Has every kind holder create its gadgets under group (one per record),
  // with the group's id and the bundle's path id.
  virtual void createGadgets(GadgetGroup* /*group*/, std::uint32_t /*groupId*/, std::uint32_t /*bundleId*/) {}
};

}  // namespace vask
