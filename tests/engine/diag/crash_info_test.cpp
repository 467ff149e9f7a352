/*
 * Checks a crash record's starting state, how it cuts long names, and its ring of recent names,
 * which the static addRecentName reaches through the shared pointer current.
 */
#include "engine/diag/crash_info.h"

#include <gtest/gtest.h>

#include <string>

namespace ovn {
namespace {

TEST(CrashInfo, PushesDoNothingWhileNoRecordIsCurrent) {
  ASSERT_EQ(COREDUMPED_INFO::current.load(), nullptr);
  COREDUMPED_INFO::addRecentName("ev_opening");  // must not crash
  COREDUMPED_INFO info;
  // Constructing info does not make it current, so this push is dropped too.
  COREDUMPED_INFO::addRecentName("ev_opening");
  EXPECT_EQ(info.recentNames.writeIndex, 0);
  EXPECT_STREQ(info.recentNames.names[0], "");
}

TEST(CrashInfo, NewRecordIsTaggedAndEmpty) {
  COREDUMPED_INFO info;
  EXPECT_STREQ(info.tag, "COREDUMPED_INFO");
  EXPECT_EQ(info.playerCharacter, -1);
  EXPECT_STREQ(info.stageName, "");
  EXPECT_EQ(info.recentNames.writeIndex, 0);
  EXPECT_EQ(info.recentNames.lastIndex, 9);
}

TEST(CrashInfo, NamesAreCutToTheirSlots) {
  COREDUMPED_INFO info;
  const std::string longName(70, 's');
  info.setStageName(longName.c_str());
  EXPECT_EQ(std::string(info.stageName), longName.substr(0, 63));
  // Null is accepted and clears the name set before.
  info.setStageName(nullptr);
  EXPECT_STREQ(info.stageName, "");
  info.recentNames.push(longName.c_str());
  EXPECT_EQ(std::string(info.recentNames.names[0]), longName.substr(0, 63));
}

TEST(CrashInfo, RingKeepsTheLastTenNamesOfTheCurrentRecord) {
  COREDUMPED_INFO info;
  COREDUMPED_INFO::current.store(&info);
  for (int i = 1; i <= 11; ++i) COREDUMPED_INFO::addRecentName(("event" + std::to_string(i)).c_str());
  // The record is a local, so current must be null again before it goes out of scope; the first
  // test also asserts that.
  COREDUMPED_INFO::current.store(nullptr);
  // The eleventh push wraps to slot 0 over event1, leaving event2 to event10 in slots 1 to 9.
  EXPECT_STREQ(info.recentNames.names[0], "event11");
  for (int slot = 1; slot < 10; ++slot) {
    EXPECT_EQ(std::string(info.recentNames.names[slot]), "event" + std::to_string(slot + 1));
  }
  EXPECT_EQ(info.recentNames.writeIndex, 1);
  EXPECT_EQ(RecentNameRing::advance(9), 0);
}

}  // namespace
}  // namespace ovn
