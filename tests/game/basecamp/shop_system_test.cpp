// The shop system over a small item database: the copy in and out of the
// basecamp data (first dates stay), the dress and install-skill craft
// lists with their variants, orders and filters, and the owned-item rows
// of the tabs.

#include "game/basecamp/shop/shop_system.h"

#include <gtest/gtest.h>

#include <vector>

#include "game/basecamp/data/basecamp_data.h"
#include "game/database/item_data.h"
#include "tests/game/database/database_fixture.h"
#include "tests/support/item_table_writer.h"

namespace vask::test {
namespace {

using ovn::test::DbRecord;
using ovn::test::itemRecordTable;
using ovn::test::itemTableRecord;

// A dress: id, price, grade, default, bond-unlocked.
DbRecord dress(std::int32_t id, std::int32_t price, const char* grade, bool initial = false, bool bond = false) {
  // The two flags decide which variants can be crafted: an initial dress is offered as base only,
  // a bond dress as plus only, and a dress with neither flag in both forms.
  DbRecord row = itemTableRecord("DRESS").i32(0, id).i32(32, price).text(40, grade);
  if (initial) row.i8(96, 1);
  if (bond) row.i8(97, 5).i8(98, 3);
  return row;
}
// An install skill: id, type, price, group name, maximum level, special.
DbRecord skill(std::int32_t id, std::int32_t type, std::int32_t price, const char* group, std::int32_t maxLevel = 5,
               bool special = false) {
  // A type of 0 keeps the skill out of the craft list, so most rows pass 1. The group text is what
  // the group kinds of the list filter by.
  return itemTableRecord("ABCODE").i32(0, id).i8(16, static_cast<std::int8_t>(type)).i8(18, special ? 1 : 0).i32(
      20, maxLevel).text(32, group).i32(68, price);
}

// Leaves out the message system and the achievements that the crafting tests set up, as no test
// here calls craft().
class ShopSystemTest : public DatabaseFixture {
protected:
  // A recipe's index is the position of its row in the table, not its id: install skills 304, 300,
  // 302, 301 and 303 have recipes 0 to 4. A dress in row n has its base recipe at n and its plus
  // recipe at n + 128, so 130 is the plus of dress 52. Reordering the rows changes what the
  // indexes in the tests mean.
  void SetUp() override {
    DatabaseFixture::SetUp();
    // Dresses: 50 the initial one, 51 unlocked by a bond level, 52 plain.
    // Install skills 300-304 of groups DOUBLE, ATTACK, SUPPORT, ATTACK and a
    // type-0 skill that is never offered.
    addRecordFile(ItemData::kPath,
                  {itemRecordTable("DRESS", {dress(50, 100, "D", true), dress(51, 300, "A", false, true),
                                             dress(52, 200, "EX")}),
                   itemRecordTable("ABCODE", {skill(304, 1, 40, "ATTACK"), skill(300, 1, 30, "DOUBLE", 5, true),
                                              skill(302, 1, 10, "SUPPORT", 5, true), skill(301, 1, 30, "ATTACK"),
                                              skill(303, 0, 5, "ATTACK")})});
    ItemData* items = ItemData::createInstance();
    for (int frame = 0; frame < 1000 && items->isLoading(); ++frame) settle();
    ASSERT_FALSE(items->isLoading());
    shop_ = ShopSystem::createInstance();
  }
  void TearDown() override {
    ShopSystem::destroyInstance();
    ItemData::destroyInstance();
    DatabaseFixture::TearDown();
  }
  // Changes data_ only, so it has to run before loadFromUserData() to have an effect on the shop.
  void unlockEverything() {
    for (MenuRecipeEntry& recipe : data_.menuData.dressRecipes) recipe.state.unlock();
    for (MenuRecipeEntry& recipe : data_.menuData.iskillRecipes) recipe.state.unlock();
  }
  std::vector<std::int32_t> rowIds() const {
    std::vector<std::int32_t> ids;
    for (const ShopDisplayEntry& row : shop_->displayList()) ids.push_back(row.itemId);
    return ids;
  }
  // Copies the ids out, because later sort calls change the list behind this reference.
  std::vector<std::int32_t> craftIds() const {
    const ovn::SimpleVector<std::int32_t>& list = shop_->installSkillCraftList();
    return std::vector<std::int32_t>(list.begin(), list.end());
  }

