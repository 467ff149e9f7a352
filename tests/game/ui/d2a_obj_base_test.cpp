// The animation-state objects over one layout that holds every label of
// every state class, each 5 frames long with gaps between them, on a
// timeline long enough to play them all. One table
// gives each class's labels and finish rules; the scenario tests step the
// layout as an owner does (D2aTask::update, then the object's update).
#include "game/ui/d2a_obj_base.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "game/ui/d2a_obj_button.h"
#include "game/ui/d2a_obj_composite.h"
#include "tests/game/ui/d2a_layout_files.h"
#include "tests/support/d2b_writer.h"

namespace vask {
namespace {

using Factory = std::function<std::unique_ptr<D2aObjBase>(ovn::D2aTask*)>;

// Builds the usual kind of factory: a callable that constructs a T over the task it is given. T
// must derive from D2aObjBase, since std::function converts the unique_ptr, and must be
// constructible from the task alone. FullButton takes a second argument, so its row has a lambda
// of its own.
template <class T>
Factory make() {
  return [](ovn::D2aTask* task) { return std::make_unique<T>(task); };
}

// A state: its label, then what the end of the label does:
// ">n" plays state n, "#" closes, "=" holds the label's end, "=n" holds
// the end of state n's label, "." holds where it is, "~" plays on.
struct StateCase {
  const char* label;
  // Numbers in a rule are indices into the same class's states and are parsed from the second
  // character on, so ">23" in ListDetail means the state at index 23, "loop_list".
  const char* rule;
};

// The position of an entry in states is the state's number, so rows must stay in the class's own
// numbering. Inserting a row in the middle shifts the later states and every rule number that
// points at them.
struct ClassCase {
  const char* name;
  Factory factory;
  std::vector<StateCase> states;
};

// The table is a function-local static, built on the first call and kept, so the reference stays
// valid for both readers: SetUp, which collects the labels, and the test that walks the rules.
const std::vector<ClassCase>& classCases() {
  static const std::vector<ClassCase> cases = {
      {"SimpleInLoop", make<D2aObjSimpleInLoop>(), {{"in", ">1"}, {"loop", ">1"}}},
      {"SimpleLoop2", make<D2aObjSimpleLoop2>(), {{"loop", ">0"}}},
      {"SimpleInOut", make<D2aObjSimpleInOut>(), {{"in", "."}, {"out", "#"}}},
      {"SimpleInLoopOut2", make<D2aObjSimpleInLoopOut2>(), {{"in", ">1"}, {"loop", ">1"}, {"out", "#"}}},
      {"InLoopInput", make<D2aObjInLoopInput>(), {{"in", ">1"}, {"loop", ">1"}, {"input", "=0"}}},
      {"ListDetail",
       make<D2aObjListDetail>(),
       {{"00", ">0"},          {"01", ">1"},          {"02", ">2"},         {"03", ">3"},          {"04", ">4"},
        {"05", ">5"},          {"06", ">6"},          {"07", "~"},          {"08", ">8"},          {"09", "~"},
        {"10", ">10"},         {"11", ">11"},         {"12", ">12"},        {"13", ">13"},         {"14", ">14"},
        {"15", ">15"},         {"16", ">16"},         {"17", ">17"},        {"18", "~"},           {"19", "~"},
        {"20", ">20"},         {"in", ">23"},         {"in_detail", ">24"}, {"loop_list", ">23"},  {"loop_detail", ">24"},
        {"out_detail", ">23"}, {"out", "="}}},
      {"InPassiveActiveOut",
       make<D2aObjInPassiveActiveOut>(),
       {{"in", ">2"}, {"loop_passive", ">1"}, {"to_active", ">3"}, {"loop_active", ">3"}, {"to_passive", ">1"},
        {"out", "#"}}},
      {"AddSlotActiveDisable",
       make<D2aObjAddSlotActiveDisable>(),
       {{"to_active", ">3"}, {"to_add_slot", ">2"}, {"add_slot", ">3"}, {"loop_active", ">3"}, {"to_disable", ">5"},
        {"loop_disable", ">5"}, {"disable_to_active", ">3"}}},
      {"LoopVariant", make<D2aObjLoopVariant>(), {{"loop", ">0"}}},
      {"ActivePassive",
       make<D2aObjActivePassive>(),
       {{"to_active", ">1"}, {"loop_active", ">1"}, {"to_passive", ">3"}, {"loop_passive", ">3"}}},
      {"InActivePassiveOut",
       make<D2aObjInActivePassiveOut>(),
       {{"in", ">2"}, {"to_active", ">2"}, {"loop_active", ">2"}, {"to_passive", ">4"}, {"loop_passive", ">4"},
        {"out", "#"}}},
      {"ActivePassiveButton",
       make<D2aObjActivePassiveButton>(),
       {{"to_active", ">1"}, {"loop_active", ">1"}, {"to_passive", ">3"}, {"loop_passive", ">3"},
        {"exe_active_btndown", ">5"}, {"exe_active_btnup", "#"}}},
      {"ActivePassiveDisableButton",
       make<D2aObjActivePassiveDisableButton>(),
       {{"to_active", ">1"}, {"loop_active", ">1"}, {"to_passive", ">3"}, {"loop_passive", ">3"},
        {"exe_active_btndown", ">5"}, {"exe_active_btnup", "#"}, {"to_disable", ">7"}, {"loop_disable", ">7"}}},
      {"LoopPushButton",
       make<D2aObjLoopPushButton>(),
       {{"loop", ">0"}, {"exe_active_btndown", ">2"}, {"exe_active_btnup", "#"}, {"disable", ">3"}}},
      {"ActiveButtonA",
       make<D2aObjActiveButtonA>(),
       {{"to_active", ">1"}, {"loop_active_A", ">1"}, {"exe_active_btndown", ">3"}, {"exe_active_btnup", "#"}}},
      {"ActiveDisable",
       make<D2aObjActiveDisable>(),
       {{"loop_active", ">0"}, {"to_disable", ">2"}, {"loop_disable", ">2"}, {"disable_to_active", ">0"}}},
      {"ActiveDisable2",
       make<D2aObjActiveDisable2>(),
       {{"to_active", ">1"}, {"loop_active", ">1"}, {"to_disable", ">3"}, {"loop_disable", ">3"}}},
      {"ActivePassiveDisable",
       make<D2aObjActivePassiveDisable>(),
       {{"to_passive", ">1"}, {"loop_passive", ">1"}, {"to_active", ">3"}, {"loop_active", ">3"},
        {"to_disable", ">5"}, {"loop_disable", ">5"}, {"disable_to_passive", ">1"}}},
      {"LoopActivePassive", make<D2aObjLoopActivePassive>(), {{"loop_active", ">0"}, {"loop_passive", ">1"}}},
      {"ToActive", make<D2aObjToActive>(), {{"to_active", "."}}},
      {"LoopActive", make<D2aObjLoopActive>(), {{"loop_active", ">0"}}},
      {"InLoopActiveDisable",
       make<D2aObjInLoopActiveDisable>(),
       {{"in", ">1"}, {"loop_active", ">1"}, {"to_disable", ">3"}, {"loop_disable", ">3"},
        {"disable_to_active", ">1"}}},
      {"InLoopOutDayChange",
       make<D2aObjInLoopOutDayChange>(),
       {{"in", ">1"}, {"loop", ">1"}, {"out", "#"}, {"out_day_change", ">1"}, {"in_day_change", "="}}},
      {"FullButton",
       [](ovn::D2aTask* task) { return std::make_unique<D2aObjFullButton>(task, true); },
       {{"loop_passive", ">0"}, {"to_active", ">2"}, {"loop_active", ">2"}, {"exe_active_btndown", ">4"},
        {"exe_active_btnup", ">2"}, {"to_passive", ">0"}, {"to_disable", ">7"}, {"loop_disable", ">7"},
        {"disable_to_passive", ">0"}, {"loop_blank", ">9"}}},
      {"LoopDisable", make<D2aObjLoopDisable>(), {{"loop", ">0"}, {"disable", ">1"}}},
      {"LoopPassive", make<D2aObjLoopPassive>(), {{"loop", ">0"}, {"loop_passive", ">1"}}},
      {"InLoopDisable",
       make<D2aObjInLoopDisable>(),
       {{"in", ">1"}, {"loop", ">1"}, {"to_disable", ">3"}, {"loop_disable", ">3"}, {"disable_to_active", ">1"}}},
      {"SaveSlot",
       make<D2aObjSaveSlot>(),
       {{"in", ">1"}, {"loop_num", ">1"}, {"loop_autosave", ">2"}, {"loop_network", ">3"}, {"to_disable", ">5"},
        {"loop_disable", ">5"}, {"disable_to_active", ">1"}}},
      {"ActiveToPassive", make<D2aObjActiveToPassive>(), {{"to_active", ">1"}, {"loop_active", ">1"}, {"to_passive", "."}}},
      {"CircuitConnect",
       make<D2aObjCircuitConnect>(),
       {{"open_connect", ">1"}, {"loop_passive", ">1"}, {"to_active", ">3"}, {"loop_active", ">3"},
        {"to_passive", ">1"}, {"to_disable", ">6"}, {"loop_disable", ">6"}}},
      {"CircuitCatch",
       make<D2aObjCircuitCatch>(),
       {{"to_catch", ">1"}, {"loop_catch", ">1"}, {"add_slot", ">3"}, {"loop_active", ">3"}, {"loop_disable", ">4"}}},
      {"CircuitSlotMark",
       make<D2aObjCircuitSlotMark>(),
       {{"open_slot", ">2"}, {"loop_passive", ">1"}, {"loop_active", ">2"}, {"loop_disable", ">3"}}},
      {"AddSlotButton",
       make<D2aObjAddSlotButton>(),
       {{"to_active", ">3"}, {"to_add_slot", ">2"}, {"add_slot", ">3"}, {"loop_active", ">3"}, {"to_disable", ">6"},
        {"loop_passive", ">5"}, {"loop_disable", ">6"}, {"disable_to_active", ">3"}}},
  };
  return cases;
}

class D2aObjBaseTest : public test::D2aLayoutFiles {
protected:
  void SetUp() override {
    D2aLayoutFiles::SetUp();
    // Many classes share labels such as "loop" or "to_active". The set keeps one of each name, so
    // a label has a single section, and it sorts them, so digits come before letters on the
    // timeline.
    std::set<std::string> names;
    for (const ClassCase& c : classCases()) {
      for (const StateCase& s : c.states) names.insert(s.label);
    }
    std::vector<ovn::test::D2bSection> sections;
    // The first label runs from 10 to 15, the next from 20 to 25. Frame 0 therefore belongs to no
    // label, which keeps it apart as the value for a missing one, and the five free frames after a
    // label let a test run past its end without entering the next.
    std::uint32_t start = 10;
    for (const std::string& name : names) {
      sections.push_back({name, start, start + 5});
      start += 10;
    }
    addFile("states.d2b", ovn::test::writeD2bTimeline(sections));
    task_ = loadFile("states.d2b");
    ASSERT_EQ(task_->state(), ovn::D2aTask::kStateReady);
  }
  // One frame of the owner: the layout steps dt, then the object updates.
  void step(D2aObjBase& object, float dt) {
    // The layout has to move first: the object then sees the new frame, and a label that reaches
    // its end in this step is finished in this step. In the other order the finish would come one
    // step late.
    task_->update(dt);
    object.update(dt);
  }
  float start(const char* label) const { return task_->getLabelStart(label); }
  float end(const char* label) const { return task_->getLabelEnd(label); }

