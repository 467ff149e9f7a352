// The lobby's member table: empty records, the host and the local slot,
// and names from peers cut at a whole character.
#include "game/net/lobby_member_table.h"

#include <gtest/gtest.h>

#include <string>

namespace vask {
namespace {

// Indexes 0 to 7 are inside the table. Outside it, member() gives null, isEmpty() gives true and
// setMember() changes nothing.
TEST(LobbyMemberTable, RecordsTheLocalSlotAndIgnoresIndexesOutsideTheTable) {
  LobbyMemberTable table;
  EXPECT_EQ(table.memberCount(), 0);
  EXPECT_TRUE(table.isEmpty(0));
  EXPECT_EQ(table.member(8), nullptr);
  EXPECT_EQ(table.member(-1), nullptr);
  EXPECT_TRUE(table.isEmpty(8));

  LobbyMemberTable::Member host;
  host.slot = 0;
  host.flag = 1;
  host.heroKindId = 3;
  host.titleIds[1] = 12;
  host.ready = 1;
  table.setMember(0, host, "host");
  LobbyMemberTable::Member guest = host;
  // Slot 5 at index 3 differs on purpose: localSlot() has to give the record's slot, not the
  // member index.
  guest.slot = 5;
  guest.isFriend = 1;
  table.setMember(3, guest, nullptr);
  table.setMember(8, guest, "lost");  // ignored
  EXPECT_EQ(table.memberCount(), 2);
  EXPECT_STREQ(table.member(0)->name, "host");
  EXPECT_STREQ(table.member(3)->name, "");
  EXPECT_EQ(table.member(3)->titleIds[1], 12);

  EXPECT_EQ(table.localSlot(), -1);  // not known yet
  table.setLocalMember(3);
  EXPECT_EQ(table.localSlot(), 5);
  // An index outside the table does not leave the old choice of 3 standing; it resets the local
  // member to -1.
  table.setLocalMember(9);
  EXPECT_EQ(table.localMember(), -1);
  table.setLocalMember(3);
  table.clearMember(3);
  EXPECT_EQ(table.localSlot(), -1);
  EXPECT_TRUE(table.isEmpty(3));
  table.clear();
  EXPECT_EQ(table.memberCount(), 0);
}

TEST(LobbyMemberTable, ALongNameIsCutAtAWholeCharacter) {
  LobbyMemberTable table;
  LobbyMemberTable::Member record;
  record.flag = 0;
  struct Case {
    std::string name;
    std::size_t kept;
  };
  const std::string e = "\xC3\xA9";  // two bytes
  // The name keeps at most 63 bytes. 62 letters and a two-byte character make 64, so the whole
  // character goes and 62 stay; after 61 letters it just fits and the "b" is cut. A three-byte
  // character fits after 60 letters but not after 61.
  for (const Case& c : {Case{std::string(63, 'a'), 63}, Case{std::string(80, 'a'), 63},
                        Case{std::string(62, 'a') + e, 62}, Case{std::string(61, 'a') + e + "b", 63},
                        Case{std::string(60, 'a') + "\xE3\x81\x82\xE3\x81\x82", 63},
                        Case{std::string(61, 'a') + "\xE3\x81\x82", 61}}) {
    table.setMember(1, record, c.name.c_str());
    EXPECT_EQ(std::string(table.member(1)->name), c.name.substr(0, c.kept)) << c.name.size();
  }
}

}  // namespace
}  // namespace vask
