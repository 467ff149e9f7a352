// The ultimate's presentation: the release wait by difficulty, an ultimate
// that hits nothing ending after its hit query, and a forced one running
// through its event with the members' answers, the event-end wait giving up
// after 20 seconds.

#include "game/rules/ultimate_control.h"

#include <map>

#include "engine/core/load/loader.h"
#include "game/database/hero_db.h"
#include "game/rules/message_control_work.h"
#include "game/rules/module_mutex_manager.h"
#include "game/stage/game_task.h"
#include "platform/file/file.h"
#include "tests/game/rules/rules_fixture.h"
#include "tests/support/database_record_writer.h"
#include "tests/support/keyed_table_writer.h"

namespace vask::test {
namespace {

using ovn::test::DbRecord;

// The fixture plays the rest of the game: a question whose code is a key of answers_ gets the
// paired answer from inside the subscription. The answer is built from targetId_ and hitBytes_ as
// they stand at that moment, so a test sets them before the question can come. No answer code is
// itself a key, so an answer never sets off another.
class UltimateTest : public RulesTest {
protected:
  void SetUp() override {
    RulesTest::SetUp();
    ovn::Loader::create();
    ModuleMutexManager::create(&root_);
    // The other parts of the game answer the ultimate's questions at once.
    answerer_ = std::make_unique<message::MessageSubscription>(-1, [this](const messageData& m) {
      auto it = answers_.find(m.code);
      if (it == answers_.end()) return;
      appendData data;
      data.intsA.push(targetId_);
      data.intsB.push(0);  // member index
      for (std::uint8_t b : hitBytes_) data.bools.push(b);
      // The answer goes back under the question's own category and tag; only the code changes,
      // 180030 to 180031 for example.
      message::sendMessage({m.category, it->second, m.data.tag}, message::ROUTE_LOCAL, false, data);
    });
  }
  void TearDown() override {
    // The subscription goes first: its handler uses this fixture, and messages sent while the
    // tasks below are destroyed should find no answerer.
    answerer_.reset();
    root_.destroyChildren();
    HeroDB::destroyInstance();
    RulesTest::TearDown();
    ovn::Loader::destroy();
    platform::file::clearMemoryFiles();
  }
  MessageControlUltimate* startUltimate(std::uint8_t forcePlay) {
    auto* command = new ("MessageControlClass") MessageControlUltimate(0);
    new ("Work") MessageControlSingletonWork(&root_, "MessageControlUltimateWork", 512, 180003, command);
    frame();
    appendData start;
    // The values differ from one another so that a test can tell which one comes back: the forced
    // ultimate's 100023 carries 12, the second of intsB.
    for (std::int32_t v : {7, 8, 9}) start.intsA.push(v);
    for (std::int32_t v : {11, 12}) start.intsB.push(v);
    start.bools.push(forcePlay);
    post(512, 180003, 0, start);
    return command;
  }
  void run(float seconds) {
    // Whole frames run until their sum reaches the given time, so the last one may overshoot by up
    // to a frame. The tests leave room for that around each wait they measure.
    for (float t = 0.0f; t < seconds; t += kFrame) frame();
  }

