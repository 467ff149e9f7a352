// Challenge missions: the lists built from the stage's rows and from random
// side missions, owner keys, the run of an entry (announce, start, grace,
// judge, result, next) and the HUD's view of an entry.

#include "game/rules/mission/challenge_mission_manager.h"

#include <cstring>
#include <string>

#include "engine/core/name_id.h"
#include "game/database/stage_data.h"
#include "game/rules/mission/side_mission_handle.h"
#include "tests/game/rules/mission/mission_fixture.h"

namespace vask::test {
namespace {

// Stage rows name their targets by list index, 10 and 11 here, while the messages name characters
// by the crc of their name. The two characters set up below tie one to the other.
class ChallengeMissionTest : public MissionTest {
protected:
  void SetUp() override {
    MissionTest::SetUp();
    set_.name_ = "field_a";
    const char* names[2] = {"chara_a", "chara_b"};
    for (std::uint32_t i = 0; i < 2; ++i) {
      CharaData& chara = set_.charas[i];
      chara.charaListIndex_ = 10 + static_cast<std::int32_t>(i);
      std::strncpy(chara.charaName, names[i], sizeof chara.charaName - 1);
      chara.charaNameId = ovn::crc32String(names[i]);
    }
    set_.charaCount_ = 2;
  }
  void TearDown() override {
    // The manager goes first, because the base TearDown destroys the message system and the
    // databases it works with. The pointer is null when a test never called build().
    ChallengeMissionManager::destroy(manager_);
    MissionTest::TearDown();
  }
  void addRow(std::int32_t type, std::vector<std::int32_t> targets, float timeLimit = 0.0f) {
    ChallengeMission row;
    row.missionType_ = type;
    for (std::int32_t t : targets) row.targetCharIndices.push(t);
    row.timeLimit_ = timeLimit;
    set_.challengeMissions.push(row);
  }
  // Rows have to be added before this call, since setup() makes the lists from them. Side missions
  // for random rows must be loaded by then too. The deliver() passes on whatever setup() posted.
  ChallengeMissionManager* build() {
    manager_ = ChallengeMissionManager::create();
    manager_->setup(ovn::crc32String("st001"), &set_);
    deliver();
    return manager_;
  }
  void run(float seconds) {
    // Time passes in whole frames, so a run may go past the given seconds by up to one frame. The
    // tests stop about 0.1 s before a limit and then step over it, to be clear of this and of
    // rounding.
    for (float t = 0.0f; t < seconds; t += kFrame) {
      manager_->update(kFrame);
      deliver();
    }
  }
  static messageData defeat(std::uint32_t id) {
    messageData m;
    // The character's id is the fourth int. Only the data part of this message is used, as post()
    // supplies the category, code and tag.
    for (std::int32_t v : {10, 0, 0, static_cast<std::int32_t>(id)}) m.data.intsA.push(v);
    return m;
  }
  void postDefeat(const char* name) {
    post(1024, 200097, 0, defeat(ovn::crc32String(name)).data);
    deliver();
  }

