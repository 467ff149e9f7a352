// The system commands that send the stage's rules and the running scene
// their requests (mission targets, hero pods, appearing characters, the next
// stage and sequence, achievements) and the online match's steps and
// synchronisation point, as a stage's prepared events run them.
#include "game/event/command/event_command_system_requests.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "game/event/subtask/event_system.h"
#include "tests/game/event/event_fixture.h"
#include "tests/support/matching_stub.h"

namespace vask::test {
namespace event_command_system_requests_test {

constexpr float kDt = 0.25f;
// Keeps the event active at the end of a body, so that command(i) and its state can still be read.
const std::string kHold = " test_pushCommand(0, 0, 0, 5, 0)";

class SystemRequestsTest : public EventRuntimeTest {
protected:
  void SetUp() override {
    EventRuntimeTest::SetUp();
    // Messages from the base set-up must not count in the exact numbers the tests expect.
    seen_.clear();
  }
  void TearDown() override {
    // The simulated peers go last, so they are still in place while the events are taken down.
    EventRuntimeTest::TearDown();
    peers_.reset();
  }
  // The stage's events with "ev_req" running body, its sub-tasks started,
  // after one frame; skip asks for the event's skip before that frame.
  void play(const std::string& body, bool skip = false) {
    addEvent("ev_req", body);
    ovn::SimpleVector<ovn::SimpleString> events;
    events.push(ovn::SimpleString("ev_req.luac"));
    manager_->prepareStage(nullptr, {}, events, 0);
    // Frames of 0 s let the loading go on without moving any event's time. After 20 of them a
    // stuck load fails the assertion instead of hanging.
    for (int i = 0; i < 20 && invoker_->listLoadResult() != 1; ++i) frame(0.0f);
    ASSERT_EQ(invoker_->listLoadResult(), 1);
    // Registered before the event starts, because its commands resolve numbers and tags through
    // these entries: character 7 becomes CH_SEVEN, 5 becomes CH_FIVE, and AREA_T becomes
    // AREA_REAL.
    manager_->addStageEvent("CH_SEVEN", "actor", 107, 0, 7, 0);
    manager_->addStageEvent("CH_FIVE", "actor", 105, 0, 5, 0);
    manager_->setEventAlias("AREA_T", "AREA_REAL");
    ASSERT_NE(EventSystem::getInstance(), nullptr);
    EventSystem::getInstance()->startNow();
    ASSERT_TRUE(invoker_->startEvent("ev_req", 0, false, 0));
    if (skip) {
      // The task has to exist before a skip can be pushed to it, and a frame of 0 s gets it there
      // without using up time.
      frame(0.0f);
      ASSERT_NE(task("ev_req"), nullptr);
      task("ev_req")->pushRequestSkip(true);
    }
    frame(kDt);
    frame(0.0f);  // the messages of the first frame delivered
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) frame(kDt);
  }
  EventCommandBase* command(std::uint32_t i) const { return task("ev_req") ? task("ev_req")->commandAt(i) : nullptr; }
  // -99 marks a missing command, so a comparison fails with a visible value instead of
  // dereferencing null.
  std::int32_t state(std::uint32_t i) const { return command(i) ? command(i)->state_ : -99; }
  // Messages carry a name as its CRC-32 turned into a signed integer, so the expected values must
  // be made the same way.
  static std::int32_t id(const char* name) { return message::idToInt(ovn::crc32String(name)); }
  // The codes seen, in order, among those asked for.
  std::vector<std::int32_t> order(std::initializer_list<std::int32_t> codes) const {
    std::vector<std::int32_t> out;
    for (const message::messageData& m : seen_) {
      for (std::int32_t code : codes) {
        if (m.code == code) out.push_back(code);
      }
    }
    return out;
  }

