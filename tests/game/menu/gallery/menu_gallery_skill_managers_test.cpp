// The charm-skill and install-skill galleries' managers over the item
// database of the gallery fixture (sample::kGalleryDresses and
// kGallerySkills): which records they list, in which category or group,
// and how the save's copy's flags reach them and come back.
#include "game/menu/gallery/menu_gallery_charm_skill_manager.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/text/text_database_system.h"
#include "game/basecamp/data/basecamp_data.h"
#include "game/database/item_data.h"
#include "game/menu/gallery/menu_gallery_install_skill_manager.h"
#include "tests/game/database/database_fixture.h"
#include "tests/support/sample_tree.h"
#include "tests/support/text_database_writer.h"

namespace vask::test {
namespace {

namespace sample = ovn::test::sample;

class GallerySkillManagersTest : public DatabaseFixture {
protected:
  void TearDown() override {
    ovn::TextDatabaseSystem::destroyInstance();
    ItemData::destroyInstance();
    DatabaseFixture::TearDown();
  }
  void loadItems() {
    addFile(ItemData::kPath, ovn::test::sampleGalleryItemFile());
    ItemData* data = ItemData::createInstance();
    for (int frame = 0; frame < 1000 && data->isLoading(); ++frame) settle();
    ASSERT_FALSE(data->isLoading());
    std::vector<ovn::test::TextDbEntry> texts;
    for (const sample::GalleryDress& dress : sample::kGalleryDresses) texts.push_back({.key = dress.nameKey, .text = dress.name});
    const std::vector<std::uint8_t> file = ovn::test::writeTextDatabase(texts);
    ASSERT_TRUE(ovn::TextDatabaseSystem::createInstance()->addLoadedFile(file.data(), file.size()));
  }
  static UnlockFlag flag(std::uint8_t value) {
    UnlockFlag out;
    out.value = value;
    return out;
  }
};

std::vector<std::int32_t> dressIds(const MenuGalleryCharmSkillManager& manager) {
  std::vector<std::int32_t> out;
  for (const MenuGalleryCharmSkillManager::Entry& entry : manager.entries()) out.push_back(entry.dress.dressId);
  return out;
}

TEST_F(GallerySkillManagersTest, TheCharmSkillsAreTheListedDressesButTheDefaultBondDressByCategory) {
  loadItems();
  MenuGalleryCharmSkillManager manager;
  ASSERT_TRUE(manager.ensureBuilt());
  // 303 is unlisted, 304 the default dress with a bond.
  EXPECT_EQ(dressIds(manager), (std::vector<std::int32_t>{301, 302, 305}));
  ASSERT_EQ(manager.entryCount(), 3);
  EXPECT_EQ(std::u16string(manager.entry(0)->name.c_str()), u"Field coat");
  // The bond robe is made with the raised bounds, the others are not.
  EXPECT_EQ(manager.entry(1)->dress.flags & DressInstance::kBonus, DressInstance::kBonus);
  EXPECT_EQ(manager.entry(0)->dress.flags & DressInstance::kBonus, 0);
  EXPECT_EQ(manager.entry(0)->unlocked, 0);
  EXPECT_EQ(manager.entry(0)->isNew, 0);
  struct Case {
    std::int32_t category;
    std::int32_t count;
    std::vector<std::int32_t> indexes;  // n = 0, 1, ... then one past
  };
  // D is category 0, EX 4; the only B dress is unlisted: an empty category.
  const Case cases[] = {{5, 3, {0, 1, 2, -1}}, {0, 2, {0, 2, -1}}, {4, 1, {1, -1}}, {2, 0, {-1}}, {1, 0, {-1}}};
  for (const Case& c : cases) {
    EXPECT_EQ(manager.countInCategory(c.category), c.count) << c.category;
    for (std::size_t n = 0; n < c.indexes.size(); ++n) {
      EXPECT_EQ(manager.entryIndexInCategory(c.category, static_cast<std::int32_t>(n)), c.indexes[n]) << c.category << " " << n;
    }
  }
  EXPECT_EQ(manager.entryIndexInCategory(5, -1), -1);
  EXPECT_EQ(manager.entry(3), nullptr);
  manager.clearNew(-1);
  manager.clearNew(3);
}

TEST_F(GallerySkillManagersTest, DressFlagsFollowTheirDressIdAndOnlyWhatWasLookedAtIsGivenBackSeen) {
  loadItems();
  MenuGalleryCharmSkillManager manager;
  manager.ensureBuilt();
  // The copy lists every listed dress, the default bond dress too: by
  // position, 305 would take 304's flag.
  MenuUserData snapshot;
  snapshot.dressUnlocks.push({301, flag(1)});
  snapshot.dressUnlocks.push({302, flag(2)});
  snapshot.dressUnlocks.push({304, flag(1)});
  snapshot.dressUnlocks.push({305, flag(0)});
  manager.loadFlags(snapshot);
  const std::uint8_t expected[3][2] = {{1, 1}, {1, 0}, {0, 0}};  // unlocked, new
  for (std::int32_t i = 0; i < 3; ++i) {
    EXPECT_EQ(manager.entry(i)->unlocked, expected[i][0]) << i;
    EXPECT_EQ(manager.entry(i)->isNew, expected[i][1]) << i;
  }
  manager.storeFlags(snapshot);
  EXPECT_EQ(snapshot.dressUnlocks[0].state.value, 1);
  manager.clearNew(0);
  manager.storeFlags(snapshot);
  const std::uint8_t stored[4] = {2, 2, 1, 0};
  for (std::uint32_t i = 0; i < 4; ++i) EXPECT_EQ(snapshot.dressUnlocks[i].state.value, stored[i]) << i;
  // A dress the copy does not hold stays locked.
  MenuUserData empty;
  manager.loadFlags(empty);
  EXPECT_EQ(manager.entry(0)->unlocked, 0);
}

TEST_F(GallerySkillManagersTest, WithoutTheItemDatabaseNoEntryIsMadeAndANoticeSaysSo) {
  MenuGalleryCharmSkillManager dresses;
  MenuGalleryInstallSkillManager skills;
  const std::uint64_t before = noticeCount();
  EXPECT_FALSE(dresses.build());
  EXPECT_FALSE(skills.build());
  EXPECT_EQ(noticeCount(), before + 2);
  // The pages load all the same, with empty lists.
  EXPECT_TRUE(dresses.ensureBuilt());
  EXPECT_TRUE(skills.ensureBuilt());
  EXPECT_EQ(dresses.entryCount(), 0);
  EXPECT_EQ(skills.entryCount(), 0);
}

TEST_F(GallerySkillManagersTest, TheInstallSkillsAreTheListedOnesByGroupWithTheirFlagsById) {
  loadItems();
  MenuGalleryInstallSkillManager manager;
  ASSERT_TRUE(manager.ensureBuilt());
  // The tree's skill 1 (group 0), then 11 (1), 12 (3) and 14 (2); 13 is
  // unlisted.
  ASSERT_EQ(manager.entryCount(), 4);
  struct Case {
    std::int32_t group;
    std::int32_t count;
    std::vector<std::int32_t> ids;  // n = 0, 1, ... then one past
  };
  const Case cases[] = {{4, 4, {1, 11, 12, 14, -1}}, {0, 1, {1, -1}}, {1, 1, {11, -1}}, {2, 1, {14, -1}}, {3, 1, {12, -1}}};
  for (const Case& c : cases) {
    EXPECT_EQ(manager.countInGroup(c.group), c.count) << c.group;
    for (std::size_t n = 0; n < c.ids.size(); ++n) {
      EXPECT_EQ(manager.idInGroup(c.group, static_cast<std::int32_t>(n)), c.ids[n]) << c.group << " " << n;
    }
  }
  EXPECT_EQ(manager.entryIndexInGroup(3, 0), 2);
  EXPECT_EQ(manager.entryIndexInGroup(4, 4), -1);
  MenuUserData snapshot;
  snapshot.iskillUnlocks.push({12, flag(1)});
  snapshot.iskillUnlocks.push({11, flag(1)});
  manager.loadFlags(snapshot);
  EXPECT_EQ(manager.entry(0)->unlocked, 0);
  EXPECT_EQ(manager.entry(2)->unlocked, 1);
  EXPECT_EQ(manager.entry(2)->isNew, 1);
  manager.clearNew(2);
  manager.storeFlags(snapshot);
  EXPECT_EQ(snapshot.iskillUnlocks[0].state.value, 2);
  EXPECT_EQ(snapshot.iskillUnlocks[1].state.value, 1);
}

}  // namespace
}  // namespace vask::test
