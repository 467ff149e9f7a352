/*
 * Holds the fixed tables behind the assignment screens and the lookups that turn row ids, button
 * indexes, stick numbers and diagram actions into words of the pad table and back. The list screen
 * and the pad diagram number their buttons differently, so an index from one must not be used in
 * the other's lookups. Lookups check their index and answer an out-of-range one with a neutral
 * value such as 0, kNoStick or kNoSlot. Nothing here changes at run time; buildRows and layoutCell
 * give callers rows of their own to edit.
 */
#include "game/menu/option/key_assign_tables.h"

#include <cstdio>

#include "engine/core/name_id.h"
#include "game/menu/option/option_list_item_data.h"

namespace vask {
namespace {

struct PadButton {
  std::int32_t group;
  std::uint32_t mask;
  std::int32_t stick;
};

// List button index to group, mask and stick. Entry 0 is the empty button and must stay first:
// searches take the first match, so mask 0 finds it and not the sticks at 11 and 12, whose mask is
// 0 too.
constexpr PadButton kButtons[KeyAssignTables::kButtonCount] = {
    {0, 0, 2},      {6, 0x400, 2},  {6, 0x100, 2}, {6, 0x200, 2}, {6, 0x800, 2},
    {2, 0x40, 2},   {2, 0x1000, 2}, {2, 0x80, 2},  {2, 0x2000, 2}, {3, 2, 2},
    {3, 1, 2},      {4, 0, 0},      {4, 0, 1},     {5, 0x4000, 2}, {5, 0x8000, 2},
};

// Row id 0-17: action index, stick, menu code column.
struct RowCell {
  std::int32_t slot;
  std::int32_t stick;
  std::int32_t count;
};
// The third column matters for the menu rows 16 and 17, whose codes are 3 and 2; the other rows
// hold 15 there. Rows 11 and 12 carry a stick number in place of an action index.
constexpr RowCell kRowCells[18] = {
    {28, 2, 15}, {8, 2, 15},  {9, 2, 15},  {10, 2, 15}, {12, 2, 15}, {13, 2, 15},
    {11, 2, 15}, {18, 2, 15}, {19, 2, 15}, {27, 2, 15}, {26, 2, 15}, {28, 0, 15},
    {28, 1, 15}, {25, 2, 15}, {24, 2, 15}, {28, 2, 15}, {28, 2, 3},  {28, 2, 2},
};

// Indexed by diagram action and searched backwards by loadDiagramFromWork, so an index that stands
// for a real word must appear once.
constexpr std::int32_t kDiagramActionIndexes[kDiagramActionCount] = {28, 8,  9,  10, 12, 13, 11, 18,
                                                                      19, 27, 26, 28, 28, 25, 24, 28};
constexpr std::int32_t kDiagramKinds[16] = {0, 1, 1, 1, 1, 2, 2, 5, 2, 2, 5, 4, 4, 3, 3, 0};
// Indexed by diagram button, not by list button: 0x400 is button 4 here and button 1 in kButtons.
constexpr std::uint32_t kDiagramMasks[16] = {0,    0x800,  0x200,  0x100, 0x400, 0x80, 0x2000, 0x8000,
                                             0x40, 0x1000, 0x4000, 0,     0,     2,    1,      0};
// Rows are sorted by side, then by label, with the two rows of a shared label adjacent; the
// position methods of KeyAssignModel count labels by comparing neighbours. The last column, the
// action, is filled when a table is loaded.
constexpr PadDiagramRow kDiagramRows[kDiagramRowCount] = {
    {1, 9, 1, 0, 0},  {2, 8, 1, 0, 0}, {3, 15, 1, 0, 0}, {4, 13, 1, 0, 0}, {5, 12, 2, 0, 0},
    {5, 10, 2, 0, 0}, {1, 6, 1, 1, 0}, {2, 5, 1, 1, 0},  {3, 14, 1, 1, 0}, {4, 3, 1, 1, 0},
    {5, 1, 1, 1, 0},  {6, 4, 1, 1, 0}, {7, 2, 1, 1, 0},  {8, 11, 2, 1, 0}, {8, 7, 2, 1, 0},
};

bool isButton(std::int32_t index) { return index >= 0 && index < KeyAssignTables::kButtonCount; }

}  // namespace

void KeyAssignTables::buildRows(ovn::SimpleVector<KeyAssignRow>& rows, std::int32_t layout) {
  rows.setGrowth(2.0f);
  // Appends to rows without clearing. The pad gets 13 game rows and 2 menu rows, 15 in all. The
  // keyboard gets 11 plain rows, 12 for the three four-way ids and 4 skill directions, 27 in all.
  for (std::int32_t id = 1; id <= 15; ++id) {
    if (id == 13) continue;
    if (layout == kKeyboardLayout) {
      const bool fourWays = id == kMove || id == kCamera || id == 15;
      if (!fourWays) rows.push({id, -1, 0});
      if (fourWays || id == kSkillMenu) {
        for (std::int32_t d = 0; d < 4; ++d) rows.push({id, d, 0});
      }
    } else if (id != 15) {
      rows.push({id, -1, 0});
    }
  }
  if (layout == kPadLayout) {
    rows.push({kMenuDecide, -1, 0});
    rows.push({kMenuCancel, -1, 0});
  }
}

// Gives the action index of a row. The pad layout ignores the direction, while on the keyboard
// each direction of a four-way row has an index of its own.
std::int32_t KeyAssignTables::rowSlot(std::int32_t id, std::int32_t direction, std::int32_t layout) {
  if (id < 1 || id > 17) return kNoSlot;
  std::int32_t s = kRowCells[id].slot;
  if (layout != kKeyboardLayout || direction == -1 || direction == 4) return s;
  if (id == kMove) s = 0;
  if (id == kCamera) s = 4;
  // The indexes do not follow the order of the directions (up, right, down, left), so each is
  // mapped by hand: right is 23 for row 15, but 16 for the skill menu.
  if (id == 15) return direction == 1 ? 23 : direction == 2 ? 21 : direction == 3 ? 22 : 20;
  if (id == kSkillMenu) return direction == 1 ? 16 : direction == 2 ? 17 : direction == 3 ? 15 : 14;
  // A direction on a row without direction rows names no action index
  // past the table's.
  const std::int32_t slot = direction == 1 ? s + 2 : direction == 2 ? s + 1 : direction == 3 ? s + 3 : s;
  return slot < kNoSlot ? slot : kNoSlot;
}

std::int32_t KeyAssignTables::rowStick(std::int32_t id) {
  return id >= 0 && id <= 17 ? kRowCells[id].stick : kNoStick;
}

std::int32_t KeyAssignTables::rowCount(std::int32_t id) { return id >= 0 && id <= 17 ? kRowCells[id].count : 15; }

std::uint32_t KeyAssignTables::rowTitleId(std::int32_t id, std::int32_t direction) {
  char text[256];
  if (direction == -1 || direction == 4) {
    if (id == kMenuDecide || id == kMenuCancel) {
      // The menu rows use numbers shifted by 5, so row 16 asks for title 21. Just the hash of the
      // text leaves this method, so the formats must match the text ids letter for letter.
      std::snprintf(text, sizeof text, "SYS_MENU_9-3-3-3_preview_title_%d", static_cast<int>(id + 5));
    } else {
      std::snprintf(text, sizeof text, "SYS_MENU_9-3_preview_title_%d", static_cast<int>(id));
    }
  } else {
    static constexpr const char* kSides[] = {"U", "R", "D", "L"};
    const char* side = direction >= 0 && direction <= 3 ? kSides[direction] : "";
    std::snprintf(text, sizeof text, "SYS_MENU_9-3-3-3_preview_title_%d_%s", static_cast<int>(id), side);
  }
  return ovn::crc32String(text);
}

std::uint32_t KeyAssignTables::buttonMask(std::int32_t index) { return isButton(index) ? kButtons[index].mask : 0; }

std::int32_t KeyAssignTables::buttonStick(std::int32_t index) {
  return isButton(index) ? kButtons[index].stick : kNoStick;
}

std::int32_t KeyAssignTables::buttonGroup(std::int32_t index) { return isButton(index) ? kButtons[index].group : 0; }

std::int32_t KeyAssignTables::buttonIndexByStick(std::int32_t stick) {
  for (std::int32_t i = 0; i < kButtonCount; ++i) {
    // Stick 0 gives 11 and stick 1 gives 12; a number without a stick entry ends at button 0.
    if (kButtons[i].stick == stick) return i;
  }
  return 0;
}

std::int32_t KeyAssignTables::buttonIndexByMask(std::uint32_t mask) {
  // Face bits are folded into plain masks first, because kButtons lists just the plain ones.
  mask = maskToFaceButton(mask);
  for (std::int32_t i = 0; i < kButtonCount; ++i) {
    if (kButtons[i].mask == mask) return i;
  }
  return 0;
}

// Undoes directionMask for the four face buttons: button 2 goes to 0x400000 there, and that comes
// back as 0x100, the mask of button 2. Other masks pass through unchanged.
std::uint32_t KeyAssignTables::maskToFaceButton(std::uint32_t mask) {
  switch (mask) {
    case 0x100000: return 0x800;
    case 0x200000: return 0x200;
    case 0x400000: return 0x100;
    case 0x800000: return 0x400;
    default: return mask;
  }
}

std::uint32_t KeyAssignTables::directionMask(std::uint32_t index) {
  switch (index) {
    case 1: return 0x800000;
    case 2: return 0x400000;
    case 3: return 0x200000;
    case 4: return 0x100000;
    default: return index;
  }
}

const char16_t* KeyAssignTables::buttonIcon(std::int32_t index) { return OptionListItemData::padEmoticonText(index); }

const char16_t* KeyAssignTables::actionIcon(std::int32_t index) { return OptionListItemData::keyEmoticonText(index); }

// ---- The keyboard screen.

std::int32_t KeyAssignTables::keyboardSlot(std::int32_t action) {
  return action >= 0 && action < kDiagramActionCount ? kDiagramActionIndexes[action] : KeyAssignTables::kNoSlot;
}

std::int32_t KeyAssignTables::keyboardSlotStick(std::int32_t action) {
  if (action == KeyAssignTables::kMove) return 0;
  if (action == KeyAssignTables::kCamera) return 1;
  return KeyAssignTables::kNoStick;
}

std::int32_t KeyAssignTables::keyboardRowGroup(std::int32_t button) {
  return button >= 0 && button < 16 ? kDiagramKinds[button] : 0;
}

std::uint32_t KeyAssignTables::keyboardRowKind(std::int32_t button) {
  return button >= 0 && button < 16 ? kDiagramMasks[button] : 0;
}

std::int32_t KeyAssignTables::keyboardRowStick(std::int32_t button) {
  // The numbers run opposite to the list's: diagram button 11 is stick 1, while list button 11 is
  // stick 0.
  if (button == 11) return 1;
  if (button == 12) return 0;
  return KeyAssignTables::kNoStick;
}

// Tells loadDiagramFromWork which pad words belong to a diagram action; indexes such as 20 to 23,
// used for keyboard directions, are not among them.
bool KeyAssignTables::isKeyboardSlot(std::int32_t actionIndex) {
  for (std::int32_t index : kDiagramActionIndexes) {
    if (index == actionIndex) return true;
  }
  return false;
}

PadDiagramRow KeyAssignTables::layoutCell(std::int32_t index) {
  return index >= 0 && index < kDiagramRowCount ? kDiagramRows[index] : PadDiagramRow{0, 0, 1, 1, 0};
}

}  // namespace vask
