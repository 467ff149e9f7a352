#pragma once
// vask::NetSlotTable: the slot table the network session task holds for its
// whole life. Two groups of slots (3 and 4) and a tail, all zeroed on
// construction; the flag, true from construction on, keeps resetIfClear
// from clearing a table nobody has released. No other state; not
// thread-safe (the main task thread).

#include <cstdint>

namespace vask {

struct NetSlot {
  std::uint8_t payload[240] = {};
  std::uint32_t words[3] = {};

  void reset() { *this = NetSlot{}; }
};

template <int N>
struct NetSlotGroup {
  NetSlot slots[N];

  void reset() {
    for (NetSlot& slot : slots) slot.reset();
  }
};

struct NetSlotArray {
  NetSlotGroup<3> first;
  NetSlotGroup<4> second;
  std::uint32_t tailWords[3] = {};
  bool tailFlag = false;

  // Every slot and the tail zero.
  void reset() { *this = NetSlotArray{}; }
  // Every slot zero; the tail keeps its values.
  void clearSlots() {
    first.reset();
    second.reset();
  }
};

class NetSlotTable {
public:
  NetSlotTable() = default;
  ~NetSlotTable() = default;

  // Every slot and the tail zero; the flag keeps its value.
  void reset() { slots_.reset(); }
  // Nothing while the flag is set, else reset.
  void resetIfClear() {
    if (!flag_) reset();
  }

  bool flag() const { return flag_; }
  void setFlag(bool on) { flag_ = on; }
  NetSlotArray& slots() { return slots_; }
  const NetSlotArray& slots() const { return slots_; }

private:
  bool flag_ = true;
  NetSlotArray slots_;
};

}  // namespace vask
