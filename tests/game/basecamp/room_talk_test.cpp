// Room talks over a small my-room table and bond table: the order of rank
// talks, indexed talks and repeats, the room a talk may play in, the lines
// posted, and heard flags that are only ever added.

#include "game/basecamp/room_talk.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/app/message/message_subscription.h"
#include "engine/app/message/message_system.h"
#include "game/basecamp/data/basecamp_data.h"
#include "game/database/kizuna_level_db.h"
#include "game/database/myroom.h"
#include "game/stage/game_task.h"
#include "tests/game/database/database_fixture.h"

namespace vask::test {
namespace {

using ovn::test::DbRecord;
using ovn::test::dbRecordTable;

constexpr std::int32_t kHero = 1;

// A talk row of hero 1: situations 2 and 3 unless only one is given.
DbRecord talkRow(const std::string& key, std::int32_t rank, bool myroom = true, bool privateRoom = true) {
  return DbRecord(Myroom::kRecordSize).text(0, key.c_str()).i32(16, rank).i32(24, myroom ? 1 : 0).i32(28, privateRoom ? 1 : -1);
}
std::string rankKey(std::int32_t rank) { return "ch001_kzn_0" + std::to_string(rank); }
std::string indexedKey(std::int32_t rank, std::int32_t index) {
  return "ch001_room_r" + std::to_string(rank) + (index == 0 ? "_ver01" : "_ver02");
}

struct Played {
  std::int32_t kind;
  std::int32_t line;
  std::int32_t set;
  bool newLine;
};

class RoomTalkTest : public DatabaseFixture {
protected:
  void SetUp() override {
    DatabaseFixture::SetUp();
    messages_ = message::MessageSystem::create(nullptr);
    game_ = GameTask::createInstance(&root_);
    // Bond level n reaches talk rank n (5 at most).
    std::vector<DbRecord> levels;
    for (std::int32_t level = 1; level <= 30; ++level) {
      levels.push_back(DbRecord(232).i8(12, static_cast<std::int8_t>(level < 5 ? level : 5)));
    }
    std::vector<std::uint32_t> rewardTexts;
    for (std::uint32_t k = 0; k < 27; ++k) rewardTexts.push_back(16 + 8 * k);
    addRecordFile(kizunaLevelDB::kPath, {dbRecordTable("KizunaTable", 232, rewardTexts, levels)});
    ASSERT_TRUE(load(*kizunaLevelDB::createInstance()));
  }
  void TearDown() override {
    subscription_.reset();
    Myroom::destroyInstance();
    kizunaLevelDB::destroyInstance();
    delete game_;
    messages_->destroyNow();
    DatabaseFixture::TearDown();
  }
  void loadTalks(const std::vector<DbRecord>& rows) {
    addRecordFile(Myroom::kPath, {dbRecordTable("MyroomTalk", Myroom::kRecordSize, {0}, rows)});
    ASSERT_TRUE(load(*Myroom::createInstance()));
    subscription_ = std::make_unique<message::MessageSubscription>(RoomTalk::kCategoryTalk, [this](const message::messageData& m) {
      if (m.code != RoomTalk::kCodeTalk) return;
      std::vector<std::uint32_t> ids;
      for (std::uint32_t i = 0; i < m.data.intsA.size(); ++i) ids.push_back(static_cast<std::uint32_t>(m.data.intsA.at(i)));
      posted_.push_back(ids);
      ASSERT_EQ(m.data.floats.size(), 5u);
      EXPECT_FLOAT_EQ(m.data.floats.at(1), 0.8f);
    });
    messages_->dispatchMain(0.0f);
  }
  Played talk(RoomTalk& room, std::int32_t bondLevel) {
    room.start(kHero, bondLevel);
    messages_->dispatchMain(0.0f);
    return {room.resultKind(), room.resultLine(), room.resultSet(), room.hasNewLine()};
  }

