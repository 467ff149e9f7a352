// Seeds of lua_binary_chunk: chunks compiled by the real compiler that use
// every kind of instruction (loops of both kinds, closures over locals and
// upvalues, varargs, long table constructors, comparisons, concatenation,
// coroutines that yield), a chunk cut in half, one with its last
// instruction overwritten, and a loop that copies ever more bytes until the
// host's budget ends it.
#include <string>

#include "fuzz/seeds.h"
#include "tests/support/lua_chunk_writer.h"

namespace {

ovn::fuzz::Seed bytesOf(const std::string& bytes) { return ovn::fuzz::Seed(bytes.begin(), bytes.end()); }

ovn::fuzz::Seed chunk(const std::string& source) { return bytesOf(ovn::test::compileLuaChunk(source)); }

const char* kEverything = R"(
local t = {1, 2, 3, x = 4, "a", "b"}
local function f(a, b, ...)
  local s = 0
  for i = 1, #t do s = s + (t[i] or 0) end
  for k, v in pairs(t) do if type(v) == "number" then s = s + v end end
  local g = function() s = s + 1; return s + a end
  while s > 1000 do s = s - 1 end
  repeat s = s + 1 until s > 10
  return g(), select('#', ...), a .. tostring(b) .. "!", not a, -s, s % 3, s ^ 2, s / 2, s * 2
end
local x = f(1, 2, 3, 4)
if x == 5 then x = 6 elseif x < 3 or x <= 1 then x = 7 else x = nil end
local big = {}
for i = 1, 120 do big[i] = i end
local list = {f(1, 2)}
return x, big, list, t.x and 1 or 2
)";

}  // namespace

OVN_FUZZ_SEEDS(lua_binary_chunk) {
  ovn::fuzz::Seed cut = chunk(kEverything);
  cut.resize(cut.size() / 2);
  ovn::fuzz::Seed noReturn = chunk("x = 1");
  // The main function's code starts after the header and five fields.
  constexpr std::size_t kFirstInstruction = 18 + 4 + 4 + 3 + 4;
  noReturn[kFirstInstruction + 4] = 0x17;  // its return becomes a jump
  return {
      chunk(kEverything),
      chunk("coroutine.yield(); n = 1; coroutine.yield(); n = 2"),
      chunk("local a, b, c = 1, 2, 3; local function up() return function() a = a + b + c end end; up()()"),
      chunk("local s = ''; for i = 1, 3 do s = s .. i end; return s"),
      cut,
      noReturn,
      bytesOf(ovn::test::runawayConcatChunk()),
  };
}
