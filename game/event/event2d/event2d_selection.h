#pragma once
// D2AMessageSelection: the choices of a story event (up to five), kept for
// the selection command to read back: the event sub-task of kind 8 that the
// event manager creates with itself.
//
// This form keeps the choices and the state and shows no buttons: open
// selects the first choice at once and the selection is decided, so a
// script that waits for isOpen to turn false goes on with choice 0 in the
// next update. Ready at once.
//
// Threads: the task tree's thread.

#include <cstdint>

#include "engine/core/simple_string.h"
#include "game/event/subtask/event_sub_task.h"

namespace vask {

class D2AMessageSelection final : public EventSubTask {
public:
  static constexpr std::int32_t kKind = 8;
  static constexpr std::int32_t kChoiceCount = 5;
  // The result name that continues nowhere.
  static constexpr const char* kNoResult = "NONE";

  // Creates the instance once (tag "D2AMessageSelection"); the parent task
  // would own its views.
  static D2AMessageSelection* createInstance(void* parent);
  static D2AMessageSelection* getInstance();
  static void destroyInstance();
  ~D2AMessageSelection() override;

  std::int32_t kind() const override { return kKind; }
  void onUpdate(float dt) override;

  // While closed and for index 0 to 4: the choice of that view; else false.
  bool addChoice(std::int32_t index, std::int32_t value, const char* textKey, const char* resultName);
  // While closed: every view emptied, the count 0.
  void clearChoices();
  // Opens the choices added (false while open or without a choice).
  bool open(std::int32_t layoutKind);
  void requestClose();
  // The value of the choice under the cursor; false without one.
  bool getSelectedValue(std::int32_t* value) const;
  // The result name under the cursor (empty when none); null without a
  // cursor or for kNoResult.
  const char* getSelectedResultName() const;
  bool isOpen() const { return state_ != -1; }
  // Closed, no cursor, no request, every view empty.
  void reset();
  void close();
  std::int32_t choiceCount() const { return count_; }

private:
  struct Choice {
    std::int32_t value = -1;
    ovn::SimpleString textKey;
    ovn::SimpleString resultName;
    bool empty = true;
  };
  D2AMessageSelection() = default;

  std::int32_t state_ = -1;
  Choice choices_[kChoiceCount];
  std::int32_t cursor_ = -1;
  bool closeRequested_ = false;
  std::int32_t count_ = 0;
};

}  // namespace vask
