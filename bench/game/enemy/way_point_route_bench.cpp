// Routes over an area's way points beside the structures a reader might
// reach for instead:
// - findRoute from one corner of a grid of 200 and of 2,000 way points
//   (4 apart, walk edges to the four neighbours) to the other, beside an
//   A* over the same graph with a std::priority_queue open list and
//   per-way-point cost arrays, both giving the first step;
// - findNearestWayPoints of the 4 nearest within 30 of a point, beside a
//   std::partial_sort of (distance, position) pairs.
// CPU time of the calling thread; the counters give the time per operation
// of both sides and their ratio.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <queue>
#include <string>
#include <utility>
#include <vector>

#include "bench/side_by_side.h"
#include "engine/app/task_base.h"
#include "engine/core/error_message.h"
#include "engine/core/load/loader.h"
#include "game/enemy/area/enemy_area_manager.h"
#include "platform/file/file.h"
#include "tests/support/way_point_file_writer.h"

namespace {

using ovn::bench::sideBySide;

using ovn::math::Vector4;
using vask::EnemyAreaManager;
using vask::WayPoint;

constexpr std::int32_t kArea = 1;

// Builds one loaded area before timing starts. The loader is created before the way point file is
// requested, and the file's bytes are registered under their name before that request. The timed
// code then only reads the finished graph.
struct Scene {
  Scene(std::int32_t columns, std::int32_t rows) {
    ovn::ErrorMessage::create();
    ovn::Loader::create();
    root = new ("Root") ovn::TaskBase(nullptr, "Root", 0, 0);
    areas = EnemyAreaManager::createInstance(root);
    areas->setSubArea(kArea);
    const std::string file = ovn::test::writeWayPointFile(ovn::test::wayPointGrid(columns, rows));
    platform::file::addMemoryFile("bench/area.wp", file.data(), file.size());
    areas->requestWayPointFile(kArea, "bench/area.wp");
    ovn::Loader* loader = ovn::Loader::getInstance();
    // The load is pumped by hand until nothing is active. The cap of 100000 passes ends the loop
    // even if a load never finishes.
    for (int pass = 0; pass < 100000 && loader->activeCount() > 0; ++pass) loader->update();
    areas->loadWayPoints(kArea);
    areas->resolveWayPointNeighbours(kArea);
    // Copied only after loading and resolving, so the peer searches the same points and walk edges
    // under the same numbers.
    for (std::uint32_t i = 0; i < areas->getWayPointCount(kArea); ++i) {
      const WayPoint* point = areas->getWayPoint(kArea, static_cast<std::int32_t>(i));
      positions.push_back(point->position);
      edges.emplace_back(point->walkEdges.begin(), point->walkEdges.end());
    }
  }
  ~Scene() {
    // The task tree goes first, while the loader and the error messages still exist.
    root->destroyNow();
    ovn::Loader::destroy();
    ovn::ErrorMessage::destroy();
    platform::file::clearMemoryFiles();
  }
  ovn::TaskBase* root = nullptr;
  EnemyAreaManager* areas = nullptr;
  std::vector<Vector4> positions;
  // Entry i lists the neighbours of way point i as indexes into positions.
  std::vector<std::vector<std::int32_t>> edges;
};

float distance3(const Vector4& a, const Vector4& b) {
  const float dx = a.x - b.x;
  const float dy = a.y - b.y;
  const float dz = a.z - b.z;
  return std::sqrt(dx * dx + dy * dy + dz * dz);
}

// A* that returns the way point after start on the route. It gives goal itself when the two are
// neighbours, and -1 when goal can't be reached or equals start.
std::int32_t peerFirstStep(const Scene& scene, std::int32_t start, std::int32_t goal, const Vector4& target) {
  const std::size_t n = scene.positions.size();
  // 1e30 marks a point not reached yet, so the first real cost always replaces it.
  std::vector<float> g(n, 1e30f);
  std::vector<std::int32_t> parent(n, -1);
  std::vector<char> closed(n, 0);
  using Entry = std::pair<float, std::int32_t>;
  // std::greater puts the smallest estimate on top; equal estimates go by the lower index.
  std::priority_queue<Entry, std::vector<Entry>, std::greater<>> open;
  g[static_cast<std::size_t>(start)] = 0.0f;
  open.emplace(distance3(scene.positions[static_cast<std::size_t>(start)], target), start);
  while (!open.empty()) {
    const std::int32_t current = open.top().second;
    open.pop();
    if (current == goal) break;
    // The queue can't lower an entry's cost, so a cheaper path pushes the point again and the
    // outdated entry is dropped here.
    if (closed[static_cast<std::size_t>(current)]) continue;
    closed[static_cast<std::size_t>(current)] = 1;
    for (const std::int32_t next : scene.edges[static_cast<std::size_t>(current)]) {
      const auto at = static_cast<std::size_t>(next);
      const float cost = g[static_cast<std::size_t>(current)] +
                         distance3(scene.positions[at], scene.positions[static_cast<std::size_t>(current)]);
      // Start holds cost 0 and no cost is negative, so start never gains a parent and the walk
      // back can't loop through it.
      if (cost >= g[at]) continue;
      g[at] = cost;
      parent[at] = current;
      open.emplace(cost + distance3(scene.positions[at], target), next);
    }
  }
  // Walks back from goal: with the route 0, 1, 2, 3 from start 0, step goes 3, 2, 1 and stops, as
  // the parent of 1 is 0.
  std::int32_t step = goal;
  while (step >= 0 && parent[static_cast<std::size_t>(step)] != start) step = parent[static_cast<std::size_t>(step)];
  return step;
}

void BM_FindRoute(benchmark::State& state) {
  const auto columns = static_cast<std::int32_t>(state.range(0));
  const auto rows = static_cast<std::int32_t>(state.range(1));
  Scene scene(columns, rows);
  // The last way point: 20 by 10 gives 199, 50 by 40 gives 1999.
  const std::int32_t goal = columns * rows - 1;
  const Vector4 target = scene.positions[static_cast<std::size_t>(goal)];
  sideBySide(
      state, 4, [&] { benchmark::DoNotOptimize(scene.areas->findRoute(kArea, target, 0, goal, false)); },
      [&] { benchmark::DoNotOptimize(peerFirstStep(scene, 0, goal, target)); });
}
BENCHMARK(BM_FindRoute)->Args({20, 10})->Args({50, 40});

void BM_FindNearestWayPoints(benchmark::State& state) {
  Scene scene(50, 40);
  const Vector4 point{60.0f, 0.0f, 50.0f, 0.0f};
  vask::RouteCandidate candidates[4];
  // Declared outside the timed code so its capacity is reused from call to call.
  std::vector<std::pair<float, std::int32_t>> pairs;
  sideBySide(
      state, 100,
      [&] {
        scene.areas->findNearestWayPoints(kArea, candidates, 4, point, 30.0f, false, true);
        benchmark::DoNotOptimize(candidates[0].number);
      },
      [&] {
        pairs.clear();
        for (std::size_t i = 0; i < scene.positions.size(); ++i) {
          const float dx = scene.positions[i].x - point.x;
          const float dz = scene.positions[i].z - point.z;
          const float d = dx * dx + dz * dz;
          // Squared distances are compared with 30 squared, which saves the root: offsets of 18
          // and 24 give 324 + 576 = 900, still kept.
          if (d <= 900.0f) pairs.emplace_back(d, static_cast<std::int32_t>(i));
        }
        // With fewer than 4 points in range, the middle stops at the end instead of passing it.
        const auto middle = pairs.begin() + static_cast<std::ptrdiff_t>(std::min<std::size_t>(4, pairs.size()));
        std::partial_sort(pairs.begin(), middle, pairs.end());
        benchmark::DoNotOptimize(pairs.data());
      });
}
BENCHMARK(BM_FindNearestWayPoints);

}  // namespace
