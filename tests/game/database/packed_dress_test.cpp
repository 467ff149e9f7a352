// The compact dress record: what it keeps of an instance, and a new
// instance made from it by the item database.
#include "game/database/packed_dress.h"

#include <gtest/gtest.h>

#include "game/database/item_data.h"
#include "game/ui/install_skills.h"
#include "tests/game/database/database_fixture.h"
#include "tests/support/item_table_writer.h"

namespace vask::test {
namespace {

class PackedDressTest : public DatabaseFixture {
protected:
  void TearDown() override {
    ItemData::destroyInstance();
    DatabaseFixture::TearDown();
  }
};

TEST_F(PackedDressTest, TheRecordKeepsTheIdTheBonusFlagAndTheLowBytesOfTheLevels) {
  DressInstance dress;
  dress.dressId = 40;
  dress.flags = DressInstance::kMade | DressInstance::kBonus;
  const std::int16_t levels[4] = {3, -1, 0x1FF, 0};
  for (int i = 0; i < 4; ++i) dress.slots[i].level = levels[i];
  const PackedDress packed = packDress(dress);
  EXPECT_EQ(packed.dressId, 40);
  EXPECT_EQ(packed.flag, 1);
  EXPECT_EQ(packed.params[0], 3);
  EXPECT_EQ(packed.params[1], 0xFF);
  EXPECT_EQ(packed.params[2], 0xFF);
  dress.flags = DressInstance::kMade;
  EXPECT_EQ(packDress(dress).flag, 0);

  // Without the item database nothing is made.
  DressInstance out;
  EXPECT_FALSE(makeDressFromPacked(packed, out));
  EXPECT_EQ(out.dressId, 0);
}

TEST_F(PackedDressTest, TheItemDatabaseMakesANewInstanceFromTheRecord) {
  addRecordFile(ItemData::kPath,
                {ovn::test::itemRecordTable("DRESS", {ovn::test::itemTableRecord("DRESS").i32(0, 40).i32(48, 21).i8(64, 2).i8(68, 2)}),
                 ovn::test::itemRecordTable("CHARMSKILL", {ovn::test::itemTableRecord("CHARMSKILL").i32(0, 21)})});
  ItemData* data = ItemData::createInstance();
  for (int frame = 0; frame < 1000 && data->isLoading(); ++frame) settle();
  ASSERT_FALSE(data->isLoading());
  PackedDress packed;
  packed.dressId = 40;
  packed.flag = 1;
  packed.params[0] = 77;  // drawn anew, not copied
  DressInstance out;
  ASSERT_TRUE(makeDressFromPacked(packed, out));
  EXPECT_EQ(out.dressId, 40);
  EXPECT_EQ(out.flags, DressInstance::kMade | DressInstance::kBonus);
  EXPECT_EQ(out.slots[0].charmSkillId, 21);
  EXPECT_EQ(out.slots[0].level, 3);  // the one value of its range, raised by the bonus
  packed.dressId = 99;
  DressInstance unknown;
  EXPECT_FALSE(makeDressFromPacked(packed, unknown));
  EXPECT_EQ(unknown.dressId, 0);
}

}  // namespace
}  // namespace vask::test
