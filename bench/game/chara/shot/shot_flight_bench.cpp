// 500 live shots, a 20-shot fan fired each second, flown frame by frame as
// the game flies them (the shot tasks' execute, post-execute and draw, with
// their attacks, then a physics step), in microseconds per shot with the
// physics step's share given apart; beside the floor: the same flights in
// a plain loop over a std::vector, each with a capsule of the shots' size
// in a Bullet world of its own (the same broadphase, dispatcher and floor
// box, the same filters), the capsule swept from the flight's last place to
// its new one every frame as a shot's attack is, and the world stepped once
// a frame. The floor leaves out what a shot does beyond its flight and its
// attack's sweep: the task walk, the owner and expiry checks, the hit list
// read after each step and the effects' hooks; its target is at most 4. The
// time of the flights alone without Bullet ("plain us per shot") is given
// beside. A second run fires a 20-shot fan of each special kind (orbits,
// strikes, sweeps, chains, soldiers, volleys, weapon gates, rays; no pooled
// models) each second beside the same floor, which flies straight flights
// only: the kinds' own queries and steps are not in it.
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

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

// The floor's flights, each with its capsule in a Bullet world: a pool of
// capsule objects (as the shots' shape pool), each in the world while its
// flight lives.
class BulletFlights {
public:
  BulletFlights() : dispatcher_(&configuration_), world_(&dispatcher_, &broadphase_, &solver_, &configuration_) {
    world_.setGravity(btVector3(0.0f, -9.8f, 0.0f));
    floor_.setCollisionShape(&floorShape_);
    btTransform at;
    at.setIdentity();
    at.setOrigin(btVector3(0.0f, -0.5f, 0.0f));
    floor_.setWorldTransform(at);
    world_.addCollisionObject(&floor_, 1, 0xffff);
    shapes_.reserve(kPool);
    objects_.reserve(kPool);
    for (int i = 0; i < kPool; ++i) {
      shapes_.push_back(std::make_unique<btCapsuleShape>(kRadius, kFlat));
      objects_.push_back(std::make_unique<btCollisionObject>());
      objects_.back()->setCollisionShape(shapes_.back().get());
      objects_.back()->setCollisionFlags(btCollisionObject::CF_NO_CONTACT_RESPONSE);
      free_.push_back(i);
    }
    flights_.reserve(kPool);
  }
  ~BulletFlights() {
    for (const Live& f : flights_) world_.removeCollisionObject(objects_[f.slot].get());
    world_.removeCollisionObject(&floor_);
  }
  BulletFlights(const BulletFlights&) = delete;
  BulletFlights& operator=(const BulletFlights&) = delete;

  // One frame: a fan each second, every flight moved and its capsule swept,
  // the expired ones out of the world, the world stepped, its contacts
  // counted.
  void frame() {
    if (frameCount_++ % kFanFrames == 0) fan();
    std::size_t kept = 0;
    for (Live& f : flights_) {
      f.lifetime -= kDt;
      if (f.lifetime <= 0.0f) {
        world_.removeCollisionObject(objects_[f.slot].get());
        free_.push_back(f.slot);
        continue;
      }
      const btVector3 from = f.position;
      f.position += f.forward * (f.speed * kDt);
      sweep(f, from);
      flights_[kept++] = f;
    }
    flights_.resize(kept);
    world_.stepSimulation(kDt, 1, kDt);
    for (int m = 0; m < dispatcher_.getNumManifolds(); ++m) {
      contacts_ += dispatcher_.getManifoldByIndexInternal(m)->getNumContacts();
    }
  }
  std::size_t live() const { return flights_.size(); }
  std::int64_t contacts() const { return contacts_; }

private:
  static constexpr int kPool = 1024;
  static constexpr float kRadius = 0.5f;  // the shot rows' radius
  static constexpr float kFlat = 0.001f;  // a capsule's height before its first sweep

  struct Live {
    btVector3 position;
    btVector3 forward;
    float speed;
    float lifetime;
    int slot;
  };

