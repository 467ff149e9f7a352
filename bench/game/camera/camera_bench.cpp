// The camera pass (CameraController::updateFrame) with 8, 32 and 64 units on
// one and four views, every unit with shake, sway and a field-of-view track
// running and a quarter of them blending; it must not allocate per frame (a
// counter reports the frame's allocations). And slerpQuaternion and
// slerpDirection beside glm's slerp and rotation (goal: within 1.5 times
// glm's time; the ratio counters read ours / glm).
#include <benchmark/benchmark.h>

#define GLM_ENABLE_EXPERIMENTAL
#include <glm/gtc/quaternion.hpp>
#include <glm/gtx/quaternion.hpp>

#include <atomic>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "bench/heap_blocks.h"
#include "bench/ratio_clock.h"
#include "engine/app/task_base.h"
#include "engine/core/random.h"
#include "game/camera/camera_controller.h"
#include "game/camera/camera_geometry.h"
#include "game/camera/camera_handles.h"

namespace {

using ovn::math::Vector4;

// Measures two things: a whole camera frame over many busy units, with its heap allocations
// counted, and the two slerp helpers against glm. The slerp side draws its inputs from one shared
// table, pairs(), built once from a fixed seed, so our loops and glm's work on the same rotations,
// directions and blend factors. Each loop returns a sum over kPairs results, which BM_Run times
// alone and BM_Ratio times side by side.
constexpr int kPairs = 1024;

void BM_UpdateFrame(benchmark::State& state) {
  const auto unitCount = static_cast<std::int32_t>(state.range(0));
  const auto views = static_cast<std::int32_t>(state.range(1));
  ovn::TaskBase root(nullptr, "root", 0, 0);
  vask::CameraController::createInstance(&root, views);
  vask::CameraController& controller = *vask::CameraController::getInstance();
  std::vector<vask::CameraUnitPtr> units(static_cast<std::size_t>(unitCount));
  const float frequency[2] = {20.0f, 30.0f};
  for (std::int32_t i = 0; i < unitCount; ++i) {
    vask::CameraUnitPtr& unit = units[static_cast<std::size_t>(i)];
    controller.createUnit(unit, "BENCH", 1 + i % 8, 5 + i % 2, i % 3, i % views);
    vask::setCameraUnitEye(unit, Vector4{static_cast<float>(i), 3.0f, -8.0f, 0.0f});
    vask::setCameraUnitTargetPosition(unit, Vector4{0.0f, 1.0f, static_cast<float>(i % 5), 0.0f});
    vask::setCameraUnitProbeMode(unit, 1);  // no collision world: the probe stops at once
    vask::setCameraUnitSway(unit, true);
    // The spans of 1.0e6 are there to outlast the run: at 1/30 a frame they would need thirty
    // million frames to pass, so shake, field of view and blend stay busy throughout.
    vask::startCameraUnitShakeFaded(unit, 40.0f, frequency, 1.0e6f, 0.2f, 1.0f);
    vask::startCameraUnitFov(unit, 1.0e6f, 60.0f, 12);
    // Every fourth unit gets a long blend, the others none: with 8 units, units 0 and 4 blend.
    vask::activateCameraUnit(unit, true, i % 4 == 0 ? 1.0e6f : 0.0f);
  }
  // One frame ahead of the loop, so that work done only on the first update is neither timed nor
  // counted.
  controller.updateFrame(1.0f / 30.0f);
  std::uint64_t blocks = 0;
  for (auto _ : state) {
    // Only the difference around updateFrame is added, which leaves out allocations made
    // elsewhere. Relaxed order is enough, since the counter guards no other data.
    const std::uint64_t before = ovn::bench::heapBlocks.load(std::memory_order_relaxed);
    controller.updateFrame(1.0f / 30.0f);
    blocks += ovn::bench::heapBlocks.load(std::memory_order_relaxed) - before;
  }
  // An average, so a rare allocation shows as a fraction: one block in four frames reads 0.25.
  state.counters["allocations/frame"] = static_cast<double>(blocks) / static_cast<double>(state.iterations());
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * unitCount);
  // The handles go first, while the controller they came from still exists under root.
  units.clear();
  root.destroyChildren();
}

// Parallel arrays: index i is one test case in all of them. a and b hold the same rotations as ga
// and gb in our vector type, da and db are directions, t the blend factor.
struct Pairs {
  std::vector<Vector4> a, b;
  std::vector<glm::quat> ga, gb;
  std::vector<glm::vec3> da, db;
  std::vector<float> t;
};

Vector4 unitVector() {
  // Braces evaluate their items left to right, so the three draws fall to x, y and z in a fixed
  // order and the seed gives the same vector each time.
  Vector4 v{ovn::randomFloatRange(-1, 1), ovn::randomFloatRange(-1, 1), ovn::randomFloatRange(-1, 1), 0.0f};
  // The 1e-6 keeps the root above zero: a draw of all zeros gives k = 1000 and a zero vector
  // instead of a division by zero.
  const float k = 1.0f / std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z + 1e-6f);
  return Vector4{v.x * k, v.y * k, v.z * k, 0.0f};
}

