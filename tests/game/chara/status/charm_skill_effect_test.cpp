// The charm skills' effects made resident: the files of a dress's charm
// skills (each once), or of every charm skill, under the player's container
// name; a new load lets the previous container go.

#include "game/chara/status/charm_skill_effect.h"

#include <gtest/gtest.h>

#include <string>

#include "game/database/item_data.h"
#include "tests/game/resource/effect_pool_fixture.h"
#include "tests/support/item_table_writer.h"

namespace vask {
namespace {

using ovn::test::DbRecord;
using ovn::test::itemRecordTable;
using ovn::test::itemTableRecord;

DbRecord charmSkill(std::int32_t id, const char* effect) {
  return itemTableRecord("CHARMSKILL").i32(0, id).text(32, effect);
}
DbRecord dress(std::int32_t id, std::int32_t a, std::int32_t b, std::int32_t c, std::int32_t d) {
  return itemTableRecord("DRESS").i32(0, id).i32(48, a).i32(52, b).i32(56, c).i32(60, d);
}

class CharmSkillEffectTest : public ::testing::Test, protected EffectPoolFixture {
protected:
  void SetUp() override {
    setUpPool();
    writeTables({});
    pool_ = boot();
    ASSERT_NE(pool_, nullptr);
    // Skills 1 and 2 share an effect file; 3 has its own, 4 none.
    addMemoryFile(ItemData::kPath,
                  ovn::test::writeKeyedRecordFile(
                      10, {itemRecordTable("CHARMSKILL", {charmSkill(1, "eff_shared"), charmSkill(2, "eff_shared"),
                                                          charmSkill(3, "eff_own"), charmSkill(4, "")}),
                           itemRecordTable("DRESS", {dress(10, 3, 0, 1, 0), dress(11, 1, 2, 0, 0),
                                                     dress(12, 4, 0, 0, 0)})})
                      .bytes);
    for (const char* name : {"eff_shared", "eff_own"}) {
      addMemoryFile(effectPath(name, "efp"), {'E', 'F', 'P'});
    }
    ItemData* items = ItemData::createInstance();
    ASSERT_NE(items, nullptr);
    for (int frame = 0; frame < 1000 && items->isLoading(); ++frame) settle();
    bootResidents_ = pool_->residentCount();
  }
  void TearDown() override {
    charm_.release();
    ItemData::destroyInstance();
    tearDownPool();
  }
  const EffectPool::Resident* resident(std::uint32_t id) const {
    for (std::uint32_t i = 0; i < pool_->residentCount(); ++i) {
      if (pool_->resident(i).nameId == id) return &pool_->resident(i);
    }
    return nullptr;
  }

  EffectPool* pool_ = nullptr;
  std::uint32_t bootResidents_ = 0;
  CharmSkillEffect charm_;
};

TEST_F(CharmSkillEffectTest, ADressListsTheFilesOfItsCharmSkillsOnce) {
  ASSERT_TRUE(charm_.load(10, 3, false));
  EXPECT_STREQ(charm_.name(), "CharmSkill");
  ASSERT_EQ(charm_.count(), 2);
  EXPECT_STREQ(charm_.itemName(0), "eff_own");
  EXPECT_STREQ(charm_.itemName(1), "eff_shared");
  const EffectPool::Resident* made = resident(charm_.residentId());
  ASSERT_NE(made, nullptr);
  EXPECT_STREQ(made->name, "CharmSkillEffect_3");
  for (int frame = 0; frame < 1000 && charm_.isLoading(); ++frame) settle();
  EXPECT_FALSE(charm_.isLoading());

  // Loading again lets the first container go and lists this dress only.
  ASSERT_TRUE(charm_.load(11, 4, false));
  EXPECT_EQ(charm_.count(), 1);
  EXPECT_STREQ(charm_.itemName(0), "eff_shared");
  EXPECT_EQ(pool_->residentCount(), bootResidents_ + 1);
  EXPECT_STREQ(resident(charm_.residentId())->name, "CharmSkillEffect_4");
}

TEST_F(CharmSkillEffectTest, NothingToListMakesNoContainer) {
  ASSERT_TRUE(charm_.load(10, 0, false));
  EXPECT_FALSE(charm_.load(0, 1, false));  // releases the previous one too
  EXPECT_EQ(charm_.residentId(), 0u);
  EXPECT_EQ(pool_->residentCount(), bootResidents_);
  EXPECT_FALSE(charm_.load(12, 1, false));  // its only skill has no effect
  EXPECT_FALSE(charm_.load(99, 1, false));  // no such dress
  EXPECT_FALSE(charm_.isLoading());
}

TEST_F(CharmSkillEffectTest, AllListsEveryCharmSkillsFile) {
  ASSERT_TRUE(charm_.load(0, 2, true));
  EXPECT_EQ(charm_.count(), 2);
  EXPECT_TRUE(charm_.isPackage(0));
  EXPECT_STREQ(resident(charm_.residentId())->name, "CharmSkillEffect_2");
}

}  // namespace
}  // namespace vask
