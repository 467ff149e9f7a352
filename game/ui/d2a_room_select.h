#pragma once
// D2ARoomSelect: the room-select view of the basecamp, three room icons. A
// cursor controller puts an icon into state 5 (at the cursor; its item is
// refreshed), 3 (not at the cursor) or 7 (decided; the view marks that a
// decision was made).
//
// It keeps the icon states and the decision mark; it loads no layout and
// plays no animation.
//
// Threads: the task tree's thread.

#include <cstdint>

namespace vask {

class D2ARoomSelect {
public:
  static constexpr std::int32_t kItemCount = 3;
  enum IconState : std::int32_t { kIconNone = 0, kIconPassive = 3, kIconCursor = 5, kIconDecided = 7 };

  // Items outside 0..2 are ignored.
  void setIconCursor(std::int32_t item);
  void setIconPassive(std::int32_t item);
  void setIconDecided(std::int32_t item);

  std::int32_t iconState(std::int32_t item) const;
  bool isDecisionMade() const { return decisionMade_; }
  // Times an item was refreshed as the cursor reached it.
  std::int32_t refreshCount() const { return refreshCount_; }

private:
  bool setState(std::int32_t item, std::int32_t state);

  std::int32_t states_[kItemCount] = {};
  bool decisionMade_ = false;
  std::int32_t refreshCount_ = 0;
};

}  // namespace vask
