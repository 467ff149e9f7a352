/*
 * Plays cues from one small sheet and checks what SoundHandle reports against the voice and the
 * kit behind it. Handles to the same sound share one voice and count their uses of it. Time moves
 * only when a test moves it: manager updates advance the fades, and kit steps advance the play
 * time.
 */
#include <cmath>
#include <cstring>

#include "tests/engine/sound/sound_fixture.h"

namespace ovn::sound {
namespace {

using ovn::test::CueSpec;

class SoundHandleTest : public test::SoundFixture {
protected:
  // The base SetUp must run first because loadSheet() needs the manager it creates. Sheet 0 then
  // holds SE_HIT, and the looping SE_LOOP with AISAC 7.
  void SetUp() override {
    SoundFixture::SetUp();
    ASSERT_EQ(loadSheet(0, "se.acb", {{1, "SE_HIT", 1500, 0, 0, {}}, {2, "SE_LOOP", 1000, 0, 1000, {7}}}), 0);
  }
};

// Calls on a handle without a voice do nothing or return a neutral value; for priority that is 50,
// not zero.
TEST_F(SoundHandleTest, EmptyHandleAnswersNeutralValues) {
  SoundHandle empty;
  empty.stop(0.0f, false);
  empty.fadeTo(1.0f, 1.0f);
  empty.setName("X");
  EXPECT_TRUE(empty.isEmpty());
  EXPECT_FALSE(empty.isActive());
  EXPECT_FALSE(empty.isPlaying());
  EXPECT_FALSE(empty.isLoopOrStream());
  EXPECT_FALSE(empty.isFading());
  EXPECT_FALSE(empty.hasAisac(7));
  EXPECT_EQ(empty.getVolume(), 0.0f);
  EXPECT_EQ(empty.getPitch(), 0.0f);
  EXPECT_EQ(empty.getTime(), 0.0);
  EXPECT_EQ(empty.getName(), nullptr);
  EXPECT_EQ(empty.getPriority(), 50);
  EXPECT_EQ(empty.getUserValue(), 0u);
  EXPECT_EQ(empty.getPosition().x, 0.0f);
  EXPECT_EQ(empty.getPositions().count(), 0u);
}

TEST_F(SoundHandleTest, CopiesAndReleasesKeepTheUseCount) {
  SoundHandle played = manager_->playCueByName(0, "SE_HIT", 1.0f);
  ASSERT_FALSE(played.isEmpty());
  SoundCore* voice = played.core();
  EXPECT_EQ(voice->useCount_, 1);
  {
    SoundHandle copy(played);
    SoundHandle assigned;
    assigned = copy;
    // One use each for played, copy and assigned.
    EXPECT_EQ(voice->useCount_, 3);
    // Self-assignment must neither drop nor add a use. The end of the block then releases two,
    // leaving 1.
    assigned = assigned;
    EXPECT_EQ(voice->useCount_, 3);
  }
  EXPECT_EQ(voice->useCount_, 1);
  // stop (0, true) stops the sound but keeps the voice held.
  played.stop(0.0f, true);
  EXPECT_FALSE(played.isActive());
  EXPECT_EQ(played.core(), voice);
  EXPECT_FALSE(voice->isFree());
  // The voice becomes free when its last use goes, not when the sound stops.
  played.release();
  EXPECT_TRUE(voice->isFree());
  EXPECT_EQ(voice->useCount_, 0);
}

TEST_F(SoundHandleTest, NamesKeepThirtyOneCharacters) {
  SoundHandle played = manager_->playCueByName(0, "SE_HIT", 1.0f);
  EXPECT_STREQ(played.getName(), "SE_HIT");
  played.setName("0123456789012345678901234567890123456789");
  EXPECT_STREQ(played.getName(), "0123456789012345678901234567890");
  // Null is ignored and keeps the old name, while an empty string clears it, after which getName()
  // returns null.
  played.setName(nullptr);
  EXPECT_STREQ(played.getName(), "0123456789012345678901234567890");
  played.setName("");
  EXPECT_EQ(played.getName(), nullptr);
}

TEST_F(SoundHandleTest, FadesRampTheKitVolume) {
  SoundHandle played = manager_->playCueByName(0, "SE_LOOP", 1.0f);
  frame();
  EXPECT_FLOAT_EQ(played.getVolume(), 1.0f);
  played.fadeTo(0.0f, 2.0f);
  EXPECT_TRUE(played.isFadingOut());
  // Falling from 1 to 0 in 2 s is 0.5 per second, so two updates of 0.25 s take off 0.25 and leave
  // 0.75.
  manager_->update(0.25f);
  manager_->update(0.25f);
  EXPECT_FLOAT_EQ(played.getFadeVolume(), 0.75f);
  EXPECT_FLOAT_EQ(played.getVolume(), 0.75f);
  // A zero duration applies the target at once, without waiting for an update.
  played.fadeTo(0.5f, 0.0f);
  EXPECT_FALSE(played.isFading());
  EXPECT_FLOAT_EQ(played.getVolume(), 0.5f);
  // fade (1, 0, 1) jumps to 0 and rises to 1 in one second.
  played.fade(1.0f, 0.0f, 1.0f);
  EXPECT_TRUE(played.isFadingIn());
  EXPECT_FLOAT_EQ(played.getFadeVolume(), 0.0f);
  for (int i = 0; i < 4; ++i) manager_->update(0.25f);
  EXPECT_FLOAT_EQ(played.getVolume(), 1.0f);
  EXPECT_FALSE(played.isFading());
  // A paused voice keeps its ramp where it is.
  played.fade(1.0f, -1.0f, 0.0f);
  played.pause(true);
  // The start value of -1 left the ramp at the current volume, 1.0. Unpaused, this half second
  // would bring it down to 0.5.
  manager_->update(0.5f);
  EXPECT_FLOAT_EQ(played.getFadeVolume(), 1.0f);
  EXPECT_TRUE(played.isPaused());
}

TEST_F(SoundHandleTest, PitchPanAndTimeGoThroughTheKitsUnits) {
  SoundHandle played = manager_->playCueByName(0, "SE_LOOP", 1.0f);
  frame();
  struct Case {
    float ratio;
    float cents;
  };
  // Cents are 1200 times the base-2 logarithm of the ratio. Zero has no logarithm and is expected
  // to give 0 cents.
  for (const Case& c : {Case{2.0f, 1200.0f}, Case{0.5f, -1200.0f}, Case{0.0f, 0.0f}, Case{1.0f, 0.0f}}) {
    played.setPitch(c.ratio);
    EXPECT_NEAR(platform::audio::getParameter(static_cast<SoundCoreCri*>(played.core())->playbackId(),
                                              platform::audio::kParamPitch),
                c.cents, 1e-3)
        << c.ratio;
  }
  played.setPitch(2.0f);
  // The getter does not return the ratio that was set: 2.0 is 1200 cents, which reads back as 13.
  EXPECT_FLOAT_EQ(played.getPitch(), 13.0f);  // cents / 100 + 1
  played.setPan3d(0.25f, 0.5f);
  EXPECT_FLOAT_EQ(played.getPan3dAngle(), 0.25f);
  EXPECT_TRUE(played.hasAisac(7));
  EXPECT_FALSE(played.hasAisac(8));
  EXPECT_TRUE(played.isLoop());
  // 90 server steps of 1/60 s: 1500 ms.
  for (int i = 0; i < 90; ++i) platform::audio::executeMain();
  EXPECT_DOUBLE_EQ(played.getTime(), 1.5);
}

TEST_F(SoundHandleTest, PlayOfANullSheetFailsWithoutTouchingThePlayer) {
  SoundCore* voice = manager_->voice(0);
  // Recording starts right before the call, so an empty log shows that the null sheet is turned
  // down before the first kit call.
  platform::audio::setRecording(true);
  EXPECT_FALSE(voice->playByName(nullptr, "SE_HIT", 0.0, true, false, false));
  EXPECT_TRUE(platform::audio::callLog().empty());
  EXPECT_FALSE(voice->isValid());
}

TEST_F(SoundHandleTest, PlayByIdNamesTheVoiceAndRecordsTheKitSequence) {
  platform::audio::setRecording(true);
  SoundHandle played = manager_->playCueById(0, 2, 0.5f);
  ASSERT_FALSE(played.isEmpty());
  EXPECT_STREQ(played.getName(), "SE_LOOP");
  // The whole log is compared, so an added, missing or reordered kit call fails the test. The
  // player is stopped before it is set up, and the volume follows the start.
  const std::vector<std::string> expected = {"stopPlayer",         "setCueId 2",          "setVoicePoolId 0",
                                             "setDataFormat 4",    "setSamplingRate 48000", "setStartTime 0",
                                             "set3dPositioning 0", "start",               "setVolume 0.500"};
  EXPECT_EQ(platform::audio::callLog(), expected);
}

}  // namespace
}  // namespace ovn::sound
