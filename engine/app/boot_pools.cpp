/*
 * Two process-wide registries that share loaded containers by CRC-32 id and use count. Asking for
 * a name already registered adds a use, while a new one creates a container and starts its use
 * count at 1. Callers hold the id and look the container up again through find, and each add or
 * load is to be balanced by one release. Destroying a pool deletes its containers whatever their
 * use counts say.
 */
#include "engine/app/boot_pools.h"

#include <cstring>

#include "engine/app/motion_command_container.h"
#include "engine/core/memory.h"
#include "engine/core/name_id.h"
#include "engine/core/tagged_object.h"

namespace ovn {
namespace {

XscaPool* xscaPool = nullptr;
// Kept outside the pool, so it can be installed before create and stays installed after destroy.
XscaPool::ListCreator listCreator = nullptr;
MotionCommandPool* motionCommandPool = nullptr;

}  // namespace

XscaPool::XscaPool() { entries_.setGrowth(2.0f); }

void XscaPool::setListCreator(ListCreator creator) { listCreator = creator; }

void XscaPool::create() {
  if (!xscaPool) xscaPool = memory::createTagged<XscaPool>("XscaPool", memory::getCurrentAllocator());
}

void XscaPool::destroy() {
  if (!xscaPool) return;
  // The entries hold plain pointers, so clearing the vector would not delete the lists; they go
  // first.
  for (Entry& entry : xscaPool->entries_) memory::destroyTagged(entry.list);
  xscaPool->entries_.clear();
  memory::destroyTagged(xscaPool);
}

XscaPool* XscaPool::getInstance() { return xscaPool; }

std::uint32_t XscaPool::add(const char* name, const char* const* names, std::uint32_t count) {
  const std::uint32_t id = crc32String(name);
  // On a hit the names argument is ignored: the caller shares the list made by the first add under
  // this name.
  if (acquire(id)) return id;
  if (!listCreator) return 0;
  ResourceContainer* list = listCreator(names, count);
  if (!list) return 0;
  addEntry(id, list, name);
  return id;
}

// Does not look for an existing entry with this id. A second one would stay hidden behind the
// first, because the lookups by id stop at the first match.
void XscaPool::addEntry(std::uint32_t id, ResourceContainer* list, const char* name) {
  if (!list) return;
  // The empty braces zero the whole name array. With at most 255 characters copied, the last byte
  // stays zero, so a 300-character name is cut but still terminated.
  Entry entry{list, id, 1, {}};
  if (name) std::strncpy(entry.name, name, kNameCapacity - 1);
  entries_.push(entry);
}

ResourceContainer* XscaPool::find(std::uint32_t id) const {
  for (const Entry& entry : entries_) {
    if (entry.nameId == id) return entry.list;
  }
  return nullptr;
}

bool XscaPool::acquire(std::uint32_t id) {
  for (Entry& entry : entries_) {
    if (entry.nameId == id) {
      ++entry.useCount;
      return true;
    }
  }
  return false;
}

bool XscaPool::isLoading(std::uint32_t id) const {
  ResourceContainer* list = find(id);
  // The container's isLoading also steps its load, so polling here is what moves it forward.
  return list && list->isLoading();
}

void XscaPool::release(std::uint32_t id) {
  for (std::uint32_t i = 0; i < entries_.count(); ++i) {
    Entry& entry = entries_[i];
    if (entry.nameId != id) continue;
    // Compares the count before the decrement: 2 drops to 1 and the list stays, 1 drops to 0 and
    // the list goes.
    if (entry.useCount-- == 1) {
      // Must precede eraseAt: entry refers to a slot inside the vector, which the erase removes.
      memory::destroyTagged(entry.list);
      entries_.eraseAt(i);
    }
    return;
  }
}

XscaPool::Found XscaPool::findAnimation(std::uint32_t nameId) const {
  for (const Entry& entry : entries_) {
    // No null check is needed, since addEntry refuses null lists. Index 0 is a valid hit, hence
    // the comparison with >= 0 below.
    const std::int32_t index = entry.list->findIndex(nameId);
    if (index >= 0) return Found{entry.list, index, true, entry.nameId};
  }
  return Found{};
}

XscaPool::Found XscaPool::findAnimationByName(const char* name) const { return findAnimation(crc32String(name)); }

MotionCommandPool::MotionCommandPool() {
  entries_.setGrowth(2.0f);
  ids_.setGrowth(2.0f);
}

void MotionCommandPool::create() {
  if (!motionCommandPool) {
    motionCommandPool = memory::createTagged<MotionCommandPool>("MotionCommandPool", memory::getCurrentAllocator());
  }
}

void MotionCommandPool::destroy() {
  if (!motionCommandPool) return;
  for (Entry& entry : motionCommandPool->entries_) memory::destroyTagged(entry.container);
  // The three collections describe the same containers and are emptied together; ids_ and
  // containers_ own nothing.
  motionCommandPool->entries_.clear();
  motionCommandPool->ids_.clear();
  motionCommandPool->containers_.clear();
  memory::destroyTagged(motionCommandPool);
}

MotionCommandPool* MotionCommandPool::getInstance() { return motionCommandPool; }

std::uint32_t MotionCommandPool::load(const char* path) {
  if (!path) return 0;
  const std::uint32_t id = crc32String(path);
  for (std::uint32_t i = 0; i < ids_.count(); ++i) {
    // Position i means the same file in ids_ and entries_, so a match here indexes the entry
    // directly.
    if (ids_[i] == id) {
      ++entries_[i].useCount;
      return id;
    }
  }
  auto* container = memory::createTagged<MotionCommandContainer>("RESCONTAINER", memory::getCurrentAllocator());
  // The id comes back without an entry behind it: find answers null for it, and a later load of
  // the same path tries again.
  if (!container) return id;
  Entry entry{container, id, 1, {}};
  if (path) std::strncpy(entry.path, path, kPathCapacity - 1);
  // Registered in all three collections before the load starts, so the id can already be looked up
  // while the file is loading.
  entries_.push(entry);
  ids_.push(id);
  containers_[id] = container;
  // The full path, not the record: a cut path would name another file.
  container->load(path);
  return id;
}

MotionCommandContainer* MotionCommandPool::find(std::uint32_t id) const {
  // Looks up without inserting; operator[] would add a null container for an unknown id.
  const auto found = containers_.find(id);
  return found == containers_.end() ? nullptr : found->second;
}

void MotionCommandPool::release(std::uint32_t id) {
  for (std::uint32_t i = 0; i < ids_.count(); ++i) {
    if (ids_[i] != id) continue;
    Entry& entry = entries_[i];
    if (--entry.useCount <= 0) {
      // The container goes while entry still refers to its slot. Both vectors then erase the same
      // position, which keeps them aligned, and the map drops its pointer to the destroyed
      // container.
      memory::destroyTagged(entry.container);
      entries_.eraseAt(i);
      ids_.eraseAt(i);
      containers_.erase(id);
    }
    return;
  }
}

bool MotionCommandPool::isLoading(std::uint32_t id) const {
  MotionCommandContainer* container = find(id);
  return container && container->isLoading();
}

bool MotionCommandPool::findEntry(std::uint32_t id, std::uint32_t listId, MotionCommandContainer*& container,
                                  std::int32_t& entry) const {
  container = find(id);
  // A missing container also yields -1, so the single test below covers both failures and clears
  // the container output in either case.
  entry = container ? container->findIndex(listId) : -1;
  if (entry < 0) {
    container = nullptr;
    return false;
  }
  return true;
}

}  // namespace ovn
