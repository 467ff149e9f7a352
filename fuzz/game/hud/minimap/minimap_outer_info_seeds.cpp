// Seeds of the outer-info column target: panels opened at targets around
// the map (a NaN and an infinite one among them), duplicates of one unit,
// closes, removals and relayouts.
#include <cstring>
#include <limits>

#include "fuzz/seeds.h"

namespace {

struct Bytes {
  std::vector<std::uint8_t> out;
  Bytes& op(std::uint8_t code, std::uint8_t id) {
    out.push_back(code);
    out.push_back(id);
    return *this;
  }
  Bytes& f(float v) {
    std::uint8_t bytes[4];
    std::memcpy(bytes, &v, sizeof v);
    out.insert(out.end(), bytes, bytes + 4);
    return *this;
  }
  Bytes& b(std::uint8_t v) {
    out.push_back(v);
    return *this;
  }
};

}  // namespace

OVN_FUZZ_SEEDS(minimap_outer_info) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  Bytes spread;
  spread.op(0, 1).f(50.0f).f(-150.0f).b(3).op(0, 2).f(50.0f).f(150.0f).b(5).op(1, 3).f(-90.0f).f(10.0f).b(8);
  spread.op(7, 0).op(3, 2).op(4, 0);
  Bytes duplicates;
  duplicates.op(0, 6).f(10.0f).f(10.0f).b(27).op(0, 6).f(10.0f).f(10.0f).b(5).op(0, 6).f(10.0f).f(10.0f).b(4);
  duplicates.op(5, 1).b(0).op(7, 0).op(3, 6).op(4, 0);
  Bytes odd;
  odd.op(0, 1).f(nan).f(0.0f).b(1).op(0, 2).f(inf).f(-inf).b(2).op(2, 3).b(3).op(2, 4).b(4).op(6, 1).op(7, 0);
  return {spread.out, duplicates.out, odd.out};
}
