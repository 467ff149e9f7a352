#pragma once
// IngamePauseTutorialSelect: page 62, the list of the tutorials the player
// has seen, for reading them again, its view the tutorial list screen
// (D2aTutorialListScreen). The pause menus make it, and so do the basecamp
// and online menu tasks; it behaves slightly differently inside and
// outside the pause menu: inside, its cancel returns to the top page (55)
// and leaving for the field leaves the pause; outside, it returns to the
// page it was opened from, moves the "ui_vignet" filter to layer 27 and
// posts no close of the pause menu. The online menu flags it after making
// it (setOnlineOrder), so that the tutorials of online play are listed
// first, and leaving it then shows the online status view again behind a
// fade.
//
// Seen tutorials: in a battle the pause menu's list, in the home base the
// base's, in the online room the room sequence's; with none of them no
// tutorial is listed. Each opening lists them again.
//
// Threads: the task tree's thread, in the execute phase.

#include <cstdint>

#include "game/flow/pause_page_base.h"

namespace vask {

class D2aTutorialListScreen;

class IngamePauseTutorialSelect final : public PausePageBase {
public:
  static constexpr std::int32_t kPageId = 62;

  // renderLayer: 27 from the battle pause menu and the other menus, 30
  // from the basecamp's pause menu; inPauseMenu: from a pause menu (the
  // basecamp and online menus pass 0). Task name and allocation tag
  // "IngamePauseTutorialSelect".
  IngamePauseTutorialSelect(ovn::TaskBase* parent, std::int32_t renderLayer, std::int32_t inPauseMenu);
  ~IngamePauseTutorialSelect() override;

  std::int32_t renderLayer() const { return renderLayer_; }
  bool isInPauseMenu() const { return inPauseMenu_ != 0; }
  // Set by the online menu once it has made the page.
  void setOnlineOrder(bool online) { onlineOrder_ = online ? 1 : 0; }
  bool isOnlineOrder() const { return onlineOrder_ != 0; }
  D2aTutorialListScreen* view() const { return view_; }
  // The tutorial is one the player has seen where the page runs.
  static bool isSeen(std::int32_t id);

  // In the pause menu the top page (55); else the page it was opened from.
  std::int32_t getParentPage() const override;
  // Only in the pause menu: the pause is left.
  void onLeavePause() override;
  void close() override;
  bool isViewLoading(float dt) override;
  void updateView(float dt) override;
  void updateViewPaused(float dt) override { updateView(dt); }
  void drawView(float dt) override;
  void onOpen() override;
  void onStartClose() override;
  bool isViewClosed() override;

private:
  D2aTutorialListScreen* view_ = nullptr;
  std::int32_t renderLayer_;
  std::uint8_t inPauseMenu_;
  std::uint8_t onlineOrder_ = 0;
};

}  // namespace vask
