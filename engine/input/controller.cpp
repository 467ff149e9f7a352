#include "engine/input/controller.h"

#include <cstring>
#include <new>

#include "engine/core/memory.h"

namespace ovn {
namespace {
Controller* instance = nullptr;
}  // namespace

void Controller::create() {
  if (instance) return;
  void* block = memory::allocateFrom(sizeof(Controller), "Controller", memory::getCurrentAllocator());
  if (block) instance = new (block) Controller;
}

void Controller::destroy() {
  if (!instance) return;
  instance->~Controller();
  memory::release(instance);
  instance = nullptr;
}

Controller* Controller::getInstance() { return instance; }

void Controller::setKeyBindings(const std::uint16_t* table) {
  if (table) std::memcpy(slots_[0].keyBindings, table, sizeof(slots_[0].keyBindings));
}

void Controller::setPadBindings(std::int32_t pad, const std::uint16_t* table) {
  if (!table || pad < 0 || pad >= kSlotCount) return;
  std::memcpy(slots_[pad].padBindings, table, sizeof(slots_[pad].padBindings));
}

}  // namespace ovn
