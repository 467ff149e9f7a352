// The ready-made trigger kinds: notices on every member's screen, waits,
// fades, script starts and stage music, and the territory-area-blow work.
#include "game/rules/control_command_triggers.h"

#include <gtest/gtest.h>

#include "engine/app/color_fade_task.h"
#include "engine/core/name_id.h"
#include "game/flow/action_part_task.h"
#include "game/flow/sequence_param.h"
#include "game/rules/territory_area_blow_work.h"
#include "tests/game/rules/rules_fixture.h"
#include "tests/support/matching_stub.h"

namespace vask::test {
namespace {

namespace info = system_information;

// Runs trigger kinds inside a ProbeCommand with hand-driven frames and judges them by the messages
// they post. A test adds triggers to phases, starts the command and alternates a frame with an
// update through step. What was posted is read back with seen, and answers come in through post
// or, for other members, through the peer simulator. An update's own posts only show after a
// further frame, so several tests call frame once more before they read. The last test has no
// command: it posts requests straight to the territory work.
class TriggerKindTest : public RulesTest {
protected:
  void step(ControlCommandBase& command, float dt = kFrame) {
    frame(dt);
    command.update(dt);
  }
  static std::vector<std::int32_t> intsA(const messageData& m) {
    std::vector<std::int32_t> out;
    for (std::uint32_t i = 0; i < m.data.intsA.size(); ++i) out.push_back(m.data.intsA.at(i));
    return out;
  }
  static std::vector<std::int32_t> intsB(const messageData& m) {
    std::vector<std::int32_t> out;
    for (std::uint32_t i = 0; i < m.data.intsB.size(); ++i) out.push_back(m.data.intsB.at(i));
    return out;
  }
  static appendData noticeData(std::int32_t data0, std::int32_t data1) {
    appendData data;
    data.intsB.push(data0);
    data.intsB.push(data1);
    return data;
  }
};

// ------------------------------------------------------------ notices

TEST_F(TriggerKindTest, NoticeQueriesTakeChannel2InTurnAndWaitForEveryMember) {
  // The manager has to exist before the command starts, because the two queries take turns on a
  // channel that it keeps.
  ASSERT_NE(ModuleMutexManager::create(&root_), nullptr);
  // This machine is member 0 and also the host. Members 1 and 2 exist only as simulated peers, so
  // their answers have to be injected.
  ovn::test::PeerSimulator peers(0, 0, {0, 1, 2});
  ProbeCommand command(2048, -1);
  const std::int32_t first = command.addTriggerInNewPhase(new ("ControlCommandSystemInfomation")
                                                              SystemInformationQueryTrigger(2, 111));
  command.addTriggerInSamePhase(new ("ControlCommandSystemInfomation") SystemInformationQueryTrigger(2, 222));
  // Only the first query is given data. The second must therefore send -1, -1 rather than reuse 7,
  // 8.
  command.passTriggerData(first, noticeData(7, 8));
  frame();
  command.start(messageData());
  step(command);
  step(command);
  step(command);
  auto shown = seen(info::kShow);
  ASSERT_EQ(shown.size(), 1u);  // the second waits for the channel
  EXPECT_EQ(shown[0].category, 2048);
  EXPECT_EQ(shown[0].data.tag, 2);
  EXPECT_EQ(intsA(shown[0]), (std::vector<std::int32_t>{2, -1, 111}));
  EXPECT_EQ(intsB(shown[0]), (std::vector<std::int32_t>{7, 8}));
  // One forward, not two: the notice goes out to all members as a single message, and the second
  // query has sent nothing while it waits.
  ASSERT_EQ(peers.forwards().size(), 1u);
  EXPECT_EQ(peers.forwards()[0].member, ovn::Matching::kAllMembers);
  EXPECT_EQ(peers.forwards()[0].message.data.routing, message::ROUTE_LOCAL_AND_HOST);

  post(info::kCategory, info::kShown, 2);  // this machine's answer
  peers.inject(1, {info::kCategory, info::kShown, 2});
  step(command);
  step(command);
  EXPECT_EQ(seen(info::kShow).size(), 1u);  // member 2 has not answered
  peers.inject(2, {info::kCategory, info::kShown, 1});  // another tag does not count
  step(command);
  step(command);
  EXPECT_EQ(seen(info::kShow).size(), 1u);
  // Now members 0, 1 and 2 have all answered with tag 2, the channel number. That completes the
  // first query, and the second can take the channel within the next few steps.
  peers.inject(2, {info::kCategory, info::kShown, 2});
  for (int i = 0; i < 4; ++i) step(command);
  shown = seen(info::kShow);
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_EQ(intsA(shown[1]), (std::vector<std::int32_t>{2, -1, 222}));
  EXPECT_EQ(intsB(shown[1]), (std::vector<std::int32_t>{-1, -1}));  // no data handed over
}

TEST_F(TriggerKindTest, OnAClientNoticeQueriesSendNothingAndEndOnlyByTheirTimeLimit) {
  ASSERT_NE(ModuleMutexManager::create(&root_), nullptr);
  // Here this machine is member 1 and the host is member 0, so the query runs on a client.
  ovn::test::PeerSimulator peers(1, 0, {0, 1});
  ProbeCommand command(2048, 220010);
  auto* notice = new ("ControlCommandSystemInfomation") SystemInformationQueryTrigger(2, 111);
  // No answer will ever come in this test, so without a limit the command would keep running.
  notice->setTimeLimit(0.1f);
  command.addTriggerInNewPhase(notice);
  frame();
  command.start(messageData());
  for (int i = 0; i < 10; ++i) step(command);
  EXPECT_TRUE(seen(info::kShow).empty());
  EXPECT_EQ(command.timedOut, std::vector<std::int32_t>{0});
  EXPECT_FALSE(command.isRunning());
  // The reply goes to the host only.
  frame();
  // The end of the command is still reported with 220010, but not to this machine: the one forward
  // goes to member 0.
  EXPECT_TRUE(seen(220010).empty());
  const auto forwards = peers.takeForwards();
  ASSERT_EQ(forwards.size(), 1u);
  EXPECT_EQ(forwards[0].member, 0);
  EXPECT_EQ(forwards[0].message.code, 220010);
  EXPECT_EQ(forwards[0].message.data.routing, message::ROUTE_HOST);
}

TEST_F(TriggerKindTest, SideQueryNamesTheBattleScenesMemberMaskOfTheTeam) {
  ActionPartTask* scene = ActionPartTask::createInstance(&root_, ActionPartSequenceParam());
  ASSERT_NE(scene, nullptr);
  ASSERT_NE(ModuleMutexManager::create(&root_), nullptr);
  // Each pass uses a new command and leaves its notice unanswered. The second pass still gets its
  // notice shown, so channel 2 must be free again once the first command is gone.
  for (const std::int32_t team : {0, 1}) {
    ProbeCommand command(2048, -1);
    const std::int32_t index = command.addTriggerInNewPhase(new ("ControlCommandSystemInfomation")
                                                                SystemInformationSideQueryTrigger(2, 333, 44));
    command.passTriggerData(index, noticeData(team, 9));
    frame();
    // Drops the notice of the previous pass, so that exactly one is expected for each team.
    seen_.clear();
    command.start(messageData());
    for (int i = 0; i < 3; ++i) step(command);
    const auto shown = seen(info::kShow);
    ASSERT_EQ(shown.size(), 1u);
    // The first data word picks the team, and its mask stands where a plain query sends -1. For
    // team 1 the words are 2, getTeamMask(1), 333, -1, 44, while the data 1, 9 still travels
    // unchanged in intsB.
    EXPECT_EQ(intsA(shown[0]), (std::vector<std::int32_t>{2, scene->battleState().getTeamMask(team), 333, -1, 44}));
    EXPECT_EQ(intsB(shown[0]), (std::vector<std::int32_t>{team, 9}));
  }
}

TEST_F(TriggerKindTest, AForceCompletedShowTriggerHidesItsNotice) {
  ProbeCommand command(2048, -1);
  const std::int32_t show =
      command.addTriggerInNewPhase(new ("ControlCommandSystemInfomation") SystemInformationShowTrigger(555));
  // This second trigger keeps the phase open until code 11 arrives in category 1. That answer ends
  // the phase, and the show trigger, which is still running, is completed along with it.
  command.addTriggerInSamePhase(new ("MessageControlClass") AskTrigger(1, 0, 10, 11));
  command.passTriggerData(show, noticeData(4, 5));
  frame();
  command.start(messageData());
  step(command);
  step(command);
  ASSERT_EQ(seen(info::kShow).size(), 1u);
  EXPECT_EQ(intsA(seen(info::kShow)[0]), (std::vector<std::int32_t>{3, -1, 555}));
  EXPECT_EQ(intsB(seen(info::kShow)[0]), (std::vector<std::int32_t>{4, 5}));
  for (int i = 0; i < 5; ++i) step(command);
  EXPECT_TRUE(seen(info::kHide).empty());  // shown while its phase lasts
  post(1, 11);
  step(command);
  frame();
  const auto hidden = seen(info::kHide);
  ASSERT_EQ(hidden.size(), 1u);
  // The hide message repeats the leading 3 of the show message but carries only the first data
  // word: 4 is sent, 5 is not.
  EXPECT_EQ(intsA(hidden[0]), std::vector<std::int32_t>{3});
  EXPECT_EQ(intsB(hidden[0]), std::vector<std::int32_t>{4});
  EXPECT_FALSE(command.isRunning());
}

// ------------------------------------------------------------ waits and fades

TEST_F(TriggerKindTest, TimeWaitEndsByItsTimeLimit) {
  ProbeCommand command;
  command.addTriggerInNewPhase(new ("ControlCommandTimeWait") TimeWaitTrigger(0.5f, 0));
  command.start(messageData());
  // 0.125 is exact in binary, so the sum has no rounding error. After four updates 0.5 has passed
  // and the command still runs; the fifth, at 0.625, ends it.
  for (int i = 0; i < 4; ++i) step(command, 0.125f);
  EXPECT_TRUE(command.isRunning());
  step(command, 0.125f);
  EXPECT_EQ(command.timedOut, std::vector<std::int32_t>{0});
  EXPECT_FALSE(command.isRunning());
}

TEST_F(TriggerKindTest, ColoursConvertBetweenArgbAndFloats) {
  float color[4];
  fade_color::toFloats(0xFF336699u, color);
  // The floats are in the order red, green, blue, alpha, although the packed word has alpha in its
  // top byte.
  EXPECT_FLOAT_EQ(color[0], 0x33 / 255.0f);
  EXPECT_FLOAT_EQ(color[1], 0x66 / 255.0f);
  EXPECT_FLOAT_EQ(color[2], 0x99 / 255.0f);
  EXPECT_FLOAT_EQ(color[3], 1.0f);
  EXPECT_EQ(fade_color::fromFloats(color), 0xFF336699u);
  const float outOfRange[4] = {2.0f, -1.0f, 0.5f, 0.0f};
  // Values are clamped to 0..1 before packing: 2.0 gives FF and -1.0 gives 00. 0.5 * 255 is 127.5,
  // which rounds up to 80 hex.
  EXPECT_EQ(fade_color::fromFloats(outOfRange), 0x00FF0080u);
}

// Adds a fade task to the fixture. Its channels move only when a test calls postExecute, directly
// or through fadeStep, so a plain step leaves the cover where it is.
class FadeTriggerTest : public TriggerKindTest {
protected:
  void SetUp() override {
    TriggerKindTest::SetUp();
    fade_ = ovn::ColorFadeTask::create(&root_);
    ASSERT_NE(fade_, nullptr);
  }
  // A frame with the fade's channel update (its post-execute phase; without
  // a renderer its query never lets the tree run it), then the command.
  void fadeStep(ControlCommandBase& command, float dt) {
    frame(dt);
    fade_->postExecute(dt);
    // The command comes last so that its trigger sees the cover already moved by this step's dt.
    command.update(dt);
  }
  // Created under root_ and never deleted here.
  ovn::ColorFadeTask* fade_ = nullptr;
};

TEST_F(FadeTriggerTest, LocalFadeOutCoversChannel1AndCompletesWithoutUncovering) {
  ProbeCommand command;
  // A negative duration leaves out that half of the fade, here the fade in. The cast is needed
  // because the colour is passed as a signed word and 0xFF000000 does not fit in one.
  auto* fade = new ("ControlCommandTransition") LocalFadeTrigger(0.5f, -1.0f, static_cast<std::int32_t>(0xFF000000u));
  EXPECT_EQ(fade->timeLimit(), 0.5f);
  command.addTriggerInNewPhase(fade);
  command.start(messageData());
  // This first update starts the fade. The cover itself has not moved yet, as the channel has had
  // no postExecute.
  command.update(0.125f);
  EXPECT_TRUE(fade_->isCovering(1));
  const float* color = fade_->channelColor(1);
  EXPECT_EQ(color[0], 0.0f);
  EXPECT_EQ(color[3], 1.0f);
  // Four steps of 0.125 make up the whole 0.5 of the fade out, so the cover reaches exactly 1.
  for (int i = 0; i < 4; ++i) fadeStep(command, 0.125f);
  EXPECT_EQ(fade_->channel(1).cover, 1.0f);
  EXPECT_EQ(fade->fadePhase(), LocalFadeTrigger::kDone);
  // A finished fade is recorded as timed out, since the fade's length is also the trigger's time
  // limit.
  EXPECT_EQ(command.timedOut, std::vector<std::int32_t>{0});
  EXPECT_FALSE(command.isRunning());
  for (int i = 0; i < 4; ++i) fade_->postExecute(0.125f);
  EXPECT_EQ(fade_->channel(1).cover, 1.0f);  // never uncovered
  EXPECT_TRUE(fade_->isChannelIdle(1));
}

TEST_F(FadeTriggerTest, LocalFadeInOnlyUncoversAndBothWaysCoverThenUncover) {
  const float white[4] = {1.0f, 1.0f, 1.0f, 1.0f};
  // A fade of length 0 needs just one channel update to cover the screen fully, which gives the
  // fade in something to uncover.
  fade_->startFade(1, false, white, 0.0f, false);
  fade_->postExecute(0.125f);
  ProbeCommand onlyIn;
  auto* in = new ("ControlCommandTransition") LocalFadeTrigger(-1.0f, 0.5f, 0);
  // With this set, the colour argument 0 is ignored. Had it been used, the green checked below
  // would be 0 instead of 1.
  in->setUseCurrentColor(true);
  onlyIn.addTriggerInNewPhase(in);
  onlyIn.start(messageData());
  onlyIn.update(0.125f);
  EXPECT_TRUE(fade_->isUncovering(1));
  EXPECT_EQ(fade_->channelColor(1)[1], 1.0f);  // kept the white it had
  for (int i = 0; i < 5; ++i) fadeStep(onlyIn, 0.125f);
  EXPECT_FALSE(onlyIn.isRunning());
  EXPECT_EQ(fade_->channel(1).cover, 0.0f);

  ProbeCommand both;
  auto* outIn = new ("ControlCommandTransition") LocalFadeTrigger(0.25f, 0.25f, static_cast<std::int32_t>(0xFFFF0000u));
  both.addTriggerInNewPhase(outIn);
  both.start(messageData());
  both.update(0.125f);
  EXPECT_TRUE(fade_->isCovering(1));
  EXPECT_EQ(fade_->channelColor(1)[0], 1.0f);
  // Two steps of 0.125 finish the 0.25 fade out. The update that sees the full cover also starts
  // the fade in, so the channel is uncovering at once.
  fadeStep(both, 0.125f);
  fadeStep(both, 0.125f);
  EXPECT_EQ(outIn->fadePhase(), LocalFadeTrigger::kIn);
  EXPECT_TRUE(fade_->isUncovering(1));
  for (int i = 0; i < 3; ++i) fadeStep(both, 0.125f);
  EXPECT_FALSE(both.isRunning());
}

TEST_F(FadeTriggerTest, FadeQueryAsksEveryMemberWithTheColourOrTheCurrentOne) {
  const float blue[4] = {0.0f, 0.0f, 1.0f, 1.0f};
  // Gives channel 1 a colour for the second query to read. Blue as floats 0, 0, 1, 1 packs to
  // 0xFF0000FF, which replaces its argument 0x11223344.
  fade_->startFade(1, false, blue, 0.0f, false);
  ProbeCommand command(32, -1);
  auto* given = new ("ControlCommandTransition") FadeQueryTrigger(0.5f, 0.25f, 0x11223344);
  auto* current = new ("ControlCommandTransition") FadeQueryTrigger(1.0f, 2.0f, 0x11223344);
  current->setUseCurrentColor(true);
  command.addTriggerInNewPhase(given);
  command.addTriggerInSamePhase(current);
  frame();
  command.start(messageData());
  step(command);
  frame();
  const auto asked = seen(100038);
  ASSERT_EQ(asked.size(), 2u);
  EXPECT_EQ(asked[0].category, 32);
  EXPECT_EQ(intsA(asked[0]), std::vector<std::int32_t>{0x11223344});
  EXPECT_EQ(asked[0].data.floats.at(0), 0.5f);
  EXPECT_EQ(asked[0].data.floats.at(1), 0.25f);
  EXPECT_EQ(intsA(asked[1]), std::vector<std::int32_t>{static_cast<std::int32_t>(0xFF0000FFu)});
  post(32, 100039);  // offline: this machine's answer completes both
  step(command);
  EXPECT_FALSE(command.isRunning());
}

// ------------------------------------------------------------ scripts and music

TEST_F(TriggerKindTest, ScriptStartAsksTheScriptHostAndStageMusicPostsNothingYet) {
  ProbeCommand command;
  auto* script = new ("MessageControlClass") ScriptStartTrigger("mission_a", "entry_b");
  // Nothing in this test answers the script start. The limit of 0 counts as a real limit and not
  // as none, so the command can end.
  script->setTimeLimit(0.0f);
  auto* music = new ("MessageControlClass") StageBgmTrigger("BGM_STAGE_01", 1.0f, 2.0f, 3.0f);
  music->setTimeLimit(0.0f);
  command.addTriggerInNewPhase(script);
  command.addTriggerInSamePhase(music);
  command.start(messageData());
  step(command);
  frame();
  // Names travel as their CRC-32, cast to the signed words that messages carry.
  const auto id1 = static_cast<std::int32_t>(ovn::crc32String("mission_a"));
  const auto id2 = static_cast<std::int32_t>(ovn::crc32String("entry_b"));
  ASSERT_EQ(seen(17).size(), 1u);
  EXPECT_EQ(seen(17)[0].data.tag, id1);
  EXPECT_EQ(intsA(seen(17)[0]), std::vector<std::int32_t>{id2});
  ASSERT_EQ(seen(93).size(), 1u);
  EXPECT_EQ(seen(93)[0].data.tag, 0);
  EXPECT_EQ(intsA(seen(93)[0]), std::vector<std::int32_t>{id2});
  // Without the sound stream the music request neither plays nor posts 63.
  EXPECT_TRUE(seen(63).empty());
  EXPECT_FALSE(command.isRunning());
}

// ------------------------------------------------------------ the area blow

TEST_F(TriggerKindTest, TwoAreaBlowRequestsInOneFrameEachGetTheirReply) {
  ASSERT_NE(ModuleMutexManager::create(&root_), nullptr);
  new ("MessageControlTerritoryAreaBlowWork") MessageControlTerritoryAreaBlowWork(&root_);
  frame();
  appendData area;
  area.pushInt(12345);
  post(1024, 200020, 1, area);
  post(1024, 200020, 2);
  std::vector<std::int32_t> replies;
  // At most 40 frames, so a lost reply fails the test instead of hanging it. A blow is answered
  // once: with one blow seen and no answer the test posts one, and when that answer has been seen
  // the counts match until the second blow.
  for (int i = 0; i < 40 && replies.size() < 2; ++i) {
    frame();
    // The area invasion effect's side: each blow is answered with tag 0.
    if (seen(200022).size() > replies.size() && seen(200023).size() < seen(200022).size()) post(1024, 200023, 0);
    // seen returns everything so far, so the list is rebuilt on each pass; appending would count
    // the first reply again.
    replies.clear();
    for (const messageData& m : seen(200021)) replies.push_back(m.data.tag);
  }
  EXPECT_EQ(replies, (std::vector<std::int32_t>{1, 2}));
  const auto blows = seen(200022);
  ASSERT_EQ(blows.size(), 2u);
  EXPECT_EQ(blows[0].category, 1024);
  EXPECT_EQ(blows[0].data.tag, 0);
  EXPECT_EQ(intsA(blows[0]), std::vector<std::int32_t>{12345});  // the request's payload
  EXPECT_TRUE(intsA(blows[1]).empty());
  // After both replies no entry is left on the channel, so neither request keeps it from later
  // work.
  EXPECT_EQ(ModuleMutexManager::getInstance()->entries(territory_area_blow::kChannel).count(), 0u);
}

}  // namespace
}  // namespace vask::test
