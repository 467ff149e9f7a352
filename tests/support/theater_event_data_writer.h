#pragma once
// Writes the theater scene's keyed table file ("theater_event_data.bin", cell
// layout, version 9) from rows: the speaker positions (with any further
// per-character columns other readers take from the same table), the
// portrait animations, the slot offsets, the group speakers and the
// effects. A missing text writes an integer cell where the string would be.
// Tables with omit set are left out of the file.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/keyed_table_writer.h"

namespace ovn::test {

struct TheaterSpeakerRow {
  std::int32_t speakerId = 0;
  std::array<float, 3> posX{};
  float posY = 0.0f;
  float pri = 0.0f;
  std::array<float, 3> gray{};
  std::optional<std::string> volumeType;
  // Cells of TheaterEventTables::extraSpeakerColumns, in their order.
  std::vector<KeyedCell> extra;
};

struct TheaterAnimationRow {
  std::int32_t animationId = 0;
  std::optional<std::string> animationType;
  std::string d2aLinkName;
  std::string sectionName;
  std::int32_t firstId = 0;
  std::int32_t secondId = 0;
};

struct TheaterGroupRow {
  std::int32_t doubleSpeakerId = 0;
  std::array<std::int32_t, 3> speakers{};
};

struct TheaterEffectRow {
  std::int32_t effectId = 0;
  std::optional<std::string> efpFileName;
};

struct TheaterEventTables {
  std::vector<TheaterSpeakerRow> speakers;
  std::vector<std::string> extraSpeakerColumns;
  std::vector<TheaterAnimationRow> animations;
  std::vector<std::array<float, 3>> offsets;
  std::vector<TheaterGroupRow> groups;
  std::vector<TheaterEffectRow> effects;
  bool omitSpeakers = false, omitAnimations = false, omitOffsets = false, omitGroups = false, omitEffects = false;
};

std::vector<KeyedCellTable> theaterEventCellTables(const TheaterEventTables& tables);
std::vector<std::uint8_t> writeTheaterEventFile(const TheaterEventTables& tables);

// A small complete set: speakers 1 to 3 (1 bold), the IN, LOOP, OUT and the
// four MOVE animations 60 to 63 of the act layout, a COMBO of IN and LOOP,
// the master's offsets, one group of 1 and 2 and one effect.
TheaterEventTables sampleTheaterEventTables();

}  // namespace ovn::test
