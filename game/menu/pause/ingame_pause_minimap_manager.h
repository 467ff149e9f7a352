#pragma once
// IngamePauseMinimapManager: the pause screens' handle on the battle
// minimap: they borrow it (attach: the minimap takes its pause look), give
// it back (detach: its place restored and its icons and panels refreshed),
// move it, and keep the list of outer-information panels shown beside it,
// whose crossing connectors the manager balances by exchanging their line
// counts. It owns the panels of its list and its drawing companion.
//
// The minimap, its panels and the companion belong to the HUD, a floor
// above the menus: the manager reaches them through PauseMinimapServices,
// which the game's start-up installs (game/hud/pause_minimap_drawer.h).
// Without them attach, detach and setPosition do nothing, no companion is
// made and the list takes no panel.
//
// Threads: the pause screens' task thread.

#include <cstdint>

namespace vask {

class MinimapOuterInfoPanel;
class PauseMinimapDrawer;

struct PauseMinimapServices {
  // The player HUD manager and the minimap HUD both exist (a battle).
  bool (*battleMinimapExists)() = nullptr;
  // The minimap's pause look on: its visibility flags and pause flag set.
  void (*enterPauseLook)() = nullptr;
  // Its pause flag cleared, its place at position, its icons and panels
  // refreshed with a zero time step.
  void (*leavePauseLook)(const float position[2]) = nullptr;
  // The minimap's default screen place.
  void (*defaultPosition)(float out[2]) = nullptr;
  // Its screen place; nothing without the minimap. A move drops the page
  // frame.
  void (*setPosition)(const float position[2]) = nullptr;
  // The page's map frame (left, top, right, bottom, screen units): the
  // minimap draws only inside it until it moves again.
  void (*setPageFrame)(const float rect[4]) = nullptr;
  // The companion; null when memory is exhausted.
  PauseMinimapDrawer* (*createDrawer)() = nullptr;
  void (*destroyDrawer)(PauseMinimapDrawer* drawer) = nullptr;
  // A panel's line count and connector (from its line's left end to its
  // target, screen units).
  std::int32_t (*panelLines)(const MinimapOuterInfoPanel& panel) = nullptr;
  void (*panelSegment)(const MinimapOuterInfoPanel& panel, float from[2], float to[2]) = nullptr;
  // One line more or less, laid out again at once.
  void (*addPanelLine)(MinimapOuterInfoPanel& panel) = nullptr;
  void (*removePanelLine)(MinimapOuterInfoPanel& panel) = nullptr;
  void (*destroyPanel)(MinimapOuterInfoPanel* panel) = nullptr;
  // In its pause look the minimap draws only while this flag is set.
  void (*setShownInMenu)(bool shown) = nullptr;
  // Its display scale (1.0 by default) and back; 1.0 without the minimap.
  float (*displayScale)() = nullptr;
  void (*setDisplayScale)(float scale) = nullptr;
  // The battle effects of every sector icon updated (true) or held.
  void (*setSectorEffectsEnabled)(bool enabled) = nullptr;
  // Which icons draw: 1 all, 2 sector icons only.
  void (*setIconFilter)(std::int32_t filter) = nullptr;
};

class IngamePauseMinimapManager {
public:
  // Added to an icon's minimap position to give the point handed to each
  // outer-information panel (x, y).
  static constexpr float kOuterInfoOffset[2] = {-390.0f, 240.0f};
  // The panels stand this far apart in one column.
  static constexpr float kOuterInfoSpacing = 62.0f;
  // The outer-information list's slots.
  static constexpr std::uint32_t kMaxOuterInfoPanels = 65;
  static constexpr std::int64_t kMaxLineMoves = 4096;

  // Installs (null removes) the table; not owned. A manager keeps using the
  // table installed when it was made, so that it destroys its companion
  // and panels through the code that made them.
  static void setServices(const PauseMinimapServices* services);
  static const PauseMinimapServices* services();

  // Off screen: where a pause view parks the minimap between two pages.
  static constexpr float kParkedPosition[2] = {9999.0f, 9999.0f};

  IngamePauseMinimapManager();
  // Every panel of the list destroyed, the count 0, then the companion. A
  // manager still holding the minimap gives it back first (detach), so a
  // view torn down with the pause menu never leaves it in its pause look.
  ~IngamePauseMinimapManager();
  IngamePauseMinimapManager(const IngamePauseMinimapManager&) = delete;
  IngamePauseMinimapManager& operator=(const IngamePauseMinimapManager&) = delete;

  // The pause top screen waits on it while it loads.
  bool isReady() const { return true; }
  // Only in battle (the player HUD manager and the minimap exist): active,
  // the minimap in its pause look, the saved place its default place.
  void attach();
  // Only in battle: not active, the minimap back at the saved place.
  void detach();
  void setPosition(const float position[2]);
  void setPosition(float x, float y) {
    const float p[2] = {x, y};
    setPosition(p);
  }
  // Cuts the minimap to the page's map frame (left, top, right, bottom)
  // until the next move.
  void setPageFrame(const float rect[4]);
  // In its pause look the minimap draws only while shown; nothing without
  // the minimap (the installed table's).
  static void setMinimapShown(bool shown);

  // Destroys the panels of the list; the count becomes 0.
  void clearOuterInfoList();
  // Takes panel into the next slot and balances the list; false for null,
  // when all 65 slots are taken or without the HUD's table (the panel then
  // stays the caller's).
  bool appendOuterInfoPanel(MinimapOuterInfoPanel* panel);
  // For each panel A, then each other panel B (list order): when their
  // connectors cross strictly, A and B exchange their line counts one line
  // at a time; later pairs see the new lines. At most kMaxLineMoves
  // exchanges a call, so that panels with absurd line counts cannot stall
  // the frame.
  void exchangeCrossingPanelLines();

  std::uint64_t outerInfoCount() const { return outerInfoCount_; }
  MinimapOuterInfoPanel* outerInfoPanel(std::uint64_t i) const {
    return i < outerInfoCount_ && i < kMaxOuterInfoPanels ? outerInfo_[i] : nullptr;
  }
  bool isActive() const { return active_ != 0; }
  const float* savedPosition() const { return savedPosition_; }
  PauseMinimapDrawer* drawer() const { return drawer_; }

private:
  const PauseMinimapServices* services_ = nullptr;
  float savedPosition_[2] = {0.0f, 0.0f};
  std::uint64_t outerInfoCount_ = 0;
  MinimapOuterInfoPanel* outerInfo_[kMaxOuterInfoPanels] = {};
  PauseMinimapDrawer* drawer_ = nullptr;
  std::uint8_t active_ = 0;
};

}  // namespace vask
