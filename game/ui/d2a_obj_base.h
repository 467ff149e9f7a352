#pragma once
// D2aObjBase: an animation-state object bound to one D2a task (a layout or
// the child layout of one reference object). It numbers its states, names
// the label each state plays and decides, through its finish rules, what
// happens when a state's label has played out: play another state, replay
// itself, or stop. Owners call setState when something happens and update
// once per frame after stepping the D2a task themselves.
//
// The object keeps no label range and no frame of its own: it jumps the
// task's frame to a label's start (or end, in reverse) and watches the
// frame cross the label's bounds, which it reads from the task's section
// at every call (a label the layout lacks starts and ends at 0). The
// section last found by name is remembered, and a name answers from it
// only while that section still bears the name, so a labelName that
// returns changing text finds what a search would. The task steps its
// frame within its own range; the object never changes that range.
//
// A null task makes every operation a no-op and every query false or 0.
// The object never owns or frees its task and must not outlive it.
//
// State classes are D2aObjStateTable instances over a table of
// D2aStateRule (label and finish rule by state number); a state number
// outside the table plays the empty label and has no finish rule.
//
// D2aObjPlainBase: the lighter animation-state object: a state and a task,
// no finish rules and no ended or finished flags; each kind puts its whole
// behaviour into its update.
//
// Threads: the phases of the task that owns the object (a menu or HUD
// task), on whichever thread runs them; no locking.

#include <cstdint>
#include <iterator>

#include "engine/text/d2a_task.h"

namespace ovn {
struct ClipRect;
class Texture;
}  // namespace ovn

namespace vask {

class D2aObjBase {
public:
  // Size of the buffer formatLabelName writes into (zero-filled first).
  static constexpr std::uint32_t kFormattedLabelSize = 64;

  D2aObjBase() = default;
  // Binds task (may be null): stops it and sets its frame to 0.
  explicit D2aObjBase(ovn::D2aTask* task);
  // The data fields, never the class.
  D2aObjBase(const D2aObjBase& other) = default;
  D2aObjBase& operator=(const D2aObjBase& other) = default;
  // Drops the task pointer; the task is not touched.
  virtual ~D2aObjBase() { task_ = nullptr; }

  // Finish detection with labelName: forwards (speed above 0) the state is
  // over once the frame is at or past its label's end, otherwise (speed 0
  // or below) once it is at or before the label's start; the finish rule
  // runs, then finished_ is set. dt is not used here (composites pass it
  // on).
  virtual void update(float dt);
  // The same with formatLabelName and strict comparisons.
  virtual void updateFormatted(float dt);
  // Starts state: unless force, nothing while the task plays state in the
  // requested direction (forwards: speed 0 or more; reverse: below 0).
  // Clears finished_ and ended_; the frame jumps to the label's start
  // (reverse: end); the speed keeps its magnitude and takes the direction;
  // loop cleared, playing set.
  virtual void setState(std::int32_t state, bool reverse, bool force);
  // Always restarts; the label from formatLabelName; ended_ and the loop
  // flag stay as they are.
  virtual void setStateFormatted(std::int32_t state, bool reverse);
  // "" when the class has none.
  virtual const char* labelName(std::int32_t state) const;
  // Writes the label of a state into buffer (size bytes); the base writes
  // nothing.
  virtual void formatLabelName(std::int32_t state, char* buffer, std::uint32_t size) const;
  // Finish rules: the label played forwards to its end, or backwards to
  // its start. The base does nothing.
  virtual void onFinished(std::int32_t state);
  virtual void onFinishedReverse(std::int32_t state);
  virtual void setDisplay(bool display);
  virtual void setObjectVisible(const char* name, bool visible);
  virtual bool isDisplayed() const;
  // Clears playing and sets frame 0.
  virtual void stop();

