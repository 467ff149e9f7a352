// The movie and staff-roll commands: the fast forward forbidden while a
// movie is requested and allowed again at its end, skip and destruction,
// names that would leave the movie folder refused, and the staff roll held
// by its handle until it finishes, killed with the black cover at a skip.
#include "game/event/command/event_command_system_movie.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/app/color_fade_task.h"
#include "engine/app/video_player.h"
#include "engine/sound/video_device.h"
#include "engine/sound/video_player.h"
#include "game/event/runtime/event_services.h"
#include "game/event/subtask/event_system.h"
#include "platform/movie/movie.h"
#include "tests/game/event/event_fixture.h"
#include "tests/support/movie_writer.h"
#include "tests/support/temp_directory.h"

namespace vask::test {
namespace {

// state is what the fake service reports for the roll. The default 2 keeps the command waiting
// until a test sets kFinished.
struct RollRecord {
  std::vector<std::string> calls;
  std::int32_t state = 2;
};
RollRecord gRoll;

class MovieCommandTest : public EventRuntimeTest {
protected:
  void SetUp() override {
    EventRuntimeTest::SetUp();
    system_ = EventSystem::setTask();
    ASSERT_NE(system_, nullptr);
    system_->startNow();
    gRoll = RollRecord();
    // Handle 0 means that no roll was made. Number 0 is logged as "start 0" but yields that
    // handle, any other number yields 77.
    services_.startStaffRoll = [](std::int32_t number) -> std::uint64_t {
      gRoll.calls.push_back("start " + std::to_string(number));
      return number == 0 ? 0 : 77;
    };
    services_.staffRollState = [](std::uint64_t handle) { return handle == 77 ? gRoll.state : -1; };
    services_.killStaffRoll = [](std::uint64_t handle) { gRoll.calls.push_back("kill " + std::to_string(handle)); };
    setEventServices(&services_);
  }
  void TearDown() override {
    setEventServices(nullptr);
    EventSystem::destroyInstance();
    EventRuntimeTest::TearDown();
  }
  void play(const std::string& body) {
    addEvent("ev_show", body);
    loadEvents({"ev_show"});
    ASSERT_TRUE(invoker_->startEvent("ev_show", 0, false, 0));
    frame(0.25f);
  }
  static std::string at(int id) { return " EventCommandBase_SetCommonParameter(" + std::to_string(id) + ", 0, 0) "; }
  // What each fast forward message carried, oldest first: 0 forbids, 1 allows. A message without a
  // flag becomes -1 so that it shows up in the comparison.
  std::vector<int> fastForward() const {
    std::vector<int> bytes;
    for (const message::messageData& m : seen(EventCommandSystem_PlayMovie::kFastForwardCode)) {
      bytes.push_back(m.data.bools.size() > 0 ? m.data.bools.at(0) : -1);
    }
    return bytes;
  }

