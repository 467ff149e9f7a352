// The shop system's prices, craft checks, crafting and disassembly over a
// small item database: the plus and sell-rate arithmetic, the reasons a
// craft is refused (and that a refusal changes nothing), the material
// choice, what a craft pays, stores, dates, grants and posts, and the QP
// cap of disassembly.

#include "game/basecamp/shop/shop_system.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/app/message/message_system.h"
#include "engine/online/steam_achievement.h"
#include "game/basecamp/data/basecamp_data.h"
#include "game/database/item_data.h"
#include "game/save/trophy_task.h"
#include "platform/store/user.h"
#include "tests/game/database/database_fixture.h"
#include "tests/support/item_table_writer.h"

namespace vask::test::shop_craft {
namespace {

using ovn::test::DbRecord;
using ovn::test::itemRecordTable;
using ovn::test::itemTableRecord;

// A dress: id, price, grade and its three material costs (B, A, EX).
DbRecord dress(std::int32_t id, std::int32_t price, const char* grade, std::int8_t b = 0, std::int8_t a = 0,
               std::int8_t ex = 0) {
  // The three costs are single bytes directly after the 32-bit price, so each must fit in
  // std::int8_t. The grade text links the dress to its sellRate row: dress 62 costs 1000 and has
  // grade A at 30 percent, so it sells for 300.
  return itemTableRecord("DRESS").i32(0, id).i32(32, price).text(40, grade).i8(36, b).i8(37, a).i8(38, ex);
}
// An install skill: id, price, sell rate, group, maximum level, its two
// materials, special.
DbRecord skill(std::int32_t id, std::int32_t price, float rate, const char* group, std::int32_t maxLevel,
               std::int32_t m0 = 0, std::int32_t m1 = 0, bool special = false) {
  // The rate is a float percentage in the skill's own row, unlike a dress, whose rate is looked up
  // by grade. The expected sell values fit price times rate times level plus one: skill 400 costs
  // 200 at 50 percent, giving 100 at level 0 and 300 at level 2.
  return itemTableRecord("ABCODE")
      .i32(0, id)
      .i8(16, 1)
      .i8(18, special ? 1 : 0)
      .i32(20, maxLevel)
      .text(32, group)
      .i32(68, price)
      .f32(72, rate)
      .i32(76, m0)
      .i32(80, m1);
}
DbRecord sellRate(const char* grade, std::int32_t percent) {
  return itemTableRecord("DressSellRate").text(0, grade).i32(8, percent);
}

// root_ is the parent of the message system and the trophy task, so destroyChildren() in TearDown
// ends them, after the shop is gone and before the item database goes. The two message vectors
// fill through a subscription that captures this fixture.
class ShopCraftTest : public DatabaseFixture {
protected:
  // Recipes are unlocked in data_ only. The shop learns of them when show() copies data_ across,
  // so a test has to call show() before it looks for craft rows.
  void SetUp() override {
    DatabaseFixture::SetUp();
    // Dresses 60-63 at recipes 0-3; install skills 400-404 at recipes 0-4:
    // 401 (DOUBLE, special) is made of two 400, 402 of 400 and 403.
    addRecordFile(ItemData::kPath,
                  {itemRecordTable("DRESS", {dress(60, 100, "D", 1, 2, 3), dress(61, 95, "B"), dress(62, 1000, "A"),
                                             dress(63, -50, "D")}),
                   itemRecordTable("DressSellRate", {sellRate("D", 50), sellRate("A", 30), sellRate("B", 10)}),
                   itemRecordTable("ABCODE", {skill(400, 200, 50.0f, "ATTACK", 3),
                                              skill(401, 10, 10.0f, "DOUBLE", 4, 400, 400, true),
                                              skill(402, 20, 10.0f, "SUPPORT", 5, 400, 403),
                                              skill(403, 5, 10.0f, "DEFENCE", 2), skill(404, 7, 10.0f, "ATTACK", 1)})});
    ItemData* items = ItemData::createInstance();
    // The item table loads over several frames. The bound of 1000 turns a load that never finishes
    // into a failed assertion instead of an endless loop.
    for (int frame = 0; frame < 1000 && items->isLoading(); ++frame) settle();
    ASSERT_FALSE(items->isLoading());
    platform::store::resetUserStats();
    messages_ = message::MessageSystem::create(&root_);
    // Both kinds of craft message arrive on this one subscription and are told apart by code: a
    // dress carries its id in intsB and its plus flag in bools, an install skill carries its id in
    // intsA. Tests call dispatch() before they read the vectors.
    messages_->subscribe(1, [this](const message::messageData& m) {
      if (m.code == ShopSystem::kMessageDressMade) dressMessages_.push_back({m.data.intsB.at(0), m.data.bools.at(0)});
      if (m.code == ItemSlotTable::kMessageAdded) skillMessages_.push_back(m.data.intsA.at(0));
    });
    TrophyTask::createInstance(&root_);
    jux::userservice::SteamAchievement::createInstance();
    for (MenuRecipeEntry& recipe : data_.menuData.dressRecipes) recipe.state.unlock();
    for (MenuRecipeEntry& recipe : data_.menuData.iskillRecipes) recipe.state.unlock();
    shop_ = ShopSystem::createInstance();
  }
  void TearDown() override {
    ShopSystem::destroyInstance();
    root_.destroyChildren();
    jux::userservice::SteamAchievement::destroyInstance();
    ItemData::destroyInstance();
    DatabaseFixture::TearDown();
  }
  // Loads the data, builds the lists and shows the dress (1) or install
  // skill (2) craft rows, or the owned rows (0).
  void show(std::int32_t rows) {
    // Copies data_ over the shop's state, so edits to data_ must come before show(), and values
    // set directly on the shop, such as QP, must come after it.
    shop_->loadFromUserData(data_);
    shop_->setup();
    if (rows == 0) {
      shop_->buildDisplayList(1, 0, 13);
    } else {
      shop_->buildDisplayList(0, rows, 0);
    }
  }
  // The base and plus variants of a dress are separate rows with the same id, so the plus flag is
  // part of the match. Gives -1 when no row matches, an index craft() refuses.
  std::int32_t rowOf(std::int32_t id, bool plus = false) const {
    const auto& rows = shop_->displayList();
    for (std::uint32_t i = 0; i < rows.count(); ++i) {
      if (rows[i].itemId == id && (rows[i].plus != 0) == plus) return static_cast<std::int32_t>(i);
    }
    return -1;
  }
  // Drops the first character of each logged name, reads the rest as a number and subtracts 1, so
  // a name ending in 22 after its first character becomes 21. Sorting makes the order of the
  // grants irrelevant. The reset empties the log, so each call reports just the grants since the
  // previous one.
  std::vector<std::int32_t> granted() {
    std::vector<std::int32_t> out;
    for (const std::string& name : platform::store::achievementLog()) out.push_back(std::stoi(name.substr(1)) - 1);
    std::sort(out.begin(), out.end());
    platform::store::resetUserStats();
    return out;
  }
  void dispatch() { messages_->dispatchMain(0.0f); }
  // Every slot of the table, for "nothing changed" comparisons.
  std::vector<std::int32_t> skillTable() const {
    // Flattens id and level of each entry, so two snapshots compare with a single ==. The other
    // entry fields are not part of the comparison.
    std::vector<std::int32_t> out;
    for (const ItemSlotTable::Entry& e : shop_->installSkills().entries) {
      out.push_back(e.id);
      out.push_back(e.level);
    }
    return out;
  }

