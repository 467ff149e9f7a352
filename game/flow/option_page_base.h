#pragma once
// OptionPageBase: the base of the option menu's pages, a menu page with an
// option item list. Its load runs six steps, one a call, each the page's
// extra load step, then onLoaded once; opening, the start of the close,
// the page's input, every frame and every draw call the page's hooks.
// Leaving goes back to the option top page (40) unless the page names
// another.
//
// The page's entries are its option values: menu key 6 leaves keeping
// them; menu key 4 (cancel) leaves at once when they are as the page
// opened with them, otherwise asks "SYS_MENU_9-1_dialog_mes": no keeps the
// page and its edits, yes leaves with the values from before the edit. A
// page closed without its closing (a forced close of the pause menu) gives
// its values back as a cancel does. Leaving a page kept in modes 0 to 2 (the
// main menu and the home base) posts the system save ({1, 23}, slot -1);
// modes 3 (a battle's pause) and 4 (online) never do, nor does the name
// page (7) or a page leaving for it.
//
// Under the option top page (OptionTop, its parent task) a page edits the
// top page's working record: the top page hands it the record to fill its
// entries from (loadValues) as it switches to the page, and the page
// writes its entries back and applies them (storeValues) when it closes,
// before its system save, so the save carries the new values. A page that
// shows the shared option list reads the list's values back into its
// entries as it is left (readBackValues).
//
// Threads: the task tree's thread, in the execute phase.

#include <cstdint>

#include "engine/core/simple_array.h"
#include "game/flow/menu_task_base.h"
#include "game/menu/option/option_list_item_data.h"
#include "game/menu/option/option_setting_data.h"

namespace vask {

class OptionTop;

class OptionPageBase : public MenuPageBase {
public:
  static constexpr std::int32_t kOptionTopPage = 40;
  static constexpr std::int32_t kLoadSteps = 6;

  static constexpr std::int32_t kKeepKey = 6;
  static constexpr std::int32_t kCancelKey = 4;
  static constexpr std::int32_t kNamePage = 7;

  OptionPageBase(ovn::TaskBase* parent, const char* name, std::int32_t optionPageId, std::int32_t itemListId,
                 std::int32_t mode = 0);

  // The load steps (not loaded while they run), then the base's load test.
  bool isLoaded() override;
  void open() override;
  void startClose() override;
  void close() override;
  void stepConfirm(float dt) override;
  void handleInput() override;
  void execute(float dt) override;
  // Under a pause menu the stage stands still and the pages run on.
  void executePaused(float dt) override { execute(dt); }
  // The common menu and the page's own draw, while the page is active
  // (open or closing, not closed).
  void draw(float dt) override;
  std::int32_t getNextPage() override { return backPage(); }

  // ---- The pages' hooks ----
  // One of the six load steps; false holds the load at that step.
  virtual bool extraLoadStep(std::int32_t /*step*/) { return true; }
  virtual void onLoaded() {}
  virtual void openHook() {}
  virtual void startCloseHook() {}
  // False leaves the base's cancel key out for this frame.
  virtual bool inputHook() { return true; }
  virtual void frameHook(float /*dt*/) {}
  virtual void drawHook(float /*dt*/) {}
  virtual std::int32_t backPage() { return kOptionTopPage; }

  // The entries filled from the record [nothing].
  virtual void loadValues(const OptionSettingData& /*record*/) {}
  // The entries written into the record and applied to the running game
  // (on every close under the top page, after a cancel's restore)
  // [nothing].
  virtual void storeValues(OptionSettingData& /*record*/) {}
  // The shown values read back into the entries as the page is left
  // [nothing].
  virtual void readBackValues() {}

  // The page's entries (built from the item table of its item list).
  ovn::SimpleArray<OptionListEntry>& entries() { return entries_; }
  // An entry's value, text or number differs from the opening's.
  bool valuesChanged() const;
  bool isInputEnabled() const { return inputEnabled_; }
  bool isLeftByKeep() const { return leftByKeep_; }
  std::int32_t mode() const { return mode_; }
  // The option top page over this page; null for a page of its own.
  OptionTop* top() const;

  std::int32_t optionPageId() const { return optionPageId_; }
  std::int32_t itemListId() const { return itemListId_; }
  std::int32_t loadStep() const { return loadStep_; }

protected:
  // A page that asks before it leaves takes the keys again after a no.
  void setInputEnabled(bool on) { inputEnabled_ = on; }
  // Menu key 6 keeps, cancel discards, then leave; else nothing.
  virtual void pageInput();
  // The page is being left, kept (menu key 6) or by cancel; input off.
  void setLeaving(bool keep);
  // To the back page, or to the confirm dialog when a cancel would drop
  // edited values.
  virtual void leave();

private:
  void restoreValues() { entries_ = openingEntries_; }

  ovn::SimpleArray<OptionListEntry> entries_;
  ovn::SimpleArray<OptionListEntry> openingEntries_;
  std::int32_t mode_;
  bool inputEnabled_ = true;
  bool leftByKeep_ = false;
  bool closeStarted_ = false;
  std::int32_t optionPageId_;
  std::int32_t itemListId_;
  std::int32_t loadStep_ = 0;
};

}  // namespace vask
