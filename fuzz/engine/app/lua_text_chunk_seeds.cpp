// Seeds of lua_text_chunk: plain statements, the host's globals, coroutines
// that yield, a syntax error, and scripts that try to reach bytecode through
// load with a string that begins like a binary chunk.
#include <string>

#include "fuzz/seeds.h"

namespace {
ovn::fuzz::Seed seed(const std::string& text) { return ovn::fuzz::Seed(text.begin(), text.end()); }
}  // namespace

OVN_FUZZ_SEEDS(lua_text_chunk) {
  return {
      seed("x = 1; local t = {1, 2, 3}; table.insert(t, bit32.band(x, 3))"),
      seed("ovnNewGlobalObject('g'); g = OVN_LUA_PARENT_PTR"),
      seed("coroutine.yield(); n = 1; coroutine.yield(); n = 2"),
      seed("local f = load('\\27Lua\\82\\0\\1\\4\\8\\4\\8\\0'); return f"),
      seed("while true do end"),
      seed("function f( end"),
      seed("local co = coroutine.create(function() coroutine.yield(1) end) return coroutine.resume(co)"),
  };
}
