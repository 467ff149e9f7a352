#include "engine/input/input_device.h"

#include <new>

#include "engine/core/memory.h"

namespace ovn {
namespace {

std::atomic<InputDevice*> instance{nullptr};

}  // namespace

void InputDevice::create() {
  if (instance.load(std::memory_order_acquire)) return;
  void* block = memory::allocateFrom(sizeof(InputDevice), "emu:::InputDevice", memory::getCurrentAllocator());
  if (!block) return;
  instance.store(new (block) InputDevice(), std::memory_order_release);
}

void InputDevice::destroy() {
  InputDevice* device = instance.exchange(nullptr, std::memory_order_acq_rel);
  if (!device) return;
  device->~InputDevice();
  memory::release(device);
}

InputDevice* InputDevice::getInstance() { return instance.load(std::memory_order_acquire); }

}  // namespace ovn
