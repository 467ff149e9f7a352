#include "engine/render/frame/render_manager.h"

#include <new>

#include "engine/core/memory.h"
#include "engine/render/config/render_config.h"

namespace ovn {

// The counters are shared between the swap step and the render thread; each
// is written by one thread and read by the other before it decides to wait,
// so they are atomic: the increment is published before the event is set.
std::atomic<std::uint32_t> submittedFrameCount{0};
std::atomic<std::uint32_t> renderedFrameCount{0};

namespace {

std::atomic<RenderManager*> instance{nullptr};

}  // namespace

RenderManager::RenderManager() : renderEvent_("RenderEvent", false, false), swapEvent_("SwapEvent", false, false) {}

void RenderManager::create() {
  RenderConfig::create();
  if (instance.load(std::memory_order_acquire)) return;
  void* block = memory::allocateFrom(sizeof(RenderManager), "RenderManager", memory::getCurrentAllocator());
  if (!block) return;
  instance.store(new (block) RenderManager(), std::memory_order_release);
}

void RenderManager::destroy() {
  RenderConfig::destroy();
  RenderManager* manager = instance.exchange(nullptr, std::memory_order_acq_rel);
  if (!manager) return;
  manager->~RenderManager();
  memory::release(manager);
}

RenderManager* RenderManager::getInstance() { return instance.load(std::memory_order_acquire); }

void RenderManager::waitForSubmit() {
  // Unsigned difference: the counters may wrap.
  while (static_cast<std::int32_t>(submittedFrameCount.load(std::memory_order_acquire) -
                                   renderedFrameCount.load(std::memory_order_acquire)) <= 0) {
    renderEvent_.wait(-1);
  }
}

void RenderManager::Render() {
  renderedFrameCount.fetch_add(1, std::memory_order_acq_rel);
  swapEvent_.set();
}

void RenderManager::waitForRenderIdle() {
  while (submittedFrameCount.load(std::memory_order_acquire) - renderedFrameCount.load(std::memory_order_acquire) >=
         1u) {
    swapEvent_.wait(-1);
  }
}

void RenderManager::swapFrame() { frameSlot_ = (frameSlot_ + 1) % kFrameSlots; }

void RenderManager::update(float) {}

void RenderManager::submitFrame() {
  submittedFrameCount.fetch_add(1, std::memory_order_acq_rel);
  renderEvent_.set();
}

}  // namespace ovn
