/*
 * Creates and destroys the single LiveStreamingWin in memory taken from the engine's allocator.
 */
#include "engine/core/load/live_streaming.h"

#include <new>

#include "engine/core/memory.h"

namespace ovn {

LiveStreaming* LiveStreaming::instance_ = nullptr;

void LiveStreaming::create() {
  if (instance_) return;
  void* block = memory::allocateFrom(sizeof(LiveStreamingWin), "LiveStreaming", memory::getCurrentAllocator());
  if (!block) return;
  instance_ = new (block) LiveStreamingWin();
}

void LiveStreaming::destroy() {
  if (!instance_) return;
  LiveStreaming* instance = instance_;
  // Cleared first, so getInstance already returns null while the destructor runs. Placement new
  // requires the explicit destructor call.
  instance_ = nullptr;
  instance->~LiveStreaming();
  memory::release(instance);
}

LiveStreaming* LiveStreaming::getInstance() { return instance_; }

}  // namespace ovn
