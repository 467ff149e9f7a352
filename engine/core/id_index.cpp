/*
 * Builds and grows a linear-probing hash table from keys to list positions. reset sizes the table
 * and add fills it within the room granted; append rebuilds it through both when that room runs
 * out.
 */
#include "engine/core/id_index.h"

#include <bit>

#include "engine/core/memory.h"

namespace ovn {

IdIndex::~IdIndex() { clear(); }

void IdIndex::clear() {
  if (slots_ != nullptr) memory::release(slots_);
  slots_ = nullptr;
  mask_ = 0;
  shift_ = 32;
  room_ = 0;
  entries_ = 0;
  broken_ = false;
}

bool IdIndex::reset(std::uint32_t count, const char* tag) {
  clear();
  // Caps the table at 2^31 slots, so the mask fits 32 bits.
  if (count > (1u << 30)) return false;
  // At most half full, so that a probe soon meets an empty slot.
  const std::uint64_t wanted = std::uint64_t{count} * 2 < 8 ? 8 : std::uint64_t{count} * 2;
  // A count of 5 wants 10 slots and gets 16: mask 15, shift 28, the hash's top 4 bits.
  const std::uint64_t slots = std::bit_ceil(wanted);
  slots_ = static_cast<Slot*>(memory::allocate(slots * sizeof(Slot), tag, 0));
  if (slots_ == nullptr) return false;
  for (std::uint64_t i = 0; i < slots; ++i) slots_[i] = Slot{0, -1};
  mask_ = static_cast<std::uint32_t>(slots - 1);
  shift_ = 32u - static_cast<std::uint32_t>(std::countr_zero(slots));
  room_ = count;
  return true;
}

void IdIndex::add(std::uint32_t key, std::int32_t position) {
  // The room check keeps empty slots in the table, which ends every probe.
  if (slots_ == nullptr || room_ == 0 || position < 0) return;
  for (std::uint32_t i = slotOf(key);; i = (i + 1) & mask_) {
    Slot& slot = slots_[i];
    if (slot.position < 0) {
      slot = Slot{key, position};
      --room_;
      ++entries_;
      return;
    }
    if (slot.key == key) return;
  }
}

void IdIndex::empty() {
  if (slots_ == nullptr) {
    clear();
    return;
  }
  for (std::uint32_t i = 0; i <= mask_; ++i) slots_[i] = Slot{0, -1};
  // Room becomes half the slots, possibly more than reset was given.
  room_ = (mask_ + 1) / 2;
  entries_ = 0;
  broken_ = false;
}

bool IdIndex::append(std::uint32_t key, std::int32_t position, const char* tag) {
  if (broken_) return false;
  if (slots_ == nullptr || room_ == 0) {
    Slot* old = slots_;
    const std::uint32_t oldSlots = old != nullptr ? mask_ + 1 : 0;
    const std::uint32_t held = entries_;
    // Detached first, since reset calls clear, which would free the old slots before they are
    // copied.
    slots_ = nullptr;
    // The ninth distinct key finds 8 held and moves to 32 slots.
    if (!reset(held < 4 ? 8 : held * 2, tag)) {
      if (old != nullptr) memory::release(old);
      broken_ = true;
      return false;
    }
    for (std::uint32_t i = 0; i < oldSlots; ++i) {
      if (old[i].position >= 0) add(old[i].key, old[i].position);
    }
    if (old != nullptr) memory::release(old);
  }
  add(key, position);
  return true;
}

}  // namespace ovn
