#pragma once
// D2aReijuMenu: the command-spell menu of the player's hero: a darkening
// filter, a header with the strokes left, the remaining strokes as large
// marks and three command buttons (0 warp, 1 three strokes, 2 one stroke),
// each with its cost and a detail panel. The hero's command-spell task
// (Reijyu) makes it with the hero as parent, writes the stroke count and
// the enabled commands, opens it, moves the cursor, decides and starts the
// use; the menu then consumes the strokes one after the other, each with
// the full-screen effect "xe_common_evt_130_00.efp" and a sound, and
// closes (phase 4, inactive). It reads no input.
//
// Layout "hud_l_reiju_00.d2b"; a child layout the file lacks leaves its
// state object without a task, which does nothing. Without the layout (or
// its whole-layout frame) the waits on the frame count as done, so that
// the menu still opens and closes and the battle's pause is released.
//
// step_: 1 to 5 the staged opening, 6 the instant one, 7 to 11 the use
// sequence; it keeps its last value after its phase.
//
// Threads: the task tree's phases (the menu animates while paused).

#include <cstdint>

#include "engine/core/simple_vector.h"
#include "engine/effect/effect_handle.h"
#include "game/chara/hero/reijyu_views.h"
#include "game/ui/d2a_base_task.h"
#include "game/ui/d2a_obj_base.h"
#include "game/ui/d2a_obj_button.h"
#include "game/ui/d2a_obj_composite.h"

namespace vask {

namespace d2a_states {
inline constexpr R kReijuFrame[] = {{"in_caption", R::kHoldEnd, 0},
                                    {"in_btn", R::kGo, 2},
                                    {"loop", R::kGo, 2},
                                    {"out_btn", R::kHoldEnd, 3},
                                    {"out", R::kClose, 0}};
inline constexpr R kReijuMark[] = {{"in", R::kGo, 2},      {"loop_passive", R::kGo, 1}, {"loop_active", R::kGo, 2},
                                   {"exe_use", R::kGo, 4}, {"after_use", R::kGo, 4}};
}  // namespace d2a_states

// 0 "in_caption", 1 "in_btn", 2 "loop", 3 "out_btn", 4 "out"; 0 and 3 hold
// their end, 1 and 2 go on to 2, 4 closes.
class D2aObjReijuFrame : public D2aObjStateTable<d2a_states::kReijuFrame> {
public:
  enum State : std::int32_t { kInCaption = 0, kInButtons = 1, kLoop = 2, kOutButtons = 3, kOut = 4 };
  using D2aObjStateTable::D2aObjStateTable;
};

// 0 "in", 1 "loop_passive", 2 "loop_active", 3 "exe_use", 4 "after_use";
// 0 and 2 go on to 2, 1 replays, 3 goes on to 4, 4 replays with ended_ set.
class D2aObjReijuMark : public D2aObjStateTable<d2a_states::kReijuMark> {
public:
  enum State : std::int32_t { kIn = 0, kLoopPassive = 1, kLoopActive = 2, kUse = 3, kAfterUse = 4 };
  using D2aObjStateTable::D2aObjStateTable;
  void onFinished(std::int32_t state) override;
  void play(std::int32_t state) { setState(state, false, true); }
};

// The stroke marks on the child of "hud_g_reiju_large_set_00": the third
// stroke is two marks, the second and the first one each.
class D2aObjReijuMarkSet : public D2aObjBase {
public:
  D2aObjReijuMarkSet() = default;
  explicit D2aObjReijuMarkSet(ovn::D2aTask* task);

  // The marks of count_ appear, the used ones show "after_use".
  void showCount();
  void update(float dt) override;
  bool isAnyAppearing() const;
  bool isAnyUsing() const;
  bool isSettled() const;
  // The mark of the highest remaining stroke plays "exe_use".
  void useHighest();
  void setDisplay(bool display) override;

  ovn::SimpleVector<D2aObjReijuMark> thirdStroke_;
  D2aObjReijuMark secondStroke_;
  D2aObjReijuMark firstStroke_;
  bool busy_ = false;
  // Remaining strokes, 0 to 3.
  std::int32_t count_ = 0;

private:
  void syncUsedAlpha();
  template <class F>
  void forEachMark(F f) {
    for (D2aObjReijuMark& mark : thirdStroke_) f(mark);
    f(secondStroke_);
    f(firstStroke_);
  }
  template <class F>
  bool anyMark(F f) const {
    for (const D2aObjReijuMark& mark : thirdStroke_) {
      if (f(mark)) return true;
    }
    return f(secondStroke_) || f(firstStroke_);
  }
};

// A command button whose update also updates its cursor (0 show active, 3
// close).
class D2aObjReijuButton : public D2aObjActivePassiveDisableButton {
public:
  D2aObjReijuButton() = default;
  explicit D2aObjReijuButton(ovn::D2aTask* task);
  void update(float dt) override;
  void play(std::int32_t state) { setState(state, false, true); }

