#pragma once
// ovn::memory::KeptBlock: the block of an object that went, kept for the
// next object of the same size. An object made and destroyed again and
// again (one a match, one a save) is then made in pages already mapped,
// not in a large block taken afresh and faulted in each time. One block is
// kept at most; while kept it is unusable (a sanitizer build poisons it, so
// a stale pointer into it is still caught).
//
// Threads: the thread that makes and destroys the objects.

#include <cstdint>

#if defined(__SANITIZE_ADDRESS__)
#define OVN_KEPT_BLOCK_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define OVN_KEPT_BLOCK_ASAN 1
#endif
#endif
#if defined(OVN_KEPT_BLOCK_ASAN)
#include <sanitizer/asan_interface.h>
#endif

namespace ovn::memory {

class KeptBlock {
public:
  explicit constexpr KeptBlock(std::uint64_t size) : size_(size) {}
  KeptBlock(const KeptBlock&) = delete;
  KeptBlock& operator=(const KeptBlock&) = delete;

  // The kept block, no longer kept; null when none is.
  void* take() {
    void* block = block_;
    block_ = nullptr;
#if defined(OVN_KEPT_BLOCK_ASAN)
    if (block) ASAN_UNPOISON_MEMORY_REGION(block, size_);
#endif
    return block;
  }
  // Keeps block (of the size given, its object destroyed) when none is
  // kept: true. False when one is already kept (the caller frees block).
  bool keep(void* block) {
    if (block_ || !block) return false;
    block_ = block;
#if defined(OVN_KEPT_BLOCK_ASAN)
    ASAN_POISON_MEMORY_REGION(block, size_);
#endif
    return true;
  }
  bool holds() const { return block_ != nullptr; }

private:
  std::uint64_t size_;
  void* block_ = nullptr;
};

}  // namespace ovn::memory
