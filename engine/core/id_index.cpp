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
}

bool IdIndex::reset(std::uint32_t count, const char* tag) {
  clear();
  if (count > (1u << 30)) return false;
  // At most half full, so that a probe soon meets an empty slot.
  const std::uint64_t wanted = std::uint64_t{count} * 2 < 8 ? 8 : std::uint64_t{count} * 2;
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
  if (slots_ == nullptr || room_ == 0 || position < 0) return;
  for (std::uint32_t i = slotOf(key);; i = (i + 1) & mask_) {
    Slot& slot = slots_[i];
    if (slot.position < 0) {
      slot = Slot{key, position};
      --room_;
      return;
    }
    if (slot.key == key) return;
  }
}

}  // namespace ovn
