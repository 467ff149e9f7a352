#pragma once
// Named entries of a D2a layout's timeline: the sections (labels) by which
// it is played, the point tags (named frame markers) and the sound tags
// (named cues on frames). Each table keeps its records in an array and
// their names back to back in one character buffer that it owns; a
// record's name points into that buffer (or at the empty text).
//
// A name buffer holds the names in record order, each ended by a 0 byte,
// with one more 0 byte where the next name would start at an odd offset.
// Records and buffer come from files: a record without a name in the buffer
// gets the empty text, and names never run past the buffer.
//
// Threads: the owning D2a task's phases; no lock.

#include <cstdint>

#include "engine/core/simple_array.h"

namespace ovn {

// One animation section (label) of a layout: its frames start to end.
struct D2aSection {
  const char* name = "";
  std::uint32_t start = 0;
  std::uint32_t end = 0;
};

namespace d2a {

struct PointTag {
  const char* name = "";
  std::uint32_t frame = 0;
};

struct SoundTag {
  const char* name = "";
  std::uint32_t frame = 0;
  std::uint32_t reserved = 0;
};

// A fresh generation for a tag table: unique in the process, never 0.
std::uint32_t nextTagGeneration();

template <class Tag, class Array>
class TagManagerBase {
public:
  // bufferTag names the allocation of the name buffer.
  explicit TagManagerBase(const char* bufferTag) : bufferTag_(bufferTag) {}
  virtual ~TagManagerBase() { releaseNames(); }
  TagManagerBase(const TagManagerBase&) = delete;
  TagManagerBase& operator=(const TagManagerBase&) = delete;

  // A lookup by name remembered across calls: the table it was made in, the
  // record it found and the table's generation then.
  struct FindHint {
    const void* table = nullptr;
    std::uint32_t index = 0;
    std::uint32_t generation = 0;
  };

  // count default records (empty names, frames 0); the name buffer stays.
  void resize(std::uint32_t count) {
    tags.resize(count);
    generation_ = nextTagGeneration();
  }
  // Replaces the name buffer by a copy of size bytes (current allocator);
  // a size of 0 or less, or an allocation that fails, leaves no buffer.
  // Every record's name becomes the empty text until setNames.
  void setNameBuffer(const char* bytes, std::int32_t size);
  // Gives the records their names from the buffer, in order.
  void setNames();
  // Records and buffer from a list of names each followed by ";"; the
  // records' frames are left to the caller. A null list gives no records.
  void buildNames(const char* list, std::int32_t count);
  // The first record whose name equals name byte for byte, or null.
  const Tag* find(const char* name) const;
  // The same record as find(name). The record hint remembers answers when
  // it is in this table, no record's name or the number of records changed
  // since and it bears name (one comparison); otherwise find searches and
  // a record found is remembered in hint (a miss leaves hint as it was).
  const Tag* find(const char* name, FindHint& hint) const;
  // Moves on whenever the records' number or names may have changed.
  std::uint32_t generation() const { return generation_; }

  std::uint32_t count() const { return tags.count(); }
  Tag& operator[](std::uint32_t index) { return tags[index]; }
  const Tag& operator[](std::uint32_t index) const { return tags[index]; }
  const char* nameBuffer() const { return names_; }
  std::uint32_t nameBufferSize() const { return nameSize_; }

  Array tags;

private:
  void releaseNames();

  const char* bufferTag_;
  char* names_ = nullptr;
  std::uint32_t nameSize_ = 0;
  // Drawn from one process-wide count, never 0 (a default hint's): a table
  // made where a freed one stood never takes up that one's hints.
  std::uint32_t generation_ = nextTagGeneration();
};

class PointTagManager : public TagManagerBase<PointTag, SimpleArray<PointTag>> {
public:
  PointTagManager() : TagManagerBase("PointTagCharBuffer") {}
  // Names from a ";" list, one frame per name.
  void buildFromList(const char* list, const std::uint32_t* frames, std::int32_t count);
};

class SoundTagManager : public TagManagerBase<SoundTag, SimpleArray<SoundTag>> {
public:
  SoundTagManager() : TagManagerBase("SoundTagCharBuffer") {}
  void buildFromList(const char* list, const std::uint32_t* frames, std::int32_t count);
};

class SectionTable : public TagManagerBase<D2aSection, SimpleArray<D2aSection>> {
public:
  SectionTable() : TagManagerBase("SectionCharBuffer") {}
  // Names from a ";" list, a start and end frame per name (2 x count).
  void buildFromList(const char* list, const std::uint32_t* frames, std::int32_t count);
};

extern template class TagManagerBase<PointTag, SimpleArray<PointTag>>;
extern template class TagManagerBase<SoundTag, SimpleArray<SoundTag>>;
extern template class TagManagerBase<D2aSection, SimpleArray<D2aSection>>;

}  // namespace d2a
}  // namespace ovn
