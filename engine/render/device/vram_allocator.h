#pragma once
// VRamAdmin: the owner of the "VRAM" heap, the named allocator from which the
// renderer and the model code take memory that belongs to GPU-side data (CPU
// copies of vertex data that is later uploaded, model geometry blocks).
//
// The heap is an ordinary engine allocator with a name of its own, so that
// its use is counted apart from the other heaps; the requested size is a
// nominal budget shown by the debug tools and never enforced.
//
// Set-up (GraphicsDevice::initialize): create, setSize(kVRamSize), enable,
// createHeap. Tear-down (GraphicsDevice::shutdown): destroy.
//
// Threads: set-up and tear-down on the first thread at start and exit;
// allocate from the loader and render threads in between (the allocator is
// safe for concurrent use).

#include <cstdint>

namespace ovn::memory {
class MemoryAllocatorVirtual;
}

namespace ovn {

class VRamAdmin {
public:
  // The budget the graphics device sets, in bytes (96 MiB).
  static constexpr std::uint64_t kVRamSize = 0x6000000;

  // True when the administration already exists; otherwise allocates it
  // (tag "VRamAdmin"), false when that fails.
  static bool create();
  // When it exists: deletes the heap (if any), frees the administration,
  // clears the instance and returns the size and the enabled flag to their
  // state before set-up (0, not enabled).
  static void destroy();
  // The administration object, null before create and after destroy.
  static VRamAdmin* getInstance();

  // Stores the nominal budget in bytes; returns true.
  static bool setSize(std::uint64_t bytes);
  // Allows createHeap; returns true.
  static bool enable();
  // Creates the free-standing allocator "VRAM". False unless enabled, and
  // when the allocator cannot be made; true (keeping it) when it exists.
  static bool createHeap();

  // The nominal budget in bytes.
  static std::uint64_t getRequestedSize();
  // The heap's statistics word of bytes in use; 0 without a heap.
  static std::uint64_t getUsedSize();
  // The "VRAM" heap, null until createHeap.
  static memory::MemoryAllocatorVirtual* getHeap();

  // Allocates size bytes at the alignment from allocator, or from the "VRAM"
  // heap when allocator is null. Null when the heap does not exist (no other
  // heap is used in its place) or the allocation fails; a failure is first
  // reported to the allocator.
  static void* allocate(std::uint64_t size, std::uint64_t alignment, const char* tag,
                        memory::MemoryAllocatorVirtual* allocator);

private:
  VRamAdmin() = default;
  ~VRamAdmin() = default;
  VRamAdmin(const VRamAdmin&) = delete;
  VRamAdmin& operator=(const VRamAdmin&) = delete;
};

}  // namespace ovn
