#pragma once
// D2AMessageSelection: the choices of a story event, up to five buttons
// stacked in the middle of the screen (D2aMessageSelection views): the event
// sub-task of kind 8 that the event manager creates with itself and steps
// every frame. The selection command adds the choices, opens them, waits
// until they have closed and reads the value and result name under the
// cursor.
//
// States: -1 closed, 0 and 1 appearing, 2 and 3 selecting, 4 decided, 5 and
// 6 closing. While selecting, up and down move the cursor over the views
// that hold a choice (wrapping), and decide (menu key 1 or 6), from the
// frame after the choices appeared, presses the cursor's button, posts the
// chosen line to the backlog (kind 4) and closes; requestClose closes
// without a press. Nothing happens while the game is paused (unless only by
// bit 64). The result stays readable until the choices change or reset.
//
// The views are tasks under the controller's parent; a view that goes is
// forgotten. Threads: the task tree's thread.

#include <cstdint>

#include "engine/app/task_base.h"
#include "game/event/subtask/event_sub_task.h"

namespace vask {

class D2aMessageSelection;

class D2AMessageSelection final : public EventSubTask {
public:
  static constexpr std::int32_t kKind = 8;
  static constexpr std::int32_t kChoiceCount = 5;
  // The result name that continues nowhere.
  static constexpr const char* kNoResult = "NONE";
  static constexpr float kX = 960.0f;
  static constexpr float kCenterY[2] = {828.0f, 540.0f};
  static constexpr float kGap = 10.0f;
  static constexpr float kButtonHeight = 100.0f;
  static constexpr std::int32_t kBacklogCategory = 0x800;
  static constexpr std::int32_t kCodeBacklogLine = 220130;
  static constexpr std::int32_t kBacklogChoiceEntry = 4;
  enum State : std::int32_t {
    kClosed = -1, kAppearing = 0, kAppearWait = 1, kSelectStart = 2, kSelecting = 3, kDecided = 4,
    kClosing = 5, kCloseWait = 6,
  };

  // Creates the instance once (tag "D2AMessageSelection", heap 0) with its
  // five views (tag "D2aMessageSelection") under parent.
  static D2AMessageSelection* createInstance(ovn::TaskBase* parent);
  static D2AMessageSelection* getInstance();
  static void destroyInstance();
  ~D2AMessageSelection() override;

  std::int32_t kind() const override { return kKind; }
  // Every view's task is active.
  bool isReady(float dt) override;
  void onUpdate(float dt) override;

  // While closed and for index 0 to 4: the choice of that view; else false.
  bool addChoice(std::int32_t index, std::int32_t value, const char* textKey, const char16_t* text,
                 const char* resultName);
  // While closed: every view emptied, the count 0. Always false.
  bool clearChoices();
  // Places the views for layout kind 0 (centred on y 828) or 1 (540) and
  // opens the choices: false while the event manager admits no message (a
  // line busy, a choice open, a tutorial showing) or while open.
  bool open(std::int32_t layoutKind);
  // While open: closes without a press.
  void requestClose();
  // The value of the choice under the cursor (-1 for an empty view); false
  // without a cursor.
  bool getSelectedValue(std::int32_t* value) const;
  // The result name under the cursor (empty when none); null without a
  // cursor or for kNoResult.
  const char* getSelectedResultName() const;
  bool isOpen() const { return state_ != kClosed; }
  // Closed, no cursor, no request, every view empty.
  void reset();
  // While open asks to close; every view hidden.
  void close();

  std::int32_t choiceCount() const { return count_; }
  std::int32_t selectionState() const { return state_; }
  std::int32_t cursor() const { return cursor_; }
  float centerY() const { return centerY_; }
  D2aMessageSelection* view(std::int32_t i) const { return i >= 0 && i < kChoiceCount ? views_[i] : nullptr; }
  void forgetView(const D2aMessageSelection* view);

private:
  D2AMessageSelection() = default;
  bool holdsChoice(std::int32_t i) const;
  void decide();
  void moveCursor();

  std::int32_t state_ = kClosed;
  D2aMessageSelection* views_[kChoiceCount] = {};
  std::int32_t cursor_ = -1;
  std::int32_t prevCursor_ = -1;
  bool ready_ = false;
  bool closeRequested_ = false;
  float inputDelay_ = -1.0f;
  float centerY_ = kCenterY[0];
  float gap_ = kGap;
  float buttonHeight_ = kButtonHeight;
  std::int32_t count_ = 0;
};

}  // namespace vask
