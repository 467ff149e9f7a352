#pragma once
// D2ABaseTask: the common base of the game's D2a screens, menu views and
// HUD panels that live as tasks: it owns the screen's layout (d2anime_),
// updates and draws it while the screen is active, and walks a five-phase
// machine (0 start, 1 in, 2 loop, 3 out, 4 closed): entering a phase runs
// the phase's entry operation, which installs the phase's handler; the
// handler then runs once a frame until another phase is entered.
//
// D2AManualBaseTask: the variant that its owner drives by hand: always
// ready, its own update and draw do nothing.
//
// It owns a button list and an object list (d2a_select_list.h) and a menu
// cursor; the cursor, page, decide and cancel operations act on the button
// list when it holds items, else on the object list when it holds items,
// else on the cursor. Its row buttons (filled by subclasses, one per
// visible row of the cursor's page) show the cursor's row. It reads no
// input: the owner or the subclass's handlers test the menu keys and call
// these operations, which play the menu sounds.
//
// Two text services: getText looks a key up in the text database;
// setHelpMessage hands a text to the help bar, which shows it as its
// message and starts its marquee (the help bar registers itself with
// setHelpBar and takes the text in receiveHelpMessage).
//
// The layout is created by the subclass (tag "<Class>::d2anime_") and freed
// by the subclass's destructor; the base never frees it.
//
// Threads: the task tree's phases.

#include <cstdint>

#include "engine/app/task_base.h"
#include "engine/core/simple_vector.h"
#include "game/ui/d2a_list_items.h"
#include "game/ui/d2a_select_list.h"
#include "game/ui/menu_cursor.h"

namespace ovn {
class D2aTask;
class SimpleStringWide;
}  // namespace ovn

namespace vask {

class D2ABaseTask : public ovn::TaskBase {
public:
  enum Phase : std::int32_t { kPhaseStart = 0, kPhaseIn = 1, kPhaseLoop = 2, kPhaseOut = 3, kPhaseClosed = 4 };

  // Null without a parent; else allocates one (tag "D2ABaseTask", heap 0).
  static D2ABaseTask* create(ovn::TaskBase* parent, const char* name);
  D2ABaseTask(ovn::TaskBase* parent, const char* name, std::uint32_t options, std::uint32_t parallelMask);
  ~D2ABaseTask() override;

  // The layout is loaded (no layout counts as loaded) and prepare agrees.
  bool query() override;
  // While active with a handler: the layout, the lists' widgets, onUpdate,
  // then the handler.
  void execute(float dt) override;
  // While active: the layout.
  void draw(float dt) override;

  virtual bool isScreenActive() const { return active_; }
  virtual void setActive(bool active) { active_ = active; }
  bool isModeTwo() const { return mode_ == 2; }
  // Phases 0 to 3; anything else does nothing.
  void requestPhase(std::int32_t phase);
  bool isPhase(std::int32_t phase) const { return phase_ == phase; }
  bool isOpen() const { return phase_ != kPhaseClosed; }
  void setInitialFocus(std::int32_t index) { initialFocus_ = index; }
  std::int32_t phase() const { return phase_; }
  ovn::D2aTask* layout() const { return d2anime_; }

  D2aButtonSelectList* getButtonList() { return &buttonList_; }
  D2aObjectSelectList* getObjectList() { return &objectList_; }
  MenuCursor* getCursor() { return &cursor_; }
  // Null for an index outside the row buttons.
  D2aObjPlainButton* getRowButton(std::int32_t index);
  std::int32_t rowButtonCount() const { return static_cast<std::int32_t>(rowButtons_.count()); }

  // The list in use moves (its cursor sound and animations); without items
  // in either list the cursor steps one row (its wrap flag, no sound). True
  // when the position changed.
  virtual bool cursorUp();
  virtual bool cursorDown();
  // The cursor one page, only while its enabled flag is on.
  virtual bool pageUp() { return cursor_.moveUp(); }
  virtual bool pageDown() { return cursor_.moveDown(); }
  virtual bool isAvailable() const { return true; }
  // The list in use decides; false (silent) without items in either list.
  virtual bool decide();
  // "SYS_CANCEL"; true.
  virtual bool cancel();
  // The decided item of the list in use has finished its animation.
  virtual bool isDecideFinished() const;
  virtual std::int32_t getIndex0() const { return -1; }
  virtual std::int32_t getIndex1() const { return -1; }

  // The text of key from the text database into out (unchanged without
  // the database).
  virtual void getText(const char* key, ovn::SimpleStringWide& out) const;
  // The help bar's message (nothing without a help bar).
  virtual void setHelpMessage(const ovn::SimpleStringWide& text);
  // For the first page-size rows that exist: row index plays "to_active"
  // (1), the others "loop_passive" (4).
  virtual void highlightRow(std::int32_t index);
  // The same with "active_set" (9) for the row of index.
  virtual void markRowSet(std::int32_t index);

  // The help bar that setHelpMessage reaches (one for the program; null to
  // forget it).
  static void setHelpBar(D2ABaseTask* helpBar);
  static D2ABaseTask* getHelpBar();

protected:
  // The help bar's side of setHelpMessage [nothing].
  virtual void receiveHelpMessage(const ovn::SimpleStringWide&) {}
  // Stops the layout from looping; true. Subclasses build their widgets
  // here, calling the base first.
  virtual bool prepare();
  void changePhase(std::int32_t phase);
  virtual void enterPhaseStart();
  virtual void enterPhaseIn();
  // Also puts the layout on the start frame of its label "loop".
  virtual void enterPhaseLoop();
  virtual void enterPhaseOut();
  // Also switches the screen off.
  virtual void enterPhaseClosed();
  virtual void onPhaseStart(float dt);
  virtual void onPhaseIn(float dt);
  virtual void onPhaseLoop(float) {}
  virtual void onPhaseOut(float dt);
  virtual void onPhaseClosed(float) {}
  virtual void onUpdate(float) {}
  virtual void refresh() {}
  void playRows(std::int32_t index, std::int32_t state);

  using Handler = void (D2ABaseTask::*)(float);
  Handler phaseHandler_ = nullptr;
  ovn::D2aTask* d2anime_ = nullptr;
  D2aButtonSelectList buttonList_;
  D2aObjectSelectList objectList_;
  MenuCursor cursor_;
  ovn::SimpleVector<D2aObjPlainButton> rowButtons_;
  bool active_ = false;
  std::int32_t phase_ = kPhaseStart;
  std::int32_t mode_ = 0;
  std::int32_t initialFocus_ = 0;
  // For subclasses; the base only sets them.
  std::int32_t itemCount_ = 0;
  std::int32_t index_ = -1;
  float placement_[5] = {0.0f, 0.0f, 0.0f, 0.0f, 0.0f};
};

class D2AManualBaseTask : public D2ABaseTask {
public:
  using D2ABaseTask::D2ABaseTask;
  bool query() override { return true; }
  void execute(float) override {}
  void draw(float) override {}
};

}  // namespace vask
