/*
 * Checks movie playback at two levels: the base VideoDevice, which has no picture and runs its
 * states by time alone, and VideoDeviceCri, driven through VideoPlayer with small movies written
 * to a temporary directory. A movie goes from open to ready, and from a play request to playing
 * and the end; stops and seeks pass through states of their own. A play request is only noted and
 * takes effect in the next update. In the kit tests each frame() updates the player first and then
 * uploads a picture into one of three textures.
 */
#include "engine/sound/video_device.h"

#include <gtest/gtest.h>

#include <memory>

#include "engine/sound/video_player.h"
#include "platform/movie/movie.h"
#include "tests/engine/render/device/render_device_fixture.h"
#include "tests/support/movie_writer.h"
#include "tests/support/temp_directory.h"

namespace ovn {
namespace {

namespace movie = platform::movie;
using FrameDraw = VideoDevice::FrameDraw;

TEST(VideoDevice, DummyPlaybackLastsFiveSecondsAndDrawsTheBackColour) {
  VideoDevice device{VideoDeviceConfig()};
  EXPECT_EQ(device.frameDraw(false), FrameDraw::kNothing);  // NONE
  device.open("movie.usm", 30);
  device.update(0.0f);
  EXPECT_TRUE(device.isReady());
  EXPECT_EQ(device.frameDraw(true), FrameDraw::kBackColor);
  // The request alone ends the ready state, and the update after it starts the playback.
  device.playRequested_ = 1;
  EXPECT_FALSE(device.isReady());
  device.update(0.0f);
  ASSERT_TRUE(device.isPlaying());
  // The base device has no video: playing, it still draws the back colour.
  EXPECT_EQ(device.frameDraw(false), FrameDraw::kBackColor);
  device.drawEnable_ = 0;
  EXPECT_EQ(device.frameDraw(false), FrameDraw::kNothing);
  device.drawEnable_ = 1;
  // 49 steps of 0.1 s make 4.9 s, just short of the five. The last step of 0.11 brings it to 5.01,
  // past the limit whatever the rounding of the sum.
  for (int i = 0; i < 49; ++i) device.update(0.1f);
  EXPECT_TRUE(device.isPlaying());
  device.update(0.11f);
  EXPECT_TRUE(device.isEnd());
  // Clearing the flag after the end takes the device back to its first state at the next update.
  device.opened_ = 0;
  device.update(0.0f);
  EXPECT_EQ(device.state(), VideoDevice::kNone);
  EXPECT_STREQ(VideoDevice::stateName(VideoDevice::kSetTime), "SET_TIME");
  // A number without a state gets a fixed text and not a null pointer.
  EXPECT_STREQ(VideoDevice::stateName(10), "UNKNOWN");
}

// The kit device over a started graphics device, so that its frame
// textures exist.
class VideoDeviceCriTest : public RenderDeviceTest {
protected:
  void SetUp() override {
    RenderDeviceTest::SetUp();
    // 13 by 7 pixels and 20 frames; the tests below count on all three numbers.
    ASSERT_TRUE(temp_.writeFile("movie.usm", test::writeMovie(13, 7, 20)));
    ASSERT_TRUE(temp_.writeFile("bad.usm", std::string("movie")));
    // The movies are opened by bare file name, so the current directory has to be the temporary
    // one.
    cwd_ = std::make_unique<test::CurrentDirectoryScope>(temp_.path());
    VideoPlayer::createInstance();
    // The player must exist first, since the new device is expected to be registered with it. The
    // pointer kept here does not own the device.
    device_ = VideoDeviceCri::createInstance(VideoDeviceConfig());
    ASSERT_NE(device_, nullptr);
    EXPECT_EQ(VideoPlayer::getInstance()->device(), device_);
  }
  void TearDown() override {
    // The player goes first, while the graphics device its textures were made on still exists. The
    // kit's settings are reset next, so that a fault set by one test does not reach another.
    VideoPlayer::destroyInstance();
    movie::resetSettings();
    cwd_.reset();
    RenderDeviceTest::TearDown();
  }
  // One frame of the movie task: update, then the swap step's upload.
  void frame() {
    VideoPlayer::getInstance()->update(1.0f / 30.0f);
    VideoPlayer::getInstance()->uploadFrame();
  }
  // Steps frames until the state is reached or the limit runs out, and tells which it was. It
  // stops at the first frame that shows the state.
  bool frameUntil(std::int32_t state, int limit = 100) {
    for (int i = 0; i < limit && device_->state() != state; ++i) frame();
    return device_->state() == state;
  }
  void playFromStart() {
    ASSERT_TRUE(VideoPlayer::getInstance()->open("movie.usm", 0, 0, -1, 0, 16));
    ASSERT_TRUE(frameUntil(VideoDevice::kReady));
    VideoPlayer::getInstance()->play();
    EXPECT_FALSE(device_->isReady());
    frame();
    ASSERT_TRUE(device_->isPlaying());
  }

