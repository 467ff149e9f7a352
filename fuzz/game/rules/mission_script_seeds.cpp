#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <limits>

#include "fuzz/seeds.h"

namespace {

using ovn::fuzz::Seed;

void add(Seed& seed, std::initializer_list<std::uint8_t> bytes) { seed.insert(seed.end(), bytes); }
void addInt(Seed& seed, std::int32_t value) {
  const auto bits = static_cast<std::uint32_t>(value);
  for (int shift = 0; shift < 32; shift += 8) seed.push_back(static_cast<std::uint8_t>(bits >> shift));
}

void addFloat(Seed& seed, float value) {
  std::uint32_t bits = 0;
  std::memcpy(&bits, &value, sizeof bits);
  addInt(seed, static_cast<std::int32_t>(bits));
}

// A call's first byte: function, names, numbers (mission_script_fuzz.cpp).
std::uint8_t call(std::uint8_t function, std::uint8_t names, std::uint8_t numbers) {
  return static_cast<std::uint8_t>(function | names << 3 | numbers << 5);
}

// A command's first two bytes: its argument count and its index in the
// fuzz target's command list; then each argument's kind byte.
void command(Seed& seed, std::uint8_t index, std::uint8_t args) {
  add(seed, {static_cast<std::uint8_t>(5 | args << 3), index});
}
// Names by index: "m", "n", "clear", "", nil, a long one, "a%n%s",
// "%s%s%s%s%n", "master", "ally", "summon", "lead".
constexpr std::uint8_t kM = 0, kClear = 2, kNil = 4, kPercent = 6, kFormats = 7, kMaster = 8, kAlly = 9;
void intArg(Seed& seed, std::int32_t value) {
  seed.push_back(0x80);
  addInt(seed, value);
}
void floatArg(Seed& seed, float value) {
  seed.push_back(0xC0);
  addFloat(seed, value);
}

}  // namespace

