#pragma once
// The Lua 5.2 peer of the motion-command runtimes' step benchmarks: one
// coroutine per command stream waits for each frame of the timeline (18
// frames three apart from its offset), calls a C function for each frame
// reached, and starts over once the motion's loop wraps. The frame and the
// commands reached are C functions.

#include <lua.hpp>

#include <cstdint>
#include <vector>

namespace vask::bench {

inline float luaFrame = 0.0f;
inline std::int64_t luaFired = 0;

inline int frameOf(lua_State* L) {
  lua_pushnumber(L, luaFrame);
  return 1;
}

inline int fire(lua_State*) {
  ++luaFired;
  return 0;
}

inline constexpr const char* kTimeline = R"(
local t = ...
while true do
  local last = frame()
  for i = 0, 17 do
    local f = t + 3 * i
    while true do
      local now = frame()
      if (last <= f and f < now) or (last < f and f <= now) then break end
      last = now
      coroutine.yield()
    end
    fire()
  end
  while frame() >= t + 51 do coroutine.yield() end
end
)";

// count coroutines; coroutine i starts its timeline at frame i % offsets.
struct LuaTimeline {
  LuaTimeline(int count, int offsets) {
    L = luaL_newstate();
    luaL_openlibs(L);
    lua_register(L, "frame", &frameOf);
    lua_register(L, "fire", &fire);
    for (int i = 0; i < count; ++i) {
      lua_State* thread = lua_newthread(L);
      luaL_ref(L, LUA_REGISTRYINDEX);  // anchored, off the main stack
      threads.push_back(thread);
      luaL_loadstring(thread, kTimeline);
      lua_pushinteger(thread, i % offsets);
      lua_resume(thread, nullptr, 1);
    }
  }
  ~LuaTimeline() { lua_close(L); }
  LuaTimeline(const LuaTimeline&) = delete;
  LuaTimeline& operator=(const LuaTimeline&) = delete;
  void frame(float f) {
    luaFrame = f;
    for (lua_State* thread : threads) lua_resume(thread, nullptr, 0);
  }
  lua_State* L = nullptr;
  std::vector<lua_State*> threads;
};

}  // namespace vask::bench
