#pragma once
// IdIndex: where in a list a 32-bit key (a name id, a number) first occurs,
// found in constant time. A table that is loaded once builds its index
// then (reset, then add for every entry in list order); lookups answer the
// position a scan from the front would find.
//
// An open-addressed table of at least twice as many slots as entries, from
// the engine's heap under the caller's tag. reset reports when that memory
// is short: the index is then not ready and the owner keeps scanning.
//
// A list that grows entry by entry uses append instead, which doubles the
// table when it is full; once that memory is short the index stays not
// ready until the next reset or clear.
//
// Threads: built by one thread; find may then run on any number of threads
// once the build is published to them (the owners' load flags do that).

#include <cstdint>

namespace ovn {

class IdIndex {
public:
  IdIndex() = default;
  ~IdIndex();
  IdIndex(const IdIndex&) = delete;
  IdIndex& operator=(const IdIndex&) = delete;

  // Empties the index and makes room for up to count entries; false (and
  // not ready) when memory is short.
  bool reset(std::uint32_t count, const char* tag);
  // Records position for key unless the key is in already (the first entry
  // stays); beyond the count given to reset nothing is added.
  void add(std::uint32_t key, std::int32_t position);
  // add for a list that grows (positions in list order): makes or doubles
  // the table first when it is full. False, and not ready from then on,
  // when memory is short.
  bool append(std::uint32_t key, std::int32_t position, const char* tag);
  // The position recorded for key, or -1.
  std::int32_t find(std::uint32_t key) const {
    if (slots_ == nullptr) return -1;
    for (std::uint32_t i = slotOf(key);; i = (i + 1) & mask_) {
      // An empty slot holds key 0 and position -1: a match on it answers -1.
      const Slot& slot = slots_[i];
      if (slot.key == key) return slot.position;
      if (slot.position < 0) return -1;
    }
  }
  // Every entry forgotten, the table kept (a list emptied for refilling).
  void empty();
  // Built by reset: find answers for the list.
  bool ready() const { return slots_ != nullptr; }
  // Frees the slots (not ready).
  void clear();

private:
  struct Slot {
    std::uint32_t key;
    std::int32_t position;  // -1: empty
  };
  std::uint32_t slotOf(std::uint32_t key) const { return (key * 0x9E3779B1u) >> shift_; }

  Slot* slots_ = nullptr;
  std::uint32_t mask_ = 0;
  std::uint32_t shift_ = 32;
  std::uint32_t room_ = 0;  // entries still to add
  std::uint32_t entries_ = 0;
  bool broken_ = false;  // a grow found memory short
};

}  // namespace ovn
