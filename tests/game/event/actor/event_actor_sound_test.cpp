// The sound actors: the event BGM kept or stopped at the event's end, the
// one BGM actor of any name, and a placed SE played where the event
// camera's matrix maps its point.
#include <gtest/gtest.h>

#include <cstring>

#include "game/camera/camera_controller.h"
#include "game/event/actor/event_actor_camera.h"
#include "game/event/actor/event_actor_factory.h"
#include "game/event/actor/event_actor_sound.h"
#include "game/sound/sound_manager.h"
#include "game/sound/sound_stream.h"
#include "tests/game/event/actor/event_actor_fixture.h"

namespace vask::test {
namespace {

using ovn::math::Vector4;

// Judges the sound actors by the requests they leave behind, so nothing has to be played: BGM
// calls land in the stream's queue, and a cue in the sound manager's last request. The stream is
// made for each test after the base SetUp and destroyed before the base TearDown. The sound
// manager is created only by the test that places an SE, since another test relies on its absence.
class EventActorSoundTest : public EventActorFixture {
protected:
  void SetUp() override {
    EventActorFixture::SetUp();
    stream_ = SoundStream::createInstance();
  }
  void TearDown() override {
    SoundStream::destroyInstance();
    EventActorFixture::TearDown();
  }
  // The last queued request that names name, or null.
  bool lastQueued(const char* name, SoundStream::BgmRequest& out) const {
    bool found = false;
    // Runs through the whole queue without stopping at a match, so a later request replaces an
    // earlier one. When none matches, out is left as it was.
    for (std::uint32_t i = 0; i < stream_->queuedCount(); ++i) {
      const SoundStream::BgmRequest request = stream_->queuedAt(i);
      if (std::strcmp(request.name, name) == 0) {
        out = request;
        found = true;
      }
    }
    return found;
  }
  SoundStream* stream_ = nullptr;
};

TEST_F(EventActorSoundTest, TheEventBgmStopsAtTheEndUnlessKept) {
  struct Case {
    bool keep;
    bool stopAfter;
    bool stoppedAtEnd;
  };
  // Only the BGM that is neither kept nor already stopped gets a stop request from finish.
  const Case cases[] = {{true, false, false}, {false, false, true}, {false, true, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.keep << c.stopAfter);
    // Each case queues the same name, so an old request left here could be taken for the new one.
    stream_->clearRequests();
    EventActorBgm bgm;
    bgm.playEventBgm("BGM_EV", 0.5f, 3, 0.25f, 0.75f, true, c.keep);
    SoundStream::BgmRequest request;
    ASSERT_TRUE(lastQueued("BGM_EV", request));
    EXPECT_TRUE(request.isPlay);
    EXPECT_EQ(request.layer, EventActorBgm::kEventLayer);
    EXPECT_EQ(request.level, 3);
    EXPECT_FLOAT_EQ(request.volume, 0.5f);
    EXPECT_FLOAT_EQ(request.fadeIn, 0.25f);
    EXPECT_FLOAT_EQ(request.fadeOut, 0.75f);
    EXPECT_TRUE(request.immediate);
    if (c.stopAfter) {
      // A null name stops the BGM that the actor itself remembers and clears that name, which
      // leaves finish nothing to stop.
      bgm.stop(nullptr, 0.0f);
      EXPECT_EQ(bgm.bgmName().length(), 0u);
    }
    // Counted after any explicit stop, so the comparison below sees only what finish adds.
    const std::uint32_t before = stream_->queuedCount();
    EXPECT_TRUE(bgm.finish());
    EXPECT_EQ(stream_->queuedCount(), before + (c.stoppedAtEnd ? 1u : 0u));
    if (c.stoppedAtEnd) {
      ASSERT_TRUE(lastQueued("BGM_EV", request));
      EXPECT_FALSE(request.isPlay);
      // The stop carries a fade-out of -1, not the 0.75 given when the BGM was started.
      EXPECT_FLOAT_EQ(request.fadeOut, -1.0f);
    }
  }
}

TEST_F(EventActorSoundTest, KindSevenIsOneActorOfAnyName) {
  EventActorFactory factory;
  EventActor* first = factory.create(EventActorBgm::kKind, "BGM", 0, 0);
  ASSERT_NE(first, nullptr);
  // Neither the other name nor index 4 makes a new identity for this kind.
  EXPECT_EQ(factory.create(EventActorBgm::kKind, "OTHER", 4, 0), first);
  EXPECT_EQ(factory.entryCount(), 1u);
  EXPECT_NE(factory.create(EventActorSe::kKind, "SE", 0, 0), nullptr);
  EXPECT_NE(factory.create(EventActorVoice::kKind, "VOICE", 0, 0), nullptr);
  // One BGM actor, one SE and one voice; the second BGM create added no entry.
  EXPECT_EQ(factory.entryCount(), 3u);
  // Without the sound manager: invalid and never ready.
  factory.update(kFrame);
  EXPECT_FALSE(factory.areAllValid());
  EXPECT_FALSE(factory.areAllReady());
}

TEST_F(EventActorSoundTest, APlacedSePlaysWhereTheCameraMapsItsPoint) {
  SoundManager* sound = SoundManager::createInstance(root_);
  ASSERT_NE(sound, nullptr);
  CameraController::createInstance(root_);
  CameraController* controller = CameraController::getInstance();
  // The controller has to exist before the camera actor's setup below.
  ASSERT_NE(controller, nullptr);
  EventActorCamera camera;
  ASSERT_TRUE(camera.setup());
  camera.interpolation_ = 0;
  camera.setPosition(Vector4{3.0f, 0.0f, -10.0f, 1.0f}, 0.0f);
  // Eye at (3, 0, -10) and target at (3, 0, 0): the line of sight runs along z at x 3, so a point
  // straight ahead keeps x 3.
  camera.lookAt(Vector4{3.0f, 0.0f, 0.0f, 1.0f});
  // Run after the pose is set and before any cue, so that the SE is placed by the new camera pose.
  controller->updateFrame(kFrame);

  EventActorSe se;
  EXPECT_TRUE(se.isValid());
  se.playCue("SE_FLAT");
  SoundManager::CueRequest request = sound->lastRequest();
  EXPECT_STREQ(request.name, "SE_FLAT");
  EXPECT_EQ(request.sheet, SoundManager::kActionSheet);
  // No local position has been set yet, so the cue goes out without one.
  EXPECT_FALSE(request.hasPosition);

  se.setLocalPosition(Vector4{0.0f, 0.0f, 5.0f, 0.0f});
  // Moves the cue from the action sheet to the system sheet; the placing does not depend on it.
  se.systemSe_ = 1;
  se.playCue("SE_AT");
  request = sound->lastRequest();
  EXPECT_STREQ(request.name, "SE_AT");
  EXPECT_EQ(request.sheet, SoundManager::kSystemSheet);
  ASSERT_TRUE(request.hasPosition);
  const ovn::math::Matrix4 frame = camera.getMatrix();
  // The local point (0, 0, 5) maps to the camera's position row plus 5 times its z row.
  EXPECT_NEAR(request.position[0], frame.row[3].x + 5.0f * frame.row[2].x, 1e-4f);
  EXPECT_NEAR(request.position[2], frame.row[3].z + 5.0f * frame.row[2].z, 1e-4f);
  EXPECT_NEAR(request.position[0], 3.0f, 1e-3f);  // on the camera's line of sight
  // The absolute value accepts either direction along z: with the eye at -10, both -5 and -15 lie
  // 5 away.
  EXPECT_GT(std::abs(request.position[2] + 10.0f), 4.9f);  // 5 from the eye
}

}  // namespace
}  // namespace vask::test