  // Clears playing; the frame stays.
  void pause();
  void setSpeed(float speed);
  float getSpeed() const;
  float getFrame() const;
  // Through ovn::D2aTask::setFrame, which also moves the bound children.
  void setFrame(float frame);
  // End frame minus start frame of the state's label.
  float getStateLength(std::int32_t state) const;
  bool isPlaying() const;
  // Playing, and state is the state last started.
  bool isState(std::int32_t state) const { return isPlaying() && state_ == state; }
  // An already loaded texture on a texture object of the layout.
  void setTexture(const char* objectName, const ovn::Texture& texture);
  // The four UV channels (u0, v0, u1, v1) of a texture object, key 0.
  void setTextureUv(std::uint32_t objectNameId, float u0, float v0, float u1, float v1);
  // Position channels 0 and 1 (or 2 and 3) of "_root_" at key 0.
  void setRootPosition(float x, float y);
  void setRootScale(float x, float y);
  void setClipRect(const ovn::ClipRect& clip);
  // Draw layer of the task tree and depth of its root.
  void setLayerAndDepth(std::int32_t layerIndex, float depth);

  std::int32_t state() const { return state_; }
  ovn::D2aTask* task() const { return task_; }

  // Set by the close finish rule once a closing state has played out and
  // the object stopped on its label's last frame; cleared by setState.
  // Owners read it directly.
  bool ended_ = false;

protected:
  // The finish rules of the state tables: close stops on the end frame of
  // state's label and sets ended_; holdEnd the same without ended_.
  void close(std::int32_t state);
  void holdEnd(std::int32_t state);

  // The state last started; -1 when none was.
  std::int32_t state_ = -1;
  ovn::D2aTask* task_ = nullptr;

public:
  // Set when an update found the current state's label played out (after
  // the finish rule ran); cleared by setState and setStateFormatted.
  // Owners read it directly.
  bool finished_ = false;

private:
  // The frame at the label's start (reverse: end), the speed's sign.
  void startLabel(const char* label, bool reverse);
  // The task's section of that name (null when none), through labelHint_;
  // its start or end frame, 0 without one.
  const ovn::D2aSection* findLabelSection(const char* label);
  float cachedLabelStart(const char* label);
  float cachedLabelEnd(const char* label);

  ovn::d2a::SectionTable::FindHint labelHint_;
};

// One state of a state table: its label and what happens when the label
// has played forwards to its end.
struct D2aStateRule {
  enum Rule : std::uint8_t {
    kNone,     // nothing: the task plays on past the label
    kGo,       // setState (next, forwards, force); next == own state replays
    kClose,    // stops on the label's end frame, ended_ set
    kHoldEnd,  // stops on the end frame of next's label
    kHold,     // stops where the frame is
  };
  const char* label;
  Rule rule;
  std::int8_t next;
};

// A state class: Rules (an array of D2aStateRule by state number) gives
// labelName and onFinished.
template <const auto& Rules>
class D2aObjStateTable : public D2aObjBase {
public:
  static constexpr std::int32_t kStateCount = static_cast<std::int32_t>(std::size(Rules));

