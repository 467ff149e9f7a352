#pragma once
// The command list: a hero's attack combinations as trees of button glyphs,
// which buttons pressed in which order form the hero's combos and where a
// combo branches. D2aObjComboList ("command_l_list_00.d2b") holds six items
// (D2aObjComboItem on "command_g_listtag_00.d2b", each a title, a frame of
// 1 to 5 rows and a tree of 4 x 8 glyph cells). The glyphs are sprites cut
// from the key-help texture and drawn with DrawHelper over the layout, so
// that each shows the input the player has assigned to the attack command
// (command 8 for 'A', 9 for 'B', 12 for the third button).
//
// Combo rows are the hero database's (HeroDB::getComboCount / getComboRow,
// form 0): the kind at byte 24 (0 for modes 0 and 1, 1 for modes 2 and 3)
// and 8 step texts from byte 32 (a null step is passed over; a step's first
// letter names its button). buildComboGrid lays the rows into a grid of 4
// rows x 8 steps: the mode's main button ('A' in modes 0 and 2, 'B' in 1
// and 3) keeps a combo on its grid row, another button moves the rest one
// row down (on the first step it ends the row); a combo that would move
// past the last grid row ends there. Combos that share their first steps
// overlap, so the grid shows them as one tree.
//
// The pause menu's tutorial list owns the list: it waits for isReady, then
// calls setHero, open and close, and update and draw every frame. The HUD
// task D2aCommandListTag hosts one such tree on its own layout. A missing
// layout leaves its part inert; a hero without combo rows gives empty trees.
//
// Threads: the owning screen's task thread.

#include <cstdint>

#include "engine/core/simple_vector.h"
#include "engine/render/resource/texture.h"
#include "game/ui/d2a_base_task.h"
#include "game/ui/d2a_list_items.h"
#include "game/ui/d2a_obj_base.h"

namespace ovn {
class D2aTask;
}

namespace vask {

// One cell of a tree grid: kind -1 empty, 1 button 'A', 2 'B', 3 a third
// button; the two flags stay 0 in the command list.
struct ComboCell {
  std::int32_t kind = -1;
  std::uint8_t highlight = 0;
  std::uint8_t stacked = 0;
};

inline constexpr std::int32_t kComboGridRows = 4;
inline constexpr std::int32_t kComboGridColumns = 8;
inline constexpr std::int32_t kComboGridCells = kComboGridRows * kComboGridColumns;
// The steps a combo row names.
inline constexpr std::int32_t kComboRowSteps = 8;
// Where a row keeps its kind and its step texts.
inline constexpr std::uint32_t kComboRowKindOffset = 24;
inline constexpr std::uint32_t kComboRowStepsOffset = 32;

// Empties the grid and lays rows (count records of the hero database's
// combo table, null records passed over) into it for mode (0 to 3);
// rowsUsed is raised to the grid rows used, never lowered.
void buildComboGrid(ComboCell (&grid)[kComboGridCells], const std::uint8_t* const* rows, std::int32_t count,
                    std::int32_t mode, std::int32_t& rowsUsed);

class D2aComboButtonSprite {
public:
  enum Flag : std::uint32_t { kVisible = 1, kHighlight = 2, kStacked = 4 };
  static constexpr float kDepth = -20.0f;
  static constexpr float kSize = 52.0f;
  static constexpr float kStackOffset = 4.0f;
  static constexpr std::int32_t kLayer = 27;

  // Once visible: a 52 x 52 quad on the sprite's layer (three of them,
  // 8, 4 and 0 to the right, when stacked), white at alpha / 255.
  void draw() const;

  const ovn::Texture* texture = nullptr;
  std::uint32_t flags = 0;
  float depth = kDepth;
  float alpha = 0.0f;  // 0 to 255
  float position[2] = {};
  float size = kSize;
  float stackOffset = kStackOffset;
  float uv[4] = {};
  std::int32_t layer = kLayer;
};

// 0 "loop", replayed, over the item's child "command_p_tree_00", and its
// 32 sprites (sprite j x 8 + k stands in display row j, column k).
class D2aObjComboTree : public D2aObjSimpleLoop2 {
public:
  static constexpr std::int32_t kSpriteCount = kComboGridCells;

  D2aObjComboTree() = default;
  explicit D2aObjComboTree(ovn::D2aTask* task) : D2aObjSimpleLoop2(task) {}

