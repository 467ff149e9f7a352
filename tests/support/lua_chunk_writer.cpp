/*
 * Compiles Lua text in a throwaway state and gathers its dumped bytecode in a string.
 */
#include "tests/support/lua_chunk_writer.h"

#include <lua.hpp>

namespace ovn::test {
namespace {

// lua_dump may call this several times, so pieces are appended; a nonzero return would stop it.
int appendChunk(lua_State*, const void* bytes, size_t size, void* out) {
  static_cast<std::string*>(out)->append(static_cast<const char*>(bytes), size);
  return 0;
}

}  // namespace

std::string compileLuaChunk(const std::string& source, const char* chunkName) {
  std::string chunk;
  lua_State* L = luaL_newstate();
  if (!L) return chunk;
  if (luaL_loadbufferx(L, source.data(), source.size(), chunkName, "t") == LUA_OK) {
    // A failed dump may already have appended pieces, so they are dropped.
    if (lua_dump(L, &appendChunk, &chunk) != 0) chunk.clear();
  }
  lua_close(L);
  return chunk;
}

std::string runawayConcatChunk() {
  // 0x6bp-1042 is the subnormal with the bits 0x0000006b00000000.
  return compileLuaChunk("local s = '' for i = 0x6bp-1042, 3, 0x6bp-1042 do s = s .. i end return s");
}

}  // namespace ovn::test
