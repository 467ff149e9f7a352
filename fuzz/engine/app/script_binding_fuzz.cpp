// Script functions called with any arguments: the input picks calls of
// globals bound over every argument pattern of the mission-script functions
// and, for each call, its arguments from values that break careless
// readers (nil, NaN, infinities, 1e10, '%' texts, 300-character texts,
// tables with holes, values that are no tables where lists are read). The
// harness writes the calls as a Lua text chunk and runs it on the script
// host. Every call must reach its function with an empty stack and texts
// that read whole; no call may fail.

#include <lua.hpp>

#include <cstdint>
#include <cstring>
#include <string>

#include "engine/app/script/script_binding.h"
#include "engine/app/script/script_system.h"
#include "fuzz/check.h"
#include "fuzz/engine/app/script_binding_calls.h"
#include "tests/support/script_argument_patterns.h"

namespace {

using ovn::SimpleString;
using ovn::fuzz::require;
using ovn::script::TextList;

std::uint64_t checksum = 0;

void touch(const char* text) {
  if (text) checksum += std::strlen(text);
}
void touch(std::int32_t value) { checksum += static_cast<std::uint32_t>(value); }
void touch(std::uint32_t value) { checksum += value; }
void touch(float value) { checksum += value == value ? 1 : 2; }
void touch(bool value) { checksum += value ? 1 : 0; }
void touch(const SimpleString& text) { touch(text.empty() ? nullptr : text.c_str()); }
void touch(const TextList& list) {
  for (const SimpleString& text : list) touch(text);
}

template <class R, class... Args>
R check(Args... args) {
  require(lua_gettop(ovn::ScriptSystem::mainState()) == 0);
  (touch(args), ...);
  if constexpr (std::is_same_v<R, std::int32_t>) {
    return 42;
  } else if constexpr (std::is_same_v<R, const char*>) {
    return "result";
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 4096) return 0;
  ovn::ScriptSystem::create(ovn::ScriptSystem::kScriptHeap);
  ovn::ScriptSystem* system = ovn::ScriptSystem::getInstance();
  require(system != nullptr);
  lua_State* L = ovn::ScriptSystem::mainState();
  int index = 0;
  ovn::test::forEachScriptPattern([L, &index]<class R, class... Args>() {
    const std::string name = ovn::fuzz::boundGlobalName(index++);
    require(ovn::script::defineGlobal(L, name.c_str(), &check<R, Args...>) == 0);
  });
  const std::string chunk = ovn::fuzz::scriptCallsChunk(data, size, ovn::test::kScriptPatternCount);
  const std::int32_t length = static_cast<std::int32_t>(chunk.size());
  require(system->runChunk(chunk.c_str(), &length, "=calls", false) == 0);
  require(lua_gc(L, LUA_GCISRUNNING, 0) == 1);
  ovn::ScriptSystem::destroy();
  return 0;
}
