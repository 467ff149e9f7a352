// The stream and cloth cue names over any name: byte 0 picks the kind, byte
// 1 the output size (0 to 40) and the cloth variant (-1 to 3), the rest is
// the name (cut at its first NUL). Every output must end within its size
// and nothing past the stream name's size may change.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "fuzz/check.h"
#include "game/sound/bgm_names.h"
#include "game/sound/sound_manager.h"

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
  // The cloth cue: within its 32 bytes, the name's first 31 characters kept.
  char cloth[32];
  vask::SoundManager::clothCueName(kind, name.c_str(), static_cast<std::int32_t>(data[1] % 5) - 1, cloth);
  require(std::memchr(cloth, 0, sizeof cloth) != nullptr);
  const std::size_t kept = std::strlen(name.c_str()) < 31 ? std::strlen(name.c_str()) : 31;
  require(std::strncmp(cloth, name.c_str(), kept) == 0 || std::strncmp(cloth, "CLOTH_", 6) == 0);
  return 0;
}
