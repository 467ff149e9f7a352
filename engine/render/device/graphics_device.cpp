#include "engine/render/device/graphics_device.h"

#include <new>

#include "engine/core/memory.h"

namespace ovn {
namespace {

std::atomic<GraphicsDevice*> instance{nullptr};

}  // namespace

void GraphicsDevice::create() {
  if (instance.load(std::memory_order_acquire)) return;
  void* block = memory::allocateFrom(sizeof(GraphicsDevice), "GraphicsDevice", memory::getCurrentAllocator());
  if (!block) return;
  instance.store(new (block) GraphicsDevice(), std::memory_order_release);
}

void GraphicsDevice::destroy() {
  GraphicsDevice* device = instance.exchange(nullptr, std::memory_order_acq_rel);
  if (!device) return;
  device->~GraphicsDevice();
  memory::release(device);
}

GraphicsDevice* GraphicsDevice::getInstance() { return instance.load(std::memory_order_acquire); }

bool isQuitRequested() {
  GraphicsDevice* device = GraphicsDevice::getInstance();
  return device && device->quitRequested_.load(std::memory_order_acquire) != 0;
}

}  // namespace ovn
