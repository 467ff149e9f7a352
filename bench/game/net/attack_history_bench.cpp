// The "Attack" packets' hit history under eight members' traffic, side by
// side with a std::unordered_set that forgets in the same order: each of
// eight members lands hits on the seven other members' heroes and on 24
// enemies, every hit a new triple {victim actor id, attack serial, hit
// serial}, and one packet in four arrives a second time (the resend of a
// packet whose acknowledgement was lost). Per packet both sides answer
// whether the triple is known and record it when it is not; the history
// keeps the last 511 triples of its 512-entry ring. The times are per call
// of 256 packets.
#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <unordered_set>
#include <vector>

#include "bench/side_by_side.h"
#include "game/chara/damage/collision_shape_pool.h"

namespace {

struct Triple {
  std::int32_t victim;
  std::uint32_t hitSerial;
  std::int32_t attackSerial;
  bool operator==(const Triple&) const = default;
};

struct TripleHash {
  std::size_t operator()(const Triple& t) const {
    std::uint64_t h = static_cast<std::uint32_t>(t.victim);
    h = h * 0x9E3779B97F4A7C15ull ^ t.hitSerial;
    h = h * 0x9E3779B97F4A7C15ull ^ static_cast<std::uint32_t>(t.attackSerial);
    return static_cast<std::size_t>(h * 0x9E3779B97F4A7C15ull >> 32);
  }
};

// The packets of a stretch of battle, in arrival order.
std::vector<Triple> eightMembersTraffic(std::size_t packets) {
  std::vector<Triple> out;
  out.reserve(packets);
  std::uint32_t state = 12345;
  auto next = [&state] {
    state = state * 1664525u + 1013904223u;
    return state >> 8;
  };
  std::array<std::int32_t, 8> attackSerial{};
  std::uint32_t hitSerial = 1;
  while (out.size() < packets) {
    const std::uint32_t member = next() % 8;
    if (next() % 6 == 0) ++attackSerial[member];
    const std::uint32_t pick = next() % 31;
    // Heroes 0 to 7 (never the attacker's own), then enemies 100 to 123.
    const std::int32_t victim = pick < 7 ? static_cast<std::int32_t>((member + 1 + pick) % 8)
                                         : 100 + static_cast<std::int32_t>(pick - 7);
    const Triple hit{victim, hitSerial++, attackSerial[member] * 8 + static_cast<std::int32_t>(member)};
    out.push_back(hit);
    if (next() % 4 == 0 && out.size() < packets) out.push_back(hit);
  }
  return out;
}

// The peer: a set of the last 511 triples, the oldest erased first.
class SetHistory {
public:
  bool has(const Triple& t) const { return set_.count(t) != 0; }
  void record(const Triple& t) {
    if (!set_.insert(t).second) return;
    if (order_.size() < kKept) {
      order_.push_back(t);
      return;
    }
    set_.erase(order_[oldest_]);
    order_[oldest_] = t;
    oldest_ = (oldest_ + 1) % kKept;
  }

private:
  static constexpr std::size_t kKept = vask::CollisionShapePool::kRecordsSearched;
  std::unordered_set<Triple, TripleHash> set_;
  std::vector<Triple> order_;
  std::size_t oldest_ = 0;
};

void BM_AttackHitHistoryAgainstUnorderedSet(benchmark::State& state) {
  vask::CollisionShapePool::create();
  vask::CollisionShapePool::releaseAll();
  const std::vector<Triple> traffic = eightMembersTraffic(4096);
  SetHistory peer;
  std::size_t at[2] = {0, 0};
  std::uint64_t applied[2] = {0, 0};
  constexpr int kPacketsPerCall = 256;
  ovn::bench::sideBySide(
      state, 1,
      [&] {
        for (int i = 0; i < kPacketsPerCall; ++i) {
          const Triple& t = traffic[at[0]];
          at[0] = (at[0] + 1) % traffic.size();
          if (vask::CollisionShapePool::hasHitRecord(t.victim, t.hitSerial, t.attackSerial)) continue;
          vask::CollisionShapePool::addHitRecord(t.victim, t.hitSerial, t.attackSerial);
          ++applied[0];
        }
      },
      [&] {
        for (int i = 0; i < kPacketsPerCall; ++i) {
          const Triple& t = traffic[at[1]];
          at[1] = (at[1] + 1) % traffic.size();
          if (peer.has(t)) continue;
          peer.record(t);
          ++applied[1];
        }
      });
  benchmark::DoNotOptimize(applied);
  // Both took the same packets (one untimed call more for each side).
  if (applied[0] != applied[1]) state.SkipWithError("the two histories disagree");
  state.counters["packets per call"] = kPacketsPerCall;
  vask::CollisionShapePool::destroy();
}
BENCHMARK(BM_AttackHitHistoryAgainstUnorderedSet)->Unit(benchmark::kMicrosecond);

}  // namespace
