/*
 * Turns rows of theater data into named cell tables and serialises them as one keyed cell file.
 * The table builder pairs each list of rows with its column names, and the file writer passes the
 * result on unchanged. The sample set gives a small input whose rows refer to one another by id,
 * which can be adjusted before it is handed to either function.
 */
#include "tests/support/theater_event_data_writer.h"

#include "tests/support/database_cell_writer.h"

namespace ovn::test {
namespace {

// Only an absent value becomes integer 0; a present but empty string still gives a string cell.
KeyedCell theaterEventDataWriterText(const std::optional<std::string>& value) {
  return value ? KeyedCell::string(*value) : KeyedCell::integer(0);
}

}  // namespace

// The order is speakers, animations, offsets, groups, effects. Omitting a table moves the later
// ones up, so an index into the result depends on the omit flags. An empty list that is not
// omitted still yields its table, with columns and no rows.
std::vector<KeyedCellTable> theaterEventCellTables(const TheaterEventTables& tables) {
  std::vector<KeyedCellTable> out;
  if (!tables.omitSpeakers) {
    std::vector<std::string> columns{"speakerId", "leftPosX", "centerPosX", "rightPosX", "posY", "pri",
                                     "grayR",     "grayG",    "grayB",      "volumeType"};
    // Further columns follow the ten fixed ones, so each speaker's extra needs one cell per added
    // name, in the same order: two names make 12 columns and call for 12 cells in each row.
    columns.insert(columns.end(), tables.extraSpeakerColumns.begin(), tables.extraSpeakerColumns.end());
    std::vector<std::vector<KeyedCell>> rows;
    for (const TheaterSpeakerRow& s : tables.speakers) {
      // Cells match columns by position, so a change in this order has to be made in the column
      // list too.
      std::vector<KeyedCell> row{KeyedCell::integer(s.speakerId), KeyedCell::number(s.posX[0]),
                                 KeyedCell::number(s.posX[1]),    KeyedCell::number(s.posX[2]),
                                 KeyedCell::number(s.posY),       KeyedCell::number(s.pri),
                                 KeyedCell::number(s.gray[0]),    KeyedCell::number(s.gray[1]),
                                 KeyedCell::number(s.gray[2]),    theaterEventDataWriterText(s.volumeType)};
      row.insert(row.end(), s.extra.begin(), s.extra.end());
      rows.push_back(row);
    }
    out.push_back(dbCellTable("SpeakerPositionTable", columns, rows));
  }
  if (!tables.omitAnimations) {
    std::vector<std::vector<KeyedCell>> rows;
    for (const TheaterAnimationRow& a : tables.animations) {
      rows.push_back({KeyedCell::integer(a.animationId), theaterEventDataWriterText(a.animationType),
                      KeyedCell::string(a.d2aLinkName), KeyedCell::string(a.sectionName), KeyedCell::integer(a.firstId),
                      KeyedCell::integer(a.secondId)});
    }
    out.push_back(dbCellTable("TheaterAnimationTable",
                              {"animationId", "animationType", "d2aLinkName", "sectionName", "firstId", "secondId"}, rows));
  }
  if (!tables.omitOffsets) {
    std::vector<std::vector<KeyedCell>> rows;
    // These rows carry no id; only their position tells one from another.
    for (const std::array<float, 3>& o : tables.offsets) {
      rows.push_back({KeyedCell::number(o[0]), KeyedCell::number(o[1]), KeyedCell::number(o[2])});
    }
    out.push_back(dbCellTable("SpeakerOffsetData", {"leftOffset", "centerOffset", "rightOffset"}, rows));
  }
  if (!tables.omitGroups) {
    std::vector<std::vector<KeyedCell>> rows;
    for (const TheaterGroupRow& g : tables.groups) {
      // All three speaker cells are written even for a smaller group; the sample's pair leaves 0
      // in the third.
      rows.push_back({KeyedCell::integer(g.doubleSpeakerId), KeyedCell::integer(g.speakers[0]),
                      KeyedCell::integer(g.speakers[1]), KeyedCell::integer(g.speakers[2])});
    }
    out.push_back(dbCellTable("DoubleSpeakerDefine", {"doubleSpeakerId", "speaker1", "speaker2", "speaker3"}, rows));
  }
  if (!tables.omitEffects) {
    std::vector<std::vector<KeyedCell>> rows;
    for (const TheaterEffectRow& e : tables.effects)
      rows.push_back({KeyedCell::integer(e.effectId), theaterEventDataWriterText(e.efpFileName)});
    out.push_back(dbCellTable("TheaterEffectTable", {"effectId", "efpFileName"}, rows));
  }
  return out;
}

std::vector<std::uint8_t> writeTheaterEventFile(const TheaterEventTables& tables) {
  return writeKeyedCellFile(9, theaterEventCellTables(tables)).bytes;
}

TheaterEventTables sampleTheaterEventTables() {
  TheaterEventTables t;
  // The trailing {} leaves extra empty: a caller that sets extraSpeakerColumns on this sample must
  // also append cells to each speaker.
  t.speakers = {{1, {240.0f, 640.0f, 1040.0f}, 360.0f, 9300.0f, {128.0f, 128.0f, 160.0f}, "Bold", {}},
                {2, {250.0f, 640.0f, 1030.0f}, 370.0f, 9300.0f, {128.0f, 128.0f, 128.0f}, "Normal", {}},
                {3, {230.0f, 640.0f, 1050.0f}, 350.0f, 9300.0f, {96.0f, 96.0f, 96.0f}, "Normal", {}}};
  // Rows with four values leave firstId and secondId at 0. COMBO names rows 1 and 2 by
  // animationId, so renumbering IN or LOOP means changing it as well.
  t.animations = {{1, "IN", "theater_p_act_in_00", "in"},
                  {2, "LOOP", "theater_p_act_in_00", "loop"},
                  {3, "OUT", "theater_p_act_out_00", "out"},
                  {4, "COMBO", "", "", 1, 2},
                  {60, "MOVE", "slot", "left_to_center"},
                  {61, "MOVE", "slot", "right_to_center"},
                  {62, "MOVE", "slot", "center_to_left"},
                  {63, "MOVE", "slot", "center_to_right"}};
  t.offsets = {{-120.0f, -60.0f, 0.0f}};
  // Group 900 lists speakers by speakerId, not by index, and its own id stays apart from theirs.
  t.groups = {{900, {1, 2, 0}}};
  t.effects = {{1, std::string("ef_theater_flash")}};
  return t;
}

}  // namespace ovn::test
