/*
 * Answers button, stick and key-configuration questions for the game by translating action codes
 * into button masks and testing them against the Controller's pad slots, where slot 0 is the
 * keyboard pad. The CPADWork table holds the player's masks and keys, while fixed tables here give
 * the keyboard pad's masks and the binding index of each code. create builds the table and the
 * controller, publishes the instance and then hooks update into WindowSettings. update refreshes
 * the controller before it decides whether keyboard or pad is in use, and the queries read the
 * slot state left by that refresh.
 */
#include "engine/app/cpad.h"

#include <atomic>
#include <bit>
#include <cstring>
#include <new>

#include "engine/app/timer.h"
#include "engine/app/window_settings.h"
#include "engine/core/memory.h"
#include "engine/input/controller.h"
#include "engine/input/keyboard.h"
#include "engine/input/pad_buttons.h"
#include "engine/input/xemu_pad.h"

namespace ovn {
namespace {

std::atomic<CPAD*> cpadInstance{nullptr};

constexpr std::uint32_t kNormalCodes = CPADWork::kPadMasks;
constexpr std::uint32_t kMenuCodes = CPADWork::kMenuMasks;

// The keyboard pad's mask and the shown key's binding index of each code.
constexpr std::uint64_t kKeyboardMasks[kNormalCodes] = {
    0,          0,          0,          0,          0,          0,         0,
    0,          PAD_SQUARE, PAD_TRIANGLE, PAD_CROSS, PAD_R2,    PAD_CIRCLE, PAD_R,
    PAD_KEY_EXTRA0, PAD_KEY_EXTRA1, PAD_KEY_EXTRA2, PAD_KEY_EXTRA3, PAD_L, PAD_L2, PAD_KEY_UP,
    PAD_KEY_DOWN, PAD_KEY_LEFT, PAD_KEY_RIGHT, PAD_R3,   PAD_L3,    PAD_START, PAD_SELECT,
};
// Maps a normal code to its entry in CPADWork::keys, in the same code order as kKeyboardMasks.
// Code 10, the cross button, gives index 1, so its key is keys[1].
constexpr std::uint8_t kBindingIndexes[kNormalCodes] = {
    19, 18, 17, 16, 23, 22, 21, 20, 0, 3, 1, 7, 2, 5, 32, 33, 34, 35, 4, 6, 15, 14, 12, 13, 11, 10, 9, 8,
};
constexpr std::uint64_t kMenuKeyboardMasks[kMenuCodes] = {
    PAD_KEY_EXTRA6,  PAD_KEY_EXTRA7,  PAD_MENU_CROSS,    PAD_MENU_CIRCLE, PAD_MENU_CIRCLE,
    PAD_MENU_TRIANGLE, PAD_MENU_CROSS, PAD_KEY_EXTRA4,   PAD_KEY_EXTRA5,  PAD_MENU_SQUARE,
    PAD_MENU_TRIANGLE, PAD_SELECT,    PAD_SELECT,        PAD_MENU_SQUARE, PAD_MENU_SQUARE,
};
// Must stay in step with kMenuKeyboardMasks. Several menu codes share one button and therefore one
// key: codes 3 and 4 are both PAD_MENU_CIRCLE and both give 28.
constexpr std::uint8_t kMenuBindingIndexes[kMenuCodes] = {4, 5, 29, 28, 28, 30, 29, 36, 37, 31, 30, 8, 8, 31, 31};

// Keys that never count as keyboard use: language, media, Windows and
// power keys.
constexpr std::uint8_t kIgnoredKeys[] = {
    0x56, 0x64, 0x65, 0x66, 0x70, 0x73, 0x79, 0x7B, 0x7D, 0x7E, 0x8D, 0x90, 0x91, 0x93, 0x94, 0x95, 0x96, 0x97, 0x99, 0xA4,
    0xAE, 0xB0, 0xB2, 0xB3, 0xDB, 0xDC, 0xDD, 0xDE, 0xDF, 0xE3, 0xE5, 0xE6, 0xE7, 0xE8, 0xE9, 0xEA, 0xEB, 0xEC, 0xED,
};
static_assert(sizeof kIgnoredKeys == 39);

// The keys the key configuration knows, ascending; entry 0 is never
// matched.
constexpr std::uint8_t kAssignableTable[] = {
    0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0A, 0x0B, 0x0C, 0x0D, 0x0E, 0x0F, 0x10, 0x11,
    0x12, 0x13, 0x14, 0x15, 0x16, 0x17, 0x18, 0x19, 0x1A, 0x1B, 0x1C, 0x1D, 0x1E, 0x1F, 0x20, 0x21, 0x22, 0x23,
    0x24, 0x25, 0x26, 0x27, 0x28, 0x29, 0x2A, 0x2B, 0x2C, 0x2D, 0x2E, 0x2F, 0x30, 0x31, 0x32, 0x33, 0x34, 0x35,
    0x36, 0x37, 0x38, 0x39, 0x3A, 0x3B, 0x3C, 0x3D, 0x3E, 0x3F, 0x40, 0x41, 0x42, 0x43, 0x44, 0x45, 0x46, 0x47,
    0x48, 0x49, 0x4A, 0x4B, 0x4C, 0x4D, 0x4E, 0x4F, 0x50, 0x51, 0x52, 0x53, 0x56, 0x57, 0x58, 0x64, 0x65, 0x66,
    0x70, 0x73, 0x79, 0x7B, 0x7D, 0x7E, 0x8D, 0x90, 0x91, 0x92, 0x93, 0x95, 0x96, 0x97, 0x99, 0x9C, 0x9D, 0xA0,
    0xA1, 0xA2, 0xA4, 0xAE, 0xB0, 0xB2, 0xB3, 0xB5, 0xB7, 0xB8, 0xC5, 0xC7, 0xC8, 0xC9, 0xCB, 0xCD, 0xCF, 0xD0,
    0xD1, 0xD2, 0xD3, 0xDB, 0xDC, 0xDD, 0xDE, 0xDF, 0xE3, 0xE5, 0xE6, 0xE7, 0xE8, 0xE9, 0xEA, 0xEB, 0xEC, 0xED,
};
static_assert(sizeof kAssignableTable == 144);

bool isIgnoredKey(std::uint32_t scanCode) {
  for (std::uint8_t k : kIgnoredKeys) {
    if (k == scanCode) return true;
  }
  return false;
}

// Narrower than kAssignableTable: 0x0E and 0x1C are in that table but refused here.
// pollAssignInput still counts such a key as held, it just can't choose it.
bool isAssignable(std::uint8_t s) {
  if ((s >= 0x02 && s <= 0x0D) || (s >= 0x0F && s <= 0x1B) || (s >= 0x1D && s <= 0x42) || (s >= 0x47 && s <= 0x53)) {
    return true;
  }
  switch (s) {
    case 0x7D: case 0x92: case 0x9D: case 0xB5: case 0xB8: case 0xC7: case 0xC8: case 0xC9:
    case 0xCB: case 0xCD: case 0xCF: case 0xD0: case 0xD1: case 0xD3: return true;
    default: return false;
  }
}

constexpr std::uint8_t kEscape = 0x01;
constexpr std::uint64_t kStickDirections = PAD_LS_LEFT | PAD_LS_RIGHT | PAD_LS_DOWN | PAD_LS_UP;

// The raw button word of the device a pad slot claimed.
std::uint64_t deviceButtons(const Controller& controller, std::int32_t pad) {
  const XemuPad* emulated = XemuPad::getInstance();
  return emulated ? emulated->getRawButtons(controller.slot(pad).devicePort) : 0;
}

// Word numbers used by the queries: 0 pressed, 1 released, 2 held, and any other value repeat.
std::uint64_t stateWord(const Controller::PadSlot& slot, std::int32_t word) {
  switch (word) {
    case 0: return slot.pressed;
    case 1: return slot.released;
    case 2: return slot.held;
    default: return slot.repeat;
  }
}

// A plain function, because the hook carries no object. The lookup on each call makes it do
// nothing when no instance is published.
void padUpdate() {
  if (CPAD* pad = CPAD::getInstance()) pad->update();
}

}  // namespace

// ---------------------------------------------------------------- life

CPAD::CPAD(std::int32_t variant) {
  work_ = static_cast<CPADWork*>(memory::allocate(sizeof(CPADWork), "work", 0));
  if (work_) initWork(variant);
  Controller::create();
  Controller* controller = Controller::getInstance();
  // A constructor can't return failure, so it stops early here; create tests the same two
  // conditions and discards the object.
  if (!work_ || !controller) return;
  applyWork();
  // The callback finds the table through getInstance, so a notification that arrives before create
  // has published the instance does nothing.
  controller->onDevicesChanged_ = &CPAD::onDevicesChanged;
  controller->setKeyBindings(work_->keys);
  controller->setPadBindings(static_cast<std::int32_t>(controller->getCurrentPad()), Controller::defaultPadBindings());
}

CPAD::~CPAD() {
  Controller::destroy();
  if (work_) {
    work_->~CPADWork();
    memory::release(work_);
  }
}

void CPAD::create(std::int32_t variant) {
  if (cpadInstance.load(std::memory_order_acquire)) return;
  void* block = memory::allocate(sizeof(CPAD), "CPAD", 0);
  if (!block) return;
  CPAD* pad = new (block) CPAD(variant);
  if (!pad->work_ || !Controller::getInstance()) {
    // Without its table or its controller the layer cannot answer anything.
    pad->~CPAD();
    memory::release(pad);
    return;
  }
  // Published before the hook is installed, so the first padUpdate already finds the instance.
  cpadInstance.store(pad, std::memory_order_release);
  WindowSettings::setPadUpdate(&padUpdate);
}

void CPAD::destroy() {
  // Clearing the pointer first means that a padUpdate running before the hook is removed finds
  // null and does nothing.
  CPAD* pad = cpadInstance.exchange(nullptr, std::memory_order_acq_rel);
  if (!pad) return;
  WindowSettings::setPadUpdate(nullptr);
  pad->~CPAD();
  memory::release(pad);
}

CPAD* CPAD::getInstance() { return cpadInstance.load(std::memory_order_acquire); }

void CPAD::initWork(std::int32_t variant) {
  // The block is raw memory, so the table is constructed in place before resetPadAssignment fills
  // in the assignment for the variant.
  new (work_) CPADWork();
  resetPadAssignment(*work_, variant);
}

// The argument is ignored: every notification applies the current table's key assignment to the
// controller again.
void CPAD::onDevicesChanged(bool) {
  const CPAD* pad = getInstance();
  Controller* controller = Controller::getInstance();
  if (pad && controller) reapplyKeyAssignment(*controller, *pad->work_);
}

// ---------------------------------------------------------------- the work table

bool CPAD::isValidWork(const void* table, std::size_t size) {
  if (!table || size != sizeof(CPADWork)) return false;
  // Works on a copy, so the caller's bytes need no particular alignment and are left unchanged.
  CPADWork work;
  std::memcpy(&work, table, sizeof work);
  // The two sticks, one each (the screens exchange them).
  const bool sticks = (work.moveStick == 0 && work.cameraStick == 1) || (work.moveStick == 1 && work.cameraStick == 0);
  if (!sticks) return false;
  for (std::uint16_t key : work.keys) {
    // Key 0 is accepted without a lookup; any other key must map to a scan code.
    if (key != 0 && Keyboard::scanCodeOf(key) == Keyboard::kUnusedSlot) return false;
  }
  return true;
}

// Checks before copying, so a refused table leaves the current one as it was. After the copy, the
// swap flag and the controller's key bindings are both brought in line with the new table.
bool CPAD::setWork(const void* table, std::size_t size) {
  if (!isValidWork(table, size)) return false;
  std::memcpy(work_, table, sizeof(CPADWork));
  applyWork();
  if (Controller* controller = Controller::getInstance()) controller->setKeyBindings(work_->keys);
  return true;
}

// confirmSwapped_ is derived from the table, so this must run after each change to menuMasks or
// padMasks.
void CPAD::applyWork() {
  // Menu action 3 is the confirm key: when the player's table puts it on
  // the cross button, confirm and cancel are swapped.
  std::uint32_t confirm = work_->menuMasks[3];
  // Menu masks use their own button bits, so the mask is translated to the plain button bit before
  // the comparison. Any other mask is compared unchanged.
  switch (confirm) {
    case PAD_MENU_CIRCLE: confirm = PAD_CIRCLE; break;
    case PAD_MENU_CROSS: confirm = PAD_CROSS; break;
    case PAD_MENU_TRIANGLE: confirm = PAD_TRIANGLE; break;
    case PAD_MENU_SQUARE: confirm = PAD_SQUARE; break;
    default: break;
  }
  // Compares with the player's mask for normal code 10, not with a fixed button. With
  // PAD_MENU_CROSS as confirm and PAD_CROSS in padMasks[10] the result is 1; if padMasks[10] holds
  // PAD_CIRCLE it is 0.
  confirmSwapped_ = confirm == work_->padMasks[10] ? 1 : 0;
}

// The low 16 bits of a code are the index and the kMenuCode flag selects the menu table. An index
// past the end gives mask 0, which matches no button.
std::uint32_t CPAD::getWorkMask(std::uint32_t code) const {
  const std::uint32_t index = code & 0xFFFF;
  if (code & kMenuCode) return index < kMenuCodes ? work_->menuMasks[index] : 0;
  return index < kNormalCodes ? work_->padMasks[index] : 0;
}

// An index out of range gives 0, which is also the real binding index of normal code 8. Callers
// that must tell the two apart check the range first, as getAssignment does.
std::uint32_t CPAD::getBindingIndex(std::uint32_t code) {
  const std::uint32_t index = code & 0xFFFF;
  if (code & kMenuCode) return index < kMenuCodes ? kMenuBindingIndexes[index] : 0;
  return index < kNormalCodes ? kBindingIndexes[index] : 0;
}

// Normal codes 0 to 7 have mask 0, so the keyboard part of codeTest is false for them.
std::uint64_t CPAD::getKeyboardMask(std::uint32_t code) {
  const std::uint32_t index = code & 0xFFFF;
  if (code & kMenuCode) return index < kMenuCodes ? kMenuKeyboardMasks[index] : 0;
  return index < kNormalCodes ? kKeyboardMasks[index] : 0;
}

std::uint32_t CPAD::getWorkWord(std::int32_t i) const {
  if (i < 0 || i >= CPADWork::kWords) return 0;
  std::uint32_t word;
  // Copies four bytes instead of casting the pointer, which avoids reading the table through an
  // unrelated type. Word 3 is bytes 12 to 15.
  std::memcpy(&word, reinterpret_cast<const std::uint8_t*>(work_) + 4 * i, sizeof word);
  return word;
}

// Clears the list first, so a code out of range leaves it empty; a valid code gives exactly one
// entry. Its first value is 2 for a key and 1 for a pad mask, and mode 2 asks for the key even
// while the pad is in use. Code 10 with the keyboard active gives {2, keys[1]}.
void CPAD::getAssignment(std::uint32_t code, SimpleVector<CPADAssignment>& list, std::int32_t mode) const {
  list.clear();
  const std::uint32_t index = code & 0xFFFF;
  if (index >= ((code & kMenuCode) ? kMenuCodes : kNormalCodes)) return;
  if (keyboardActive_ || mode == 2) {
    list.push({2, work_->keys[getBindingIndex(code)]});
  } else {
    list.push({1, getWorkMask(code)});
  }
}

// ---------------------------------------------------------------- queries

bool CPAD::maskTest(std::int32_t word, std::int32_t pad, std::uint64_t m, bool menuTable) const {
  const Controller* controller = Controller::getInstance();
  if (!controller) return false;
  // A negative pad stands for the controller's current pad.
  if (pad < 0) pad = static_cast<std::int32_t>(controller->getCurrentPad());
  if (pad >= Controller::kSlotCount) return false;
  const bool focused = controller->focusOwner_ == controller->reader_;
  const std::uint64_t s = stateWord(controller->slot(pad), word);

  // In the menu table, a stick bit in the mask asks for a direction that other buttons can also
  // give. On pad 1, PAD_LS_LEFT is answered by a state holding only PAD_KEY_LEFT: c becomes 1
  // although s & m is 0.
  std::uint32_t c = 0;
  if (menuTable) {
    // The keyboard pad's menu directions come only from its arrow keys.
    const bool keyboard = pad == 0;
    const std::uint64_t left = PAD_EX_LEFT | (keyboard ? 0 : PAD_KEY_LEFT);
    const std::uint64_t right = PAD_EX_RIGHT | (keyboard ? 0 : PAD_KEY_RIGHT);
    const std::uint64_t down = PAD_EX_DOWN | (keyboard ? 0 : PAD_KEY_DOWN);
    const std::uint64_t up = PAD_EX_UP | (keyboard ? 0 : PAD_KEY_UP);
    if ((m & PAD_LS_LEFT) && focused && (s & left)) c |= 1;
    if ((m & PAD_LS_RIGHT) && focused && (s & right)) c |= 2;
    if ((m & PAD_LS_DOWN) && focused && (s & down)) c |= 4;
    if ((m & PAD_LS_UP) && focused && (s & up)) c |= 8;
    // Stops here so the keyboard pad's stick bits can't answer a menu direction. The mask with all
    // bits set goes on to the general test, where any button counts.
    if (keyboard && (m & kStickDirections) && m != ~std::uint64_t{0}) return c != 0;
  }
  if (!focused) {
    // While another reader owns the input, only the four system buttons get
    // through (and not to the debug menu's owner 1).
    const bool system = m == PAD_SELECT || m == PAD_START || m == PAD_L || m == PAD_R;
    if (controller->focusOwner_ == 1 || !system) return false;
  }
  return c != 0 || (s & m) != 0;
}

bool CPAD::codeTest(std::int32_t word, std::int32_t pad, std::uint32_t code) const {
  const std::uint32_t index = code & 0xFFFF;
  const bool menu = (code & kMenuCode) != 0;
  if (index >= (menu ? kMenuCodes : kNormalCodes)) return false;
  const Controller* controller = Controller::getInstance();
  if (!controller) return false;
  if (pad < 0) pad = static_cast<std::int32_t>(controller->getCurrentPad());
  const std::uint64_t keyboardMask = menu ? kMenuKeyboardMasks[index] : kKeyboardMasks[index];
  // The player's pad table is tried first, then the keyboard pad with its fixed mask. A query for
  // pad 1 is therefore also answered by the keyboard, while a query for pad 0 tests the keyboard
  // pad only.
  if (pad != 0 && maskTest(word, pad, getWorkMask(code), menu)) return true;
  return maskTest(word, 0, keyboardMask, menu);
}

bool CPAD::isTrigger(std::int32_t pad, std::uint32_t code) const { return codeTest(0, pad, code); }
bool CPAD::isHold(std::int32_t pad, std::uint32_t code) const { return codeTest(2, pad, code); }
bool CPAD::isRepeat(std::int32_t pad, std::uint32_t code) const { return codeTest(3, pad, code); }
// Takes a table index and a flag where its siblings take a code. Upper bits of index are dropped,
// so only menuTable selects the table.
bool CPAD::isRelease(std::int32_t pad, std::uint32_t index, bool menuTable) const {
  return codeTest(1, pad, (index & 0xFFFF) | (menuTable ? kMenuCode : 0));
}

// The mask queries test just the given pad, without the keyboard fallback of the code queries.
bool CPAD::isTriggerMask(std::int32_t pad, std::uint64_t mask, bool menu) const { return maskTest(0, pad, mask, menu); }
bool CPAD::isReleaseMask(std::int32_t pad, std::uint64_t mask, bool menu) const { return maskTest(1, pad, mask, menu); }
bool CPAD::isHoldMask(std::int32_t pad, std::uint64_t mask, bool menu) const { return maskTest(2, pad, mask, menu); }
bool CPAD::isRepeatMask(std::int32_t pad, std::uint64_t mask, bool menu) const { return maskTest(3, pad, mask, menu); }

// ---------------------------------------------------------------- keyboard or pad

std::int32_t CPAD::countKeyboardKeys(std::int32_t which) const {
  const Controller* controller = Controller::getInstance();
  // For the pad the result is only 0 or 1, not a number of buttons.
  if (which == 1) {
    return controller && deviceButtons(*controller, static_cast<std::int32_t>(controller->getCurrentPad())) != 0;
  }
  const Keyboard* keyboard = Keyboard::getInstance();
  if (!keyboard) return 0;
  const std::uint8_t* raw = keyboard->getRaw();
  std::int32_t count = 0;
  for (std::uint32_t s = 1; s <= 237; ++s) {
    // Bit 0x80 of a raw byte marks the key as down.
    if ((raw[s] & 0x80) && !isIgnoredKey(s)) ++count;
  }
  return count;
}

// 4 is the answer whenever no device can be named: no controller, a pad past the last slot, a slot
// without a port, or a port with no device.
std::int32_t CPAD::getControllerType(std::int32_t pad) {
  const Controller* controller = Controller::getInstance();
  if (!controller) return 4;
  if (pad < 0) pad = static_cast<std::int32_t>(controller->getCurrentPad());
  if (pad >= Controller::kSlotCount) return 4;
  const XemuPad* emulated = XemuPad::getInstance();
  const std::int32_t port = controller->slot(pad).devicePort;
  if (port < 0 || !emulated || emulated->getKind(port) == InputDeviceKind::None) return 4;
  return controller->getPadKind(pad);
}

bool CPAD::isAnyInput() const { return countKeyboardKeys(0) != 0 || countKeyboardKeys(1) != 0; }

void CPAD::update() { update(getGameDeltaTime()); }

// The controller is updated first because the decision below reads slot 1's axes as this frame
// left them.
void CPAD::update(float dt) {
  Controller* controller = Controller::getInstance();
  if (!controller) return;
  controller->update(dt);
  // With no device connected the keyboard is chosen even if no key is down.
  if (controller->getDeviceCount() == 0) {
    keyboardActive_ = 1;
    return;
  }
  const Controller::PadSlot& pad1 = controller->slot(1);
  bool padUsed = deviceButtons(*controller, 1) != 0;
  for (const PadAxis& axis : pad1.axes) padUsed = padUsed || axis.value != 0;
  // The pad wins when both are used, and with no input the last choice stays. Holding a stick and
  // a key gives 0, releasing both keeps 0, and a key alone then gives 1.
  if (padUsed) {
    keyboardActive_ = 0;
  } else if (countKeyboardKeys(0) != 0) {
    keyboardActive_ = 1;
  }
}

// ---------------------------------------------------------------- sticks

bool CPAD::isStickFlick(std::int32_t pad, std::int32_t stick) const {
  const Controller* controller = Controller::getInstance();
  // A flick on the keyboard pad counts for whichever pad was asked.
  return controller && (controller->isStickFlick(0, stick) || controller->isStickFlick(pad, stick));
}

// Only pad 1 falls back to the keyboard, and only when both of its axes are at rest, so the
// returned pair comes from a single device. Null without a controller.
const PadAxis* CPAD::getStick(std::int32_t pad, std::int32_t stick) const {
  const Controller* controller = Controller::getInstance();
  if (!controller) return nullptr;
  const PadAxis* own = controller->getStick(pad, stick);
  if (pad != 1 || own[0].value != 0 || own[1].value != 0) return own;
  const PadAxis* keys = controller->getStick(0, stick);
  return keys[0].value != 0 || keys[1].value != 0 ? keys : own;
}

// Falls back for each axis separately, unlike getStick. With pad 1 at 0.5 on one axis and 0 on the
// other, the first value comes from the pad and the second from the keyboard.
float CPAD::getStickAxis(std::int32_t pad, std::int32_t stick, std::int32_t axis) const {
  const Controller* controller = Controller::getInstance();
  if (!controller) return 0.0f;
  const float own = controller->getStickAxis(pad, stick, axis);
  if (pad != 1 || own != 0.0f) return own;
  return controller->getStickAxis(0, stick, axis);
}

// ---------------------------------------------------------------- key configuration

std::int32_t CPAD::pollAssignInput(std::int32_t mode) const {
  const Keyboard* keyboard = Keyboard::getInstance();
  const std::uint8_t* raw = keyboard ? keyboard->getRaw() : nullptr;
  // Tested before anything else in both modes, so Escape ends the poll even while other inputs are
  // held.
  if (raw && (raw[kEscape] & 0x80)) return kPollEscape;
  const Controller* controller = Controller::getInstance();
  if (mode == 1) {
    for (std::int32_t n = 0; n < 8; ++n) {
      // Mouse buttons are returned above the scan codes of the key table: button 2 gives 0xF2.
      // They are tried before the keyboard state is needed, so they work without a keyboard.
      if (controller && controller->isMouseButtonTriggered(n)) return 0xF0 + n;
    }
    if (!raw) return kPollNothing;
    std::int32_t held = 0;
    std::int32_t chosen = -1;
    for (std::size_t i = 1; i < sizeof kAssignableTable; ++i) {
      const std::uint8_t s = kAssignableTable[i];
      // A key reported as a held alias is skipped, so it doesn't raise the count and turn a single
      // key into several.
      if (!(raw[s] & 0x80) || Keyboard::isHeldAlias(raw, s)) continue;
      ++held;
      if (isAssignable(s)) chosen = s;
    }
    if (held == 0) return kPollNothing;
    // kPollSeveral also covers one held key that can't be assigned. 0x1E alone returns 0x1E, 0x1E
    // with 0x0E gives a count of 2, and 0x0E alone leaves chosen at -1; the last two both give
    // kPollSeveral.
    return held == 1 && chosen >= 0 ? chosen : kPollSeveral;
  }
  const std::uint64_t buttons =
      controller ? deviceButtons(*controller, static_cast<std::int32_t>(controller->getCurrentPad())) : 0;
  if (buttons == 0) return kPollNothing;
  if (std::popcount(buttons) > 1) return kPollSeveral;
  // Exactly one bit is set at this point, and its position is the result: a button word of 0x40
  // returns 6.
  return std::countr_zero(buttons);
}

}  // namespace ovn