  void setupSprites(const ovn::Texture* texture);
  // Display row j, column k shows the grid cell k + j x (columns + 1) when
  // j + k < columns and the cell lies in the grid; its sprite takes it
  // while j lies within firstRow..lastRow, and its frame object shows when
  // it is not empty and j lies within firstRow..lastRow + 1.
  void fillTree(const ComboCell* grid, bool highlightAllowed, std::int32_t rows, std::int32_t columns,
                std::int32_t firstRow, std::int32_t lastRow);
  void hideAll();
  // "n_%02d" (row + 1) plus "n_b_%d_%d" (row + 1, column + 1) at the tree
  // layout's current frame; a missing object adds nothing.
  void getNodeOffset(std::int32_t row, std::int32_t column, float out[2]);
  // Row 0: "t_c_1_<column>"; rows 1 to 3: "t_d_<row>_<column + 1>".
  void setCellFrameVisible(std::int32_t row, std::int32_t column, bool visible);
  void setSpriteFromCell(std::int32_t row, std::int32_t column, bool highlightAllowed, const ComboCell& cell);
  void setSpritePosition(std::int32_t index, float x, float y);
  void setAllAlpha(float alpha);
  void setAllLayer(std::int32_t layer);
  void drawSprites() const;

  const D2aComboButtonSprite& sprite(std::int32_t i) const { return sprites_[i < 0 || i >= kSpriteCount ? 0 : i]; }
  // The game command whose input a cell's kind shows; 0 for the raw input.
  static std::uint32_t commandOfKind(std::int32_t kind);
  // The pad mask of the input a cell's kind shows: the command's assigned
  // pad button, the raw input 2048 for kinds outside 1 to 3.
  static std::uint64_t inputOfKind(std::int32_t kind);

private:
  D2aComboButtonSprite sprites_[kSpriteCount];
  // The shown range, which only the HUD host sets; the tree itself never reads it.
  [[maybe_unused]] std::int32_t shownFirst_ = -1;
  [[maybe_unused]] std::int32_t shownLast_ = -1;
};

namespace d2a_states {
inline constexpr R kRowFrame[] = {{"0", R::kGo, 0}, {"1", R::kGo, 1}, {"2", R::kGo, 2}, {"3", R::kGo, 3}, {"4", R::kGo, 4}};
}  // namespace d2a_states

// States 0 to 4 play the labels "0" to "4" (the frame's height in rows),
// each replayed.
class D2aObjRowFrame : public D2aObjStateTable<d2a_states::kRowFrame> {
public:
  using D2aObjStateTable::D2aObjStateTable;
};

class D2aObjComboItem {
public:
  static constexpr const char* kLayout = "command_g_listtag_00.d2b";

  // Starts loading the layout (tag "d2anime_ ") and the key-help texture.
  D2aObjComboItem(std::int32_t mode, bool continuation);
  ~D2aObjComboItem();
  D2aObjComboItem(const D2aObjComboItem&) = delete;
  D2aObjComboItem& operator=(const D2aObjComboItem&) = delete;

  // The one-time set-up once the layout, its children and the texture have
  // loaded; true once it has run.
  bool setup();
  void update(float dt);
  void draw();
  // The "_root_" transform.
  void setPosition(const float transform[5]);
  // 0 to 1: the root's alpha and the sprites'.
  void setAlpha(float alpha);
  void setLayer(std::int32_t layer);
  // The grid of the hero's combo rows (form 0) in the item's mode: a
  // continuation item lowers its rows used by 1 and, above 0, its frame
  // plays that state (the height of the branch rows of the item above it);
  // any other item keeps 1 row and fills its tree.
  void buildTree(std::int32_t chara);
  // The same over rows of the hero database's combo table.
  void buildTreeFromRows(const std::uint8_t* const* rows, std::int32_t count);
  // Lays the tree's sprites out from the item's root transform and the
  // tree anchor.
  void placeSprites(const float root[5]);
  // The title of the item's branch rows, "m_title_branch_anim" on the slot
  // under the item's own: the continuation title, which a continuation item
  // under it would show there, or nothing.
  void setBranchTitle(bool shown);

  ovn::D2aTask* task() const { return task_; }
  std::int32_t mode() const { return mode_; }
  bool isContinuation() const { return continuation_; }
  bool isReady() const { return ready_; }
  std::int32_t rowsUsed() const { return rowsUsed_; }
  // The grid rows the last build filled (1 for an empty grid).
  std::int32_t treeRows() const { return treeRows_; }
  const D2aObjRowFrame& rowFrame() const { return rowFrame_; }
  const D2aObjComboTree& tree() const { return tree_; }
  const ComboCell* grid() const { return grid_; }

private:
  ovn::D2aTask* task_ = nullptr;
  bool ready_ = false;
  ovn::Texture texture_;
  D2aObjRowFrame rowFrame_;
  D2aObjComboTree tree_;
  std::int32_t rowsUsed_ = 1;
  std::int32_t treeRows_ = 1;
  std::int32_t mode_ = 0;
  bool continuation_ = false;
  ComboCell grid_[kComboGridCells];
};

class D2aObjComboList {
public:
  static constexpr const char* kLayout = "command_l_list_00.d2b";
  static constexpr std::int32_t kItemCount = 6;

