// Shared blocks of resource contents (shared_bytes.h).

#include "platform/d3d11/shared_bytes.h"

#include <sys/mman.h>

#include <cstdlib>
#include <mutex>
#include <new>

namespace platform::d3d11::impl {
namespace {

// From this size a block is pages of its own: zero until written, and given
// back whole. Below it the heap's zeroing costs less than the two calls.
constexpr std::uint64_t kMappedBytes = 64 * 1024;

}  // namespace

// The large blocks kept for reuse: at most kCount of them and kBytes in all,
// the least recently given back leaving first when a newer one needs the
// room (sizes a program stopped asking for do not hold the places for
// good). Made once and never destroyed, so a block given back while the
// program ends still finds it.
class KeptBlocks {
public:
  static KeptBlocks& get() {
    static KeptBlocks* const kept = new KeptBlocks;
    return *kept;
  }
  // The most recently kept block of size bytes, or null.
  SharedBytes* take(std::uint64_t size) {
    std::lock_guard<std::mutex> lock(mutex_);
    for (std::size_t i = count_; i-- > 0;) {
      if (blocks_[i]->size_ != size) continue;
      SharedBytes* block = blocks_[i];
      std::move(blocks_ + i + 1, blocks_ + count_, blocks_ + i);
      --count_;
      bytes_ -= size;
      return block;
    }
    return nullptr;
  }
  // Keeps block, giving back as many of the oldest as its room needs; false
  // (nothing given back) for a block larger than the whole room.
  bool keep(SharedBytes* block) {
    if (block->size_ > kBytes) return false;
    SharedBytes* leaving[kCount];
    std::size_t left = 0;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      while (count_ == kCount || bytes_ + block->size_ > kBytes) {
        leaving[left++] = blocks_[0];
        bytes_ -= blocks_[0]->size_;
        std::move(blocks_ + 1, blocks_ + count_, blocks_);
        --count_;
      }
      blocks_[count_++] = block;
      bytes_ += block->size_;
    }
    // The pages go back outside the lock.
    for (std::size_t i = 0; i < left; ++i) delete leaving[i];
    return true;
  }

private:
  static constexpr std::size_t kCount = 64;
  static constexpr std::uint64_t kBytes = std::uint64_t{256} << 20;
  std::mutex mutex_;
  SharedBytes* blocks_[kCount] = {};  // oldest first
  std::size_t count_ = 0;
  std::uint64_t bytes_ = 0;
};

SharedBytes* SharedBytes::create(std::uint64_t size) {
  if (size == 0) size = 1;
  if (size > SIZE_MAX) return nullptr;
  const bool mapped = size >= kMappedBytes;
  void* data = nullptr;
  if (mapped) {
    data = ::mmap(nullptr, static_cast<std::size_t>(size), PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (data == MAP_FAILED) return nullptr;
  } else {
    data = std::calloc(static_cast<std::size_t>(size), 1);
    if (data == nullptr) return nullptr;
  }
  auto* block = new (std::nothrow) SharedBytes(static_cast<std::uint8_t*>(data), size, mapped);
  if (block == nullptr) {
    if (mapped) {
      ::munmap(data, static_cast<std::size_t>(size));
    } else {
      std::free(data);
    }
  }
  return block;
}

SharedBytes* SharedBytes::reuse(std::uint64_t size) {
  if (size >= kMappedBytes) {
    if (SharedBytes* block = KeptBlocks::get().take(size)) {
      block->refs_.store(1, std::memory_order_relaxed);
      block->breakSeal();
      return block;
    }
  }
  return create(size);
}

void SharedBytes::release() {
  if (refs_.fetch_sub(1, std::memory_order_acq_rel) != 1) return;
  if (mapped_ && KeptBlocks::get().keep(this)) return;
  delete this;
}

SharedBytes::~SharedBytes() {
  if (mapped_) {
    ::munmap(data_, static_cast<std::size_t>(size_));
  } else {
    std::free(data_);
  }
}

}  // namespace platform::d3d11::impl
