// The install-skill rules over the sample tree: the game booted in this
// process, its item database answers the inventory's reads, so the tree's
// install skill (id 1, maximum level 3) is stored, merged to its maximum
// with the excess as a new copy, and a hero's set of it evaluates with the
// hero database's traits and chain rates.

#include <gtest/gtest.h>

#include <string>

#include "game/database/item_data.h"
#include "game/ui/install_skill_data.h"
#include "game/ui/install_skills.h"
#include "game/ui/item_slot_table.h"
#include "tests/game/sample_boot.h"
#include "tests/support/sample_tree.h"
#include "tests/support/temp_directory.h"

namespace vask::test {
namespace {

namespace sample = ovn::test::sample;

TEST(SampleTreeSkills, TheInventoryAndASetReadTheTreesInstallSkill) {
  ovn::test::TempDirectory tree;
  std::string error;
  ASSERT_TRUE(ovn::test::writeSampleTree(ovn::test::buildSampleTree(), tree.path(), &error)) << error;
  ASSERT_TRUE(tree.writeFile("win_config.ini", "ScreenWidth\t320\r\nScreenHeight\t180\r\n"));
  SampleBoot boot(tree.path());
  ASSERT_TRUE(boot.started());
  ASSERT_LT(boot.runUntilStepsDone(3000), 3000) << "the boot's steps never ended";
  ASSERT_NE(ItemData::getInstance(), nullptr);

  const InstallSkillData& reads = installSkillData();
  EXPECT_TRUE(reads.isInstallSkill(1));
  EXPECT_FALSE(reads.isInstallSkill(2));
  EXPECT_EQ(reads.getMaxLevel(1), 3);
  ItemSlotTable inventory;
  ovn::SimpleVector<ItemSlotTable::Pair> found;
  found.push({1, 2});
  found.push({1, 1});  // 2 + 1 + 1: the maximum 3 and one level over
  found.push({2, 0});  // no install skill: nothing to store, nothing lost
  EXPECT_EQ(inventory.addItems(found), 0);
  EXPECT_EQ(inventory.entries[0].level, 3);
  EXPECT_EQ(inventory.entries[0].flags, ItemSlotTable::kFlagAdded | ItemSlotTable::kFlagMerged);
  EXPECT_EQ(inventory.entries[1].id, 1);
  EXPECT_EQ(inventory.entries[1].level, 1);
  EXPECT_EQ(inventory.entries[2].id, 0);

  InstallSlotAssignment assignment;
  assignment.openSlots = 2;
  ASSERT_EQ(assignment.assign(inventory, 0, 0), 0);
  ASSERT_EQ(assignment.assign(inventory, 1, 1), 0);
  InstallSkillSet set;
  set.buildFromInventory(inventory, assignment, sample::kHeroes[0].chara);
  // Two copies of one group side by side; the skill has no effects.
  EXPECT_EQ(set.slots[0].chainCount, 2);
  EXPECT_EQ(set.slots[1].chainCount, 2);
  EXPECT_EQ(set.getValue(10001, 0.0f), 0.0f);
  boot.runFrames(1);
  EXPECT_EQ(boot.unexpectedNotices(), std::vector<std::string>{});
}

}  // namespace
}  // namespace vask::test
