// The check of precompiled chunks: what the compiler writes passes; a cut
// chunk, a foreign header, an instruction naming a register, constant,
// upvalue, function or jump target outside its function, a missing
// follower or final return, more upvalue names than upvalues and too deep a
// nesting are refused, and the script host then never loads them.

#include "engine/app/script/chunk_check.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "engine/app/script/script_system.h"
#include "tests/support/lua_chunk_writer.h"

namespace ovn {
namespace {

using test::compileLuaChunk;

bool wellFormed(const std::string& chunk) { return isWellFormedBinaryChunk(chunk.data(), chunk.size()); }

std::uint32_t abc(std::uint32_t op, std::uint32_t a, std::uint32_t b, std::uint32_t c) {
  return op | a << 6 | c << 14 | b << 23;
}
std::uint32_t abx(std::uint32_t op, std::uint32_t a, std::uint32_t bx) { return op | a << 6 | bx << 14; }
std::uint32_t asbx(std::uint32_t op, std::uint32_t a, std::int32_t sbx) {
  return abx(op, a, static_cast<std::uint32_t>(sbx + 131071));
}

// The main function's code follows the header and five fields.
constexpr std::size_t kFirstInstruction = 18 + 4 + 4 + 3 + 4;

std::string withInstruction(std::string chunk, std::size_t index, std::uint32_t instruction) {
  std::memcpy(&chunk[kFirstInstruction + 4 * index], &instruction, 4);
  return chunk;
}

TEST(ChunkCheck, WhatTheCompilerWritesPasses) {
  const char* sources[] = {
      "return 1",
      "local a, b = 1, 2; return a",
      "local t = {} for i = 1, 200 do t[i] = i end for k, v in pairs(t) do t[k] = v .. '!' end return t",
      "local function f(...) local n = select('#', ...) return function() n = n + 1 return n end end return f(1, 2)()",
      "local x = 1 if x == 1 and x < 2 or x <= 3 then x = not x end while x do x = nil end repeat until true",
      "local t = {f = function(self, a) return self, a ^ 2 % 3 - -a / 1 * #'ab' end} return t:f(2)",
      "coroutine.yield(); local s = 'a' .. 'b' .. 'c'; return s",
  };
  for (const char* source : sources) {
    const std::string chunk = compileLuaChunk(source);
    ASSERT_FALSE(chunk.empty()) << source;
    EXPECT_TRUE(wellFormed(chunk)) << source;
  }
}

TEST(ChunkCheck, EveryCutChunkAndAForeignHeaderAreRefused) {
  const std::string chunk = compileLuaChunk("local t = {1, 2, x = 'y'} local function f(a) return t[a] end return f(1)");
  ASSERT_TRUE(wellFormed(chunk));
  for (std::size_t size = 0; size < chunk.size(); ++size) {
    EXPECT_FALSE(isWellFormedBinaryChunk(chunk.data(), size)) << size;
  }
  EXPECT_FALSE(isWellFormedBinaryChunk(nullptr, chunk.size()));
  for (std::size_t at = 0; at < 18; ++at) {
    std::string foreign = chunk;
    foreign[at] ^= 0x40;
    EXPECT_FALSE(wellFormed(foreign)) << at;
  }
}

// "local a, b = 1, 2; return a": LOADK 0 0, LOADK 1 1, RETURN 0 2, RETURN 0
// 1, with 2 registers, 2 constants, 1 upvalue and no nested function.
TEST(ChunkCheck, InstructionsStayInsideTheirFunction) {
  const std::string chunk = compileLuaChunk("local a, b = 1, 2; return a");
  ASSERT_TRUE(wellFormed(chunk));
  struct Case {
    const char* what;
    std::size_t index;
    std::uint32_t instruction;
    bool passes;
  };
  const Case cases[] = {
      {"move within the registers", 1, abc(0, 1, 0, 0), true},
      {"move to a third register", 1, abc(0, 2, 0, 0), false},
      {"second constant", 0, abx(1, 0, 1), true},
      {"third constant", 0, abx(1, 0, 2), false},
      {"the upvalue", 0, abc(5, 0, 0, 0), true},
      {"a second upvalue", 0, abc(5, 0, 1, 0), false},
      {"jump to the next instruction", 0, asbx(23, 0, 0), true},
      {"jump past the code", 0, asbx(23, 0, 10), false},
      {"jump before the code", 0, asbx(23, 0, -2), false},
      {"comparison without its jump", 0, abc(24, 0, 0, 1), false},
      {"call within the registers", 0, abc(29, 0, 2, 1), true},
      {"call with arguments past the registers", 0, abc(29, 0, 3, 1), false},
      {"closure without a nested function", 0, abx(37, 0, 0), false},
      {"numeric loop past the registers", 0, asbx(33, 0, 1), false},
      {"unknown opcode", 0, 40, false},
      {"code ending without a return", 3, abx(1, 0, 0), false},
      {"list index in a missing extra argument", 0, abc(36, 0, 1, 0), false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(wellFormed(withInstruction(chunk, c.index, c.instruction)), c.passes) << c.what;
  }
}

std::uint32_t opAt(const std::string& chunk, std::size_t index) {
  std::uint32_t instruction = 0;
  std::memcpy(&instruction, &chunk[kFirstInstruction + 4 * index], 4);
  return instruction & 0x3F;
}

// A list store takes its register for a table without looking: it must
// fill the table its constructor made.
TEST(ChunkCheck, ListStoresFillTheTableTheirConstructorMade) {
  const char* sources[] = {
      "local t = {1, {2, {3}}, 'x', k = {4}} return t",
      "local function f(...) return {...}, {f()}, {1, f(), 2, (f())} end return f",
      "local a, b = 1, 2 local t = {a and b or 3, not a, a == b, #'xy', {a < b and {b} or {}}} return t",
      "local t = {} for i = 1, 3 do t[i] = {i, i * 2, {i}} end return t",
  };
  for (const char* source : sources) {
    EXPECT_TRUE(wellFormed(compileLuaChunk(source))) << source;
  }
  // More items than one store takes (50): the constructor stores twice.
  std::string many = "return {";
  for (int i = 0; i < 120; ++i) many += std::to_string(i) + ",";
  EXPECT_TRUE(wellFormed(compileLuaChunk(many + "}")));

  // "local x = 1; local t = {1, 2, 3}; return t": LOADK 0 0, NEWTABLE 1 3 0,
  // LOADK 2..4, SETLIST 1 3 1, RETURN 1 2, RETURN 0 1.
  const std::string chunk = compileLuaChunk("local x = 1; local t = {1, 2, 3}; return t");
  ASSERT_TRUE(wellFormed(chunk));
  ASSERT_EQ(opAt(chunk, 1), 11u);
  ASSERT_EQ(opAt(chunk, 5), 36u);
  struct Case {
    const char* what;
    std::size_t index;
    std::uint32_t instruction;
    bool passes;
  };
  const Case cases[] = {
      {"no table made: a number stored into", 1, abx(1, 1, 0), false},
      {"the table register written again", 3, abc(0, 1, 0, 0), false},
      {"the table made in another register", 1, abc(11, 2, 3, 0), false},
      {"a jump from before the constructor into it", 0, asbx(23, 0, 1), false},
      {"a jump to the constructor's start", 0, asbx(23, 0, 0), true},
      {"a jump from after the store back into it", 6, asbx(23, 0, -4), false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(wellFormed(withInstruction(chunk, c.index, c.instruction)), c.passes) << c.what;
  }
}

TEST(ChunkCheck, MoreUpvalueNamesThanUpvaluesAreRefused) {
  // The chunk ends with the main function's upvalue names: a count of one
  // and the name "_ENV" (a size_t length with the terminator, the bytes).
  const std::string chunk = compileLuaChunk("return 1");
  ASSERT_TRUE(wellFormed(chunk));
  const std::size_t countAt = chunk.size() - sizeof(std::size_t) - 5 - 4;
  std::int32_t names = 0;
  std::memcpy(&names, &chunk[countAt], 4);
  ASSERT_EQ(names, 1);
  std::string more = chunk;
  names = 2;
  std::memcpy(&more[countAt], &names, 4);
  more.append(sizeof(std::size_t), '\0');  // a second, empty name
  EXPECT_FALSE(wellFormed(more));
}

TEST(ChunkCheck, NestingIsBounded) {
  auto nested = [](int depth) {
    std::string source;
    for (int i = 0; i < depth; ++i) source += "local function f() ";
    for (int i = 0; i < depth; ++i) source += "end ";
    return compileLuaChunk(source);
  };
  EXPECT_TRUE(wellFormed(nested(kMaxChunkNesting)));
  const std::string deep = nested(kMaxChunkNesting + 1);
  ASSERT_FALSE(deep.empty());
  EXPECT_FALSE(wellFormed(deep));
}

TEST(ChunkCheck, TheHostLoadsNoRefusedChunk) {
  ScriptSystem::create(ScriptSystem::kScriptHeap);
  ScriptSystem* system = ScriptSystem::getInstance();
  ASSERT_NE(system, nullptr);
  const std::string good = compileLuaChunk("checked = 1");
  const std::string bad = withInstruction(compileLuaChunk("refused = 1"), 0, abc(0, 200, 0, 0));
  const std::int32_t goodLength = static_cast<std::int32_t>(good.size());
  const std::int32_t badLength = static_cast<std::int32_t>(bad.size());
  EXPECT_EQ(system->runChunk(good.data(), &goodLength, "=good", true), 0);
  EXPECT_EQ(system->runChunk(bad.data(), &badLength, "=bad", true), -1);
  ScriptObject* object = system->createScriptObject(nullptr, bad.data(), badLength, "bad", true);
  ASSERT_NE(object, nullptr);
  EXPECT_EQ(object->run(), -1);
  system->destroyScriptObject(object);
  ScriptSystem::destroy();
}

}  // namespace
}  // namespace ovn
