// Seeds of the pause-request target: the request scripts of the pause
// task's tests, as operation streams.
#include <cstdint>
#include <initializer_list>

#include "fuzz/seeds.h"

namespace {

// The low two bits choose the operation. For 3, bit 2 makes the system task active and bit 3 keeps
// the controller: kReady is 15, kLoading 11 (task inactive), kNoPad 7 (no controller).
enum Kind : std::uint8_t { kPause = 0, kResume = 1, kStep = 2, kReady = 3 | 4 | 8, kLoading = 3 | 8, kNoPad = 3 | 4 };

struct Op {
  std::uint8_t kind;
  std::uint16_t mask;
};

ovn::fuzz::Seed stream(std::initializer_list<Op> ops) {
  ovn::fuzz::Seed seed;
  for (const Op& op : ops) {
    seed.push_back(op.kind);
    seed.push_back(static_cast<std::uint8_t>(op.mask));
    // Low byte first, as the target reads it: 0x1FF becomes FF 01. Steps and readiness changes
    // need the two bytes too, or later operations would shift.
    seed.push_back(static_cast<std::uint8_t>(op.mask >> 8));
  }
  return seed;
}

}  // namespace

// Masks 0x001 and 0xFE00 lie outside 0x002-0x100, so they must never become active.
OVN_FUZZ_SEEDS(pause_requests) {
  return {
      stream({{kPause, 0x020}, {kResume, 0x020}, {kStep, 0}}),
      stream({{kPause, 0x004}, {kStep, 0}, {kPause, 0x020}, {kStep, 0}, {kResume, 0x020}, {kStep, 0}, {kResume, 0x004}, {kStep, 0}}),
      stream({{kPause, 0x020}, {kStep, 0}, {kLoading, 0}, {kPause, 0x008}, {kStep, 0}, {kResume, 0x020}, {kStep, 0}, {kReady, 0}, {kStep, 0}}),
      stream({{kResume, 0x010}, {kStep, 0}, {kPause, 0x010}, {kStep, 0}}),
      stream({{kPause, 0x001}, {kStep, 0}, {kPause, 0x020}, {kStep, 0}, {kResume, 0x001}, {kStep, 0}, {kResume, 0x020}, {kStep, 0}}),
      stream({{kPause, 0xFE00}, {kStep, 0}, {kPause, 0x1FF}, {kStep, 0}, {kNoPad, 0}, {kResume, 0xFFFF}, {kStep, 0}, {kReady, 0}, {kStep, 0}}),
  };
}
