// The sound commands: the event's BGM actor plays, stops and changes the
// event BGM with the volumes scaled and clamped, sound effects share one
// actor per cue, each voice has an actor of its own that keeps its index,
// and a skip stops a sound effect without starting one.
#include "game/event/command/event_command_sound.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "game/event/runtime/event_services.h"
#include "tests/game/event/command/media_command_fixture.h"

namespace vask::test {
namespace {

// The recording actors write what they are asked to do into calls(), in order. A line starts with
// kind, name and index as the actor was created: 7 is the event's BGM actor, 8 a sound effect
// named by its cue, and 9 a voice.
class SoundCommandTest : public MediaCommandTest {
protected:
  // The services go first, so the base teardown runs without those a test has installed.
  void TearDown() override {
    setEventServices(nullptr);
    MediaCommandTest::TearDown();
  }
  // Looks for the line anywhere in the log, so it says nothing about order or count.
  bool called(const std::string& line) const {
    return std::find(calls().begin(), calls().end(), line) != calls().end();
  }
};

TEST_F(SoundCommandTest, TheBgmCommandsDriveTheEventsBgmActorWithScaledVolumes) {
  // Volumes of playEventBgm and changeVolumeBgm are percentages limited to 0 to 1 after scaling:
  // 50 gives 0.5, 250 gives 1, -5 gives 0, and NaN also gives 0. playBgm takes its 0.5 as it is.
  // Eight commands leave seven lines, as restoreBgm asks nothing of the actor.
  play("sound_playBgm('BGM_A', 0.5, 0.25, 0.75, true)" + at(1) +
       "sound_playEventBgm('BGM_B', 50, 3, 1.0, 2.0, false, true)" + at(2) +
       "sound_playEventBgm('BGM_C', 250, 3, 1.0, 2.0, true, false)" + at(3) +
       "sound_changeVolumeBgm('BGM_B', 150, 2.0)" + at(4) + "sound_changeVolumeBgm('BGM_B', -5, 1.0)" + at(5) +
       "sound_changeVolumeBgm('BGM_B', 0/0, 1.0)" + at(6) + "sound_stopBgm('BGM_B', 0.5)" + at(7) +
       "sound_restoreBgm(0.3)" + at(8));
  const std::vector<std::string> expected = {
      "7/ev_media/-1 bgm BGM_A 0.5 1 0.25 0.75 1 0",  // sound_playBgm: priority 1, never kept
      "7/ev_media/-1 bgm BGM_B 0.5 3 1 2 0 1",
      "7/ev_media/-1 bgm BGM_C 1 3 1 2 1 0",
      "7/ev_media/-1 volume BGM_B 1 2",
      "7/ev_media/-1 volume BGM_B 0 1",
      "7/ev_media/-1 volume BGM_B 0 1",
      "7/ev_media/-1 stop BGM_B 0.5",
  };
  EXPECT_EQ(calls(), expected);
  EXPECT_EQ(media_fixture::actors().size(), 1u);  // one BGM actor for the event
  EXPECT_FALSE(task("ev_media")->isActive());     // every command done at once
}

TEST_F(SoundCommandTest, SoundEffectsShareAnActorPerCueAndVoicesHaveOneEach) {
  // Playing and stopping SE_A go through one actor, which gets its system mark again before each
  // cue. A voice actor's index is the position of its command, here 4, 5 and 6. Two cues and three
  // voices make the five actors counted below.
  play("sound_playSe('SE_A')" + at(1) + "sound_playSystemSe('SE_A')" + at(2) +
       "sound_playPosSe('SE_B', {1, 2, 3})" + at(3) + "sound_stopSe('SE_A')" + at(4) +
       "sound_playVoice('V_1')" + at(5) + "sound_playVoice('V_2')" + at(6) +
       "sound_playPosVoice('V_3', {0, 0, 5})" + at(7));
  const std::vector<std::string> expected = {
      // The placed voice is placed when it validates, before anything plays.
      "9/VOICE/6 at 0,0,5",
      "8/SE_A/-1 system 0", "8/SE_A/-1 cue SE_A", "8/SE_A/-1 system 1", "8/SE_A/-1 cue SE_A",
      "8/SE_B/-1 system 0", "8/SE_B/-1 cue SE_B", "8/SE_B/-1 at 1,2,3", "8/SE_A/-1 stopCue 0.1",
      "9/VOICE/4 cue V_1", "9/VOICE/5 cue V_2", "9/VOICE/6 cue V_3",
  };
  EXPECT_EQ(calls(), expected);
  EXPECT_EQ(media_fixture::actors().size(), 5u);
}

TEST_F(SoundCommandTest, AVoiceKeepsTheActorItRegisteredUnderWhenCommandsComeBeforeIt) {
  // The voice validates (and registers) as the event starts; an event run
  // inline after the first command then puts its commands before it.
  addEvent("ev_inline", "sound_restoreBgm(0)" + at(1));
  // The voice waits until 0.5 s, which leaves time to insert commands after it has registered but
  // before it plays.
  addEvent("ev_media", "sound_restoreBgm(0)" + at(1, 0.0f, 5.0f) + "sound_playVoice('V_1')" + at(2, 0.5f));
  loadEvents({"ev_media", "ev_inline"});
  ASSERT_TRUE(invoker_->startEvent("ev_media", 0, false, 0));
  frame(0.25f);
  ASSERT_NE(actor(9, "VOICE", 1), nullptr);
  // The call is made between frames, when no task is being run, so the current task is set by hand
  // and cleared again after.
  invoker_->setCurrentTask(task("ev_media"));
  task("ev_media")->callEventInline("ev_inline", command(0));
  invoker_->setCurrentTask(nullptr);
  ASSERT_EQ(task("ev_media")->indexOfCommand(command(2)), 2);
  for (int i = 0; i < 4; ++i) frame(0.25f);
  // The voice now stands at position 2 but must still use actor 1. Deriving the index from its
  // position again would look for VOICE/2, which was never registered.
  EXPECT_TRUE(called("9/VOICE/1 cue V_1"));
}

TEST_F(SoundCommandTest, ASkipStopsASoundEffectButStartsNone) {
  // All three commands start at 5 s, so none has run when the skip arrives.
  play("sound_playSe('SE_A')" + at(1, 5.0f) + "sound_stopSe('SE_B')" + at(2, 5.0f) +
       "sound_playVoice('V_1')" + at(3, 5.0f));
  ASSERT_TRUE(calls().empty());
  task("ev_media")->pushRequestSkip(true);
  for (int i = 0; i < 4; ++i) frame(0.25f);
  const std::vector<std::string> expected = {"8/SE_B/-1 stopCue 0.1"};
  EXPECT_EQ(calls(), expected);
}

TEST_F(SoundCommandTest, ABusyActorHoldsTheEventAndAMissingOneFailsTheCheck) {
  addEvent("ev_wait", "sound_playBgm('BGM_A', 1, 0, 0, true)" + at(1));
  loadEvents({"ev_wait"});
  // Created before the event starts and under the event's own name, so the command finds this busy
  // actor when it validates.
  media_fixture::RecordingActor* bgm = static_cast<media_fixture::RecordingActor*>(
      media_fixture::create(nullptr, 7, "ev_wait", -1, 0));
  bgm->ready = false;
  ASSERT_TRUE(invoker_->startEvent("ev_wait", 0, false, 0));
  for (int i = 0; i < 3; ++i) frame(0.25f);
  EXPECT_TRUE(calls().empty());
  bgm->ready = true;
  for (int i = 0; i < 3; ++i) frame(0.25f);
  EXPECT_TRUE(called("7/ev_wait/-1 bgm BGM_A 1 1 0 0 1 0"));

}

TEST_F(SoundCommandTest, AnActorTheStageCannotMakeFailsTheCheck) {
  // Kind 7 is the BGM actor, so the command cannot get the one it needs.
  media_fixture::refusedKinds().push_back(7);
  play("sound_playBgm('BGM_A', 1, 0, 0, true)" + at(1));
  EXPECT_STREQ(EventCommandBase::lastErrorLine(), "[error][ev_media|id01]ActorSound == NULL\n");
  EXPECT_TRUE(calls().empty());
}

TEST_F(SoundCommandTest, ABgmBoxSwitchedOffEndsTheBoxLayer) {
  // The lambda below captures nothing, so the log has to be static. It then outlives the test and
  // is emptied first in case the test is repeated.
  static std::vector<std::string> boxes;
  boxes.clear();
  EventServices services;
  services.setBgmBoxEnabled = [](std::uint32_t groupId, std::int32_t child, bool enable) {
    boxes.push_back(std::to_string(groupId == ovn::crc32String("box_group")) + std::to_string(child) +
                    std::to_string(enable));
    // Accepts child 2 and refuses child 3, to tell an effective switch from a failed one.
    return child == 2;
  };
  setEventServices(&services);
  play("sound_setBgmBoxEnable('box_group', 2, true)" + at(1) + "sound_setBgmBoxEnable('box_group', 3, false)" +
       at(2) + "sound_setBgmBoxEnable('box_group', 2, false)" + at(3));
  // The digits are group matched, child and enable, so "121" is child 2 switched on. Only "120" is
  // both switched off and accepted; "130" was refused, and that is why a single stopStream
  // follows.
  EXPECT_EQ(boxes, (std::vector<std::string>{"121", "130", "120"}));
  const std::vector<std::string> expected = {"7/ev_media/-1 stopStream"};
  EXPECT_EQ(calls(), expected);
}

TEST_F(SoundCommandTest, TheFamilyBindsItsTwelveNamesInOrder) {
  // Indices run from 0 to 11; 12 is past the end and gives null.
  ASSERT_EQ(soundCommandCount(), 12);
  EXPECT_STREQ(soundCommandName(0), "sound_playBgm");
  EXPECT_STREQ(soundCommandName(11), "sound_playEventBgm");
  EXPECT_EQ(soundCommandName(12), nullptr);
}

}  // namespace
}  // namespace vask::test
