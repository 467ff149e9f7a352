// The button widgets over a layout without labels (every label is the
// whole timeline, one frame): the finish rules of the active/passive
// button, the press that marks itself done, and the AB button's actions on
// its two effect layers.
#include "game/ui/d2a_obj_button.h"

#include <gtest/gtest.h>

#include "engine/core/name_id.h"
#include "engine/text/d2a_task.h"

namespace vask {
namespace {

// Plays the current label to its end and lets the widget see it.
template <class Widget>
void finish(Widget& widget, ovn::D2aTask& task) {
  task.setFrame(task.getLabelEnd("") + 1.0f);
  widget.update(0.0f);
}

TEST(D2aObjButtonTest, ActivePassiveButtonGoesOnAndMarksItsPress) {
  ovn::D2aTask task;
  D2aObjActivePassiveButton button(&task);
  const struct {
    std::int32_t state;
    std::int32_t next;
  } rules[] = {{0, 1}, {1, 1}, {2, 3}, {3, 3}, {4, 5}};
  for (const auto& rule : rules) {
    button.setState(rule.state, false, true);
    finish(button, task);
    EXPECT_EQ(button.state(), rule.next) << rule.state;
    EXPECT_TRUE(button.isPlaying());
    EXPECT_FALSE(button.isPressDone());
  }
  finish(button, task);  // the end of "exe_active_btnup"
  EXPECT_TRUE(button.isPressDone());
  EXPECT_FALSE(button.isPlaying());
  button.setState(D2aObjActivePassiveButton::kToActive, false, true);
  EXPECT_FALSE(button.isPressDone());
  EXPECT_STREQ(button.labelName(4), "exe_active_btndown");
  EXPECT_STREQ(button.labelName(6), "");
  // Unbound: nothing changes.
  D2aObjActivePassiveButton unbound;
  unbound.setState(D2aObjActivePassiveButton::kPressDown, false, true);
  EXPECT_EQ(unbound.state(), -1);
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
  EXPECT_FALSE(layerA.hasEnded());
  finish(layerA, effect);
  EXPECT_TRUE(layerA.hasEnded());
  EXPECT_STREQ(D2aObjABButtonB().labelName(0), "loop_active_B");
  EXPECT_STREQ(D2aObjABButtonB().labelName(1), "");
}

}  // namespace
}  // namespace vask