  // All objects of a test share this task, and with it one frame and one set of playing flags.
  // Objects over it must take turns, and a forced setState puts the frame where the next one needs
  // it.
  ovn::D2aTask* task_ = nullptr;
};

TEST_F(D2aObjBaseTest, EveryClassPlaysItsLabelsAndFinishRules) {
  // Fails when a row is dropped from or added to the table without this number being changed as
  // well.
  ASSERT_EQ(classCases().size(), 33u);
  for (const ClassCase& c : classCases()) {
    for (std::size_t i = 0; i < c.states.size(); ++i) {
      const auto state = static_cast<std::int32_t>(i);
      const StateCase& s = c.states[i];
      SCOPED_TRACE(std::string(c.name) + " state " + std::to_string(state) + " " + s.label);
      // A new object for each state, so that finished_ and ended_ left by the previous state
      // cannot satisfy the checks below.
      std::unique_ptr<D2aObjBase> object = c.factory(task_);
      EXPECT_STREQ(object->labelName(state), s.label);
      object->setState(state, false, true);
      EXPECT_EQ(object->getFrame(), start(s.label));
      EXPECT_TRUE(object->isState(state));
      // Jumps to the label's end instead of stepping there, then updates with a time of zero.
      // Standing exactly on the end frame is enough to finish; the label need not be passed.
      task_->setFrame(end(s.label));
      object->update(0.0f);
      EXPECT_TRUE(object->finished_);
      const std::string rule = s.rule;
      const bool closes = rule == "#";
      EXPECT_EQ(object->ended_, closes);
      if (rule[0] == '>') {
        // For ListDetail's "in" the rule ">23" gives 23, so the object must now be in "loop_list"
        // at that label's first frame. A rule that names its own state, such as ">1" for state 1,
        // checks a replay in the same way.
        const std::int32_t next = std::stoi(rule.substr(1));
        EXPECT_TRUE(object->isState(next));
        EXPECT_EQ(object->getFrame(), start(c.states[static_cast<std::size_t>(next)].label));
      } else if (rule == "~") {
        // Finished, but neither stopped nor sent on: the state stays and the frame is the one set
        // above, because no time has passed.
        EXPECT_TRUE(object->isState(state));
        EXPECT_EQ(object->getFrame(), end(s.label));
      } else {
        // A rule of one character, "#", "=" or ".", holds the state's own label. "=0" for
        // InLoopInput's "input" reads index 0, so the frame must be the end of "in". As the frame
        // was put exactly on the end, "=" and "." give the same result here.
        const std::size_t held = rule.size() > 1 ? static_cast<std::size_t>(std::stoi(rule.substr(1))) : i;
        EXPECT_FALSE(object->isPlaying());
        EXPECT_EQ(object->getFrame(), end(c.states[held].label));
      }
    }
    // A state outside the table plays the missing label (start and end 0)
    // and has no rule.
    std::unique_ptr<D2aObjBase> object = c.factory(task_);
    // One past the last valid index: a class with two states is asked for state 2.
    const auto outside = static_cast<std::int32_t>(c.states.size());
    EXPECT_STREQ(object->labelName(outside), "") << c.name;
    object->setState(outside, false, true);
    // The frame is already at the end of a label that starts and ends at 0, so the first update
    // finishes it even with no time passed. With no rule to follow, the state stays as it is.
    object->update(0.0f);
    EXPECT_TRUE(object->isState(outside)) << c.name;
    EXPECT_TRUE(object->finished_) << c.name;
  }
}

TEST_F(D2aObjBaseTest, BindingStopsTheTaskAndNoTaskDoesNothing) {
  // A frame other than 0 and a set playing flag give the constructor something to reset; with a
  // fresh task the checks below would pass without it.
  task_->setFrame(33.0f);
  task_->flags_ |= ovn::D2aTask::kFlagPlaying;
  D2aObjSimpleInOut window(task_);
  EXPECT_EQ(task_->frame(), 0.0f);
  EXPECT_FALSE(window.isPlaying());
  EXPECT_EQ(window.state(), -1);
  task_->update(1.0f);
  EXPECT_EQ(task_->frame(), 0.0f);  // stands still until setState

  // Default construction leaves the object without a task. The calls must then return without
  // effect, and the getters fall back to fixed values.
  D2aObjSimpleInOut unbound;
  unbound.setState(D2aObjSimpleInOut::kOut, false, true);
  unbound.update(1.0f);
  unbound.setStateFormatted(1, false);
  unbound.setSpeed(2.0f);
  // Still -1 although kOut was requested with force: without a task setState does not even record
  // the state.
  EXPECT_EQ(unbound.state(), -1);
  EXPECT_FALSE(unbound.isPlaying());
  // isState is more than a comparison with state(): state() is -1 here, yet asking for -1 gives
  // false.
  EXPECT_FALSE(unbound.isState(-1));
  EXPECT_EQ(unbound.getSpeed(), 0.0f);
  EXPECT_EQ(unbound.getStateLength(1), 0.0f);
  EXPECT_FALSE(unbound.isDisplayed());
}

TEST_F(D2aObjBaseTest, OutClosesOnItsLastFrameAndSetStateClearsEnded) {
  D2aObjSimpleInOut window(task_);
  window.setState(D2aObjSimpleInOut::kOut, false, true);
  EXPECT_EQ(window.getStateLength(D2aObjSimpleInOut::kOut), 5.0f);
  // At speed 1 a step of 1/30 second is one frame, so the five-frame label ends after about five
  // steps. The limit of 30 turns a window that never closes into a failure instead of an endless
  // loop.
  for (int frame = 0; frame < 30 && !window.ended_; ++frame) step(window, 1.0f / 30.0f);
  EXPECT_TRUE(window.ended_);
  EXPECT_TRUE(window.isEnded());
  EXPECT_FALSE(window.isPlaying());
  EXPECT_EQ(window.getFrame(), end("out"));
  step(window, 1.0f / 30.0f);
  EXPECT_EQ(window.getFrame(), end("out"));  // stays on it
  // No force is needed, because "in" is a different state from the one that closed.
  window.setState(D2aObjSimpleInOut::kIn, false, false);
  EXPECT_FALSE(window.ended_);
  EXPECT_FALSE(window.finished_);
}

TEST_F(D2aObjBaseTest, ReplayingAStateNeedsForceInTheSameDirection) {
  D2aObjSimpleLoop2 loop(task_);
  loop.setState(0, false, false);
  // Two frames' worth of time in a single step, so the loop stands clearly between its start and
  // end and a restart would show in the frame.
  step(loop, 2.0f / 30.0f);
  const float frame = loop.getFrame();
  EXPECT_EQ(frame, start("loop") + 2.0f);
  loop.setState(0, false, false);
  EXPECT_EQ(loop.getFrame(), frame);  // already playing forwards
  loop.setState(0, true, false);      // reverse is another direction
  // A reversed label begins at its end frame and runs towards its start.
  EXPECT_EQ(loop.getFrame(), end("loop"));
  EXPECT_LT(loop.getSpeed(), 0.0f);
  loop.setState(0, true, false);
  EXPECT_EQ(loop.getFrame(), end("loop"));
  loop.setState(0, false, true);
  EXPECT_EQ(loop.getFrame(), start("loop"));
  EXPECT_EQ(loop.getSpeed(), 1.0f);  // the magnitude kept, forwards again
  // Played out, the loop label replays and finished_ reads true.
  for (int i = 0; i < 5; ++i) step(loop, 1.0f / 30.0f);
  // Four steps stay inside the label. The fifth reaches start + 5, its end, and the replay puts
  // the frame back on the start within that same step.
  EXPECT_EQ(loop.getFrame(), start("loop"));
  EXPECT_TRUE(loop.finished_);
}

TEST_F(D2aObjBaseTest, SpeedZeroFinishesAtOnceThroughTheReverseRule) {
  D2aObjSimpleInLoop window(task_);
  // Set before setState, so the label starts with no speed at all. Update then treats zero like a
  // negative speed: it compares the frame with the label's start, where a forward start has just
  // put it, and so finishes at once.
  window.setSpeed(0.0f);
  window.setState(D2aObjSimpleInLoop::kLoop, false, true);
  EXPECT_EQ(window.getSpeed(), 0.0f);
  window.update(0.0f);
  // "loop" backwards at its start plays "in" in reverse.
  EXPECT_TRUE(window.isState(D2aObjSimpleInLoop::kIn));
  // The chained state keeps the backward direction, so "in" is entered at its last frame and not
  // its first.
  EXPECT_EQ(window.getFrame(), end("in"));
  EXPECT_TRUE(window.finished_);

  // Reverse at speed 1: "in" played back to its start stops there.
  window.setSpeed(1.0f);
  window.setState(D2aObjSimpleInLoop::kIn, true, true);
  // From the end of "in" five backward steps reach its start. Nothing follows it in reverse, so
  // isPlaying turns false and ends the loop well before the limit of 10.
  for (int i = 0; i < 10 && window.isPlaying(); ++i) step(window, 1.0f / 30.0f);
  EXPECT_FALSE(window.isPlaying());
  EXPECT_EQ(window.getFrame(), start("in"));
}

TEST_F(D2aObjBaseTest, InChainsIntoLoopAndFinishedStaysTrue) {
  D2aObjSimpleInLoopOut2 window(task_);
  window.setState(D2aObjSimpleInLoopOut2::kIn, false, true);
  for (int i = 0; i < 4; ++i) {
    step(window, 1.0f / 30.0f);
    EXPECT_FALSE(window.finished_) << i;
  }
  // After four steps the frame is start + 4, one short of the end. This fifth step finishes "in"
  // and enters "loop" in the same update.
  step(window, 1.0f / 30.0f);
  EXPECT_TRUE(window.finished_);
  EXPECT_TRUE(window.isState(D2aObjSimpleInLoopOut2::kLoop));
  step(window, 1.0f / 30.0f);
  // The move into "loop" was made inside update and does not clear finished_, while a setState
  // from the owner does.
  EXPECT_TRUE(window.finished_);  // until the owner next calls setState
  // stop leaves the first frame of "in", not frame 0.
  window.stop();
  EXPECT_FALSE(window.isPlaying());
  // The window was playing "loop" when it was stopped, so the frame moves to a different label and
  // does not simply freeze.
  EXPECT_EQ(window.getFrame(), start("in"));
}

TEST_F(D2aObjBaseTest, AMissingLabelFinishesForwardsOnTheFirstUpdate) {
  // A layout without the labels: every label starts and ends at 0.
  addFile("bare.d2b", ovn::test::writeD2bLayout({}));
  ovn::D2aTask* bare = loadFile("bare.d2b");
  D2aObjSimpleInLoopOut2 window(bare);
  window.setState(D2aObjSimpleInLoopOut2::kOut, false, true);
  // Frame 0 counts as the end of the missing "out", so a window over a layout without its
  // animation still closes and its owner does not wait for ever.
  window.update(0.0f);
  EXPECT_TRUE(window.ended_);
  EXPECT_FALSE(window.isPlaying());
  EXPECT_EQ(window.getFrame(), 0.0f);
}

// Labels "%02d" of the list detail, played through the formatted variants.
class FormattedDetail : public D2aObjListDetail {
public:
  using D2aObjListDetail::D2aObjListDetail;
  // Supplies the names that setStateFormatted and updateFormatted look up. State 3 becomes "03",
  // so numbers 0 to 20 match labels of the timeline; from 21 on the class's labels are words and a
  // padded number would find none.
  void formatLabelName(std::int32_t state, char* buffer, std::uint32_t size) const override {
    std::snprintf(buffer, size, "%02d", state);
  }
};

TEST_F(D2aObjBaseTest, FormattedVariantsKeepEndedAndCompareStrictly) {
  FormattedDetail detail(task_);
  // Set by hand to show a difference from setState, which clears this flag when it starts a state.
  detail.ended_ = true;
  detail.setStateFormatted(3, false);
  EXPECT_TRUE(detail.isState(3));
  EXPECT_EQ(detail.getFrame(), start("03"));
  EXPECT_TRUE(detail.ended_);  // left as it was
  task_->setFrame(end("03"));
  detail.updateFormatted(0.0f);
  EXPECT_FALSE(detail.finished_);  // at the end is not past it
  // The formatted update needs the frame to be beyond the end: at the end itself it does nothing,
  // half a frame later it finishes. The plain update already finishes on the end frame.
  task_->setFrame(end("03") + 0.5f);
  detail.updateFormatted(0.0f);
  EXPECT_TRUE(detail.finished_);
  EXPECT_EQ(detail.getFrame(), start("03"));  // state 3 replays
}

TEST_F(D2aObjBaseTest, ListDetailState7RunsPastItsLabel) {
  D2aObjListDetail detail(task_);
  detail.setState(7, false, true);
  // In sorted order "07" lies at 80 to 85. Eight steps bring the frame to about 88, past the end
  // but still short of "08" at 90, so the checks see state 7 running on through the gap.
  for (int i = 0; i < 8; ++i) step(detail, 1.0f / 30.0f);
  EXPECT_TRUE(detail.isState(7));
  EXPECT_GT(detail.getFrame(), end("07"));
  EXPECT_TRUE(detail.finished_);
}

TEST_F(D2aObjBaseTest, FullButtonWithoutReturnHoldsTheLastButtonUpFrame) {
  // The second argument decides what follows "exe_active_btnup". With true, as in the table, it
  // goes on to state 2, "loop_active"; with false it stops on its last frame.
  D2aObjFullButton button(task_, false);
  button.setState(3, false, true);  // "exe_active_btndown"
  // The press needs five frames down and five up. The other ten steps show that the button stays
  // where it stopped.
  for (int i = 0; i < 20; ++i) step(button, 1.0f / 30.0f);
  EXPECT_EQ(button.state(), 4);
  EXPECT_FALSE(button.isPlaying());
  // Holding the last frame is not closing, so an owner that waits for ended_ would not be told.
  EXPECT_FALSE(button.ended_);
  EXPECT_EQ(button.getFrame(), end("exe_active_btnup"));

  D2aObjLoopVariant variant(task_);
  variant.setState(0, false, true);
  // The five-frame loop wraps at steps 5, 10 and 15, which makes three. Stopping at 18 keeps the
  // count away from the next wrap at 20.
  for (int i = 0; i < 18; ++i) step(variant, 1.0f / 30.0f);
  EXPECT_EQ(variant.getLoopCount(), 3);
  variant.resetLoopCount();
  EXPECT_EQ(variant.getLoopCount(), 0);
}

}  // namespace
}  // namespace vask
