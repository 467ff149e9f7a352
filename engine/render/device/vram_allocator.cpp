#include "engine/render/device/vram_allocator.h"

#include <new>

#include "engine/core/memory.h"

namespace ovn {
namespace {

// Module state; the administration object marks the module as set up.
VRamAdmin* vramAllocatorInstance = nullptr;
std::uint64_t requestedSize = 0;
bool enabled = false;
memory::MemoryAllocatorVirtual* vramHeap = nullptr;

void deleteHeap() {
  if (!vramHeap) return;
  vramHeap->~MemoryAllocatorVirtual();
  memory::release(vramHeap);
  vramHeap = nullptr;
}

}  // namespace

bool VRamAdmin::create() {
  if (vramAllocatorInstance) return true;
  void* block = memory::allocateFrom(sizeof(VRamAdmin), "VRamAdmin", memory::getCurrentAllocator());
  if (!block) return false;
  vramAllocatorInstance = new (block) VRamAdmin();
  return true;
}

void VRamAdmin::destroy() {
  if (!vramAllocatorInstance) return;
  deleteHeap();
  // Back to the state before set-up, so that a later set-up starts afresh.
  requestedSize = 0;
  enabled = false;
  vramAllocatorInstance->~VRamAdmin();
  memory::release(vramAllocatorInstance);
  vramAllocatorInstance = nullptr;
}

VRamAdmin* VRamAdmin::getInstance() { return vramAllocatorInstance; }

bool VRamAdmin::setSize(std::uint64_t bytes) {
  requestedSize = bytes;
  return true;
}

bool VRamAdmin::enable() {
  enabled = true;
  return true;
}

bool VRamAdmin::createHeap() {
  if (!enabled) return false;
  // A second call would otherwise leak the first heap and every block count
  // kept against it.
  if (vramHeap) return true;
  memory::MemoryAllocatorVirtual* heap = nullptr;
  if (!memory::createAllocator(&heap, nullptr, 0, "VRAM")) return false;
  vramHeap = heap;
  return true;
}

std::uint64_t VRamAdmin::getRequestedSize() { return requestedSize; }

std::uint64_t VRamAdmin::getUsedSize() {
  // The statistics word the debug memory page reads as the bytes in use
  // (this engine's allocator keeps it at 0).
  return vramHeap ? vramHeap->getFreeSize() : 0;
}

memory::MemoryAllocatorVirtual* VRamAdmin::getHeap() { return vramHeap; }

void* VRamAdmin::allocate(std::uint64_t size, std::uint64_t alignment, const char* tag,
                          memory::MemoryAllocatorVirtual* allocator) {
  if (!allocator) allocator = vramHeap;
  if (!allocator) return nullptr;
  void* block = memory::allocateAlignedFrom(alignment, size, tag, allocator);
  if (!block) allocator->dump();  // the allocator's failure report
  return block;
}

}  // namespace ovn