  BasecampData data_;
  ShopSystem* shop_ = nullptr;
};

TEST_F(ShopSystemTest, TheDressCraftListHoldsTheUnlockedVariantsABondDressOnlyPlusTheInitialOnlyBase) {
  unlockEverything();
  data_.menuData.dressRecipes[2 + 128].state.reset();  // 52's plus recipe locked
  shop_->loadFromUserData(data_);
  shop_->setup();
  struct Node {
    std::int32_t id;
    bool plus;
  };
  // Three base and two plus recipes are unlocked, yet 50 gives just its base, 51 just its plus,
  // and 52 has lost its plus, which leaves three entries.
  const Node expected[] = {{50, false}, {51, true}, {52, false}};
  ASSERT_EQ(shop_->dressCraftCount(), 3);
  for (std::int32_t i = 0; i < 3; ++i) {
    EXPECT_EQ(shop_->dressCraftItem(i)->dressId, expected[i].id) << i;
    EXPECT_EQ((shop_->dressCraftItem(i)->flags & DressInstance::kBonus) != 0, expected[i].plus) << i;
  }
  EXPECT_EQ(shop_->dressCraftItem(3), nullptr);
  shop_->buildDisplayList(0, 1, 0);
  ASSERT_EQ(shop_->displayList().count(), 3u);
  EXPECT_EQ(shop_->displayList()[1].plus, 1);
  // An unlocked recipe counts as new until it is marked as seen, and nothing has marked this one.
  EXPECT_EQ(shop_->displayList()[1].isNew, 1);
  // Rank first (EX), then the A dress's plus; price up; id down.
  const struct {
    std::int32_t kind;
    std::vector<std::int32_t> ids;
  } orders[] = {{0, {52, 51, 50}}, {2, {50, 52, 51}}, {3, {51, 52, 50}}, {1, {52, 51, 50}}};
  for (const auto& order : orders) {
    // Kinds 2 and 3 are the same price order in opposite directions: 50 at 100, 52 at 200, and 51
    // above both with its base price of 300.
    shop_->sortDressCraftList(order.kind);
    std::vector<std::int32_t> ids;
    for (std::int32_t i = 0; i < shop_->dressCraftCount(); ++i) ids.push_back(shop_->dressCraftItem(i)->dressId);
    EXPECT_EQ(ids, order.ids) << order.kind;
  }
}

TEST_F(ShopSystemTest, InstallSkillCraftKindsOrderAndFilterTheList) {
  unlockEverything();
  data_.menuData.iskillRecipes[4].state.reset();  // 303's recipe locked (and type 0)
  data_.menuData.iskillRecipes[1].craftDate = {2026, 3, 5};   // 300
  // The fields run year, day, month, so this is 20 April and the date above is 3 May. Comparing
  // the days before the months would reverse the two.
  data_.menuData.iskillRecipes[0].craftDate = {2026, 20, 4};  // 304: earlier month
  shop_->loadFromUserData(data_);
  shop_->setup();
  // Without a sort the list follows the table, less the locked type-0 skill 303.
  EXPECT_EQ(craftIds(), (std::vector<std::int32_t>{304, 300, 302, 301}));
  // Kind 4 goes by id. Kind 5 goes by price, with 300 and 301 tied at 30. Kinds 7, 8 and 10 keep
  // one group each: DOUBLE, ATTACK and SUPPORT. Kind 11 keeps recipes without a craft date, and 12
  // puts the latest craft first, then the undated ones in table order. The unknown kind 99 gives
  // the plain table order.
  const struct {
    std::int32_t kind;
    std::vector<std::int32_t> ids;
  } cases[] = {{4, {300, 301, 302, 304}}, {5, {302, 300, 301, 304}}, {6, {302, 304, 301, 300}},
               {7, {300}},                {8, {301, 304}},           {10, {302}},
               {11, {301, 302}},          {12, {300, 304, 302, 301}}, {99, {304, 300, 302, 301}}};
  for (const auto& c : cases) {
    // Every call starts from the full set of recipes: kind 7 leaves just 300, and kind 8 right
    // after it still finds two others.
    shop_->sortInstallSkillCraftList(c.kind);
    EXPECT_EQ(craftIds(), c.ids) << c.kind;
  }
  EXPECT_TRUE(shop_->hasInstallSkillRecipes(9) == false);  // no DEFENCE skill
  EXPECT_TRUE(shop_->hasInstallSkillRecipes(8));
  EXPECT_FALSE(shop_->hasInstallSkillRecipes(13));
  EXPECT_TRUE(shop_->isInstallSkillRecipeLocked(303));
  // An id without a recipe counts as locked.
  EXPECT_TRUE(shop_->isInstallSkillRecipeLocked(999));
  // 300 and 302 are special; the later, 302, alone decides.
  EXPECT_TRUE(ItemData::getInstance()->isInstallSkillSpecial(302));
  // Recipe 1 is skill 300 and recipe 2 is skill 302. Skill 301 follows 302 in the table but is not
  // special, so 302 stays the last special one.
  shop_->findInstallSkillRecipe(1)->state.reset();
  EXPECT_FALSE(ItemData::getInstance()->isInstallSkillSpecial(301));
  EXPECT_TRUE(shop_->isLastSpecialRecipeUnlocked());
  shop_->findInstallSkillRecipe(2)->state.reset();
  EXPECT_FALSE(shop_->isLastSpecialRecipeUnlocked());
  shop_->findInstallSkillRecipe(1)->state.unlock();
  EXPECT_FALSE(shop_->isLastSpecialRecipeUnlocked());
  // Unlocks 302 again, so that its craft date alone accounts for its absence from the tab below.
  shop_->findInstallSkillRecipe(2)->state.unlock();
  // Crafting 302 once drops it from the never-crafted tab.
  shop_->findInstallSkillRecipe(2)->lastCraftDate = {2026, 1, 6};
  shop_->sortInstallSkillCraftList(11);
  EXPECT_EQ(craftIds(), (std::vector<std::int32_t>{301}));
}

TEST_F(ShopSystemTest, OwnedTabsListDressesThenInstallSkillsEachByIdAndSlotsInOrder) {
  // Neither unlockEverything() nor setup() is called: owned rows come from the slots, not from the
  // recipes.
  shop_->loadFromUserData(data_);
  const std::int32_t dresses[][2] = {{3, 52}, {7, 50}, {9, 51}};
  // Pairs of slot and dress id, deliberately not in id order, so the expected rows 50, 51, 52
  // prove the sorting.
  for (const auto& [slot, id] : dresses) shop_->ownedDress(slot)->dressId = id;
  shop_->setEquippedDress(9);
  ItemSlotTable& skills = shop_->installSkills();
  skills.entries[4] = {304, 1, 1, 0};
  skills.entries[2] = {301, 2, 2, 0};
  skills.entries[8] = {301, 5, 3, 0};
  // An equipped skill is recorded by its table slot, not its id. Of the two 301s, the one in slot
  // 8 is marked and the one in slot 2 is not.
  shop_->heroEquipment()[3].slots[6].itemIndex = 8;
  shop_->buildDisplayList(1, 0, 13);
  EXPECT_EQ(rowIds(), (std::vector<std::int32_t>{50, 51, 52, 301, 301, 304}));
  const ovn::SimpleVector<ShopDisplayEntry>& rows = shop_->displayList();
  EXPECT_EQ(rows[1].equipped, 1);  // dress slot 9
  // A row's index is the slot the item sits in, which is how two rows with the same id stay
  // distinct.
  EXPECT_EQ(rows[3].index, 2);
  EXPECT_EQ(rows[4].index, 8);
  EXPECT_EQ(rows[4].equipped, 1);
  EXPECT_EQ(rows[3].equipped, 0);
  EXPECT_EQ(shop_->entryLevel(4), 5);
  EXPECT_EQ(shop_->entryLevel(40), 0);
  EXPECT_EQ(shop_->ownedDressOfEntry(0)->dressId, 50);
  // Filter 14 keeps dresses and 15 install skills. 17 keeps ATTACK skills, while 20 and 24 pick
  // the dresses of grade D and EX. An unknown filter such as 99 does not narrow the item kind
  // asked for.
  const struct {
    std::int32_t item, filter;
    std::vector<std::int32_t> ids;
  } tabs[] = {{1, 14, {50, 51, 52}}, {2, 15, {301, 301, 304}}, {0, 14, {50, 51, 52}}, {0, 15, {301, 301, 304}},
              {0, 17, {301, 301, 304}}, {0, 24, {52}}, {0, 20, {50}}, {0, 16, {}}, {1, 99, {50, 51, 52}}};
  for (const auto& tab : tabs) {
    shop_->buildDisplayList(1, tab.item, tab.filter);
    EXPECT_EQ(rowIds(), tab.ids) << tab.item << " " << tab.filter;
  }
  // The first argument is 0 for craft rows and 1 for owned rows; 2 gives an empty list. The
  // hasOwnedItems() calls below still find items, so they do not depend on the displayed rows.
  shop_->buildDisplayList(2, 0, 13);
  EXPECT_EQ(shop_->displayList().count(), 0u);
  EXPECT_TRUE(shop_->hasOwnedItems(17));
  EXPECT_FALSE(shop_->hasOwnedItems(18));
  EXPECT_TRUE(shop_->hasOwnedItems(23));
  EXPECT_FALSE(shop_->hasOwnedItems(22));
  // The maximum of 301 is 5, reached by the copy in slot 8 but not by the level 2 copy in slot 2.
  // The same copy is the equipped one, so both counts are 1.
  EXPECT_EQ(shop_->countMaxLevelSkills(301), 1);
  EXPECT_EQ(shop_->countEquippedMaxLevelSkills(301), 1);
}

TEST_F(ShopSystemTest, AStoreWritesStatesAndCraftDatesButKeepsTheFirstDates) {
  data_.qp = 1234;
  data_.menuData.materials[1] = 7;
  data_.menuData.iskillRecipes[2].state.unlock();
  data_.menuData.iskillRecipes[2].loaded = {2025, 1, 1};
  data_.menuData.dressRecipes[130].loaded = {2024, 2, 2};
  EXPECT_EQ(shop_->loadFromUserData(data_), 1234u);
  EXPECT_EQ(shop_->playerResources().materials[1], 7);
  shop_->markRecipeSeen(302, 1, false);
  RecipeState* recipe = shop_->findInstallSkillRecipe(2);
  recipe->lastCraftDate = {2026, 9, 9};
  // Changes the first date in the shop's copy. The save must carry over the craft date set above
  // but leave the 2025 date already in data_.
  recipe->firstDate = {1999, 9, 9};
  // Unlocked in the shop after the load, so the unlocked and new state seen in data_ later can
  // come from the save alone.
  shop_->findDressRecipe(130)->state.unlock();
  shop_->findDressRecipe(130)->firstDate = {1999, 1, 1};
  shop_->playerResources().qp = 50;
  shop_->saveToUserData(data_);
  EXPECT_EQ(data_.qp, 50);
  EXPECT_TRUE(data_.menuData.iskillRecipes[2].state.isUnlocked());
  EXPECT_FALSE(data_.menuData.iskillRecipes[2].state.isNew());
  EXPECT_EQ(data_.menuData.iskillRecipes[2].craftDate.year, 2026);
  EXPECT_EQ(data_.menuData.iskillRecipes[2].loaded.year, 2025);
  EXPECT_EQ(data_.menuData.dressRecipes[130].loaded.year, 2024);
  EXPECT_TRUE(data_.menuData.dressRecipes[130].state.isNew());
  // Dates of a recipe out of range or a wrong type leave out alone.
  SaveDate out{7, 7, 7};
  shop_->getRecipeCraftDate(999, false, out, 1);
  shop_->getRecipeCraftDate(302, false, out, 5);
  EXPECT_EQ(out.year, 7);
  shop_->getRecipeCraftDate(302, false, out, 1);
  EXPECT_EQ(out.year, 2026);
}

}  // namespace
}  // namespace vask::test
