// Seeds of the way-points target: a small graph with walk and jump edges,
// a repeated and an unknown edge, edges out of range, a missing "link0", a
// null link and a number out of place; a grid; a lone way point out of
// place; a root that is no array; and
// the file cut short; behind heads that remove a type in use or not, route
// with and without jumps, and put the destination level, far above or
// unreachable.
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "fuzz/seeds.h"
#include "tests/support/way_point_file_writer.h"

namespace vask::fuzz::way_points_seeds {

using ovn::test::WayPointEntry;

WayPointEntry entry(std::int32_t index, std::int32_t type, float x, float z, std::vector<std::int32_t> links,
                    std::vector<std::int32_t> jumps = {}) {
  WayPointEntry out = ovn::test::wayPointAt(index, x, z, std::move(links), std::move(jumps));
  out.type = type;
  return out;
}

std::string graph() {
  std::vector<WayPointEntry> entries = {
      entry(0, 0, 0, 0, {1, 1, 40, -3}, {4}), entry(1, 2, 4, 0, {0, 2}), entry(2, 0, 8, 0, {1, 99}, {3}),
      entry(3, 0, 12, 0, {2}), entry(4, 1, 0, 8, {}), entry(7, 0, 20, 20, {0})};
  entries[1].y = 3.0f;
  entries[3].extraMembers = "\"link3\":1";
  entries[4].extraMembers = "\"link0\":null,\"link1\":2";
  return ovn::test::writeWayPointFile(entries);
}

std::vector<std::uint8_t> head(std::int8_t type, std::int8_t start, std::int8_t goal, bool jumps, float destY) {
  std::vector<std::uint8_t> out = {static_cast<std::uint8_t>(type), static_cast<std::uint8_t>(start),
                                   static_cast<std::uint8_t>(goal), static_cast<std::uint8_t>(jumps ? 1 : 0)};
  const std::int16_t values[10] = {0, 0, 16, 12 * 16, static_cast<std::int16_t>(destY * 16.0f), 0, 0, 0, 0, 0};
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(values);
  out.insert(out.end(), bytes, bytes + sizeof values);
  return out;
}

}  // namespace vask::fuzz::way_points_seeds

OVN_FUZZ_SEEDS(way_points) {
  namespace seeds = vask::fuzz::way_points_seeds;
  std::vector<ovn::fuzz::Seed> out;
  const auto add = [&](std::vector<std::uint8_t> seed, const std::string& file) {
    seed.insert(seed.end(), file.begin(), file.end());
    out.push_back(seed);
  };
  const std::string graph = seeds::graph();
  add(seeds::head(2, 0, 3, true, 5.0f), graph);
  add(seeds::head(9, 0, 3, false, 0.0f), graph);
  add(seeds::head(1, 0, 4, true, 5.0f), graph);
  add(seeds::head(0, 1, 5, true, 5.0f), graph);
  add(seeds::head(-1, -1, 2, false, 5.0f), graph);
  add(seeds::head(3, 0, 35, true, 5.0f), ovn::test::writeWayPointFile(ovn::test::wayPointGrid(6, 6)));
  add(seeds::head(0, 0, 1, true, 5.0f), "{\"index\":0}");
  // One way point out of place: start and goal are the same number.
  add(seeds::head(0, 0, 0, true, 5.0f), ovn::test::writeWayPointFile({ovn::test::wayPointAt(4, 0, 8, {})}));
  add(seeds::head(0, 0, 3, true, 5.0f), graph.substr(0, graph.size() / 2));
  return out;
}
