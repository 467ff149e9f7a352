#pragma once
// D2aStageButton: the button that stands for one stage on a stage map: a
// D2a layout of the screen's (as a rule a child task of the map layout;
// not owned) with a face, up to three hero icons of the heroes that appear
// in the stage, a title, a stage number, a record number, a "complete"
// frame, a "new" mark and a cursor. The screen fills it from its stage data
// and drives it through four states: 1 active, 2 passive, 3 passive at once
// (taken as 2) and 4 pressed. Its background widens with the number of
// icons it shows.
//
// The screen creates the button once the layout has loaded, waits for
// isLoaded, fills it and calls update and draw every frame. A part the
// layout lacks is left null and skipped by every operation; with a null
// layout the button does nothing.
//
// Threads: the owning screen's task thread.

#include <cstdint>

#include "game/ui/d2a_obj_button.h"
#include "game/ui/d2a_obj_composite.h"

namespace ovn {
class D2aTask;
}

namespace vask {

class D2aCommonHeroIcon;

class D2aStageButton {
public:
  enum State : std::int32_t { kActive = 1, kPassive = 2, kPassiveAtOnce = 3, kPressed = 4 };
  static constexpr std::int32_t kIconSlots = 3;
  // Width of one more icon on the background.
  static constexpr float kIconWidth = 96.0f;
  static constexpr float kBackgroundWidth = 1024.0f;
  static constexpr float kActiveWidth = 850.0f;
  // Texts are copied into buffers of this many UTF-16 units (one for the
  // terminator).
  static constexpr std::int32_t kTextUnits = 64;

  explicit D2aStageButton(ovn::D2aTask* task);
  ~D2aStageButton();
  D2aStageButton(const D2aStageButton&) = delete;
  D2aStageButton& operator=(const D2aStageButton&) = delete;

  // Every icon reports loaded (a missing icon counts as loaded).
  bool isLoaded();
  void update(float dt);
  void draw();
  void setState(std::int32_t state);
  // Hero kind hero (1 to 30) in slot 0 to 2, shown in its passive look;
  // another slot changes nothing.
  void setIconState(std::int32_t hero, std::int32_t slot);
  void setIconCount(std::int32_t count);
  void showKnownIcons();
  void showUnknownIcons();
  void setTitle(const char16_t* text);
  void setRecordNumber(const char16_t* text);
  void setStageNumber(const char16_t* text);
  void setVisible(bool visible);
  void showCompleteFrame();
  bool isPressFinished() const;
  // (icon count - 1) x 96, unbounded below.
  float getExtraWidth() const { return static_cast<float>(iconCount_ - 1) * kIconWidth; }

  std::int32_t state() const { return state_; }
  std::int32_t iconCount() const { return iconCount_; }
  ovn::D2aTask* task() const { return task_; }
  D2aObjActivePassiveDisableButton* button() const { return button_; }
  D2aCommonHeroIcon* icon(std::int32_t slot) const;
  // The screen switches their display flags directly.
  D2aObjInActivePassiveOut* completeFrame() const { return completeFrame_; }
  D2aObjInActivePassiveOut* newMark() const { return newMark_; }
  D2aObjSimpleInOut* cursorGroup() const { return cursorGroup_; }
  D2aObjActiveDisable* cursor() const { return cursor_; }

private:
  std::int32_t shownIcons() const { return iconCount_ < 0 ? 0 : iconCount_ > kIconSlots ? kIconSlots : iconCount_; }
  void setText(std::uint32_t object, const char16_t* text);

  ovn::D2aTask* task_ = nullptr;
  D2aObjActivePassiveDisableButton* button_ = nullptr;
  D2aCommonHeroIcon* icons_[kIconSlots] = {};
  D2aObjInActivePassiveOut* completeFrame_ = nullptr;
  D2aObjInActivePassiveOut* newMark_ = nullptr;
  D2aObjSimpleInOut* cursorGroup_ = nullptr;
  D2aObjActiveDisable* cursor_ = nullptr;
  std::int32_t state_ = kPassiveAtOnce;
  std::int32_t iconCount_ = 1;
};

}  // namespace vask
