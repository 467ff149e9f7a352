// The help bar over small layouts of its two parts: ready once both trees
// have loaded, then set up (stopped, the part depths); the key help of a
// kind read from the text database and measured as tagged text, which
// sizes the short underbar; the message that every screen's showCaption
// reaches; the saved state brought back two updates after applyPending;
// the parts shown and hidden one by one, the message's scroll clock and the
// texts read again on refresh.
#include "game/menu/overlay/d2a_scroll_info.h"

#include <gtest/gtest.h>

#include "engine/core/error_message.h"
#include "engine/core/load/loader.h"
#include "engine/core/name_id.h"
#include "engine/text/d2a_message.h"
#include "engine/text/d2a_task.h"
#include "engine/text/font.h"
#include "engine/text/text_database_system.h"
#include "game/ui/d2a_tree.h"
#include "platform/file/file.h"
#include "tests/support/d2b_writer.h"
#include "tests/support/task_frames.h"
#include "tests/support/text_database_writer.h"

namespace vask {
namespace {

using ovn::test::D2bLayout;
using ovn::test::D2bObject;

D2bObject keyed(std::uint16_t type, std::uint16_t id, const char* name) {
  D2bObject o;
  o.type = type;
  o.uniqueId = id;
  o.nameId = ovn::crc32String(name);
  for (int c = 0; c < 5; ++c) o.pos[c] = ovn::test::d2bValue(10.0f);
  for (int c = 0; c < 4; ++c) o.color[c] = ovn::test::d2bValue(255.0f);
  return o;
}

void addLayout(const char* name, const D2bLayout& layout) {
  const std::vector<std::uint8_t> bytes = ovn::test::writeD2b(layout);
  platform::file::addMemoryFile(name, bytes.data(), bytes.size());
}

class D2AScrollInfoTest : public ::testing::Test {
protected:
  void SetUp() override {
    ovn::ErrorMessage::create();
    ovn::Loader::create();
    ovn::Font::create();
    D2bLayout caption;
    caption.objects = {keyed(1, 1, "m_caption_00"), keyed(2, 2, "n_line_back"), keyed(2, 3, "n_line_front"),
                       keyed(2, 4, "n_icon_anim")};
    caption.objects[0].text.push_back({0, u"", 0});
    addLayout("com_p_caption_00.d2b", caption);
    D2bLayout underbar;
    D2bObject reference = keyed(5, 3, "com_p_keyhelp_underbar_00");
    reference.refType = 1;
    reference.file = "com_p_keyhelp_underbar_00";
    underbar.objects = {keyed(2, 1, "t_underbar_00"), keyed(2, 2, "t_underbar_01"), reference};
    addLayout("com_g_underbar_00.d2b", underbar);
    D2bLayout keyHelp;
    keyHelp.objects = {keyed(1, 1, "m_msg_00")};
    keyHelp.objects[0].text.push_back({0, u"", 0});
    addLayout("com_p_keyhelp_underbar_00.d2b", keyHelp);
    root_ = new ("Root") ovn::TaskBase(nullptr, "Root", 0, 0);
    bar_ = D2AScrollInfo::createInstance(root_);
    ASSERT_NE(bar_, nullptr);
  }
  void TearDown() override {
    root_->destroyNow();
    EXPECT_EQ(D2AScrollInfo::getInstance(), nullptr);
    EXPECT_EQ(D2ABaseTask::getHelpBar(), nullptr);
    ovn::TextDatabaseSystem::destroyInstance();
    ovn::Font::destroy();
    ovn::Loader::getInstance()->collect(true);
    ovn::Loader::destroy();
    ovn::ErrorMessage::destroy();
    platform::file::clearMemoryFiles();
  }
  void frame() {
    ovn::Loader::getInstance()->update();
    ovn::test::runExecuteFrame(root_);
  }
  void ready() {
    for (int i = 0; i < 50 && !bar_->isActive(); ++i) frame();
    ASSERT_TRUE(bar_->isActive());
  }
  static float depth(ovn::D2aTask* task, const char* name) {
    return task->data().findObjectByHash(ovn::crc32String(name))->varPos.channels[4].keyAt(0)->value;
  }
  static bool visible(ovn::D2aTask* task, const char* name) {
    return (task->data().findObjectByHash(ovn::crc32String(name))->flags & ovn::D2aCommon::kFlagHidden) == 0;
  }
  const ovn::D2aMessage* captionText() const {
    return static_cast<const ovn::D2aMessage*>(bar_->part(0)->data().findObjectByHash(ovn::crc32String("m_caption_00")));
  }
  const ovn::D2aMessage* keyHelpText() const {
    return static_cast<const ovn::D2aMessage*>(bar_->keyHelpChild()->data().findObjectByHash(ovn::crc32String("m_msg_00")));
  }

