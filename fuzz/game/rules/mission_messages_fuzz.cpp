// A fixture stage of missions driven by any messages: a script host whose
// missions (built once per input by a fixed script through the mission
// functions: auto-started controls of several kinds, condition blocks with
// or and else, a loop counter, subtitle rotations, a mission call, mission
// watches in groups) take a stream of messages of the codes the missions,
// their controls and their steps listen for (17, 20, 22, 93, 100001,
// 160006, 220112), each with 0 to 12 values in its lists, a scope key
// among the stage's keys or any, and a sender 0 to 7, each after up to 15
// frames. Keys, in order: main, its watches 1-4, its controls talk,
// branch, final, guard; next, its watches 1-4, its control result; the
// loop counters main/branch/1-3.
//
// Heavy input: one input makes the host over a fresh script system, runs
// the fixture script and up to 15 frames before each of up to 256 messages.
#include <lua.hpp>

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/app/message/message_system.h"
#include "engine/app/script/script_system.h"
#include "engine/app/task_base.h"
#include "engine/core/error_message.h"
#include "engine/core/load/loader.h"
#include "fuzz/byte_reader.h"
#include "fuzz/check.h"
#include "fuzz/game/rules/mission_host_world.h"
#include "game/rules/message_control_script_manager.h"
#include "game/rules/message_control_script_work.h"
#include "game/rules/module_mutex_manager.h"

namespace {

using vask::message::appendData;

constexpr std::uint32_t kMaxMessages = 256;
constexpr std::uint32_t kMaxValues = 12;
constexpr std::int32_t kCodes[] = {17, 20, 22, 93, 100001, 160006, 220112};

// The fixture stage: the calls a stage's script makes.
constexpr const char* kStage =
    "CreateNewMission('main')\n"
    "CreateNewControl('main', 'talk', '', 0, 0, 0)\n"
    "SetActionControlEnableSkipFlag('main', 'talk')\n"
    "AddRegisterSubtitleRotationTextCommand('main', 'talk', {'L1', 'L2', 'L3'}, 'rot')\n"
    "AddPlaySubtitleCommandRotation('main', 'talk', 'rot')\n"
    "AddPlaySubtitleCommandRotation('main', 'talk', 'none')\n"
    "AddAssignCharaDefeatedTextCommand('main', 'talk', 'ch', 't', 't2', 3, 4)\n"
    "CreateNewControl('main', 'branch', '', 0, 0, 7)\n"
    "AddConditionLoopCounter('main', 'branch', '')\n"
    "AddConditionOr('main', 'branch')\n"
    "AddConditionLoopCounter('main', 'branch', '')\n"
    "AddCommandOverwriteSubtitleType('main', 'branch', 'n', 1)\n"
    "AddConditionElse('main', 'branch')\n"
    "AddPlaySubtitleCommandRotation('main', 'branch', 'rot')\n"
    "AddConditionEndif('main', 'branch')\n"
    "AddCommandCallMission('main', 'branch', 'next')\n"
    "CreateNewControl('main', 'final', '', 0, 0, 5)\n"
    "SetTriggerNeedClearCount('main', 'final', 2)\n"
    "AddDefeatReachKOCount('main', 'final', 3, 0)\n"
    "ShiftAndGroupId()\n"
    "AddDefeatReachKOCount('main', 'final', 4, 0)\n"
    "CreateNewControl('main', 'guard', '', 0, 0, 4)\n"
    "ShiftNotTriggerMode()\n"
    "AddDefeatReachKOCount('main', 'guard', 1, 0)\n"
    "CreateNewMission('next')\n"
    "CreateNewControl('next', 'result', '', 0, 0, 3)\n"
    "SetTriggerControlDelay('next', 'result', -1)\n"
    "SetTriggerContinuousLabel('next', 'result', 'talk')\n"
    "AddDefeatReachKOCount('next', 'result', 1, 0)\n"
    "SetStartingMissionName('main')\n";

struct World : vask::fuzz::MissionHostWorld {
  World() : MissionHostWorld("fuzz_stage") {
    lua_State* L = ovn::ScriptSystem::mainState();
    ovn::fuzz::require(luaL_dostring(L, kStage) == LUA_OK);
    lua_settop(L, 0);
    frame();
    ovn::fuzz::require(host->missions().count() == 2);
    for (const vask::MessageControlScriptWork* mission : host->missions()) {
      keys.push_back(static_cast<std::int32_t>(mission->nameId()));
      for (std::int32_t n = 1; n <= 4; ++n) {
        keys.push_back(static_cast<std::int32_t>(vask::missionKey(mission->name().c_str(), "trigger", n)));
      }
      for (const vask::MessageControlActionWork* control : mission->controls()) keys.push_back(control->key());
    }
    // The loop counters' keys.
    for (std::int32_t n = 1; n <= 3; ++n) keys.push_back(static_cast<std::int32_t>(vask::missionKey("main", "branch", n)));
  }

  std::int32_t key(ovn::fuzz::ByteReader& in) const { return keys[in.byte() % keys.size()]; }

  // A message: its code (byte), its shape (byte: bits 0-3 the value count,
  // bit 4 a scope key from the stage, bits 5-7 the sender), the scope key
  // (a byte from the stage's keys, else 4 bytes), then each value: a byte
  // whose bits 0-1 pick its list (first ints, second ints, bytes) and bit
  // 2 a stage key, else 4 bytes.
  void post(ovn::fuzz::ByteReader& in) {
    const std::int32_t code = kCodes[in.byte() % (sizeof kCodes / sizeof kCodes[0])];
    const std::uint8_t shape = in.has(1) ? in.byte() : 0;
    appendData data;
    data.routing = vask::message::ROUTE_LOCAL;
    data.sender = shape >> 5;
    if (shape & 0x10) {
      data.tag = in.has(1) ? key(in) : -1;
    } else if (in.has(4)) {
      data.tag = in.value<std::int32_t>();
    }
    const std::uint32_t values = (shape & 15u) % (kMaxValues + 1);
    for (std::uint32_t v = 0; v < values && in.has(1); ++v) {
      const std::uint8_t pick = in.byte();
      std::int32_t value = 0;
      if (pick & 4) {
        value = in.has(1) ? key(in) : 0;
      } else if (in.has(4)) {
        value = in.value<std::int32_t>();
      }
      switch (pick & 3) {
        case 0: data.intsA.push(value); break;
        case 1: data.intsB.push(value); break;
        default: data.bools.push(static_cast<std::uint8_t>(value)); break;
      }
    }
    vask::fuzz::sharedMessages()->post(1 << (code / 20000), code, &data, 0, -1);
  }

  std::vector<std::int32_t> keys;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  World world;
  ovn::fuzz::ByteReader in(data, size);
  for (std::uint32_t i = 0; i < kMaxMessages && in.has(2); ++i) {
    const std::int32_t frames = in.byte() & 15;
    world.post(in);
    for (std::int32_t f = 0; f < frames; ++f) world.frame();
  }
  for (int f = 0; f < 8; ++f) world.frame();
  return 0;
}
