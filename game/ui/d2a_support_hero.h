#pragma once
// D2aSupportHero: the panel of a team's two support heroes, a caption bar
// with the support-member heading over two hero icons side by side. It
// shows what its owner tells it (characters, bond levels, icon states) and
// owns no game data.
//
// It drives a layout of its owner's (not owned): the caption bar is the
// child "com_p_detail_header_00", the icons the first and second child
// "com_g_icon_chara_00". It owns the two icon widgets. A missing layout,
// caption or icon child leaves that part out; every call then does
// nothing for it.
//
// The owner makes it once its screen's layout has loaded, waits until
// isLoading answers false, then calls update and draw every frame, feeds
// characters through setHero and states through setIconState, and deletes
// it with its screen.
//
// Threads: the owning screen's task thread.

#include <cstdint>

namespace ovn {
class D2aTask;
}

namespace vask {

class D2aCommonHeroIcon;

class D2aSupportHero {
public:
  static constexpr std::int32_t kIconCount = 2;
  // The state an icon that shows no character always takes.
  static constexpr std::int32_t kEmptyIconState = 2;

  // Loops the layout's and the caption's "loop" and writes the caption's
  // heading; onlyGiven builds each icon for its character alone (first,
  // second), otherwise each icon can show every playable character. Both
  // icons show their bond level from the start.
  D2aSupportHero(ovn::D2aTask* layout, bool onlyGiven, std::int32_t first, std::int32_t second);
  ~D2aSupportHero();
  D2aSupportHero(const D2aSupportHero&) = delete;
  D2aSupportHero& operator=(const D2aSupportHero&) = delete;

  // An icon still loads.
  bool isLoading();
  void update(float dt);
  void draw();
  // The layout's display flag; the icons' marks shown as remembered or
  // hidden.
  void setVisible(bool visible);
  // The icon of index (0, 1) shows the character (-1: none); a character
  // shows its bond level.
  void setHero(std::int32_t charaId, std::int32_t bondLevel, std::int32_t index);
  void setIconState(std::int32_t mode, std::int32_t state, std::int32_t index, bool loop);
  void setIconStateKeep(std::int32_t mode, std::int32_t state, std::int32_t index);
  void setIconStateLoop(std::int32_t mode, std::int32_t state, std::int32_t index);
  void setBondLevel(std::int32_t index, std::int32_t level);
  // The layout's tree and the caption's on the layer, the caption one in
  // front of the layout; the icons on their next update.
  void setLayerAndDepth(std::int32_t layer, float depth);

  ovn::D2aTask* layout() const { return layout_; }
  ovn::D2aTask* header() const { return header_; }
  D2aCommonHeroIcon* icon(std::int32_t index) const;

private:
  ovn::D2aTask* layout_ = nullptr;
  ovn::D2aTask* header_ = nullptr;
  D2aCommonHeroIcon* icons_[kIconCount] = {};
};

}  // namespace vask
