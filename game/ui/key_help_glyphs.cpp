/*
 * Turns a key, a pad button or a player's assignment into a rectangle on a picture sheet. A lookup
 * by action asks CPAD for its bindings, sends pad masks through the controller to get a key or
 * button index, and ends in one of the constant tables, whose cell keyHelpCell converts to texture
 * coordinates. Key codes are searched for, while pad buttons index their table directly. Nothing
 * is cached, so a call sees the bindings and the device of that moment; a missing CPAD or
 * Controller gives an empty or no-glyph answer.
 */
#include "game/ui/key_help_glyphs.h"

#include "engine/app/cpad.h"
#include "engine/core/name_id.h"
#include "engine/core/simple_vector.h"
#include "engine/input/controller.h"

namespace vask {
namespace {

struct Cell {
  std::int32_t code;
  std::int8_t column;
  std::int8_t row;
};

// Scan codes and their cells; 0xB5 stands twice and the first counts.
constexpr Cell kKeyboardCells[] = {
    {0x01, 0, 0}, {0x3B, 1, 0}, {0x3C, 2, 0}, {0x3D, 3, 0}, {0x3E, 4, 0}, {0x3F, 5, 0}, {0x40, 6, 0},
    {0x41, 7, 0}, {0x42, 8, 0}, {0x43, 9, 0}, {0x02, 10, 0}, {0x03, 11, 0}, {0x04, 12, 0}, {0x05, 13, 0},
    {0x06, 14, 0}, {0x07, 15, 0}, {0x08, 0, 1}, {0x09, 1, 1}, {0x0A, 2, 1}, {0x0B, 3, 1}, {0x4A, 4, 1},
    {0x90, 5, 1}, {0x7D, 6, 1}, {0x0E, 7, 1}, {0x1C, 8, 1}, {0x0F, 9, 1}, {0x10, 10, 1}, {0x11, 11, 1},
    {0x12, 12, 1}, {0x13, 13, 1}, {0x14, 14, 1}, {0x15, 15, 1}, {0x16, 0, 2}, {0x17, 1, 2}, {0x18, 2, 2},
    {0x19, 3, 2}, {0x91, 4, 2}, {0x1A, 5, 2}, {0x3A, 6, 2}, {0x1E, 7, 2}, {0x1F, 8, 2}, {0x20, 9, 2},
    {0x21, 10, 2}, {0x22, 11, 2}, {0x23, 12, 2}, {0x24, 13, 2}, {0x25, 14, 2}, {0x26, 15, 2}, {0x27, 0, 3},
    {0x92, 1, 3}, {0x1B, 2, 3}, {0x2A, 3, 3}, {0x2C, 4, 3}, {0x2D, 5, 3}, {0x2E, 6, 3}, {0x2F, 7, 3},
    {0x30, 8, 3}, {0x31, 9, 3}, {0x32, 10, 3}, {0x33, 11, 3}, {0x34, 12, 3}, {0xB5, 13, 3}, {0x2B, 14, 3},
    {0x36, 15, 3}, {0x1D, 0, 4}, {0x38, 1, 4}, {0x39, 2, 4}, {0xB8, 3, 4}, {0x9D, 4, 4}, {0xD2, 5, 4},
    {0xC7, 6, 4}, {0xC9, 7, 4}, {0xD3, 8, 4}, {0xCF, 9, 4}, {0xD1, 10, 4}, {0xC8, 11, 4}, {0xCB, 12, 4},
    {0xD0, 13, 4}, {0xCD, 14, 4}, {0xB5, 15, 4}, {0x37, 0, 5}, {0x0C, 1, 5}, {0x4E, 2, 5}, {0x53, 3, 5},
    {0x52, 4, 5}, {0x4F, 5, 5}, {0x50, 6, 5}, {0x51, 7, 5}, {0x4B, 8, 5}, {0x4C, 9, 5}, {0x4D, 10, 5},
    {0x47, 11, 5}, {0x48, 12, 5}, {0x49, 13, 5}, {0xF0, 14, 5}, {0xF1, 15, 5}, {0xF2, 0, 6}, {0xF3, 1, 6},
    {0xF4, 2, 6}, {0xF5, 3, 6}, {0xF6, 4, 6}, {0xF7, 5, 6}};

// The position in a table is the button index, so entries can't be reordered or left out: XInput
// index 0 is cell (10, 7), HID index 0 is (9, 6).
struct PadCell {
  std::int8_t column;
  std::int8_t row;
};

// By button index: DirectInput (types 6 and 10), XInput (5), HID (3).
constexpr PadCell kDirectInputCells[kPadGlyphCount] = {
    {2, 8}, {3, 8}, {4, 8}, {5, 8}, {6, 8}, {7, 8}, {8, 8}, {9, 8}, {10, 8},
    {11, 8}, {12, 8}, {13, 8}, {12, 6}, {13, 6}, {11, 6}, {10, 6}, {4, 7}, {5, 7}};
constexpr PadCell kXInputCells[kPadGlyphCount] = {
    {10, 7}, {8, 7}, {9, 7}, {11, 7}, {14, 7}, {15, 7}, {0, 8}, {1, 8}, {13, 7},
    {12, 7}, {6, 7}, {7, 7}, {12, 6}, {13, 6}, {11, 6}, {10, 6}, {4, 7}, {5, 7}};
constexpr PadCell kHidCells[kPadGlyphCount] = {
    {9, 6}, {7, 6}, {6, 6}, {8, 6}, {0, 7}, {1, 7}, {2, 7}, {3, 7}, {15, 6},
    {14, 6}, {6, 7}, {7, 7}, {12, 6}, {13, 6}, {11, 6}, {10, 6}, {4, 7}, {5, 7}};

// Compared with a binding's whole value, so a mask that holds further bits is not taken for a
// stick.
constexpr std::uint64_t kLeftStickMask = 0x1000000;
constexpr std::uint64_t kRightStickMask = 0x10000000;

ovn::ButtonIconRect keyboardGlyph(std::int32_t code) {
  // Only the low byte counts: 0x11E is looked up as 0x1E and gives cell (7, 2).
  const std::int32_t key = code & 0xFF;
  for (const Cell& cell : kKeyboardCells) {
    if (cell.code == key) return keyHelpCell(cell.column, cell.row);
  }
  return noGlyphRect();
}

// A binding index of the controller, -1 for none.
std::int32_t bindingOrNone(std::uint16_t binding) {
  return binding == ovn::Controller::kNoBinding ? -1 : static_cast<std::int32_t>(binding);
}

std::int32_t currentPad(const ovn::Controller& controller) { return static_cast<std::int32_t>(controller.getCurrentPad()); }

bool isKeyboardInUse() {
  const ovn::CPAD* pad = ovn::CPAD::getInstance();
  return pad && pad->isKeyboardActive();
}

// A keyboard binding's value: a negative key code has no glyph.
ovn::ButtonIconRect keyBindingGlyph(std::uint32_t value) {
  // Seen as signed, a value with the top bit set is negative. Without that test the mask in
  // keyboardGlyph would turn 0x80000001 into key 0x01 and show its picture.
  const auto code = static_cast<std::int32_t>(value);
  return code < 0 ? noGlyphRect() : keyboardGlyph(code);
}

}  // namespace

ovn::ButtonIconRect keyHelpCell(std::int32_t column, std::int32_t row) {
  // A sixteenth is exact in binary floating point, so neighbouring cells share the same edge. Cell
  // (4, 7) covers u 0.25 to 0.3125 and v 0.4375 to 0.5.
  constexpr float kCell = 1.0f / 16.0f;
  return {static_cast<float>(column) * kCell, static_cast<float>(row) * kCell,
          static_cast<float>(column + 1) * kCell, static_cast<float>(row + 1) * kCell};
}

ovn::ButtonIconRect noGlyphRect() { return keyHelpCell(14, 8); }

ovn::ButtonIconRect getPadTableGlyphRect(std::int32_t padType, std::int32_t index) {
  if (index < 0) return noGlyphRect();
  // The keyboard leaves before the range check below, since key codes run well past
  // kPadGlyphCount.
  if (padType == kPadTypeKeyboard) return keyboardGlyph(index);
  const PadCell* table = nullptr;
  switch (padType) {
    case 3: table = kHidCells; break;
    case 5: table = kXInputCells; break;
    case 6:
    case 10: table = kDirectInputCells; break;
    default: return noGlyphRect();
  }
  if (index >= kPadGlyphCount) return noGlyphRect();
  return keyHelpCell(table[index].column, table[index].row);
}

// Matches the whole mask, so a combination of two of these bits passes through unchanged.
std::uint64_t translatePadButtonMask(std::uint64_t mask) {
  switch (mask) {
    case 0x1000000000ull: return 1;
    case 0x2000000000ull: return 2;
    case 0x4000000000ull: return 64;
    case 0x8000000000ull: return 128;
    default: return mask;
  }
}

ovn::ButtonIconRect getInputGlyphRect(std::uint64_t padMask, std::int32_t flag) {
  const ovn::Controller* controller = ovn::Controller::getInstance();
  if (isKeyboardInUse() && flag == 0) {
    if (!controller) return noGlyphRect();
    // The keyboard is asked as pad 0 and with the mask as given, unlike the pad path below, which
    // translates it first.
    const std::int32_t key = bindingOrNone(controller->getBinding(0, kPadTypeKeyboard, padMask));
    return key >= 0 ? keyboardGlyph(key) : noGlyphRect();
  }
  if (!controller) return noGlyphRect();
  const std::int32_t pad = currentPad(*controller);
  const std::int32_t type = controller->getPadKind(pad);
  // The same type chooses the binding and the table, because an index only has meaning within its
  // own pad family.
  const std::int32_t index = bindingOrNone(controller->getBinding(pad, type, translatePadButtonMask(padMask)));
  return getPadTableGlyphRect(type, index);
}

ovn::ButtonIconRect getPadGlyphRect(std::int32_t controllerType, std::uint64_t padMask) {
  const ovn::Controller* controller = ovn::Controller::getInstance();
  if (!controller) return noGlyphRect();
  // The current pad is asked, but the type comes from the caller, so the picture can belong to
  // another family than the pad in use.
  const std::int32_t index =
      bindingOrNone(controller->getBinding(currentPad(*controller), controllerType, translatePadButtonMask(padMask)));
  return getPadTableGlyphRect(controllerType, index);
}

ovn::ButtonIconRect getKeyGlyphRect(std::uint32_t code, std::int32_t deviceKind) {
  // Stays the empty rectangle unless a binding of kind 1 or 2 is met; the loop has no break, so a
  // later one replaces it.
  ovn::ButtonIconRect rect;
  const ovn::CPAD* pad = ovn::CPAD::getInstance();
  if (!pad) return rect;
  ovn::SimpleVector<ovn::CPADAssignment> bindings;
  pad->getAssignment(code, bindings, deviceKind);
  for (const ovn::CPADAssignment& binding : bindings) {
    if (binding.kind == 1) {
      if (binding.value == kLeftStickMask) {
        rect = keyHelpCell(4, 7);
      } else if (binding.value == kRightStickMask) {
        rect = keyHelpCell(5, 7);
      } else {
        rect = getInputGlyphRect(binding.value, 0);
      }
    } else if (binding.kind == 2) {
      rect = keyBindingGlyph(binding.value);
    }
  }
  return rect;
}

void getKeyGlyphRects(KeyGlyphRects& out, std::uint32_t code) {
  // Only count is reset; rectangles from an earlier call remain in the array, so callers must read
  // no further than count.
  out.count = 0;
  const ovn::CPAD* pad = ovn::CPAD::getInstance();
  if (!pad) return;
  ovn::SimpleVector<ovn::CPADAssignment> bindings;
  pad->getAssignment(code, bindings, 1);
  for (const ovn::CPADAssignment& binding : bindings) {
    if (out.count >= kKeyGlyphRectCapacity) break;
    if (binding.kind == 1) {
      out.rects[out.count++] = getInputGlyphRect(binding.value, 0);
    } else if (binding.kind == 2) {
      out.rects[out.count++] = keyBindingGlyph(binding.value);
    }
  }
}

ovn::ButtonIconRect getDirectionGlyphRect(std::int32_t direction) {
  const ovn::CPAD* pad = ovn::CPAD::getInstance();
  if (!pad || direction < 0) return {};
  return getStickGlyphRect(static_cast<std::int32_t>(pad->getWorkWord(direction)));
}

ovn::ButtonIconRect getStickGlyphRect(std::int32_t stick) {
  if (stick == 0) return keyHelpCell(4, 7);
  if (stick == 1) return keyHelpCell(5, 7);
  return {};
}

ovn::ButtonIconRect getPadStickGlyphRect(std::int32_t controllerType, std::int32_t stick) {
  if (controllerType == kPadTypeKeyboard || (stick != 0 && stick != 1)) return {};
  // Entries 16 and 17 are (4, 7) and (5, 7) in all three pad tables, the same cells
  // getStickGlyphRect gives; an unknown type yields the no-glyph cell.
  return getPadTableGlyphRect(controllerType, stick == 0 ? 16 : 17);
}

float getButtonWidthFactor(std::uint32_t) { return 1.0f; }

std::uint32_t getButtonLTextHash() { return ovn::crc32String("SYS_COMMON_BUTTON_L_pc"); }
std::uint32_t getButtonRTextHash() { return ovn::crc32String("SYS_COMMON_BUTTON_R_pc"); }

}  // namespace vask
