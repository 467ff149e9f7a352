/*
 * Turns the device layer's per-port readings into a held word and four axes that persist between
 * updates. The instance is created first; each update then polls the four ports, and the queries
 * answer from the stored result until the next one. Stick directions depend on the previous held
 * word, so updates build on each other.
 */
#include "engine/input/xemu_pad.h"

#include <atomic>
#include <new>

#include "engine/core/memory.h"

namespace ovn {
namespace {

std::atomic<XemuPad*> xemuPadInstance{nullptr};

// Direction bits of one axis value: the negative bit n, the positive bit
// n + 1. A direction engages beyond 0.8 and holds until the value falls
// back to 0.5.
std::uint32_t directionBits(float x, std::uint32_t held, std::uint32_t n) {
  // With n = 18, a value of 0.9 sets bit 19; a later 0.7 keeps it only because held already has
  // it, while 0.7 from rest gives 0.
  const std::uint32_t negative = 1u << n;
  const std::uint32_t positive = 1u << (n + 1);
  if (x < -0.5f) return (held & negative) || x < -0.8f ? negative : 0;
  if (x > 0.5f) return (held & positive) || x > 0.8f ? positive : 0;
  return 0;
}

}  // namespace

void XemuPad::create() {
  if (xemuPadInstance.load(std::memory_order_acquire)) return;
  void* block = memory::allocateFrom(sizeof(XemuPad), "XemuPad", memory::getCurrentAllocator());
  if (!block) return;
  XemuPad* pad = new (block) XemuPad();
  if (InputDevice* device = InputDevice::getInstance()) {
    for (std::int32_t p = 0; p < kPortCount; ++p) device->readPad(p, pad->raw_[p]);
  }
  // Published last, so a thread that loads the pointer with acquire sees a fully built pad.
  xemuPadInstance.store(pad, std::memory_order_release);
}

void XemuPad::destroy() {
  XemuPad* pad = xemuPadInstance.exchange(nullptr, std::memory_order_acq_rel);
  if (!pad) return;
  pad->~XemuPad();
  memory::release(pad);
}

XemuPad* XemuPad::getInstance() { return xemuPadInstance.load(std::memory_order_acquire); }

void XemuPad::update() {
  InputDevice* device = InputDevice::getInstance();
  for (std::int32_t p = 0; p < kPortCount; ++p) {
    // Without a device layer every port counts as disconnected.
    connected_[p] = device && device->readPad(p, raw_[p]) ? 1 : 0;
    if (!connected_[p]) continue;
    const XemuPadRaw& r = raw_[p];
    const float values[4] = {r.leftX, r.leftY, r.rightX, r.rightY};
    // The mask keeps raw buttons out of bits 16 and up, which belong to the stick directions.
    std::uint32_t held = static_cast<std::uint32_t>(r.buttons & 0xFFFF);
    if (r.leftTrigger > 0.5f) held |= 1u << 6;
    if (r.rightTrigger > 0.5f) held |= 1u << 7;
    for (std::uint32_t a = 0; a < 4; ++a) {
      axes_[p][a] = values[a];
      held |= directionBits(values[a], held_[p], 16 + 2 * a);
    }
    // Stored only after the axis loop, which still needs the previous word for its hysteresis.
    held_[p] = held;
  }
}

bool XemuPad::isHeld(std::int32_t port, std::uint32_t bit) const {
  // The range test on bit comes before the shift, since shifting a 32-bit word by 32 or more is
  // undefined.
  return validPort(port) && bit < 32 && (held_[port] >> bit & 1u);
}

float XemuPad::getAxis(std::int32_t port, std::int32_t axis) const {
  return validPort(port) && axis >= 0 && axis < 4 ? axes_[port][axis] : 0.0f;
}

std::uint64_t XemuPad::getRawButtons(std::int32_t port) const {
  return isConnected(port) ? raw_[port].buttons : 0;
}

InputDeviceKind XemuPad::getKind(std::int32_t port) const {
  const InputDevice* device = InputDevice::getInstance();
  return device ? device->getKind(port) : InputDeviceKind::None;
}

}  // namespace ovn
