// Attacks and hits over a real physics world, each side by side with a peer:
// - checkHits of 60 characters with 8 attacks each and 300 one-attack shots,
//   per overlap walked, against walking the same overlap lists and only
//   reading the owner records: a floor, which leaves out the tests of
//   whether an attack may hit its target (the owners' and targets' states,
//   the hit records, the teams and groups) and the hits handed on; its
//   target is at most 4;
// - hasHitRecord over a full ring of 511 records against a std::unordered_set
//   of the same triples;
// - 1,024 attack capsules swept along their paths (placed, then gathered by
//   one world step) against Bullet's convexSweepTest of a sphere of the same
//   radius along each path, with the share of paths on which they agree.
#include <benchmark/benchmark.h>

#include <btBulletCollisionCommon.h>
#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <unordered_set>
#include <vector>

#include "bench/ratio_clock.h"
#include "engine/collision/physics/collision_manager.h"
#include "engine/collision/physics/collision_object.h"
#include "engine/collision/physics/collision_shape.h"
#include "fuzz/game/chara/damage/damage_fuzz_world.h"
#include "game/chara/damage/attack_set.h"
#include "game/chara/damage/collision_shape_pool.h"
#include "tests/support/loaded_damage_reactions.h"

namespace {

using ovn::math::Vector4;
using vask::fuzz::DamageFighter;

constexpr float kDt = 1.0f / 30.0f;

// A damage sphere of f's camp at its position.
struct Body {
  // The filter group is 0x80 shifted by the camp: 0x80 for camp 0 and 0x100 for camp 1, the bit
  // SweepResult tests. The position is read once, one unit above the fighter's own, so a fighter
  // has to be placed before its Body is made.
  Body(DamageFighter* f, float radius) : shape(radius) {
    object = new ("BenchBody") jux::CollisionObjectPhantom(
        &shape, jux::CollisionFilter{0x80u << (f->getTeam() & 3), 0, 0},
        const_cast<vask::CollisionOwnerRef*>(&f->getAttackOwner()));
    object->setPosition(Vector4{f->getPosition().x, f->getPosition().y + 1.0f, f->getPosition().z, 0.0f});
    jux::CollisionManager::instance_->addObject(object);
  }
  // The object points at the shape member and at the fighter's owner record. It is taken out of
  // the manager and deleted before the shape goes, and a Body has to be dropped before its
  // fighter. Bodies are held by unique_ptr so that the shape's address never moves.
  ~Body() {
    jux::CollisionManager::instance_->removeObject(object);
    delete object;
  }
  jux::CollisionShapeSphere shape;
  jux::CollisionObjectPhantom* object = nullptr;
};

// The reaction is named by the checksum of "HIT", the same name each benchmark loads through
// LoadedDamageReactions. The camp and the hostile mask come from the fighter, so its team decides
// whom the attack is aimed at.
vask::AttackRequest requestOf(const DamageFighter& f, std::int32_t slot, float radius, std::uint32_t serial) {
  vask::AttackRequest r;
  r.slot = static_cast<std::int8_t>(slot);
  r.radius = radius;
  r.reactionId = ovn::crc32String("HIT");
  r.hitSerial = serial;
  r.campIndex = f.getTeam();
  r.hitMask = f.getHostileTeams();
  return r;
}

struct Arena {
  Arena() : reactions{"HIT"} {
    vask::fuzz::DamageWorld& world = vask::fuzz::damageWorld();
    char name[32];
    for (int i = 0; i < 60; ++i) {
      std::snprintf(name, sizeof(name), "C%d", i);
      const std::int32_t camp = i % 2;
      auto* f = new ("DamageFighter") DamageFighter(world.root, name, camp,
                                                     camp ? vask::ActorBase::kCategoryEnemy : vask::ActorBase::kCategoryHero,
                                                     camp ? vask::ActorBase::kClassEnemy : vask::ActorBase::kClassHero);
      f->addFlags3(0x80000);
      // Ten fighters to a row, 1.5 apart: number 23 stands at x = 4.5, z = 3.0. Camps alternate
      // with the index, so neighbours in a row are enemies.
      f->setPosition(Vector4{static_cast<float>(i % 10) * 1.5f, 0.0f, static_cast<float>(i / 10) * 1.5f, 0.0f});
      f->setActive(true);
      bodies.emplace_back(new Body(f, 0.6f));
      // Serials run from 1000 * i to 1000 * i + 7, at most 59,007, and the shots start at 500,000,
      // so no two attacks share one.
      for (int a = 0; a < 8; ++a) f->getAttackSet().startAttack(requestOf(*f, a, 0.9f, 1000u * i + a), true);
      fighters.push_back(f);
    }
    for (int i = 0; i < 300; ++i) {
      std::snprintf(name, sizeof(name), "S%d", i);
      auto* s = new ("DamageFighter") DamageFighter(world.root, name, i % 2, vask::ActorBase::kCategoryShot,
                                                     vask::ActorBase::kClassShot);
      // The shots fly at height 1, where the bodies of the fighters sit.
      s->setPosition(Vector4{static_cast<float>(i % 30) * 0.5f, 1.0f, static_cast<float>(i / 30) * 0.8f, 0.0f});
      s->setActive(true);
      s->getAttackSet().startAttack(requestOf(*s, 0, 0.4f, 500000u + i), true);
      fighters.push_back(s);
    }
    // Overlaps reach the hit lists only through world steps. As in the sweep benchmark, one step
    // lets the pool's switches apply before another gathers the hits.
    world.step();
    world.step();
  }
  ~Arena() {
    // The bodies go first because their objects still point at the fighters' owner records.
    bodies.clear();
    for (DamageFighter* f : fighters) f->destroyNow();
  }
  // Sums the gathered hits over all attacks of all fighters. This is the divisor that turns both
  // timings into a cost per overlap.
  std::uint64_t overlaps() const {
    std::uint64_t n = 0;
    for (DamageFighter* f : fighters) {
      const vask::AttackList& list = f->getAttackSet().list();
      for (std::uint32_t i = 0; i < list.count(); ++i) n += list.at(i).collision->hits_.count();
    }
    return n;
  }

