#pragma once
// GadgetJ2bBundle: the loaded core of one gadget bundle file ("j2bM"), whose
// entries are named by gadget kind, each a json2bin blob of placement
// records. Once its directory is read, the core makes one kind holder per
// usable entry (gadget_kind.h), which reads and relocates that entry's
// records in place.
//
// Entries of kinds with holders must not share bytes and must start on a
// multiple of 8: their records are rewritten in place with pointers, so a
// shared region would be relocated twice and a misaligned one written with
// misaligned stores. Such a bundle fails as a whole.
//
// Threads: the directory is read and the holders built on the loader
// thread; stepKindData and createGadgets run on the task tree's thread once
// the core is no longer loading.

#include <cstdint>

#include "engine/core/bundle.h"
#include "engine/core/simple_vector.h"

namespace vask {

class GadgetGroup;
class GadgetKindData;

struct GadgetKindEntry {
  std::int32_t kind = -1;
  GadgetKindData* holder = nullptr;
};

class GadgetJ2bBundle : public ovn::J2bDirectory {
public:
  explicit GadgetJ2bBundle(const char* path) : J2bDirectory(path) {}
  // Deletes the holders in list order.
  ~GadgetJ2bBundle() override;

  // The directory, refused also when two holder entries share bytes or one
  // starts off a multiple of 8.
  bool read(const std::uint8_t* data, std::uint64_t size) override;
  // The after-directory hook: one holder per entry of a kind with holder and
  // with data, in file order, each given its slice and stepped.
  void onLoaded() override { buildKindData(); }
  void buildKindData();
  // Steps every kind holder still pending; true when one was.
  virtual bool stepKindData();
  // A new holder for kind (owned by the caller), or null for a kind without.
  virtual GadgetKindData* createKindData(std::int32_t kind);
  // Has every kind holder create its gadgets under group (one per record),
  // with the group's id and the bundle's path id.
  virtual void createGadgets(GadgetGroup* group, std::uint32_t groupId, std::uint32_t bundleId);

  const ovn::SimpleVector<GadgetKindEntry>& kindData() const { return kindData_; }

private:
  ovn::SimpleVector<GadgetKindEntry> kindData_;
};

}  // namespace vask
