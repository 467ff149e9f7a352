#include <cstdint>
#include <initializer_list>

#include "fuzz/seeds.h"

namespace mission_messages_seeds {

using ovn::fuzz::Seed;

void add(Seed& seed, std::initializer_list<std::uint8_t> bytes) { seed.insert(seed.end(), bytes); }
void addInt(Seed& seed, std::int32_t value) {
  const auto bits = static_cast<std::uint32_t>(value);
  for (int shift = 0; shift < 32; shift += 8) seed.push_back(static_cast<std::uint8_t>(bits >> shift));
}

// Code indices and stage keys of mission_messages_fuzz.cpp.
enum Code : std::uint8_t {
  kStart, kControl, kAbortControl, kAbort, kSkip, kCounter, kShown, kCollision, kKenkyoEnd,
  kDriveFull = 48,       // 180101
  kCharaInArea = 103,    // 200123, the territory's answer
  kInAreaRequest = 102,  // 200122
};
enum Key : std::uint8_t {
  kMain = 0, kTalk = 5, kBranch = 6, kFinal = 7, kGuard = 8, kCond = 9, kWait = 10, kNext = 11, kResult = 16,
  kCounter1 = 17, kWatch5 = 20, kNameFa = 44, kNameFc = 46, kNameK = 49,
};
constexpr std::uint8_t kStageTag = 0x10;

// After frames: a message of code with the stage key as tag and no value.
void keyed(Seed& seed, std::uint8_t frames, Code code, Key key) { add(seed, {frames, code, kStageTag, key}); }
// After frames: a message of code with tag 0 from sender.
void plain(Seed& seed, std::uint8_t frames, Code code, std::uint8_t sender = 0) {
  add(seed, {frames, code, static_cast<std::uint8_t>(sender << 5)});
  addInt(seed, 0);
}

}  // namespace mission_messages_seeds

OVN_FUZZ_SEEDS(mission_messages) {
  using namespace mission_messages_seeds;
  // The stage runs: the rotation's lines shown, the counters answered (the
  // first holds), the branch's call, the final control's watches.
  Seed run;
  plain(run, 3, kShown);
  plain(run, 3, kShown);
  add(run, {3, kCounter, kStageTag | 1, kCounter1, 2});
  addInt(run, 1);
  add(run, {3, kCounter, kStageTag | 1, kCounter1 + 1, 2});
  addInt(run, 0);
  plain(run, 3, kShown);
  keyed(run, 2, kControl, kFinal);
  keyed(run, 2, kControl, kResult);
  keyed(run, 2, kStart, kNext);
  // Aborts and skips: a control by its key, the skip, the mission by its
  // name in the first ints.
  Seed abort;
  keyed(abort, 1, kAbortControl, kTalk);
  plain(abort, 1, kSkip);
  keyed(abort, 1, kAbortControl, kGuard);
  add(abort, {2, kAbort, 0x01});
  addInt(abort, 0);
  add(abort, {4, kMain});
  keyed(abort, 4, kStart, kMain);
  // Answers from members 1 to 7 and a message of twelve values.
  Seed members;
  for (std::uint8_t sender = 1; sender < 8; ++sender) plain(members, 1, kShown, sender);
  add(members, {2, kCounter, kStageTag | 12, kBranch});
  for (std::uint8_t v = 0; v < 12; ++v) {
    add(members, {static_cast<std::uint8_t>(v % 3)});
    addInt(members, v - 6);
  }
  // The awaited posts and answers: a kenkyo end of the stage's names (one
  // value short, then whole), a full drive gauge, the territory's answer
  // to a watch, and a request of the territory with a short list of the
  // wrong kind.
  Seed awaited;
  for (std::uint8_t values : {2, 4}) {
    add(awaited, {1, kKenkyoEnd, values});
    addInt(awaited, 0);
    add(awaited, {4, kNameK, 4, kNameFc});
    if (values == 4) {
      add(awaited, {0});
      addInt(awaited, 1);
      add(awaited, {2});
      addInt(awaited, 1);
    }
  }
  add(awaited, {1, kDriveFull, 1});
  addInt(awaited, 0);
  add(awaited, {2});
  addInt(awaited, 1);
  add(awaited, {2, kCharaInArea, kStageTag | 1, kWatch5, 2});
  addInt(awaited, 1);
  add(awaited, {2, kInAreaRequest, kStageTag | 1, kWatch5, 3});
  addInt(awaited, 0x3f800000);
  add(awaited, {2, kCollision, 2});
  addInt(awaited, 0);
  add(awaited, {4, kNameFa, 2});
  addInt(awaited, 1);
  return {run, abort, members, awaited, {}};
}
