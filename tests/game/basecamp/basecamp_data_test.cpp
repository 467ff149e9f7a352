// The home base's working copy of a user record: what a load takes from the
// record, what a save writes back, and the new-entry counts of the menus.

#include "game/basecamp/data/basecamp_data.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "game/chara/kind/command_list.h"
#include "game/chara/kind/costume_manager.h"
#include "game/database/item_data.h"
#include "game/save/playable_chara.h"
#include "tests/game/database/database_fixture.h"
#include "tests/support/item_table_writer.h"

namespace vask::test {
namespace {

// Each test starts from a fresh new-game record and a command list that maps every index to itself
// except 7, which gives 0. Tests change the record, load a copy from it, alter the copy, save, and
// then read the record again.
class BasecampDataTest : public DatabaseFixture {
protected:
  void SetUp() override {
    DatabaseFixture::SetUp();
    record_ = std::make_unique<UserSlotData>();
    record_->resetForNewGame();
    // Every main hero but 7 is known.
    CommandList::createInstance()->fill(31, [](std::int32_t index) { return index == 7 ? 0 : index; });
  }
  // The costume and item managers are created only by some tests but destroyed after each one, so
  // destroyInstance has to accept that there is no instance. The base fixture is torn down last,
  // mirroring SetUp.
  void TearDown() override {
    CommandList::destroyInstance();
    CostumeManager::destroyInstance();
    ItemData::destroyInstance();
    DatabaseFixture::TearDown();
  }
  // Builds a DRESS table in which row i has id 40 + i, so two rows give dresses 40 and 41. The
  // file is added before the instance is created because loading starts with the creation. A
  // failed assert ends this helper only, not the calling test.
  void loadDresses(std::int32_t count) {
    std::vector<ovn::test::DbRecord> rows;
    for (std::int32_t i = 0; i < count; ++i) rows.push_back(ovn::test::itemTableRecord("DRESS").i32(0, 40 + i));
    addRecordFile(ItemData::kPath, {ovn::test::itemRecordTable("DRESS", rows)});
    ItemData* data = ItemData::createInstance();
    // The load takes several frames; the limit of 1000 turns a load that never ends into a failed
    // assert instead of a hang.
    for (int frame = 0; frame < 1000 && data->isLoading(); ++frame) settle();
    ASSERT_FALSE(data->isLoading());
  }
  std::unique_ptr<UserSlotData> record_;
};

// Team and supports treat an unknown hero differently. The team closes the gap, so 3, 4, 7, 5, 6
// becomes 3, 4, 5, 6, -1, while the supports keep their slots: slot 0 turns to -1 and hero 2 stays
// in slot 1.
TEST_F(BasecampDataTest, UnknownHeroesAreDroppedAndTheTeamPackedToTheFront) {
  const std::int32_t team[5] = {3, 4, 7, 5, 6};
  for (std::int32_t i = 0; i < 5; ++i) record_->setPossessionValue(i, team[i]);
  record_->setSupportHeroId(0, 7);
  record_->setSupportHeroId(1, 2);
  record_->selectHero(7);
  record_->setMoney(1234);
  record_->setBasecampValue(9);
  record_->setFlagAt(7, 1);

  BasecampData data;
  data.loadFromUserSlot(*record_, 0);
  const std::int32_t packed[5] = {3, 4, 5, 6, -1};
  for (std::int32_t i = 0; i < 5; ++i) EXPECT_EQ(data.team[i], packed[i]) << i;
  EXPECT_EQ(data.supports[0], -1);
  EXPECT_EQ(data.supports[1], 2);
  // The selected hero 7 is unknown, so the partner falls back to 24.
  EXPECT_EQ(data.menuData.partner, 24);
  EXPECT_EQ(data.qp, 1234);
  EXPECT_EQ(data.carriedValue, 9);
  EXPECT_TRUE(data.flag7);
  EXPECT_FALSE(data.flag3);
  EXPECT_EQ(data.menuData.heroes.count(), 27u);
  EXPECT_EQ(data.menuData.stageResults.count(), 0u);  // stage id 0 loads no results

  // The save writes the packed team and the supports back.
  data.saveToUserSlot(*record_);
  // The record itself changes here: its slot 2 held 7 and now holds 5, and its last slot goes from
  // 6 to -1.
  for (std::int32_t i = 0; i < 5; ++i) EXPECT_EQ(record_->possessionValue(i), packed[i]) << i;
  EXPECT_EQ(record_->supportHeroId(0), -1);
}

// The save limits the amount to 0 through 99999999 on its way into the record. The copy is loaded
// again in each round because the copy's own value is checked only after it has come back from the
// record.
TEST_F(BasecampDataTest, QpIsKeptWithinItsRangeOnSave) {
  BasecampData data;
  for (const auto& [qp, kept] : {std::pair{-5, 0}, std::pair{2000000000, 99999999}, std::pair{77, 77}}) {
    data.qp = qp;
    data.saveToUserSlot(*record_);
    EXPECT_EQ(record_->money(), kept) << qp;
    data.loadFromUserSlot(*record_, 0);
    EXPECT_EQ(data.qp, kept) << qp;
  }
}

// Both copies come from the same record, so whatever they write back must match byte for byte; the
// random bits belong to the copy and must not reach the record.
TEST_F(BasecampDataTest, TwoLoadsDifferOnlyInTheRandomBits) {
  record_->setPossessionValue(0, 3);
  record_->setExperience(3, 500);
  record_->abilityFlag(3, 2).unlock();
  record_->installSkillRecipe(5).flag = 7;  // a byte outside 0 to 2 reads seen
  BasecampData first;
  BasecampData second;
  first.loadFromUserSlot(*record_, 0);
  second.loadFromUserSlot(*record_, 0);
  // The count is asserted first because the loop over the bits would pass unnoticed on an empty
  // list.
  ASSERT_EQ(first.randomBits.count(), 27u);
  for (std::int32_t bit : first.randomBits) EXPECT_TRUE(bit == 0 || bit == 1);
  EXPECT_EQ(first.menuData.iskillRecipes[5].state.value, 2);

  // Both targets start as equal copies of the record, so a difference found later can only come
  // from the two saves.
  auto a = std::make_unique<UserSlotData>(*record_);
  auto b = std::make_unique<UserSlotData>(*record_);
  first.saveToUserSlot(*a);
  second.saveToUserSlot(*b);
  EXPECT_EQ(std::memcmp(a.get(), b.get(), sizeof(UserSlotData)), 0);
  EXPECT_EQ(first.menuData.findHero(3).experience, second.menuData.findHero(3).experience);
  EXPECT_EQ(first.menuData.findHero(3).skillMarks[2].value, 1);
}

// Looking up an id without a record gives a default one with id -1 that callers may write to.
// Those writes must be gone at the next failed lookup and must not be saved.
TEST_F(BasecampDataTest, TheDefaultHeroRecordIsNeitherSharedNorSaved) {
  BasecampData data;
  data.loadFromUserSlot(*record_, 0);
  data.menuData.findHero(99).experience = 500;
  data.menuData.findHero(99).talkHeard[0] = true;
  EXPECT_EQ(data.menuData.findHero(98).experience, 0);
  EXPECT_FALSE(data.menuData.findHero(98).talkHeard[0]);
  EXPECT_EQ(data.menuData.findHero(98).id, -1);
  // Nothing but the default record was changed since the load, so this also demands that loading
  // and saving a new-game record leaves all its bytes as they were.
  auto before = std::make_unique<UserSlotData>(*record_);
  data.saveToUserSlot(*record_);
  EXPECT_EQ(std::memcmp(before.get(), record_.get(), sizeof(UserSlotData)), 0);
}

// partnerOf reads the partner straight from the record and must agree with a full load, fallback
// included. The two are compared with each other, not with fixed ids.
TEST_F(BasecampDataTest, ThePartnerRecordIsWhatTheLoadedCopyHoldsForItsPartner) {
  for (std::int32_t i = 0; i < playableCharaCount(); ++i) {
    const std::int32_t id = playableCharaIdAt(i);
    // Values differ by hero, so a right id paired with another hero's data fails: hero 3 is given
    // 103 and 3000, hero 24 is given 124 and 24000.
    record_->setHeroCostume(id, 100 + id);
    record_->setExperience(id, 1000 * id);
  }
  // Playable, the additional character, the default partner itself, known
  // but not playable (0, 19), unknown (7), outside every list.
  for (const std::int32_t selected : {3, 17, 24, 30, 0, 19, 7, -1, 99}) {
    record_->selectHero(selected);
    MenuUserData copy;
    copy.loadFromUserSlot(*record_, 0);
    const MenuUserData::PartnerRecord partner = MenuUserData::partnerOf(*record_);
    EXPECT_EQ(partner.id, copy.partner) << selected;
    EXPECT_EQ(partner.costume, copy.findHero(copy.partner).costume) << selected;
    EXPECT_EQ(partner.experience, copy.findHero(copy.partner).experience) << selected;
  }
}

// States run from 0 (locked) through 1 (new) to 2 (seen), and a save keeps the further one. Talk 0
// goes from 1 to 2, while talk 1 stays at 2 although the copy says 0.
TEST_F(BasecampDataTest, HeroStatesOnlyAdvanceOnSave) {
  record_->talkFlag(4, 0).unlock();  // new
  record_->talkFlag(4, 1).unlock();
  record_->talkFlag(4, 1).markSeen();  // seen
  BasecampData data;
  data.loadFromUserSlot(*record_, 0);
  MenuHeroRecord& hero = data.menuData.findHero(4);
  // Without this check a missing hero would yield the default record, and the edits below would be
  // lost on save.
  ASSERT_EQ(hero.id, 4);
  EXPECT_EQ(hero.talkUnlocked[0].value, 1);
  hero.talkUnlocked[0].markSeen();  // the page showed it
  hero.talkUnlocked[1].reset();     // a locked copy over seen
  hero.talkHeard[3] = true;         // heard: the rank unlocks
  hero.skillMarks[5].unlock();
  hero.experience = 1200;
  hero.iskillShownLevel = 45;
  data.saveToUserSlot(*record_);
  EXPECT_EQ(record_->talkFlag(4, 0).value, 2);
  EXPECT_EQ(record_->talkFlag(4, 1).value, 2);
  EXPECT_NE(record_->talkValue(4, 3), 0);
  EXPECT_TRUE(record_->talkFlag(4, 3).isUnlocked());
  EXPECT_EQ(record_->abilityFlag(4, 5).value, 1);
  EXPECT_EQ(record_->experience(4), 1200);
  EXPECT_EQ(record_->heroLevel(4, 0), 30);
}

// saveSeenMarks is narrower than a full save: it carries over only the step from 1 to 2.
// Experience stays at 300 despite the copy's 5000, the heard talk is not written, and hero 6 stays
// at 0 because going from 0 to 1 is an unlock.
TEST_F(BasecampDataTest, SeenMarksWriteOnlyTheStepsFromNewToSeen) {
  record_->hero(4).playable.unlock();  // new
  record_->hero(5).playable.unlock();
  record_->talkFlag(4, 2).unlock();
  record_->setExperience(4, 300);
  MenuUserData data;
  data.loadFromUserSlot(*record_, 0);
  MenuHeroRecord& hero = data.findHero(4);
  ASSERT_EQ(hero.unlocked.value, 1);
  hero.unlocked.markSeen();
  hero.talkUnlocked[2].markSeen();
  hero.experience = 5000;
  hero.talkHeard[0] = true;
  data.findHero(6).unlocked.unlock();  // a locked hero the copy says is unlocked
  data.saveSeenMarks(*record_);
  EXPECT_EQ(record_->hero(4).playable.value, 2);
  EXPECT_EQ(record_->talkFlag(4, 2).value, 2);
  EXPECT_EQ(record_->hero(5).playable.value, 1);
  EXPECT_EQ(record_->hero(6).playable.value, 0);
  EXPECT_EQ(record_->experience(4), 300);
  EXPECT_EQ(record_->talkValue(4, 0), 0);
}

TEST_F(BasecampDataTest, ViewedDressesTurnSeenAndNothingIsLockedAgain) {
  // The table has to be loaded before the copy, whose dress list gets one entry per row. The
  // record's flags go by row index, not by dress id.
  loadDresses(2);
  record_->dressFlag(0, 0).unlock();  // dress 40: new
  record_->dressFlag(1, 0).unlock();  // dress 41: seen
  record_->dressFlag(1, 0).markSeen();
  BasecampData data;
  data.loadFromUserSlot(*record_, 0);
  ASSERT_EQ(data.menuData.dressUnlocks.count(), 2u);
  EXPECT_EQ(data.menuData.dressUnlocks[0].id, 40);
  EXPECT_EQ(data.menuData.dressUnlocks[0].state.value, 1);
  EXPECT_EQ(data.menuData.dressUnlocks[1].state.value, 2);
  data.menuData.dressUnlocks[0].state.markSeen();
  data.menuData.dressUnlocks[1].state.reset();
  data.saveToUserSlot(*record_);
  EXPECT_EQ(record_->dressFlag(0, 0).value, 2);
  EXPECT_EQ(record_->dressFlag(1, 0).value, 2);
}

// Rows 128, 129 and 130 are all left out, yet the notice is raised once for the load, not once per
// dress.
TEST_F(BasecampDataTest, DressesFrom128OnAreLeftOutWithOneNotice) {
  loadDresses(131);
  // The counter may already have moved before this test, so only its growth is compared.
  const std::uint64_t notices = ovn::ErrorMessage::instance_->count();
  // The plus variants follow 128 places after the plain ones, so a plain index of 130 would land
  // on this entry (130 - 128 = 2) and count it twice.
  record_->dressRecipe(2, 1).flag = 1;  // the plus variant of dress index 2
  BasecampData data;
  data.loadFromUserSlot(*record_, 0);
  EXPECT_EQ(data.menuData.dressUnlocks.count(), 128u);
  EXPECT_EQ(ovn::ErrorMessage::instance_->count(), notices + 1);
  // Index 130 would read the plus variant of index 2: only the real one
  // counts.
  EXPECT_EQ(data.countNewEntries(BasecampData::kPageDressCraft, true, false), 1);
}

TEST_F(BasecampDataTest, NewEntryCountsByPage) {
  CostumeManager* costumes = CostumeManager::createInstance();
  // Costumes go to hero 24, the partner a new-game record yields, and are added before the load
  // that collects them.
  CostumeEntry extra;
  std::strcpy(extra.idText, "cos_extra");
  extra.flags = CostumeManager::kFlagAdditional;  // unlisted: new
  costumes->addEntry(24, extra);
  CostumeEntry plain;
  std::strcpy(plain.idText, "cos_plain");  // unlisted without a bit: left out
  costumes->addEntry(24, plain);
  record_->abilityFlag(24, 0).unlock();
  record_->abilityFlag(24, 3).unlock();
  UserSlotData::ItemTable& items = record_->itemSlotTable(0);
  items.entries[0] = UserSlotData::ItemSlot{301, 1, 1, 1};
  items.entries[1] = UserSlotData::ItemSlot{302, 1, 2, 2};
  UserSlotData::DressBytes dress;
  dress.bytes[BasecampData::kDressNewByte] = 3;
  record_->storeDress(0, 0, dress);
  dress.bytes[BasecampData::kDressNewByte] = 1;
  record_->storeDress(0, 5, dress);
  dress.bytes[BasecampData::kDressNewByte] = 2;
  record_->storeDress(0, 6, dress);

  BasecampData data;
  data.loadFromUserSlot(*record_, 0);
  ASSERT_EQ(data.menuData.partner, 24);
  struct Case {
    std::int32_t page;
    bool craft;
    std::int32_t count;
  };
  // The figures for page 22 equal the sums of pages 23 to 25: 2 + 0 + 1 = 3 without craft and 2 +
  // 1 + 1 = 4 with it.
  for (const Case& c : {Case{23, false, 2}, Case{24, false, 0}, Case{24, true, 1}, Case{25, false, 1}, Case{22, false, 3},
                        Case{22, true, 4}, Case{26, false, 2}, Case{29, false, 0}, Case{40, true, 0}}) {
    EXPECT_EQ(data.countNewEntries(c.page, c.craft, false), c.count) << c.page << " " << c.craft;
  }
}

// A copy loaded again, over a record with costumes, skills and flags, and
// after its lists were changed by hand, holds what a new copy loaded from
// the second record holds: every hero record and list is read anew.
TEST_F(BasecampDataTest, ALoadOverAnEarlierOneGivesWhatANewCopyLoads) {
  CostumeManager* costumes = CostumeManager::createInstance();
  CostumeEntry extra;
  std::strcpy(extra.idText, "cos_extra");
  extra.flags = CostumeManager::kFlagAdditional;
  costumes->addEntry(24, extra);
  costumes->addEntry(3, extra);
  // The busy record branches off before record_ gets its own team and money, so anything left over
  // from the first load differs from what the second should give.
  auto busy = std::make_unique<UserSlotData>(*record_);
  busy->setPossessionValue(0, 3);
  busy->setExperience(3, 900);
  busy->setAbilityId(3, 1, 77);
  busy->abilityFlag(3, 2).unlock();
  busy->talkFlag(24, 1).unlock();
  busy->setTalkLineValue(24, 1, 1, 1);
  busy->installSkillRecipe(5).flag = 2;
  record_->setPossessionValue(0, 24);
  record_->setMoney(5);

  BasecampData again;
  again.loadFromUserSlot(*busy, 0);
  // These extra entries make the lists longer than any load left them; a load that appended
  // instead of starting over would show up in the counts below.
  again.menuData.heroes[0].costumes.push(MenuHeroRecord::Costume{99, UnlockFlag{1}});
  again.menuData.heroes[1].activeSkills.push(5);
  again.loadFromUserSlot(*record_, 0);
  BasecampData fresh;
  fresh.loadFromUserSlot(*record_, 0);

  // Counts are asserted, not just expected, because the loops index both copies by the fresh
  // copy's length.
  ASSERT_EQ(again.menuData.heroes.count(), fresh.menuData.heroes.count());
  for (std::uint32_t i = 0; i < fresh.menuData.heroes.count(); ++i) {
    const MenuHeroRecord& a = again.menuData.heroes[i];
    const MenuHeroRecord& b = fresh.menuData.heroes[i];
    EXPECT_EQ(a.id, b.id) << i;
    EXPECT_EQ(a.experience, b.experience) << i;
    ASSERT_EQ(a.costumes.count(), b.costumes.count()) << i;
    for (std::uint32_t c = 0; c < b.costumes.count(); ++c) {
      EXPECT_EQ(a.costumes[c].id, b.costumes[c].id) << i;
      EXPECT_EQ(a.costumes[c].state.value, b.costumes[c].state.value) << i;
    }
    ASSERT_EQ(a.activeSkills.count(), b.activeSkills.count()) << i;
    for (std::uint32_t k = 0; k < b.activeSkills.count(); ++k) EXPECT_EQ(a.activeSkills[k], b.activeSkills[k]) << i;
    for (std::int32_t j = 0; j < MenuHeroRecord::kSkillMarks; ++j) {
      EXPECT_EQ(a.skillMarks[j].value, b.skillMarks[j].value) << i;
    }
    for (std::int32_t r = 0; r < MenuHeroRecord::kTalkRanks; ++r) {
      EXPECT_EQ(a.talkUnlocked[r].value, b.talkUnlocked[r].value) << i;
      for (std::int32_t l = 0; l < MenuHeroRecord::kTalkLines; ++l) {
        EXPECT_EQ(a.talkLineHeard[r][l], b.talkLineHeard[r][l]) << i;
      }
    }
  }
  // Only the count can be compared, since the bits are drawn anew on each load; appending would
  // give 54.
  EXPECT_EQ(again.randomBits.count(), 27u);
  EXPECT_EQ(again.team[0], 24);
  EXPECT_EQ(again.qp, 5);
  EXPECT_EQ(again.menuData.iskillRecipes[5].state.value, fresh.menuData.iskillRecipes[5].state.value);
  // What both write back is the same.
  auto a = std::make_unique<UserSlotData>(*record_);
  auto b = std::make_unique<UserSlotData>(*record_);
  // Comparing the saved bytes also covers saved values that the loops above do not look at.
  again.saveToUserSlot(*a);
  fresh.saveToUserSlot(*b);
  EXPECT_EQ(std::memcmp(a.get(), b.get(), sizeof(UserSlotData)), 0);
}

}  // namespace
}  // namespace vask::test
