// 500 live shots, a 20-shot fan fired each second, flown frame by frame as
// the game flies them (the shot tasks' execute, post-execute and draw, with
// their attacks, then a physics step), in microseconds per shot with the
// physics step's share given apart; beside the same flights integrated in a
// plain loop over a std::vector (position, speed, lifetime; no effects, no
// collisions). A second run fires a 20-shot fan of each special kind
// (orbits, strikes, sweeps, chains, soldiers, volleys, weapon gates, rays;
// no pooled models) each second beside the same plain loop.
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

// A fan row of 20 of kind.
ovn::test::ShotRowFields fanRow(const char* name, std::int8_t kind, float lifetime) {
  return ovn::test::ShotRowFields{.name = name, .kind = kind, .pattern = 0, .count = 20, .spread = 3.0f,
                                  .speed = 10.0f, .lifetime = lifetime, .hitCount = -1, .reaction = "HIT"};
}

// Fans of the special kinds, with parameters that run each kind's course.
std::vector<ovn::test::ShotRowFields> specialFans() {
  std::vector<ovn::test::ShotRowFields> rows;
  auto add = [&rows](const char* name, std::int8_t kind, float lifetime, std::vector<float> params) {
    ovn::test::ShotRowFields f = fanRow(name, kind, lifetime);
    for (std::size_t i = 0; i < params.size() && i < 5; ++i) f.kindParams[i] = params[i];
    if (kind == 13) f.launchAngles[1] = 30.0f;
    rows.push_back(f);
  };
  add("FOLLOW", 2, 1.5f, {2.0f});
  add("LIGHTNING", 7, 1.0f, {0.2f, 1.0f, 0.5f, 0.5f});
  add("SPEAR", 8, 1.0f, {2.0f, 5.0f, 5.0f, 2.0f, 0.3f});
  add("BOOMERANG", 9, 1.0f, {2.0f * ovn::math::kPi, 3.0f, 5.0f, 1.0f});
  add("LASER", 13, 1.0f, {6.0f, 0.0f, 0.2f});
  add("CRAWL", 16, 1.0f, {4.0f, 2.0f, 0.3f});
  add("COUNTER", 17, 1.0f, {});
  add("VOLLEY", 5, 1.0f, {4.0f, 2.0f, 5.0f});
  add("DOME", 12, 1.0f, {1.0f, 5.0f, 1.0f, 50.0f});
  add("GATLING", 14, 1.0f, {0.2f, 8.0f});
  add("RAY", 18, 1.0f, {2.0f, 0.2f, 1.0f, 2.0f});
  return rows;
}

struct Fans {
  // rows fired, all of them, every second.
  explicit Fans(const std::vector<ovn::test::ShotRowFields>& rows = {fanRow("FAN", 0, kLifetime)}) {
    ovn::ErrorMessage::create();
    ovn::Loader::create();
    world = std::make_unique<vask::test::ShotWorld>(0);
    std::vector<ovn::test::DbRecord> records;
    for (const ovn::test::ShotRowFields& row : rows) {
      records.push_back(ovn::test::shotRow(row));
      names.push_back(ovn::crc32String(row.name.c_str()));
    }
    const std::vector<std::uint8_t> bytes =
        ovn::test::writeKeyedRecordFile(10, {ovn::test::shotTable(records)}).bytes;
    loaded = world->loadShots(bytes.data(), bytes.size());
    // Fly until the first fans have ended: as many live as there will be.
    for (int f = 0; f < static_cast<int>(kLifetime / kDt) + kFanFrames; ++f) frame();
  }
  ~Fans() {
    world.reset();
    ovn::Loader::destroy();
    ovn::ErrorMessage::destroy();
  }
  void launch() {
    if (frameCount++ % kFanFrames != 0) return;
    for (std::uint32_t name : names) world->request(name).launch();
  }
  void frame() {
    launch();
    world->runShots(kDt);
    world->step(kDt);
  }

  std::unique_ptr<vask::test::ShotWorld> world;
  std::vector<std::uint32_t> names;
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

// Times fans (against the plain loop's 500 flights) into state's counters.
void flyFans(benchmark::State& state, Fans& fans) {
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
  double plainFlights = 0.0;
  for (auto _ : state) {
    for (int f = 0; f < kFrames; ++f) {
      fans.launch();
      shotFrames += fans.world->shotCount();
      seconds[0] += ovn::bench::seconds([&] { fans.world->runShots(kDt); });
      seconds[1] += ovn::bench::seconds([&] { fans.world->step(kDt); });
    }
    seconds[2] += ovn::bench::seconds([&] {
      for (int f = 0; f < kFrames; ++f) {
        flyPlain(flights, plainFrames);
        plainFlights += static_cast<double>(flights.size());
      }
    });
    benchmark::DoNotOptimize(flights.data());
  }
  const double perShot = shotFrames > 0.0 ? 1e6 / shotFrames : 0.0;
  const double perFlight = plainFlights > 0.0 ? 1e6 / plainFlights : 0.0;
  state.counters["live shots"] = shotFrames / (static_cast<double>(state.iterations()) * kFrames);
  state.counters["shot us per shot"] = (seconds[0] + seconds[1]) * perShot;
  state.counters["bullet us per shot"] = seconds[1] * perShot;
  state.counters["plain us per shot"] = seconds[2] * perFlight;
  state.counters["ours/peer"] = (seconds[0] + seconds[1]) * perShot / (seconds[2] * perFlight);
}

void BM_ShotFlightsAgainstPlainLoop(benchmark::State& state) {
  Fans fans;
  flyFans(state, fans);
}
BENCHMARK(BM_ShotFlightsAgainstPlainLoop)->Unit(benchmark::kMillisecond);

void BM_SpecialKindFansAgainstPlainLoop(benchmark::State& state) {
  Fans fans(specialFans());
  flyFans(state, fans);
}
BENCHMARK(BM_SpecialKindFansAgainstPlainLoop)->Unit(benchmark::kMillisecond);

}  // namespace
