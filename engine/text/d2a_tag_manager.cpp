/*
 * Fills and searches tables of named records whose names lie in one owned character buffer. The
 * buffer is either copied from given bytes, after which setNames must run to hand out the
 * pointers, or packed from a ";" list by buildNames, which calls setNames itself. Replacing the
 * buffer first points the records at the empty text. Each of these steps draws a new generation,
 * by which a remembered lookup is known to be stale.
 */
#include "engine/text/d2a_tag_manager.h"

#include <atomic>
#include <cstring>

#include "engine/core/memory.h"

namespace ovn::d2a {

std::uint32_t nextTagGeneration() {
  static std::atomic<std::uint32_t> last{0};
  // fetch_add returns the count before the addition, so the first result is 1. When the count
  // wraps, the loop draws again to skip 0.
  std::uint32_t next = last.fetch_add(1, std::memory_order_relaxed) + 1;
  while (next == 0) next = last.fetch_add(1, std::memory_order_relaxed) + 1;
  return next;
}

template <class Tag, class Array>
void TagManagerBase<Tag, Array>::releaseNames() {
  // Done before the block is released: a name still pointing into it would have find compare freed
  // memory.
  for (Tag& tag : tags) tag.name = "";
  generation_ = nextTagGeneration();
  memory::release(names_);
  names_ = nullptr;
  nameSize_ = 0;
}

template <class Tag, class Array>
void TagManagerBase<Tag, Array>::setNameBuffer(const char* bytes, std::int32_t size) {
  releaseNames();
  if (!bytes || size <= 0) return;
  // One byte more than given, always 0: the last name ends inside the
  // buffer even when the file left out its terminator.
  const std::uint64_t capacity = std::uint64_t{static_cast<std::uint32_t>(size)} + 1;
  char* block = static_cast<char*>(memory::allocateFrom(capacity, bufferTag_, memory::getCurrentAllocator()));
  if (!block) return;
  std::memcpy(block, bytes, static_cast<std::uint32_t>(size));
  block[size] = '\0';
  names_ = block;
  // The added 0 byte is not counted, so setNames starts no name on it.
  nameSize_ = static_cast<std::uint32_t>(size);
}

template <class Tag, class Array>
void TagManagerBase<Tag, Array>::setNames() {
  generation_ = nextTagGeneration();
  std::uint64_t offset = 0;
  for (Tag& tag : tags) {
    if (!names_ || offset >= nameSize_) {
      tag.name = "";
      continue;
    }
    tag.name = names_ + offset;
    offset += std::strlen(tag.name) + 1;
    // "ab" at 0 ends with its 0 at 2; 3 is odd, so the next name starts at 4.
    if (offset & 1) ++offset;
  }
}

template <class Tag, class Array>
void TagManagerBase<Tag, Array>::buildNames(const char* list, std::int32_t count) {
  releaseNames();
  resize(count > 0 ? static_cast<std::uint32_t>(count) : 0);
  if (!list || count <= 0) return;
  const std::uint64_t length = std::strlen(list);
  // A name takes at most two bytes beyond its text, its 0 and one filler. "a;bc" with count 2
  // reserves 4 + 4 = 8: "a" goes to 0, "bc" to 2, and out ends at 6.
  const std::uint64_t size = length + 2 * std::uint64_t{static_cast<std::uint32_t>(count)};
  if (size > INT32_MAX) return;
  char* block = static_cast<char*>(memory::allocateFrom(size + 1, bufferTag_, memory::getCurrentAllocator()));
  if (!block) return;
  std::memset(block, 0, size + 1);
  std::uint64_t out = 0;
  const char* cursor = list;
  for (std::int32_t i = 0; i < count && *cursor; ++i) {
    const char* end = std::strchr(cursor, ';');
    const std::uint64_t n = end ? static_cast<std::uint64_t>(end - cursor) : std::strlen(cursor);
    std::memcpy(block + out, cursor, n);
    out += n + 1;
    if (out & 1) ++out;
    cursor = end ? end + 1 : cursor + n;
  }
  names_ = block;
  nameSize_ = static_cast<std::uint32_t>(size);
  setNames();
}

template <class Tag, class Array>
const Tag* TagManagerBase<Tag, Array>::find(const char* name) const {
  if (!name) return nullptr;
  for (const Tag& tag : tags) {
    if (std::strcmp(tag.name, name) == 0) return &tag;
  }
  return nullptr;
}

template <class Tag, class Array>
const Tag* TagManagerBase<Tag, Array>::find(const char* name, FindHint& hint) const {
  if (!name) return nullptr;
  // The generation vouches for the index; the name is still compared because one hint may serve
  // calls with different names.
  if (hint.table == this && hint.generation == generation_ && hint.index < tags.count() &&
      std::strcmp(tags[hint.index].name, name) == 0) {
    return &tags[hint.index];
  }
  const Tag* found = find(name);
  if (found) hint = {this, static_cast<std::uint32_t>(found - &tags[0]), generation_};
  return found;
}

template class TagManagerBase<PointTag, SimpleArray<PointTag>>;
template class TagManagerBase<SoundTag, SimpleArray<SoundTag>>;
template class TagManagerBase<D2aSection, SimpleArray<D2aSection>>;

void PointTagManager::buildFromList(const char* list, const std::uint32_t* frames, std::int32_t count) {
  buildNames(list, count);
  for (std::uint32_t i = 0; frames && i < tags.count(); ++i) tags[i].frame = frames[i];
}

void SoundTagManager::buildFromList(const char* list, const std::uint32_t* frames, std::int32_t count) {
  buildNames(list, count);
  for (std::uint32_t i = 0; frames && i < tags.count(); ++i) tags[i].frame = frames[i];
}

void SectionTable::buildFromList(const char* list, const std::uint32_t* frames, std::int32_t count) {
  buildNames(list, count);
  for (std::uint32_t i = 0; frames && i < tags.count(); ++i) {
    // Frames come in pairs: record 1 takes frames[2] and frames[3].
    tags[i].start = frames[2 * i];
    tags[i].end = frames[2 * i + 1];
  }
}

}  // namespace ovn::d2a