  // 20 flights spread 3 degrees, as fanInto.
  void fan() {
    for (int i = 0; i < 20 && !free_.empty(); ++i) {
      const float step = static_cast<float>((i + 1) / 2) * (i % 2 ? -1.0f : 1.0f);
      const float yaw = step * 3.0f * ovn::math::kPi / 180.0f;
      Live f{btVector3(0.0f, 1.006f, 0.0f), btVector3(std::sin(yaw), 0.0f, std::cos(yaw)), 10.0f, kLifetime,
             free_.back()};
      free_.pop_back();
      btCollisionObject* object = objects_[f.slot].get();
      btTransform at;
      at.setIdentity();
      at.setOrigin(f.position);
      object->setWorldTransform(at);
      shapes_[f.slot]->setImplicitShapeDimensions(btVector3(kRadius, kFlat * 0.5f, kRadius));
      // The attacks' filter: their camp's group, the hit mask and the
      // floor's group, so that the same pairs pass as in our world.
      world_.addCollisionObject(object, 0x10, 0x481);
      flights_.push_back(f);
    }
  }
  // The capsule from its flight's last place to its new one: centred
  // between them, its long (y) axis along the step, as long as the step.
  void sweep(const Live& f, const btVector3& from) {
    const btVector3 d = f.position - from;
    const float length = d.length();
    btTransform at;
    at.setIdentity();
    at.setOrigin((from + f.position) * 0.5f);
    if (length > 0.0f) at.setRotation(shortestArcQuat(btVector3(0.0f, 1.0f, 0.0f), d / length));
    objects_[f.slot]->setWorldTransform(at);
    shapes_[f.slot]->setImplicitShapeDimensions(btVector3(kRadius, length * 0.5f, kRadius));
  }

  btDefaultCollisionConfiguration configuration_;
  btCollisionDispatcher dispatcher_;
  btDbvtBroadphase broadphase_;
  btSequentialImpulseConstraintSolver solver_;
  btDiscreteDynamicsWorld world_;
  btBoxShape floorShape_{btVector3(200.0f, 0.5f, 200.0f)};
  btCollisionObject floor_;
  std::vector<std::unique_ptr<btCapsuleShape>> shapes_;
  std::vector<std::unique_ptr<btCollisionObject>> objects_;
  std::vector<int> free_;
  std::vector<Live> flights_;
  std::int64_t frameCount_ = 0;
  std::int64_t contacts_ = 0;
};

// Times fans against the floor's 500 flights (and the plain loop's) into
// state's counters.
void flyFans(benchmark::State& state, Fans& fans) {
  if (!fans.loaded) {
    state.SkipWithError("the shot table did not load");
    return;
  }
  std::vector<Flight> flights;
  flights.reserve(1024);
  std::int64_t plainFrames = 0;
  BulletFlights floor;
  for (int f = 0; f < static_cast<int>(kLifetime / kDt) + kFanFrames; ++f) {
    flyPlain(flights, plainFrames);
    floor.frame();
  }

  double seconds[4] = {0.0, 0.0, 0.0, 0.0};  // shot tasks, physics step, floor, plain loop
  double shotFrames = 0.0;
  double floorFlights = 0.0;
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
        floor.frame();
        floorFlights += static_cast<double>(floor.live());
      }
    });
    seconds[3] += ovn::bench::seconds([&] {
      for (int f = 0; f < kFrames; ++f) {
        flyPlain(flights, plainFrames);
        plainFlights += static_cast<double>(flights.size());
      }
    });
    benchmark::DoNotOptimize(flights.data());
  }
  const double perShot = shotFrames > 0.0 ? 1e6 / shotFrames : 0.0;
  const double perFloorFlight = floorFlights > 0.0 ? 1e6 / floorFlights : 0.0;
  const double perFlight = plainFlights > 0.0 ? 1e6 / plainFlights : 0.0;
  state.counters["live shots"] = shotFrames / (static_cast<double>(state.iterations()) * kFrames);
  state.counters["shot us per shot"] = (seconds[0] + seconds[1]) * perShot;
  state.counters["bullet us per shot"] = seconds[1] * perShot;
  state.counters["floor us per shot"] = seconds[2] * perFloorFlight;
  state.counters["plain us per shot"] = seconds[3] * perFlight;
  state.counters["floor contacts"] = static_cast<double>(floor.contacts());
  state.counters["ours/peer"] = (seconds[0] + seconds[1]) * perShot / (seconds[2] * perFloorFlight);
}

void BM_ShotFlightsAgainstBulletFloor(benchmark::State& state) {
  Fans fans;
  flyFans(state, fans);
}
BENCHMARK(BM_ShotFlightsAgainstBulletFloor)->Unit(benchmark::kMillisecond);

void BM_SpecialKindFansAgainstBulletFloor(benchmark::State& state) {
  Fans fans(specialFans());
  flyFans(state, fans);
}
BENCHMARK(BM_SpecialKindFansAgainstBulletFloor)->Unit(benchmark::kMillisecond);

}  // namespace
