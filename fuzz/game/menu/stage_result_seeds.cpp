// Seeds of the stage-result target: a plain cleared stage pressed through
// its phases, one at EX with two bonus items and costumes, and one of
// extreme values with counts past every list and unknown skill ids.
#include <cstring>

#include "fuzz/seeds.h"
#include "game/menu/result/stage_result.h"

namespace {

// Builds each input by starting from default records, changing a few fields, and flattening them
// into raw bytes followed by one input byte per frame. Values are appended just as they lie in
// memory, with no tags between them, so the order of the put calls is itself the format and must
// stay in step with whatever reads it. Counts are written apart from the arrays they describe,
// which lets a seed claim more entries than it carries.
template <class T>
void put(ovn::fuzz::Seed& seed, const T& value) {
  std::uint8_t bytes[sizeof(T)];
  std::memcpy(bytes, &value, sizeof(T));
  seed.insert(seed.end(), bytes, bytes + sizeof(T));
}

struct SeedRecords {
  std::int32_t heroKind = 1;
  vask::StageResultScores scores;
  vask::StageResultGains gains;
  std::int32_t master = 0;
  std::int32_t hero = 1;
  float clearTime = 95.0f;
  vask::StageRewardList rewards;
  vask::CostumeUnlockList costumes;
  vask::SideMissionResultList missions;
  std::vector<std::int32_t> pickups;
  std::vector<std::int32_t> challenges;
};

ovn::fuzz::Seed seedOf(const SeedRecords& r, const std::vector<std::uint8_t>& frames) {
  ovn::fuzz::Seed seed;
  put(seed, r.heroKind);
  put(seed, r.scores);
  put(seed, r.gains);
  put(seed, r.master);
  put(seed, r.hero);
  put(seed, r.clearTime);
  // The loop below writes the whole array whatever the count says, so a count of 3 and one of
  // ~0ull are followed by equally many bytes.
  put(seed, r.rewards.count);
  for (const vask::StageReward& reward : r.rewards.entries) put(seed, reward);
  put(seed, r.costumes.count);
  for (std::uint32_t id : r.costumes.ids) put(seed, id);
  put(seed, r.missions.count);
  for (const vask::SideMissionResult& row : r.missions.rows) {
    put(seed, row.heroKind);
    put(seed, row.sideMissionId);
    put(seed, row.success);
    put(seed, row.bondLevelBefore);
    put(seed, row.bondLevelAfter);
    put(seed, row.doubled);
  }
  for (const std::vector<std::int32_t>* list : {&r.pickups, &r.challenges}) {
    // The size is cut to one byte: a list of 256 ids would announce 0 and shift everything read
    // after it.
    put(seed, static_cast<std::uint8_t>(list->size()));
    for (std::int32_t id : *list) put(seed, id);
  }
  seed.insert(seed.end(), frames.begin(), frames.end());
  return seed;
}

// Start, frames to get ready and open, then decide every 20th frame.
std::vector<std::uint8_t> pressing(int frames) {
  std::vector<std::uint8_t> out(static_cast<std::size_t>(frames), 0);
  out[0] = 2;
  // With 400 frames the presses fall on 40, 60 and so on to 380, 18 in all; frames must be at
  // least 1 for the write to out[0].
  for (int i = 40; i < frames; i += 20) out[static_cast<std::size_t>(i)] = 1;
  return out;
}

}  // namespace

OVN_FUZZ_SEEDS(stage_result) {
  SeedRecords plain;
  plain.scores = {7, 12, 3, 3, 150, 1000};
  plain.gains.level = {9, 12};
  plain.gains.qp = {0, 1000};
  SeedRecords ex = plain;
  ex.scores = {401, 200, 3, 3, 0, 1000};
  ex.master = 1;
  ex.hero = 8;
  ex.rewards.count = 3;
  ex.rewards.entries[0] = {1, 701, 1};
  ex.rewards.entries[1] = {0, 702, 1};
  ex.rewards.entries[2] = {1, -5, 1};
  ex.costumes.count = 2;
  ex.costumes.ids[0] = 0x12345678u;
  ex.costumes.ids[1] = 0u;
  SeedRecords extreme;
  // Spelled as a subtraction because 2147483648 does not fit an int.
  extreme.heroKind = -2147483647 - 1;
  extreme.scores = {2147483647, -1, -2147483647 - 1, 2147483647, 2147483647, 0};
  extreme.gains.level = {-5, 2147483647};
  extreme.gains.qp = {2147483647, -2147483647 - 1};
  extreme.gains.craft[0] = {999, 0};
  extreme.master = 77;
  extreme.hero = -1;
  extreme.clearTime = 3.0e38f;
  extreme.rewards.count = ~0ull;
  extreme.costumes.count = 1ull << 40;
  extreme.missions.count = 99;
  extreme.pickups = {-1, 0, 2147483647, 40, 40, 40, 40, 40, 40, 40, 40, 40};
  extreme.challenges = {123456};
  return {seedOf(plain, pressing(400)), seedOf(ex, pressing(600)), seedOf(extreme, pressing(300))};
}
