// The pads' vibration: patterns of the vibration table played as pulses on
// the five pad slots, a new request restarting a slot, a frame of no time,
// the player's setting and forced patterns, the keyboard, rows outside the
// table or the slots, values the table should not hold, and requests from
// other threads.
#include "game/ui/vibration_control_task.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <thread>
#include <vector>

#include "engine/app/cpad.h"
#include "engine/core/name_id.h"
#include "engine/input/controller.h"
#include "tests/game/database/database_fixture.h"
#include "tests/support/vibration_table_writer.h"

namespace vask::test {
namespace {

constexpr float kDt = 0.02f;

class VibrationTest : public DatabaseFixture {
protected:
  void SetUp() override {
    DatabaseFixture::SetUp();
    ovn::Controller::create();
    root_ = new ("Root") ovn::TaskBase(nullptr, "Root", 0, 0);
  }
  void TearDown() override {
    root_->destroyNow();
    ovn::CPAD::destroy();
    ovn::Controller::destroy();
    DatabaseFixture::TearDown();
  }
  VibrationControlTask* loaded(const std::vector<ovn::test::VibrationRow>& rows) {
    addFile(VibrationControlTask::kTablePath, ovn::test::writeVibrationTable(rows));
    VibrationControlTask* task = VibrationControlTask::createInstance(root_);
    bool ready = false;
    for (int pass = 0; pass < 100 && !ready; ++pass) {
      ready = task->query();
      settle();
    }
    EXPECT_TRUE(ready);
    return task;
  }
  // The first motor's power after each of n frames.
  static std::string run(VibrationControlTask& task, std::int32_t slot, int n, float dt = kDt) {
    std::string powers;
    for (int i = 0; i < n; ++i) {
      task.execute(dt);
      powers += task.motorPower(slot, 0) ? '#' : '.';
    }
    return powers;
  }
  ovn::TaskBase* root_ = nullptr;
};

TEST_F(VibrationTest, APatternPlaysItsPulsesApartByItsIntervalThenStops) {
  VibrationControlTask* task = loaded({{"TRIPLE", 200, 100, 0.1f, 3, 0.2f}, {"DAMAGE_L", 80, 40, 0.05f, 0, 0.0f}});
  task->setEnabled(true);
  task->requestVibration(2, ovn::crc32String("TRIPLE"), false);
  EXPECT_EQ(task->requestedRow(2), ovn::crc32String("TRIPLE"));
  const std::string powers = run(*task, 2, 60);
  // Three runs of about 0.1 s with about 0.2 s between, then silence.
  std::vector<int> runs, gaps;
  int length = 0;
  char last = '.';
  for (char c : powers + ".") {
    if (c != last && length > 0) (last == '#' ? runs : gaps).push_back(length), length = 0;
    ++length;
    last = c;
  }
  ASSERT_EQ(runs.size(), 3u) << powers;
  for (int r : runs) EXPECT_NEAR(r * kDt, 0.1f, 0.021f) << powers;
  for (std::size_t g = 0; g + 1 < gaps.size(); ++g) EXPECT_NEAR(gaps[g] * kDt, 0.2f + kDt, 0.041f) << powers;
  EXPECT_EQ(task->slot(2).state, VibrationControlTask::kIdle);
  EXPECT_EQ(task->motorPower(2, 0), 0);
  // The powers' low bytes reach both motors; NUM 0 is one pulse.
  task->requestVibration(2, ovn::crc32String("DAMAGE_L"), false);
  task->execute(kDt);
  EXPECT_EQ(task->motorPower(2, 0), 80);
  EXPECT_EQ(task->motorPower(2, 1), 40);
  EXPECT_EQ(run(*task, 2, 5), "#....");
}

TEST_F(VibrationTest, ANewRequestRestartsTheSlotAndNoTimeSilencesTheMotorsUntilTimeRuns) {
  VibrationControlTask* task = loaded({{"LONG", 50, 50, 1.0f, 2, 0.1f}, {"SHORT", 99, 9, 0.1f, 1, 0.0f}});
  task->setEnabled(true);
  task->requestVibration(0, ovn::crc32String("LONG"), false);
  run(*task, 0, 3);
  task->requestVibration(0, ovn::crc32String("SHORT"), false);
  task->execute(kDt);
  EXPECT_EQ(task->motorPower(0, 0), 99);
  EXPECT_EQ(task->slot(0).pulseCount, 0);
  EXPECT_EQ(task->slot(0).pulseNumber, 1);
  task->execute(0.0f);
  EXPECT_EQ(task->motorPower(0, 0), 0);
  EXPECT_EQ(task->slot(0).state, VibrationControlTask::kPulseOn);
  // The pulse resumes for the rest of its 0.1 s: 0.02 s was used.
  EXPECT_EQ(run(*task, 0, 6), "####..");
}

TEST_F(VibrationTest, TheSettingSilencesLaterPulsesUnlessForcedAndTheKeyboardTouchesNoMotor) {
  VibrationControlTask* task = loaded({{"TWICE", 70, 70, 0.1f, 2, 0.1f}});
  const std::uint32_t twice = ovn::crc32String("TWICE");
  // Off from the start: only a forced pattern vibrates.
  task->requestVibration(1, twice, false);
  EXPECT_EQ(run(*task, 1, 3), "...");
  task->requestVibration(1, twice, true);
  EXPECT_EQ(run(*task, 1, 3), "###");
  // Switched off mid-pattern: the motors keep what was set until a stop.
  task->setEnabled(true);
  task->requestVibration(3, twice, false);
  task->execute(kDt);
  task->setEnabled(false);
  EXPECT_EQ(run(*task, 3, 20), std::string(20, '#'));
  EXPECT_EQ(task->slot(3).state, VibrationControlTask::kIdle);
  task->stopAll();
  EXPECT_EQ(task->motorPower(3, 0), 0);
  EXPECT_EQ(task->requestedRow(1), 0u);

  // With the keyboard in use the slots advance but no motor is set.
  ovn::CPAD::create(0);
  ovn::CPAD::getInstance()->update(kDt);
  ASSERT_TRUE(ovn::CPAD::getInstance()->isKeyboardActive());
  task->setEnabled(true);
  const std::uint32_t calls = task->motorCallCount(4);
  task->requestVibration(4, twice, true);
  run(*task, 4, 30);
  task->setVibration(4, 255, 255, true);
  task->stopAll();
  EXPECT_EQ(task->motorCallCount(4), calls);
  EXPECT_EQ(task->slot(4).state, VibrationControlTask::kIdle);
}

TEST_F(VibrationTest, RowsOutsideTheTableOrSlotsAndValuesTheTableShouldNotHoldStartNothingLasting) {
  // Before the table has loaded nothing starts.
  addFile(VibrationControlTask::kTablePath, ovn::test::writeVibrationTable({{"EARLY", 10, 10, 1.0f, 1, 0.0f}}));
  VibrationControlTask* early = VibrationControlTask::createInstance(root_);
  early->requestVibration(0, ovn::crc32String("EARLY"), true);
  early->execute(kDt);
  EXPECT_EQ(early->slot(0).state, VibrationControlTask::kIdle);
  early->destroyNow();

  VibrationControlTask* task = loaded({{"NAN_TIME", 10, 10, NAN, 3, -1.0f},
                                       {"NEGATIVE", 10, 10, -5.0f, -3, INFINITY},
                                       {"HUGE", 300, 511, 0.1f, 2147483647, NAN}});
  task->setEnabled(true);
  task->requestVibration(5, ovn::crc32String("HUGE"), true);
  task->requestVibration(-1, ovn::crc32String("HUGE"), true);
  task->requestVibration(0, ovn::crc32String("MISSING"), true);
  task->execute(kDt);
  for (std::int32_t slot = 0; slot < VibrationControlTask::kPadSlots; ++slot) {
    EXPECT_EQ(task->slot(slot).state, VibrationControlTask::kIdle) << slot;
  }
  // A time that is no number, or below 0, is no time: the pulses end at
  // once and the pauses too.
  for (const char* name : {"NAN_TIME", "NEGATIVE"}) {
    task->requestVibration(1, ovn::crc32String(name), true);
    EXPECT_EQ(run(*task, 1, 8), "........") << name;
    EXPECT_EQ(task->slot(1).state, VibrationControlTask::kIdle) << name;
  }
  // Many pulses with no pause between them buzz until a stop; the powers
  // keep their low bytes.
  task->requestVibration(1, ovn::crc32String("HUGE"), true);
  task->execute(kDt);
  EXPECT_EQ(task->motorPower(1, 0), 300 & 0xFF);
  EXPECT_EQ(task->motorPower(1, 1), 511 & 0xFF);
  run(*task, 1, 50);
  EXPECT_NE(task->slot(1).state, VibrationControlTask::kIdle);
  task->stopAll();
  EXPECT_EQ(task->slot(1).state, VibrationControlTask::kIdle);
}

TEST_F(VibrationTest, RequestsFromOtherThreadsStartAtTheNextExecute) {
  VibrationControlTask* task = loaded({{"HIT", 60, 30, 100.0f, 1, 0.0f}});
  task->setEnabled(true);
  const std::uint32_t hit = ovn::crc32String("HIT");
  std::vector<std::thread> threads;
  for (std::int32_t t = 0; t < 4; ++t) {
    threads.emplace_back([task, hit, t] {
      for (int i = 0; i < 200; ++i) task->requestVibration(t, hit, false);
    });
  }
  for (int i = 0; i < 50; ++i) task->execute(kDt);
  for (std::thread& thread : threads) thread.join();
  task->execute(kDt);
  for (std::int32_t t = 0; t < 4; ++t) {
    EXPECT_EQ(task->requestedRow(t), hit) << t;
    EXPECT_EQ(task->slot(t).state, VibrationControlTask::kPulseOn) << t;
  }
}

}  // namespace
}  // namespace vask::test
