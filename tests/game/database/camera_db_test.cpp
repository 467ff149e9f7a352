// Camera parameters: the shake lookups, the ranges of the parameter rows,
// and the misses before the file has been read.

#include "game/database/camera_db.h"

#include <gtest/gtest.h>

#include "engine/core/name_id.h"
#include "tests/game/database/database_fixture.h"

namespace vask::test {
namespace {

using ovn::test::DbRecord;
using ovn::test::dbRecordTable;

// Only name and amplitude differ between rows, so the amplitude tells which of two rows with one
// name was found. A null name leaves the text unset.
DbRecord shake(const char* name, float amplitude) {
  DbRecord row(24);
  if (name) row.text(0, name);
  return row.f32(8, amplitude).f32(12, 0.5f).f32(16, 3.0f).f32(20, 4.0f);
}

class CameraDbTest : public DatabaseFixture {
protected:
  void TearDown() override {
    CameraDB::destroyInstance();
    DatabaseFixture::TearDown();
  }
};

TEST_F(CameraDbTest, LookupsAndRanges) {
  DbRecord free(24);
  // Each column holds 10 plus its index, so a read from the wrong offset shows: column 5 must give
  // 15.
  for (std::uint32_t c = 0; c < 6; ++c) free.f32(4 * c, 10.0f + static_cast<float>(c));
  addRecordFile(CameraDB::kPath,
                {dbRecordTable("shakeTable", 24, {0}, {shake("quake", 1.0f), shake(nullptr, 9.0f), shake("quake", 2.0f)}),
                 dbRecordTable("commonCameraParameter", 4, {}, {DbRecord(4).f32(0, 7.5f), DbRecord(4).f32(0, 8.5f)}),
                 dbRecordTable("freeCameraParameter", 24, {}, {free}),
                 dbRecordTable("xscaTable", 8, {0}, {DbRecord(8).text(0, "anim_a"), DbRecord(8).text(0, "anim_b")})});
  CameraDB::createInstance();
  CameraDB* db = CameraDB::getInstance();
  ASSERT_NE(db, nullptr);
  EXPECT_TRUE(db->updateLoading());  // requests the file
  settle();
  // The data is already in memory here, but lookups miss until updateLoading has returned false.
  EXPECT_EQ(db->findShakeByName("quake"), nullptr);  // read, but the step has not reported ready
  ASSERT_TRUE(load(*db));
  EXPECT_FALSE(db->updateLoading());

  const std::uint8_t* first = db->findShakeByName("quake");
  // Lookups return pointers into the table's rows, so comparing addresses proves which row was
  // found; shakeOf then decodes the raw bytes.
  EXPECT_EQ(first, db->getShakeRow(0));  // the first of two rows with the name
  const CameraShakeEntry values = CameraDB::shakeOf(first);
  EXPECT_FLOAT_EQ(values.amplitude, 1.0f);
  EXPECT_FLOAT_EQ(values.duration, 0.5f);
  EXPECT_FLOAT_EQ(values.frequency[1], 4.0f);
  // A row without a name answers to the all-ones id, yet a lookup by null name below still returns
  // null and does not find this row.
  EXPECT_EQ(db->findShakeById(0xFFFFFFFFu), db->getShakeRow(1));  // the row without a name
  EXPECT_EQ(db->findShakeByName("none"), nullptr);
  EXPECT_EQ(db->findShakeByName(nullptr), nullptr);
  EXPECT_EQ(db->getShakeRow(3), nullptr);
  EXPECT_EQ(db->getShakeRow(-1), nullptr);

  EXPECT_FLOAT_EQ(db->getCommonParameter(1), 8.5f);
  // Parameters outside the table read as 0, whether the row or the column is too large. Rows and
  // names return null instead, so a caller can tell their end.
  EXPECT_FLOAT_EQ(db->getCommonParameter(2), 0.0f);
  EXPECT_FLOAT_EQ(db->getFreeParameter(0, 5), 15.0f);
  EXPECT_FLOAT_EQ(db->getFreeParameter(0, 6), 0.0f);
  EXPECT_FLOAT_EQ(db->getFreeParameter(1, 0), 0.0f);
  EXPECT_STREQ(db->getXscaName(1), "anim_b");
  EXPECT_EQ(db->getXscaName(2), nullptr);  // ends the enumeration
}

TEST_F(CameraDbTest, MissingFileGivesZeroSettings) {
  CameraDB::createInstance();
  CameraDB* db = CameraDB::getInstance();
  // A missing file still lets the load finish; the database is then ready with no rows, and
  // callers get zeros and nulls.
  ASSERT_TRUE(load(*db));
  EXPECT_EQ(db->getShakeRow(0), nullptr);
  EXPECT_FLOAT_EQ(db->getCommonParameter(0), 0.0f);
  EXPECT_EQ(db->getXscaName(0), nullptr);
  CameraDB::destroyInstance();
  EXPECT_EQ(CameraDB::getInstance(), nullptr);
}

}  // namespace
}  // namespace vask::test
