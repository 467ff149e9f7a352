#pragma once
// BasecampMenuTask: the menu task of the home base, a child of the base's
// scene (one at a time). It owns the base's menu pages, opens them by page
// id and keeps whether a pause of the menus is being asked for: with no
// page open the request goes straight to the pause menu (message {1, 36}),
// which answers the scene with 37 (refused) or 38 (opened).
//
// Pages of ids 21, 31, 35, 36 and 37 (and no page) are the menus' top
// level, from which the field's doors and the pause key may open another.
// The task makes no pages of its own; a page id no page of the task has
// opens nothing.
//
// Threads: the task tree's thread.

#include <cstdint>

#include "game/flow/menu_task_base.h"

namespace vask {

class BasecampMenuTask final : public MenuTaskBase {
public:
  static constexpr std::int32_t kCodeOpenPause = 36;

  // Allocates the task (tag "BasecampMenuTask::instance__") under parent
  // unless one exists; null without a parent. Returns the instance.
  static BasecampMenuTask* createInstance(ovn::TaskBase* parent, std::uint32_t briefingReturnTextId,
                                          std::int32_t startPage);
  static BasecampMenuTask* getInstance();
  // No menu task, or none of its pages is the current one.
  static bool isMenuClosed();
  static bool isAtTopLevel(std::int32_t pageId);
  ~BasecampMenuTask() override;

  // The task holds the pages made with it: an id creates no page.
  void createPage(std::int32_t) {}
  // createPage, then the page becomes the current one.
  void openPage(std::int32_t pageId);
  // Closes the current page (state 6) or, with none, asks the pause menu
  // to open.
  void requestPause();
  // The pause was refused or ended: the current page opens again (state 0).
  void cancelPause();
  bool isPauseRequested() const { return pauseRequested_ != 0; }
  std::uint32_t getBriefingReturnTextId() const { return briefingReturnTextId_; }

private:
  BasecampMenuTask(ovn::TaskBase* parent, std::uint32_t briefingReturnTextId, std::int32_t startPage);

  std::uint32_t briefingReturnTextId_;
  std::uint8_t pauseRequested_ = 0;
};

}  // namespace vask