  // Starts loading the list layout and the six items: (mode, continuation)
  // (0, no), (0, yes), (1, no), (2, no), (2, yes), (3, no).
  D2aObjComboList();
  ~D2aObjComboList();
  D2aObjComboList(const D2aObjComboList&) = delete;
  D2aObjComboList& operator=(const D2aObjComboList&) = delete;

  // The one-time set-up (the list layout and every item ready); true once
  // it has run.
  bool isReady();
  void update(float dt);
  void draw();
  // The window slides in ("in" with force); the list shows.
  void open();
  // "out" from the window's loop; otherwise the list hides at once.
  void close();
  void setLayer(std::int32_t layer);
  // Every item builds its tree for the hero and starts transparent (the
  // list's "n_pos_01" fades them in); an item whose branch rows no
  // continuation item names titles them itself.
  void setHero(std::int32_t chara);
  // Each item's branch title after its build: shown for an item whose tree
  // branches with no continuation item under it.
  void titleBranches();

  // The list slots item i takes as it is laid out: a continuation its rows
  // used (none when it reserves no rows: it is then not drawn); an item
  // with its continuation under it its rows used; any other item the rows
  // of its tree, whose branch rows no continuation holds.
  std::int32_t slotsOf(std::int32_t i) const;

  ovn::D2aTask* task() const { return task_; }
  bool isDisplayed() const;
  const D2aObjSimpleInLoopOut2& window() const { return window_; }
  D2aObjComboItem* item(std::int32_t i) const {
    return i >= 0 && static_cast<std::uint32_t>(i) < items_.count() ? items_[static_cast<std::uint32_t>(i)] : nullptr;
  }

private:
  void layOutItems();

  ovn::D2aTask* task_ = nullptr;
  bool ready_ = false;
  D2aObjSimpleInLoopOut2 window_;
  ovn::SimpleVector<D2aObjComboItem*> items_;
};

// D2aCommandListTag: the HUD host of one combo tree (task name
// "D2aCommandListTag", under its owner): "hud_command_listtag.d2b"
// (tag "D2aCommandListTag::d2aListTag_") with its row frame, the tree on
// "command_p_tree_00" and the message window on "command_p_msg_00" (a loop
// with the text "m_msg" and the new mark on its child "hud_ms_icon"). Ready
// once the layout and its two textures (the key-help sheet and
// "hud_new_icon.gxt") have loaded; then the root's depth is -1. Its update
// (its execute) and its draw run only while it is enabled; the owner sets
// the title, the frame's rows, the mode, the grid, the place and the row
// marks. The sprites show the key-help sheet's glyphs.
class D2aCommandListTag final : public D2AManualBaseTask {
public:
  static constexpr const char* kLayout = "hud_command_listtag.d2b";
  static constexpr const char* kNewIconTexture = "hud_new_icon.gxt";

  explicit D2aCommandListTag(ovn::TaskBase* parent);
  ~D2aCommandListTag() override;

  bool query() override;
  // While enabled: the root's scale (2.0, 1.9852941), the layout, the parts.
  void update(float dt);
  void execute(float dt) override { update(dt); }
  // While enabled: the layout and the sprites.
  void draw(float dt) override;

  void setEnabled(std::int32_t enabled) { enabled_ = enabled; }
  std::int32_t isEnabled() const { return enabled_; }
  void setTitle(const char16_t* text);
  void setFrameRows(std::int32_t rows);
  // 0: the message shown, the tree hidden and cleared; 1: the message
  // hidden, the tree shown; others: both hidden.
  void setMode(std::int32_t mode);
  void setGrid(const ComboCell* grid, bool highlightAllowed, std::int32_t rows, std::int32_t columns,
               std::int32_t firstRow, std::int32_t lastRow);
  // "n_hud_command_tree" at (x, y); sprite j x 8 + k at (x + offset, y) plus
  // its node offset.
  void setTreePosition(float x, float y, float offset);
  void setAlpha(float alpha);
  // The row connectors' mask UVs: every "t_d_<row>_<column>" (rows 1 to 4,
  // columns 1 to 9) (0, 0, 0, 0.5); then per row j 0 to 3: up to first
  // (0, 0, 0, -1) on row j, else from last on (0, 0, 0, 1) on row j + 1,
  // else (0, 0, 0, 0.5) on row j.
  void setRowMarks(std::int32_t first, std::int32_t last);

  ovn::D2aTask* layout() const { return layout_; }
  const D2aObjComboTree& tree() const { return tree_; }
  const D2aObjRowFrame& rowFrame() const { return rowFrame_; }

private:
  void setRowMaskUv(std::int32_t row, float v1);

  ovn::D2aTask* layout_ = nullptr;
  ovn::Texture keyTexture_;
  ovn::Texture newIconTexture_;
  D2aObjRowFrame rowFrame_;
  D2aObjComboTree tree_;
  D2aObjSimpleLoop2 message_;
  D2aObjNewMark mark_;
  bool bound_ = false;
  std::int32_t enabled_ = 0;
};

}  // namespace vask
