#pragma once
// D2aMessageSelection: one button of an event's choices, a D2a screen task
// over "event_g_btn_select_00.d2b" with its highlight on the child
// "event_p_btn_select_00" and two effect widgets on the children
// "com_g_eff_cyber_00". It keeps its choice (the command's value, the key
// of its text, the shown text and the result name the script continues
// with) and plays the looks the choice controller gives it:
//
// | look | highlight depth | button | highlight            | effects  |
// | 0    | 5000            | "in"   | "loop_active"        | enter    |
// | 1    | 0               | "in"   | "loop_passive"       | leave    |
// | 3    |                 | "out"  |                      | none     |
// | 4    | 5000            |        | "to_active"          | enter    |
// | 5    | 0               |        | "to_passive"         | leave    |
// | 6    |                 |        | "loop_active"        | enter    |
// | 7    |                 |        | "loop_passive"       | leave    |
// | 8    |                 |        | "exe_active_btndown" | press    |
// | -1   |                 |        |                      | none; the layout stopped at frame 0 |
//
// A look lasts until the button's or the highlight's animation has played
// out (isAnimating). The view updates only while it holds a choice and
// draws only while visible. It owns its layout; the choice controller
// drives it and must outlive neither: each tells the other when it goes.
//
// Threads: the task tree's thread.

#include <cstdint>

#include "engine/core/simple_string.h"
#include "engine/core/simple_string_wide.h"
#include "engine/core/simple_vector.h"
#include "game/ui/d2a_base_task.h"
#include "game/ui/d2a_obj_base.h"
#include "game/ui/d2a_obj_button.h"
#include "game/ui/d2a_obj_composite.h"

namespace vask {

class D2aMessageSelection final : public D2AManualBaseTask {
public:
  static constexpr const char* kFile = "event_g_btn_select_00.d2b";
  static constexpr const char* kHighlightChild = "event_p_btn_select_00";
  static constexpr const char* kEffectChild = "com_g_eff_cyber_00";
  static constexpr const char* kTextObject = "m_msg_00_anim";
  static constexpr std::int32_t kLayer = 30;
  static constexpr float kActiveDepth = 5000.0f;
  static constexpr std::int32_t kLookNone = -1;

  explicit D2aMessageSelection(ovn::TaskBase* parent);
  // Its layout goes; the choice controller forgets it.
  ~D2aMessageSelection() override;

  // Ready once the layout has loaded: the states and effects bound, the tree
  // on layer 30 at depth 0 and displayed, no look, stopped at frame 0.
  bool query() override;
  // While it holds a choice: the layout, both states, the effects, and the
  // end of the look.
  void execute(float dt) override;
  void draw(float dt) override;

  void setChoice(std::int32_t value, const char* textKey, const char16_t* text, const char* resultName);
  // No choice, no look, stopped at frame 0, the effects at rest.
  void clear();
  void setLook(std::int32_t look);
  // "_root_" x and y; the other channels kept.
  void setPosition(float x, float y);
  // The text into kTextObject.
  void showText();
  void setVisible(bool visible) { visible_ = visible; }
  bool isAnimating() const { return look_ != kLookNone; }
  bool isButtonPlaying() const { return buttonState_.isPlaying(); }
  // "EMPTY", or "<result name>:<value>" (cut to size).
  void debugLabel(char* out, std::uint32_t size) const;

  bool isEmpty() const { return empty_; }
  std::int32_t value() const { return value_; }
  const char* textKey() const { return textKey_.c_str(); }
  const char* resultName() const { return resultName_.c_str(); }
  const ovn::SimpleStringWide& text() const { return text_; }
  std::int32_t look() const { return look_; }
  bool isVisible() const { return visible_; }
  float positionX() const { return position_[0]; }
  float positionY() const { return position_[1]; }
  ovn::D2aTask* layoutTask() const { return d2aTask_; }
  const D2aObjSimpleInOut& buttonState() const { return buttonState_; }
  const D2aObjActivePassiveButton& highlightState() const { return highlightState_; }
  const D2aObjABButton* effect(std::uint32_t i) const { return i < effects_.count() ? &effects_[i] : nullptr; }

private:
  void setEffects(std::int32_t action);

  std::int32_t value_ = -1;
  ovn::SimpleString textKey_;
  ovn::SimpleStringWide text_;
  ovn::SimpleString resultName_;
  bool empty_ = true;
  ovn::D2aTask* d2aTask_ = nullptr;
  D2aObjSimpleInOut buttonState_;
  D2aObjActivePassiveButton highlightState_;
  std::int32_t look_ = kLookNone;
  bool visible_ = false;
  ovn::SimpleVector<D2aObjABButton> effects_;
  bool bound_ = false;
  float position_[2] = {0.0f, 0.0f};
};

}  // namespace vask
