// The option screens' choice list: cursor steps, marking, decision and reset.

#include "game/menu/option/option_list_items.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/core/error_message.h"
#include "engine/core/load/loader.h"
#include "engine/core/name_id.h"
#include "engine/input/pad_buttons.h"
#include "platform/file/file.h"
#include "tests/support/d2b_writer.h"
#include "game/ui/ui_depth.h"
#include "tests/game/flow/menu_pad_fixture.h"
#include "tests/game/ui/d2a_object_reads.h"

namespace vask {
namespace {

class OptionListTest : public test::MenuPadTest {
protected:
  void step(D2aOptionAssignList& list, std::uint64_t bits) {
    pressed(bits, [&] { list.updateCursor(); });
  }
  ovn::D2aTask layout_;
};

TEST_F(OptionListTest, UpAndDownWrapOverTheVisibleEntriesOnly) {
  D2aOptionAssignList list(&layout_);
  ASSERT_EQ(list.itemCount(), 8u);
  list.setMarkedIndex(2);
  list.reset(4);
  EXPECT_EQ(list.markedIndex(), 2u);  // reset keeps it
  step(list, ovn::PAD_KEY_UP);
  EXPECT_EQ(list.cursor(), 3u);
  step(list, ovn::PAD_KEY_DOWN);
  EXPECT_EQ(list.cursor(), 0u);
  step(list, ovn::PAD_KEY_DOWN | ovn::PAD_KEY_UP);  // up wins
  EXPECT_EQ(list.cursor(), 3u);

  // One visible entry never moves; 0 counts as 1 (it wrapped the cursor).
  for (std::uint32_t count : {1u, 0u}) {
    list.reset(count);
    EXPECT_EQ(list.visibleCount(), 1u);
    step(list, ovn::PAD_KEY_UP);
    step(list, ovn::PAD_LS_DOWN);
    EXPECT_EQ(list.cursor(), 0u);
  }
  list.reset(20);
  EXPECT_EQ(list.visibleCount(), 8u);
  list.setMarkedIndex(9);
  EXPECT_EQ(list.markedIndex(), 0u);
}

TEST_F(OptionListTest, UnboundEntriesAreDecidedAtOnceAndResetClearsIt) {
  D2aOptionAssignList none(nullptr);
  EXPECT_EQ(none.itemCount(), 0u);
  none.updateCursor();  // nothing to move over

  D2aOptionAssignList list(&layout_);
  list.reset(3);
  EXPECT_FALSE(list.isDecided());
  list.decide();
  EXPECT_TRUE(list.isDecided());
  list.reset(3);
  EXPECT_FALSE(list.isDecided());

  // The option screens assign a list built on their layout.
  D2aOptionAssignList member;
  list.item(1).value_ = 42;
  member = list;
  EXPECT_EQ(member.itemCount(), 8u);
  EXPECT_EQ(member.item(1).value_, 42);
  EXPECT_EQ(member.visibleCount(), 3u);
  EXPECT_EQ(member.task(), &layout_);
}

TEST_F(OptionListTest, AMarkedNameIsShownInTheMarkedStyleOnlyWithATask) {
  const auto text = [](const ovn::SimpleStringWide& s) { return std::u16string(s.c_str()); };
  D2aOptionCheckItem unbound;
  unbound.setName(u"Hard");
  unbound.setMarked(true);
  EXPECT_EQ(text(unbound.shownName()), u"Hard");

  ovn::D2aTask entry;
  D2aOptionCheckItem item(&entry);
  item.setName(u"Hard");
  item.setMarked(true);
  EXPECT_EQ(text(item.shownName()), u"<$14>Hard</>");
  item.setMarked(false);
  EXPECT_EQ(text(item.shownName()), u"Hard");
  // A long name is cut to the 63 characters of the marked text.
  item.setName(std::u16string(100, u'x').c_str());
  item.setMarked(true);
  EXPECT_EQ(item.shownName().length(), 63u);

  // The press goes on to its release when its label ends (a label the
  // entry lacks ends at once).
  item.setState(3, false, true);
  EXPECT_TRUE(item.isState(3));
  item.update(0.0f);
  EXPECT_TRUE(item.isState(4));
  EXPECT_STREQ(item.labelName(4), "exe_active_btnup");
  EXPECT_STREQ(item.labelName(11), "");
}

// A layout with five entry children: five bound entries, three unbound,
// all eight kept and updated; an entry's name (plain or marked) is what
// its name object shows.
TEST_F(OptionListTest, EntriesBindToTheFirstEightEntryChildrenAndShowTheirNames) {
  ovn::ErrorMessage::create();
  ovn::Loader::create();
  ovn::test::D2bLayout named;
  named.objects = {ovn::test::d2bKeyed(1, 0, "m_name_00_anim", 0, 0, 28, 28, 10)};
  const std::vector<std::uint8_t> entry = ovn::test::writeD2b(named);
  const std::vector<std::uint8_t> parent =
      ovn::test::writeD2bLayoutReferring(std::vector<std::string>(5, "list_p_option_assign_00"));
  platform::file::addMemoryFile("option_l_assign_00.d2b", parent.data(), parent.size());
  platform::file::addMemoryFile("list_p_option_assign_00.d2b", entry.data(), entry.size());
  {
    ovn::D2aTask layout("option_l_assign_00.d2b", 1);
    for (int pass = 0; pass < 100 && !layout.checkLoaded(); ++pass) ovn::Loader::getInstance()->update();
    ASSERT_EQ(layout.childCount(), 5u);
    D2aOptionAssignList list(&layout);
    ASSERT_EQ(list.itemCount(), 8u);
    for (std::uint32_t n = 0; n < 8; ++n) {
      EXPECT_EQ(list.item(n).task(), layout.getChild(static_cast<std::int32_t>(n))) << n;
    }
    list.reset(8);
    list.update(1.0f / 30.0f);
    list.item(1).setName(u"<emoticon/PAD_CROSS>");
    EXPECT_EQ(test::messageText(layout.getChild(1), "m_name_00_anim"), u"<emoticon/PAD_CROSS>");
    list.item(1).setMarked(true);
    EXPECT_EQ(test::messageText(layout.getChild(1), "m_name_00_anim"), u"<$14><emoticon/PAD_CROSS></>");
    list.item(1).setMarked(false);
    EXPECT_EQ(test::messageText(layout.getChild(1), "m_name_00_anim"), u"<emoticon/PAD_CROSS>");
  }
  ovn::Loader::getInstance()->collect(true);
  ovn::Loader::destroy();
  ovn::ErrorMessage::destroy();
  platform::file::clearMemoryFiles();
}

TEST(UiDepth, TheSharedTable) {
  EXPECT_EQ(getUiDepth(0), -150.0f);
  EXPECT_EQ(getUiDepth(6), -90.0f);
  EXPECT_EQ(getUiDepth(10), -50.0f);
  EXPECT_EQ(getUiDepth(15), 0.0f);
  EXPECT_EQ(getUiDepth(16), 4990.0f);
  EXPECT_EQ(getUiDepth(17), 5010.0f);
  EXPECT_EQ(getUiDepth(18), 5020.0f);
  EXPECT_EQ(getUiDepth(19), 0.0f);
}

}  // namespace
}  // namespace vask
