#include "engine/app/boot_pools.h"

#include "engine/core/camera_animation_file.h"
#include "engine/core/memory.h"
#include "engine/core/tagged_object.h"

namespace ovn {
namespace {

XscaPool* xscaPool = nullptr;
MotionCommandPool* motionCommandPool = nullptr;

}  // namespace

XscaPool::XscaPool() { entries_.setGrowth(2.0f); }

void XscaPool::create() {
  if (!xscaPool) xscaPool = memory::createTagged<XscaPool>("XscaPool", memory::getCurrentAllocator());
}

void XscaPool::destroy() {
  if (!xscaPool) return;
  for (Entry& entry : xscaPool->entries_) delete entry.object;
  xscaPool->entries_.clear();
  memory::destroyTagged(xscaPool);
}

XscaPool* XscaPool::getInstance() { return xscaPool; }

void XscaPool::add(XSCAObject* object) {
  if (object) entries_.push({object});
}

MotionCommandPool::MotionCommandPool() { entries_.setGrowth(2.0f); }

void MotionCommandPool::create() {
  if (!motionCommandPool) {
    motionCommandPool = memory::createTagged<MotionCommandPool>("MotionCommandPool", memory::getCurrentAllocator());
  }
}

void MotionCommandPool::destroy() {
  if (!motionCommandPool) return;
  for (Entry& entry : motionCommandPool->entries_) {
    if (entry.destroy) entry.destroy(entry.container);
  }
  motionCommandPool->entries_.clear();
  memory::destroyTagged(motionCommandPool);
}

MotionCommandPool* MotionCommandPool::getInstance() { return motionCommandPool; }

void MotionCommandPool::add(void* container, void (*destroy)(void*)) {
  if (container) entries_.push({container, destroy});
}

}  // namespace ovn
