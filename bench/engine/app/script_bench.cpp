// Script host: one resume per frame of 1,000 script objects, and a C
// function called from Lua through the engine's binding (a closure whose
// upvalue is the function, a trampoline per signature) against a bare
// lua_call of the same function; and a mission-script function of (text,
// text, integer) called from a Lua loop through the binding beside the same
// function registered with lua_register, reading its arguments itself.

#include <benchmark/benchmark.h>

#include <lua.hpp>

#include <string>
#include <vector>

#include "engine/app/script/script_binding.h"
#include "bench/ratio_clock.h"
#include "engine/app/script/script_system.h"
#include "tests/support/lua_chunk_writer.h"

namespace {

float frameDelta() { return 1.0f / 30.0f; }

void ResumeThousandObjectsPerFrame(benchmark::State& state) {
  ovn::ScriptSystem::create(ovn::ScriptSystem::kScriptHeap);
  ovn::ScriptSystem* system = ovn::ScriptSystem::getInstance();
  const std::string chunk = ovn::test::compileLuaChunk("local n = 0 while true do n = n + 1 coroutine.yield() end");
  std::vector<ovn::ScriptObject*> objects;
  for (int i = 0; i < 1000; ++i) {
    ovn::ScriptObject* object = system->createScriptObject(nullptr, chunk.data(),
                                                           static_cast<std::int32_t>(chunk.size()), "bench", true);
    object->load();
    objects.push_back(object);
  }
  for (auto _ : state) {
    for (ovn::ScriptObject* object : objects) benchmark::DoNotOptimize(lua_resume(object->state(), nullptr, 0));
  }
  state.SetItemsProcessed(state.iterations() * 1000);
  for (ovn::ScriptObject* object : objects) system->destroyScriptObject(object);
  ovn::ScriptSystem::destroy();
}
BENCHMARK(ResumeThousandObjectsPerFrame);

int bareDelta(lua_State* L) {
  lua_pushnumber(L, frameDelta());
  return 1;
}

void CallThroughBinding(benchmark::State& state) {
  ovn::ScriptSystem::create(ovn::ScriptSystem::kScriptHeap);
  lua_State* L = ovn::ScriptSystem::mainState();
  ovn::script::defineGlobal(L, "getDeltaTime", &frameDelta);
  for (auto _ : state) {
    lua_getglobal(L, "getDeltaTime");
    lua_call(L, 0, 1);
    benchmark::DoNotOptimize(lua_tonumber(L, -1));
    lua_pop(L, 1);
  }
  ovn::ScriptSystem::destroy();
}
BENCHMARK(CallThroughBinding);

void BareLuaCall(benchmark::State& state) {
  ovn::ScriptSystem::create(ovn::ScriptSystem::kScriptHeap);
  lua_State* L = ovn::ScriptSystem::mainState();
  lua_pushcfunction(L, &bareDelta);
  lua_setglobal(L, "bareDelta");
  for (auto _ : state) {
    lua_getglobal(L, "bareDelta");
    lua_call(L, 0, 1);
    benchmark::DoNotOptimize(lua_tonumber(L, -1));
    lua_pop(L, 1);
  }
  ovn::ScriptSystem::destroy();
}
BENCHMARK(BareLuaCall);

std::uint32_t triggerSink = 0;
void setTriggerNeedClearCount(const char* mission, const char* control, std::int32_t count) {
  triggerSink += static_cast<std::uint32_t>((mission ? mission[0] : 0) + (control ? control[0] : 0) + count);
}

int registeredSetTriggerNeedClearCount(lua_State* L) {
  setTriggerNeedClearCount(lua_tostring(L, 1), lua_tostring(L, 2), static_cast<std::int32_t>(lua_tointeger(L, 3)));
  return 0;
}

// Runs the loaded loop (a function at index 1) once.
void runLoop(lua_State* L) {
  lua_pushvalue(L, 1);
  lua_call(L, 0, 0);
}

// A script's loop of 1,000 calls, ours and lua_register's in turn; the
// counter is ours / lua_register's.
void BoundTextTextIntegerCall(benchmark::State& state) {
  ovn::ScriptSystem::create(ovn::ScriptSystem::kScriptHeap);
  lua_State* L = ovn::ScriptSystem::mainState();
  ovn::script::defineGlobal(L, "SetTriggerNeedClearCount", &setTriggerNeedClearCount);
  lua_register(L, "RegisteredSetTriggerNeedClearCount", &registeredSetTriggerNeedClearCount);
  const char kBound[] = "for i = 1, 1000 do SetTriggerNeedClearCount('mission_a', 'control_b', i) end";
  const char kRegistered[] =
      "for i = 1, 1000 do RegisteredSetTriggerNeedClearCount('mission_a', 'control_b', i) end";
  lua_settop(L, 0);
  luaL_loadstring(L, kBound);
  lua_State* registered = lua_newthread(L);  // index 2, anchored
  luaL_loadstring(registered, kRegistered);
  double ours = 0.0;
  double theirs = 0.0;
  for (auto _ : state) {
    ours += ovn::bench::perCall(5, [L] { runLoop(L); });
    theirs += ovn::bench::perCall(5, [registered] { runLoop(registered); });
  }
  benchmark::DoNotOptimize(triggerSink);
  state.counters["ours/lua_register"] = theirs > 0.0 ? ours / theirs : 0.0;
  lua_settop(L, 0);
  ovn::ScriptSystem::destroy();
}
BENCHMARK(BoundTextTextIntegerCall)->Unit(benchmark::kMillisecond);

}  // namespace
