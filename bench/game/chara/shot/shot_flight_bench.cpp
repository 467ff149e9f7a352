// 500 live shots, a 20-shot fan fired each second, flown frame by frame as
// the game flies them (the shot tasks' execute, post-execute and draw, with
// their attacks, then a physics step), in microseconds per shot with the
// physics step's share given apart; beside the same flights integrated in a
// plain loop over a std::vector (position, speed, lifetime; no effects, no
// collisions).
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "bench/ratio_clock.h"
#include "engine/core/error_message.h"
#include "engine/core/load/loader.h"
#include "engine/core/name_id.h"
#include "engine/core/matrix.h"
#include "tests/support/shot_table_writer.h"
#include "tests/support/shot_world.h"

namespace {

using ovn::math::Vector4;

constexpr float kDt = 1.0f / 30.0f;
constexpr int kFanFrames = 30;     // one fan a second
constexpr float kLifetime = 25.0f;  // 20 shots a second for 25 s: 500 live
constexpr int kFrames = 300;        // frames timed per iteration

// The plain peer: one flight per shot.
struct Flight {
  Vector4 position;
  Vector4 forward;
  float speed;
  float lifetime;
};

struct Fans {
  Fans() {
    ovn::ErrorMessage::create();
    ovn::Loader::create();
    world = std::make_unique<vask::test::ShotWorld>(0);
    ovn::test::ShotRowFields fan{.name = "FAN", .pattern = 0, .count = 20, .spread = 3.0f, .speed = 10.0f,
                                 .lifetime = kLifetime, .hitCount = -1, .reaction = "HIT"};
    const std::vector<std::uint8_t> bytes =
        ovn::test::writeKeyedRecordFile(10, {ovn::test::shotTable({ovn::test::shotRow(fan)})}).bytes;
    loaded = world->loadShots(bytes.data(), bytes.size());
    // Fly until the first fans have ended: 500 live from here on.
    for (int f = 0; f < static_cast<int>(kLifetime / kDt) + kFanFrames; ++f) frame();
  }
  ~Fans() {
    world.reset();
    ovn::Loader::destroy();
    ovn::ErrorMessage::destroy();
  }
  void launch() {
    if (frameCount++ % kFanFrames == 0) world->request(ovn::crc32String("FAN")).launch();
  }
  void frame() {
    launch();
    world->runShots(kDt);
    world->step(kDt);
  }

  std::unique_ptr<vask::test::ShotWorld> world;
  bool loaded = false;
  std::int64_t frameCount = 0;
};

// The same fans in the plain loop: 20 flights a second spread 3 degrees.
void fanInto(std::vector<Flight>& flights) {
  for (int i = 0; i < 20; ++i) {
    const float step = static_cast<float>((i + 1) / 2) * (i % 2 ? -1.0f : 1.0f);
    const float yaw = step * 3.0f * ovn::math::kPi / 180.0f;
    flights.push_back(Flight{Vector4{0.0f, 1.006f, 0.0f, 0.0f}, Vector4{std::sin(yaw), 0.0f, std::cos(yaw), 0.0f},
                             10.0f, kLifetime});
  }
}

void flyPlain(std::vector<Flight>& flights, std::int64_t& frameCount) {
  if (frameCount++ % kFanFrames == 0) fanInto(flights);
  std::size_t kept = 0;
  for (Flight& f : flights) {
    f.lifetime -= kDt;
    if (f.lifetime <= 0.0f) continue;
    f.position = f.position + f.forward * (f.speed * kDt);
    flights[kept++] = f;
  }
  flights.resize(kept);
}

void BM_ShotFlightsAgainstPlainLoop(benchmark::State& state) {
  Fans fans;
  if (!fans.loaded) {
    state.SkipWithError("the shot table did not load");
    return;
  }
  std::vector<Flight> flights;
  flights.reserve(1024);
  std::int64_t plainFrames = 0;
  for (int f = 0; f < static_cast<int>(kLifetime / kDt) + kFanFrames; ++f) flyPlain(flights, plainFrames);

  double seconds[3] = {0.0, 0.0, 0.0};  // shot tasks, physics step, plain loop
  double shotFrames = 0.0;
  for (auto _ : state) {
    for (int f = 0; f < kFrames; ++f) {
      fans.launch();
      shotFrames += fans.world->shotCount();
      seconds[0] += ovn::bench::seconds([&] { fans.world->runShots(kDt); });
      seconds[1] += ovn::bench::seconds([&] { fans.world->step(kDt); });
    }
    seconds[2] += ovn::bench::seconds([&] {
      for (int f = 0; f < kFrames; ++f) flyPlain(flights, plainFrames);
    });
    benchmark::DoNotOptimize(flights.data());
  }
  const double perShot = shotFrames > 0.0 ? 1e6 / shotFrames : 0.0;
  state.counters["live shots"] = shotFrames / (static_cast<double>(state.iterations()) * kFrames);
  state.counters["shot us per shot"] = (seconds[0] + seconds[1]) * perShot;
  state.counters["bullet us per shot"] = seconds[1] * perShot;
  state.counters["plain us per shot"] = seconds[2] * perShot;
  state.counters["ours/peer"] = (seconds[0] + seconds[1]) / seconds[2];
}
BENCHMARK(BM_ShotFlightsAgainstPlainLoop)->Unit(benchmark::kMillisecond);

}  // namespace