  vask::test::LoadedDamageReactions reactions;
  std::vector<DamageFighter*> fighters;
  std::vector<std::unique_ptr<Body>> bodies;
};

// Runs the full hit check and the bare walk over the same arena. No world step takes place inside
// the loop, so no new overlaps are gathered between iterations.
void BM_CheckHitsAgainstFloor(benchmark::State& state) {
  Arena arena;
  const std::uint64_t overlaps = arena.overlaps();
  double seconds[2] = {0.0, 0.0};
  std::uint64_t owners = 0;
  for (auto _ : state) {
    seconds[0] += ovn::bench::seconds([&] {
      for (DamageFighter* f : arena.fighters) f->getAttackSet().list().checkHits();
    });
    seconds[1] += ovn::bench::seconds([&] {
      for (DamageFighter* f : arena.fighters) {
        const vask::AttackList& list = f->getAttackSet().list();
        for (std::uint32_t i = 0; i < list.count(); ++i) {
          const jux::CollisionHitList& hits = list.at(i).collision->hits_;
          // Reading the owner pointer of every hit and adding up the result keeps the compiler
          // from dropping the walk.
          for (std::uint32_t h = 0; h < hits.count(); ++h) owners += hits.at(h).object->owner_ != nullptr;
        }
      }
    });
  }
  benchmark::DoNotOptimize(owners);
  if (overlaps == 0) state.SkipWithError("no attack overlapped anything");
  // Reporting an error does not leave the function, so a count of zero is replaced by 1 to keep
  // the divisions below defined. With 1,000 iterations over 2,000 overlaps, 0.1 s comes to 50 ns
  // per overlap.
  const double runs = static_cast<double>(state.iterations()) * static_cast<double>(overlaps ? overlaps : 1);
  state.counters["overlaps"] = static_cast<double>(overlaps);
  state.counters["checkHits ns per overlap"] = seconds[0] * 1e9 / runs;
  state.counters["walk ns per overlap"] = seconds[1] * 1e9 / runs;
  state.counters["ours/peer"] = seconds[0] / seconds[1];
}
BENCHMARK(BM_CheckHitsAgainstFloor)->Unit(benchmark::kMicrosecond);

void BM_HitRecordsAgainstUnorderedSet(benchmark::State& state) {
  // Called for its effect alone: the world has to exist before the pool is used. The release after
  // it drops records left by an earlier benchmark, so that exactly the 511 added below are
  // present.
  vask::fuzz::damageWorld();
  vask::CollisionShapePool::releaseAll();
  std::unordered_set<std::uint64_t> set;
  // Folds the triple into one 64-bit key, so the set compares keys and not the three values. The
  // casts through unsigned 32-bit types stop a negative number from spreading its sign into the
  // upper half.
  const auto key = [](std::int32_t t, std::uint32_t s, std::int32_t a) {
    return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(t)) * 0x9E3779B97F4A7C15ull) ^
           (static_cast<std::uint64_t>(s) << 20) ^ static_cast<std::uint32_t>(a);
  };
  for (std::int32_t i = 0; i < 511; ++i) {
    vask::CollisionShapePool::addHitRecord(i * 7, static_cast<std::uint32_t>(i), 3);
    set.insert(key(i * 7, static_cast<std::uint32_t>(i), 3));
  }
  double seconds[2] = {0.0, 0.0};
  std::uint64_t found[2] = {0, 0};
  for (auto _ : state) {
    seconds[0] += ovn::bench::seconds([&] {
      // Indices 0 to 510 are present and 511 to 1023 are not, so about half of the lookups succeed
      // and the rest pay the price of a miss.
      for (std::int32_t i = 0; i < 1024; ++i) found[0] += vask::CollisionShapePool::hasHitRecord(i * 7, i, 3);
    });
    seconds[1] += ovn::bench::seconds([&] {
      for (std::int32_t i = 0; i < 1024; ++i) found[1] += set.count(key(i * 7, static_cast<std::uint32_t>(i), 3));
    });
  }
  // Compares only the totals: each side should find 511 per iteration.
  if (found[0] != found[1]) state.SkipWithError("the two disagree");
  const double runs = static_cast<double>(state.iterations()) * 1024.0;
  state.counters["ring ns per lookup"] = seconds[0] * 1e9 / runs;
  state.counters["set ns per lookup"] = seconds[1] * 1e9 / runs;
  state.counters["ours/peer"] = seconds[0] / seconds[1];
  // The pool is shared by the whole process, so its records are cleared before another benchmark
  // runs.
  vask::CollisionShapePool::releaseAll();
}
BENCHMARK(BM_HitRecordsAgainstUnorderedSet)->Unit(benchmark::kMicrosecond);

