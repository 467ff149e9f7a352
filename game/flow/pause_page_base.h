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
// Threads: the task tree's thread, in the execute phase.

#include <cstdint>

#include "game/flow/menu_task_base.h"

namespace vask {

class PausePageBase : public MenuPageBase {
public:
  static constexpr std::int32_t kTopPage = 55;
  static constexpr std::int32_t kCancelKey = 4;
  static constexpr std::int32_t kPauseKey = 12;
  static constexpr std::int32_t kCodeClosedToField = 39;
  static constexpr float kVignetDepth = 4991.0f;
  static constexpr std::int32_t kVignetLayer = 30;

  PausePageBase(ovn::TaskBase* parent, const char* name, std::int32_t pageId);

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
  virtual void pageInput() {}
  virtual void onOpen() {}
  virtual void onStartClose() {}
  virtual bool isViewClosed() { return true; }

  bool isInputEnabled() const { return inputEnabled_; }
  void setInputEnabled(bool on) { inputEnabled_ = on; }

private:
  static constexpr std::int32_t kLeaveLevel = MenuTaskBase::kLeaveLevel;
  bool inputEnabled_ = true;
};

}  // namespace vask
