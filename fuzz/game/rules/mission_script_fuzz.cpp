// A stage's missions as any script builds them and any messages drive them:
// the bytes are first calls of the mission-building script functions (made
// as a script makes them, through their Lua globals, with names from a
// small set, an over-long name and nil among them, and any numbers; see
// World::call), then a
// stream of the messages the missions and controls take (their start,
// abort, end and skip requests, the KO answer, the victory banner's and the
// clear event's answers) with tags among the missions', controls' and
// watches' keys or any, each after up to 15 frames.
//
// Heavy input: one input makes the script host over a fresh script system
// and runs up to 15 frames before each of up to 256 messages.
#include <lua.hpp>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/app/message/message_send.h"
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

constexpr std::uint32_t kMaxCalls = 64;
constexpr std::uint32_t kMaxMessages = 256;

const std::string kLongName(200, 'n');
// Null is nil.
const char* const kNames[] = {"m", "n", "clear", "", nullptr, kLongName.c_str()};
constexpr std::uint32_t kNameCount = sizeof kNames / sizeof kNames[0];
const char* const kFunctions[] = {"CreateNewMission", "CreateNewControl", "SetStartingMissionName",
                                  "AddDefeatReachKOCount", "AddCommandGameClearEffect"};
constexpr std::int32_t kCodes[] = {17, 20, 22, 93, 5, 100001, 160026, 220096, 100042, 160025};

std::int32_t categoryOf(std::int32_t code) { return 1 << (code / 20000); }

struct World : vask::fuzz::MissionHostWorld {
  World() : MissionHostWorld("fuzz_missions") {}

  // A script's call: the first byte picks the function (bits 0-2), how
  // many names (bits 3-4) and numbers (bits 5-6) follow and whether the
  // numbers have a fraction (bit 7); a name byte picks from the set, a
  // number is 4 bytes.
  void call(ovn::fuzz::ByteReader& in) {
    lua_State* L = ovn::ScriptSystem::mainState();
    const std::uint8_t pick = in.byte();
    lua_settop(L, 0);
    lua_getglobal(L, kFunctions[(pick & 7) % 5]);
    int args = 0;
    for (int name = 0; name < ((pick >> 3) & 3) && in.has(1); ++name, ++args) {
      const char* text = kNames[in.byte() % kNameCount];
      if (text) {
        lua_pushstring(L, text);
      } else {
        lua_pushnil(L);
      }
    }
    for (int number = 0; number < ((pick >> 5) & 3) && in.has(4); ++number, ++args) {
      lua_pushnumber(L, static_cast<double>(in.value<std::int32_t>()) / ((pick & 0x80) ? 16.0 : 1.0));
    }
    ovn::fuzz::require(lua_pcall(L, args, 0, 0) == LUA_OK);
    lua_settop(L, 0);
  }

  // Every key a message may name: missions, their controls and their
  // first watches, in that order.
  void collectKeys() {
    for (const vask::MessageControlScriptWork* mission : host->missions()) {
      keys.push_back(static_cast<std::int32_t>(mission->nameId()));
      keys.push_back(static_cast<std::int32_t>(vask::missionKey(mission->name().c_str(), "trigger", 1)));
      for (const vask::MessageControlActionWork* control : mission->controls()) keys.push_back(control->key());
    }
  }

  void post(ovn::fuzz::ByteReader& in) {
    const std::int32_t code = kCodes[in.byte() % (sizeof kCodes / sizeof kCodes[0])];
    const std::uint8_t shape = in.has(1) ? in.byte() : 0;
    std::int32_t tag = 0;
    if (shape & 1) {
      tag = keys.empty() || !in.has(1) ? -1 : keys[in.byte() % keys.size()];
    } else if (in.has(4)) {
      tag = in.value<std::int32_t>();
    }
    // Bit 1: a byte (bit 2 its value); bit 3: a key in the first ints.
    appendData data;
    if (shape & 2) data.pushBool((shape & 4) != 0);
    if ((shape & 8) && !keys.empty() && in.has(1)) data.pushInt(keys[in.byte() % keys.size()]);
    vask::message::sendMessage({categoryOf(code), code, tag}, vask::message::ROUTE_LOCAL, false, data);
  }

  std::vector<std::int32_t> keys;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  World world;
  ovn::fuzz::ByteReader in(data, size);
  const std::uint32_t calls = in.has(1) ? in.byte() % (kMaxCalls + 1) : 0;
  for (std::uint32_t i = 0; i < calls && in.has(1); ++i) world.call(in);
  world.frame();
  world.collectKeys();
  for (std::uint32_t i = 0; i < kMaxMessages && in.has(2); ++i) {
    const std::int32_t frames = in.byte() & 15;
    world.post(in);
    for (std::int32_t f = 0; f < frames; ++f) world.frame();
  }
  for (int f = 0; f < 8; ++f) world.frame();
  return 0;
}
