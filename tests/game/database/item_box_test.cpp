// The item box database: slots and entries that are used or dropped, the
// copies the lookups hand out, and the reading budget of 100 units a call.

#include "game/database/item_box.h"

#include <gtest/gtest.h>

#include "engine/core/name_id.h"
#include "tests/game/database/database_fixture.h"
#include "tests/support/item_table_writer.h"

namespace vask::test {
namespace item_box_test {

using ovn::test::DbRecord;
using ovn::test::itemRecordTable;
using ovn::test::itemTableRecord;

// An empty name leaves the text column at 0 unwritten, which is how a test makes the nameless row
// that the loader drops.
DbRecord boxRow(const std::string& name, std::int32_t color = 0) {
  DbRecord row = itemTableRecord("ItemBoxDataStruct").i32(8, color);
  if (!name.empty()) row.text(0, name);
  return row;
}

class ItemBoxTest : public DatabaseFixture {
protected:
  void TearDown() override {
    // The singleton outlives a test body, so it is destroyed here to keep one test's rows out of
    // the next.
    ItemBox::destroyInstance();
    DatabaseFixture::TearDown();
  }
  // Expects success with EXPECT_TRUE because ASSERT_ macros need a void function, and this one
  // returns a reference.
  ItemBox& loaded() {
    ItemBox::createInstance();
    ItemBox* box = ItemBox::getInstance();
    EXPECT_TRUE(load(*box));
    return *box;
  }
};

TEST_F(ItemBoxTest, MissingFileFindsNothing) {
  ItemBox& boxes = loaded();
  ItemBoxInfo box;
  // A marker value: a failed lookup that cleared its output would turn 77 into something else.
  box.color = 77;
  EXPECT_FALSE(boxes.findItemBox(box, ovn::crc32String("box")));
  EXPECT_EQ(box.color, 77);  // untouched
  ItemSetInfo set;
  EXPECT_FALSE(boxes.findItemSet(set, 0));
  EXPECT_FALSE(boxes.updateLoading());
}

TEST_F(ItemBoxTest, UsedSlotsAndEntriesOnly) {
  DbRecord box = boxRow("box_a", 5);
  box.text(16, "set_1").text(24, "NONE").text(32, "set_3").text(40, "NONE");
  // Columns go by slot position in the row: the third slot has its count at 48 + 2 * 4 = 56 and
  // its weight at 64 + 2 * 4 = 72. The "NONE" slots are skipped and the used ones close up, so
  // this third slot is found as slots[1].
  box.i32(48, 1).i32(56, 3).f32(64, 0.25f).f32(72, 0.75f);
  DbRecord set = itemTableRecord("ItemSetDataStruct").text(0, "set_1");
  // Of four kind texts the empty one and "NONE" drop their entries, while "x7" keeps its entry
  // with kind 0.
  set.text(8, "12").text(40, "400").text(16, "").text(24, "NONE").text(32, "x7");
  addRecordFile(ItemBox::kPath,
                {itemRecordTable("ItemBoxDataStruct", {box, boxRow(""), boxRow("box_a", -1), boxRow("box_b")}),
                 itemRecordTable("ItemSetDataStruct", {set})});
  ItemBox& boxes = loaded();
  EXPECT_EQ(boxes.boxCount(), 3u);  // the row without a name is dropped

  ItemBoxInfo found;
  ASSERT_TRUE(boxes.findItemBox(found, ovn::crc32String("box_a")));
  EXPECT_EQ(found.color, 5);  // the first of two boxes of one name
  ASSERT_EQ(found.slotCount, 2u);
  EXPECT_EQ(found.slots[0].setId, ovn::crc32String("set_1"));
  EXPECT_EQ(found.slots[1].setId, ovn::crc32String("set_3"));
  EXPECT_EQ(found.slots[1].count, 3);
  EXPECT_EQ(found.slots[1].weight, 0.75f);
  // Reuses the filled result: the count of 2 from box_a must be overwritten with 0.
  ASSERT_TRUE(boxes.findItemBox(found, ovn::crc32String("box_b")));
  EXPECT_EQ(found.slotCount, 0u);
  EXPECT_FALSE(boxes.findItemBox(found, ovn::crc32String("")));

  ItemSetInfo entries;
  ASSERT_TRUE(boxes.findItemSet(entries, ovn::crc32String("set_1")));
  ASSERT_EQ(entries.entryCount, 2u);
  EXPECT_EQ(entries.entries[0].dropKind, 12);
  EXPECT_STREQ(entries.entries[0].dropParam.c_str(), "400");
  EXPECT_EQ(entries.entries[1].dropKind, 0);  // not a number
  EXPECT_TRUE(entries.entries[1].dropParam.empty());  // no parameter text
  // The copy owns its texts.
  ItemSetInfo again;
  ASSERT_TRUE(boxes.findItemSet(again, ovn::crc32String("set_1")));
  EXPECT_NE(again.entries[0].dropParam.c_str(), entries.entries[0].dropParam.c_str());
}

TEST_F(ItemBoxTest, AHundredUnitsACall) {
  std::vector<DbRecord> rows;
  for (int r = 0; r < 250; ++r) rows.push_back(boxRow("box" + std::to_string(r)));
  addRecordFile(ItemBox::kPath, {itemRecordTable("ItemBoxDataStruct", rows),
                                 itemRecordTable("ItemSetDataStruct", {itemTableRecord("ItemSetDataStruct").text(0, "s")})});
  ItemBox::createInstance();
  ItemBox& boxes = *ItemBox::getInstance();
  // Calls that only wait for the file build no rows. The cap of 100 frames turns a load that
  // stalls into a failed count instead of a hang.
  for (int frame = 0; frame < 100 && boxes.boxCount() == 0; ++frame) {
    ASSERT_TRUE(boxes.updateLoading());
    settle();
  }
  EXPECT_EQ(boxes.boxCount(), 99u);  // the first unit opened the table
  EXPECT_TRUE(boxes.updateLoading());
  EXPECT_EQ(boxes.boxCount(), 199u);
  EXPECT_TRUE(boxes.updateLoading());
  // The last 51 rows, 250 - 199, leave units over, but these are not spent on the set table.
  EXPECT_EQ(boxes.boxCount(), 250u);
  EXPECT_EQ(boxes.setCount(), 0u);  // the set table starts on the next call
  EXPECT_TRUE(boxes.updateLoading());
  EXPECT_EQ(boxes.setCount(), 1u);
  // The call that built the last row still answered true; the end shows one call later.
  EXPECT_FALSE(boxes.updateLoading());
}

}  // namespace item_box_test
}  // namespace vask::test