  ovn::TaskBase root_{nullptr, "Root", 0, 0};
  message::MessageSystem* messages_ = nullptr;
  std::vector<std::pair<std::int32_t, bool>> dressMessages_;
  std::vector<std::int32_t> skillMessages_;
  BasecampData data_;
  ShopSystem* shop_ = nullptr;
};

TEST_F(ShopCraftTest, PricesAndSellValuesTruncateThePlusAndRateArithmetic) {
  show(1);
  struct {
    std::int32_t id;
    bool plus;
    std::int32_t price;
  } prices[] = {{60, false, 100}, {60, true, 110}, {61, true, 104}, {62, false, 1000}, {63, true, 0}, {63, false, 0}};
  // The plus adds a tenth and drops the fraction: 95 becomes 104.5 and then 104. The negative
  // price of dress 63 comes out as 0 in both variants. The lookup by row and the lookup by id have
  // to agree.
  for (const auto& p : prices) {
    ASSERT_GE(rowOf(p.id, p.plus), 0) << p.id;
    EXPECT_EQ(shop_->craftPrice(shop_->displayList()[static_cast<std::uint32_t>(rowOf(p.id, p.plus))]), p.price)
        << p.id << " " << p.plus;
    EXPECT_EQ(shop_->craftPriceOf(p.id, p.plus), p.price);
  }
  EXPECT_EQ(shop_->craftPriceOf(999, false), 0);
  // Owned: dress 62 (A, 30 %) base and plus, install skill 400 at level 2.
  ASSERT_TRUE(ItemData::getInstance()->makeDress(*shop_->ownedDress(4), 62, false));
  ASSERT_TRUE(ItemData::getInstance()->makeDress(*shop_->ownedDress(5), 62, true));
  // At level 2 this copy is worth 200 at 50 percent, times three, so 300. The plus dress above is
  // worth 30 percent of 1100, so 330.
  shop_->installSkills().entries[7] = {400, 2, 1, 0};
  shop_->buildDisplayList(1, 0, 13);
  ASSERT_EQ(shop_->displayList().count(), 3u);
  EXPECT_EQ(shop_->sellValueAt(0), 300);
  EXPECT_EQ(shop_->sellValueAt(1), 330);
  EXPECT_EQ(shop_->sellValueAt(2), 300);
  // Three rows exist, so 3 is the first index past the end. Indexes off either end are worth 0.
  EXPECT_EQ(shop_->sellValueAt(3), 0);
  EXPECT_EQ(shop_->sellValueAt(-1), 0);
  ovn::SimpleVector<std::int32_t> rows;
  // Rows 0 and 2 give 300 each. The bad index 9 ends the sum, so the 330 of row 1 behind it is not
  // added.
  for (std::int32_t r : {0, 2, 9, 1}) rows.push(r);
  EXPECT_EQ(shop_->sumSellValues(rows), 600);  // stops at 9
}

TEST_F(ShopCraftTest, TheDressCheckNamesEachMissingResourceAndAFullWardrobeAlone) {
  show(1);
  const std::int32_t row = rowOf(60, true);  // 110 QP, materials 1, 2, 3
  // The answer combines bits: 1 for too little QP, 2 for too little of some material, 3 for both.
  // A full wardrobe gives 4 alone, even in the case where QP and materials are missing too, so 7
  // does not appear.
  struct {
    std::uint32_t qp;
    std::int32_t b, a, ex;
    bool full;
    std::int32_t reasons;
  } cases[] = {{110, 1, 2, 3, false, 0}, {109, 1, 2, 3, false, 1}, {110, 1, 1, 3, false, 2},
               {0, 0, 0, 0, false, 3},   {0, 0, 0, 0, true, 4},    {9999, 9, 9, 9, true, 4}};
  for (const auto& c : cases) {
    shop_->playerResources().qp = c.qp;
    shop_->playerResources().materials[0] = c.b;
    shop_->playerResources().materials[1] = c.a;
    shop_->playerResources().materials[2] = c.ex;
    // A dressId of 0 marks a free slot. Every slot must hold a dress for the wardrobe to count as
    // full.
    for (std::int32_t s = 0; s < ShopSystem::kDressSlots; ++s) shop_->ownedDress(s)->dressId = c.full ? 61 : 0;
    EXPECT_EQ(shop_->canCraft(shop_->displayList()[static_cast<std::uint32_t>(row)]), c.reasons) << c.qp;
    // The check by id stands for the base variant, which costs 100. With 109 QP the plus row is
    // refused while both of these calls accept.
    EXPECT_EQ(shop_->canCraftId(60), shop_->canCraft(shop_->displayList()[static_cast<std::uint32_t>(rowOf(60))]));
  }
  // An unknown id also gives 0, the value for a possible craft, so 0 does not prove that the id
  // exists.
  EXPECT_EQ(shop_->canCraftId(999), 0);
}

TEST_F(ShopCraftTest, MaterialsOfOneIdNeedTwoSlotsAtMaximumAndTheChoicePrefersUnequipped) {
  data_.qp = 1000;
  show(2);
  const std::int32_t row401 = rowOf(401);
  const std::int32_t row402 = rowOf(402);
  ASSERT_GE(row401, 0);
  ItemSlotTable& table = shop_->installSkills();
  const auto check = [&](std::int32_t row) { return shop_->canCraft(shop_->displayList()[static_cast<std::uint32_t>(row)]); };
  // Skill 400 has maximum level 3 and skill 401 names it twice. A single copy may not serve as
  // both materials, so this one entry is not enough.
  table.entries[3] = {400, 3, 1, 0};
  EXPECT_EQ(check(row401), 2);  // one 400 at maximum
  table.entries[5] = {400, 2, 2, 0};
  EXPECT_EQ(check(row401), 2);  // the second below its maximum
  table.entries[5].level = 3;
  table.entries[8] = {400, 3, 3, 0};
  EXPECT_EQ(check(row401), 0);
  EXPECT_EQ(check(row402), 2);  // no 403
  // Level 2 is the maximum of 403, so this entry qualifies at once, together with one of the 400s.
  table.entries[1] = {403, 2, 4, 0};
  EXPECT_EQ(check(row402), 0);
  // Slot 3 is equipped: the choice takes 5 and 8; with 5 and 8 equipped too,
  // the first equipped ones.
  shop_->heroEquipment()[0].slots[0].itemIndex = 3;
  shop_->chooseMaterialSlots(401);
  EXPECT_EQ(shop_->materialSlots()[0], 5);
  EXPECT_EQ(shop_->materialSlots()[1], 8);
  shop_->heroEquipment()[1].slots[0].itemIndex = 5;
  shop_->heroEquipment()[1].slots[1].itemIndex = 8;
  shop_->chooseMaterialSlots(401);
  EXPECT_EQ(shop_->materialSlots()[0], 3);
  EXPECT_EQ(shop_->materialSlots()[1], 5);
  // Skill 404 has material ids of 0, which is also the id of an empty entry, so the search lands
  // on empty slots. Slot 0 is the first; slot 1 holds the 403 placed above, so the second is 2.
  shop_->chooseMaterialSlots(404);  // no materials named: empty slots
  EXPECT_EQ(shop_->materialSlots()[0], 0);
  EXPECT_EQ(shop_->materialSlots()[1], 2);
}

TEST_F(ShopCraftTest, AnInstallSkillCraftConsumesPaysStoresDatesAndGrants) {
  data_.qp = 100;
  data_.menuData.itemSlots.entries[3] = {400, 3, 1, 0};
  data_.menuData.itemSlots.entries[6] = {400, 3, 2, 0};
  data_.menuData.itemSlots.entries[9] = {402, 1, 3, 0};
  show(2);
  // Just two copies of 400 exist, so the craft has to take this equipped one as well. The hero's
  // reference to slot 6 must then become -1, or it would point at whatever fills the slot next.
  shop_->heroEquipment()[2].slots[4].itemIndex = 6;
  // The page chose stale slots; the craft chooses again.
  shop_->materialSlots()[0] = 9;
  shop_->materialSlots()[1] = 9;
  // Starts both outputs at 7, a value the checks below do not accept, so they show that craft()
  // wrote them.
  std::int32_t slot = 7;
  std::int32_t type = 7;
  // A successful craft returns the QP left: 100 minus the price of 10. The type reported is 1 for
  // an install skill and 0 for a dress.
  EXPECT_EQ(shop_->craft(rowOf(401), slot, type), 90);
  EXPECT_EQ(type, 1);
  const ItemSlotTable& table = shop_->installSkills();
  ASSERT_GE(slot, 0);
  EXPECT_EQ(table.entries[slot].id, 401);
  EXPECT_EQ(table.entries[slot].level, 4);  // DOUBLE: at its maximum
  // The new 401 may land in one of the freed slots, so the check asks that no 400 remains there,
  // not that both slots are empty.
  EXPECT_EQ(table.entries[3].id == 400 || table.entries[6].id == 400, false);
  EXPECT_EQ(shop_->heroEquipment()[2].slots[4].itemIndex, -1);
  // Slot 9 was the stale choice set above. Had the craft consumed it, this 402 would be gone.
  EXPECT_EQ(table.entries[9].id, 402);
  EXPECT_EQ(granted(), (std::vector<std::int32_t>{21, 22}));
  dispatch();
  EXPECT_EQ(skillMessages_, (std::vector<std::int32_t>{401}));
  SaveDate date;
  shop_->getRecipeCraftDate(401, false, date, 1);
  const SaveDate today = todaySaveDate();
  EXPECT_EQ(date.year, today.year);
  EXPECT_EQ(date.month, today.month);
  EXPECT_EQ(date.day, today.day);
  // Kind 12 puts the latest craft first, and 401 is the one recipe crafted in this test so far.
  shop_->sortInstallSkillCraftList(12);
  EXPECT_EQ(shop_->installSkillCraftList()[0], 401);
  // 402 (not special, not DOUBLE) stacks onto the owned copy below its
  // maximum, which is the slot reported.
  shop_->installSkills().entries[11] = {400, 3, 4, 0};
  shop_->installSkills().entries[12] = {403, 2, 5, 0};
  // The list still shows the dress-free craft rows built before the first craft; it is built again
  // so that rowOf() works on current rows.
  shop_->buildDisplayList(0, 2, 0);
  EXPECT_EQ(shop_->craft(rowOf(402), slot, type), 70);
  EXPECT_EQ(slot, 9);
  EXPECT_EQ(shop_->installSkills().entries[9].level, 2);
  // The craft of 401 also granted 22. Skill 402 is neither special nor of group DOUBLE, and brings
  // 21 alone.
  EXPECT_EQ(granted(), (std::vector<std::int32_t>{21}));
}

TEST_F(ShopCraftTest, ARefusedCraftAnswersMinusOneAndChangesNothing) {
  data_.qp = 5;
  data_.menuData.itemSlots.entries[3] = {400, 3, 1, 0};
  data_.menuData.itemSlots.entries[6] = {400, 3, 2, 0};
  show(2);
  const std::vector<std::int32_t> before = skillTable();
  std::int32_t slot = 0;
  std::int32_t type = 0;
  // Covers one valid row that is too expensive, with 5 QP against a price of 10, and indexes off
  // both ends. slot and type start at 0, a possible real answer for each, so the -1 shows that a
  // refusal writes them.
  for (std::int32_t index : {rowOf(401), -1, -7, 99}) {  // 401 costs 10
    EXPECT_EQ(shop_->craft(index, slot, type), -1) << index;
    EXPECT_EQ(slot, -1);
    EXPECT_EQ(type, -1);
  }
  EXPECT_EQ(skillTable(), before);
  EXPECT_EQ(shop_->playerResources().qp, 5u);
  SaveDate date;
  shop_->getRecipeCraftDate(401, false, date, 1);
  // A year of 0 means the recipe has not been crafted, so the refusals left no date behind.
  EXPECT_EQ(date.year, 0);
  EXPECT_TRUE(granted().empty());
  // An owned row of an id that is no install skill (its materials would be
  // any empty slots): nothing is made and nothing consumed.
  shop_->installSkills().entries[8] = {999, 0, 3, 0};
  shop_->buildDisplayList(1, 2, 15);
  const std::vector<std::int32_t> owned = skillTable();
  EXPECT_EQ(shop_->craft(rowOf(999), slot, type), -1);
  EXPECT_EQ(skillTable(), owned);
  // A dress with no free slot.
  show(1);
  // The show(1) above copied the 5 QP of data_ back into the shop, so the larger amount has to be
  // set after it. Every slot is then filled, which is reason enough to refuse.
  shop_->playerResources().qp = 9999;
  for (std::int32_t s = 0; s < ShopSystem::kDressSlots; ++s) shop_->ownedDress(s)->dressId = 61;
  EXPECT_EQ(shop_->craft(rowOf(60), slot, type), -1);
  EXPECT_EQ(shop_->playerResources().qp, 9999u);
}

TEST_F(ShopCraftTest, ADressCraftFillsTheFirstFreeSlotPaysAndPosts) {
  data_.qp = 500;
  for (std::int32_t i = 0; i < 3; ++i) data_.menuData.materials[i] = 5;
  show(1);
  // Occupies slot 0, so the first free slot is 1.
  shop_->ownedDress(0)->dressId = 61;
  std::int32_t slot = -1;
  std::int32_t type = -1;
  // The plus variant costs 110, which leaves 390 of 500. Its materials 1, 2 and 3 come off the 5
  // of each kind, leaving 4, 3 and 2.
  EXPECT_EQ(shop_->craft(rowOf(60, true), slot, type), 390);
  EXPECT_EQ(slot, 1);
  EXPECT_EQ(type, 0);
  EXPECT_EQ(shop_->ownedDress(1)->dressId, 60);
  EXPECT_NE(shop_->ownedDress(1)->flags & DressInstance::kBonus, 0);
  EXPECT_EQ(shop_->playerResources().materials[0], 4);
  EXPECT_EQ(shop_->playerResources().materials[1], 3);
  EXPECT_EQ(shop_->playerResources().materials[2], 2);
  EXPECT_EQ(granted(), (std::vector<std::int32_t>{20}));
  dispatch();
  ASSERT_EQ(dressMessages_.size(), 1u);
  EXPECT_EQ(dressMessages_[0].first, 60);
  EXPECT_TRUE(dressMessages_[0].second);
  SaveDate date;
  shop_->getRecipeCraftDate(60, true, date, 0);
  EXPECT_EQ(date.year, todaySaveDate().year);
  // The argument clears date before the call, so the year from the plus recipe cannot linger. Base
  // and plus keep separate craft dates, and the base was not crafted.
  shop_->getRecipeCraftDate(60, false, date = SaveDate{}, 0);
  EXPECT_EQ(date.year, 0);
}

TEST_F(ShopCraftTest, DisassemblyCreditsUpToTheCapRemovesTheItemsAndPassesOverBadIndexes) {
  // Close enough to the limit that the 300 of the dress and the 100 of the skill run into it.
  data_.qp = 99999900;
  show(0);
  ASSERT_TRUE(ItemData::getInstance()->makeDress(*shop_->ownedDress(2), 62, false));  // 300
  shop_->setEquippedDress(2);
  shop_->installSkills().entries[4] = {400, 0, 1, 0};  // 100
  shop_->installSkills().entries[5] = {403, 1, 2, 0};  // 1
  shop_->heroEquipment()[0].slots[1].itemIndex = 4;
  shop_->buildDisplayList(1, 0, 13);
  ASSERT_EQ(shop_->displayList().count(), 3u);
  ovn::SimpleVector<std::int32_t> rows;
  // Row 0 appears twice, and its second turn finds the slot already emptied. The indexes -3 and 40
  // are skipped and row 1 after them is still sold, whereas sumSellValues() stops at a bad index.
  for (std::int32_t r : {0, 0, -3, 1, 40}) rows.push(r);
  EXPECT_EQ(shop_->disassemble(rows), ShopSystem::kQpLimit);
  EXPECT_EQ(shop_->playerResources().qp, static_cast<std::uint32_t>(ShopSystem::kQpLimit));
  EXPECT_EQ(shop_->ownedDress(2)->dressId, 0);
  // Removing an item also clears what pointed at it: the equipped dress here and the hero's skill
  // slot below both become -1.
  EXPECT_EQ(shop_->equippedDress(), -1);
  EXPECT_EQ(shop_->installSkills().entries[4].id, 0);
  EXPECT_EQ(shop_->heroEquipment()[0].slots[1].itemIndex, -1);
  EXPECT_EQ(shop_->installSkills().entries[5].id, 403);
  // The rows now name emptied slots: nothing is paid again.
  shop_->playerResources().qp = 10;
  // The display list was not built again, so rows 0 and 1 still exist but lead to empty slots.
  EXPECT_EQ(shop_->disassemble(rows), 10);
  rows.clear();
  rows.push(2);
  // Skill 403 costs 5 at 10 percent, so 0.5, and level 1 doubles that to 1. The fraction is
  // dropped after the level is applied; dropping it first would pay nothing.
  EXPECT_EQ(shop_->disassemble(rows), 11);
}

}  // namespace
}  // namespace vask::test::shop_craft
