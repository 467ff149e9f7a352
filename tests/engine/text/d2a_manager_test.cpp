// The D2a manager: its texture table, the tag registry it makes with the
// icons of the icon table, and the common message-tag layout.
#include "engine/text/d2a_manager.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/core/error_message.h"
#include "engine/core/load/loader.h"
#include "engine/text/d2a_message.h"
#include "engine/text/text_tag_helper.h"
#include "platform/file/file.h"
#include "tests/support/d2b_writer.h"

namespace ovn {
namespace {

// Every test gets a fresh manager over a live error log and loader. Anything the manager reports
// or loads needs those two, so they are created first and destroyed last.
class D2aManagerTest : public ::testing::Test {
protected:
  void SetUp() override {
    ErrorMessage::create();
    Loader::create();
    D2aManager::create();
    manager_ = D2aManager::getInstance();
    ASSERT_NE(manager_, nullptr);
  }
  void TearDown() override {
    // The reverse of SetUp: the manager goes before the loader makes its last collection, and the
    // error log outlives both. The registry test has already destroyed the manager when it gets
    // here, so destroy() must accept a second call.
    D2aManager::destroy();
    Loader::getInstance()->collect(true);
    Loader::destroy();
    ErrorMessage::destroy();
    platform::file::clearMemoryFiles();
  }
  // Scans the whole log for an entry equal to the text, not merely containing it. Without a log
  // the loop condition fails at once and the answer is false.
  static bool hasNotice(const char* text) {
    const ErrorMessage* errors = ErrorMessage::instance_;
    for (std::uint64_t i = 0; errors && i < errors->count(); ++i) {
      if (errors->entry(i)->equals(text)) return true;
    }
    return false;
  }
  D2aManager* manager_ = nullptr;
};

TEST_F(D2aManagerTest, MakesTheRegistryWithItsSystemTagsAndDestroysIt) {
  // The table is 8 by 2: index 8 in the first place, 2 in the second and -1 each give null. The
  // last valid pair, 7 and 1, gives the address of the slot itself.
  EXPECT_EQ(manager_->getTexture(8, 0), nullptr);
  EXPECT_EQ(manager_->getTexture(0, 2), nullptr);
  EXPECT_EQ(manager_->getTexture(-1, 0), nullptr);
  EXPECT_EQ(manager_->getTexture(7, 1), &manager_->textures[7][1]);
  EXPECT_EQ(manager_->drawEnabled, 1);
  D2aManager::notifySoundTag("se_a");  // no callback: nothing
  const TextTagHelper* helper = TextTagHelper::instance();
  ASSERT_NE(helper, nullptr);
  for (const char16_t* name : {u"ruby", u"center", u"mestag", u"fade"}) EXPECT_NE(helper->findTag(name), nullptr);
  // No icon table in the tree: no icons, nothing loading.
  EXPECT_EQ(helper->iconCount(), 0u);
  EXPECT_FALSE(manager_->isLoading());
  // The registry goes with the manager, so from here neither helper nor manager_ may be
  // dereferenced; the check asks instance() again.
  D2aManager::destroy();
  EXPECT_EQ(TextTagHelper::instance(), nullptr);
}

TEST_F(D2aManagerTest, IconLinesMakeEntriesAndCommentsAndOtherLinesAreSkipped) {
  TextTagHelper* helper = TextTagHelper::instance();
  ASSERT_NE(helper, nullptr);
  const std::string table =
      ";name,file\r\n,icon\r\nother,x\r\nicon,star,ic_star,32,16,1.5,-2,loop,0.5\r\nicon,star,ic_b,8,8,0,0,,\r\n";
  helper->loadIconTable(table.data(), table.size());
  // Both star lines make an entry, duplicates included. The lookup gives the first: 32 by 16, not
  // 8 by 8.
  EXPECT_EQ(helper->iconCount(), 2u);
  TextTagHelper::IconEntry entry{};
  ASSERT_TRUE(helper->findIcon(u"star", entry));
  EXPECT_FLOAT_EQ(entry.size[0], 32.0f);
  EXPECT_FLOAT_EQ(entry.size[1], 16.0f);
  EXPECT_FLOAT_EQ(entry.offset[0], 1.5f);
  EXPECT_FLOAT_EQ(entry.offset[1], -2.0f);
  EXPECT_STREQ(entry.label, "loop");
  EXPECT_FLOAT_EQ(entry.speed, 0.5f);
  EXPECT_NE(entry.task, nullptr);
  EXPECT_NE(helper->findTag(u"icon"), nullptr);
  // A short line keeps speed 1; a truncated table reads what it holds.
  const std::string cut = "icon,moon,ic_moon,4";
  helper->loadIconTable(cut.data(), cut.size());
  // entry still holds the 0.5 of star, so reading 1 below shows that the lookup writes the default
  // speed over it.
  ASSERT_TRUE(helper->findIcon(u"moon", entry));
  EXPECT_FLOAT_EQ(entry.size[0], 4.0f);
  EXPECT_FLOAT_EQ(entry.speed, 1.0f);
}

TEST_F(D2aManagerTest, TheCommonLayoutGivesItsMessageTagsAndAFailedReadIsFalse) {
  EXPECT_FALSE(manager_->loadCommonMsgTagD2a("missing.d2b", "wd_01_02.dds", "wd_01_01.dds"));
  // A failed load leaves no layout behind, and looking up a tag without one gives null rather than
  // failing.
  EXPECT_EQ(manager_->commonMessageTags, nullptr);
  EXPECT_EQ(manager_->findMessageTag(62), nullptr);

  test::D2bLayout layout;
  test::D2bObject tag;
  tag.type = 7;
  tag.uniqueId = 62;
  layout.objects.push_back(tag);
  const std::vector<std::uint8_t> bytes = test::writeD2b(layout);
  platform::file::addMemoryFile("tags.d2b", bytes.data(), bytes.size());
  ASSERT_TRUE(manager_->loadCommonMsgTagD2a("tags.d2b", "", ""));
  const D2aMessage* found = manager_->findMessageTag(62);
  ASSERT_NE(found, nullptr);
  EXPECT_EQ(found->type, D2aCommon::kTypeMessageTag);
  EXPECT_EQ(manager_->findMessageTag(61), nullptr);

  // The first 20 bytes can be read as a file but do not make a whole layout. This failure is also
  // logged under the file's path.
  const std::vector<std::uint8_t> cut(bytes.begin(), bytes.begin() + 20);
  platform::file::addMemoryFile("cut.d2b", cut.data(), cut.size());
  EXPECT_FALSE(manager_->loadCommonMsgTagD2a("cut.d2b", "", ""));
  EXPECT_TRUE(hasNotice("LoadError: cut.d2b"));
}

}  // namespace
}  // namespace ovn