  EventSystem* system_ = nullptr;
  EventServices services_;
};

TEST_F(MovieCommandTest, AMovieNeverPreparedKeepsItsEventAndASkipAllowsTheFastForwardAgain) {
  // The player exists but the test never calls its update or swap, so the movie cannot get ready
  // and the command goes on waiting.
  ASSERT_NE(VideoPlayer::createInstance(&root_), nullptr);
  play("system_playMovie('ev_movie_00')" + at(1));
  for (int i = 0; i < 4; ++i) frame(0.25f);
  EXPECT_TRUE(task("ev_show")->isActive());
  EXPECT_EQ(fastForward(), std::vector<int>{0});
  task("ev_show")->pushRequestSkip(true);
  for (int i = 0; i < 4; ++i) frame(0.25f);
  EXPECT_FALSE(task("ev_show")->isActive());
  // The skip and the command's destruction with the event each allow it.
  EXPECT_EQ(fastForward(), (std::vector<int>{0, 1, 1}));
  EXPECT_TRUE(VideoPlayer::getInstance()->state() == VideoPlayer::kIdle);
}

TEST_F(MovieCommandTest, AMoviePlaysOnLayer30ToItsEndAndAllowsTheFastForwardAgain) {
  // Declared before the directory scope: locals are destroyed in reverse order, so that scope ends
  // before the temporary directory goes away.
  ovn::test::TempDirectory files;
  // The path the engine opens is relative, so the movie has to lie under the directory entered
  // below.
  ASSERT_TRUE(files.writeFile("resource/target/win/video/ev_movie_00.usm", ovn::test::writeMovie(16, 9, 5)));
  ovn::test::CurrentDirectoryScope cwd(files.path());
  ASSERT_TRUE(cwd.entered());
  VideoPlayer* player = VideoPlayer::createInstance(&root_);
  ASSERT_NE(player, nullptr);
  play("system_playMovie('ev_movie_00')" + at(1));
  bool opened = false;
  // 200 frames of 1/30 s, nearly 7 s, bound the loop in case the movie never ends.
  for (int i = 0; i < 200 && task("ev_show")->isActive(); ++i) {
    player->update(1.0f / 30.0f);
    player->swap(0.0f);
    // The engine's player and device may not be there in every pass, so they are looked up anew
    // and checked once. opened later proves that the two checks ran.
    if (const ovn::VideoPlayer* engine = ovn::VideoPlayer::getInstance(); engine && engine->device() && !opened) {
      opened = true;
      EXPECT_STREQ(engine->device()->path(), "resource/target/win/video/ev_movie_00.usm");
      EXPECT_EQ(engine->device()->drawLayer_, EventCommandSystem_PlayMovie::kRenderLayer);
    }
    frame(1.0f / 30.0f);
  }
  EXPECT_TRUE(opened);
  EXPECT_FALSE(task("ev_show")->isActive());
  // No time passes, but a message posted in the last frame can still arrive before the count.
  frame(0.0f);
  // Forbidden at the start, allowed at the end and again when the command goes.
  EXPECT_EQ(fastForward(), (std::vector<int>{0, 1, 1}));
  platform::movie::resetSettings();
}

TEST_F(MovieCommandTest, NamesThatLeaveTheMovieFolderAreRefused) {
  // Length is tested on both sides of its limit: 127 characters pass, 128 do not. Two dots are
  // refused even inside a name, as in "a..b".
  const struct {
    std::string name;
    bool accepted;
  } cases[] = {{"ev_movie_00", true}, {std::string(127, 'm'), true}, {std::string(128, 'm'), false},
               {"../title_op", false}, {"sub/ev", false}, {"sub\\ev", false}, {"a..b", false}, {"", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(EventCommandSystem_PlayMovie::isAcceptedName(c.name.c_str()), c.accepted);
  }
  play("system_playMovie('../../save/user')" + at(1));
  EXPECT_FALSE(task("ev_show")->isActive());  // done at once, nothing requested
  EXPECT_TRUE(fastForward().empty());
}

TEST_F(MovieCommandTest, TheStaffRollRunsUntilItFinishesAndIsKilled) {
  play("system_playStaffRoll(1)" + at(1));
  for (int i = 0; i < 3; ++i) frame(0.25f);
  EXPECT_TRUE(task("ev_show")->isActive());
  gRoll.state = EventCommandSystem_PlayStaffRoll::kFinished;
  frame(0.25f);
  frame(0.25f);
  EXPECT_FALSE(task("ev_show")->isActive());
  EXPECT_EQ(gRoll.calls, (std::vector<std::string>{"start 1", "kill 77"}));  // once: the handle is forgotten

  // No roll made: done at once.
  gRoll = RollRecord();
  // The fresh record puts the state back to 2, so the event can end only because handle 0 came
  // back, not because a finished state was left over. play uses the name "ev_show", hence the
  // event started by hand.
  addEvent("ev_none", "system_playStaffRoll(0)" + at(1));
  loadEvents({"ev_none"});
  ASSERT_TRUE(invoker_->startEvent("ev_none", 0, false, 0));
  frame(0.25f);
  frame(0.25f);
  EXPECT_FALSE(task("ev_none")->isActive());
}

TEST_F(MovieCommandTest, ASkippedStaffRollLeavesTheScreenCoveredInBlack) {
  ovn::ColorFadeTask* fades = ovn::ColorFadeTask::create(&root_);
  ASSERT_NE(fades, nullptr);
  play("system_playStaffRoll(1)" + at(1));
  task("ev_show")->pushRequestSkip(true);
  for (int i = 0; i < 3; ++i) frame(0.25f);
  EXPECT_EQ(gRoll.calls, (std::vector<std::string>{"start 1", "kill 77"}));
  // Channel 1 is covered and channel 0 is left alone. The cover is black at full alpha: component
  // 3 is 1, component 0 is 0.
  EXPECT_TRUE(fades->isFadeOut(1));
  EXPECT_FALSE(fades->isFadeOut(0));
  EXPECT_EQ(fades->channelColor(1)[3], 1.0f);
  EXPECT_EQ(fades->channelColor(1)[0], 0.0f);
}

TEST_F(MovieCommandTest, TheCostumeAndBondCommandsAreDoneAtOnce) {
  // No trailing hold command here: the event ends with its two commands, so it is inactive after
  // play's single frame only if neither waits.
  play("system_costumeChange()" + at(1) + "system_changeKizunaLevel(3, 4, true)" + at(2));
  EXPECT_FALSE(task("ev_show")->isActive());
}

}  // namespace
}  // namespace vask::test
