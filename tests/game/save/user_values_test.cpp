// The save data's small vocabularies: the playable table, the unlock byte,
// the rank record and the fixed texts that stay terminated in their field.
#include "game/save/user_values.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "game/save/playable_chara.h"
#include "game/save/unlock_flag.h"

namespace vask {
namespace {

TEST(UserValues, PlayableIdsAndUnlockStates) {
  EXPECT_EQ(playableCharaIndex(17), 26);
  EXPECT_EQ(playableCharaIndex(18), -1);
  EXPECT_EQ(playableCharaIdAt(16), 21);
  // The additional character table: one id, 17, at index 0.
  EXPECT_EQ(additionalCharaIdAt(0), 17);
  for (int index : {-1, 1, 26}) EXPECT_EQ(additionalCharaIdAt(index), -1) << index;
  EXPECT_TRUE(isAdditionalCharaId(additionalCharaIdAt(0)));
  struct Case {
    std::uint8_t state;
    std::uint8_t afterUnlock;
    std::uint8_t afterSeen;
  };
  for (const Case c : {Case{0, 1, 0}, Case{1, 1, 2}, Case{2, 2, 2}}) {
    UnlockFlag a{c.state};
    UnlockFlag b{c.state};
    EXPECT_EQ(a.unlock(), c.state);
    EXPECT_EQ(b.markSeen(), c.state);
    EXPECT_EQ(a.value, c.afterUnlock) << int(c.state);
    EXPECT_EQ(b.value, c.afterSeen) << int(c.state);
  }
}

// Every id, in range or not, against the roster as described: 1-16 and
// 21-30 in order, then the additional character.
TEST(UserValues, EveryIdHasItsPlayableIndex) {
  std::vector<std::int32_t> ids = {INT32_MIN, INT32_MIN + 1, -256, INT32_MAX, 255, 256};
  for (std::int32_t id = -40; id <= 70; ++id) ids.push_back(id);
  for (const std::int32_t id : ids) {
    const std::int32_t expected = id >= 1 && id <= 16    ? id - 1
                                  : id >= 21 && id <= 30 ? id - 5
                                  : id == 17             ? 26
                                                         : -1;
    EXPECT_EQ(playableCharaIndex(id), expected) << id;
    EXPECT_EQ(isPlayableCharaId(id), expected != -1) << id;
    if (expected != -1) {
      EXPECT_EQ(playableCharaIdAt(expected), id) << id;
    }
  }
}

TEST(UserValues, RankQuadKeepsTheBestRank) {
  RankQuad ranks;
  EXPECT_EQ(ranks.rankAt(0), -1);
  ranks.record(1, 5);
  ranks.record(1, 3);  // better
  ranks.record(1, 4);  // worse
  ranks.record(1, -1);
  ranks.record(4, 0);  // no fifth difficulty
  ranks.record(2, 300);  // not a rank byte
  EXPECT_EQ(ranks.rankAt(1), 3);
  EXPECT_EQ(ranks.rankAt(2), -1);
  EXPECT_EQ(ranks.rankAt(4), -1);
  EXPECT_EQ(ranks.rankAt(-1), -1);
  EXPECT_EQ(compareSaveRank(-1, -1), 0);
  EXPECT_EQ(compareSaveRank(0, -1), 1);
}

TEST(UserValues, FixedTextsStayInsideTheirField) {
  PresetName name;
  const char16_t longText[] = u"abcdefghijklmnopqrstuvwxyz0123456789";
  name.write(longText);
  EXPECT_EQ(name.length(), 31);
  EXPECT_EQ(name.units[31], u'\0');
  // A file may hold no terminator: the read stops inside the field.
  for (char16_t& unit : name.units) unit = u'x';
  EXPECT_EQ(name.length(), 31);
  EXPECT_EQ(std::u16string(name.text()).size(), 31u);
  name.write(nullptr);
  EXPECT_EQ(name.length(), 0);

  CappedCounter counter;
  counter.set(99999999);
  counter.add(1);
  EXPECT_EQ(counter.get(), 99999999);
  counter.value = -7;  // what a file may hold
  EXPECT_EQ(counter.get(), 0);
  SkillLoadout loadout;
  EXPECT_EQ(loadout.idAt(7), -1);
  EXPECT_EQ(loadout.idAt(8), -2);
}

}  // namespace
}  // namespace vask