OVN_FUZZ_SEEDS(mission_script) {
  // The first play's defeat mission: mission "m", its final control
  // "clear", the KO watch for 6 and the clear, started by itself.
  Seed defeat{5};
  add(defeat, {call(0, 1, 0), 0});
  add(defeat, {call(1, 3, 3), 0, 2, 3});
  addInt(defeat, 0);
  addInt(defeat, 0);
  addInt(defeat, 2);
  add(defeat, {call(3, 2, 2), 0, 2});
  addInt(defeat, 6);
  addInt(defeat, 0);
  add(defeat, {call(4, 2, 0), 0, 2});
  add(defeat, {call(2, 1, 0), 0});
  // Then, once the mission has asked, the KO answer (fired, the watch's
  // key), the victory banner's and the clear event's answers, and the abort
  // of the mission.
  Seed run = defeat;
  add(run, {10, 4, 0});
  addInt(run, 0);
  add(run, {10, 6, 7, 1});
  add(run, {10, 7, 0});
  addInt(run, 0);
  add(run, {10, 8, 0});
  addInt(run, 0);
  add(run, {10, 3, 8});
  addInt(run, 0);
  add(run, {0});
  // Controls of every kind under two missions, one started at once, with
  // aborts and skips; and the calls without their arguments.
  Seed kinds{9};
  add(kinds, {call(0, 1, 0), 0, call(0, 1, 0), 1});
  for (std::uint8_t kind = 0; kind < 3; ++kind) {
    add(kinds, {call(1, 3, 3), kind, 2, 3});
    addInt(kinds, kind);
    addInt(kinds, 0);
    addInt(kinds, kind * 2 + 1);
  }
  add(kinds, {call(3, 2, 2), 0, 2});
  addInt(kinds, 1);
  addInt(kinds, 0);
  add(kinds, {call(4, 2, 0), 1, 2, call(2, 1, 0), 1});
  add(kinds, {4, 20, 1, 2, 4, 22, 1, 2, 4, 5, 0});
  addInt(kinds, -1);
  Seed bare{5, 0, 1, 2, 3, 4};
  // The display and stage commands in a control that starts with its
  // mission: '%' texts, huge, negative, NaN and infinite numbers, missing
  // roles, a reserved summary with a NaN limit, a table of texts; then the
  // answers their requests wait for (scope key 0).
  Seed commands{21};  // calls
  add(commands, {call(0, 1, 0), kM, call(1, 3, 3), kM, kClear, 3});
  for (int n = 0; n < 3; ++n) addInt(commands, 0);
  command(commands, 70, 3);  // AddCommandReserveSummaryInfo
  commands.push_back(kPercent);
  floatArg(commands, std::numeric_limits<float>::quiet_NaN());
  intArg(commands, 2);
  command(commands, 74, 6);  // AddCommandWarSituationInfomationWithCharaName
  add(commands, {kM, kClear, kPercent});
  intArg(commands, std::numeric_limits<std::int32_t>::max());
  add(commands, {kMaster, kNil});
  command(commands, 74, 4);
  add(commands, {kM, kClear, kFormats});
  intArg(commands, -5);
  command(commands, 83, 4);  // AddCommandGeneralPlayerCharaTalk
  add(commands, {kM, kClear, kPercent});
  intArg(commands, -1);
  command(commands, 9, 6);  // AddCommandChangeStageBgm
  add(commands, {kM, kClear, kFormats});
  floatArg(commands, std::numeric_limits<float>::infinity());
  floatArg(commands, -1e30f);
  intArg(commands, 2);
  command(commands, 66, 5);  // AddCommandUpdateSummryWithTimeLimit
  add(commands, {kM, kClear, kPercent});
  intArg(commands, -1);
  intArg(commands, std::numeric_limits<std::int32_t>::max());
  command(commands, 82, 3);  // AddCommandSeamlessCharaTalkRandom
  add(commands, {kM, kClear, 0x42, kPercent, kFormats});
  command(commands, 3, 3);  // AddCommandPlayBEventGroup
  add(commands, {kM, kClear, 1});
  command(commands, 6, 3);  // AddCommandShortSpAttackEvent
  add(commands, {kM, kClear, kMaster});
  command(commands, 33, 2);  // AddCommandStartRandomChallengeMission
  add(commands, {kM, kClear});
  command(commands, 12, 4);  // AddCommandSetActiveMapLoadGroup
  add(commands, {kM, kClear});
  intArg(commands, 0);
  intArg(commands, 1);
  command(commands, 85, 4);  // AddCommandOverwriteCharacterName
  add(commands, {kM, kClear, kAlly, kPercent});
  command(commands, 84, 2);  // AddCommandInsertBreath
  add(commands, {kM, kClear});
  command(commands, 76, 3);  // AddCommandUpdateStagePurpose
  add(commands, {kM, kClear, kPercent});
  command(commands, 89, 2);  // RegisterAreaTagDictionalyForEvent
  add(commands, {kPercent, kFormats});
  command(commands, 19, 2);  // AddCommandActivateAllAreaReijuWarp
  add(commands, {kM, kClear});
  command(commands, 58, 6);  // AddCommandPlayActionKeyHelp
  add(commands, {kM, kClear, kPercent});
  intArg(commands, -3);
  floatArg(commands, 1.5e38f);
  commands.push_back(kNil);
  command(commands, 30, 2);  // AddCommandEndSequence
  add(commands, {kM, kClear});
  add(commands, {call(2, 1, 0), kM});
  // Answers: 220101, 220112, 160033, 100031, 11, each twice.
  for (int round = 0; round < 2; ++round) {
    for (std::uint8_t code : {10, 11, 14, 12, 15, 10}) {
      add(commands, {6, code, 0});
      addInt(commands, 0);
    }
  }
  return {defeat, run, kinds, bare, commands, {}};
}