  test::TempDirectory temp_;
  std::unique_ptr<test::CurrentDirectoryScope> cwd_;
  VideoDeviceCri* device_ = nullptr;
};

TEST_F(VideoDeviceCriTest, MoviesWithoutAHeaderStopToTheEnd) {
  ASSERT_TRUE(VideoPlayer::getInstance()->open("bad.usm", 0, 0, -1, 0, 16));
  EXPECT_TRUE(frameUntil(VideoDevice::kEnd, 40));
  // The end is reached without a player, where a good movie would have gone through ready.
  EXPECT_EQ(device_->player(), nullptr);
}

TEST_F(VideoDeviceCriTest, FramesGoIntoTheTexturesInTurnAndPlayEndWaitsTenUpdates) {
  playFromStart();
  const Texture& first = device_->frameTexture(0);
  ASSERT_TRUE(first.isReady());
  EXPECT_EQ(first.getSurface().getWidth(), 13u);
  EXPECT_EQ(first.getSurface().getHeight(), 7u);
  for (int i = 0; i < 3; ++i) {
    // Drawing moves the choice of texture on, so each pass draws before it uploads the next
    // picture.
    VideoPlayer::getInstance()->draw();
    frame();
  }
  // Each frame is copied at the row pitch of its map into the texture of
  // the frames drawn so far, modulo 3.
  EXPECT_GE(device_->framesUploaded(), 3);
  // After three draws the index is 3 % 3 = 0, so the first texture is in use again.
  EXPECT_EQ(device_->getTexture().getSurface().resource_, device_->frameTexture(3 % 3).getSurface().resource_);
  EXPECT_EQ(device_->frameDraw(true), FrameDraw::kVideo);
  // The play end stops the device through STOP_WAIT: ten more updates.
  ASSERT_TRUE(frameUntil(VideoDevice::kStopWait, 40));
  int waits = 0;
  while (device_->state() == VideoDevice::kStopWait && waits < 20) {
    frame();
    ++waits;
  }
  EXPECT_EQ(waits, 10);  // after the update that stopped the player
  EXPECT_TRUE(device_->isEnd());
  // The textures are released at the end, which is why the drawing falls back to the back colour.
  EXPECT_FALSE(device_->frameTexture(0).isReady());
  EXPECT_EQ(device_->frameDraw(true), FrameDraw::kBackColor);
}

TEST_F(VideoDeviceCriTest, FramesOfAnotherSizeAreSkipped) {
  movie::Faults faults;
  // The fault is set before the movie is opened, so every frame of it has the wrong size. Playback
  // goes on and only the uploads are left out.
  faults.widerFrames = true;
  movie::setFaults(faults);
  playFromStart();
  for (int i = 0; i < 3; ++i) frame();
  EXPECT_TRUE(device_->isPlaying());
  EXPECT_EQ(device_->framesUploaded(), 0);
}

TEST_F(VideoDeviceCriTest, SpeedSeekAndVolumeOnlyWhilePlaying) {
  ASSERT_TRUE(VideoPlayer::getInstance()->open("movie.usm", 0, 0, -1, 0, 16));
  ASSERT_TRUE(frameUntil(VideoDevice::kReady));
  // The device is ready but not playing: the seek and the volume are dropped, not kept for later.
  device_->seek(500);
  EXPECT_EQ(device_->state(), VideoDevice::kReady);
  EXPECT_EQ(device_->seekTimeMs_, 0u);
  device_->setVolume(0.5f);
  EXPECT_EQ(device_->requestedVolume(), 1.0f);
  VideoPlayer::getInstance()->play();
  frame();
  ASSERT_TRUE(device_->isPlaying());
  struct Case {
    std::int32_t code;
    std::int32_t numerator;
    std::int32_t denominator;
  };
  // A positive code multiplies the speed and a negative one divides it, so -16 gives 1/16. Codes
  // without a speed, here -4 and 3, set 1/1; each follows a different speed, so merely keeping the
  // old one would fail.
  for (const Case& c : {Case{4, 4, 1}, Case{-4, 1, 1}, Case{32, 32, 1}, Case{-16, 1, 16}, Case{3, 1, 1}}) {
    device_->setSpeed(c.code);
    std::int32_t numerator = 0;
    std::int32_t denominator = 0;
    movie::getSpeed(device_->player(), &numerator, &denominator);
    EXPECT_EQ(numerator, c.numerator) << c.code;
    EXPECT_EQ(denominator, c.denominator) << c.code;
  }
  device_->setVolume(0.5f);
  // The volume reaches the player with the next frame.
  frame();
  EXPECT_EQ(movie::getVolume(device_->player()), 0.5f);
  EXPECT_GT(device_->getTimeMs(), 0u);
  // A seek stops the player, then prepares it at the frame of the time.
  device_->seek(500);
  EXPECT_EQ(device_->state(), VideoDevice::kSetTime);
  ASSERT_TRUE(frameUntil(VideoDevice::kReady));
  // 500 ms at 30 frames a second is frame 500 * 30 / 1000 = 15, which leaves 20 - 15 = 5.
  EXPECT_EQ(movie::framesLeft(device_->player()), 5u);  // frame 15 of 20 at 30 a second
  // No expectation follows; this only runs the drawing once with the debug display on.
  VideoPlayer::getInstance()->showDebugInfo_ = 1;
  VideoPlayer::getInstance()->draw();
}

}  // namespace
}  // namespace ovn
