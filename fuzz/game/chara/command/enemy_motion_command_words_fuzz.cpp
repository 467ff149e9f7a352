// Raw command words into the enemy runtime: the bytes, as 32-bit words,
// are one list of a command file that has no lists of its own (added to the
// loaded file as they are, without the JSON reader's checks). Whatever the
// words, the runtime runs them 60 steps on a fighting character without
// leaving the list. One byte past the last whole word switches the trace
// window on: formatting every command's trace line (floats of any size
// among them) was a fifth of an input's cost, so most inputs run without.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "fuzz/game/chara/command/enemy_owner.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::vector<std::int32_t> words(size / 4);
  if (!words.empty()) std::memcpy(words.data(), data, words.size() * 4);
  vask::fuzz::runEnemyLists("{}", data, size, [&words](vask::MotionCommandLoaderCore& core) {
    core.addList("WORDS", words.data(), static_cast<std::int32_t>(words.size()));
  }, (size & 3) == 1 ? 4 : 0);
  return 0;
}
