// Command functions called from an event script: 10^6 calls in a Lua loop
// of one five-argument handler (integer, number, string, boolean, number)
// through the command trampoline (registerCommand), beside a hand-written
// lua_CFunction that reads the same arguments itself and, where luabind is
// installed, a luabind binding of the same handler. The handler completes a
// command as the base functions do: its id, times and hold flag, and the
// name id of the string. Counters: the seconds of 10^6 calls of each side,
// "ours/hand" and "luabind/hand".

#include <benchmark/benchmark.h>

#include <lua.hpp>

#include <cstdint>
#include <cstdio>

#ifdef OVN_HAVE_LUABIND
#include <luabind/luabind.hpp>
#endif

#include "bench/ratio_clock.h"
#include "engine/app/script/command_binding.h"
#include "engine/app/script/script_system.h"
#include "engine/core/name_id.h"

namespace {

struct Completed {
  std::int32_t id = 0;
  float start = 0.0f;
  float end = 0.0f;
  bool hold = false;
  std::uint32_t nameId = 0;
} completed;

void completeCommand(std::int32_t id, float start, const char* name, bool hold, float end) {
  completed.id = id;
  completed.start = start;
  completed.end = end;
  completed.hold = hold;
  completed.nameId = ovn::crc32String(name ? name : "");
}

int handWritten(lua_State* L) {
  const auto id = static_cast<std::int32_t>(lua_tointegerx(L, 1, nullptr));
  const auto start = static_cast<float>(lua_tonumberx(L, 2, nullptr));
  const char* name = lua_tolstring(L, 3, nullptr);
  const bool hold = lua_toboolean(L, 4) != 0;
  const auto end = static_cast<float>(lua_tonumberx(L, 5, nullptr));
  lua_settop(L, 0);
  completeCommand(id, start, name, hold, end);
  return 0;
}

constexpr int kCalls = 1'000'000;

// Loads a loop of kCalls calls of the global name onto its own thread.
lua_State* loadLoop(lua_State* L, const char* name) {
  lua_State* thread = lua_newthread(L);  // anchored on L's stack
  char source[160];
  std::snprintf(source, sizeof source, "for i = 1, %d do %s(i, 0.5, 'ev_prologue', true, 2.5) end", kCalls, name);
  luaL_loadstring(thread, source);
  return thread;
}

void runLoop(lua_State* thread) {
  lua_pushvalue(thread, 1);
  lua_call(thread, 0, 0);
}

void MillionFiveArgumentCommandCalls(benchmark::State& state) {
  ovn::ScriptSystem::create(ovn::ScriptSystem::kScriptHeap);
  lua_State* L = ovn::ScriptSystem::mainState();
  lua_settop(L, 0);
  ovn::script::registerCommand("ours_complete", &completeCommand);
  lua_register(L, "hand_complete", &handWritten);
  lua_State* ours = loadLoop(L, "ours_complete");
  lua_State* hand = loadLoop(L, "hand_complete");
#ifdef OVN_HAVE_LUABIND
  luabind::open(L);
  luabind::module(L)[luabind::def("luabind_complete", &completeCommand)];
  lua_State* bound = loadLoop(L, "luabind_complete");
#endif
  double oursSeconds = 0.0;
  double handSeconds = 0.0;
  double luabindSeconds = 0.0;
  for (auto _ : state) {
    handSeconds += ovn::bench::perCall(1, [hand] { runLoop(hand); });
    oursSeconds += ovn::bench::perCall(1, [ours] { runLoop(ours); });
#ifdef OVN_HAVE_LUABIND
    luabindSeconds += ovn::bench::perCall(1, [bound] { runLoop(bound); });
#endif
  }
  benchmark::DoNotOptimize(completed);
  const double n = static_cast<double>(state.iterations());
  state.counters["ours_s"] = oursSeconds / n;
  state.counters["hand_s"] = handSeconds / n;
  state.counters["ours/hand"] = handSeconds > 0.0 ? oursSeconds / handSeconds : 0.0;
#ifdef OVN_HAVE_LUABIND
  state.counters["luabind_s"] = luabindSeconds / n;
  state.counters["luabind/hand"] = handSeconds > 0.0 ? luabindSeconds / handSeconds : 0.0;
#else
  benchmark::DoNotOptimize(luabindSeconds);
#endif
  lua_settop(L, 0);
  ovn::ScriptSystem::destroy();
}
BENCHMARK(MillionFiveArgumentCommandCalls)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
