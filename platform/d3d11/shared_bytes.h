#pragma once
// Internal to the device stand-in: a block of resource contents that a
// command list and a resource may share.
//
// A deferred context's discard map writes the buffer's new contents into a
// block of its own; when the list runs, the resource takes the block over
// (one more reference, no copy), so a discard costs the bytes its caller
// writes rather than the buffer's size. Whoever then changes the contents
// of a shared block in place copies it first (ResourceCore::write).
//
// New blocks are zeroed; large ones are pages of their own. A large block
// whose last reference goes is kept (a few, by size) for the next discard
// of a buffer of its size, bytes as they were: the discard of a ring every
// frame then costs neither fresh pages nor their zeroing. References may be
// given back on any thread (a list can be dropped anywhere); the bytes are
// written by one thread at a time, as the owners' own rules say.

#include <atomic>
#include <cstdint>

namespace platform::d3d11::impl {

class SharedBytes {
public:
  // A zeroed block of size bytes (at least 1) with one reference; null when
  // memory is short.
  static SharedBytes* create(std::uint64_t size);
  // A kept block of size bytes, its contents what its last owner left
  // (undefined for the caller), or else a new one.
  static SharedBytes* reuse(std::uint64_t size);

  SharedBytes(const SharedBytes&) = delete;
  SharedBytes& operator=(const SharedBytes&) = delete;

  void addRef() { refs_.fetch_add(1, std::memory_order_relaxed); }
  // Frees or keeps the block with its last reference.
  void release();
  // More than one owner: the bytes must not be changed in place.
  bool shared() const { return refs_.load(std::memory_order_acquire) > 1; }
  // Its owners now (a reference given back on another thread may lower it
  // at any time, never raise it).
  std::uint32_t references() const { return refs_.load(std::memory_order_acquire); }
  std::uint8_t* data() const { return data_; }
  std::uint64_t size() const { return size_; }
  // A sealed block's bytes stay what they were when it was sealed: its
  // sealer holds a reference, so every writer copies it first, and one that
  // writes over shared bytes all the same (memory short) breaks the seal.
  void seal() { sealed_.store(true, std::memory_order_relaxed); }
  void breakSeal() { sealed_.store(false, std::memory_order_relaxed); }
  bool sealed() const { return sealed_.load(std::memory_order_relaxed); }

private:
  SharedBytes(std::uint8_t* data, std::uint64_t size, bool mapped) : data_(data), size_(size), mapped_(mapped) {}
  ~SharedBytes();
  friend class KeptBlocks;

  std::atomic<std::uint32_t> refs_{1};
  std::atomic<bool> sealed_{false};
  std::uint8_t* const data_;
  const std::uint64_t size_;
  const bool mapped_;  // pages of their own, else from the heap
};

}  // namespace platform::d3d11::impl
