/*
 * Forwards the pause screens' requests to the battle minimap through a table of function pointers,
 * testing each entry so that a missing one just skips its step. attach fills savedPosition_ and
 * detach hands it back, and the destructor closes a pair left open. Panels enter through
 * appendOuterInfoPanel, which rebalances the whole list after each arrival.
 */
#include "game/menu/pause/ingame_pause_minimap_manager.h"

#include <atomic>

#include "game/ui/hud_utility.h"

namespace vask {
namespace {

// Atomic, so a thread that loads the pointer also sees the table contents written before the
// store.
std::atomic<const PauseMinimapServices*> gServices{nullptr};

}  // namespace

void IngamePauseMinimapManager::setServices(const PauseMinimapServices* services) { gServices.store(services); }

const PauseMinimapServices* IngamePauseMinimapManager::services() { return gServices.load(); }

IngamePauseMinimapManager::IngamePauseMinimapManager() : services_(services()) {
  if (services_ && services_->createDrawer) drawer_ = services_->createDrawer();
}

IngamePauseMinimapManager::~IngamePauseMinimapManager() {
  if (active_) detach();
  clearOuterInfoList();
  const PauseMinimapServices* s = services_;
  if (drawer_ && s && s->destroyDrawer) s->destroyDrawer(drawer_);
  drawer_ = nullptr;
}

void IngamePauseMinimapManager::attach() {
  const PauseMinimapServices* s = services_;
  if (!s || !s->battleMinimapExists || !s->battleMinimapExists()) return;
  active_ = 1;
  if (s->enterPauseLook) s->enterPauseLook();
  if (s->defaultPosition) s->defaultPosition(savedPosition_);
}

void IngamePauseMinimapManager::detach() {
  const PauseMinimapServices* s = services_;
  if (!s || !s->battleMinimapExists || !s->battleMinimapExists()) return;
  active_ = 0;
  if (s->leavePauseLook) s->leavePauseLook(savedPosition_);
}

void IngamePauseMinimapManager::setPosition(const float position[2]) {
  const PauseMinimapServices* s = services_;
  if (s && s->setPosition) s->setPosition(position);
}

void IngamePauseMinimapManager::setPageFrame(const float rect[4]) {
  const PauseMinimapServices* s = services_;
  if (s && s->setPageFrame) s->setPageFrame(rect);
}

void IngamePauseMinimapManager::setMinimapShown(bool shown) {
  // Being static, this uses the table installed now, which after a setServices call can differ
  // from an existing manager's services_.
  const PauseMinimapServices* s = services();
  if (s && s->setShownInMenu) s->setShownInMenu(shown);
}

void IngamePauseMinimapManager::clearOuterInfoList() {
  const PauseMinimapServices* s = services_;
  for (std::uint64_t i = 0; i < outerInfoCount_; ++i) {
    if (outerInfo_[i] && s && s->destroyPanel) s->destroyPanel(outerInfo_[i]);
    outerInfo_[i] = nullptr;
  }
  outerInfoCount_ = 0;
}

bool IngamePauseMinimapManager::appendOuterInfoPanel(MinimapOuterInfoPanel* panel) {
  // Without the HUD's table the manager could never free the panel.
  if (!panel || outerInfoCount_ >= kMaxOuterInfoPanels || !services_ || !services_->destroyPanel) return false;
  outerInfo_[outerInfoCount_++] = panel;
  exchangeCrossingPanelLines();
  return true;
}

void IngamePauseMinimapManager::exchangeCrossingPanelLines() {
  const PauseMinimapServices* s = services_;
  if (!s || !s->panelLines || !s->panelSegment || !s->addPanelLine || !s->removePanelLine) return;
  // One budget shared by all pairs of the call; if it runs out mid-pair, the counts stay partly
  // exchanged but their sum is unchanged.
  std::int64_t moves = 0;
  for (std::uint64_t i = 0; i < outerInfoCount_; ++i) {
    MinimapOuterInfoPanel* a = outerInfo_[i];
    if (!a) continue;
    for (std::uint64_t j = 0; j < outerInfoCount_; ++j) {
      MinimapOuterInfoPanel* b = outerInfo_[j];
      if (!b || b == a) continue;
      float a1[2], a2[2], b1[2], b2[2];
      // Read afresh for each pair, because exchanges made earlier in this call lay panels out
      // again.
      s->panelSegment(*a, a1, a2);
      s->panelSegment(*b, b1, b2);
      if (!hudUtility::segmentsIntersect(a1, a2, b1, b2)) continue;
      // Widened before subtracting, so extreme counts cannot overflow. With 3 lines on a and 1 on
      // b, d is 2: two rounds leave 1 and 3. Equal counts move nothing.
      const std::int64_t d = static_cast<std::int64_t>(s->panelLines(*a)) - s->panelLines(*b);
      for (std::int64_t n = d < 0 ? -d : d; n > 0 && moves < kMaxLineMoves; --n, ++moves) {
        if (d < 0) {
          s->addPanelLine(*a);
          s->removePanelLine(*b);
        } else {
          s->removePanelLine(*a);
          s->addPanelLine(*b);
        }
      }
    }
  }
}

}  // namespace vask
