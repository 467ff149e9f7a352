/*
 * Loads a group of animation files and finds them by name hash. Entries come either from a JSON
 * list, parsed when polling sees that its file has finished, or directly from an array of names.
 * Both ways size two parallel arrays, where index i means the same animation in each, and then
 * start one file load per entry. isLoading has to be polled, as it alone moves the list from one
 * loading state to the next.
 */
#include "game/camera/camera_animation_list.h"

#include <emmintrin.h>

#include <cstdio>
#include <cstring>
#include <string_view>

#include "engine/core/json.h"
#include "engine/core/load/loader.h"
#include "engine/core/name_id.h"
#include "engine/core/tagged_object.h"

namespace vask {
CameraAnimationList::~CameraAnimationList() { release(); }

void CameraAnimationList::resize(std::uint32_t count) {
  // The old handles must let go of their files before the arrays are resized under them.
  release();
  entries_.resize(count);
  ids_.resize(count);
  for (std::uint32_t& id : ids_) id = 0;
}

void CameraAnimationList::setName(std::uint32_t index, const char* name, std::size_t length) {
  CameraAnimationEntry& entry = entries_[index];
  // Leaves room for the terminator: a length of 200 copies 127 characters and puts the zero at
  // index 127.
  const std::size_t n = length < CameraAnimationEntry::kNameCapacity - 1 ? length : CameraAnimationEntry::kNameCapacity - 1;
  std::memcpy(entry.name, name, n);
  entry.name[n] = '\0';
  // The hash covers the stored name, so a name that was cut is found only by the hash of its cut
  // form.
  entry.nameId = ovn::crc32String(entry.name);
  ids_[index] = entry.nameId;
}

void CameraAnimationList::load(const char* path) {
  listHandle_.load(path);
  state_ = 1;
}

void CameraAnimationList::loadNames(const char* const* names, std::uint32_t count) {
  if (!names || count == 0) {
    state_ = 3;
    return;
  }
  resize(count);
  for (std::uint32_t i = 0; i < count; ++i) {
    const char* name = names[i] ? names[i] : "";
    setName(i, name, std::strlen(name));
    CameraAnimationEntry& entry = entries_[i];
    char file[ovn::Loader::kPathCapacity];
    char resolved[ovn::Loader::kPathCapacity];
    const int n = std::snprintf(file, sizeof file, "%s.xsca", entry.name);
    // snprintf returns the length it needed, so n at or above the buffer size means the path was
    // cut. Such an entry, like one that does not resolve, keeps its name and id but starts no
    // load.
    if (n > 0 && static_cast<std::size_t>(n) < sizeof file && ovn::Loader::resolvePath(resolved, file)) {
      entry.handle.load(resolved);
    }
  }
  state_ = 2;
}

void CameraAnimationList::parseList() {
  const ovn::JsonElement* root = listHandle_.root();
  const ovn::JsonElement* member = root ? root->getMember("xscalist") : nullptr;
  const ovn::JsonArray* list = member ? member->asArray() : nullptr;
  if (!list || list->count() == 0) {
    state_ = 3;
    return;
  }
  resize(list->count());
  for (std::uint32_t i = 0; i < list->count(); ++i) {
    const ovn::JsonElement* item = list->getItem(i);
    const ovn::JsonElement* name = item ? item->getMember("name") : nullptr;
    if (!name) continue;  // the entry stays empty: id 0, no file
    const std::string_view text = name->getString();
    setName(i, text.data(), text.size());
    CameraAnimationEntry& entry = entries_[i];
    char path[ovn::Loader::kPathCapacity];
    std::snprintf(path, sizeof path, "%s%s.xsca", kFolder, entry.name);
    entry.handle.load(path);
  }
  state_ = 2;
}

bool CameraAnimationList::isLoading() {
  switch (state_) {
    case 1:
      if (!listHandle_.isLoading()) parseList();
      // True even on the call that parses: an empty list reaches state 3 here and reports false on
      // the next poll.
      return true;
    case 2:
      for (const CameraAnimationEntry& entry : entries_) {
        if (entry.handle.isLoading()) return true;
      }
      state_ = 3;
      return false;
    default:
      return false;
  }
}

void CameraAnimationList::release() {
  for (CameraAnimationEntry& entry : entries_) entry.handle.release(false);
  entries_.free();
  ids_.free();
}

std::int32_t CameraAnimationList::findIndex(std::uint32_t nameId) const {
  const std::uint32_t* ids = ids_.data();
  const std::uint32_t count = ids_.count();
  std::uint32_t i = 0;
  // Eight ids per step; the step with a match is searched one by one.
  const __m128i wanted = _mm_set1_epi32(static_cast<std::int32_t>(nameId));
  // With 19 ids the steps start at 0 and 8, and 16 to 18 are left to the loop below. On a hit i
  // stays at the start of its step, so that loop finds the exact place and, for duplicates, the
  // lowest index.
  for (; i + 8 <= count; i += 8) {
    const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(ids + i));
    const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(ids + i + 4));
    const __m128i hit = _mm_or_si128(_mm_cmpeq_epi32(a, wanted), _mm_cmpeq_epi32(b, wanted));
    if (_mm_movemask_epi8(hit) != 0) break;
  }
  for (; i < count; ++i) {
    if (ids[i] == nameId) return static_cast<std::int32_t>(i);
  }
  return -1;
}

ovn::XSCAObject* CameraAnimationList::getAnimation(std::int32_t index) const {
  // The sign is tested first, since a negative index would turn into a huge value in the cast.
  if (index < 0 || static_cast<std::uint32_t>(index) >= entries_.count()) return nullptr;
  return entries_[static_cast<std::uint32_t>(index)].handle.getObject();
}

const char* CameraAnimationList::getName(std::int32_t index) const {
  if (index < 0 || static_cast<std::uint32_t>(index) >= entries_.count()) return "";
  return entries_[static_cast<std::uint32_t>(index)].name;
}

ovn::ResourceContainer* createCameraAnimationList(const char* const* names, std::uint32_t count) {
  auto* list = ovn::memory::createTagged<CameraAnimationList>("RESCONTAINER", ovn::memory::getHeap(0));
  if (list) list->loadNames(names, count);
  return list;
}

}  // namespace vask
