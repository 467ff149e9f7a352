// Script host: one resume per frame of 1,000 script objects, and a C
// function called from Lua through the engine's binding (a closure whose
// upvalue is the function, a trampoline per signature) against a bare
// lua_call of the same function.

#include <benchmark/benchmark.h>

#include <lua.hpp>

#include <string>
#include <vector>

#include "engine/app/script/script_binding.h"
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

}  // namespace
