// Seeds of the gallery, tutorial, event sequence, speaker face and camera
// fuzz target: one record-layout file with the gallery, event and camera
// tables, a cut copy of it, and one cell-layout file with the tutorial and
// speaker tables.
#include "fuzz/seeds.h"
#include "tests/support/database_cell_writer.h"
#include "tests/support/database_record_writer.h"
#include "tests/support/keyed_table_writer.h"

namespace {

using ovn::test::DbRecord;
using ovn::test::dbCellTable;
using ovn::test::dbRecordTable;
using ovn::test::KeyedCell;

// Lists the text field positions of a record, eight bytes apart and with both ends included:
// offsets(0, 32) gives 0, 8, 16, 24 and 32.
std::vector<std::uint32_t> offsets(std::uint32_t from, std::uint32_t to) {
  std::vector<std::uint32_t> out;
  for (std::uint32_t o = from; o <= to; o += 8) out.push_back(o);
  return out;
}

}  // namespace

// One target reads the same bytes as five different files, so tables of several databases are
// packed into one seed and each database picks out its own.
OVN_FUZZ_SEEDS(gallery_tutorial_database) {
  std::vector<ovn::fuzz::Seed> seeds;
  // The profile is 256 bytes, matching offsets(0, 248), which lists 32 text fields. Fields left
  // unset exercise the handling of blank lines.
  DbRecord profile(256);
  profile.text(0, "ch003").text(8, "A").text(24, "s1").text(48, "s2").text(72, "s3").text(96, "l1");
  // The list after each record size names its text fields. The encyclopedia table starts at 8
  // because its first bytes hold the integer 4, and the camera parameter tables list none because
  // they hold only floats. Two sound rows share the text "bgm", which gives the duplicate case for
  // the index lookups.
  ovn::test::KeyedTableFile records = ovn::test::writeKeyedRecordFile(
      10, {dbRecordTable("DB_GalleryHeroParsonalData", 256, offsets(0, 248), {profile}),
           dbRecordTable("DB_VoiceGalleryData", 24, {0, 8, 16}, {DbRecord(24).text(0, "v_ch03_").text(8, "cue")}),
           dbRecordTable("DB_EventGalleryData", 24, {0, 8, 16}, {DbRecord(24).text(0, "ev").text(16, "ch021")}),
           dbRecordTable("DB_KizunaEventGalleryData", 8, {0}, {DbRecord(8).text(0, "ch002")}),
           dbRecordTable("DB_SoundGalleryData", 40, offsets(0, 32),
                         {DbRecord(40).text(8, "bgm").text(32, "TRUE"), DbRecord(40).text(8, "bgm")}),
           dbRecordTable("DB_GalleryEncyclopediaData", 40, offsets(8, 32), {DbRecord(40).i32(0, 4).text(32, "ch001")}),
           dbRecordTable("EventSetList", 64, {0}, {DbRecord(64).text(0, "ev_open")}),
           dbRecordTable("EventSequenceData", 64, offsets(0, 56),
                         {DbRecord(64).text(0, "seq").text(8, "a").text(24, "c")}),
           dbRecordTable("shakeTable", 24, {0}, {DbRecord(24).text(0, "quake").f32(8, 1.0f)}),
           dbRecordTable("commonCameraParameter", 4, {}, {DbRecord(4).f32(0, 2.0f)}),
           dbRecordTable("freeCameraParameter", 24, {}, {DbRecord(24).f32(20, 3.0f)}),
           dbRecordTable("xscaTable", 8, {0}, {DbRecord(8).text(0, "anim")})});
  seeds.push_back(records.bytes);
  // The whole file was copied into the seeds above, so shrinking the buffer here leaves that seed
  // intact. A file of 900 bytes would be cut to 600, ending in the middle of its data.
  records.bytes.resize(records.bytes.size() * 2 / 3);
  seeds.push_back(records.bytes);
  // Id 5 ties the three tutorial tables together, so the order row resolves to an entry. The
  // second tutorial row repeats that id and stops after its first cell, covering both a duplicate
  // and a row shorter than its columns.
  seeds.push_back(
      ovn::test::writeKeyedCellFile(
          9, {dbCellTable("tutorial", {"id", "image_filename_steam", "title_text_id", "box1_x", "skip_event_id"},
                          {{KeyedCell::integer(5), KeyedCell::string("pic"), KeyedCell::string("t"),
                            KeyedCell::number(4.0f), KeyedCell::string("ev")},
                           {KeyedCell::integer(5)}}),
              dbCellTable("sub_tutorial", {"id"}, {{KeyedCell::integer(5)}}),
              dbCellTable("tutorial_order", {"id", "isMulti"}, {{KeyedCell::integer(5), KeyedCell::integer(1)}}),
              dbCellTable("SpeakerPositionTable", {"speakerId", "enableDoubleBlink"},
                          {{KeyedCell::integer(1), KeyedCell::string("TRUE")}})})
          .bytes);
  return seeds;
}
