#pragma once
// IngamePauseTutorialSelect: page 62, the list of the tutorials the player
// has seen, for reading them again. The pause menus make it, and so do the
// basecamp and online menu tasks; it behaves slightly differently inside
// and outside the pause menu. The online menu flags it after making it
// (setOnlineOrder), so that the tutorials of online play are listed first.
//
// Threads: the task tree's thread, in the execute phase.

#include <cstdint>

#include "game/flow/pause_page_base.h"

namespace vask {

class IngamePauseTutorialSelect final : public PausePageBase {
public:
  static constexpr std::int32_t kPageId = 62;

  // renderLayer: 27 from the battle pause menu and the other menus, 30
  // from the basecamp's pause menu; inPauseMenu: from a pause menu (the
  // basecamp and online menus pass 0). Task name and allocation tag
  // "IngamePauseTutorialSelect".
  IngamePauseTutorialSelect(ovn::TaskBase* parent, std::int32_t renderLayer, std::int32_t inPauseMenu);

  std::int32_t renderLayer() const { return renderLayer_; }
  bool isInPauseMenu() const { return inPauseMenu_ != 0; }
  // Set by the online menu once it has made the page.
  void setOnlineOrder(bool online) { onlineOrder_ = online ? 1 : 0; }
  bool isOnlineOrder() const { return onlineOrder_ != 0; }

  // In the pause menu the top page (55); else the page it was opened from.
  std::int32_t getParentPage() const override;
  // Only in the pause menu: the pause is left.
  void onLeavePause() override;

private:
  std::int32_t renderLayer_;
  std::uint8_t inPauseMenu_;
  std::uint8_t onlineOrder_ = 0;
};

}  // namespace vask