const Pairs& pairs() {
  static const Pairs made = [] {
    Pairs p;
    // The generator is shared, so its seed is kept and put back below; building the table leaves
    // the random sequence of other code as it was.
    const std::uint32_t saved = ovn::randomSeed;
    ovn::setRandomSeed(11);
    for (int i = 0; i < kPairs; ++i) {
      const Vector4 axisA = unitVector(), axisB = unitVector();
      // Radians, below half a turn: w = cos(angle / 2) stays positive, down to about 0.07 at 3.
      const float angleA = ovn::randomFloatRange(0, 3), angleB = ovn::randomFloatRange(0, 3);
      const glm::quat qa = glm::angleAxis(angleA, glm::vec3(axisA.x, axisA.y, axisA.z));
      const glm::quat qb = glm::angleAxis(angleB, glm::vec3(axisB.x, axisB.y, axisB.z));
      p.ga.push_back(qa);
      p.gb.push_back(qb);
      // Copied by field name, so the order in which glm stores its components does not matter.
      p.a.push_back(Vector4{qa.x, qa.y, qa.z, qa.w});
      p.b.push_back(Vector4{qb.x, qb.y, qb.z, qb.w});
      const Vector4 da = unitVector(), db = unitVector();
      p.da.emplace_back(da.x, da.y, da.z);
      p.db.emplace_back(db.x, db.y, db.z);
      p.t.push_back(ovn::randomFloat());
    }
    ovn::setRandomSeed(saved);
    return p;
  }();
  return made;
}

float slerpQuaternionsOurs() {
  const Pairs& p = pairs();
  float sum = 0.0f;
  for (int i = 0; i < kPairs; ++i) sum += vask::slerpQuaternion(p.t[i], p.a[i], p.b[i]).w;
  return sum;
}

float slerpQuaternionsGlm() {
  const Pairs& p = pairs();
  float sum = 0.0f;
  for (int i = 0; i < kPairs; ++i) sum += glm::slerp(p.ga[i], p.gb[i], p.t[i]).w;
  return sum;
}

float slerpDirectionsOurs() {
  const Pairs& p = pairs();
  float sum = 0.0f;
  for (int i = 0; i < kPairs; ++i) {
    // The directions are stored as glm vectors, so this conversion is part of our measured time.
    const Vector4 a{p.da[i].x, p.da[i].y, p.da[i].z, 0.0f};
    const Vector4 b{p.db[i].x, p.db[i].y, p.db[i].z, 0.0f};
    sum += vask::slerpDirection(a, b, p.t[i], 1.0f).x;
  }
  return sum;
}

// The same path with glm: the rotations from +z onto each direction, their
// slerp, and +z turned by it.
float slerpDirectionsGlm() {
  const Pairs& p = pairs();
  const glm::vec3 forward(0.0f, 0.0f, 1.0f);
  float sum = 0.0f;
  for (int i = 0; i < kPairs; ++i) {
    const glm::quat q = glm::slerp(glm::rotation(forward, p.da[i]), glm::rotation(forward, p.db[i]), p.t[i]);
    sum += (q * forward).x;
  }
  return sum;
}

// The body is a template argument, so each benchmark calls its loop directly and not through a
// pointer chosen at run time.
template <float (*Body)()>
void BM_Run(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(Body());
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * kPairs);
}

template <float (*Ours)(), float (*Glm)()>
void BM_Ratio(benchmark::State& state) {
  double ours = 0, peer = 0;
  // Both sides run in every iteration, so a change in clock speed during the run touches both and
  // largely cancels in the ratio.
  for (auto _ : state) {
    ours += ovn::bench::seconds([] { benchmark::DoNotOptimize(Ours()); });
    peer += ovn::bench::seconds([] { benchmark::DoNotOptimize(Glm()); });
  }
  state.counters["ours/glm"] = ours / peer;
}

// Every pairing of the two lists, six runs in all; range(0) is the unit count and range(1) the
// number of views.
BENCHMARK(BM_UpdateFrame)->ArgsProduct({{8, 32, 64}, {1, 4}})->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Run<slerpQuaternionsOurs>)->Name("BM_SlerpQuaternionOurs")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Run<slerpQuaternionsGlm>)->Name("BM_SlerpQuaternionGlm")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Ratio<slerpQuaternionsOurs, slerpQuaternionsGlm>)->Name("SlerpQuaternionRatio")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Run<slerpDirectionsOurs>)->Name("BM_SlerpDirectionOurs")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Run<slerpDirectionsGlm>)->Name("BM_SlerpDirectionGlm")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Ratio<slerpDirectionsOurs, slerpDirectionsGlm>)->Name("SlerpDirectionRatio")->Unit(benchmark::kMicrosecond);

}  // namespace
