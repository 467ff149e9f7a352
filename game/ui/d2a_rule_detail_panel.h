#pragma once
// D2aRuleDetailPanel: a room's rules as a read-only panel over the common
// dialog's room-rule part (or a network menu's): a D2aConfirmDialog of six
// rows a page with a scroll bar on the task it is given (not owned), laid
// out at x 960, y 550.
//
// Threads: the task tree's thread.

#include <cstdint>

namespace ovn {
class D2aTask;
}

namespace vask {

class D2aConfirmDialog;
struct RoomRuleRecord;

class D2aRuleDetailPanel {
public:
  static constexpr std::int32_t kRowsPerPage = 6;
  static constexpr float kX = 960.0f;
  static constexpr float kY = 550.0f;

  explicit D2aRuleDetailPanel(ovn::D2aTask* task);
  ~D2aRuleDetailPanel();
  D2aRuleDetailPanel(const D2aRuleDetailPanel&) = delete;
  D2aRuleDetailPanel& operator=(const D2aRuleDetailPanel&) = delete;

  // True when ready (also without a task).
  bool updateLoading();
  // Updates and scrolls the dialog.
  void update(float dt);
  void draw();
  // The dialog moved to x 960 with alpha (0 to 1).
  void fade(float alpha);
  void setRuleRecord(const RoomRuleRecord& record, const char16_t* caption);
  // The rows show the record last given (once loaded).
  void refresh();
  D2aConfirmDialog* dialog() const { return dialog_; }

private:
  D2aConfirmDialog* dialog_ = nullptr;
  std::int32_t loadState_ = 0;
};

}  // namespace vask
