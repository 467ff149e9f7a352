// The costume registry: ids from the id text, duplicates ignored, lookups by
// id and index, and the event pictures the 2D event scenes read.

#include "game/chara/kind/costume_manager.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "engine/core/name_id.h"
#include "game/chara/kind/hero_chara_id.h"

namespace vask {
namespace {

CostumeEntry costume(const char* idText, const char* chrFile) {
  CostumeEntry entry;
  std::snprintf(entry.idText, sizeof(entry.idText), "%s", idText);
  std::snprintf(entry.chrPath, sizeof(entry.chrPath), "resource/common/character/%s", chrFile);
  entry.flags = CostumeManager::kFlagUnlocked;
  return entry;
}

class CostumeManagerTest : public ::testing::Test {
protected:
  void SetUp() override { manager_ = CostumeManager::createInstance(); }
  void TearDown() override { CostumeManager::destroyInstance(); }
  CostumeManager* manager_ = nullptr;
};

TEST_F(CostumeManagerTest, RegistersByIdTextAndIgnoresDuplicates) {
  ASSERT_NE(manager_, nullptr);
  EXPECT_EQ(CostumeManager::createInstance(), manager_);
  manager_->addCostume(1, costume("ch001_c00", "ch001.chr"));
  manager_->addCostume(1, costume("ch001_c01", "ch001_01.chr"));
  manager_->addCostume(5, costume("ch001_c00", "other.chr"));  // same id text: ignored
  ASSERT_EQ(manager_->getCostumeCount(), 2u);

  const std::uint32_t second = ovn::crc32String("ch001_c01");
  EXPECT_EQ(manager_->getCostumeIdAt(1), second);
  EXPECT_EQ(manager_->getCostumeIdAt(2), 0u);
  EXPECT_EQ(manager_->getCostumeIdAt(-1), 0u);
  EXPECT_EQ(manager_->getCostumeCharaId(ovn::crc32String("ch001_c00")), 1);
  EXPECT_STREQ(manager_->findEntry(ovn::crc32String("ch001_c00"))->chrPath, "resource/common/character/ch001.chr");
  EXPECT_STREQ(manager_->getCostumeIdText(second), "ch001_c01");
  // The id 0 and unknown ids miss.
  EXPECT_EQ(manager_->findEntry(0), nullptr);
  EXPECT_EQ(manager_->getCostumeCharaId(12345), -1);
  EXPECT_EQ(manager_->getCostumeIdText(0), nullptr);

  // A text that fills its field is cut, never read past.
  CostumeEntry full = costume("", "x.chr");
  for (char& c : full.idText) c = 'k';
  manager_->addCostume(2, full);
  const std::uint32_t cut = manager_->getCostumeIdAt(2);
  EXPECT_EQ(cut, ovn::crc32String(std::string(31, 'k').c_str()));
  EXPECT_STREQ(manager_->getCostumeIdText(cut), std::string(31, 'k').c_str());
}

TEST_F(CostumeManagerTest, EventPicturesNeedTheirFlag) {
  CostumeEntry withPictures = costume("ch002_c01", "ch002_01.chr");
  withPictures.eventPictures.push({ovn::SimpleString("ev_body"), 0});
  withPictures.eventPictures.push({ovn::SimpleString("ev_face_a"), 3});
  withPictures.eventPictures.push({ovn::SimpleString("ev_face_b"), 4});
  CostumeEntry unflagged = withPictures;
  std::snprintf(unflagged.idText, sizeof(unflagged.idText), "ch002_c02");
  withPictures.flags |= CostumeManager::kFlagEventPictures;
  manager_->addCostume(2, withPictures);
  manager_->addCostume(2, unflagged);

  const std::uint32_t id = ovn::crc32String("ch002_c01");
  EXPECT_STREQ(manager_->getEventBodyTexture(id), "ev_body");
  EXPECT_EQ(manager_->getEventFaceCount(id), 2);
  EXPECT_EQ(manager_->getEventFaceType(id, 1), 4);
  EXPECT_STREQ(manager_->getEventFaceTexture(id, 0), "ev_face_a");
  EXPECT_EQ(manager_->getEventFaceType(id, 2), -1);
  EXPECT_EQ(manager_->getEventFaceTexture(id, -1), nullptr);

  const std::uint32_t off = ovn::crc32String("ch002_c02");
  EXPECT_EQ(manager_->getEventBodyTexture(off), nullptr);
  EXPECT_EQ(manager_->getEventFaceCount(off), -1);
  EXPECT_EQ(manager_->getEventFaceType(off, 0), -1);
  EXPECT_EQ(manager_->getEventFaceTexture(off, 0), nullptr);
}

TEST_F(CostumeManagerTest, DefaultAndValidCostumesOfACharacter) {
  CostumeEntry plain = costume("ch003_c01", "ch003_01.chr");
  CostumeEntry preferred = costume("ch003_c00", "ch003.chr");
  preferred.flags |= CostumeManager::kFlagDefault;
  CostumeEntry secondDefault = costume("ch003_c02", "ch003_02.chr");
  secondDefault.flags |= CostumeManager::kFlagDefault;
  manager_->addCostume(3, plain);
  manager_->addCostume(3, preferred);
  manager_->addCostume(3, secondDefault);
  manager_->addCostume(4, costume("ch004_c00", "ch004.chr"));

  const std::uint32_t first = ovn::crc32String("ch003_c00");
  EXPECT_EQ(manager_->getDefaultCostume(3), first);  // the first with the bit, in registry order
  EXPECT_EQ(manager_->getDefaultCostume(4), 0u);     // none with the bit
  EXPECT_EQ(manager_->getDefaultCostume(99), 0u);    // no costume at all
  EXPECT_TRUE(manager_->isDefaultCostume(first));
  EXPECT_FALSE(manager_->isDefaultCostume(ovn::crc32String("ch003_c01")));
  EXPECT_FALSE(manager_->isDefaultCostume(0));

  EXPECT_TRUE(manager_->hasCostume(3, ovn::crc32String("ch003_c01")));
  EXPECT_FALSE(manager_->hasCostume(4, ovn::crc32String("ch003_c01")));  // another character's
  EXPECT_FALSE(manager_->hasCostume(3, 0));
  EXPECT_FALSE(manager_->hasCostume(3, 12345));
}

TEST(CharaKindIds, InternalNames) {
  struct Case {
    std::int32_t id;
    const char* name;
  };
  const Case cases[] = {{1, "CORVIA"},       {16, "SELWYN"},         {17, "BRANNOC LARVA"}, {21, "ch021_TOVRIN"},
                        {294, "ch294_BERSER"}, {601, "ENEMY_B2"},    {602, "ENEMY_B1"},     {701, "BOSS_ROBO"},
                        {302, "MASTER_FEMALE"}, {18, "NULL"},        {290, "NULL"},         {-1, "NULL"},
                        {0, "NULL"}};
  for (const Case& c : cases) EXPECT_STREQ(charaIdName(c.id), c.name) << c.id;
}

}  // namespace
}  // namespace vask
