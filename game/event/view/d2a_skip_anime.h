#pragma once
// D2ASkipAnime: the events' small prompt, the layout "com_l_skip_00.d2b"
// with two prompt variants as child layouts: kind 0 the skip prompt
// ("com_p_skip_00", the skip key's glyph and the text
// "SYS_MENU_event_effects_00" in "m_skip_00") and kind 1 the fast-forward
// prompt ("com_p_skip_auto_00", an arrow picture "t_arrow_00" on a 2 x 2
// sheet). One task under the event manager, made by the event input
// manager, which plays the variants in and out; the prompt only shows and
// animates (the skip's timing is the skip manager's).
//
// Each state object (the whole layout and the two children) plays "in",
// "loop", "out"; a missing child leaves its state object without a layout
// (its operations do nothing). Until the layout has loaded nothing is bound
// and the calls only set the layout's flags. Once ready the layout draws on
// layer 30 at depth -5001, hidden until playIn.
//
// Threads: the task tree's thread.

#include <cstdint>

#include "engine/app/task_base.h"
#include "engine/text/d2a_task.h"
#include "game/ui/d2a_obj_base.h"

namespace vask {

class D2ASkipAnime final : public ovn::TaskBase {
public:
  static constexpr const char* kLayoutFile = "com_l_skip_00.d2b";
  static constexpr const char* kSkipChild = "com_p_skip_00";
  static constexpr const char* kAutoChild = "com_p_skip_auto_00";
  static constexpr const char* kSkipText = "SYS_MENU_event_effects_00";
  // The skip key's glyph in the skip prompt, a cell of the text database's
  // key-help picture.
  static constexpr const char* kKeyObject = "t_key_00";
  static constexpr std::int32_t kLayer = 30;
  static constexpr float kDepth = -5001.0f;
  static constexpr std::int32_t kKindSkip = 0;
  static constexpr std::int32_t kKindFastForward = 1;
  static constexpr std::int32_t kArrowFrames = 3;

  // Null for a null parent; otherwise the task (tag "D2ASkipAnime", heap 0,
  // options 0, parallel mask 0) under parent, its layout loading.
  static D2ASkipAnime* create(ovn::TaskBase* parent);
  ~D2ASkipAnime() override;

  // False until the layout has loaded (or failed); then, once, the states
  // are bound, the skip text written and the layout placed and hidden.
  bool query() override;
  // The layout and the state objects advance; with the text database, the
  // skip prompt shows the skip key's glyph of the current assignment.
  void execute(float dt) override;
  // The execute step, unless the game is paused by pause bit 1.
  void executePaused(float dt) override;
  void draw(float dt) override;

  // kind 0: the whole layout and the skip prompt play "in"; kind 1: the
  // whole layout and the fast-forward prompt play "in" and the skip prompt
  // stops. Kinds 0 and 1 set the layout playing; any kind sets it displayed.
  void playIn(std::int32_t kind);
  // kind 0 the skip prompt, kind 1 the fast-forward prompt plays "out" (the
  // layout playing); other kinds do nothing.
  void playOut(std::int32_t kind);
  void stopAll();
  bool isLoading() { return !layout_.checkLoaded(); }
  // Index 0 to 2: the arrow picture's UV cell of the 2 x 2 sheet (2 is the
  // lower left); others do nothing.
  void setArrowFrame(std::int32_t index);

  const D2aObjSimpleInLoopOut2& rootState() const { return rootState_; }
  const D2aObjSimpleInLoopOut2& skipState() const { return skipState_; }
  const D2aObjSimpleInLoopOut2& autoState() const { return autoState_; }
  bool isDisplayed() const { return (layout_.flags_ & ovn::D2aTask::kFlagDisplay) != 0; }
  std::int32_t arrowFrame() const { return arrowFrame_; }

private:
  explicit D2ASkipAnime(ovn::TaskBase* parent);

  ovn::D2aTask layout_;
  D2aObjSimpleInLoopOut2 rootState_;
  D2aObjSimpleInLoopOut2 skipState_;
  D2aObjSimpleInLoopOut2 autoState_;
  bool ready_ = false;
  std::int32_t arrowFrame_ = -1;
};

}  // namespace vask
