/*
 * Turns two JSON lists of names into arrays of ids and fixed-size name slots, so that a name maps
 * to its position and a position back to its text. request starts the read, updateLoading is
 * called until it answers false, and build fills both lists from the document before that is
 * released. The static methods share the variables at the top, so there is one table for the whole
 * program. Before the build the lists are empty and lookups give -1 or null.
 */
#include "game/database/motion_table.h"

#include <cstring>
#include <string_view>

#include "engine/core/id_index.h"
#include "engine/core/json.h"
#include "engine/core/load/json_core.h"
#include "engine/core/memory.h"
#include "engine/core/name_id.h"

namespace vask {
namespace {

struct NameList {
  std::int32_t count = 0;
  std::uint32_t* ids = nullptr;
  char* names = nullptr;  // count slots of MotionTable::kNameSlot bytes
  ovn::IdIndex index;     // the first index of each id
};

NameList base;
NameList parts;
// Set by build even when the lists came out empty, so a document without the expected members is
// not requested again until destroy clears this.
bool loaded = false;
std::int32_t dummyStart = -1;
std::int32_t dummyEnd = -1;
// The file is parsed on the loader's thread; its core holds the document.
ovn::LH_Json handle;

void freeList(NameList& list) {
  if (list.ids) ovn::memory::release(list.ids);
  if (list.names) ovn::memory::release(list.names);
  list.count = 0;
  list.ids = nullptr;
  list.names = nullptr;
  list.index.clear();
}

// Replaces the list with the texts of one array member; anything but a non-empty array leaves it
// empty. Only a call with markers set may move the two dummy indices, so the parts list cannot
// disturb them.
void fillList(NameList& list, const ovn::JsonElement* root, const char* member, const char* tag, bool markers) {
  freeList(list);
  const ovn::JsonElement* value = root && root->asObject() ? root->getMember(member) : nullptr;
  const ovn::JsonArray* array = value ? value->asArray() : nullptr;
  // The upper limit keeps each index within the signed 32-bit count.
  if (!array || array->count() == 0 || array->count() > 0x7FFFFFFFu) return;
  static const std::uint32_t kDummyStartId = ovn::crc32String("EVT_DUMMY_START");
  static const std::uint32_t kDummyEndId = ovn::crc32String("EVT_DUMMY_END");
  const std::uint32_t n = array->count();
  // Sized in 64 bits: 0x10000000 names of 16 bytes would wrap to 0 in 32.
  list.ids = static_cast<std::uint32_t*>(ovn::memory::allocate(std::uint64_t{n} * 4, tag, 0));
  list.names = static_cast<char*>(ovn::memory::allocate(std::uint64_t{n} * MotionTable::kNameSlot, tag, 0));
  if (!list.ids || !list.names) {
    freeList(list);
    return;
  }
  list.count = static_cast<std::int32_t>(n);
  std::memset(list.names, 0, std::uint64_t{n} * MotionTable::kNameSlot);
  for (std::uint32_t i = 0; i < n; ++i) {
    const ovn::JsonElement* item = array->getItem(i);
    // A text, or the empty name for an item that is not one.
    const std::string_view name = item ? item->getString() : std::string_view();
    // The id covers the whole text although the slot keeps 15 characters, so a long name is found
    // by its full spelling, not by what nameAt returns.
    const std::uint32_t id = ovn::crc32String(name.data() ? name.data() : "");
    list.ids[i] = id;
    if (markers) {
      // A marker that appears twice keeps its last position.
      if (id == kDummyStartId) {
        dummyStart = static_cast<std::int32_t>(i);
      } else if (id == kDummyEndId) {
        dummyEnd = static_cast<std::int32_t>(i);
      }
    }
    // The slots were zeroed above, so stopping at 15 bytes leaves a closing NUL: a name of 20
    // characters keeps its first 15.
    const std::size_t length = name.size() < MotionTable::kNameSlot - 1 ? name.size() : MotionTable::kNameSlot - 1;
    if (length) std::memcpy(list.names + std::uint64_t{i} * MotionTable::kNameSlot, name.data(), length);
  }
  // findIn scans the ids itself when the index is not ready.
  if (list.index.reset(n, tag)) {
    for (std::uint32_t i = 0; i < n; ++i) list.index.add(list.ids[i], static_cast<std::int32_t>(i));
  }
}

std::int32_t findIn(const NameList& list, std::uint32_t id) {
  if (list.index.ready()) return list.index.find(id);
  for (std::int32_t i = 0; i < list.count; ++i) {
    if (list.ids[i] == id) return i;
  }
  return -1;
}

const char* nameIn(const NameList& list, std::int32_t index) {
  if (index < 0 || index >= list.count) return nullptr;
  return list.names + static_cast<std::uint64_t>(index) * MotionTable::kNameSlot;
}

}  // namespace

void MotionTable::request() {
  if (loaded) return;
  freeList(base);
  freeList(parts);
  handle.release(false);
  handle.load(kPath);
}

bool MotionTable::updateLoading() {
  if (loaded) return false;
  if (handle.isLoading()) return true;
  // The root belongs to the handle's document, so the tables are built before the release.
  build(handle.root());
  handle.release(false);
  return false;
}

void MotionTable::build(const ovn::JsonElement* root) {
  dummyStart = -1;
  dummyEnd = -1;
  fillList(base, root, "BASE_MOTION", "MotionTable", true);
  fillList(parts, root, "PARTS_MOTION", "PartsMotionTable", false);
  loaded = true;
}

void MotionTable::destroy() {
  freeList(base);
  freeList(parts);
  handle.release(false);
  loaded = false;
  dummyStart = -1;
  dummyEnd = -1;
}

bool MotionTable::isLoaded() { return loaded; }
std::int32_t MotionTable::count() { return base.count; }
std::int32_t MotionTable::partsCount() { return parts.count; }
std::int32_t MotionTable::findIndex(const char* name) { return name ? findIn(base, ovn::crc32String(name)) : -1; }
std::int32_t MotionTable::findIndexByHash(std::uint32_t nameId) { return findIn(base, nameId); }
std::int32_t MotionTable::findPartsIndex(const char* name) {
  return name ? findIn(parts, ovn::crc32String(name)) : -1;
}
std::int32_t MotionTable::findPartsIndexByHash(std::uint32_t nameId) { return findIn(parts, nameId); }
const char* MotionTable::nameAt(std::int32_t index) { return nameIn(base, index); }
const char* MotionTable::partsNameAt(std::int32_t index) { return nameIn(parts, index); }
std::int32_t MotionTable::eventDummyStart() { return dummyStart; }
std::int32_t MotionTable::eventDummyEnd() { return dummyEnd; }

// Both ends count: start 10 and end 14 give 5, and equal markers give 1.
std::int32_t MotionTable::eventDummyCount() {
  if (dummyStart < 0 || dummyEnd < 0) return -1;
  // An end before the start leaves no run of event numbers.
  return dummyEnd < dummyStart ? 0 : dummyEnd - dummyStart + 1;
}

}  // namespace vask
