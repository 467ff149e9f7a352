#include "engine/render/device/graphics_heap.h"
#include "engine/render/device/graphics_object.h"

#include "engine/core/memory.h"

namespace ovn::graphics {
namespace {

memory::MemoryAllocatorVirtual* graphicsAllocator = nullptr;
// True when the allocator was handed in by the caller and is not ours to delete.
bool adopted = false;

}  // namespace

bool initializeAllocator(memory::MemoryAllocatorVirtual* allocator) {
  if (graphicsAllocator) return false;
  if (allocator) {
    graphicsAllocator = allocator;
    adopted = true;
    return true;
  }
  memory::MemoryAllocator* child = memory::getDefaultAllocator()->createChild(kGraphicsHeapSize, "Graphics");
  // Every allocator of the engine is a MemoryAllocatorVirtual.
  graphicsAllocator = static_cast<memory::MemoryAllocatorVirtual*>(child);
  adopted = false;
  return graphicsAllocator != nullptr;
}

void finalizeAllocator() {
  if (graphicsAllocator && !adopted) {
    // The destructor detaches the child from the default allocator.
    graphicsAllocator->~MemoryAllocatorVirtual();
    memory::release(graphicsAllocator);
  }
  graphicsAllocator = nullptr;
  adopted = false;
}

memory::MemoryAllocatorVirtual* getAllocator() { return graphicsAllocator; }

}  // namespace ovn::graphics

namespace ovn::graphics {

memory::MemoryAllocator* longLivedAllocator() {
  memory::MemoryAllocatorVirtual* heap = getAllocator();
  return heap ? static_cast<memory::MemoryAllocator*>(heap)
              : static_cast<memory::MemoryAllocator*>(memory::getCurrentAllocator());
}

}  // namespace ovn::graphics