  ovn::TaskBase* root_ = nullptr;
  D2AScrollInfo* bar_ = nullptr;
};

TEST_F(D2AScrollInfoTest, ReadyOnceBothPartsHaveLoadedWithTheirStartValues) {
  EXPECT_EQ(D2AScrollInfo::createInstance(root_), bar_);
  EXPECT_EQ(D2ABaseTask::getHelpBar(), bar_);
  ready();
  ovn::D2aTask* caption = bar_->part(0);
  EXPECT_EQ(depth(caption, "n_line_back"), 4990.0f);
  EXPECT_EQ(depth(caption, "m_caption_00"), -9990.0f);
  EXPECT_EQ(bar_->part(1)->data().root.varPos.channels[4].keyAt(0)->value, -140.0f);
  EXPECT_FALSE(bar_->part(1)->flags_ & ovn::D2aTask::kFlagPlaying);
  ASSERT_NE(bar_->keyHelpChild(), nullptr);
  bar_->setCaptionDepth(-5000.0f);
  bar_->setIconDepth(-5001.0f);
  EXPECT_EQ(depth(caption, "m_caption_00"), -5000.0f);
  EXPECT_EQ(depth(caption, "n_icon_anim"), -5001.0f);
  bar_->resetPartValues();
  EXPECT_EQ(depth(caption, "n_icon_anim"), -9990.0f);
  EXPECT_EQ(bar_->part(2), nullptr);
}

TEST_F(D2AScrollInfoTest, KeyHelpOfAKindIsMeasuredAsTaggedText) {
  ovn::TextDatabaseSystem* texts = ovn::TextDatabaseSystem::createInstance();
  const std::vector<std::uint8_t> file =
      ovn::test::writeTextDatabase({{"SYS_MENU_DIALOG_keyhelp_01", u"<key_b>ok"}});
  ASSERT_TRUE(texts->addLoadedFile(file.data(), file.size()));
  ready();
  bar_->setKeyHelpByKind(1);
  EXPECT_EQ(bar_->keyHelpId(), ovn::crc32String("SYS_MENU_DIALOG_keyhelp_01"));
  EXPECT_TRUE(keyHelpText()->varString.channels[0].keyAt(0)->value.equals(u"<key_b>ok"));
  const float expected = measureTaggedTextWidth(ovn::SimpleStringWide(u"<key_b>ok"), 32.0f, keyHelpText());
  EXPECT_GE(expected, 40.0f);  // the tag's icon
  EXPECT_EQ(bar_->keyHelpWidth(), expected);
  // No message: the short bar, as wide as the key help.
  ovn::D2aTask* underbar = bar_->part(1);
  EXPECT_FALSE(visible(underbar, "t_underbar_00"));
  EXPECT_TRUE(visible(underbar, "t_underbar_01"));
  EXPECT_EQ(underbar->data().findObjectByHash(ovn::crc32String("t_underbar_01"))->varPos.channels[2].keyAt(0)->value,
            155.0f + expected);
  // A kind outside 0 to 3 empties the key help.
  bar_->setKeyHelpByKind(4);
  EXPECT_EQ(bar_->keyHelpId(), 0u);
  EXPECT_EQ(keyHelpText()->varString.channels[0].keyAt(0)->value.length(), 0u);
}

TEST_F(D2AScrollInfoTest, ScreensCaptionsReachTheMessageAndTheSavedStateComesBack) {
  ovn::TextDatabaseSystem::createInstance();
  ready();
  auto* screen = new ("Screen") D2AManualBaseTask(root_, "Screen", 0, 0);
  screen->showCaption(ovn::SimpleStringWide(u"first"));
  EXPECT_TRUE(bar_->message().equals(u"first"));
  EXPECT_TRUE(visible(bar_->part(1), "t_underbar_00"));
  EXPECT_FALSE(visible(bar_->part(1), "t_underbar_01"));
  bar_->setKeyHelpByKind(0);  // saves "first" and no key help
  bar_->setMessageText(ovn::SimpleStringWide(u"second"));
  bar_->applyPending(D2AScrollInfo::kRestoreMessage | D2AScrollInfo::kRestoreKeyHelp, false);
  frame();
  EXPECT_TRUE(bar_->message().equals(u"second"));
  frame();
  EXPECT_TRUE(bar_->message().equals(u"first"));
  EXPECT_EQ(bar_->keyHelpId(), 0u);
  bar_->clearMessage();
  EXPECT_TRUE(bar_->message().empty());
  EXPECT_FALSE(visible(bar_->part(1), "t_underbar_00"));
}

TEST_F(D2AScrollInfoTest, AMenuNumberPathNamesTheCaptionKeyHelpAndMessageTexts) {
  struct Case {
    std::int32_t path[4];
    const char* header;
  } cases[] = {
      {{5, -1, -1, -1}, "SYS_MENU_5_HEADER"},
      {{3, 9, -1, -1}, "SYS_MENU_3-9_HEADER"},
      {{5, 5, 1, -1}, "SYS_MENU_5-5-1_HEADER"},
      {{8, 2, 1, 4}, "SYS_MENU_8-2-1-4_HEADER"},
      {{2, -1, 7, 7}, "SYS_MENU_2_HEADER"},  // a negative number ends the path
  };
  for (const Case& c : cases) {
    EXPECT_EQ(D2AScrollInfo::menuTextId(c.path, D2AScrollInfo::kHeader), ovn::crc32String(c.header)) << c.header;
  }
  const D2AScrollInfo::MenuPath empty = {-1, 5, 5, 5};
  EXPECT_EQ(D2AScrollInfo::menuTextId(empty, D2AScrollInfo::kHeader), 0u);
  const D2AScrollInfo::MenuPath room = {5, 5, 1, -1};
  EXPECT_EQ(D2AScrollInfo::menuTextId(room, D2AScrollInfo::kKeyHelp), ovn::crc32String("SYS_MENU_5-5-1_KEYHELP"));
  EXPECT_EQ(D2AScrollInfo::menuTextId(room, D2AScrollInfo::kInfo), ovn::crc32String("SYS_MENU_5-5-1_INFO"));

  ovn::TextDatabaseSystem* texts = ovn::TextDatabaseSystem::createInstance();
  const std::vector<std::uint8_t> file = ovn::test::writeTextDatabase({{"SYS_MENU_5-5-1_HEADER", u"Custom room"},
                                                                       {"SYS_MENU_5-5-1_KEYHELP", u"back"},
                                                                       {"SYS_MENU_5-5-1_INFO", u"Pick a rule"},
                                                                       {"SYS_MENU_3-9_HEADER", u"Result"}});
  ASSERT_TRUE(texts->addLoadedFile(file.data(), file.size()));
  ready();
  bar_->setCaption(room);
  EXPECT_TRUE(captionText()->varString.channels[0].keyAt(0)->value.equals(u"Custom room"));
  EXPECT_EQ(bar_->captionPath()[2], 1);
  bar_->setKeyHelp(room);
  EXPECT_EQ(bar_->keyHelpId(), ovn::crc32String("SYS_MENU_5-5-1_KEYHELP"));
  bar_->showMessageForPath(room);
  EXPECT_TRUE(bar_->message().equals(u"Pick a rule"));
  // The saved caption comes back with the restore; a path without texts
  // empties the message and the caption.
  bar_->saveState();
  bar_->setCaptionPath(3, 9, -1, -1);
  EXPECT_TRUE(captionText()->varString.channels[0].keyAt(0)->value.equals(u"Result"));
  bar_->showMessageForPath(bar_->captionPath());
  EXPECT_TRUE(bar_->message().empty());
  bar_->applyPending(D2AScrollInfo::kRestoreCaption, true);
  EXPECT_TRUE(captionText()->varString.channels[0].keyAt(0)->value.equals(u"Custom room"));
  bar_->setCaption(empty);
  EXPECT_EQ(captionText()->varString.channels[0].keyAt(0)->value.length(), 0u);
}

TEST_F(D2AScrollInfoTest, ShowAndHideTouchOnlyThePartsTheirFlagsName) {
  ready();
  struct Step {
    bool show;
    bool caption;
    bool message;
    bool captionShown;
    bool messageShown;
  } steps[] = {
      {true, false, true, false, true},  {true, true, false, true, true},   {false, true, false, false, true},
      {false, false, false, false, true}, {true, false, false, false, true}, {false, true, true, false, false},
  };
  for (const Step& s : steps) {
    if (s.show) {
      bar_->show(s.caption, s.message);
    } else {
      bar_->hide(s.caption, s.message);
    }
    EXPECT_EQ(bar_->isCaptionShown(), s.captionShown);
    EXPECT_EQ(bar_->isMessageShown(), s.messageShown);
  }
  bar_->show(true, true);
  EXPECT_TRUE(bar_->areAllPartsVisible());
}

TEST_F(D2AScrollInfoTest, TheMessageScrollsWhileShownAndRestarts) {
  ready();
  bar_->setMessageText(ovn::SimpleStringWide(u"news"));
  frame();
  EXPECT_EQ(bar_->scrollTime(), 0.0f);  // the message part is hidden
  bar_->show(false, true);
  frame();
  frame();
  EXPECT_FLOAT_EQ(bar_->scrollTime(), 2.0f / 30.0f);
  bar_->restartScroll();
  EXPECT_EQ(bar_->scrollTime(), 0.0f);
  frame();
  bar_->setMessageText(ovn::SimpleStringWide(u"other"));
  EXPECT_EQ(bar_->scrollTime(), 0.0f);
  frame();
  bar_->clearMessage();
  frame();
  EXPECT_EQ(bar_->scrollTime(), 0.0f);  // nothing scrolls without a message
  bar_->restartScroll();
  EXPECT_EQ(bar_->scrollTime(), 0.0f);
}

TEST_F(D2AScrollInfoTest, RefreshReadsTheCaptionAndKeyHelpAgain) {
  ovn::TextDatabaseSystem* texts = ovn::TextDatabaseSystem::createInstance();
  ready();
  const D2AScrollInfo::MenuPath room = {5, 5, 1, -1};
  bar_->setCaption(room);
  bar_->setKeyHelp(room);
  EXPECT_EQ(captionText()->varString.channels[0].keyAt(0)->value.length(), 0u);
  const std::vector<std::uint8_t> file =
      ovn::test::writeTextDatabase({{"SYS_MENU_5-5-1_HEADER", u"Custom room"}, {"SYS_MENU_5-5-1_KEYHELP", u"back"}});
  ASSERT_TRUE(texts->addLoadedFile(file.data(), file.size()));
  bar_->refresh();
  EXPECT_TRUE(captionText()->varString.channels[0].keyAt(0)->value.equals(u"Custom room"));
  EXPECT_TRUE(keyHelpText()->varString.channels[0].keyAt(0)->value.equals(u"back"));
  EXPECT_GT(bar_->keyHelpWidth(), 0.0f);
}

}  // namespace
}  // namespace vask
