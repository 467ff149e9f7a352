#pragma once
// D2aCommonMenuView: the button list with a cursor that every menu page
// embeds: buttons with an id, an enabled mark and a state, the cursor, the
// decided flag and whether the list is displayed.
//
// It keeps the list, the cursor and the flags the menu pages read; it loads
// no layout and plays no button animation or text.
//
// Threads: the task tree's thread.

#include <cstdint>

#include "engine/core/simple_vector.h"

namespace vask {

class D2aCommonMenuView {
public:
  struct Button {
    std::int32_t id = -1;
    bool enabled = true;
    // The button's animation state (7 and 8 play the press).
    std::int32_t state = 0;
  };

  explicit D2aCommonMenuView(std::int32_t layoutKind) : layoutKind_(layoutKind) {}

  std::int32_t layoutKind() const { return layoutKind_; }
  void addButton(std::int32_t id, bool enabled) { buttons_.push(Button{id, enabled, 0}); }
  void clearButtons() { buttons_.clear(); }
  std::int32_t buttonCount() const { return static_cast<std::int32_t>(buttons_.count()); }
  // Null outside the list.
  Button* buttonAt(std::int32_t index) {
    return index >= 0 && index < buttonCount() ? &buttons_[static_cast<std::uint32_t>(index)] : nullptr;
  }
  const Button* buttonAt(std::int32_t index) const {
    return index >= 0 && index < buttonCount() ? &buttons_[static_cast<std::uint32_t>(index)] : nullptr;
  }
  std::int32_t cursor() const { return cursor_; }
  // Kept within the list (0 for an empty one).
  void setCursor(std::int32_t index) { cursor_ = index >= 0 && index < buttonCount() ? index : 0; }
  // The id of the button at the cursor; -1 without one.
  std::int32_t currentId() const {
    const Button* button = buttonAt(cursor_);
    return button ? button->id : -1;
  }
  bool isDecided() const { return decided_; }
  void setDecided(bool decided) { decided_ = decided; }
  bool isDisplayed() const { return displayed_; }
  void setDisplayed(bool displayed) { displayed_ = displayed; }

private:
  std::int32_t layoutKind_;
  ovn::SimpleVector<Button> buttons_;
  std::int32_t cursor_ = 0;
  bool decided_ = false;
  bool displayed_ = true;
};

}  // namespace vask
