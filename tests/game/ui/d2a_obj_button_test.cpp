// The AB button over a layout without labels (every label starts and ends
// at frame 0): its actions on its two effect layers and layer A's press.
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

}  // namespace
}  // namespace vask