  using D2aObjBase::D2aObjBase;
  const char* labelName(std::int32_t state) const override {
    return state >= 0 && state < kStateCount ? Rules[state].label : "";
  }
  void onFinished(std::int32_t state) override {
    if (state < 0 || state >= kStateCount) return;
    const D2aStateRule& rule = Rules[state];
    switch (rule.rule) {
      case D2aStateRule::kGo:
        setState(rule.next, false, true);
        break;
      case D2aStateRule::kClose:
        close(state);
        break;
      case D2aStateRule::kHoldEnd:
        holdEnd(rule.next);
        break;
      case D2aStateRule::kHold:
        pause();
        break;
      case D2aStateRule::kNone:
        break;
    }
  }
};

// The state tables, by class.
namespace d2a_states {

using R = D2aStateRule;

inline constexpr R kSimpleInLoop[] = {{"in", R::kGo, 1}, {"loop", R::kGo, 1}};
inline constexpr R kSimpleLoop2[] = {{"loop", R::kGo, 0}};
inline constexpr R kSimpleInOut[] = {{"in", R::kHold, 0}, {"out", R::kClose, 0}};
inline constexpr R kSimpleInLoopOut2[] = {{"in", R::kGo, 1}, {"loop", R::kGo, 1}, {"out", R::kClose, 0}};
inline constexpr R kInLoopInput[] = {{"in", R::kGo, 1}, {"loop", R::kGo, 1}, {"input", R::kHoldEnd, 0}};
inline constexpr R kListDetail[] = {
    {"00", R::kGo, 0},          {"01", R::kGo, 1},          {"02", R::kGo, 2},          {"03", R::kGo, 3},
    {"04", R::kGo, 4},          {"05", R::kGo, 5},          {"06", R::kGo, 6},          {"07", R::kNone, 0},
    {"08", R::kGo, 8},          {"09", R::kNone, 0},        {"10", R::kGo, 10},         {"11", R::kGo, 11},
    {"12", R::kGo, 12},         {"13", R::kGo, 13},         {"14", R::kGo, 14},         {"15", R::kGo, 15},
    {"16", R::kGo, 16},         {"17", R::kGo, 17},         {"18", R::kNone, 0},        {"19", R::kNone, 0},
    {"20", R::kGo, 20},         {"in", R::kGo, 23},         {"in_detail", R::kGo, 24},  {"loop_list", R::kGo, 23},
    {"loop_detail", R::kGo, 24}, {"out_detail", R::kGo, 23}, {"out", R::kHoldEnd, 26}};
inline constexpr R kInPassiveActiveOut[] = {{"in", R::kGo, 2},          {"loop_passive", R::kGo, 1},
                                            {"to_active", R::kGo, 3},   {"loop_active", R::kGo, 3},
                                            {"to_passive", R::kGo, 1},  {"out", R::kClose, 0}};
inline constexpr R kAddSlotActiveDisable[] = {{"to_active", R::kGo, 3},    {"to_add_slot", R::kGo, 2},
                                              {"add_slot", R::kGo, 3},     {"loop_active", R::kGo, 3},
                                              {"to_disable", R::kGo, 5},   {"loop_disable", R::kGo, 5},
                                              {"disable_to_active", R::kGo, 3}};
inline constexpr R kLoopVariant[] = {{"loop", R::kGo, 0}};
inline constexpr R kActivePassive[] = {
    {"to_active", R::kGo, 1}, {"loop_active", R::kGo, 1}, {"to_passive", R::kGo, 3}, {"loop_passive", R::kGo, 3}};
inline constexpr R kInActivePassiveOut[] = {{"in", R::kGo, 2},           {"to_active", R::kGo, 2},
                                            {"loop_active", R::kGo, 2},  {"to_passive", R::kGo, 4},
                                            {"loop_passive", R::kGo, 4}, {"out", R::kClose, 0}};
inline constexpr R kActivePassiveButton[] = {{"to_active", R::kGo, 1},          {"loop_active", R::kGo, 1},
                                             {"to_passive", R::kGo, 3},         {"loop_passive", R::kGo, 3},
                                             {"exe_active_btndown", R::kGo, 5}, {"exe_active_btnup", R::kClose, 0}};
inline constexpr R kActivePassiveDisableButton[] = {
    {"to_active", R::kGo, 1},          {"loop_active", R::kGo, 1},         {"to_passive", R::kGo, 3},
    {"loop_passive", R::kGo, 3},       {"exe_active_btndown", R::kGo, 5}, {"exe_active_btnup", R::kClose, 0},
    {"to_disable", R::kGo, 7},         {"loop_disable", R::kGo, 7}};
inline constexpr R kLoopPushButton[] = {{"loop", R::kGo, 0},
                                        {"exe_active_btndown", R::kGo, 2},
                                        {"exe_active_btnup", R::kClose, 0},
                                        {"disable", R::kGo, 3}};
inline constexpr R kActiveButtonA[] = {{"to_active", R::kGo, 1},
                                       {"loop_active_A", R::kGo, 1},
                                       {"exe_active_btndown", R::kGo, 3},
                                       {"exe_active_btnup", R::kClose, 0}};
inline constexpr R kActiveDisable[] = {{"loop_active", R::kGo, 0},
                                       {"to_disable", R::kGo, 2},
                                       {"loop_disable", R::kGo, 2},
                                       {"disable_to_active", R::kGo, 0}};
inline constexpr R kActiveDisable2[] = {
    {"to_active", R::kGo, 1}, {"loop_active", R::kGo, 1}, {"to_disable", R::kGo, 3}, {"loop_disable", R::kGo, 3}};
inline constexpr R kActivePassiveDisable[] = {{"to_passive", R::kGo, 1},   {"loop_passive", R::kGo, 1},
                                              {"to_active", R::kGo, 3},    {"loop_active", R::kGo, 3},
                                              {"to_disable", R::kGo, 5},   {"loop_disable", R::kGo, 5},
                                              {"disable_to_passive", R::kGo, 1}};
inline constexpr R kLoopActivePassive[] = {{"loop_active", R::kGo, 0}, {"loop_passive", R::kGo, 1}};
inline constexpr R kToActive[] = {{"to_active", R::kHold, 0}};
inline constexpr R kLoopActive[] = {{"loop_active", R::kGo, 0}};
inline constexpr R kInLoopActiveDisable[] = {{"in", R::kGo, 1},
                                             {"loop_active", R::kGo, 1},
                                             {"to_disable", R::kGo, 3},
                                             {"loop_disable", R::kGo, 3},
                                             {"disable_to_active", R::kGo, 1}};
inline constexpr R kInLoopOutDayChange[] = {{"in", R::kGo, 1},
                                            {"loop", R::kGo, 1},
                                            {"out", R::kClose, 0},
                                            {"out_day_change", R::kGo, 1},
                                            {"in_day_change", R::kHoldEnd, 4}};
// State 4 ("exe_active_btnup") depends on the button's flag: see
// D2aObjFullButton.
inline constexpr R kFullButton[] = {
    {"loop_passive", R::kGo, 0},       {"to_active", R::kGo, 2},        {"loop_active", R::kGo, 2},
    {"exe_active_btndown", R::kGo, 4}, {"exe_active_btnup", R::kHold, 0}, {"to_passive", R::kGo, 0},
    {"to_disable", R::kGo, 7},         {"loop_disable", R::kGo, 7},      {"disable_to_passive", R::kGo, 0},
    {"loop_blank", R::kGo, 9}};
inline constexpr R kLoopDisable[] = {{"loop", R::kGo, 0}, {"disable", R::kGo, 1}};
inline constexpr R kLoopPassive[] = {{"loop", R::kGo, 0}, {"loop_passive", R::kGo, 1}};
inline constexpr R kInLoopDisable[] = {{"in", R::kGo, 1},
                                       {"loop", R::kGo, 1},
                                       {"to_disable", R::kGo, 3},
                                       {"loop_disable", R::kGo, 3},
                                       {"disable_to_active", R::kGo, 1}};
inline constexpr R kSaveSlot[] = {{"in", R::kGo, 1},           {"loop_num", R::kGo, 1},
                                  {"loop_autosave", R::kGo, 2}, {"loop_network", R::kGo, 3},
                                  {"to_disable", R::kGo, 5},    {"loop_disable", R::kGo, 5},
                                  {"disable_to_active", R::kGo, 1}};
inline constexpr R kActiveToPassive[] = {
    {"to_active", R::kGo, 1}, {"loop_active", R::kGo, 1}, {"to_passive", R::kHold, 0}};
inline constexpr R kCircuitConnect[] = {{"open_connect", R::kGo, 1}, {"loop_passive", R::kGo, 1},
                                        {"to_active", R::kGo, 3},    {"loop_active", R::kGo, 3},
                                        {"to_passive", R::kGo, 1},   {"to_disable", R::kGo, 6},
                                        {"loop_disable", R::kGo, 6}};
inline constexpr R kCircuitCatch[] = {{"to_catch", R::kGo, 1},
                                      {"loop_catch", R::kGo, 1},
                                      {"add_slot", R::kGo, 3},
                                      {"loop_active", R::kGo, 3},
                                      {"loop_disable", R::kGo, 4}};
inline constexpr R kCircuitSlotMark[] = {
    {"open_slot", R::kGo, 2}, {"loop_passive", R::kGo, 1}, {"loop_active", R::kGo, 2}, {"loop_disable", R::kGo, 3}};
inline constexpr R kAddSlotButton[] = {{"to_active", R::kGo, 3},    {"to_add_slot", R::kGo, 2},
                                       {"add_slot", R::kGo, 3},     {"loop_active", R::kGo, 3},
                                       {"to_disable", R::kGo, 6},   {"loop_passive", R::kGo, 5},
                                       {"loop_disable", R::kGo, 6}, {"disable_to_active", R::kGo, 3}};

}  // namespace d2a_states

// 0 "in", 1 "loop"; 0 and 1 go on to 1. Reverse rules: "in" played back
// to its start stops on that start; "loop" played back to its start plays
// "in" in reverse.
class D2aObjSimpleInLoop : public D2aObjStateTable<d2a_states::kSimpleInLoop> {
public:
  enum State : std::int32_t { kIn = 0, kLoop = 1 };
  using D2aObjStateTable::D2aObjStateTable;
  void onFinishedReverse(std::int32_t state) override;
};

// 0 "loop", replayed.
class D2aObjSimpleLoop2 : public D2aObjStateTable<d2a_states::kSimpleLoop2> {
public:
  using D2aObjStateTable::D2aObjStateTable;
};

// 0 "in", 1 "loop", 2 "out"; 0 and 1 go on to 1, 2 closes.
class D2aObjSimpleInLoopOut2 : public D2aObjStateTable<d2a_states::kSimpleInLoopOut2> {
public:
  enum State : std::int32_t { kIn = 0, kLoop = 1, kOut = 2 };
  using D2aObjStateTable::D2aObjStateTable;
  // The frame at the start of "in" (not 0), playing cleared: a stopped
  // window shows its first "in" frame.
  void stop() override;
};

// 0 "in", 1 "loop", 2 "input"; 0 and 1 go on to 1; 2 stops on the end of
// "in".
class D2aObjInLoopInput : public D2aObjStateTable<d2a_states::kInLoopInput> {
public:
  using D2aObjStateTable::D2aObjStateTable;
};

// 0 to 20 "00" to "20", 21 "in", 22 "in_detail", 23 "loop_list",
// 24 "loop_detail", 25 "out_detail", 26 "out". 0 to 6, 8, 10 to 17 and 20
// replay; 7, 9, 18 and 19 play on past their labels; 21, 23, 25 go on to
// 23, 22 and 24 to 24; 26 holds its end.
class D2aObjListDetail : public D2aObjStateTable<d2a_states::kListDetail> {
public:
  using D2aObjStateTable::D2aObjStateTable;
};

// 0 "in", 1 "loop_passive", 2 "to_active", 3 "loop_active", 4 "to_passive",
// 5 "out"; 0 goes on to 2, 1 and 4 to 1, 2 and 3 to 3; 5 closes.
class D2aObjInPassiveActiveOut : public D2aObjStateTable<d2a_states::kInPassiveActiveOut> {
public:
  using D2aObjStateTable::D2aObjStateTable;
};

// 0 "to_active", 1 "to_add_slot", 2 "add_slot", 3 "loop_active",
// 4 "to_disable", 5 "loop_disable", 6 "disable_to_active"; 1 goes on to 2,
// 0, 2, 3 and 6 to 3, 4 and 5 to 5.
class D2aObjAddSlotActiveDisable : public D2aObjStateTable<d2a_states::kAddSlotActiveDisable> {
public:
  using D2aObjStateTable::D2aObjStateTable;
};

// 0 "loop", replayed; each replay counts one loop.
class D2aObjLoopVariant : public D2aObjStateTable<d2a_states::kLoopVariant> {
public:
  using D2aObjStateTable::D2aObjStateTable;
  void onFinished(std::int32_t state) override;
  std::int32_t getLoopCount() const { return loopCount_; }
  void resetLoopCount() { loopCount_ = 0; }

private:
  std::int32_t loopCount_ = 0;
};

// 0 "to_active", 1 "loop_active", 2 "to_passive", 3 "loop_passive"; 0 and
// 1 go on to 1, 2 and 3 to 3.
class D2aObjActivePassive : public D2aObjStateTable<d2a_states::kActivePassive> {
public:
  using D2aObjStateTable::D2aObjStateTable;
};

// 0 "in", 1 "to_active", 2 "loop_active", 3 "to_passive", 4 "loop_passive",
// 5 "out"; 0 to 2 go on to 2, 3 and 4 to 4; 5 closes.
class D2aObjInActivePassiveOut : public D2aObjStateTable<d2a_states::kInActivePassiveOut> {
public:
  using D2aObjStateTable::D2aObjStateTable;
};

// 0 "to_active", 1 "loop_active", 2 "to_disable", 3 "loop_disable"; 0 and
// 1 go on to 1, 2 and 3 to 3.
class D2aObjActiveDisable2 : public D2aObjStateTable<d2a_states::kActiveDisable2> {
public:
  using D2aObjStateTable::D2aObjStateTable;
};

// 0 "to_passive", 1 "loop_passive", 2 "to_active", 3 "loop_active",
// 4 "to_disable", 5 "loop_disable", 6 "disable_to_passive"; 0, 1 and 6 go
// on to 1, 2 and 3 to 3, 4 and 5 to 5.
class D2aObjActivePassiveDisable : public D2aObjStateTable<d2a_states::kActivePassiveDisable> {
public:
  using D2aObjStateTable::D2aObjStateTable;
};

// 0 "loop_active", 1 "loop_passive"; each replays.
class D2aObjLoopActivePassive : public D2aObjStateTable<d2a_states::kLoopActivePassive> {
public:
  using D2aObjStateTable::D2aObjStateTable;
};

// 0 "to_active", held where it ends.
class D2aObjToActive : public D2aObjStateTable<d2a_states::kToActive> {
public:
  using D2aObjStateTable::D2aObjStateTable;
};

// 0 "loop_active", replayed.
class D2aObjLoopActive : public D2aObjStateTable<d2a_states::kLoopActive> {
public:
  using D2aObjStateTable::D2aObjStateTable;
};

// 0 "in", 1 "loop_active", 2 "to_disable", 3 "loop_disable",
// 4 "disable_to_active"; 0, 1 and 4 go on to 1, 2 and 3 to 3.
class D2aObjInLoopActiveDisable : public D2aObjStateTable<d2a_states::kInLoopActiveDisable> {
public:
  using D2aObjStateTable::D2aObjStateTable;
};

// 0 "in", 1 "loop", 2 "out", 3 "out_day_change", 4 "in_day_change"; 0, 1
// and 3 go on to 1; 2 closes; 4 holds its end.
class D2aObjInLoopOutDayChange : public D2aObjStateTable<d2a_states::kInLoopOutDayChange> {
public:
  using D2aObjStateTable::D2aObjStateTable;
};

// 0 "loop_passive", 1 "to_active", 2 "loop_active", 3 "exe_active_btndown",
// 4 "exe_active_btnup", 5 "to_passive", 6 "to_disable", 7 "loop_disable",
// 8 "disable_to_passive", 9 "loop_blank"; 1 and 2 go on to 2, 0, 5 and 8
// to 0, 3 to 4, 6 and 7 to 7, 9 replays; after 4 the button returns to 2
// when its return-to-active flag is set and holds its last frame
// otherwise.
class D2aObjFullButton : public D2aObjStateTable<d2a_states::kFullButton> {
public:
  D2aObjFullButton() = default;
  D2aObjFullButton(ovn::D2aTask* task, bool returnToActive)
      : D2aObjStateTable(task), returnToActive_(returnToActive) {}
  void onFinished(std::int32_t state) override;

private:
  bool returnToActive_ = true;
};

// 0 "loop", 1 "disable"; each replays.
class D2aObjLoopDisable : public D2aObjStateTable<d2a_states::kLoopDisable> {
public:
  using D2aObjStateTable::D2aObjStateTable;
};

// 0 "loop", 1 "loop_passive"; each replays.
class D2aObjLoopPassive : public D2aObjStateTable<d2a_states::kLoopPassive> {
public:
  using D2aObjStateTable::D2aObjStateTable;
};

// 0 "in", 1 "loop", 2 "to_disable", 3 "loop_disable", 4 "disable_to_active";
// 0, 1 and 4 go on to 1, 2 and 3 to 3.
class D2aObjInLoopDisable : public D2aObjStateTable<d2a_states::kInLoopDisable> {
public:
  using D2aObjStateTable::D2aObjStateTable;
};

// 0 "in", 1 "loop_num", 2 "loop_autosave", 3 "loop_network", 4 "to_disable",
// 5 "loop_disable", 6 "disable_to_active"; 0, 1 and 6 go on to 1, 2 and 3
// replay, 4 and 5 go on to 5.
class D2aObjSaveSlot : public D2aObjStateTable<d2a_states::kSaveSlot> {
public:
  using D2aObjStateTable::D2aObjStateTable;
};

// 0 "to_active", 1 "loop_active", 2 "to_passive"; 0 and 1 go on to 1, 2 is
// held where it ends.
// The colour setters are the circuit's (d2a_obj_circuit.cpp, groups 0 to 3).
class D2aObjActiveToPassive : public D2aObjStateTable<d2a_states::kActiveToPassive> {
public:
  using D2aObjStateTable::D2aObjStateTable;
  // "t_active_flash_00" from the line table.
  void setGroupColour(std::int32_t group);
  // "t_circuit_sub_flash_00" and "t_circuit_connect_flash_00" from the line
  // table.
  void setLineGroupColour(std::int32_t group);
  bool isActive() const { return isState(1) || isState(0); }
};

// 0 "open_connect", 1 "loop_passive", 2 "to_active", 3 "loop_active",
// 4 "to_passive", 5 "to_disable", 6 "loop_disable"; 0, 1 and 4 go on to 1,
// 2 and 3 to 3, 5 and 6 to 6.
// The colour setter is the circuit's (d2a_obj_circuit.cpp).
class D2aObjCircuitConnect : public D2aObjStateTable<d2a_states::kCircuitConnect> {
public:
  using D2aObjStateTable::D2aObjStateTable;
  // "t_connect_active_00" from the active-light table, "t_active_00" from
  // the active-base table.
  void setGroupColour(std::int32_t group);
  bool isActive() const { return isState(2) || isState(3); }
};

// 0 "to_catch", 1 "loop_catch", 2 "add_slot", 3 "loop_active",
// 4 "loop_disable"; 0 and 1 go on to 1, 2 and 3 to 3, 4 replays.
class D2aObjCircuitCatch : public D2aObjStateTable<d2a_states::kCircuitCatch> {
public:
  using D2aObjStateTable::D2aObjStateTable;
};

// 0 "open_slot", 1 "loop_passive", 2 "loop_active", 3 "loop_disable"; 0 and
// 2 go on to 2, 1 and 3 replay.
class D2aObjCircuitSlotMark : public D2aObjStateTable<d2a_states::kCircuitSlotMark> {
public:
  using D2aObjStateTable::D2aObjStateTable;
};

class D2aObjPlainBase {
public:
  D2aObjPlainBase() = default;
  // Binds task (may be null): stops it and sets its frame to 0.
  explicit D2aObjPlainBase(ovn::D2aTask* task);
  D2aObjPlainBase(const D2aObjPlainBase& other) = default;
  D2aObjPlainBase& operator=(const D2aObjPlainBase& other) = default;
  // The task is not destroyed.
  virtual ~D2aObjPlainBase() = default;

