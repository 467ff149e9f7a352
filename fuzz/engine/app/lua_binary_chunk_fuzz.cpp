// Precompiled Lua chunks through the script host: arbitrary bytes loaded as
// a binary chunk on the main state and as a script object's coroutine. The
// host loads only chunks that check well formed (chunk_check.h); whatever
// it loads must run without reading or writing outside its memory.

#include <cstdint>
#include <string>

#include "engine/app/script/chunk_check.h"
#include "fuzz/check.h"
#include "fuzz/engine/app/script_host_run.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 0x10000) return 0;
  const std::string chunk(reinterpret_cast<const char*>(data), size);
  const bool wellFormed = ovn::isWellFormedBinaryChunk(chunk.data(), chunk.size());
  const std::int32_t result = ovn::fuzz::runThroughScriptHost(chunk, true);
  // A chunk that fails the check is never run.
  ovn::fuzz::require(result == -1 || (result == 0 && wellFormed));
  return 0;
}
