#include <initializer_list>

#include "engine/core/name_id.h"
#include "fuzz/seeds.h"
#include "tests/support/byte_writer.h"

namespace {

// Code indexes of the harness's table.
enum Pick : std::uint8_t {
  kCollect,
  kAttractor,
  kSlow,
  kSlowEnd,
  kSuspend,
  kResume,
  kStart,
  kStop,
  kFollow,
  kUnfollow,
  kDefeat = 0x40
};

struct Record {
  std::uint8_t frames;
  std::uint8_t pick;
  std::initializer_list<std::int32_t> ints;
  std::initializer_list<std::int32_t> ints2 = {};
  std::initializer_list<float> floats = {};
  std::initializer_list<float> vector = {};
  std::initializer_list<std::uint8_t> bytes = {};
};

ovn::fuzz::Seed script(std::initializer_list<Record> records) {
  ovn::test::ByteWriter out;
  for (const Record& r : records) {
    out.u8(r.frames).u8(r.pick).u8(static_cast<std::uint8_t>(r.ints.size()));
    for (std::int32_t v : r.ints) out.i32(v);
    out.u8(static_cast<std::uint8_t>(r.ints2.size()));
    for (std::int32_t v : r.ints2) out.i32(v);
    out.u8(static_cast<std::uint8_t>(r.floats.size()));
    for (float v : r.floats) out.f32(v);
    out.u8(r.vector.size() == 4 ? 1 : 0);
    if (r.vector.size() == 4) {
      for (float v : r.vector) out.f32(v);
    }
    out.u8(static_cast<std::uint8_t>(r.bytes.size()));
    for (std::uint8_t v : r.bytes) out.u8(v);
  }
  return out.bytes();
}

std::int32_t id(const char* name) { return static_cast<std::int32_t>(ovn::crc32String(name)); }

}  // namespace

OVN_FUZZ_SEEDS(battle_messages) {
  return {
      // Three holders of one screen effect, two stops, one more frame.
      script({{0, kStart, {id("flash")}, {1, 0}},
              {0, kStart, {id("flash")}, {1, 0}},
              {1, kStart, {id("flash")}, {1, 0x10000}},
              {0, kStop, {id("flash")}},
              {2, kStop, {id("flash")}, {}, {}, {}, {1}}}),
      // A lifetime and an effect that is not resident.
      script({{7, kStart, {id("blur")}, {0, 0}, {0.1f}}, {1, kStart, {id("absent")}}}),
      // Slow motion: two requests, a suspension, a resumption, an end of all.
      script({{1, kSlow, {1}, {}, {0.5f, 2.0f}},
              {1, kSlow, {2}, {}, {0.2f, 0.1f}},
              {3, kSuspend, {}},
              {1, kResume, {}},
              {1, kSlowEnd, {0}}}),
      // Residue: an attractor in reach of one defeat, flights to it and to
      // the player, a variant, a defeat while following, then collection.
      script({{0, kAttractor, {3}, {}, {2.0f}, {4.0f, 0.0f, 0.0f, 1.0f}, {1}},
              {7, kDefeat, {2}, {}, {}, {5.0f, 0.0f, 0.0f, 1.0f}},
              {7, kDefeat, {5}, {}, {}, {-20.0f, 3.0f, 9.0f, 1.0f}},
              {7, kDefeat, {4}, {}, {}, {0.0f, 0.0f, 30.0f, 1.0f}, {1}},
              {0, kFollow, {1}},
              {3, kDefeat, {1}, {}, {}, {1.0f, 1.0f, 1.0f, 1.0f}},
              {0, kUnfollow, {1}},
              {0, kDefeat, {5}, {}, {}, {40.0f, 0.0f, 0.0f, 1.0f}},
              {1, kCollect, {}}}),
  };
}
