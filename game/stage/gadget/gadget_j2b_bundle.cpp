/*
 * Turns a loaded bundle directory into kind holders and passes work on to them. read() checks how
 * the entries lie before a record is rewritten, buildKindData() gives each usable entry's bytes to
 * a holder, stepKindData() carries on those still pending, and createGadgets() comes last, once
 * the records hold real pointers.
 */
#include "game/stage/gadget/gadget_j2b_bundle.h"

#include <algorithm>
#include <vector>

#include "engine/core/tagged_object.h"
#include "game/stage/gadget/gadget_kind.h"

namespace vask {

namespace {

bool hasHolder(const ovn::J2bEntry& entry) {
  return entry.dataSize != 0 && gadgetRecordLayout(findGadgetKind(entry.nameId)) != nullptr;
}

}  // namespace

GadgetJ2bBundle::~GadgetJ2bBundle() {
  for (std::uint32_t i = 0; i < kindData_.count(); ++i) ovn::memory::destroyTagged(kindData_[i].holder);
}

bool GadgetJ2bBundle::read(const std::uint8_t* data, std::uint64_t size) {
  if (!J2bDirectory::read(data, size)) return false;
  std::vector<const ovn::J2bEntry*> used;
  for (std::uint32_t i = 0; i < entryCount(); ++i) {
    const ovn::J2bEntry* e = entry(i);
    if (!hasHolder(*e)) continue;
    if (e->dataOffset % 8 != 0) return false;
    used.push_back(e);
  }
  std::sort(used.begin(), used.end(),
            [](const ovn::J2bEntry* a, const ovn::J2bEntry* b) { return a->dataOffset < b->dataOffset; });
  // With the entries sorted by offset, comparing neighbours is enough to find an overlap. Touching
  // is allowed: an entry at 64 with 40 bytes ends at 104, and the next may start there.
  for (std::size_t i = 1; i < used.size(); ++i) {
    if (std::uint64_t{used[i - 1]->dataOffset} + used[i - 1]->dataSize > used[i]->dataOffset) return false;
  }
  return true;
}

void GadgetJ2bBundle::buildKindData() {
  for (std::uint32_t i = 0; i < entryCount(); ++i) {
    const ovn::J2bEntry* e = entry(i);
    if (e->dataSize == 0) continue;
    const std::int32_t kind = findGadgetKind(e->nameId);
    if (kind < 0) continue;
    GadgetKindData* holder = createKindData(kind);
    if (!holder) continue;
    holder->setSource(entryData(i), e->dataSize);
    holder->step();
    kindData_.push({kind, holder});
  }
}

bool GadgetJ2bBundle::stepKindData() {
  bool pending = false;
  for (std::uint32_t i = 0; i < kindData_.count(); ++i) {
    if (!kindData_[i].holder->isPending()) continue;
    kindData_[i].holder->step();
    // Set even when this step has just finished the holder, so false comes one call later at the
    // earliest.
    pending = true;
  }
  return pending;
}

GadgetKindData* GadgetJ2bBundle::createKindData(std::int32_t kind) { return createGadgetKindData(kind, path()); }

void GadgetJ2bBundle::createGadgets(GadgetGroup* group, std::uint32_t groupId, std::uint32_t bundleId) {
  for (std::uint32_t i = 0; i < kindData_.count(); ++i) kindData_[i].holder->createGadgets(group, groupId, bundleId);
}

}  // namespace vask
