// The next-sequence list: moves over an empty list and a single entry,
// chains built from the stage list and the event database (with and without
// a basecamp visit and events, the alternative ending), moving back along a
// chain with the skipped entries' callbacks, branches, progress recorded in
// the user record, the unlock of a finished event list, and the data record
// it carries.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/flow/sequence_vask_data.h"
#include "game/save/save_load_process.h"
#include "game/save/user_slot_data.h"
#include "tests/game/flow/flow_fixture.h"

namespace vask::test {
namespace {

using NextSequenceInfo = GameSequenceController::NextSequenceInfo;

// The kinds of the list's entries, in order.
std::vector<std::int32_t> kinds(const NextSequenceInfo& info) {
  std::vector<std::int32_t> out;
  for (std::int32_t i = 0; i < info.count(); ++i) out.push_back(info.at(i)->kind());
  return out;
}

class NextSequenceInfoTest : public FlowTest {
protected:
  // st100: events before, a basecamp visit, events between, the battle,
  // events after (and an alternative ending).
  void loadChain() {
    loadEvents({{"ev_before", {"b1", "b2"}},
                {"ev_between", {"m1"}},
                {"ev_after", {"a1"}},
                {"ev_after_alt", {"x1", "x2"}}});
    loadStages({{"st100", "ev_before", "bc_set", "ev_between", "battle_set", "ev_after", "ev_after_alt"},
                {"st101", "", "", "", "battle_only", "", ""}});
  }
};

TEST_F(NextSequenceInfoTest, EmptyListAndSingleEntryDoNotMove) {
  NextSequenceInfo info;
  info.setMove(1, -1);
  EXPECT_FALSE(info.advance());
  EXPECT_EQ(info.current(), 0);
  info.setNextCode(1);
  info.setMove(1, -1);
  EXPECT_FALSE(info.advance());  // no further entry
  EXPECT_EQ(info.current(), 0);
  info.setMove(-1, -1);
  info.advance();
  EXPECT_EQ(info.current(), 0);  // back from 0 stays at 0
  EXPECT_EQ(info.findNext(5, 1, -1), 0);
}

TEST_F(NextSequenceInfoTest, StageWithoutRecordLeavesCodeZero) {
  loadChain();
  NextSequenceInfo info;
  info.pushCode(4, 0);
  info.buildStageChain(nameId("st999"), false);
  ASSERT_EQ(kinds(info), (std::vector<std::int32_t>{0}));
  EXPECT_EQ(info.at(0)->kind(), kSequenceLaunch);
  // Without a stage list at all, the same.
  StageList::destroyInstance();
  info.buildStageChain(nameId("st100"), false);
  EXPECT_EQ(kinds(info), (std::vector<std::int32_t>{0}));
}

TEST_F(NextSequenceInfoTest, ChainOfAStage) {
  loadChain();
  static std::uint32_t announced;
  announced = 0;
  FlowServices services;
  services.announceSet = [](std::uint32_t set) { announced = set; };
  setFlowServices(&services);

  NextSequenceInfo info;
  StageSelectSequenceParam menu;
  info.setSingle(menu);
  info.buildStageChain(nameId("st100"), 2, true);
  EXPECT_EQ(kinds(info), (std::vector<std::int32_t>{8, 7, 7, 6, 7, 3, 7}));
  const auto* before = static_cast<const EventSequenceParam*>(info.at(1));
  EXPECT_TRUE(before->setName.equals("b1"));
  EXPECT_EQ(before->eventId, static_cast<std::int32_t>(nameId("b1")));
  EXPECT_EQ(before->listId, static_cast<std::int32_t>(nameId("ev_before")));
  EXPECT_TRUE(before->difficultyFixed);
  EXPECT_EQ(before->difficulty, 2);
  EXPECT_TRUE(before->recordsProgress);
  EXPECT_FALSE(before->onLeave);  // only the list's last event unlocks it
  EXPECT_TRUE(info.at(2)->onLeave);
  const auto* basecamp = static_cast<const BasecampSequenceParam*>(info.at(3));
  EXPECT_TRUE(basecamp->setName.equals("bc_set"));
  EXPECT_TRUE(basecamp->thirdName.equals("battle_set"));
  EXPECT_EQ(basecamp->origin, 1);  // started from the stage select
  EXPECT_FALSE(info.at(4)->recordsProgress);  // events between record nothing
  const auto* battle = static_cast<const ActionPartSequenceParam*>(info.at(5));
  EXPECT_EQ(battle->backIndex, 3);
  EXPECT_EQ(battle->progressId, static_cast<std::int32_t>(nameId("st100")));
  EXPECT_EQ(battle->origin, 3);  // the basecamp
  EXPECT_TRUE(info.at(6)->isChainEnd);
  EXPECT_FALSE(info.at(5)->isChainEnd);
  EXPECT_EQ(announced, nameId("battle_set"));

  // A stage with nothing but its battle: one entry, no chain end.
  NextSequenceInfo plain;
  plain.buildStageChain(nameId("st101"), false);
  EXPECT_EQ(kinds(plain), (std::vector<std::int32_t>{3}));
  EXPECT_EQ(plain.at(0)->backIndex, 0);
  EXPECT_FALSE(plain.at(0)->isChainEnd);
  EXPECT_EQ(plain.indexOfKind(3), 0);
  EXPECT_EQ(plain.indexOfKind(6), -1);
}

TEST_F(NextSequenceInfoTest, AlternativeEndingOnceTheRecordOpenedIt) {
  loadChain();
  GameSequenceController* controller = GameSequenceController::createInstance(&root_);
  ASSERT_TRUE(runUntil([&] { return controller->saveLoadProcess()->isActive(); }));
  NextSequenceInfo info;
  info.buildStageChain(nameId("st100"), false);
  EXPECT_TRUE(static_cast<const EventSequenceParam*>(info.at(info.count() - 1))->setName.equals("a1"));
  controller->currentRecord()->unlockExtra(8);
  info.clear();
  info.buildStageChain(nameId("st100"), false);
  EXPECT_TRUE(static_cast<const EventSequenceParam*>(info.at(info.count() - 1))->setName.equals("x2"));
}

TEST_F(NextSequenceInfoTest, BackFromTheBattleSkipsTheEventsToTheBasecamp) {
  loadChain();
  NextSequenceInfo info;
  info.buildStageChain(nameId("st100"), false);
  std::vector<std::string> calls;
  auto note = [&calls](const char* what) {
    return [&calls, what](ISequenceParam& entry, bool skipped) {
      calls.push_back(std::string(what) + std::to_string(entry.kind()) + (skipped ? " skipped" : ""));
    };
  };
  for (std::int32_t i = 0; i < info.count(); ++i) {
    info.at(i)->onEnter = note("enter ");
    info.at(i)->onLeave = note("leave ");
  }
  info.setCurrent(4);  // the battle
  info.setMove(-1, -1);
  EXPECT_FALSE(info.advance());
  EXPECT_EQ(info.current(), 2);  // the basecamp
  EXPECT_EQ(calls, (std::vector<std::string>{"enter 7 skipped", "leave 7 skipped", "enter 6"}));
  // Back from the basecamp: the entry before it.
  info.setMove(-1, -1);
  info.advance();
  EXPECT_EQ(info.current(), 1);
}

TEST_F(NextSequenceInfoTest, BranchesAndRestart) {
  loadChain();
  NextSequenceInfo info;
  info.buildStageChain(nameId("st100"), false);
  info.setCurrent(0);
  info.selectBranch(static_cast<std::int32_t>(nameId("a1")));  // [b1 b2 basecamp m1 battle a1]
  EXPECT_EQ(info.target(), 5);
  info.advance();
  EXPECT_EQ(info.current(), 5);
  info.setCurrent(0);
  info.selectBranch(static_cast<std::int32_t>(nameId("nowhere")));  // no entry has it: one forward
  EXPECT_EQ(info.target(), -1);
  info.advance();
  EXPECT_EQ(info.current(), 1);
  info.selectBranch(0);
  info.advance();
  EXPECT_EQ(info.current(), 2);
  info.setCurrent(99);
  EXPECT_EQ(info.current(), 0);
}

TEST_F(NextSequenceInfoTest, ProgressIsRecordedAndClearedAtTheChainsEnd) {
  loadChain();
  GameSequenceController* controller = GameSequenceController::createInstance(&root_);
  ASSERT_TRUE(runUntil([&] { return controller->saveLoadProcess()->isActive(); }));
  UserSlotData& record = *controller->currentRecord();
  NextSequenceInfo info;
  SequenceVaskData data;
  data.setValue(1, 12);
  CodeSequenceParam menu(2);
  info.setSingle(menu, data, true);
  EXPECT_EQ(info.sequenceData().value(1), 12);
  info.buildStageChain(nameId("st101"), true);  // [menu, battle]
  info.addFollowUp(CodeSequenceParam(2));   // [menu, battle, menu]
  info.advance();                           // into the battle: the menu records nothing
  EXPECT_FALSE(record.hasResumePoint());
  info.setMove(1, -1);
  EXPECT_TRUE(info.advance());  // out of the battle onto the last entry: cleared
  EXPECT_FALSE(record.hasResumePoint());

  info.setSingle(menu, data, true);
  info.buildStageChain(nameId("st100"), true);
  info.addFollowUp(CodeSequenceParam(2));
  info.setCurrent(1);
  info.setMove(1, -1);
  EXPECT_TRUE(info.advance());  // leaving an event that records progress
  EXPECT_TRUE(record.hasResumePoint());
  EXPECT_EQ(record.resumeFirst(), static_cast<std::int32_t>(nameId("st100")));
  EXPECT_EQ(record.resumeSecond(), 2);
  info.setMove(-1, -1);
  EXPECT_FALSE(info.advance());  // moving back records nothing
}

TEST_F(NextSequenceInfoTest, LeavingAnEventListUnlocksIt) {
  loadChain();
  loadGallery({"ev_between"}, {});
  GameSequenceController* controller = GameSequenceController::createInstance(&root_);
  ASSERT_TRUE(runUntil([&] { return controller->saveLoadProcess()->isActive(); }));
  std::vector<message::messageData>& notices = listen(2048);
  NextSequenceInfo info;
  info.buildStageChain(nameId("st100"), false);
  ISequenceParam* lastBetween = info.at(3);
  ASSERT_EQ(lastBetween->kind(), kSequenceEvent);
  lastBetween->onLeave(*lastBetween, true);  // skipped counts as well
  lastBetween->onLeave(*lastBetween, false);
  info.at(1)->onLeave(*info.at(1), false);  // "ev_before": not in the gallery
  deliver();
  EXPECT_TRUE(controller->currentRecord()->isEventUnlocked(nameId("ev_between")));
  ASSERT_EQ(notices.size(), 1u);
  EXPECT_EQ(notices[0].code, 220117);
  EXPECT_EQ(notices[0].data.intsA.at(0), static_cast<std::int32_t>(nameId("SYS_UNLOCK_022")));
  EXPECT_TRUE(controller->currentRecord()->isEventUnlocked(nameId("ev_before")));
}

// The data a chain starts with replaces the list's: exactly the source's
// entries (new ones start as {-1, 0}) and its growth factor.
TEST(SequenceVaskData, ACopyIntoTheListHasExactlyTheSourcesEntries) {
  SequenceVaskData source;
  source.entries.resize(3);
  source.entries[1] = SequenceVaskData::Entry{7, 8, true};
  source.entries.setGrowth(1.5f);
  source.setValue(1, 24);
  NextSequenceInfo info;
  for (std::int32_t i = 0; i < 5; ++i) info.sequenceData().entries.push(SequenceVaskData::Entry{i, i, false});
  info.setSingle(CodeSequenceParam(2), source, true);

  const SequenceVaskData& copy = info.sequenceData();
  ASSERT_EQ(copy.entries.count(), 3u);
  for (std::uint32_t i : {0u, 2u}) {
    EXPECT_EQ(copy.entries[i].first, -1) << i;
    EXPECT_EQ(copy.entries[i].second, 0) << i;
  }
  EXPECT_EQ(copy.entries[1].first, 7);
  EXPECT_EQ(copy.entries[1].second, 8);
  EXPECT_TRUE(copy.entries[1].flag);
  EXPECT_FLOAT_EQ(copy.entries.growth(), 1.5f);
  EXPECT_EQ(copy.value(1), 24);
  EXPECT_TRUE(info.recordsProgress());
}

TEST(SequenceVaskData, ValueIndexesOutsideTheTwo) {
  SequenceVaskData data;
  EXPECT_EQ(data.value(0), -1);
  data.setValue(2, 5);
  data.setValue(-1, 5);
  EXPECT_EQ(data.value(2), -1);
  EXPECT_EQ(data.value(-1), -1);
  data.setValue(0, 5);
  EXPECT_EQ(data.value(0), 5);
}

}  // namespace
}  // namespace vask::test
