/*
 * Drives stream groups through their life: request, load, paused preparation, start, cross-fade,
 * stop and error. The main group has two partner channels with a sheet id each; a new stream goes
 * to the partner of the playing channel, which becomes the primary, while the old one fades out
 * and lets go of its sheet. A request records what is wanted and the following frames carry it
 * out, so the tests step frames and then look at the channel. kStreamWait is the state of rest,
 * both for an idle channel and for one whose stream has started. Resume times are kept by stream
 * name and outlive the channel's use of the stream.
 */
#include <string>

#include "tests/engine/sound/sound_fixture.h"

namespace ovn::sound {
namespace {

using ovn::test::CueSpec;

constexpr std::int32_t kGroup = 0;
constexpr std::int32_t kSheetA = 13;
constexpr std::int32_t kSheetB = 14;

// Gives each test group 0 with its two channels, and two streaming sheets on disk, each with a
// single cue, number 0, named like its file.
class StreamTableTest : public test::SoundFixture {
protected:
  void SetUp() override {
    // The base goes first because streams() reaches the table through the manager it starts.
    SoundFixture::SetUp();
    streams().createGroup(kGroup, 0, kSheetA, kSheetB);
    for (const char* name : {"bgm_a", "bgm_b"}) {
      writeSheet(std::string(name) + ".acb", {{0, name, 0, 0, 60000, {}}}, true);
    }
  }
  StreamTable& streams() { return manager_->streams(); }
  // These two names stay with fixed channels. Which of them is the primary changes with the
  // requests, so tests that want the current stream ask primary() instead.
  StreamController& channelA() { return *streams().channel(0); }
  StreamController& channelB() { return *streams().channel(1); }
  void frames(int count, float dt = 0.1f) {
    for (int i = 0; i < count; ++i) frame(dt);
  }
  void request(const char* name, float fadeIn = 1.0f, float fadeOut = 1.0f) {
    streams().request(kGroup, name, 0, fadeIn, fadeOut, 1.0f, 0.0, true, true);
  }
  // Plays name on the group until it has started.
  void playToStart(const char* name) {
    request(name);
    // Ten frames bound the wait. The state alone would not do, since an idle channel is in
    // kStreamWait as well; the handle must also play.
    for (int i = 0; i < 10 && !(streams().primary(kGroup)->state == kStreamWait &&
                                 streams().primary(kGroup)->handle.isPlaying());
         ++i) {
      frame();
    }
    ASSERT_TRUE(streams().primary(kGroup)->handle.isPlaying()) << name;
    ASSERT_FALSE(streams().primary(kGroup)->handle.isPaused()) << name;
  }
};

TEST_F(StreamTableTest, GroupsHaveTwoPartnersAndAnAttribute) {
  EXPECT_EQ(streams().channelCount(), 2u);
  EXPECT_TRUE(channelA().isPrimary);
  EXPECT_FALSE(channelB().isPrimary);
  EXPECT_EQ(channelA().partner, &channelB());
  EXPECT_EQ(channelB().partner, &channelA());
  ASSERT_NE(streams().attribute(kGroup), nullptr);
  // A negative sheet id leaves that channel out: with -1 and 20 the channel of sheet 20 is the
  // primary, and with two negative ids, as in group 2, no group is made.
  streams().createGroup(1, 0, -1, 20);
  EXPECT_TRUE(streams().primary(1) != nullptr && streams().primary(1)->sheetId == 20);
  streams().createGroup(2, 0, -1, -2);
  EXPECT_EQ(streams().attribute(2), nullptr);
}

TEST_F(StreamTableTest, RequestLoadsPreparesAndStartsTheStream) {
  playToStart("bgm_a");
  StreamController& playing = *streams().primary(kGroup);
  EXPECT_TRUE(playing.handle.isStream());
  EXPECT_STREQ(playing.handle.getName(), "bgm_a");
  EXPECT_TRUE(playing.handle.isFadingIn());
  EXPECT_EQ(manager_->sheetRefs(playing.sheetId), 1u);
  char name[64] = {};
  EXPECT_TRUE(streams().findPlaying(kGroup, name, sizeof name));
  EXPECT_STREQ(name, "bgm_a");
  // The same stream again only fades again: no reload, no hand-over.
  SoundCore* voice = playing.handle.core();
  streams().request(kGroup, "bgm_a", 0, 0.0f, 1.0f, 0.5f, 0.0, true, true);
  EXPECT_EQ(streams().primary(kGroup), &playing);
  EXPECT_FALSE(playing.requestPending);
  EXPECT_EQ(playing.handle.core(), voice);
  // With a fade-in time of 0 the new volume of 0.5 holds at once, with no frame in between.
  EXPECT_FLOAT_EQ(playing.handle.getFadeVolume(), 0.5f);
}

TEST_F(StreamTableTest, NewStreamCrossFadesOnThePartner) {
  streams().addResumePoint("bgm_a");
  playToStart("bgm_a");
  StreamController& old = *streams().primary(kGroup);
  const std::int32_t oldSheet = old.sheetId;
  // Five frames of 0.1 s let the old stream play for half a second, so the resume time stored at
  // its end can be expected above 0.4.
  frames(5);
  request("bgm_b", 0.5f, 0.4f);
  StreamController& fresh = *streams().primary(kGroup);
  // The primary changes inside the request, before any frame runs, and the request's fade-out time
  // goes to the old channel.
  ASSERT_NE(&fresh, &old);
  EXPECT_FLOAT_EQ(old.fadeTime, 0.4f);
  // The partner prepares paused while the old stream plays on.
  frame();
  frame();
  EXPECT_TRUE(old.handle.isPlaying());
  bool started = false;
  for (int i = 0; i < 10 && !started; ++i) {
    frame();
    // The new stream is prepared paused, so it counts as started only once the pause is gone too.
    started = fresh.state == kStreamWait && fresh.handle.isPlaying() && !fresh.handle.isPaused();
  }
  ASSERT_TRUE(started);
  EXPECT_STREQ(fresh.handle.getName(), "bgm_b");
  // The old channel fades out over 0.4 s, stores its time and lets go.
  for (int i = 0; i < 30 && !old.handle.isEmpty(); ++i) frame();
  EXPECT_TRUE(old.handle.isEmpty());
  EXPECT_EQ(old.state, kStreamWait);
  EXPECT_GT(streams().getResumeTime("bgm_a"), 0.4);
  // The sheet is released together with the voice; nothing else refers to it, so its record is
  // gone.
  EXPECT_EQ(manager_->findSoundData(oldSheet), nullptr);
}

TEST_F(StreamTableTest, FadeAndPauseQueriesNameTheFirstAnsweringChannel) {
  playToStart("bgm_a");
  char name[64] = {};
  EXPECT_TRUE(streams().isFadingIn(kGroup, name, sizeof name));
  EXPECT_STREQ(name, "bgm_a");
  // A name longer than the buffer is cut within it.
  char small[4] = {'x', 'x', 'x', 'x'};
  // The four bytes hold three letters of the name and the end mark. They were filled with x
  // beforehand, so a missing end mark would show.
  EXPECT_TRUE(streams().isFadingIn(kGroup, small, sizeof small));
  EXPECT_STREQ(small, "bgm");
  EXPECT_TRUE(streams().isFading(kGroup));
  // A null buffer of size 0 is accepted when only the answer matters.
  EXPECT_FALSE(streams().isFadingOut(kGroup, nullptr, 0));
  EXPECT_FALSE(streams().isPaused(kGroup, nullptr, 0));
  manager_->update(2.0f);  // the fade-in is over
  EXPECT_FALSE(streams().isFading(kGroup));
  // The old stream fades out while the new one comes in.
  frames(5);
  request("bgm_b", 0.5f, 2.0f);
  bool fadingOut = false;
  for (int i = 0; i < 10 && !fadingOut; ++i) {
    frame();
    fadingOut = streams().isFadingOut(kGroup, nullptr, 0);
  }
  EXPECT_TRUE(fadingOut);
  for (int i = 0; i < 40; ++i) frame();
  // The flag is set on the channel, and the next frame passes it on to the voice that the query
  // looks at.
  streams().primary(kGroup)->paused = true;
  frame();
  EXPECT_TRUE(streams().isPaused(kGroup, name, sizeof name));
  EXPECT_STREQ(name, "bgm_b");
  // Group 1 does not exist in this test; the answer for an unknown group is false.
  EXPECT_FALSE(streams().isPaused(1, nullptr, 0));
}

TEST_F(StreamTableTest, PositionsReachTheVoicesAndTheChannelsYetToStart) {
  playToStart("bgm_a");
  const math::Vector4 at{1.0f, 2.0f, 3.0f, 1.0f};
  streams().setPosition(kGroup, at, StreamTable::kAllChannels);
  EXPECT_EQ(streams().primary(kGroup)->handle.getPosition().y, 2.0f);
  // Channel B plays nothing yet and keeps the position for a stream it may start later.
  EXPECT_EQ(channelB().position.z, 3.0f);
  // One channel by its index in the group.
  streams().setPosition(kGroup, math::Vector4{5.0f, 0.0f, 0.0f, 1.0f}, 1);
  EXPECT_EQ(channelB().position.x, 5.0f);
  // Index 1 changed only channel B, so channel A keeps the x of the call before.
  EXPECT_EQ(channelA().position.x, 1.0f);
  // A positioned cue request marks the new primary with its place.
  frames(5);
  streams().requestCueAt(kGroup, "bgm_b", "bgm_b", math::Vector4{7.0f, 8.0f, 9.0f, 1.0f}, 0.0f, 0.5f, 1.0f, 0.0,
                         true, false, true);
  StreamController& fresh = *streams().primary(kGroup);
  EXPECT_TRUE(fresh.positioned);
  EXPECT_TRUE(fresh.markIgnoreVolume);
  EXPECT_FALSE(fresh.markIgnorePan);
  EXPECT_STREQ(fresh.cueName, "bgm_b");
  // The position is stored with the request, while no voice exists yet; the started voice is
  // checked for it at the end.
  EXPECT_EQ(fresh.position.y, 8.0f);
  bool started = false;
  for (int i = 0; i < 10 && !started; ++i) {
    frame();
    started = fresh.state == kStreamWait && fresh.handle.isPlaying() && !fresh.handle.isPaused();
  }
  ASSERT_TRUE(started);
  EXPECT_STREQ(fresh.handle.getName(), "bgm_b");
  EXPECT_TRUE(fresh.handle.isPositioned());
  EXPECT_EQ(fresh.handle.getPosition().z, 9.0f);
}

TEST_F(StreamTableTest, StopWithoutFadeEndsInOneFrame) {
  playToStart("bgm_a");
  StreamController& playing = *streams().primary(kGroup);
  const std::int32_t sheet = playing.sheetId;
  manager_->update(2.0f);  // the fade-in is over
  streams().stopGroup(kGroup, 0.0f, false);
  // The update passes no time, so the stop cannot depend on a timer when its fade is 0.
  manager_->update(0.0f);
  // REQ, STOP, ST+1, ST+2 and back to WAIT in that one update.
  EXPECT_EQ(playing.state, kStreamWait);
  EXPECT_TRUE(playing.handle.isEmpty());
  EXPECT_EQ(manager_->findSoundData(sheet), nullptr);
  EXPECT_FALSE(streams().findPlaying(kGroup, nullptr, 0));
}

TEST_F(StreamTableTest, FailingSheetResetsTheChannelAfterThreeFrames) {
  request("missing");
  frame();
  frame();
  StreamController& channel = *streams().primary(kGroup);
  // The load has failed by the second frame. The third and fourth still show the error and the
  // name, and the fifth, the third one spent in the error state, clears both and drops the sheet.
  ASSERT_EQ(channel.state, kStreamError);
  frame();
  frame();
  EXPECT_EQ(channel.state, kStreamError);
  EXPECT_STREQ(channel.streamName, "missing");
  frame();
  EXPECT_EQ(channel.state, kStreamWait);
  EXPECT_STREQ(channel.streamName, "");
  EXPECT_EQ(manager_->findSoundData(channel.sheetId), nullptr);
}

TEST_F(StreamTableTest, ResumePointGivesTheStartTime) {
  streams().addResumePoint("bgm_a");
  streams().setResumeTime("bgm_a", 2.5);
  // The stored 2.5 takes precedence over the 0.25 given here.
  streams().requestCue(kGroup, "bgm_a", "bgm_a", 0.0f, 0.0f, 1.0f, 0.25, true, true);
  // Frames of zero length carry the request through without moving the time on, so getTime stays
  // near the start value.
  for (int i = 0; i < 4; ++i) frame(0.0f);
  EXPECT_NEAR(streams().primary(kGroup)->handle.getTime(), 2.5, 0.05);
  streams().stopGroup(kGroup, 0.0f, true);
  // The stop itself stores the time reached; no frame runs before it is read.
  EXPECT_GT(streams().getResumeTime("bgm_a"), 2.5);
  // A stored time of 0 counts as none, so the next request starts at its own 0.25.
  streams().setResumeTime("bgm_a", 0.0);
  streams().requestCue(kGroup, "bgm_a", "bgm_a", 0.0f, 0.0f, 1.0f, 0.25, true, true);
  for (int i = 0; i < 4; ++i) frame(0.0f);
  EXPECT_NEAR(streams().primary(kGroup)->handle.getTime(), 0.25, 0.05);
}

TEST_F(StreamTableTest, NamesThatDoNotFitAreRefused) {
  const std::string longName(64, 'n');
  request(longName.c_str());
  EXPECT_FALSE(channelA().requestPending || channelB().requestPending);
  streams().setLocalized(kGroup, true);
  const std::string nearly(60, 'n');  // "xx/" and "_xx" make it 66
  // These 60 characters are fewer than the 64 refused above. It is the finished name, with its
  // localized prefix and suffix, that must fit.
  request(nearly.c_str());
  EXPECT_FALSE(channelA().requestPending || channelB().requestPending);
  request("bgm");
  EXPECT_STREQ(streams().primary(kGroup)->streamName, "xx/bgm_xx");
}

TEST_F(StreamTableTest, PlaylistsKeepThirtyTwoNames) {
  std::vector<std::string> names;
  std::vector<const char*> list;
  for (int i = 0; i < 40; ++i) names.push_back("bgm_" + std::to_string(i));
  // The pointers are taken only after names is complete, because a growing vector moves its
  // strings and would leave earlier pointers dangling.
  for (const std::string& name : names) list.push_back(name.c_str());
  streams().requestPlaylist(kGroup, list.data(), 40, 0.0f, 1.0f, 0.0, false, true);
  const StreamAttribute* attribute = streams().attribute(kGroup);
  // Of the 40 names the first 32 are kept, up to index 31, and the rest are dropped.
  EXPECT_EQ(attribute->playlist.count(), 32u);
  EXPECT_STREQ(attribute->playlist[31].text, "bgm_31");
  // Entry 0 is requested at once, so the position already points to the next one.
  EXPECT_EQ(attribute->playlistPosition, 1);
  EXPECT_STREQ(streams().primary(kGroup)->streamName, "bgm_0");
}

}  // namespace
}  // namespace ovn::sound
