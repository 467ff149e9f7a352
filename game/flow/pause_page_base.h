#pragma once
// PausePageBase: the base of the pause menu's pages, in a battle and in the
// home base. A page leaves to its parent page with the cancel key (menu key
// 4; the top page's parent is -2, the field), or to its back page with the
// pause key (menu key 12) while the pause menu is open; a cancel in the
// frame wins, and the busy page takes no further key. Leaving for -2 lets
// the pause menu leave the pause as the closing starts, and the close
// posts {1, 39} once and stops the vignette, which the opening shows.
//
// Parent pages: 55 (the top) -2; 56 55; 57, 58 and 59 56; 60 and 61 55;
// any other 55.
//
// A page is a view plus an optional column of buttons (the common menu's
// list, one record each: the page a decided button leads to, its text
// value and its flag). The base loads, updates, draws, opens and closes
// them in a fixed order and the page fills in the view hooks: loading runs
// phases 1 to 6 (1 the children, 2 and 3 the button list, 4 the view, 6
// ready; a page without buttons goes 1, 4, 5, 6); the page's steps and its
// view run also while the stage is paused; a decided button that leads to
// a page makes it the next page.
//
// Threads: the task tree's thread, in the execute phase.

#include <cstdint>

#include "game/flow/menu_task_base.h"

namespace vask {

struct PausePlayerSnapshot;

class PausePageBase : public MenuPageBase {
public:
  static constexpr std::int32_t kTopPage = 55;
  static constexpr std::int32_t kCancelKey = 4;
  static constexpr std::int32_t kPauseKey = 12;
  static constexpr std::int32_t kCodeClosedToField = 39;
  static constexpr float kVignetDepth = 4991.0f;
  static constexpr std::int32_t kVignetLayer = 30;

  // One button: the page it leads to (-1 none, -2 the field), the text
  // value (the menu number its texts come from) and the flag value.
  struct ButtonRecord {
    std::int32_t id = -1;
    std::int32_t textValue = 0;
    std::int32_t flag = 0;
  };
  static constexpr std::int32_t kMaxButtons = 9;

  // buttonCount 0 to 9 (more are dropped).
  PausePageBase(ovn::TaskBase* parent, const char* name, std::int32_t pageId, std::int32_t buttonCount = 0);

  // One record per button, in order (records holds buttonCount of them).
  void setButtonRecords(const ButtonRecord* records);
  const ButtonRecord* buttonRecord(std::int32_t index) const;
  std::int32_t buttonCount() const { return buttonCount_; }
  bool hasButtons() const { return buttonCount_ > 0; }
  std::int32_t loadPhase() const { return loadPhase_; }

  // Ready in phase 6 (one phase a call).
  bool isLoaded() override;
  void execute(float dt) override;
  void executePaused(float dt) override;
  void draw(float dt) override;
  void open() override;
  void startClose() override;
  void stepWaitClose(float dt) override;
  void close() override;
  void handleInput() override;

  // Where the cancel key leaves to (the table above).
  virtual std::int32_t getParentPage() const;
  // Where the pause key leaves to [-2].
  virtual std::int32_t getBackPage() const { return kLeaveLevel; }
  // The pause is left (the closing towards -2 starts).
  virtual void onLeavePause();
  // Every record into the button list: button i leads to the record's
  // page with the page's menu texts, the record's flag as its icon value.
  virtual void setupButtons();
  virtual bool isViewLoading(float) { return false; }
  virtual void updateView(float) {}
  virtual void updateViewPaused(float) {}
  virtual void drawView(float) {}
  virtual void pageInput() {}
  virtual void onOpen() {}
  virtual bool canSwitch(float) { return true; }
  virtual void onStartClose() {}
  virtual bool isViewClosed() { return true; }
  // The battle pause menu's player snapshot, handed over as the page is
  // made; the page copies what it shows.
  virtual void receiveSnapshot(const PausePlayerSnapshot&) {}

  bool isInputEnabled() const { return inputEnabled_; }
  void setInputEnabled(bool on) { inputEnabled_ = on; }

protected:
  // The page step and the view: shared by execute and executePaused.
  void step(float dt, bool paused);
  // Whether the cancel key was pressed this frame or, on the top page, kept
  // for it by the menu (PauseMenuTask::takeKeptCancel).
  bool takeCancel();

private:
  static constexpr std::int32_t kLeaveLevel = MenuTaskBase::kLeaveLevel;
  ButtonRecord buttons_[kMaxButtons];
  std::int32_t buttonCount_ = 0;
  std::int32_t loadPhase_ = 1;
  bool inputEnabled_ = true;
};

}  // namespace vask
