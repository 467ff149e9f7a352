#pragma once
// Button and key names in texts: a `picture` tag names a pad button
// ("CIRCLE", "L2"), an `emoticon` tag a pad button, an action ("LAttack"),
// a keyboard action ("KEY_Jump") or a fixed pad button ("PAD_CROSS"). The
// tables here turn a name into a button index, the glyphs put in front of a
// button picture, or the rectangle of its picture on the button sheet; and
// they serve the small tables of the text-rewriting tags (the glitch glyphs
// of `berserk`, the colour names of `color`).
//
// What the pictures are and how the player assigned the controls belongs to
// the game's key-help code and the pad layer: it reaches these lookups
// through ButtonGameQueries, which the game installs at start-up. Without
// them every picture is the all-zero rectangle (no picture), the width
// factor is 1.0, the keyboard is not active and no pad is connected.
//
// Threads: the tables are constant; the lookups run on the thread that walks
// the task tree (text conversion and drawing), as the installed queries do.
// installButtonGameQueries runs once at start-up before any lookup.

#include <cstdint>

#include "engine/core/simple_string_wide.h"

namespace ovn {

// A picture on the button sheet in its texture coordinates; all zero: none.
struct ButtonIconRect {
  float left = 0.0f;
  float top = 0.0f;
  float right = 0.0f;
  float bottom = 0.0f;
  bool isEmpty() const { return left == 0.0f && top == 0.0f && right == 0.0f && bottom == 0.0f; }
};

// The key-help lookups of the game; any may be null (answering as above).
struct ButtonGameQueries {
  // What the player assigned to code (an action 0..27, or 0x10000 + n for
  // menu key n) for device kind 1 (pad; the keyboard while it is active) or
  // 2 (keyboard).
  ButtonIconRect (*keyGlyphRect)(std::uint32_t code, std::int32_t deviceKind) = nullptr;
  // 0 move, 1 camera: follows the player's stick layout.
  ButtonIconRect (*directionGlyphRect)(std::int32_t direction) = nullptr;
  // The keyboard key mapped to the pad mask while the keyboard is active,
  // else the current controller type's picture of the mask.
  ButtonIconRect (*inputGlyphRect)(std::uint64_t mask, std::int32_t flag) = nullptr;
  ButtonIconRect (*padGlyphRect)(std::int32_t controllerType, std::uint64_t mask) = nullptr;
  // 0 left, 1 right.
  ButtonIconRect (*stickGlyphRect)(std::int32_t stick) = nullptr;
  ButtonIconRect (*padStickGlyphRect)(std::int32_t controllerType, std::int32_t stick) = nullptr;
  float (*buttonWidthFactor)(std::uint32_t mask) = nullptr;
  bool (*isKeyboardActive)() = nullptr;
  // The connected pad's model (4: none connected).
  std::int32_t (*controllerType)() = nullptr;
};

// Replaces the installed queries (a default-made set removes them).
void installButtonGameQueries(const ButtonGameQueries& queries);

// Button index space 0..25 (circle, cross, triangle, square, up, down, left,
// right, start, select, left and right stick, L, R, L1, R1, L2, R2, then the
// eight stick directions).
//
// The index of one of the 18 button names; otherwise, after the notice
// "Need to read Savedata" on the error list (every call), the index of the
// default action table's mask for the name: -1 for any other name.
std::int32_t getButtonIndex(const char16_t* name);
// The pad mask of indexes 0..9, 12 and 13; 0 for every other index.
std::uint32_t buttonIndexToMask(std::int32_t index);
// 256, 512, 1024, 2048 and the eight stick masks to their index; -1 else.
std::int32_t buttonMaskToIndex(std::uint32_t mask);
// The glyphs the `picture` tag puts in front of the button's picture, by
// its width factor: 1.0 U+E008; 1.5 U+E008 U+E009; 2.0 U+E008 U+E008; any
// other U+E009.
SimpleStringWide getButtonSpacer(const char16_t* name);
// The one-glyph spacer U+E008.
const char16_t* getUnitSpacer();
// The picture of the name with that name id; the all-zero rectangle for a
// name no table holds.
ButtonIconRect getButtonIconRect(std::uint32_t nameId);

// The `berserk` replacement of a run of index + 3 squares (index 0..17);
// the empty text for other indexes.
const char16_t* getGlitchGlyphs(std::int32_t index);
// U+25A0, the square `berserk` counts.
char16_t getGlitchSquare();
// The `color` tag's colour names and their message-tag numbers as text.
struct ColorEntry {
  const char16_t* name;
  const char16_t* number;
};
// Entry index 0..6; null otherwise.
const ColorEntry* getColorEntry(std::int32_t index);
std::int32_t getColorCount();

}  // namespace ovn