  message::MessageSystem* messages_ = nullptr;
  GameTask* game_ = nullptr;
  std::unique_ptr<message::MessageSubscription> subscription_;
  std::vector<std::vector<std::uint32_t>> posted_;
};

TEST_F(RoomTalkTest, RankTalksFirstThenTheLowestIndexedTalkThenRepeatsAtTheReachedRank) {
  loadTalks({talkRow(rankKey(1), 1), talkRow(rankKey(2), 2), talkRow(rankKey(3), 3), talkRow(rankKey(4), 4),
             talkRow(indexedKey(2, 0), 2), talkRow(indexedKey(1, 1), 1), talkRow(indexedKey(3, 0), 3),
             talkRow(indexedKey(3, 1), 3), talkRow(indexedKey(2, 1), 2)});
  RoomTalk room(RoomTalk::kPrivateRoom);
  const std::vector<std::pair<Played, std::string>> expected = {
      {{1, 0, -1, true}, rankKey(1)},        // rank talks 1 to 3 (4 lies above the reached rank 3)
      {{1, 1, -1, true}, rankKey(2)},
      {{1, 2, -1, true}, rankKey(3)},
      {{2, 0, 1, true}, indexedKey(1, 1)},   // the lower rank's indexed talk first
      {{2, 1, 0, true}, indexedKey(2, 0)},   // equal ranks: index 0 first
      {{2, 1, 1, true}, indexedKey(2, 1)},
      {{2, 2, 0, true}, indexedKey(3, 0)},
      {{2, 2, 1, true}, indexedKey(3, 1)},
      {{2, 2, 0, false}, indexedKey(3, 0)},  // everything heard: rank 3 alternating
      {{2, 2, 1, false}, indexedKey(3, 1)},
      {{2, 2, 0, false}, indexedKey(3, 0)},
  };
  for (std::size_t i = 0; i < expected.size(); ++i) {
    const Played got = talk(room, 3);
    const Played& want = expected[i].first;
    SCOPED_TRACE(i);
    EXPECT_EQ(got.kind, want.kind);
    EXPECT_EQ(got.line, want.line);
    EXPECT_EQ(got.set, want.set);
    EXPECT_EQ(got.newLine, want.newLine);
    EXPECT_EQ(room.resultHero(), kHero);
    ASSERT_EQ(posted_.size(), i + 1);
    ASSERT_EQ(posted_.back().size(), 1u);
    EXPECT_EQ(posted_.back()[0], ovn::crc32String(expected[i].second.c_str()));
  }
  EXPECT_TRUE(room.rankHeard(3));
  EXPECT_FALSE(room.rankHeard(4));
  // A higher bond level reaches rank 4's talk.
  EXPECT_EQ(talk(room, 4).line, 3);
}

TEST_F(RoomTalkTest, OnlyTalksOfTheRoomPlayAndARepeatGoesDownUntilOneExists) {
  loadTalks({talkRow(rankKey(1), 1, true, false), talkRow(indexedKey(1, 1), 1), talkRow(indexedKey(2, 0), 2, true, false)});
  RoomTalk room(RoomTalk::kPrivateRoom);
  // The rank talk and rank 2's indexed talk play only in the player's room.
  const Played first = talk(room, 5);
  EXPECT_EQ(first.kind, RoomTalk::kResultIndexed);
  EXPECT_EQ(first.line, 0);
  EXPECT_EQ(first.set, 1);
  // Repeats: ranks 5 to 2 have nothing for this room; rank 1's index 1.
  for (int i = 0; i < 2; ++i) {
    const Played again = talk(room, 5);
    EXPECT_EQ(again.line, 0);
    EXPECT_EQ(again.set, 1);
    EXPECT_FALSE(again.newLine);
  }
  EXPECT_EQ(posted_.size(), 3u);

  // A room with no talk at all posts nothing and leaves the result reset.
  RoomTalk mine(RoomTalk::kMyroom);
  mine.start(2, 5);
  messages_->dispatchMain(0.0f);
  EXPECT_EQ(mine.resultKind(), RoomTalk::kResultNone);
  EXPECT_EQ(mine.resultHero(), -1);
  EXPECT_EQ(mine.resultLine(), 1);
  EXPECT_EQ(posted_.size(), 3u);

  // The gallery's replay posts a chosen talk and touches no flag.
  RoomTalk replay(RoomTalk::kMyroom);
  replay.playTalk(kHero, 2, true, 0);
  replay.playTalk(kHero, 6, false, 0);  // no such rank
  messages_->dispatchMain(0.0f);
  ASSERT_EQ(posted_.size(), 4u);
  EXPECT_EQ(posted_.back()[0], ovn::crc32String(indexedKey(2, 0).c_str()));
  EXPECT_FALSE(replay.indexedHeard(2, 0));
}

TEST_F(RoomTalkTest, HeardFlagsLoadFromTheHeroAndSaveOnlyByAdding) {
  loadTalks({talkRow(rankKey(1), 1), talkRow(rankKey(2), 2)});
  BasecampData data;
  MenuHeroRecord hero;
  hero.id = kHero;
  hero.talkHeard[0] = true;
  hero.talkLineHeard[4][1] = true;
  data.menuData.heroes.push(hero);

  RoomTalk room(RoomTalk::kPrivateRoom);
  room.loadHeardFlags(data, kHero);
  EXPECT_TRUE(room.rankHeard(1));
  EXPECT_TRUE(room.indexedHeard(5, 1));
  EXPECT_EQ(talk(room, 2).line, 1);  // rank 1 was heard already

  // The data gains flags elsewhere meanwhile: the save keeps them.
  MenuHeroRecord& saved = data.menuData.findHero(kHero);
  saved.talkHeard[3] = true;
  room.saveHeardFlags(data.menuData, kHero);
  EXPECT_TRUE(saved.talkHeard[0]);
  EXPECT_TRUE(saved.talkHeard[1]);
  EXPECT_TRUE(saved.talkHeard[3]);
  EXPECT_TRUE(saved.talkLineHeard[4][1]);

  // A loaded record with fewer flags never clears the data's.
  RoomTalk fresh(RoomTalk::kPrivateRoom);
  fresh.saveHeardFlags(data.menuData, kHero);
  EXPECT_TRUE(saved.talkHeard[1]);
  // A hero the list lacks loads clear flags and saves nothing.
  RoomTalk stranger(RoomTalk::kPrivateRoom);
  stranger.loadHeardFlags(data, 9);
  EXPECT_FALSE(stranger.rankHeard(1));
  room.saveHeardFlags(data.menuData, 9);
  EXPECT_EQ(data.menuData.heroes.count(), 1u);
  EXPECT_FALSE(data.menuData.findHero(9).talkHeard[0]);
}

TEST_F(RoomTalkTest, WithoutTheMyroomDatabaseNothingIsChosen) {
  RoomTalk room(RoomTalk::kMyroom);
  room.start(kHero, 3);
  messages_->dispatchMain(0.0f);
  EXPECT_EQ(room.resultKind(), RoomTalk::kResultNone);
  EXPECT_FALSE(room.rankHeard(1));
  EXPECT_FALSE(RoomTalk::isTalkPlaying());
}

}  // namespace
}  // namespace vask::test
