// The multiplayer HUD views keep what the online battle's managers hand
// them: the log's queue of 16 with its five rows, the panel's slots.

#include "game/hud/multi_huds.h"

#include <gtest/gtest.h>

#include <string>

namespace vask {
namespace {

TEST(MultiHuds, TheLogKeepsTheNewestSixteenAndShowsFiveRows) {
  ovn::TaskBase root(nullptr, "root", 0, 0);
  HudMultiIconLog* log = HudMultiIconLog::create(&root);
  ASSERT_NE(log, nullptr);
  EXPECT_EQ(HudMultiIconLog::create(&root), log);
  log->addEntry(1, u"a");
  EXPECT_EQ(log->rowCount(), 1);
  for (int i = 0; i < 20; ++i) log->addEntry(i % 3, std::u16string(1, static_cast<char16_t>(u'0' + i % 10)).c_str());
  log->addEntry(2, nullptr);
  EXPECT_EQ(log->entryCount(), 16);
  EXPECT_EQ(log->rowCount(), 5);
  EXPECT_EQ(log->entry(0).text, u"5");  // entries 0-4 of the 21 before went
  EXPECT_EQ(log->entry(15).text, u"");
  EXPECT_EQ(log->entry(15).kind, 2);
  EXPECT_EQ(log->entry(99).text, u"5");

  HudMultiPlayerInfo* panel = HudMultiPlayerInfo::create(&root);
  panel->showSlots(12);
  EXPECT_EQ(panel->shownSlots(), 8);
  panel->showSlots(-1);
  EXPECT_EQ(panel->shownSlots(), 0);
  EXPECT_FALSE(HudMultiPlayerInfo::validSlot(8));
  root.destroyChildren();
  EXPECT_EQ(HudMultiIconLog::getInstance(), nullptr);
}

}  // namespace
}  // namespace vask
