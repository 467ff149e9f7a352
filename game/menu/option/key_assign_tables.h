#pragma once
// KeyAssignTables: the fixed tables of the key-assignment screens and their
// lookups. The 260-byte table they index is the pad layer's work table
// (ovn::CPADWork): word 0 the movement stick, word 1 the camera stick,
// words 2-29 the pad masks of the action indices 0-27 (word = index + 2),
// words 30-44 the pad masks of the menu codes 0-14, bytes 180-259 the 40
// keyboard slots (0x0F00 + a scan code, 0x0FF0-0x0FF7 the mouse buttons,
// 0 none).
//
// Pad buttons (index 0 none, 1-14): icon tag, group (6 face, 2 shoulder,
// 3 start/select, 4 sticks, 5 stick presses), mask and stick (0 left, 1
// right, 2 none). Face buttons appear in the menu codes as face bits
// (0x100000 circle, 0x200000 cross, 0x400000 triangle, 0x800000 square);
// a mask lookup turns them into the button masks first.
//
// Rows are {action id 1-17, direction -1 none / 0 up / 1 right / 2 down /
// 3 left (4 counts as none), value}. The list with the direction rows
// (layout 1) is the keyboard's, 27 rows; layout 0 gives the pad's 15 rows
// (actions 1-12, 14, then 16 and 17).
//
// The keyboard screen (the pad diagram) has its own button numbering (0
// none, 1 circle .. 15 the direction pad), its slot table (the first 16
// rows' action indices and sticks) and its 15 layout cells; its lookups
// (keyboard*, layoutCell) are here too. Every lookup answers its default
// for an index outside its table, negative ones included.
//
// Threads: any (constant tables).

#include <cstdint>

#include "engine/core/simple_vector.h"

namespace vask {

struct KeyAssignRow {
  std::int32_t id = 0;
  std::int32_t direction = -1;
  std::int32_t value = 0;
};

// One row of the pad diagram: label number (1-based on its side), diagram
// button, rows in the label (1 or 2), side (0 left, 1 right), action id.
struct PadDiagramRow {
  std::int32_t label = 0;
  std::int32_t button = 0;
  std::int32_t labelRows = 1;
  std::int32_t side = 1;
  std::int32_t action = 0;
};

class KeyAssignTables {
public:
  static constexpr std::int32_t kPadLayout = 0;
  static constexpr std::int32_t kKeyboardLayout = 1;
  static constexpr std::int32_t kButtonCount = 15;
  static constexpr std::int32_t kActionIconCount = 27;
  static constexpr std::int32_t kNoSlot = 28;  // no single action index
  static constexpr std::int32_t kNoStick = 2;
  static constexpr std::int32_t kFaceGroup = 6;
  static constexpr std::int32_t kShoulderGroup = 2;
  static constexpr std::uint32_t kKeyMarker = 0x0F00;
  // Action ids with a role of their own.
  static constexpr std::int32_t kSkillMenu = 5;
  static constexpr std::int32_t kMove = 11;
  static constexpr std::int32_t kCamera = 12;
  static constexpr std::int32_t kMenuDecide = 16;
  static constexpr std::int32_t kMenuCancel = 17;

  // Appends the rows of a layout (see above) to rows.
  static void buildRows(ovn::SimpleVector<KeyAssignRow>& rows, std::int32_t layout);
  // The action index a row edits (28 none): with layout 1 a direction row
  // of 5, 11, 12 or 15 has its own index, any other direction row its
  // row's index + 0, 2, 1 or 3 (up, right, down, left); 28 past the
  // action indices (a direction on a row that has none).
  static std::int32_t rowSlot(std::int32_t id, std::int32_t direction, std::int32_t layout);
  static std::int32_t rowStick(std::int32_t id);
  // The menu code of rows 16 (3) and 17 (2); 15 for the others.
  static std::int32_t rowCount(std::int32_t id);
  // The row title's text id ("SYS_MENU_9-3_preview_title_%d", rows 16 and
  // 17 "SYS_MENU_9-3-3-3_preview_title_%d" with id + 5, direction rows
  // "SYS_MENU_9-3-3-3_preview_title_%d_%s" with U, R, D or L).
  static std::uint32_t rowTitleId(std::int32_t id, std::int32_t direction);

  static std::uint32_t buttonMask(std::int32_t index);
  static std::int32_t buttonStick(std::int32_t index);
  static std::int32_t buttonGroup(std::int32_t index);
  static std::int32_t buttonIndexByStick(std::int32_t stick);
  static std::int32_t buttonIndexByMask(std::uint32_t mask);
  static std::uint32_t maskToFaceButton(std::uint32_t mask);
  // The face bit of face button 1-4 (1 square 0x800000 .. 4 circle
  // 0x100000); other values unchanged.
  static std::uint32_t directionMask(std::uint32_t index);
  static std::uint32_t keyCode(std::uint32_t code) { return code | kKeyMarker; }
  static const char16_t* buttonIcon(std::int32_t index);
  static const char16_t* actionIcon(std::int32_t index);

  // ---- The keyboard screen's tables.
  // Group of a keyboard-screen button (1 face, 2 shoulder, 3 start/select,
  // 4 sticks, 5 stick presses) [0].
  static std::int32_t keyboardRowGroup(std::int32_t index);
  // Its pad mask [0].
  static std::uint32_t keyboardRowKind(std::int32_t index);
  // Its stick (0 left, 1 right) [2].
  static std::int32_t keyboardRowStick(std::int32_t index);
  // The action index of slot-table row 0-15 [28].
  static std::int32_t keyboardSlot(std::int32_t index);
  // The stick word of slot-table row 0-15 (11 the movement stick 0, 12 the
  // camera stick 1) [2].
  static std::int32_t keyboardSlotStick(std::int32_t index);
  // One of the slot table's rows edits this action index.
  static bool isKeyboardSlot(std::int32_t slot);
  // Layout cell 0-14; {0, 0, 1, 1, 0} outside.
  static PadDiagramRow layoutCell(std::int32_t index);
};

// The counts of the tables.
inline constexpr std::int32_t kDiagramRowCount = 15;
inline constexpr std::int32_t kDiagramActionCount = 16;
inline constexpr std::int32_t kDiagramDpad = 15;  // the direction pad's button and action

}  // namespace vask
