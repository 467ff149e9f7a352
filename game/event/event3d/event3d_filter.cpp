/*
 * Decides whether a node's filter id lets it play, by looking the id up in a fixed table of
 * predicates. The predicates read one shared state, which selectPattern and setEventEffect change,
 * so a change counts from the next call to passes.
 */
#include "game/event/event3d/event3d_filter.h"

#include "engine/core/name_id.h"

namespace vask::event3d_filter {

namespace {

struct FilterState {
  std::uint32_t pattern = 0;
  bool effects[kEventEffectCount] = {};
};

FilterState& filterState() {
  // Built on first use, so the name hash is not computed during static initialisation.
  static FilterState state{ovn::crc32String("PATTERN1"), {}};
  return state;
}

struct FilterEntry {
  std::uint32_t nameId;
  bool (*passes)(std::uint32_t nameId);
};

// Compares with the id it is handed, which lets one function serve both pattern rows.
bool patternIs(std::uint32_t nameId) { return filterState().pattern == nameId; }
bool effect0(std::uint32_t) { return filterState().effects[0]; }
bool effect1(std::uint32_t) { return filterState().effects[1]; }
bool effect2(std::uint32_t) { return filterState().effects[2]; }
bool effect3(std::uint32_t) { return filterState().effects[3]; }

const FilterEntry* filterTable() {
  static const FilterEntry table[] = {
      {ovn::crc32String("PATTERN1"), patternIs},       {ovn::crc32String("PATTERN2"), patternIs},
      {ovn::crc32String("EVENT_EFFECT_0"), effect0}, {ovn::crc32String("EVENT_EFFECT_1"), effect1},
      {ovn::crc32String("EVENT_EFFECT_2"), effect2}, {ovn::crc32String("EVENT_EFFECT_3"), effect3},
  };
  return table;
}

// Must equal the number of rows in filterTable(): the pointer carries no length, and a row left
// out would pass as an unknown id.
constexpr std::uint32_t kFilterCount = 6;

}  // namespace

void selectPattern(bool second) { filterState().pattern = ovn::crc32String(second ? "PATTERN2" : "PATTERN1"); }

void setEventEffect(std::int32_t number, bool on) {
  if (number < 0 || number >= kEventEffectCount) return;
  filterState().effects[number] = on;
}

std::uint32_t currentPattern() { return filterState().pattern; }

bool eventEffect(std::int32_t number) {
  return number >= 0 && number < kEventEffectCount && filterState().effects[number];
}

bool passes(std::uint32_t filterId) {
  if (filterId == 0) return true;
  const FilterEntry* table = filterTable();
  for (std::uint32_t i = 0; i < kFilterCount; ++i)
    if (table[i].nameId == filterId) return table[i].passes(filterId);
  return true;
}

}  // namespace vask::event3d_filter