  std::map<std::int32_t, std::int32_t> answers_ = {
      {180030, 180031}, {180008, 180009}, {100018, 100019}, {180010, 180011}, {100038, 100039}};
  std::vector<std::uint8_t> hitBytes_ = {0, 0, 0, 0};
  std::int32_t targetId_ = 0;
  std::unique_ptr<message::MessageSubscription> answerer_;
};

TEST_F(UltimateTest, TheReleaseWaitFollowsTheDifficulty) {
  EXPECT_FLOAT_EQ(ultimate::releaseWait(false), ultimate::kWaitWithoutDatabase);
  GameTask* game = GameTask::createInstance(&root_);
  ASSERT_NE(game, nullptr);
  EXPECT_FLOAT_EQ(ultimate::releaseWait(false), ultimate::kWaitWithoutDatabase);  // no hero database
  // One row, for difficulty 0, with 2, 3 and 4 seconds at offsets 0, 4 and 8. The expectations
  // below read the first with false and the third with true; the 3 should turn up in neither.
  const std::vector<std::uint8_t> bytes =
      ovn::test::writeKeyedRecordFile(
          10, {ovn::test::dbRecordTable("SpecialParameter", 16, {}, {DbRecord(16).f32(0, 2.0f).f32(4, 3.0f).f32(8, 4.0f)})})
          .bytes;
  platform::file::addMemoryFile(HeroDB::kParameterPath, bytes.data(), bytes.size());
  HeroDB::createInstance();
  ovn::Loader* loader = ovn::Loader::getInstance();
  // Each loading step may start new loads, so the loader is drained before the next step. Both
  // loops are bounded: a load that never ends fails the expectations below instead of hanging the
  // test.
  for (int step = 0; step < 100 && HeroDB::getInstance()->updateLoading(); ++step) {
    for (int pass = 0; pass < 1000 && loader->activeCount() > 0; ++pass) loader->update();
  }
  game->setDifficulty(0);
  EXPECT_FLOAT_EQ(ultimate::releaseWait(false), 2.0f);
  EXPECT_FLOAT_EQ(ultimate::releaseWait(true), 4.0f);
  // With the database loaded but no row for the difficulty the wait is 1 second, not the fallback
  // used when there is no database.
  game->setDifficulty(5);  // no such row
  EXPECT_FLOAT_EQ(ultimate::releaseWait(false), 1.0f);
}

TEST_F(UltimateTest, NothingHitEndsAfterTheHitQuery) {
  MessageControlUltimate* command = startUltimate(0);
  run(0.5f);
  ASSERT_EQ(seen(180006).size(), 1u);
  EXPECT_TRUE(seen(180030).empty());  // the release wait (3 s without databases)
  // This brings the total to about 3.5 seconds, past the 3 second release wait, so the hit query
  // has gone out exactly once.
  run(3.0f);
  ASSERT_EQ(seen(180030).size(), 1u);
  run(0.5f);
  ASSERT_EQ(seen(180004).size(), 1u);
  // The end message's first flag is 1 when nothing was hit; the forced ultimate below ends with 0.
  EXPECT_EQ(seen(180004)[0].data.bools.at(0), 1);
  EXPECT_EQ(seen(180007).size(), 1u);
  EXPECT_TRUE(seen(180005).empty());
  EXPECT_TRUE(seen(180008).empty());
  EXPECT_FALSE(command->isRunning());
  EXPECT_EQ(command->npActive(), 0);
}

TEST_F(UltimateTest, AForcedUltimatePlaysItsEventAndGivesUpWaitingAfter20Seconds) {
  hitBytes_ = {1, 0, 1, 0};  // member 0 hit, target 5 found
  targetId_ = 5;
  startUltimate(1);
  // Stops at the first 100018, so the time measured below starts within a frame of it.
  for (int i = 0; i < 300 && seen(100018).empty(); ++i) frame();
  ASSERT_EQ(seen(180005).size(), 1u);
  ASSERT_EQ(seen(180007).size(), 1u);
  EXPECT_EQ(seen(180007)[0].data.bools.at(0), 1);  // the hit data's play flag
  for (int i = 0; i < 100 && seen(100018).empty(); ++i) frame();
  ASSERT_EQ(seen(100018).size(), 1u);
  EXPECT_EQ(seen(100018)[0].data.intsB.at(1), 1);  // hit bits: member 0
  // 19.8 seconds stay short of the 20 second limit and the next 0.5 cross it, so 100023 can only
  // come from the wait running out.
  run(19.8f);
  EXPECT_TRUE(seen(100023).empty());
  run(0.5f);
  ASSERT_EQ(seen(100023).size(), 1u);
  EXPECT_EQ(seen(100023)[0].data.intsB.at(0), 12);
  run(1.0f);
  ASSERT_EQ(seen(180010).size(), 1u);
  EXPECT_EQ(seen(180010)[0].data.intsB.at(0), 1);
  ASSERT_EQ(seen(180004).size(), 1u);
  EXPECT_EQ(seen(180004)[0].data.bools.at(0), 0);
}

}  // namespace
}  // namespace vask::test