struct SweepResult : btCollisionWorld::ClosestConvexResultCallback {
  SweepResult(const btVector3& from, const btVector3& to) : ClosestConvexResultCallback(from, to) {}
  // The damage collisions of camp 1, as the attack's mask selects them.
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    // Replaces Bullet's usual two-way test of group and mask with the group alone, so the masks of
    // the bodies play no part.
    return (proxy->m_collisionFilterGroup & 0x100) != 0;
  }
};

void BM_CapsuleSweepsAgainstConvexSweepTest(benchmark::State& state) {
  vask::fuzz::DamageWorld& world = vask::fuzz::damageWorld();
  vask::test::LoadedDamageReactions reactions{"HIT"};
  // 16 targets of camp 1 on a line; 1,024 paths crossing the line or not.
  std::vector<DamageFighter*> targets;
  std::vector<std::unique_ptr<Body>> bodies;
  char name[32];
  for (int i = 0; i < 16; ++i) {
    std::snprintf(name, sizeof(name), "T%d", i);
    auto* t = new ("DamageFighter") DamageFighter(world.root, name, 1, vask::ActorBase::kCategoryEnemy,
                                                   vask::ActorBase::kClassEnemy);
    // A height of -1 puts the body's centre at 0, level with the paths. The targets stand at x =
    // 0, 4 and so on up to 60.
    t->setPosition(Vector4{static_cast<float>(i) * 4.0f, -1.0f, 0.0f, 0.0f});
    bodies.emplace_back(new Body(t, 0.5f));
    targets.push_back(t);
  }
  auto* owner = new ("DamageFighter") DamageFighter(world.root, "SWEEPER", 0, vask::ActorBase::kCategoryHero,
                                                     vask::ActorBase::kClassHero);
  vask::AttackList& list = owner->getAttackSet().list();
  std::vector<Vector4> from(1024);
  std::vector<Vector4> to(1024);
  for (int i = 0; i < 1024; ++i) {
    // Each path runs 4 units in z across the target line, drifting 0.5 in x. Target and sweep
    // radii add up to 0.8, so x decides the outcome: the path from x = 0.25 meets the target at 0,
    // while the one from 2.25 to 2.75 stays at least 1.25 from the target at 4 and misses. Paths
    // 512 and up repeat the first 512.
    const float x = static_cast<float>(i % 64) + 0.25f;
    const float z = static_cast<float>((i / 64) % 8) * 0.3f - 1.2f;
    from[i] = Vector4{x, 0.0f, z - 2.0f, 0.0f};
    to[i] = Vector4{x + 0.5f, 0.0f, z + 2.0f, 0.0f};
    // The loops below take list.at(i) as the attack of path i, so the attacks have to stay in the
    // order they are added.
    list.addAttack(requestOf(*owner, 0, 0.3f, 1u + i), from[i], Vector4{}, nullptr, -1, 0, 0);
  }
  world.step();  // the pool's switches apply
  btSphereShape sphere(0.3f);
  // The peer queries the manager's own world, so both sides meet the same target bodies.
  btDiscreteDynamicsWorld* bullet = jux::CollisionManager::instance_->dynamicsWorld();
  double seconds[2] = {0.0, 0.0};
  std::uint64_t agree = 0;
  std::uint64_t paths = 0;
  for (auto _ : state) {
    // Puts every attack back at the start of its path, outside the timing, so that each iteration
    // sweeps the same distance.
    for (int i = 0; i < 1024; ++i) list.at(static_cast<std::uint32_t>(i)).prevPos = from[i];
    std::vector<bool> ours(1024);
    // Our side pays for a whole world step, which gathers the hits of all 1,024 capsules at once.
    // The peer makes 1,024 separate queries and needs no step.
    seconds[0] += ovn::bench::seconds([&] {
      for (int i = 0; i < 1024; ++i) vask::sweepShape(list.at(static_cast<std::uint32_t>(i)), from[i], to[i]);
      world.step();
      for (int i = 0; i < 1024; ++i) ours[i] = list.at(static_cast<std::uint32_t>(i)).collision->hits_.count() > 0;
    });
    std::vector<bool> peer(1024);
    seconds[1] += ovn::bench::seconds([&] {
      for (int i = 0; i < 1024; ++i) {
        const btVector3 a(from[i].x, from[i].y, from[i].z);
        const btVector3 b(to[i].x, to[i].y, to[i].z);
        SweepResult result(a, b);
        btTransform ta;
        // A sphere looks the same from every side, so the transforms carry only a position.
        ta.setIdentity();
        ta.setOrigin(a);
        btTransform tb;
        tb.setIdentity();
        tb.setOrigin(b);
        bullet->convexSweepTest(&sphere, ta, tb, result);
        peer[i] = result.hasHit();
      }
    });
    // A path agrees when both sides hit or both miss; where the hit lies is not compared.
    for (int i = 0; i < 1024; ++i) agree += ours[i] == peer[i];
    paths += 1024;
  }
  // The attacks are cleared before their owner is destroyed, and the bodies before the targets
  // they point to.
  list.clear();
  owner->destroyNow();
  bodies.clear();
  for (DamageFighter* t : targets) t->destroyNow();
  const double runs = static_cast<double>(state.iterations());
  // One iteration sweeps all 1,024 paths, so dividing by the iterations alone gives the time per
  // 1,024.
  state.counters["sweeps us per 1024"] = seconds[0] * 1e6 / runs;
  state.counters["convexSweepTest us per 1024"] = seconds[1] * 1e6 / runs;
  state.counters["ours/peer"] = seconds[0] / seconds[1];
  state.counters["agreement"] = paths ? static_cast<double>(agree) / static_cast<double>(paths) : 0.0;
}
BENCHMARK(BM_CapsuleSweepsAgainstConvexSweepTest)->Unit(benchmark::kMicrosecond);

}  // namespace