  // Nothing; the kinds below go on to their next state once the current
  // state's label has played to its end (the frame at or past the label's
  // end frame, whatever the direction).
  virtual void update(float) {}
  // Remembers the state (also without a task); with a task: the frame to
  // the state's label start, playing; speed and loop flag untouched.
  virtual void playState(std::int32_t state);
  // Remembers the state; the frame to the label's start (or, for
  // playFromEnd, its end); reverse makes a positive speed negative,
  // forwards makes a negative speed positive; playing.
  virtual void playFromStart(std::int32_t state, bool reverse);
  virtual void playFromEnd(std::int32_t state, bool reverse);
  // "" for a state without a label.
  virtual const char* labelName(std::int32_t) const { return ""; }

  // Each a no-op (or false, 0) without a task.
  void setObjectVisible(const char* name, bool visible);
  void setDisplay(bool display);
  void setTexture(const char* objectName, const ovn::Texture& texture);
  // Not playing, frame 0.
  void stop();
  // Not playing; the frame stays.
  void pause();
  void setSpeed(float speed);
  float getSpeed() const;
  float getFrame() const;
  std::int32_t state() const { return state_; }
  ovn::D2aTask* task() const { return task_; }
  bool isPlaying() const;

protected:
  void play(std::int32_t state, bool fromEnd);
  // The task plays and the frame has reached the end of state_'s label.
  bool isStateOver() const;
  // The frame on the end of label, not playing.
  void holdAtEnd(const char* label);

