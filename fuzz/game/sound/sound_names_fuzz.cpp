// The stream and cloth cue names over any name: byte 0 picks the kind, byte
// 1 the output size (0 to 40), the rest is the name (cut at its first NUL).
// Every output must end within its size and nothing past it may change.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "fuzz/check.h"
#include "game/sound/bgm_names.h"

using ovn::fuzz::require;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const std::int32_t kind = static_cast<std::int8_t>(data[0]);
  const std::uint32_t outSize = data[1] % 41;
  const std::string name(reinterpret_cast<const char*>(data + 2), size - 2);
  char out[48];
  std::memset(out, 0x5a, sizeof out);
  vask::streamFolderName(name.c_str(), out, outSize, kind);
  for (std::uint32_t i = outSize; i < sizeof out; ++i) require(out[i] == 0x5a);
  if (outSize > 0) require(std::memchr(out, 0, outSize) != nullptr);
  return 0;
}
