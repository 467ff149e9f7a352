#pragma once
// OptionListPage: an option page that shows its entries in the shared
// option list (D2aOptionMenuList): the list loads with the page (the last
// of its load steps waits for it), takes a copy of the entries as the page
// opens and plays "in" (the page becomes active once it has played), runs
// its input, update and draw while the page runs, hands its values back
// into the entries as the page is left, and plays "out" as the page
// closes (the page closes once it has played). Without the list every
// list step is skipped: the page loads, shows nothing and can be left with
// the leave keys.
//
// The item list is the page's own id (41 game, 42 camera, 43 controller,
// 46 sound, 47 profile, 50 display).
//
// Threads: the task tree's thread, in the execute phase.

#include <cstdint>

#include "game/flow/option_page_base.h"

namespace vask {

class D2aOptionMenuList;

class OptionListPage : public OptionPageBase {
public:
  OptionListPage(ovn::TaskBase* parent, const char* name, std::int32_t pageId, std::int32_t mode);

  bool extraLoadStep(std::int32_t step) override;
  void openHook() override;
  bool canActivate() override;
  bool inputHook() override;
  void frameHook(float dt) override;
  void drawHook(float dt) override;
  void readBackValues() override;
  void startCloseHook() override;
  void stepWaitClose(float dt) override;

  // The list's values differ from those it was handed at the opening (as
  // of the last read-back).
  bool listChanged() const;

protected:
  static D2aOptionMenuList* list();
  bool listShown_ = false;
};

}  // namespace vask
