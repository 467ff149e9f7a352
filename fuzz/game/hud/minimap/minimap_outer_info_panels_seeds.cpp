// Seeds of the outer-info panels target: panels of several classes run
// through their opening, slides and message changes with and without a
// minimap, a rescale, odd frame times, and waves between equal, NaN and
// far positions.
#include <cstring>
#include <limits>

#include "fuzz/seeds.h"

namespace {

struct PanelSeedBytes {
  std::vector<std::uint8_t> out;
  PanelSeedBytes& b(std::uint8_t v) {
    out.push_back(v);
    return *this;
  }
  PanelSeedBytes& f(float v) {
    std::uint8_t bytes[4];
    std::memcpy(bytes, &v, sizeof v);
    out.insert(out.end(), bytes, bytes + 4);
    return *this;
  }
  // A panel: place, target, row, key, flags, message, class.
  PanelSeedBytes& panel(float x, float y, std::uint8_t flags, std::uint8_t message, std::uint8_t kind) {
    return b(1).f(x).f(y).b(2).b(7).b(flags).b(message).b(kind).b(3);
  }
};

}  // namespace

OVN_FUZZ_SEEDS(minimap_outer_info_panels) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  PanelSeedBytes plain;
  plain.b(0).b(3).panel(40.0f, 300.0f, 1, 10, 0).panel(0.0f, 0.0f, 2, 6, 2).panel(-30.0f, 80.0f, 5, 4, 3);
  for (int i = 0; i < 40; ++i) plain.b(0).b(1);
  plain.b(3).b(0).b(0x13).b(1).b(5).b(8).b(6).b(1).b(8).b(7).b(1).f(0.5f).b(2);
  PanelSeedBytes minimap;
  minimap.b(1).b(2).panel(10.0f, 10.0f, 7, 3, 7).panel(nan, 5.0f, 8, 20, 5);
  minimap.b(9).f(0.5f).b(0).b(1).b(9).f(nan).b(0).b(3).b(0).b(2).b(0).b(4).b(2);
  PanelSeedBytes waves;
  waves.b(0).b(0).panel(1.0f, 1.0f, 0, 0, 9);
  waves.b(10).b(0).f(5.0f).f(5.0f).f(0.0f).f(0.0f);
  waves.b(10).b(1).f(0.0f).f(0.0f).f(80.0f).f(0.0f);
  waves.b(10).b(2).f(0.0f).f(0.0f).f(800.0f).f(0.0f);
  for (int i = 0; i < 60; ++i) waves.b(0).b(1);
  waves.b(2).b(0).b(5).b(0).b(2);
  return {plain.out, minimap.out, waves.out};
}
