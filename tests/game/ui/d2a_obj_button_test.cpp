// The AB button over a layout without labels (every label starts and ends
// at frame 0): its actions on its two effect layers and layer A's press;
// over a layout of two effect layers with labels: how the layers take
// turns, and the press without its option. The used-number list.
#include "game/ui/d2a_obj_button.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/core/name_id.h"
#include "engine/core/random.h"
#include "engine/text/d2a_task.h"
#include "game/ui/used_number_list.h"
#include "tests/game/ui/d2a_layout_files.h"
#include "tests/support/d2b_widget_layout.h"

namespace vask {
namespace {

// Plays the current label to its end and lets the widget see it.
template <class Widget>
void finish(Widget& widget, ovn::D2aTask& task) {
  task.setFrame(task.getLabelEnd("") + 1.0f);
  widget.update(0.0f);
}

TEST(D2aObjButtonTest, AbButtonKeepsItsActionAndLayerAPlaysThePress) {
  ovn::D2aTask layout;
  // Children are made when the file has been read; none here, so the
  // layers stay unbound and only the action is kept.
  D2aObjABButton unbound(&layout, 1, 0, 1, 0);
  unbound.setAction(D2aObjABButton::kActionEnter);
  EXPECT_EQ(unbound.action(), D2aObjABButton::kActionEnter);
  EXPECT_FALSE(unbound.isPlaying());

  for (const std::uint8_t withToActive : {0, 1}) {
    ovn::D2aTask effect;
    D2aObjABButtonA layerA(&effect);
    layerA.setState(withToActive ? D2aObjABButtonA::kToActive : D2aObjABButtonA::kLoopActive, false, true);
    finish(layerA, effect);
    EXPECT_FALSE(layerA.isPlaying());  // held on its last frame
  }
  ovn::D2aTask effect;
  D2aObjABButtonA layerA(&effect);
  layerA.setState(D2aObjABButtonA::kPressDown, false, true);
  finish(layerA, effect);
  EXPECT_EQ(layerA.state(), D2aObjABButtonA::kPressUp);
  EXPECT_FALSE(layerA.ended_);
  finish(layerA, effect);
  EXPECT_TRUE(layerA.ended_);
  EXPECT_STREQ(D2aObjABButtonB().labelName(0), "loop_active_B");
  EXPECT_STREQ(D2aObjABButtonB().labelName(1), "");
}

// Both effect layers carry every label: A's "to_active" 0-20,
// "loop_active_A" 20-60, the press 60-70 and 70-80, B's "loop_active_B"
// 80-120; layer B holds two effects it may swap.
class AbButtonLayersTest : public test::D2aLayoutFiles {
protected:
  void SetUp() override {
    D2aLayoutFiles::SetUp();
    const std::vector<ovn::test::D2bSection> labels = {{"to_active", 0, 20},          {"loop_active_A", 20, 60},
                                                       {"exe_active_btndown", 60, 70}, {"exe_active_btnup", 70, 80},
                                                       {"loop_active_B", 80, 120}};
    addFile("com_p_eff_cyber_00.d2b", ovn::test::writeD2bWidgetLayout(labels, {"n_eff_00_anim"}));
    addFile("com_p_eff_cyber_01.d2b",
            ovn::test::writeD2bWidgetLayout(labels, {{"n_eff_00_anim", {10.0f, 20.0f}}, {"n_eff_06_anim", {30.0f, 40.0f}}}));
    addFile("com_g_eff_cyber_00.d2b",
            ovn::test::writeD2bLayoutReferring({"com_p_eff_cyber_00", "com_p_eff_cyber_01"}, {{"loop", 0, 1}}));
    layout_ = loadFile("com_g_eff_cyber_00.d2b");
    ASSERT_EQ(layout_->childCount(), 2u);
    a_ = layout_->findChild("com_p_eff_cyber_00", 0);
    b_ = layout_->findChild("com_p_eff_cyber_01", 0);
    ASSERT_TRUE(a_ && b_);
  }
  // One frame: the layers' animations move on, then the button looks.
  void frame(D2aObjABButton& button) {
    a_->advanceFrame(1.0f / 30.0f);
    b_->advanceFrame(1.0f / 30.0f);
    button.update(1.0f / 30.0f);
  }
  static bool playing(const ovn::D2aTask* task) { return (task->flags_ & ovn::D2aTask::kFlagPlaying) != 0; }
  float effectX(const char* name) {
    const ovn::D2aVarPos* pos = b_->findObjectVarPos(ovn::crc32String(name));
    return pos ? pos->channels[0].evaluate(0.0f) : -1.0f;
  }

