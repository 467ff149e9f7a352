#pragma once
// D2aBattleTest: a developer view of the whole battle HUD arrangement. One
// layout, "hud_battle_test.d2b", holds a placeholder node for every HUD
// element; a fixed table (entries()) names each element, its node and
// whether it starts shown. The view hides or shows the nodes by the table,
// puts them back at the positions and scales recorded when the layout
// loaded, and draws the layout and a safe-area frame (the centred 90 % of
// the 2D coordinate space, which spans the screen, and its two centre
// lines) when asked to.
//
// A single instance: the debug task's HUD test page (--debug) makes it
// under the task and binds its switches, actions and table to the page.
//
// Threads: the task tree's serial phases; draw may run on a distribution
// thread and only reads.

#include <cstdint>

#include "engine/app/instance_task.h"
#include "engine/core/simple_string.h"
#include "engine/core/simple_vector.h"

namespace ovn {
class D2aTask;
}

namespace vask {

struct BattleTestEntry {
  bool visible = false;
  ovn::SimpleString label;
  ovn::SimpleString nodeName;
  float x = 0.0f;
  float y = 0.0f;
  float scale = 1.0f;
};

class D2aBattleTest final : public ovn::InstanceTask<D2aBattleTest> {
public:
  static constexpr const char* kTag = "D2aBattleTest::instnacce_";
  static constexpr const char* kTaskName = "D2aBattleTest";
  static constexpr const char* kLayoutTag = "D2aBattleTest::d2anime_";
  static constexpr const char* kLayoutFile = "hud_battle_test.d2b";
  static constexpr std::uint32_t kEntryCount = 23;
  // The safe-area frame's colour (0xAARRGGBB: opaque blue) and depth.
  static constexpr std::uint32_t kFrameColor = 0xFF0000FFu;
  static constexpr float kFrameDepth = -5000.0f;
  // The layout's draw layer: the top 2D layer, above the battle HUD's.
  static constexpr std::int32_t kLayer = 30;

  // The instance; a new one under parent when none exists and parent is
  // not null.
  static D2aBattleTest* createInstance(ovn::TaskBase* parent) { return createOnce(parent); }
  ~D2aBattleTest() override;

  // Shows or hides every entry's node by its visible flag.
  void applyVisibility();
  // Every entry's x, y and scale (both scale channels) into its node.
  void applyPositions();
  // With the debug switch table: flips "DrawUI" and clears the menu flag.
  void toggleDrawUi();

  // False until the layout has loaded; then the current frame applied, the
  // visibility applied and every node's position and horizontal scale
  // recorded; true.
  bool query() override;
  // The layout when drawLayout, the safe-area frame when drawFrame.
  void draw(float dt) override;

  void setDrawLayout(bool on) { drawLayout_ = on; }
  void setDrawFrame(bool on) { drawFrame_ = on; }
  void setMenuFlag(bool on) { menuFlag_ = on; }
  bool drawLayout() const { return drawLayout_; }
  bool drawFrame() const { return drawFrame_; }
  bool menuFlag() const { return menuFlag_; }
  ovn::D2aTask* layout() const { return d2anime_; }
  // The table, in its fixed order.
  const ovn::SimpleVector<BattleTestEntry>& entries() const { return entries_; }
  ovn::SimpleVector<BattleTestEntry>& entries() { return entries_; }

  // The safe-area frame of a screen size: the rectangle's left, top, width
  // and height in pixels.
  struct SafeArea {
    std::int32_t left = 0;
    std::int32_t top = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;
  };
  static SafeArea safeArea(std::uint32_t renderWidth, std::uint32_t renderHeight);

private:
  friend class ovn::InstanceTask<D2aBattleTest>;
  explicit D2aBattleTest(ovn::TaskBase* parent);

  void drawSafeArea() const;

  ovn::D2aTask* d2anime_ = nullptr;
  bool menuFlag_ = false;
  bool drawLayout_ = false;
  bool drawFrame_ = false;
  ovn::SimpleVector<BattleTestEntry> entries_;
};

}  // namespace vask
