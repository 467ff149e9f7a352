// The talk sequencer's text tags over any UTF-16 text (the input's bytes in
// pairs, low byte first, up to the first zero unit): the scan must end
// within the input's time, and every action it makes is a face change with
// at most four values whose timer runs for its delay, no more actions than
// the text has "}".
#include <cstdint>
#include <vector>

#include "engine/core/simple_string_wide.h"
#include "engine/core/simple_vector.h"
#include "fuzz/check.h"
#include "game/event/event2d/event2d_manager.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 0x4000) return 0;
  std::vector<char16_t> units;
  units.reserve(size / 2);
  for (std::size_t i = 0; i + 1 < size; i += 2) {
    const char16_t unit = static_cast<char16_t>(data[i] | (data[i + 1] << 8));
    if (unit == 0) break;
    units.push_back(unit);
  }
  std::uint64_t closings = 0;
  for (char16_t unit : units) closings += unit == u'}' ? 1 : 0;
  ovn::SimpleStringWide text;
  text.assign(units.data(), units.size());
  ovn::SimpleVector<vask::EventTagAction*> actions;
  vask::Event2DManager::parseTextTags(text, actions);
  ovn::fuzz::require(actions.count() <= closings);
  for (vask::EventTagAction* action : actions) {
    ovn::fuzz::require(action->kind == vask::EventTagActionChangeFace::kKind);
    ovn::fuzz::require(action->paramCount <= vask::EventTagAction::kMaxParams);
    ovn::fuzz::require(!action->done && action->timer.elapsed == 0.0f);
    ovn::fuzz::require(action->timer.duration == action->delay || action->delay != action->delay);
    delete action;
  }
  return 0;
}