  ovn::D2aTask* layout_ = nullptr;
  ovn::D2aTask* a_ = nullptr;
  ovn::D2aTask* b_ = nullptr;
};

TEST_F(AbButtonLayersTest, WithoutOptionsTheLoopPlaysOnceAndHolds) {
  D2aObjABButton button(layout_, 0, 0, 0, 0);
  button.setAction(D2aObjABButton::kActionEnter);
  EXPECT_EQ(button.stateA(), D2aObjABButtonA::kLoopActive);
  EXPECT_FLOAT_EQ(a_->frame(), 20.0f);
  for (int f = 0; f < 120; ++f) frame(button);
  EXPECT_FALSE(button.isPlaying());
  EXPECT_FLOAT_EQ(a_->frame(), 60.0f);  // held on the loop's last frame
  EXPECT_FALSE(playing(b_));
  EXPECT_FLOAT_EQ(b_->frame(), 0.0f);  // never started
}

TEST_F(AbButtonLayersTest, AlternatingLayersTakeTurnsFifteenFramesBeforeTheOtherEnds) {
  ovn::setRandomSeed(3);
  D2aObjABButton button(layout_, 1, 0, 0, 1);
  button.setAction(D2aObjABButton::kActionEnter);
  EXPECT_EQ(button.stateA(), D2aObjABButtonA::kToActive);
  // Each start: which layer, and how far the other one had left to play.
  std::vector<std::pair<char, float>> starts;
  std::vector<float> effect0;
  bool aWas = true;
  bool bWas = false;
  for (int f = 0; f < 400; ++f) {
    const float aLeft = (button.stateA() == D2aObjABButtonA::kToActive ? 20.0f : 60.0f) - a_->frame();
    const float bLeft = 120.0f - b_->frame();
    frame(button);
    if (!bWas && playing(b_)) {
      starts.emplace_back('B', aLeft - 1.0f);
      effect0.push_back(effectX("n_eff_00_anim"));
    }
    if (!aWas && playing(a_)) starts.emplace_back('A', bLeft - 1.0f);
    aWas = playing(a_);
    bWas = playing(b_);
    ASSERT_TRUE(aWas || bWas) << "frame " << f;
  }
  ASSERT_GE(starts.size(), 6u);
  for (std::size_t i = 0; i < starts.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(starts[i].first, i % 2 == 0 ? 'B' : 'A');
    EXPECT_GT(starts[i].second, 13.9f);
    EXPECT_LE(starts[i].second, 15.01f);
  }
  EXPECT_EQ(button.stateA(), D2aObjABButtonA::kLoopActive);
  // Before each of its starts B's effect pair may swap places: both places
  // are seen, and never another.
  bool seen10 = false;
  bool seen30 = false;
  for (const float x : effect0) {
    EXPECT_TRUE(x == 10.0f || x == 30.0f) << x;
    seen10 = seen10 || x == 10.0f;
    seen30 = seen30 || x == 30.0f;
  }
  EXPECT_TRUE(seen10 && seen30);
  // Leaving stops both.
  button.setAction(D2aObjABButton::kActionLeave);
  EXPECT_FALSE(button.isPlaying());
}

TEST_F(AbButtonLayersTest, APressWithoutItsOptionRestartsNoPlayingLayer) {
  D2aObjABButton button(layout_, 0, 0, 0, 0);
  button.setAction(D2aObjABButton::kActionEnter);
  for (int f = 0; f < 10; ++f) frame(button);
  const float at = a_->frame();
  button.setAction(D2aObjABButton::kActionPress);
  EXPECT_TRUE(playing(a_));
  EXPECT_FLOAT_EQ(a_->frame(), at);
  EXPECT_EQ(button.stateA(), D2aObjABButtonA::kLoopActive);

  // With the option the press plays down and up and ends.
  D2aObjABButton pressing(layout_, 0, 0, 1, 0);
  pressing.setAction(D2aObjABButton::kActionPress);
  EXPECT_EQ(pressing.stateA(), D2aObjABButtonA::kPressDown);
  for (int f = 0; f < 30; ++f) frame(pressing);
  EXPECT_EQ(pressing.stateA(), D2aObjABButtonA::kPressUp);
  EXPECT_TRUE(pressing.layerA().ended_);
  EXPECT_FALSE(pressing.isPlaying());
}

TEST(UsedNumberListTest, NextFreeWrapsAndGivesUp) {
  UsedNumberList used;
  EXPECT_TRUE(used.isFree(0));
  EXPECT_EQ(used.nextFree(5, 0, 5, 10), 0);  // empty: the wrapped candidate
  used.add(0);
  EXPECT_FALSE(used.isFree(0));
  EXPECT_EQ(used.nextFree(5, 0, 5, 10), 1);  // 6 wraps to 0, which is listed
  used.add(1);
  used.add(2);
  EXPECT_EQ(used.nextFree(5, 0, 2, 10), -1);  // all listed
  EXPECT_EQ(used.nextFree(5, 0, 5, -1), -1);
}

}  // namespace
}  // namespace vask
