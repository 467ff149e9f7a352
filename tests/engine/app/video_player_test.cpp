/*
 * Drives the video player task through its states (idle, preparing, prepared, playing, stopping)
 * with a small movie file written for each test. The task, vask::VideoPlayer, opens and releases a
 * separate ovn::VideoPlayer that owns the device, so many checks look at both. A request takes
 * effect in the next update, and each movie, whether played, stopped or failed, must end in idle
 * with the inner player gone.
 */
#include "engine/app/video_player.h"

#include <gtest/gtest.h>

#include <memory>

#include "engine/sound/video_device.h"
#include "engine/sound/video_player.h"
#include "platform/movie/movie.h"
#include "tests/support/movie_writer.h"
#include "tests/support/temp_directory.h"

namespace vask {
namespace {

namespace movie = platform::movie;

class VideoPlayerTest : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_FALSE(temp_.path().empty());
    ASSERT_TRUE(temp_.writeFile("resource/target/win/video/logo.usm", ovn::test::writeMovie(16, 9, 5)));
    // The player opens movies by a relative path, so the test has to run inside the temporary
    // directory.
    cwd_ = std::make_unique<ovn::test::CurrentDirectoryScope>(temp_.path());
    ASSERT_TRUE(cwd_->entered());
    task_ = VideoPlayer::createInstance(&parent_);
    ASSERT_NE(task_, nullptr);
  }
  void TearDown() override {
    // The task goes first, while the movie settings and the directory it works with are still in
    // place.
    parent_.destroyChildren();
    movie::resetSettings();
    cwd_.reset();
  }

  // Updates until the task reaches state, at most limit times; true when it did.
  bool updateUntil(std::int32_t state, int limit = 100) {
    // The state is tested before each update, so a task already there is not moved on. The limit
    // turns a stalled movie into a failure instead of a hang.
    for (int i = 0; i < limit && task_->state() != state; ++i) {
      task_->update(1.0f / 30.0f);
      task_->swap(0.0f);
    }
    return task_->state() == state;
  }
  const ovn::VideoDeviceCri* device() const {
    // Null whenever no movie is open, since the inner player lives only from opening to release.
    ovn::VideoPlayer* player = ovn::VideoPlayer::getInstance();
    return player ? static_cast<const ovn::VideoDeviceCri*>(player->device()) : nullptr;
  }

  ovn::test::TempDirectory temp_;
  std::unique_ptr<ovn::test::CurrentDirectoryScope> cwd_;
  ovn::TaskBase parent_{nullptr, "parent", 0, 0};
  VideoPlayer* task_ = nullptr;
};

TEST_F(VideoPlayerTest, RequestsAndStartsOnlyWhereTheStatesAllow) {
  // The existing task is returned and the parent argument plays no part.
  EXPECT_EQ(VideoPlayer::createInstance(nullptr), task_);
  EXPECT_FALSE(task_->start());  // idle
  EXPECT_TRUE(task_->request("", 960, 540, 30, 0.0f, true));
  task_->update(0.1f);
  EXPECT_EQ(task_->state(), VideoPlayer::kIdle);  // an empty name opens nothing
  EXPECT_TRUE(task_->isDeviceIdle());

  EXPECT_FALSE(task_->request("logo", 960, 540, 30, 0.0f, false));
  task_->update(0.1f);
  EXPECT_EQ(task_->state(), VideoPlayer::kPreparing);
  EXPECT_FALSE(task_->start());  // preparing
  EXPECT_EQ(task_->state(), VideoPlayer::kPreparing);
  ASSERT_NE(device(), nullptr);
  EXPECT_STREQ(device()->path(), "resource/target/win/video/logo.usm");
}

TEST_F(VideoPlayerTest, PlaysToTheEndAndReleasesThePlayerInTheSameUpdate) {
  task_->request("logo", 960, 540, 30, 0.5f, false);
  ASSERT_TRUE(updateUntil(VideoPlayer::kPrepared));
  EXPECT_TRUE(task_->isPrepared());
  ASSERT_TRUE(task_->start());
  EXPECT_TRUE(task_->isPlaying());
  EXPECT_EQ(ovn::VideoPlayer::getInstance()->device()->depth_, 0.5f);
  int updates = 0;
  while (task_->isPlaying() && updates < 200) {
    // This update may finish the movie and release the player at once, so the loop leaves before
    // it looks for the instance.
    task_->update(1.0f / 30.0f);
    task_->swap(0.0f);
    ++updates;
    if (!task_->isPlaying()) break;
    ASSERT_NE(ovn::VideoPlayer::getInstance(), nullptr);
  }
  EXPECT_EQ(task_->state(), VideoPlayer::kIdle);
  EXPECT_EQ(ovn::VideoPlayer::getInstance(), nullptr);
  EXPECT_TRUE(task_->isDeviceIdle());
  // The movie library is shut down along with the player.
  EXPECT_FALSE(movie::isInitialized());
}

TEST_F(VideoPlayerTest, StopRequestsEndTheMovieFromEveryStateBeforePlaying) {
  struct Case {
    const char* what;
    std::int32_t stopIn;
  };
  const Case cases[] = {{"prepared", VideoPlayer::kPrepared}, {"preparing", VideoPlayer::kPreparing}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    task_->request("logo", 960, 540, 30, 0.0f, false);
    // For "preparing" a single update is enough, so the stop arrives before the movie is ready.
    ASSERT_TRUE(updateUntil(c.stopIn, 100));
    task_->requestStop();
    task_->update(1.0f / 30.0f);
    EXPECT_TRUE(task_->isStopping());
    // The device still exists while stopping, and no frame has reached it.
    EXPECT_EQ(device()->framesUploaded(), 0);
    EXPECT_TRUE(updateUntil(VideoPlayer::kIdle, 100));
    EXPECT_EQ(ovn::VideoPlayer::getInstance(), nullptr);
  }
}

// Covers a missing file, a failing header and a failing prepare. All three still enter preparing
// first; the error shows only in a later update, which has to lead back to idle.
TEST_F(VideoPlayerTest, AMovieThatCannotBeOpenedEndsInsteadOfStalling) {
  struct Case {
    const char* name;
    movie::Faults faults;
  };
  movie::Faults header;
  header.failHeader = true;
  movie::Faults prepare;
  prepare.failPrepare = true;
  const Case cases[] = {{"missing", movie::Faults()}, {"logo", header}, {"logo", prepare}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Replaces the faults of the case before; TearDown resets the last ones.
    movie::setFaults(c.faults);
    task_->request(c.name, 960, 540, 30, 0.0f, false);
    task_->update(0.1f);
    EXPECT_EQ(task_->state(), VideoPlayer::kPreparing);
    EXPECT_TRUE(updateUntil(VideoPlayer::kIdle, 100));
    EXPECT_FALSE(task_->isPrepared());
    EXPECT_EQ(ovn::VideoPlayer::getInstance(), nullptr);
  }
}

}  // namespace
}  // namespace vask
