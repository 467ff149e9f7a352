/*
 * Loads a table file and keeps its rows as typed lists that the finders search. The order is load,
 * then updateLoading polled until it answers false, then the finders; before that the lists are
 * empty and lookups give their absent results. Columns are found by the hash of their name, so
 * their order in the file does not matter. readEffects stands apart: it walks a file the caller
 * supplies and hands over each row without storing it.
 */
#include "game/event/event2d/theater_event_data.h"

#include <cstring>

#include "engine/core/name_id.h"

namespace vask {
namespace {

// Shared results for a failed lookup. They live as long as the program, so the finders can return
// them by reference and callers need no null check.
const TheaterSpeakerPosition kAbsentPosition{};
const TheaterAnimation kAbsentAnimation{};
const TheaterSpeakerOffset kAbsentOffset{};

// A table of the cell layout, or null: a record-layout file has no cells.
const std::uint8_t* cellTable(const ovn::DbBinaryFile& file, const char* name) {
  if (file.hasRelocations()) return nullptr;
  return file.findTable(ovn::crc32String(name));
}

std::int32_t columnOf(const ovn::DbBinaryFile& file, const std::uint8_t* table, const char* name) {
  return file.findColumn(table, ovn::crc32String(name));
}

}  // namespace

TheaterEventData::TheaterEventData() = default;

void TheaterEventData::clear() {
  positions_.clear();
  animations_.clear();
  offsets_.clear();
  doubleSpeakers_.clear();
}

void TheaterEventData::load(const char* path) {
  // Empties the lists before the new load begins, so rows from an earlier file cannot be found
  // meanwhile. References and pointers from the finders must not be kept across this call.
  clear();
  ready_ = false;
  loading_ = true;
  file_.load(path ? path : kPath);
}

bool TheaterEventData::updateLoading() {
  // False means only that there is nothing to wait for: it is the answer before any load as well
  // as after one. ready_ tells the two apart.
  if (!loading_) return false;
  if (file_.isLoading()) return true;
  // Must come before the release, since the cells are read from the file's own data. This branch
  // runs once per load, because loading_ is cleared below.
  readTables(file_);
  file_.release(false);
  loading_ = false;
  ready_ = true;
  return false;
}

// An exact, case-sensitive match: "Bold" gives 1, while "bold", an empty text or null gives 0.
std::int32_t TheaterEventData::volumeTypeOf(const char* text) { return text && std::strcmp(text, "Bold") == 0 ? 1 : 0; }

// Compares whole names with case, so "LOOP" is recognised but "loop" is not. Null and unlisted
// texts both come out as kTheaterAnimUnknown.
std::int32_t TheaterEventData::animationTypeOf(const char* text) {
  if (!text) return kTheaterAnimUnknown;
  struct Name {
    const char* text;
    std::int32_t type;
  };
  static constexpr Name kNames[] = {{"IN", kTheaterAnimIn},
                                    {"LOOP", kTheaterAnimLoop},
                                    {"OUT", kTheaterAnimOut},
                                    {"MOVE", kTheaterAnimMove},
                                    {"COMBO", kTheaterAnimCombo}};
  for (const Name& name : kNames) {
    if (std::strcmp(text, name.text) == 0) return name.type;
  }
  return kTheaterAnimUnknown;
}

// Fills the four lists from one file. Each table is optional: one that is not found leaves its
// list empty and the others are still read. Columns are looked up once per table, ahead of the row
// loop, so the name hashing is not repeated for each row.
void TheaterEventData::readTables(const ovn::DbBinaryFile& file) {
  clear();
  if (const std::uint8_t* table = cellTable(file, "SpeakerPositionTable")) {
    const std::int32_t id = columnOf(file, table, "speakerId");
    const std::int32_t posX[3] = {columnOf(file, table, "leftPosX"), columnOf(file, table, "centerPosX"),
                                  columnOf(file, table, "rightPosX")};
    const std::int32_t posY = columnOf(file, table, "posY");
    const std::int32_t pri = columnOf(file, table, "pri");
    const std::int32_t gray[3] = {columnOf(file, table, "grayR"), columnOf(file, table, "grayG"),
                                  columnOf(file, table, "grayB")};
    const std::int32_t volume = columnOf(file, table, "volumeType");
    const std::int32_t rows = file.getRowCount(table);
    for (std::int32_t r = 0; r < rows; ++r) {
      TheaterSpeakerPosition row;
      row.speakerId = file.getInt(table, id, r);
      for (int i = 0; i < 3; ++i) row.posX[i] = file.getFloat(table, posX[i], r);
      row.posY = file.getFloat(table, posY, r);
      row.pri = file.getFloat(table, pri, r);
      // The table holds colour parts on a 0 to 255 scale and the row keeps them as fractions: 255
      // becomes 1.0 and 51 becomes 0.2. The fourth part has no column and is fixed at 1.0.
      for (int i = 0; i < 3; ++i) row.gray[i] = file.getFloat(table, gray[i], r) / 255.0f;
      row.gray[3] = 1.0f;
      row.isBold = volumeTypeOf(file.getString(table, volume, r));
      positions_.push(row);
    }
  }
  if (const std::uint8_t* table = cellTable(file, "TheaterAnimationTable")) {
    const std::int32_t id = columnOf(file, table, "animationId");
    const std::int32_t type = columnOf(file, table, "animationType");
    const std::int32_t link = columnOf(file, table, "d2aLinkName");
    const std::int32_t section = columnOf(file, table, "sectionName");
    const std::int32_t first = columnOf(file, table, "firstId");
    const std::int32_t second = columnOf(file, table, "secondId");
    const std::int32_t rows = file.getRowCount(table);
    for (std::int32_t r = 0; r < rows; ++r) {
      TheaterAnimation row;
      row.animationId = file.getInt(table, id, r);
      // The type is turned from text into its number here, so later users compare integers instead
      // of strings.
      row.animationType = animationTypeOf(file.getString(table, type, r));
      row.d2aLinkName.assignCStr(file.getString(table, link, r));
      row.sectionName.assignCStr(file.getString(table, section, r));
      row.firstId = file.getInt(table, first, r);
      row.secondId = file.getInt(table, second, r);
      animations_.push(row);
    }
  }
  if (const std::uint8_t* table = cellTable(file, "SpeakerOffsetData")) {
    const std::int32_t columns[3] = {columnOf(file, table, "leftOffset"), columnOf(file, table, "centerOffset"),
                                     columnOf(file, table, "rightOffset")};
    const std::int32_t rows = file.getRowCount(table);
    // Rows carry no id, so their order in the file is all that tells them apart; getOffset takes
    // the first.
    for (std::int32_t r = 0; r < rows; ++r) {
      TheaterSpeakerOffset row;
      for (int i = 0; i < 3; ++i) row.offset[i] = file.getFloat(table, columns[i], r);
      offsets_.push(row);
    }
  }
  if (const std::uint8_t* table = cellTable(file, "DoubleSpeakerDefine")) {
    const std::int32_t id = columnOf(file, table, "doubleSpeakerId");
    const std::int32_t members[3] = {columnOf(file, table, "speaker1"), columnOf(file, table, "speaker2"),
                                     columnOf(file, table, "speaker3")};
    const std::int32_t rows = file.getRowCount(table);
    for (std::int32_t r = 0; r < rows; ++r) {
      TheaterDoubleSpeaker row;
      row.doubleSpeakerId = file.getInt(table, id, r);
      // The three members keep their column order, speaker1 to speaker3, in speakers[0] to
      // speakers[2].
      for (int i = 0; i < 3; ++i) row.speakers[i] = file.getInt(table, members[i], r);
      doubleSpeakers_.push(row);
    }
  }
}

// Calls visit for each row in file order and returns the number of rows; with a null visit it only
// counts. The lists of this class are left alone.
std::int32_t TheaterEventData::readEffects(const ovn::DbBinaryFile& file, void (*visit)(const TheaterEffect&, void*),
                                           void* context) {
  const std::uint8_t* table = cellTable(file, "TheaterEffectTable");
  if (!table) return 0;
  const std::int32_t id = columnOf(file, table, "effectId");
  const std::int32_t name = columnOf(file, table, "efpFileName");
  const std::int32_t rows = file.getRowCount(table);
  for (std::int32_t r = 0; r < rows; ++r) {
    TheaterEffect effect;
    effect.effectId = file.getInt(table, id, r);
    effect.efpFileName.assignCStr(file.getString(table, name, r));
    // The effect is a local of this pass of the loop, so visit must copy what it wants to keep.
    if (visit) visit(effect, context);
  }
  // A negative row count runs no pass of the loop above and is reported as 0, so callers get a
  // usable count.
  return rows < 0 ? 0 : rows;
}

// A linear search in file order: when an id occurs twice, the earlier row wins. An unknown id
// gives the default row, which a caller can't tell from a found one by the reference alone.
const TheaterSpeakerPosition& TheaterEventData::findPosition(std::int32_t speakerId) const {
  for (const TheaterSpeakerPosition& row : positions_) {
    if (row.speakerId == speakerId) return row;
  }
  return kAbsentPosition;
}

const TheaterAnimation& TheaterEventData::findAnimation(std::int32_t animationId) const {
  for (const TheaterAnimation& row : animations_) {
    if (row.animationId == animationId) return row;
  }
  return kAbsentAnimation;
}

// Unlike the other finders it answers null for an unknown id, which is how a caller learns that a
// speaker is not a group.
const TheaterDoubleSpeaker* TheaterEventData::findDoubleSpeaker(std::int32_t speakerId) const {
  for (const TheaterDoubleSpeaker& row : doubleSpeakers_) {
    if (row.doubleSpeakerId == speakerId) return &row;
  }
  return nullptr;
}

// An ordinary speaker id is no group, so the answer is false even when speakerId and charaId are
// equal.
bool TheaterEventData::isDoubleSpeakerMember(std::int32_t speakerId, std::int32_t charaId) const {
  const TheaterDoubleSpeaker* group = findDoubleSpeaker(speakerId);
  if (!group) return false;
  for (std::int32_t member : group->speakers) {
    if (member == charaId) return true;
  }
  return false;
}

// The count is checked first, so an empty list, before loading or without the table, gives the
// default offsets.
const TheaterSpeakerOffset& TheaterEventData::getOffset() const { return offsets_.count() > 0 ? offsets_[0] : kAbsentOffset; }

}  // namespace vask