  std::int32_t state_ = -1;
  ovn::D2aTask* task_ = nullptr;
};

// 0 "loop", replayed at its end.
class D2aObjPlainLoop : public D2aObjPlainBase {
public:
  using D2aObjPlainBase::D2aObjPlainBase;
  void update(float dt) override;
  const char* labelName(std::int32_t state) const override { return state == 0 ? "loop" : ""; }
};

// 0 "in", 1 "loop"; both go on to "loop" at their end.
class D2aObjPlainInLoop : public D2aObjPlainBase {
public:
  enum State : std::int32_t { kIn = 0, kLoop = 1 };
  using D2aObjPlainBase::D2aObjPlainBase;
  void update(float dt) override;
  const char* labelName(std::int32_t state) const override {
    return state == kIn ? "in" : state == kLoop ? "loop" : "";
  }
};

// 0 "in", 1 "loop", 2 "out"; "in" and "loop" go on to "loop", "out" stops
// on its last frame (owners test isPlaying).
class D2aObjPlainInLoopOut : public D2aObjPlainBase {
public:
  enum State : std::int32_t { kIn = 0, kLoop = 1, kOut = 2 };
  using D2aObjPlainBase::D2aObjPlainBase;
  void update(float dt) override;
  const char* labelName(std::int32_t state) const override;
};

// 0 "in", 1 "loop", 2 "input"; "in" and "loop" go on to "loop", "input"
// stops on its last frame.
class D2aObjPlainInLoopInput : public D2aObjPlainBase {
public:
  enum State : std::int32_t { kIn = 0, kLoop = 1, kInput = 2 };
  using D2aObjPlainBase::D2aObjPlainBase;
  void update(float dt) override;
  const char* labelName(std::int32_t state) const override;
};

}  // namespace vask
