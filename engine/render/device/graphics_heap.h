#pragma once
// The graphics heap: the one tagged allocator that every long-lived renderer
// object (managers, the graphics device, the DrawHelper, post effects, model
// draw commands and textures) is allocated from, under its class name as tag.
//
// The application sets it up once before the renderer is created and tears
// it down after the renderer is gone. Renderer code fetches it whenever it
// allocates and treats null as an allocation failure.
//
// Threads: initializeAllocator and finalizeAllocator run on the first thread
// before any render thread exists and after all have ended; in between the
// pointer is only read, from any thread.

#include <cstdint>

namespace ovn::memory {
class MemoryAllocatorVirtual;
}

namespace ovn::graphics {

// Size passed to the default allocator's createChild for an owned heap, in
// bytes (128 MiB). Like every heap size of the engine it is not enforced.
inline constexpr std::uint64_t kGraphicsHeapSize = 0x8000000;

// With an allocator: adopts it (it stays the caller's) and returns true.
// Without one: creates a child allocator "Graphics" of the default allocator
// and owns it. Returns false, changing nothing, when a graphics allocator is
// already set; also false when the child cannot be created.
bool initializeAllocator(memory::MemoryAllocatorVirtual* allocator);

// Deletes the allocator when it is owned (an adopted one is left alive),
// then forgets it in every case. Initialisation may follow again.
void finalizeAllocator();

// The graphics allocator; null before set-up and after tear-down.
memory::MemoryAllocatorVirtual* getAllocator();

}  // namespace ovn::graphics
