/*
 * Loads one placement bundle and has it create its gadgets once. A caller runs load(), polls
 * isLoading() until it is false and then calls createGadgets(). The polling is part of the work,
 * since it also steps the bundle's kind data.
 */
#include "game/stage/gadget/gadget_binary_data.h"

#include <cstring>

#include "engine/core/load/loader.h"
#include "engine/core/tagged_object.h"
#include "game/stage/gadget/gadget_j2b_bundle.h"

namespace vask {

void stripGadgetPrefixes(char* path) {
  if (!path) return;
  for (const char* prefix : {"/ACS_", "/GIM_", "/PRM_", "/SND_"}) {
    char* last = nullptr;
    for (char* at = std::strstr(path, prefix); at; at = std::strstr(at + 1, prefix)) last = at;
    if (!last) continue;
    char* cut = last + 1;
    // Keeps the '/' and moves the tail over the four prefix characters: "stage/ACS_door" becomes
    // "stage/door". The + 1 moves the terminator too, and memmove is needed because the ranges
    // overlap.
    std::memmove(cut, cut + 4, std::strlen(cut + 4) + 1);
  }
}

void GadgetDataHandle::load(const char* path, std::int32_t) {
  release(false);
  if (ovn::Loader* loader = ovn::Loader::getInstance()) take(loader->request<GadgetJ2bBundle>(path, true, nullptr));
}

bool GadgetDataHandle::isBundleLoading() {
  if (isLoading()) return true;
  GadgetJ2bBundle* ready = bundle();
  return ready && ready->stepKindData();
}

GadgetJ2bBundle* GadgetDataHandle::bundle() const {
  // The loader refuses a request whose path is held by a core of another
  // class, so a held core is a bundle.
  return getState() == ovn::LOAD_STATE_READY ? static_cast<GadgetJ2bBundle*>(core()) : nullptr;
}

GadgetBinaryData::GadgetBinaryData()
    : handle_(ovn::memory::createTagged<GadgetDataHandle>("GADGET_J2BDATA", ovn::memory::getHeap(0))) {}

GadgetBinaryData::~GadgetBinaryData() { ovn::memory::destroyTagged(handle_); }

void GadgetBinaryData::load(const char* path) {
  if (handle_) handle_->load(path);
  path_.assignCStr(path);
  gadgetsCreated_ = 0;
}

std::uint32_t GadgetBinaryData::getDataId() const { return handle_ ? handle_->getPathId() : 0; }

bool GadgetBinaryData::isLoading() { return handle_ && handle_->isBundleLoading(); }

void GadgetBinaryData::createGadgets(GadgetGroup* group, std::uint32_t groupId, bool force) {
  if (!handle_ || (!force && gadgetsCreated_)) return;
  if (GadgetJ2bBundle* bundle = handle_->bundle()) bundle->createGadgets(group, groupId, getDataId());
  // Set even when no ready bundle was there, so a failed file counts as handled and is not tried
  // again until load() or force.
  gadgetsCreated_ = 1;
}

}  // namespace vask
