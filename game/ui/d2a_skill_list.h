#pragma once
// The install-skill grid of the skill customisation pages.
//
// D2aSkillListItem: one cell on "list_g_item_grid_00.d2b" with its skill
// icon (D2aObjSkillIcon) on the layout's child "com_g_icon_iskill_00": the
// entry's icon is the skill id, its value2 the level shown as "+n".
// D2aSkillListScroll: the grid's list; a decide is taken only on an entry
// that is enabled and not marked. With edgeExit the grid hands the cursor
// to a neighbouring panel at its left and right edges (exitDirection 0
// left, 2 right; 1 none).
// D2aSkillListMenu: the list window over the grid; left and right move
// the cursor sideways (6 and 7), or leave the grid (9 and 8) at its edges.
//
// The list owns its items and their layouts. Threads: the owning page's
// update and draw phases (main thread).

#include <cstdint>

#include "game/ui/d2a_flexible_list_menu.h"
#include "game/ui/d2a_frexible_list_scroll.h"
#include "game/ui/d2a_obj_icons.h"
#include "game/ui/d2a_typed_lists.h"

namespace vask {

class D2aSkillListItem : public D2aIconListItem<D2aObjSkillIcon> {
public:
  using D2aIconListItem::D2aIconListItem;

  // Binds the icon to the child "com_g_icon_iskill_00".
  void onInitItem() override;
  // A kind equal to the last one and kinds 0, 1 and 4 while marked are
  // ignored; the others drive the icon.
  void onStateKind(std::int32_t kind) override;
  void onSpareHook() override;
  // The skill shown, by skill id.
  void setIcon(std::int32_t icon, std::int32_t iconArg) override;
  // The level text.
  void setValue2(std::int32_t value, std::int32_t highlight, std::int32_t unknown) override;

  std::int32_t lastKind() const { return lastKind_; }

private:
  std::int32_t lastKind_ = 0;
};

class D2aSkillListScroll : public D2aFrexibleListScroll {
public:
  enum Exit : std::int32_t { kExitLeft = 0, kExitNone = 1, kExitRight = 2 };

  // Items of the layout (tags "D2aSkillListScroll::d2a" and
  // "D2aSkillListScroll::item"); no icon layouts.
  void createItems(const char* layoutFile) override;
  // "SYS_SELECT" and the decided look for an entry that is enabled and not
  // marked; "SYS_WARN" otherwise (always played).
  void onDecide() override;
  // The base's, then "n_attach_icon"'s x by the width factor.
  void setItemWidthScale(float scale) override;

  void setEdgeExit(bool exit) { edgeExit_ = exit ? 1 : 0; }
  bool edgeExit() const { return edgeExit_ != 0; }
  std::int32_t exitDirection() const { return exitDirection_; }
  void setExitDirection(std::int32_t direction) { exitDirection_ = direction; }

private:
  std::uint8_t edgeExit_ = 0;
  std::int32_t exitDirection_ = kExitNone;
};

class D2aSkillListMenu : public D2aFlexibleListScrollMenu {
public:
  static constexpr const char* kGridItemFile = "list_g_item_grid_00.d2b";
  // Leaving the grid at its right and left edges.
  static constexpr std::int32_t kActionExitRight = 8;
  static constexpr std::int32_t kActionExitLeft = 9;

  D2aSkillListMenu() = default;
  explicit D2aSkillListMenu(const FlexibleListMenuParams& params) : D2aFlexibleListScrollMenu(params) {}

  void createList() override;
  // Copies the record; the window's height scale grows by rows / 9.
  void setParams(const FlexibleListMenuParams& params) override;
  // (rows + 4) x columns cells of kGridItemFile.
  void createListItems() override;
  // As the list window's, without waiting for icons, with the cell height
  // from "n_grid_00" and "n_grid_02".
  bool isBuildingList() override;
  // Two columns at "n_grid_00" and "n_grid_01", the first row 74 below
  // "n_grid_00".
  void readWindowLayout() override;
  // The list only with entries; the bar by rows of the grid.
  void updateWindow(float dt) override;
  // The list window's, with page up stepping back rows - 1 rows.
  void onAction(std::int32_t kind) override;
  // Right 6 (8 at the right edge or on the last entry with edgeExit), left
  // 7 (9 at the left edge with edgeExit), else 0; the exit direction is
  // cleared first.
  std::int32_t getPageKey() override;
  // 8 and 9 unfocus the cell and set the exit direction; the others move
  // the list.
  void moveList(std::int32_t kind) override;
  bool isMoveAction() const override;

  // The entries: with rebuild the grid is set up around cursorId (0 for a
  // negative one); without, the cursor goes to cursorId (when 0 or more)
  // and the grid takes the new count and entries where it stands.
  void setItems(const FlexibleListRecords& records, std::int32_t cursorId, bool rebuild);

  bool isAtLeftEdge() const;
  bool isAtRightEdge() const;
  bool isLastItem() const;
  // The screen point of the cell showing the record (its icon's attach
  // point); (0, 0) when no cell shows it.
  void rowPosition(std::int32_t index, float out[2]) const;
  D2aSkillListScroll* skillList() const { return static_cast<D2aSkillListScroll*>(list_); }
};

}  // namespace vask
