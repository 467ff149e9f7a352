// Lua text chunks through the script host: arbitrary bytes run as a text
// chunk on the main state and as a script object's coroutine. Text mode must
// refuse bytecode, also through the base library's loaders, and nothing may
// read or write outside its memory. Binary chunks have a target of their
// own (lua_binary_chunk).

#include <cstdint>
#include <string>

#include "fuzz/check.h"
#include "fuzz/engine/app/script_host_run.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 0x10000) return 0;
  const std::string text(reinterpret_cast<const char*>(data), size);
  const std::int32_t result = ovn::fuzz::runThroughScriptHost(text, false);
  ovn::fuzz::require(result == 0 || result == -1);
  return 0;
}