  D2aObjInOutActiveDisable cursor_;
};

class D2aReijuMenu final : public D2ABaseTask, public ReijuMenuView {
public:
  static constexpr const char* kTag = "Reijyu::d2aReijuMenu_";
  static constexpr const char* kLayoutFile = "hud_l_reiju_00.d2b";
  static constexpr const char* kLayoutTag = "D2aReijuMenu::d2anime_";
  static constexpr const char* kEffectFile = "xe_common_evt_130_00.efp";
  static constexpr std::int32_t kCommands = 3;
  // A consumption waits at most this long for the previous one (seconds).
  static constexpr float kUseWait = 0.3f;
  // The tutorials the opening requests: with command 2 enabled, without.
  static constexpr std::int32_t kTutorialRecover = 19;
  static constexpr std::int32_t kTutorialPlain = 18;

  D2aReijuMenu(ovn::TaskBase* parent, std::int32_t cursor);
  ~D2aReijuMenu() override;

  // The layout tree loaded, the effect no longer loading, prepare true.
  bool query() override;
  void executePaused(float dt) override { execute(dt); }

  // ReijuMenuView.
  void open() override { changePhase(kPhaseIn); }
  void openInstant() override;
  void close() override { changePhase(kPhaseOut); }
  // An index above 2 is ignored.
  void moveCursor(std::int32_t index) override;
  using D2ABaseTask::decide;
  void decide(std::int32_t index) override;
  void startUse(std::int32_t strokes) override;
  void startUseAfterWarp(std::int32_t strokes) override;
  void setCommandEnabled(std::int32_t command, bool enabled) override;
  void setStrokeCount(std::int32_t count) override { markSet_.count_ = count; }
  void setActive(bool active) override { D2ABaseTask::setActive(active); }
  bool isScreenActive() const override { return D2ABaseTask::isScreenActive(); }
  bool isOpened() const override { return isScreenActive() && isPhase(kPhaseLoop); }

  std::int32_t cursor() const { return cursor_; }
  std::int32_t step() const { return step_; }
  std::int32_t usedStrokes() const { return usedStrokes_; }
  bool instantOpen() const { return instantOpen_; }
  bool commandEnabled(std::int32_t command) const {
    return command >= 0 && command < kCommands && commandEnabled_[command];
  }
  const D2aObjReijuFrame& frame() const { return frame_; }
  const D2aObjReijuMarkSet& markSet() const { return markSet_; }
  const D2aObjReijuButton* button(std::int32_t index) const;

protected:
  bool prepare() override;
  void enterPhaseIn() override;
  void enterPhaseOut() override;
  void onPhaseIn(float dt) override;
  void onPhaseOut(float dt) override;
  void onUpdate(float dt) override;

private:
  void setHeaderTexts();
  void layoutHeader(float a, float b, float c);
  void setButtonTexts();
  void setDetailTexts();
  // Step 4's buttons; closeOthers: the cursors of the enabled buttons
  // other than cursor_ close (the instant opening).
  void showButtons(bool closeOthers);
  void consumeStroke();
  void playUseEffect();
  bool frameFinished() const { return !frame_.task() || frame_.finished_; }
  bool frameEnded() const { return !frame_.task() || frame_.ended_; }

  std::int32_t cursor_ = 0;
  std::int32_t targetStrokes_ = 0;
  std::int32_t usedStrokes_ = 0;
  float openTimer_ = 0.0f;
  float useTimer_ = 0.0f;
  bool commandEnabled_[kCommands] = {true, true, true};
  bool instantOpen_ = false;
  D2aObjReijuFrame frame_;
  D2aObjSimpleInLoopOut2 filter_;
  D2aObjReijuMarkSet markSet_;
  ovn::SimpleVector<D2aObjReijuButton> buttons_;
  ovn::SimpleVector<D2aObjSimpleLoop2> details_;
  std::int32_t step_ = 0;
  ovn::EfpHandle useEffect_;
  bool effectLoading_ = true;
  bool prepared_ = false;
};

}  // namespace vask