  // Empty unless a test fills it, which has to happen before play so that the event starts within
  // the match.
  std::optional<ovn::test::PeerSimulator> peers_;
};

// ---- Mission targets, pods and appearing characters ----

TEST_F(SystemRequestsTest, MissionTargetsArePostedAtTheStartAndWithdrawnAtTheEventsEnd) {
  for (bool skip : {false, true}) {
    SCOPED_TRACE(skip);
    // gtest has already set the fixture up once and tears it down once more at the end, so each
    // pass takes it down first and sets it up second to stay balanced.
    TearDown();
    SetUp();
    // The 1 s command in front delays the targets, so with skip they are reached before they
    // start. Both passes must still post the same messages.
    play("test_pushCommand(0, 0, 1, 1, 0) system_AddMissionTargetCharaDefeat(5) EventCommandBase_SetCommonParameter(1, 0, 0) "
         "system_AddMissionTargetGetArea('AREA_T', true) EventCommandBase_SetCommonParameter(2, 0, 0) system_AddMissionTargetGetArea('NOT_A_TAG', false) EventCommandBase_SetCommonParameter(3, 0, 0) "
         "system_AddMissionTargetDestructGimmick('x', true) EventCommandBase_SetCommonParameter(4, 0, 0)",
         skip);
    frames(8);
    EXPECT_TRUE(task("ev_req") == nullptr || !task("ev_req")->isActive());  // the event ended
    const std::vector<message::messageData> defeat = seen(200036);
    ASSERT_EQ(defeat.size(), 1u);
    EXPECT_EQ(defeat[0].category, 1024);
    EXPECT_EQ(defeat[0].data.intsA.at(0), id("CH_FIVE"));
    const std::vector<message::messageData> areas = seen(200035);
    ASSERT_EQ(areas.size(), 2u);
    EXPECT_EQ(areas[0].data.intsA.at(0), id("AREA_REAL"));
    EXPECT_EQ(areas[0].data.bools.at(0), 1);
    EXPECT_EQ(areas[1].data.intsA.at(0), 0);  // an unregistered tag
    EXPECT_EQ(areas[1].data.bools.at(0), 0);
    const std::vector<message::messageData> gimmick = seen(160012);
    ASSERT_EQ(gimmick.size(), 1u);
    EXPECT_EQ(gimmick[0].category, 1024);  // the side missions' mask, not 256
    EXPECT_EQ(gimmick[0].data.intsA.size(), 0u);
    // One withdrawal per target command, after the targets.
    const std::vector<std::int32_t> codes = order({200035, 200036, 160012, 200038});
    // One defeat, two areas and one gimmick make four target commands, each with a target and a
    // withdrawal: 8 codes, the withdrawals at indices 4 to 7.
    ASSERT_EQ(codes.size(), 8u);
    for (std::size_t i = 4; i < 8; ++i) EXPECT_EQ(codes[i], 200038) << i;
  }
}

TEST_F(SystemRequestsTest, ATargetCommandThatNeverStartedStillWithdrawsItsTarget) {
  // The 50 s command in front keeps the target command from starting in the time run here.
  play("test_pushCommand(0, 0, 1, 50, 0) system_AddMissionTargetCharaDefeat(5) EventCommandBase_SetCommonParameter(5, 0, 0)");
  frames(2);
  // A stop, unlike a skip, posts no target for a command that has not started. The withdrawal
  // still comes, so a receiver can get one for a target it was never sent.
  task("ev_req")->pushRequestStop();
  frames(2);
  EXPECT_TRUE(seen(200036).empty());
  EXPECT_EQ(seen(200038).size(), 1u);
}

TEST_F(SystemRequestsTest, HeroPodsAndAppearingCharactersPostTheirIds) {
  play("gadget_setActiveHeroPod('POD_P', true) EventCommandBase_SetCommonParameter(6, 0, 0) gadget_setActiveHeroPod('POD_P', false) EventCommandBase_SetCommonParameter(7, 0, 0) "
       "territory_RequestAppearCharacter(7, 'AREA_T', '', 2.5) EventCommandBase_SetCommonParameter(8, 0, 0) "
       "territory_RequestAppearCharacter(99, 'NOT_A_TAG', 'SPAWN_S', -1) EventCommandBase_SetCommonParameter(9, 0, 0)" + kHold);
  const std::vector<message::messageData> pods = seen(40087);
  ASSERT_EQ(pods.size(), 2u);
  EXPECT_EQ(pods[0].category, 4);
  EXPECT_EQ(pods[0].data.intsA.at(0), id("POD_P"));
  // The switch is sent inverted: true posts 0 and false posts 1.
  EXPECT_EQ(pods[0].data.intsA.at(1), 0);
  EXPECT_EQ(pods[1].data.intsA.at(1), 1);
  EXPECT_EQ(command(0)->getCommandKind(), 77);
  const std::vector<message::messageData> appear = seen(200043);
  ASSERT_EQ(appear.size(), 2u);
  EXPECT_EQ(appear[0].category, 1024);
  ASSERT_EQ(appear[0].data.intsA.size(), 3u);
  EXPECT_EQ(appear[0].data.intsA.at(0), id("CH_SEVEN"));
  EXPECT_EQ(appear[0].data.intsA.at(1), id("AREA_REAL"));
  EXPECT_EQ(appear[0].data.intsA.at(2), 0);
  ASSERT_EQ(appear[0].data.floats.size(), 1u);
  EXPECT_EQ(appear[0].data.floats.at(0), 2.5f);
  // Character 99 and 'NOT_A_TAG' are not registered and become 0. 'SPAWN_S' is not registered
  // either, yet its own id is posted: the spawn name needs no entry.
  EXPECT_EQ(appear[1].data.intsA.at(0), 0);  // no such character
  EXPECT_EQ(appear[1].data.intsA.at(1), 0);
  EXPECT_EQ(appear[1].data.intsA.at(2), id("SPAWN_S"));
  for (std::uint32_t i = 0; i < 4; ++i) EXPECT_EQ(state(i), EventCommandBase::kStateFinalized) << i;
}

TEST_F(SystemRequestsTest, ASkipSendsTheHeroPodsSwitchAgain) {
  // The first pod's command runs until 10 s: done at its start, it stays
  // ended (not finalized) until then.
  play("gadget_setActiveHeroPod('POD_P', true) EventCommandBase_SetCommonParameter(10, 0, 10) "
       "test_pushCommand(0, 0, 1, 50, 0) "
       "gadget_setActiveHeroPod('POD_Q', false) EventCommandBase_SetCommonParameter(11, 0, 0)" + kHold);
  EXPECT_EQ(seen(40087).size(), 1u);
  task("ev_req")->pushRequestSkip(true);
  frames(3);
  // The second pod's command had not started: its skip sends it once; the
  // first had: once more.
  const std::vector<message::messageData> pods = seen(40087);
  // The three are POD_P at its start, POD_P again at the skip and POD_Q at the skip. The count of
  // POD_Q is checked, the order is not.
  ASSERT_EQ(pods.size(), 3u);
  std::int32_t second = 0;
  for (const message::messageData& m : pods) second += m.data.intsA.at(0) == id("POD_Q") ? 1 : 0;
  EXPECT_EQ(second, 1);
}

// ---- Next stage, sequence, achievements ----

TEST_F(SystemRequestsTest, TheScenesRequestsCarryTheirValues) {
  play("system_SetNextStageId('st002') EventCommandBase_SetCommonParameter(12, 0, 0) system_SetNextStageId('') EventCommandBase_SetCommonParameter(13, 0, 0) system_SetNextEventSequence('', false) EventCommandBase_SetCommonParameter(14, 0, 0) "
       "system_SetNextEventSequence('ev_next', true) EventCommandBase_SetCommonParameter(15, 0, 0) system_TrophyCheck(3) EventCommandBase_SetCommonParameter(16, 0, 0) "
       "network_SendRequestNetworkIntroStage(1) EventCommandBase_SetCommonParameter(17, 0, 0)" + kHold);
  const std::vector<message::messageData> stages = seen(68);
  ASSERT_EQ(stages.size(), 1u);  // the empty name posts nothing
  EXPECT_EQ(stages[0].category, 1);
  EXPECT_EQ(stages[0].data.intsA.at(0), id("st002"));
  const std::vector<message::messageData> sequences = seen(69);
  ASSERT_EQ(sequences.size(), 2u);
  // An empty sequence name is still posted, as id 0, whereas an empty stage name posts nothing.
  EXPECT_EQ(sequences[0].data.intsA.at(0), 0);
  EXPECT_EQ(sequences[0].data.bools.at(0), 0);
  EXPECT_EQ(sequences[1].data.intsA.at(0), id("ev_next"));
  EXPECT_EQ(sequences[1].data.bools.at(0), 1);
  ASSERT_EQ(seen(80).size(), 1u);
  EXPECT_EQ(seen(80)[0].data.intsA.at(0), 3);
  ASSERT_EQ(seen(71).size(), 1u);
  EXPECT_EQ(seen(71)[0].data.intsA.at(0), 1);
  for (std::uint32_t i = 0; i < 6; ++i) EXPECT_EQ(state(i), EventCommandBase::kStateFinalized) << i;
}

TEST_F(SystemRequestsTest, TheVersusResultRequestKeepsRunning) {
  play("network_SendRequestNetworkVsResult() EventCommandBase_SetCommonParameter(18, 0, 0)" + kHold);
  // Nothing answers the request here, so after 2 s it must have been sent once, not once a frame,
  // and the command must still be waiting.
  frames(8);
  const std::vector<message::messageData> asked = seen(100045);
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].category, 32);
  EXPECT_EQ(state(0), EventCommandBase::kStateRunning);
}

