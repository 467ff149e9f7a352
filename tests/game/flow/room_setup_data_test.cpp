// The online working copy of the save data: filling from a slot record and
// the options block, the heroes and titles it changes, and storing back.
#include "game/flow/room_setup_data.h"

#include <gtest/gtest.h>

#include <cstring>

#include "engine/core/name_id.h"
#include "game/chara/hero/spawn_dress.h"
#include "game/chara/kind/command_list.h"
#include "game/chara/kind/costume_manager.h"
#include "game/database/hero_db.h"
#include "game/database/item_data.h"
#include "game/database/user_title_db.h"
#include "game/net/member_record.h"
#include "game/net/net_task.h"
#include "game/save/playable_chara.h"
#include "game/save/user_options.h"
#include "game/save/user_slot_data.h"
#include "tests/game/database/database_fixture.h"
#include "tests/support/hero_table_writer.h"
#include "tests/support/item_table_writer.h"

namespace vask::test {
namespace {

using ovn::test::DbRecord;
using ovn::test::dbRecordTable;

// Heroes 1, 2 and 30 only.
std::int32_t rosterAt(std::int32_t index) {
  // There is no bounds check: the count given to CommandList::fill must equal the length of this
  // array.
  static constexpr std::int32_t kIds[] = {1, 2, 30};
  return kIds[index];
}

// Gives each test a fresh slot record and options block, a command list of three heroes and a
// loaded title table. The tests change record_ and options_, fill a RoomSetupData from them, and
// usually store it into blank objects to see what the copy itself carries.
class RoomSetupDataTest : public DatabaseFixture {
protected:
  void SetUp() override {
    DatabaseFixture::SetUp();
    CommandList::createInstance()->fill(3, rosterAt);
    // Title 0 wins; 1 asks nothing; 2 belongs to hero 5, whom the command
    // list lacks; 3 to hero 2.
    addRecordFile(UserTitleDB::kPath,
                  {dbRecordTable("DB_UserTitleData", UserTitleDB::kRecordSize, {0, 8, 16, 32},
                                 {DbRecord(40).text(0, "SYS_title_000").text(8, "total").text(16, "WIN_NUM").i32(24, 3),
                                  DbRecord(40).text(0, "SYS_title_001").text(8, "other"),
                                  DbRecord(40).text(0, "SYS_title_002").text(8, "ch005").text(16, "USE_NUM"),
                                  DbRecord(40).text(0, "SYS_title_003").text(8, "ch002").text(16, "USE_NUM")})});
    ASSERT_TRUE(load(*UserTitleDB::createInstance()));
  }
  // The singletons outlive a test object, so they are removed here, before the base fixture is
  // torn down, and the next test builds its own.
  void TearDown() override {
    UserTitleDB::destroyInstance();
    CommandList::destroyInstance();
    DatabaseFixture::TearDown();
  }
  UserSlotData record_;
  UserOptions options_;
};

TEST_F(RoomSetupDataTest, HeroThirtyWhileNotPlayableAndAHeroTheCommandListLacksBecomeHeroOne) {
  struct Case {
    std::int32_t selected;
    bool playable;
    std::int32_t expected;
  };
  // The playable flag written below is hero 30's in every case. Hero 2 is therefore kept with the
  // flag off, while hero 5 falls back to hero 1 with it on, because the command list has no hero
  // 5.
  const Case cases[] = {{30, false, 1}, {30, true, 30}, {2, false, 2}, {5, true, 1}};
  for (const Case& c : cases) {
    record_.selectHero(c.selected);
    // Written in both directions, since record_ is shared by the cases and would keep the value of
    // the one before.
    record_.hero(30).playable.value = c.playable ? 2 : 0;
    RoomSetupData data;
    data.fillFromSaveData(record_, options_);
    EXPECT_EQ(data.selectedHero(), c.expected) << c.selected;
    // The number of entries does not follow the command list, which holds three heroes here.
    EXPECT_EQ(data.heroEntryCount(), 27);
  }
}

TEST_F(RoomSetupDataTest, ATitleOfAHeroTheCommandListLacksIsDroppedAndOneWithoutConditionIsOwnedToday) {
  options_.setSelectedTitle(0, 2);
  // Title 3 belongs to hero 2, who is in the command list, so this selection survives the fill
  // while title 2 in slot 0 becomes -1.
  options_.setSelectedTitle(1, 3);
  RoomSetupData data;
  data.fillFromSaveData(record_, options_);
  EXPECT_EQ(data.titleId(0), -1);
  EXPECT_EQ(data.titleId(1), 3);
  // Title 0 has a condition (WIN_NUM with 3) that these blank options do not meet. Title 1 names
  // no condition and is granted by the fill.
  EXPECT_FALSE(data.isTitleOwned(0));
  ASSERT_TRUE(data.isTitleOwned(1));
  const SaveDate today = todaySaveDate();
  EXPECT_EQ(data.titleDate(1).year, today.year);
  EXPECT_EQ(data.titleDate(1).day, today.day);
  // An id far beyond the four titles of the table reads as not owned.
  EXPECT_FALSE(data.isTitleOwned(700));

  UserOptions stored;
  data.storeIntoOptions(stored);
  EXPECT_TRUE(stored.isTitleOwned(1));
  EXPECT_EQ(stored.titleDate(1).month, today.month);
  EXPECT_FALSE(stored.isTitleOwned(0));
  // The dropped selection is stored as -1; title 2 does not come back through the store.
  EXPECT_EQ(stored.selectedTitle(0), -1);
}

TEST_F(RoomSetupDataTest, RulePresetsKeepTheirNameAndFourValuesThroughFillAndStore) {
  CustomRulePreset& preset = record_.customRulePreset(5);
  preset.name.write(u"Evening");
  // The 0 among the values checks that a zero setting is carried like the others.
  const std::int32_t values[4] = {3, 2, 0, 3};
  for (std::int32_t v = 0; v < 4; ++v) preset.setSetting(v, values[v]);
  preset.writePassword(u"1234");
  record_.writeRoomComment(5, u"evening room");
  record_.setCustomRulePresetNumber(5);
  RoomSetupData data;
  data.fillFromSaveData(record_, options_);
  EXPECT_EQ(data.selectedRulePresetIndex(), 5);
  EXPECT_EQ(data.selectedRulePreset().comment, u"evening room");
  EXPECT_EQ(data.selectedRulePreset().name, u"Evening");
  // The edit changes the name alone, so the settings and the password checked below must come from
  // the fill.
  data.editRulePreset(5)->name = u"Late";
  // Blank on purpose: whatever is read from it later was written by the store.
  UserSlotData stored;
  data.storeIntoSlotRecord(stored);
  EXPECT_EQ(std::u16string(stored.customRulePreset(5).name.units), u"Late");
  for (std::int32_t v = 0; v < 4; ++v) EXPECT_EQ(stored.customRulePreset(5).setting(v), values[v]) << v;
  EXPECT_EQ(std::u16string(stored.customRulePreset(5).password()), u"1234");
  EXPECT_EQ(stored.customRulePresetNumber(), 5);
  // The default preset answers for an index outside.
  EXPECT_EQ(data.rulePreset(14).values[2], 1);
  // Reading outside the list gives a default, but editing there gives null, so a caller of
  // editRulePreset must check the pointer.
  EXPECT_EQ(data.editRulePreset(-1), nullptr);
}

TEST_F(RoomSetupDataTest, TheMenuSettingsBlockCarriesThroughFillAndStoreAndANeverFilledCopyWritesNothing) {
  record_.setFlagAt(1, 1);
  record_.setProfileRegistered(true);
  record_.setFirstName(u"Ilse");
  record_.setMasterGender(1);
  options_.vibration = 0;
  options_.gameOptions[2] = false;
  options_.startPointDialog = 0;
  RoomSetupData data;
  data.fillFromSaveData(record_, options_);
  EXPECT_TRUE(data.menuSettings().multiplayerUnlocked);
  EXPECT_EQ(std::u16string(data.menuSettings().profile.firstName), u"Ilse");
  // Both edits reverse what was filled in (vibration 0 to 1, master 1 to 0), so the store must
  // write the edited copy and not the values it was filled with.
  data.menuSettings().options.vibration = 1;
  data.menuSettings().masterSelection = 0;

  UserSlotData stored;
  UserOptions storedOptions;
  // Set to the opposite of the filled value, so that the false checked below proves the store
  // wrote it.
  storedOptions.gameOptions[2] = true;
  data.storeIntoSlotRecord(stored);
  data.storeIntoOptions(storedOptions);
  EXPECT_EQ(std::u16string(stored.firstName()), u"Ilse");
  EXPECT_TRUE(stored.isProfileRegistered());
  EXPECT_EQ(stored.masterGender(), 0);
  EXPECT_EQ(storedOptions.vibration, 1);
  EXPECT_FALSE(storedOptions.gameOptions[2]);
  EXPECT_EQ(storedOptions.startPointDialog, 0);

  // A copy the save data was never applied to keeps its defaults out of
  // the record: the names and options stay.
  RoomSetupData unfilled;
  unfilled.storeIntoSlotRecord(record_);
  unfilled.storeIntoOptions(options_);
  EXPECT_EQ(std::u16string(record_.firstName()), u"Ilse");
  // Gender 1 and vibration 0 are the values set at the start. The edits of the filled copy went to
  // the other two objects, and the unfilled copy wrote nothing over these.
  EXPECT_EQ(record_.masterGender(), 1);
  EXPECT_EQ(options_.vibration, 0);
}

TEST_F(RoomSetupDataTest, TheOwnRecordTakesTheSelectedHeroOrHeroOne) {
  record_.selectHero(2);
  record_.hero(2).experience = 4400;
  record_.hero(2).onlineCostume = 3;
  options_.setSelectedTitle(1, 3);
  RoomSetupData data;
  data.fillFromSaveData(record_, options_);
  MemberRecord own;
  data.buildOwnMemberData(own);
  // The member record holds the hero's index in the order table, not the hero id, so the expected
  // value goes through heroIndexOf.
  EXPECT_EQ(own.heroIndex, NetTask::heroIndexOf(2));
  EXPECT_EQ(own.experience, 4400);
  EXPECT_EQ(own.onlineCostume, 3);
  EXPECT_EQ(own.titleIds[1], 3);
  // The setter takes the unknown hero without correcting it; the fallback to hero 1 happens when
  // the own record is built.
  data.setSelectedHero(99);  // not in the hero order table
  data.buildOwnMemberData(own);
  EXPECT_EQ(own.heroIndex, NetTask::heroIndexOf(1));
}

TEST_F(RoomSetupDataTest, PresetsAndCountersCarryThroughAndTheOwnRecordTakesTheSelectedActiveSkills) {
  // Hero 2's level-1 skills of the hero table: groups 1 and 2 (a level-10
  // skill and hero 1's do not count).
  addRecordFile(HeroDB::kParameterPath, {ovn::test::heroTable("activeskill", {ovn::test::activeSkillRow(201, "ch002", 1, 1, 1),
                                                                             ovn::test::activeSkillRow(202, "ch002", 10, 1, 2),
                                                                             ovn::test::activeSkillRow(101, "ch001", 1, 3, 1),
                                                                             ovn::test::activeSkillRow(211, "ch002", 1, 2, 1)})});
  HeroDB::createInstance();
  ASSERT_TRUE(load(*HeroDB::getInstance()));
  // Destroys the hero table on every way out of the test, including an ASSERT that returns early.
  // TearDown does not do it.
  struct DropHeroes {
    ~DropHeroes() { HeroDB::destroyInstance(); }
  } dropHeroes;
  record_.selectHero(2);
  HeroRecord& hero = record_.hero(2);
  for (std::int32_t k = 0; k < 4; ++k) {
    // The values 70 to 73 are there to be replaced: after the fill preset 0 must show the hero
    // table's skills instead.
    hero.activePresets[0].skills[k] = 70 + k;  // preset 0 is the hero table's, not the record's
    hero.activePresets[3].skills[k] = 11 + k;
  }
  hero.activePresets[3].name.write(u"Rush");
  // The two selections index different lists: activePreset the hero's own activePresets,
  // installPreset the list the slot record holds outside the heroes.
  hero.activePreset = 3;
  hero.installPreset = 4;
  hero.loadout.openSlots = 5;
  InstallSkillPreset& install = record_.installSkillPreset(4);
  install.loadout.pairs[2] = {17, 3};
  install.name.write(u"Guard");
  record_.setStockCounter(2, 640);

  RoomSetupData data;
  data.fillFromSaveData(record_, options_);
  EXPECT_EQ(data.heroEntry(2).loadout.openSlots, 5);
  // With 14 presets the valid indices are 0 to 13, so the 14 used at the end of this test is the
  // first one outside.
  ASSERT_EQ(data.heroEntry(2).activePresets.size(), 14u);
  // The level-1 skills of groups 1 and 2 take the first two places, and places without a skill
  // hold 0.
  EXPECT_EQ(data.heroEntry(2).activePresets[0].skills, (std::vector<std::int32_t>{201, 211, 0, 0}));
  // The argument is the hero id. The preset is found through that hero's selection: 3 here, and 4
  // for the install preset below.
  EXPECT_EQ(data.activeSkillPreset(2).name, u"Rush");
  EXPECT_EQ(data.installSkillPreset(2).name, u"Guard");
  EXPECT_EQ(data.installSkillPreset(2).loadout.pairs[2].id, 17);
  EXPECT_EQ(data.counter(2), 640);
  MemberRecord own;
  data.buildOwnMemberData(own);
  // Preset 3 holds 11 + k, so places 0 and 3 give 11 and 14.
  EXPECT_EQ(own.activeSkillIds[0], 11);
  EXPECT_EQ(own.activeSkillIds[3], 14);

  data.editInstallPreset(4)->loadout.pairs[2].value = 4;
  data.editInstallPreset(4)->name = u"Guard 2";
  data.editHeroEntry(2)->activePresets[3].skills[1] = 99;
  data.setCounter(0, 5);
  UserSlotData stored;
  data.storeIntoSlotRecord(stored);
  EXPECT_EQ(stored.installSkillPreset(4).loadout.pairs[2].value, 4);
  EXPECT_EQ(std::u16string(stored.installSkillPreset(4).name.text()), u"Guard 2");
  EXPECT_EQ(stored.hero(2).activePresets[3].skills[1], 99);
  EXPECT_EQ(std::u16string(stored.hero(2).activePresets[3].name.text()), u"Rush");
  // The store also writes preset 0, so the record receives the hero table's 211.
  EXPECT_EQ(stored.hero(2).activePresets[0].skills[1], 211);
  EXPECT_EQ(stored.stockCounter(0), 5);
  // The edit touched counter 0 alone; 640 is the filled value carried through.
  EXPECT_EQ(stored.stockCounter(2), 640);

  // Selected indices outside the lists read the defaults.
  data.editHeroEntry(2)->activePreset = 14;
  // One index past the end and one below zero: both are answered with defaults and read nothing
  // out of range.
  data.editHeroEntry(2)->installPreset = -1;
  EXPECT_TRUE(data.activeSkillPreset(2).skills.empty());
  EXPECT_EQ(data.installSkillPreset(2).loadout.openSlots, 1);
  EXPECT_EQ(data.installSkillPreset(2).loadout.pairs[7].id, -1);
  data.buildOwnMemberData(own);
  // The same member record held 11 here after the first build, so building again must overwrite
  // the skills even when the preset is missing.
  EXPECT_EQ(own.activeSkillIds[0], 0);
}

TEST_F(RoomSetupDataTest, OnlinePlayHasEveryItemTheOfflineListsLeaveOutAndTheOwnRecordWearsAndInstallsThem) {
  using ovn::test::itemTableRecord;
  // The online mark is at byte 17 of an ABCODE record but at byte 16 of a DRESS record, hence two
  // builders.
  const auto skill = [](std::int32_t id, bool online, std::int32_t maxLevel) {
    return itemTableRecord("ABCODE").i32(0, id).i8(17, online ? 1 : 0).i32(20, maxLevel);
  };
  const auto dress = [](std::int32_t id, bool online) { return itemTableRecord("DRESS").i32(0, id).i8(16, online ? 1 : 0); };
  // Two of the three items in each table are marked online. The marked ones are packed without
  // gaps, so 303 gets inventory index 1 and dress 42 gets dress index 1.
  addRecordFile(ItemData::kPath, {ovn::test::itemRecordTable("ABCODE", {skill(301, true, 5), skill(302, false, 4), skill(303, true, 3)}),
                                  ovn::test::itemRecordTable("DRESS", {dress(40, true), dress(41, false), dress(42, true)})});
  ItemData* items = ItemData::createInstance();
  // The limit of 1000 rounds makes a load that does not finish fail at the ASSERT below instead of
  // hanging the test.
  for (int frame = 0; frame < 1000 && items->isLoading(); ++frame) settle();
  ASSERT_FALSE(items->isLoading());
  struct DropItems {
    ~DropItems() { ItemData::destroyInstance(); }
  } dropItems;
  record_.selectHero(2);
  record_.hero(2).installPreset = 6;
  SkillLoadout& loadout = record_.installSkillPreset(6).loadout;
  // The first number of a pair is an index into the inventory, not an item id: 1 leads to item
  // 303, and 0 to item 301.
  loadout.pairs[0] = {1, 0};    // 303
  loadout.pairs[1] = {2, 0};    // an empty slot
  loadout.pairs[2] = {600, 0};  // outside the inventory
  loadout.pairs[3] = {0, 0};    // 301
  record_.itemSlotTable(1).entries[0] = {302, 4, 9, 0};  // owned, but offline-listed: not online play's
  record_.selectDress(1, 1);

  RoomSetupData data;
  data.fillFromSaveData(record_, options_);
  const ItemSlotTable& inventory = data.inventory();
  EXPECT_EQ(inventory.entryAt(0).id, 301);
  // The level comes from the item table's maximum, here 5 for item 301, and not from the 4 in the
  // record's own entry.
  EXPECT_EQ(inventory.entryAt(0).level, 5);
  EXPECT_EQ(inventory.entryAt(0).flags & ItemSlotTable::kFlagAdded, 0u);
  EXPECT_EQ(inventory.entryAt(1).id, 303);
  EXPECT_EQ(inventory.entryAt(2).id, 0);
  // The dress list keeps its full 200 places, with two of them filled; the rest read as dress 0.
  ASSERT_EQ(data.dressCount(), 200);
  EXPECT_EQ(data.dressAt(0).dressId, 40);
  EXPECT_EQ(data.dressAt(1).dressId, 42);
  EXPECT_EQ(data.dressAt(1).flags & DressInstance::kMade, 0);
  EXPECT_EQ(data.dressAt(2).dressId, 0);
  EXPECT_EQ(data.selectedDressIndex(), 1);

  MemberRecord own;
  data.buildOwnMemberData(own);
  EXPECT_EQ(own.dressId, 42);
  // Pairs 0 and 3 resolve to 303 and 301 with their maximum levels 3 and 5. Pair 1 points at an
  // empty slot and pair 2 at index 600, so both give 0. The unset pairs give 0 as well.
  const std::int32_t ids[8] = {303, 0, 0, 301, 0, 0, 0, 0};
  const std::uint8_t levels[8] = {3, 0, 0, 5, 0, 0, 0, 0};
  for (std::int32_t k = 0; k < 8; ++k) {
    EXPECT_EQ(own.installSkillIds[k], ids[k]) << k;
    EXPECT_EQ(own.installSkillLevels[k], levels[k]) << k;
  }
  // Set by hand so that the next build has something to clear; otherwise the check on the flag
  // would prove nothing.
  own.flags |= MemberRecord::kFlagDress;
  // 200 is one past the last dress index, so no dress can be found.
  data.setSelectedDress(200);
  data.buildOwnMemberData(own);
  EXPECT_EQ(own.dressId, 0);
  EXPECT_EQ(own.flags & MemberRecord::kFlagDress, 0u);

  data.setSelectedDress(0);
  UserSlotData stored;
  data.storeIntoSlotRecord(stored);
  // The online inventory replaces the entry with item 302 that the source record had in table 1.
  EXPECT_EQ(stored.itemSlotTable(1).entries[0].id, 301);
  EXPECT_EQ(stored.itemSlotTable(1).entries[1].level, 3);
  EXPECT_EQ(stored.itemSlotTable(0).entries[0].id, 0);  // the offline table is not touched
  // The record keeps a dress in encoded form, so it is decoded before its id is compared.
  EXPECT_EQ(decodeDressEntry(stored.fetchDress(1, 1)).dressId, 42);
  EXPECT_EQ(stored.selectedDress(1), 0);
}

TEST_F(RoomSetupDataTest, AHeroWearsItsOwnedDefaultAndFreeCostumesAndTheOwnRecordCarriesTheOnlineRecord) {
  CostumeManager* costumes = CostumeManager::createInstance();
  struct DropCostumes {
    ~DropCostumes() { CostumeManager::destroyInstance(); }
  } dropCostumes;
  // Adds a costume to hero 2 and returns the CRC of its id text, the value by which the save
  // record and the filled hero entry know the costume.
  const auto add = [&](const char* idText, std::uint32_t flags) {
    CostumeEntry entry;
    std::strncpy(entry.idText, idText, sizeof(entry.idText) - 1);
    entry.flags = flags;
    costumes->addEntry(2, entry);
    return ovn::crc32String(idText);
  };
  const std::uint32_t basic = add("c002_00", CostumeManager::kFlagDefault);
  const std::uint32_t owned = add("c002_01", 0);
  const std::uint32_t locked = add("c002_02", 0);
  const std::uint32_t free = add("c002_03", CostumeManager::kFlagUnlocked);
  // Ownership is given to this costume alone. c002_02 has neither a flag nor ownership and must be
  // missing from the list.
  record_.setHeroItemFlag(2, owned);
  // Takes the character at position 0, so that its uses and wins are the first values of their
  // blocks in the battle data.
  const std::int32_t first = playableCharaIdAt(0);
  options_.setOnlineTotal(0, 7);
  options_.setCharaUses(first, 5);
  options_.setCharaWins(first, 3);

  RoomSetupData data;
  data.fillFromSaveData(record_, options_);
  std::vector<std::int32_t> listed;
  for (const CostumeSetupEntry& costume : data.heroEntry(2).costumes) {
    listed.push_back(costume.costumeId);
    EXPECT_EQ(costume.flag.value, 2);
  }
  // The order is checked too: the costumes come in the order they were added, with the locked one
  // left out.
  EXPECT_EQ(listed, (std::vector<std::int32_t>{static_cast<std::int32_t>(basic), static_cast<std::int32_t>(owned),
                                               static_cast<std::int32_t>(free)}));
  (void)locked;

  MemberRecord own;
  data.buildOwnMemberData(own);
  std::int32_t values[3] = {};
  // The online total is at offset 0, the uses start at 36 and the wins 128 bytes later, at 164.
  // The numbers 7, 5 and 3 differ, so a mixed-up block would show.
  std::memcpy(&values[0], own.battleData, 4);
  std::memcpy(&values[1], own.battleData + 36, 4);
  std::memcpy(&values[2], own.battleData + 36 + 128, 4);
  EXPECT_EQ(values[0], 7);
  EXPECT_EQ(values[1], 5);
  EXPECT_EQ(values[2], 3);
}

}  // namespace
}  // namespace vask::test
