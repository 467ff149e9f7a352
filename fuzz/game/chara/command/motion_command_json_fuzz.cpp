// Bytes as a JSON motion-command file: parsed into lists, each of which must
// hold whole commands inside its words and within the word limit; then
// every list runs on the enemy runtime of a fighting character.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/check.h"
#include "fuzz/game/chara/command/enemy_owner.h"
#include "game/chara/control/motion_command_loader_core.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  vask::fuzz::runEnemyLists(text, data, size, [](vask::MotionCommandLoaderCore& core) {
    for (std::int32_t i = 0; i < core.listCount(); ++i) {
      const vask::MotionCommandList* list = core.listAt(i);
      ovn::fuzz::require(list->length >= 0 && list->length <= vask::MotionCommandLoaderCore::kMaxListWords);
      std::int32_t p = 0;
      while (p < list->length) {
        ovn::fuzz::require(p + 2 <= list->length && list->stream[p + 1] >= 0);
        p += 2 + list->stream[p + 1];
        ovn::fuzz::require(p <= list->length);
      }
      for (std::int32_t label : list->labels) ovn::fuzz::require(label >= 0 && label <= list->length);
    }
  });
  return 0;
}
