#pragma once
// SequenceDebugMenu: the scene that lists the flow's main modules ("Main":
// "Title", "Main Menu", "Stage Select", "Multiplay") and, when the scene
// ends, sends the flow to the module under its cursor (its code of the
// controller's code table; code 0 outside the list). Up and down move the
// cursor (cursorUp, cursorDown), decide ends the scene. The cursor, the
// first row shown and the group outlive the scene, so the next one starts
// where the last ended.
//
// Threads: the task tree's thread.

#include <cstdint>
#include <vector>

#include "game/flow/game_sequence_base.h"

namespace ovn {

class SequenceDebugMenu final : public vask::GameSequenceBase {
public:
  static constexpr const char* kName = "SequenceDebugMenu";
  static constexpr std::int32_t kMaxRows = 17;

  struct Module {
    char name[32];
    std::int32_t code;
  };
  struct Group {
    char name[32];
    std::vector<Module> modules;
  };

  // groupIndex -1: the saved group. Null for a null parent.
  static SequenceDebugMenu* create(TaskBase* parent, std::int32_t groupIndex = -1);
  // The controller's creator of the unit.
  static SequenceTask* createUnit(SequenceController* controller);
  // The saved globals back to 0 (a fresh process).
  static void resetSaved();

  ~SequenceDebugMenu() override;

  void start() override;
  bool loadStep() override { return areChildrenActive(); }
  void updateScene(float dt) override;
  void draw(float dt) override;
  void selectNext(NextSequenceInfo& info) override;

  std::int32_t cursorUp();
  std::int32_t cursorDown();
  void resetList();
  // The code the flow goes to next (0 outside the list).
  std::int32_t chosenCode() const;

  std::int32_t cursor() const { return cursor_; }
  std::int32_t top() const { return top_; }
  std::int32_t count() const { return count_; }
  std::int32_t visible() const { return visible_; }
  std::int32_t cursorRow() const { return cursorRow_; }
  std::int32_t groupIndex() const { return groupIndex_; }

private:
  SequenceDebugMenu(TaskBase* parent, std::int32_t groupIndex);
  void readGroup();

  Group groups_[2];
  std::int32_t cursor_ = 0;
  std::int32_t count_ = 0;
  std::int32_t top_ = 0;
  std::int32_t visible_ = 0;
  std::int32_t cursorRow_ = 0;
  std::int32_t groupIndex_ = 0;
  const Group* current_ = nullptr;
  bool ending_ = false;
};

}  // namespace ovn
