/*
 * Serves small blocks by moving an offset through the newest run, and gives an oversized block a
 * run to itself. The runs form a linked list that the destructor walks to free them; single blocks
 * are not returned.
 */
#include "game/event/event3d/event3d_arena.h"

#include <cstdint>

#include "engine/core/memory.h"

namespace vask {

namespace {

constexpr std::size_t kAlign = 16;

// Works because kAlign is a power of two: 16 stays 16 and 17 becomes 32.
constexpr std::size_t roundUp(std::size_t n) { return (n + kAlign - 1) & ~(kAlign - 1); }

}  // namespace

Event3dArena::~Event3dArena() {
  while (runs_) {
    Run* next = runs_->next;
    ovn::memory::release(runs_);
    runs_ = next;
  }
}

void* Event3dArena::allocate(std::size_t size) noexcept {
  const std::size_t header = roundUp(sizeof(Run));
  // Refusing huge sizes keeps the rounding and the added header from wrapping around to a small
  // number.
  if (size > SIZE_MAX / 2) return nullptr;
  const std::size_t wanted = roundUp(size == 0 ? 1 : size);
  if (wanted > kRunBytes - header) {
    // A block larger than a run gets a run of its own, kept behind the
    // newest so that the space left in that one still serves.
    void* block = ovn::memory::allocate(header + wanted, "Event3dArena", 0);
    if (!block) return nullptr;
    Run* run = static_cast<Run*>(block);
    run->capacity = wanted;
    if (runs_) {
      run->next = runs_->next;
      runs_->next = run;
    } else {
      run->next = nullptr;
      runs_ = run;
      // Marks this run as full, so the next small block opens a new one.
      used_ = wanted;
    }
    ++runCount_;
    return reinterpret_cast<std::uint8_t*>(run) + header;
  }
  if (!runs_ || runs_->capacity - used_ < wanted) {
    void* block = ovn::memory::allocate(kRunBytes, "Event3dArena", 0);
    if (!block) return nullptr;
    Run* run = static_cast<Run*>(block);
    run->next = runs_;
    run->capacity = kRunBytes - header;
    runs_ = run;
    used_ = 0;
    ++runCount_;
  }
  std::uint8_t* at = reinterpret_cast<std::uint8_t*>(runs_) + header + used_;
  used_ += wanted;
  return at;
}

}  // namespace vask