// ---- The synchronisation point ----

TEST_F(SystemRequestsTest, OfflineTheSyncPointPostsItsMarkAndWaits) {
  play("network_SetTimingSyncPoint() EventCommandBase_SetCommonParameter(19, 0, 0)" + kHold);
  frames(8);
  const std::vector<message::messageData> marks = seen(61);
  ASSERT_EQ(marks.size(), 1u);
  EXPECT_EQ(marks[0].category, 1);
  EXPECT_EQ(marks[0].data.tag, 0);
  ASSERT_EQ(marks[0].data.intsB.size(), 1u);
  EXPECT_EQ(marks[0].data.intsB.at(0), 0);
  EXPECT_TRUE(command(0)->isHold());
  EXPECT_EQ(state(0), EventCommandBase::kStateRunning);
  EXPECT_EQ(state(1), EventCommandBase::kStateValid);  // held back behind it
}

TEST_F(SystemRequestsTest, OnAClientOnlyTheHostsReleaseEndsTheSyncPoint) {
  // This machine is member 2 and the host is member 0, among members 0, 2 and 3. Made before play,
  // so the command already finds the match when it starts.
  peers_.emplace(2, 0, std::initializer_list<std::int32_t>{0, 2, 3});
  play("network_SetTimingSyncPoint() EventCommandBase_SetCommonParameter(20, 0, 0)" + kHold);
  // The mark went to the host only, with this machine's member.
  EXPECT_TRUE(seen(61).empty());
  const auto forwards = peers_->takeForwards();
  ASSERT_EQ(forwards.size(), 1u);
  EXPECT_EQ(forwards[0].message.code, 61);
  EXPECT_EQ(forwards[0].message.data.intsB.at(0), 2);

  // The three numbers are category 1, code 62 and a tag naming the query: 0 is the one waited for,
  // 7 is another. Sender and tag must both fit to release the command.
  peers_->inject(3, {1, 62, 0});  // a peer that is not the host
  frames(2);
  EXPECT_EQ(state(0), EventCommandBase::kStateRunning);
  peers_->inject(0, {1, 62, 7});  // the host, for another query
  frames(2);
  EXPECT_EQ(state(0), EventCommandBase::kStateRunning);
  peers_->inject(0, {1, 62, 0});
  peers_->inject(0, {1, 62, 0});  // a second release changes nothing
  frame(kDt);
  auto* sync = static_cast<EventCommandSystem_SetNetworkTimingSyncPoint*>(command(0));
  // Read after just one frame, while the command still has its answers to look at. The two frames
  // that follow let it finalize.
  EXPECT_EQ(sync->syncQuery_.answers().count(), 1u);
  frames(2);
  EXPECT_EQ(state(0), EventCommandBase::kStateFinalized);
}

}  // namespace event_command_system_requests_test
}  // namespace vask::test
