// The digit row's change codes and rolls (up, down, places coming and
// going, equal values), its still start, the refused negative values, the
// place limit and the missing digit task; a digit resting at the end of its
// roll; the colour and flash numbers' places and their looping labels.
#include "game/ui/d2a_counter.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/core/error_message.h"
#include "engine/text/d2a_task.h"
#include "tests/game/ui/d2a_layout_files.h"
#include "tests/game/ui/d2a_object_reads.h"
#include "tests/support/d2a_counter_layout_writer.h"

namespace vask {
namespace {

class D2aCounterTest : public test::D2aLayoutFiles {
protected:
  // A row of places digit layouts.
  void bindRow(D2aCounterController& row) {
    addFile("digit.d2b", ovn::test::digitCounterLayout());
    for (std::int32_t place = 0; place < row.places(); ++place) {
      digitTasks_.push_back(loadFile("digit.d2b"));
      row.setDigitTask(place, digitTasks_.back());
    }
  }
  // The digit a face shows (its u from the strip of ten).
  int face(std::int32_t place, const char* object) {
    return static_cast<int>(test::textureUv(digitTasks_[place], object, 0) * 10.0f + 0.5f);
  }
  std::vector<ovn::D2aTask*> digitTasks_;
};

TEST_F(D2aCounterTest, ChangeRollsChangedDigitsAndPlaysPlacesThatComeAndGo) {
  D2aCounterController row(3);
  bindRow(row);
  // By place: the state played (-1: resting) and its frame (a roll's start,
  // a rest's end), and the digits of the faces.
  struct Case {
    std::int32_t from, to;
    std::int32_t playing[3];
    float restFrame[3];
    int front[3], back[3];
  };
  const Case cases[] = {
      // 9 -> 10: place 0 rolls up, place 1 comes in, place 2 stays hidden.
      {9, 10, {0, 2, -1}, {0, 20, 40}, {9, 0, 0}, {0, 1, 0}},
      // 10 -> 9: place 0 rolls down, place 1 goes.
      {10, 9, {1, 3, -1}, {10, 30, 40}, {9, 0, 0}, {0, 1, 0}},
      // 105 -> 125: only place 1 rolls, the others stand on the end of "up".
      {105, 125, {-1, 0, -1}, {10, 0, 10}, {5, 0, 1}, {5, 2, 1}},
      // 0 -> 100: both upper places come in, place 0 stands.
      {0, 100, {-1, 2, 2}, {10, 20, 20}, {0, 0, 0}, {0, 0, 1}},
  };
  for (const Case& c : cases) {
    row.initNum(0);
    row.changeNum(c.from, c.to);
    for (std::int32_t place = 0; place < 3; ++place) {
      const D2aCounterSimple& digit = *row.digit(place);
      SCOPED_TRACE(std::to_string(c.from) + " -> " + std::to_string(c.to) + " place " + std::to_string(place));
      EXPECT_EQ(test::playingState(digit), c.playing[place]);
      EXPECT_FLOAT_EQ(digit.getFrame(), c.restFrame[place]);
      EXPECT_EQ(face(place, "t_01"), c.front[place]);
      EXPECT_EQ(face(place, "t_waku_01"), c.front[place]);
      EXPECT_EQ(face(place, "t_b_01"), c.back[place]);
      EXPECT_EQ(face(place, "t_waku_b_01"), c.back[place]);
    }
    EXPECT_TRUE(row.isAnimating());
  }
  // Equal values and negative ones change nothing.
  row.initNum(5);
  for (auto [from, to] : {std::pair{5, 5}, std::pair{-1, 5}, std::pair{5, -20}}) {
    row.changeNum(from, to);
    EXPECT_FALSE(row.isAnimating()) << from << " -> " << to;
    EXPECT_EQ(face(0, "t_01"), 5);
  }
}

TEST_F(D2aCounterTest, InitShowsSignificantPlacesAndHidesLeadingZeros) {
  D2aCounterController row(3);
  bindRow(row);
  struct Case {
    std::int32_t value;
    bool shown[3];
  };
  for (const Case& c : {Case{105, {true, true, true}}, Case{5, {true, false, false}}, Case{0, {true, false, false}},
                        Case{40, {true, true, false}}}) {
    row.initNum(c.value);
    EXPECT_FALSE(row.isAnimating());
    for (std::int32_t place = 0; place < 3; ++place) {
      ovn::D2aTask* task = digitTasks_[place];
      task->applyCurrentFrame();
      EXPECT_EQ(row.digit(place)->state(), c.shown[place] ? D2aCounterSimple::kDown : D2aCounterSimple::kPlaceDown);
      EXPECT_EQ(test::objectVisible(task, "t_01"), c.shown[place]) << c.value << " place " << place;
    }
    EXPECT_EQ(face(0, "t_01"), c.value % 10);
  }
  row.initNum(-3);
  EXPECT_EQ(face(0, "t_01"), 0);
}

TEST_F(D2aCounterTest, ADigitRestsOnTheLastFrameOfItsRoll) {
  D2aCounterController row(2);
  bindRow(row);
  row.initNum(3);
  row.changeNum(3, 4);
  for (int frame = 0; frame < 20 && row.isAnimating(); ++frame) {
    for (ovn::D2aTask* task : digitTasks_) task->update(1.0f / 30.0f);
    row.update(1.0f / 30.0f);
  }
  EXPECT_FALSE(row.isAnimating());
  EXPECT_FLOAT_EQ(row.digit(0)->getFrame(), 10.0f);
  EXPECT_TRUE(row.digit(0)->finished_);
}

TEST_F(D2aCounterTest, PlacesAreLimitedAndADigitWithoutATaskIsReported) {
  EXPECT_EQ(D2aCounterController(12).places(), D2aCounterController::kMaxPlaces);
  EXPECT_EQ(D2aCounterController(-1).places(), 0);
  D2aCounterController empty(-1);
  empty.initNum(7);
  empty.changeNum(1, 2);
  EXPECT_EQ(empty.digit(0), nullptr);

  D2aCounterController row(2);
  row.setDigitTask(5, nullptr);
  const std::uint64_t before = ovn::ErrorMessage::instance_->count();
  row.changeNum(1, 2);
  EXPECT_GT(ovn::ErrorMessage::instance_->count(), before);
  EXPECT_FALSE(row.isAnimating());
}

TEST_F(D2aCounterTest, ColourAndFlashNumbersShowTheirPlaces) {
  addFile("colour.d2b", ovn::test::colourNumberLayout());
  addFile("flash.d2b", ovn::test::flashNumberLayout());
  ovn::D2aTask* colourTask = loadFile("colour.d2b");
  ovn::D2aTask* flashTask = loadFile("flash.d2b");
  D2aCounterColor colour(colourTask);
  D2aCounterFlash flash(flashTask);
  auto shown = [](ovn::D2aTask* task) {
    task->applyCurrentFrame();
    std::string out;
    for (int place = 1; place <= 8; ++place)
      out += test::objectVisible(task, ("t_suji_" + std::to_string(place)).c_str()) ? '1' : '0';
    return out;
  };
  auto digitAt = [](ovn::D2aTask* task, int place) {
    return static_cast<int>(test::textureUv(task, ("t_suji_" + std::to_string(place)).c_str(), 0) * 10.0f + 0.5f);
  };
  struct Case {
    std::int32_t value;
    const char* colourShown;
    const char* flashShown;
  };
  const Case cases[] = {{0, "10000000", "10000000"},
                        {120, "11100000", "11100000"},
                        {7, "10000000", "10000000"},
                        {12345678, "11111111", "11111111"}};
  for (const Case& c : cases) {
    colour.setNumber(c.value);
    flash.setNumber(c.value);
    EXPECT_EQ(shown(colourTask), c.colourShown) << c.value;
    EXPECT_EQ(shown(flashTask), c.flashShown) << c.value;
  }
  EXPECT_EQ(digitAt(colourTask, 1), 8);
  EXPECT_EQ(digitAt(flashTask, 8), 1);
  colour.setNumber(-5);
  flash.setNumber(-5);
  EXPECT_EQ(shown(colourTask), "11111111");
  EXPECT_EQ(digitAt(flashTask, 1), 8);

  // Labels loop: the colour once past the end, the flash at the end.
  colour.playState(D2aCounterColor::kYellow);
  flash.playState(D2aCounterFlash::kFlashLoop);
  EXPECT_STREQ(colour.labelName(D2aCounterColor::kOrangeFlash), "orange_flash");
  EXPECT_STREQ(colour.labelName(7), "");
  colourTask->setFrame(40.0f);
  flashTask->setFrame(20.0f);
  colour.update(0.0f);
  flash.update(0.0f);
  EXPECT_FLOAT_EQ(colour.getFrame(), 40.0f);
  EXPECT_FLOAT_EQ(flash.getFrame(), 10.0f);
  colourTask->setFrame(40.5f);
  colour.update(0.0f);
  EXPECT_FLOAT_EQ(colour.getFrame(), 30.0f);
  EXPECT_TRUE(colour.isPlaying());
}

}  // namespace
}  // namespace vask
