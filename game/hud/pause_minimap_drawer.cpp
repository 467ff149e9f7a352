/*
 * Puts plain functions behind a constant table of pointers, so that code which sees only the table
 * can drive the minimap HUD, its outer panels and the drawer. The functions keep no state: those
 * that need the HUD's instance look it up at the call, and without one they do nothing or answer a
 * neutral value. The panel functions work on the panel they are given.
 */
#include "game/hud/pause_minimap_drawer.h"

#include "engine/core/tagged_object.h"
#include "game/hud/battle_huds.h"
#include "game/hud/minimap/minimap_hud.h"
#include "game/hud/minimap/minimap_outer_info_column.h"
#include "game/menu/pause/ingame_pause_minimap_manager.h"

namespace vask {
namespace {

// Both the player HUD and the minimap must exist; one alone does not count.
bool battleMinimapExists() { return D2APlayerHUD::getInstance() && MinimapHud::getInstance(); }

// The pause look: the base's visible and shown flags (the minimap's own
// setVisible does nothing), then its pause flag.
void enterPauseLook() {
  MinimapHud* hud = MinimapHud::getInstance();
  if (!hud) return;
  hud->applyVisible(true);
  hud->show();
  hud->setPauseView(true);
}

// The pause flag goes off before the position is written, and refresh comes last, so that it runs
// with both already in place.
void leavePauseLook(const float position[2]) {
  MinimapHud* hud = MinimapHud::getInstance();
  if (!hud) return;
  hud->setPauseView(false);
  hud->setMapPosition(position[0], position[1]);
  hud->refresh();
}

void defaultPosition(float out[2]) {
  const float* p = MinimapHud::getDefaultPosition();
  out[0] = p[0];
  out[1] = p[1];
}

// A null page frame follows each move, so a caller that wants a frame sets it after the position,
// not before.
void setPosition(const float position[2]) {
  MinimapHud* hud = MinimapHud::getInstance();
  if (!hud) return;
  hud->setMapPosition(position[0], position[1]);
  hud->setPageFrame(nullptr);
}

void setPageFrame(const float rect[4]) {
  if (MinimapHud* hud = MinimapHud::getInstance()) hud->setPageFrame(rect);
}

// The drawer comes from heap 0 with a tag, so it must go back through destroyDrawer and not a
// plain delete.
PauseMinimapDrawer* createDrawer() {
  return ovn::memory::createTagged<PauseMinimapDrawer>("PauseMinimapDrawer", ovn::memory::getHeap(0));
}

void destroyDrawer(PauseMinimapDrawer* drawer) { ovn::memory::destroyTagged(drawer); }

std::int32_t panelLines(const MinimapOuterInfoPanel& panel) { return panel.getRow(); }

void panelSegment(const MinimapOuterInfoPanel& panel, float from[2], float to[2]) {
  panel.getRowPosition(from);
  panel.getRightPosition(to);
}

void addPanelLine(MinimapOuterInfoPanel& panel) { panel.addLine(true); }
void removePanelLine(MinimapOuterInfoPanel& panel) { panel.removeLine(true); }
// Panels end with a plain delete, unlike the drawer; the pointer is dead afterwards.
void destroyPanel(MinimapOuterInfoPanel* panel) { delete panel; }

void setShownInMenu(bool shown) {
  if (MinimapHud* hud = MinimapHud::getInstance()) hud->setPauseViewShown(shown);
}

// Without a minimap the answer is 1, which leaves sizes multiplied by it unchanged.
float displayScale() {
  const MinimapHud* hud = MinimapHud::getInstance();
  return hud ? hud->getMapScale() : 1.0f;
}

void setDisplayScale(float scale) {
  if (MinimapHud* hud = MinimapHud::getInstance()) hud->setMapScale(scale);
}

void setSectorEffectsEnabled(bool enabled) {
  if (MinimapHud* hud = MinimapHud::getInstance()) hud->setSectorIconsValue(enabled);
}

void setIconFilter(std::int32_t filter) {
  if (MinimapHud* hud = MinimapHud::getInstance()) hud->setDisplayMode(filter);
}

// Filled by member name, so the order of the table's members does not matter. This may run during
// static initialisation, so other static initialisers must not rely on the table.
const PauseMinimapServices kServices = [] {
  PauseMinimapServices s;
  s.battleMinimapExists = &battleMinimapExists;
  s.enterPauseLook = &enterPauseLook;
  s.leavePauseLook = &leavePauseLook;
  s.defaultPosition = &defaultPosition;
  s.setPosition = &setPosition;
  s.setPageFrame = &setPageFrame;
  s.createDrawer = &createDrawer;
  s.destroyDrawer = &destroyDrawer;
  s.panelLines = &panelLines;
  s.panelSegment = &panelSegment;
  s.addPanelLine = &addPanelLine;
  s.removePanelLine = &removePanelLine;
  s.destroyPanel = &destroyPanel;
  s.setShownInMenu = &setShownInMenu;
  s.displayScale = &displayScale;
  s.setDisplayScale = &setDisplayScale;
  s.setSectorEffectsEnabled = &setSectorEffectsEnabled;
  s.setIconFilter = &setIconFilter;
  return s;
}();

}  // namespace

// The table has static storage: the pointer stays valid while the program runs, and nobody frees
// it.
const PauseMinimapServices* pauseMinimapServices() { return &kServices; }

}  // namespace vask
