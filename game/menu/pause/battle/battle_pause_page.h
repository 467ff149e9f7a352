#pragma once
// BattlePausePage: the pause page base as the battle pause pages use it:
// the page becomes active once its view's opening has played (canSwitch),
// its view runs the same steps paused or not, and a key the page took in
// a frame (a switch under way, or a next page named) wins over the pause
// key, since on the keyboard one key can be both. Each page names itself
// on opening ("pause page: <id>").
//
// IngamePausePages: the battle pause menu's pages (55 to 60, and the
// flow's 61 and 62) as the pause menu's page host makes them on each
// opening (add, the battle maker of PauseMenuPages), and the top page's
// view as the detail pages bring it in and out.
//
// Threads: the task tree's thread.

#include <cstdint>

#include "game/flow/pause_page_base.h"

namespace vask {

class IngamePauseMenuTask;
class IngamePauseTop;
class PauseMenuPages;

class BattlePausePage : public PausePageBase {
public:
  BattlePausePage(ovn::TaskBase* parent, const char* name, std::int32_t pageId, std::int32_t buttonCount = 0)
      : PausePageBase(parent, name, pageId, buttonCount) {}

  void open() override;
  bool canActivate() override { return canSwitch(0.0f); }
  void updateViewPaused(float dt) override { updateView(dt); }
  void handleInput() override;
  // A switch to another page is under way.
  virtual bool isSwitching() const { return false; }

protected:
  static IngamePauseMenuTask* pauseMenu();
};

struct IngamePausePages {
  // The pages of one opening under host: 55 to 60 here, then the flow's.
  static void add(PauseMenuPages& host);
  // The top page of the current opening; null without one.
  static IngamePauseTop* topPage();
  // The top page's view (with its map) in, once; out when the next page is
  // 57 or lies outside 55 to 58.
  static void showTopView();
  static void hideTopView(std::int32_t nextPage);
};

}  // namespace vask
