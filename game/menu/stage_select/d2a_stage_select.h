#pragma once
// The two views of the stage select: the small stage map
// D2aStageSelectReduction ("story_l_stage_small_00.d2b"), on which the
// player moves a cursor over the stages of a page, and the large stage view
// D2aStageSelectExpansion ("story_l_stage_large_00.d2b"), which shows the
// chosen stage's panel before it starts. The stage select drives both and
// waits for their states.
//
// The states the stage select waits for and what it hands them. The views
// load no layout and play no animation, so they move on at once:
// the small map is idle (3) as soon as it opens and closed (0) as soon as
// it closes; the large view is ready for the turn (3) once it opens, and
// after its decide animation it has closed after a decision. The marks and
// the select animation are counted. The small map shows the master's
// locator (d2a_obj_master_locator) from its first opening on, with the
// picture of the master the record chose, updated in the map's execute and
// drawn in its draw; the map owns it. The large view points from the stage's
// panel at the stage's place with its locator (D2aStageSelectLocator on its
// own "story_g_stage_locator_00.d2b", which the view owns): hidden until the
// view opens, then shown playing "in" over 1 s; "out" when the view closes.
//
// Threads: the task tree's thread.

#include <cstdint>

#include "engine/app/task_base.h"
#include "engine/core/simple_vector.h"
#include "game/ui/d2a_obj_master_locator.h"
#include "game/ui/d2a_stage_select_locator.h"

namespace vask {

class D2aStageSelectReduction final : public ovn::TaskBase {
public:
  static constexpr const char* kLayout = "story_l_stage_small_00.d2b";
  enum State : std::int32_t { kClosed = 0, kClosing = 2, kIdle = 3 };

  explicit D2aStageSelectReduction(ovn::TaskBase* parent) : TaskBase(parent, "D2aStageSelectReduction", 0, 0) {}
  ~D2aStageSelectReduction() override;

  // Idle at once; the locator made on the first opening, shown with the
  // picture of masterFace's master.
  void open();
  // Closed at once; the locator hidden.
  void close();
  void execute(float dt) override;
  void draw(float dt) override;
  // Null before the first opening.
  const d2a_obj_master_locator* masterLocator() const { return locator_; }
  // The master's picture waits for the locator's layout.
  bool isMasterIconPending() const { return masterIconPending_; }
  // The map's cursor goes to the stage.
  void setCursorStage(std::uint32_t stageId) { cursorStage_ = stageId; }
  void refreshCursor() {}
  void playSelect() { ++selectPlays_; }
  void playClearMark(std::uint32_t stageId) { lastMarkedStage_ = stageId, ++clearMarks_; }
  void playUnlockMark(std::uint32_t stageId) { lastMarkedStage_ = stageId, ++unlockMarks_; }
  // The map's slot (0-7) of a stage, as placed; -1 for a stage not on it.
  std::int32_t slotOfStage(std::uint32_t stageId) const;
  // The stage select places each stage on the map's slot of its page.
  void placeStage(std::uint32_t stageId, std::int32_t slot) { slots_.push(StageSlot{stageId, slot}); }
  // The cursor takes the player's keys.
  void startInput() { inputStarted_ = true; }

  std::int32_t state() const { return state_; }
  bool isBusy() const { return busy_; }
  bool inputStarted() const { return inputStarted_; }
  std::uint32_t cursorStage() const { return cursorStage_; }
  std::int32_t clearMarks() const { return clearMarks_; }
  std::int32_t unlockMarks() const { return unlockMarks_; }
  std::int32_t selectPlays() const { return selectPlays_; }
  std::uint32_t lastMarkedStage() const { return lastMarkedStage_; }

  // What the stage select hands the map.
  std::int32_t page = 0;
  std::uint32_t stage = 0;
  std::uint8_t userFlag = 0;
  // "st025" or "st026" has a result.
  bool finalCleared = false;
  // The master's face icon: the record's master selection.
  std::int32_t masterFace = 0;

private:
  struct StageSlot {
    std::uint32_t stageId;
    std::int32_t slot;
  };

  ovn::SimpleVector<StageSlot> slots_;
  d2a_obj_master_locator* locator_ = nullptr;
  bool masterIconPending_ = false;
  std::int32_t state_ = kClosed;
  bool busy_ = false;
  bool inputStarted_ = false;
  std::uint32_t cursorStage_ = 0;
  std::uint32_t lastMarkedStage_ = 0;
  std::int32_t clearMarks_ = 0;
  std::int32_t unlockMarks_ = 0;
  std::int32_t selectPlays_ = 0;
};

class D2aStageSelectExpansion final : public ovn::TaskBase {
public:
  static constexpr const char* kLayout = "story_l_stage_large_00.d2b";
  enum State : std::int32_t {
    kClosed = 0,
    kOpening = 1,
    kWaitTurn = 2,
    kReady = 3,
    kClosing = 4,
    kShowing = 5,
    kIdle = 6
  };

  static constexpr const char* kLocatorLayout = "story_g_stage_locator_00.d2b";
  // The locator's "in" lasts this long (its in factor).
  static constexpr float kLocatorInSeconds = 1.0f;

  // Starts loading the locator's layout (tag
  // "D2aStageSelectExpansion::locatorLayout_").
  explicit D2aStageSelectExpansion(ovn::TaskBase* parent);
  ~D2aStageSelectExpansion() override;

  void open();
  // The decide animation, after which the view closes by itself.
  void playDecide();
  // The locator is made once its layout has loaded, then stepped.
  void execute(float dt) override;
  void draw(float dt) override;
  // Null until the locator's layout has loaded.
  const D2aStageSelectLocator* locator() const { return locator_; }
  // The fixed base of the ball's turn in this view.
  float turnBase() const { return 1.0f; }

  std::int32_t state() const { return state_; }
  bool closedAfterDecision() const { return closedAfterDecision_; }

  std::int32_t page = 0;
  std::uint32_t stage = 0;
  std::uint8_t userFlag = 0;

private:
  void showLocator();

  ovn::D2aTask* locatorLayout_ = nullptr;
  D2aStageSelectLocator* locator_ = nullptr;
  // The locator is to be shown once it exists.
  bool locatorPending_ = false;
  std::int32_t state_ = kClosed;
  bool closedAfterDecision_ = false;
};

}  // namespace vask
