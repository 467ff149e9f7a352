// Binary motion-command files from raw bytes, as the pool loads them: the
// file is indexed (or refused whole), then every entry plays 60 steps on a
// model actor at frames taken from the bytes, and every track must stay
// inside its stream.
//
// Heavy input: every input is a whole file played: each of its entries runs
// its tracks through the player for up to 60 frames (some 480 steps a file).
#include <cstddef>
#include <cstdint>

#include "fuzz/game/chara/command/player_owner.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  vask::fuzz::run(data, size);
  return 0;
}
