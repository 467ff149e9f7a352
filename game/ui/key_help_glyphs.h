#pragma once
// The key-help pictures of keys and pad buttons: cells of the key-help
// sheet ("ui_com_keyhelp_win_00_00.dds"), a grid of 16 x 16 cells where
// cell (column, row) covers u column/16 to (column+1)/16 and v row/16 to
// (row+1)/16. The picture follows the device in use (the keyboard, or one
// of three pad families) and the key or button that the player's
// assignment binds to an action. Two special answers: the empty rectangle
// (all 0) when nothing applies, and the no-glyph cell (14, 8) for a key or
// button without a picture of its own.
//
// Pad types (Controller::getPadKind): 4 no pad (the keyboard), 5 XInput, 3
// a HID pad, 6 DirectInput, 10 DirectInput of vendor 0x057E.
//
// code: an action 0 to 27, or 0x10000 + n for menu key n (n below 15);
// deviceKind (mode) 1 the pad (the keyboard while it is active), 2 the
// keyboard; stick 0 left, 1 right; direction 0 move, 1 camera.
//
// The game installs the lookups as the text's button queries
// (ovn::installButtonGameQueries).
//
// Threads: any; the tables are constant, the lookups read the pad layer
// and the controller, which change on the frame thread only.

#include <cstdint>

#include "engine/text/button_names.h"

namespace vask {

inline constexpr const char* kKeyHelpTextureName = "ui_com_keyhelp_win_00_00.dds";
inline constexpr std::int32_t kPadTypeKeyboard = 4;
// Pad tables hold button indexes 0 to 17.
inline constexpr std::int32_t kPadGlyphCount = 18;
// The most rectangles getKeyGlyphRects gives.
inline constexpr std::uint64_t kKeyGlyphRectCapacity = 8;

// Rectangles of one action's bindings, in binding order.
struct KeyGlyphRects {
  std::uint64_t count = 0;
  ovn::ButtonIconRect rects[kKeyGlyphRectCapacity];
};

// Cell (column, row) of the sheet.
ovn::ButtonIconRect keyHelpCell(std::int32_t column, std::int32_t row);
// The no-glyph cell (14, 8).
ovn::ButtonIconRect noGlyphRect();

inline const char* getKeyHelpTextureName() { return kKeyHelpTextureName; }

// The glyph of the binding of an action (the last of several); the empty
// rectangle when the action has no binding or there is no pad layer. Pad
// bindings of the masks 0x1000000 and 0x10000000 are the two stick cells
// (4, 7) and (5, 7); others go through getInputGlyphRect (not forced).
// Keyboard bindings are looked up in the keyboard table.
ovn::ButtonIconRect getKeyGlyphRect(std::uint32_t code, std::int32_t deviceKind);
// One rectangle for each binding of the action, at most
// kKeyGlyphRectCapacity: pad bindings through getInputGlyphRect without
// the stick cells, keyboard bindings through the keyboard table.
void getKeyGlyphRects(KeyGlyphRects& out, std::uint32_t code);
// The glyph of a pad button: while the keyboard is in use and flag (force
// pad) is 0, the keyboard key bound to that button on the keyboard pad;
// otherwise the current pad's button index of the translated mask.
ovn::ButtonIconRect getInputGlyphRect(std::uint64_t padMask, std::int32_t flag);
// The glyph of a pad button on a given pad type.
ovn::ButtonIconRect getPadGlyphRect(std::int32_t controllerType, std::uint64_t padMask);
// The table lookup: a negative index the no-glyph cell; pad type 4 the
// keyboard table's entry for the low byte of the index (the first of a
// code listed twice); 3, 5, 6 and 10 the family's table for 0 to 17; any
// other type or index the no-glyph cell.
ovn::ButtonIconRect getPadTableGlyphRect(std::int32_t padType, std::int32_t index);
// The stick whose value the player's assignment keeps at direction's
// index (CPAD work word): getStickGlyphRect of that value.
ovn::ButtonIconRect getDirectionGlyphRect(std::int32_t direction);
// 0 the cell (4, 7), 1 the cell (5, 7), anything else empty.
ovn::ButtonIconRect getStickGlyphRect(std::int32_t stick);
// Pad type 4, or a stick other than 0 and 1, empty; else button index 16
// (left) or 17 (right) of the type's table.
ovn::ButtonIconRect getPadStickGlyphRect(std::int32_t controllerType, std::int32_t stick);
float getButtonWidthFactor(std::uint32_t padMask);
// 0x1000000000 -> 1, 0x2000000000 -> 2, 0x4000000000 -> 64,
// 0x8000000000 -> 128, any other mask unchanged.
std::uint64_t translatePadButtonMask(std::uint64_t mask);
// The name ids of "SYS_COMMON_BUTTON_L_pc" and "SYS_COMMON_BUTTON_R_pc".
std::uint32_t getButtonLTextHash();
std::uint32_t getButtonRTextHash();

}  // namespace vask