  StageData set_;
  ChallengeMissionManager* manager_ = nullptr;
};

// The number in a key counts the entries kept and not the rows: the row of type 9 is skipped
// without using one, so the third row becomes "ChallengeMission:2".
TEST_F(ChallengeMissionTest, HandlesOfTheStagesRowsCarryTheirNumberedKeys) {
  addRow(1, {10});
  addRow(9, {10});  // a type no row has: skipped
  addRow(3, {10, 11}, 60.0f);
  addRow(0, {});    // random, without any candidate: no entry
  build();
  const auto& list = manager_->challengeList();
  ASSERT_EQ(list.count(), 2u);
  // A row of type 3 with a time limit makes two handles in one entry, the mission itself first and
  // the limit second.
  ASSERT_EQ(list[1].handles.count(), 2u);  // at once, then its time limit
  EXPECT_EQ(list[0].handles[0]->work()->getKey(), static_cast<std::int32_t>(ovn::crc32String("ChallengeMission:1")));
  EXPECT_EQ(list[1].handles[1]->work()->getKey(), static_cast<std::int32_t>(ovn::crc32String("ChallengeMission:2")));
  EXPECT_EQ(list[1].handles[1]->getKind(), SideMissionWork::kKindTimeLimit);
  EXPECT_EQ(manager_->randomList().count(), 0u);
}

// The entry passes through fixed waits. After the announcement it stays put however long it takes,
// until 220067 comes. Then about 3 seconds pass before the result 220065, and about 10 more before
// 220066 closes the run.
TEST_F(ChallengeMissionTest, AnEntryRunsFromAnnouncementToTheLastResult) {
  addRow(1, {10});
  build();
  // Defeats count from set-up, before the entry has begun.
  postDefeat("chara_a");
  manager_->begin(0);
  deliver();
  ASSERT_EQ(seen(220064).size(), 1u);
  EXPECT_EQ(valuesOf(seen(220064)[0]), (std::vector<std::int32_t>{0, 1}));
  run(5.0f);
  EXPECT_TRUE(seen(220065).empty());  // not started yet
  post(2048, 220067);
  deliver();
  run(2.9f);
  EXPECT_TRUE(seen(220065).empty());  // the grace
  run(0.2f);
  ASSERT_EQ(seen(220065).size(), 1u);
  // The first value is the entry's index and the second its result: 1 when cleared, 2 when failed,
  // as the next test shows.
  EXPECT_EQ(valuesOf(seen(220065)[0]), (std::vector<std::int32_t>{0, 1}));
  EXPECT_EQ(manager_->state(), 3);
  run(9.9f);
  EXPECT_TRUE(seen(220066).empty());
  run(0.2f);
  EXPECT_EQ(seen(220066).size(), 1u);
  EXPECT_EQ(manager_->state(), 0);
  EXPECT_EQ(manager_->clearedCount(), 1);
  // Late HUD messages after the last entry change nothing.
  post(2048, 220068);
  post(2048, 220067);
  deliver();
  // The index already stands at 1, one past the only entry. Messages that come now must neither
  // move it on nor send the closing message again.
  EXPECT_EQ(manager_->getCurrentIndex(), 1);
  EXPECT_EQ(seen(220066).size(), 1u);
}

TEST_F(ChallengeMissionTest, AnAtOnceEntryIsJudgedByItsAnswerOrItsTimeLimit) {
  for (bool answered : {false, true}) {
    SCOPED_TRACE(answered);
    // Both rounds use one fixture, so the manager, the rows and the recorded messages are cleared
    // by hand. Otherwise the second round would hold two rows and count the first round's
    // messages.
    ChallengeMissionManager::destroy(manager_);
    set_.challengeMissions.clear();
    seen_.clear();
    addRow(3, {10, 11}, 60.0f);
    build();
    manager_->begin(0);
    post(2048, 220067);
    deliver();
    EXPECT_FLOAT_EQ(manager_->getTimeLimit(-1), 60.0f);
    EXPECT_EQ(manager_->getTarget(-1), 1);  // the time limit does not count
    const auto requests = seen(180040);
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(intsOf(requests[0]), (std::vector<std::int32_t>{static_cast<std::int32_t>(ovn::crc32String("chara_a")),
                                                              static_cast<std::int32_t>(ovn::crc32String("chara_b"))}));
    if (answered) {
      // The answer carries the tag of the request, which is how it finds its handle. The run of
      // 3.1 seconds then covers the grace, so the result comes long before the 60 seconds are up.
      post(512, 180041, requests[0].data.tag, ints({1}));
      deliver();
      run(3.1f);
    } else {
      // With no answer the entry stays open until its time limit runs out, and is then judged
      // failed with a 2.
      run(60.1f);
    }
    ASSERT_EQ(seen(220065).size(), 1u);
    EXPECT_EQ(valuesOf(seen(220065)[0])[1], answered ? 1 : 2);
  }
}

TEST_F(ChallengeMissionTest, RandomMissionsNeverRepeatACategoryInARow) {
  std::vector<MissionRow> rows;
  for (std::int32_t id = 1; id <= 6; ++id) {
    // Odd ids get one category and even ids the other. Two are enough for a draw to find a mission
    // that differs from the one before.
    rows.push_back(MissionRow{id, "T", id % 2 ? "KO_COUNT" : "COMBO_COUNT", "5"});
  }
  rows.push_back(MissionRow{7, "T", "RUSH_COUNT", "5", 0, -1.0f, 0});          // not drawn at random
  rows.push_back(MissionRow{8, "T", "NP_COUNT", "5", 0, -1.0f, 1, {"st001"}});  // not on this stage
  loadMissions(rows);
  addRow(0, {});
  addRow(1, {10});
  build();
  ASSERT_EQ(manager_->challengeList().count(), 2u);
  ASSERT_EQ(manager_->challengeList()[0].handles.count(), 1u);
  const auto& random = manager_->randomList();
  ASSERT_EQ(random.count(), 8u);
  // No row has id 0, so it marks that there is no earlier mission and the first entry is not
  // compared.
  std::int32_t previous = 0;
  for (const auto& entry : random) {
    ASSERT_EQ(entry.handles.count(), 1u);
    const SideMissionHandle* handle = entry.handles[0];
    // Ids 7 and 8 must not appear: one has its random flag at 0 and the other excludes st001, the
    // stage that build() uses.
    EXPECT_GE(handle->getSideMissionId(), 1);
    EXPECT_LE(handle->getSideMissionId(), 6);
    // The random entries do not count on: all eight are expected under number 2 instead of 3 to
    // 10.
    EXPECT_EQ(handle->work()->getKey(), static_cast<std::int32_t>(ovn::crc32String("ChallengeMission:2")));
    if (previous != 0) {
      EXPECT_FALSE(SideMissionDatabaseImple::sameCategory(previous, handle->getSideMissionId()));
    }
    previous = handle->getSideMissionId();
  }
}

// With one category only, the draw after the first finds nothing: the lists
// end there instead of carrying an entry without handles (judged failed).
TEST_F(ChallengeMissionTest, ADrawThatFindsNothingMakesNoEntry) {
  std::vector<MissionRow> rows;
  for (std::int32_t id = 1; id <= 3; ++id) rows.push_back(MissionRow{id, "T", "KO_COUNT", "5"});
  loadMissions(rows);
  addRow(0, {});
  addRow(0, {});
  build();
  // Of two random rows only the first yields an entry. The random list still gets one of its own,
  // so its first draw is not held against the category that ended the challenge list.
  ASSERT_EQ(manager_->challengeList().count(), 1u);
  EXPECT_EQ(manager_->challengeList()[0].handles.count(), 1u);
  ASSERT_EQ(manager_->randomList().count(), 1u);
  EXPECT_EQ(manager_->randomList()[0].handles.count(), 1u);
}

}  // namespace
}  // namespace vask::test
