// The encounter manager: its 32 flags, and a character's first meeting
// that starts the talk event and the pair talk once.
#include <gtest/gtest.h>

#include <string>

#include "game/event/runtime/command_argument.h"
#include "game/event/runtime/event_encounter_manager.h"
#include "tests/game/event/event_fixture.h"

namespace vask::test {
namespace {

constexpr const char* kPairTalk5 = "TALK_PAIR_CH**_CH05_108000";

class EventEncounterManagerTest : public EventRuntimeTest {
protected:
  EventEncounterManager& encounters() { return *EventEncounterManager::getInstance(); }
};

TEST_F(EventEncounterManagerTest, FlagsTakeBitsBelowThirtyTwoOnly) {
  ASSERT_NE(EventEncounterManager::getInstance(), nullptr);
  encounters().setFlag(3, true);
  encounters().setFlag(31, true);
  for (std::int32_t outside : {32, 40, -1, -2147483647 - 1, 2147483647}) encounters().setFlag(outside, true);
  EXPECT_EQ(encounters().flags(), 0x80000008u);
  encounters().setFlag(3, false);
  encounters().setFlag(-1, false);
  EXPECT_EQ(encounters().flags(), 0x80000000u);
}

TEST_F(EventEncounterManagerTest, AFirstMeetingStartsTheTalksOnce) {
  // The pair talk's name is no Lua identifier: its functions are set by name.
  const std::string pair = kPairTalk5;
  addScript(pair + ".luac", "_G['" + pair + "_SetEventInfo'] = function() setCoroutineSeamlessFlag() end\n_G['" +
                                pair + "'] = function() end\n");
  addEvent("ev_talk", "");
  loadEvents({kPairTalk5, "ev_talk"});
  const std::uint32_t actor = ovn::crc32String("enemy_saber");

  encounters().startEncounter(5, 0, actor, "ev_talk", false, false);
  EXPECT_TRUE(encounters().hasMet(5));
  // No hero data holds an encounter entry here.
  EXPECT_TRUE(ovn::test::hasErrorNotice(EventEncounterManager::kMissingEventNotice));
  // The arguments are the pair talk's until it ends.
  const EventTask* talk = task(kPairTalk5);
  ASSERT_NE(talk, nullptr);
  const CommandValueList* argument = talk->findArgument(10, 15);
  ASSERT_NE(argument, nullptr);
  EXPECT_EQ(argument->getInt(0), 1);
  EXPECT_EQ(argument->getInt(1), 5);
  EXPECT_TRUE(argument->getBool(0));
  frame(0.0f);
  EXPECT_NE(task("ev_talk")->state(), EventTask::kStateLoaded);
  EXPECT_NE(talk->state(), EventTask::kStateLoaded);
  ASSERT_EQ(encounters().talkActors().count(), 1u);
  EXPECT_EQ(encounters().talkActors()[0], actor);

  // Met before: nothing more.
  encounters().startEncounter(5, 0, actor, "ev_talk", false, false);
  EXPECT_EQ(encounters().talkActors().count(), 1u);
}

TEST_F(EventEncounterManagerTest, SkippedOrTalklessMeetingsAndIdsOutsideTheTable) {
  encounters().startEncounter(7, 1, 11, nullptr, true, true);
  EXPECT_TRUE(encounters().hasMet(7));
  EXPECT_FALSE(ovn::test::hasErrorNotice(EventEncounterManager::kMissingEventNotice));
  EXPECT_EQ(encounters().talkActors().count(), 0u);

  for (std::int32_t outside : {-1, EventEncounterManager::kCharaLimit, -2147483647 - 1}) {
    encounters().startEncounter(outside, 0, 12, nullptr, false, false);
    EXPECT_FALSE(encounters().hasMet(outside));
  }
  EXPECT_EQ(encounters().talkActors().count(), 0u);
}

}  // namespace
}  // namespace vask::test
