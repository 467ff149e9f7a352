#include "game/ui/menu_input.h"

#include "engine/app/cpad.h"
#include "engine/app/frame_loop.h"
#include "engine/input/controller.h"
#include "engine/input/pad_buttons.h"
#include "game/sound/sound_manager.h"

namespace vask {

const std::int32_t MENU_KEY_CODES[kMenuKeyCount] = {
    0x10002, 0x10003, 0x10004, 0x10005, 0x10006, 0x10007, 0x10008,
    0x10009, 0x1000a, 0x1000b, 0x1000d, 0x1000e, 26,      27,
};

const char* const UI_SOUND_CUES[kUiSoundCount] = {
    "",
    "SYS_SELECT_TITLE",
    "SYS_CURSOLE_TITLE",
    "SYS_CURSOLE",
    "SYS_SELECT_MENU",
    "SYS_PAGE",
    "SYS_SELECT",
    "SYS_CANCEL",
    "SYS_WARN",
    "SYS_PAUSE",
    "SYS_MISSION_START",
    "SYS_MISSION_SUCCESS",
    "SYS_MISSION_FAILURE",
    "SYS_MESSAGE_GOOD",
    "SYS_MESSAGE_NORM",
    "SYS_MESSAGE_WARN",
    "SYS_COUNTDOWN",
    "SYS_COUNTDOWN_ZERO",
    "SYS_LEVELUP",
    "SYS_HUD_MESSAGE_ON",
    "SYS_HUD_MESSAGE_OFF",
    "SYS_RSLT_KO",
    "SYS_RSLT_COUNT",
    "SYS_RSLT_CATEGORY",
    "SYS_RSLT_RANK",
    "SYS_RSLT_RESULT",
    "SYS_DRV_GAUGE_MAX",
    "SYS_RSLT_LVUP",
    "SYS_SELECT",
    "SYS_SELECT",
    "SYS_CANCEL",
    "SYS_SELECT",
    "SYS_SELECT",
    "SYS_SELECT",
    "SYS_SELECT",
    "SYS_RSLT_MENU",
    "SYS_RSLT_EX",
    "SYS_RSLT_A",
    "SYS_RSLT_B",
    "SYS_RSLT_C",
    "SYS_RSLT_D",
    "SYS_RSLT_TOTAL_EX",
    "SYS_RSLT_TOTAL_A",
    "SYS_RSLT_TOTAL_B",
    "SYS_RSLT_TOTAL_C",
    "SYS_RSLT_TOTAL_D",
    "SYS_RSLT_GETITEM",
    "SYS_RSLT_GETSKILL",
    "SYS_CHALLENGE_START",
    "SYS_CHALLENGE_CLEAR",
    "SYS_SUPPORT_CUTIN",
    "SYS_SAVE",
    "",
};

namespace {

constexpr std::uint64_t kAllInputs = ~std::uint64_t{0};

// Every answer a scene gave a key (noteMenuAnswer), and the frame of the
// last one.
std::uint64_t answers = 0;
std::uint64_t answerFrame = 0;
constexpr std::int32_t kSoundWarn = 8;

void countAnswer() {
  ++answers;
  answerFrame = ovn::currentFrame();
}

// A press no answer had met when a page read its keys: its frame and the
// answer count then.
bool refusalPending = false;
std::uint64_t pendingFrame = 0;
std::uint64_t pendingAnswers = 0;
constexpr std::uint64_t kRefusalFrames = 2;

void resolvePendingRefusal() {
  if (!refusalPending) return;
  const std::uint64_t frame = ovn::currentFrame();
  if (frame == pendingFrame) return;
  refusalPending = false;
  if (answers == pendingAnswers && frame <= pendingFrame + kRefusalFrames) playUiSound(kSoundWarn);
}

bool isMenuKeyIndex(std::int32_t index) { return index >= 0 && index < kMenuKeyCount; }
bool isState(std::int32_t state) { return state >= kMenuRepeat && state <= kMenuReleased; }

std::int32_t menuInputCurrentPad(const ovn::Controller& controller) {
  return static_cast<std::int32_t>(controller.getCurrentPad());
}

// One pad's mask test through the pad layer. The menu form folds the d-pad
// and the stick into the direction bits; the plain form also lets the
// keyboard pad's stick keys (W A S D) through, which the menu form leaves
// to its arrow keys. The auto-repeat state includes the press.
bool maskOnPad(const ovn::CPAD& cpad, std::int32_t pad, std::uint64_t mask, std::int32_t state) {
  const auto test = [&](bool menu) {
    switch (state) {
      case kMenuRepeat:
        return cpad.isRepeatMask(pad, mask, menu) || cpad.isTriggerMask(pad, mask, menu);
      case kMenuPressed:
        return cpad.isTriggerMask(pad, mask, menu);
      case kMenuHeld:
        return cpad.isHoldMask(pad, mask, menu);
      default:
        return cpad.isReleaseMask(pad, mask, menu);
    }
  };
  return test(true) || test(false);
}

// Without the pad layer the controller's slots are read as they are: the
// state word of a slot, the auto-repeat state including the press.
std::uint64_t slotWord(const ovn::Controller::PadSlot& slot, std::int32_t state) {
  switch (state) {
    case kMenuRepeat:
      return slot.pressed | slot.repeat;
    case kMenuPressed:
      return slot.pressed;
    case kMenuHeld:
      return slot.held;
    default:
      return slot.released;
  }
}

// The direction bits of a mask with the d-pad and the other direction bits
// that the pad layer folds into them.
std::uint64_t foldDirections(std::uint64_t mask) {
  if (mask & kMenuMaskLeft) mask |= ovn::PAD_KEY_LEFT | ovn::PAD_EX_LEFT;
  if (mask & kMenuMaskRight) mask |= ovn::PAD_KEY_RIGHT | ovn::PAD_EX_RIGHT;
  if (mask & kMenuMaskUp) mask |= ovn::PAD_KEY_UP | ovn::PAD_EX_UP;
  if (mask & kMenuMaskDown) mask |= ovn::PAD_KEY_DOWN | ovn::PAD_EX_DOWN;
  return mask;
}

bool slotsActive(const ovn::Controller& controller, std::uint64_t bits, std::int32_t state) {
  const std::int32_t pad = menuInputCurrentPad(controller);
  if (slotWord(controller.slot(pad), state) & bits) return true;
  return pad != 0 && (slotWord(controller.slot(0), state) & bits) != 0;
}

// A menu key in a state: through the pad layer, or without it with the
// keyboard pad's fixed mask of the key's code.
bool keyActive(std::int32_t index, std::int32_t state) {
  resolvePendingRefusal();
  const ovn::Controller* controller = ovn::Controller::getInstance();
  if (!controller || !isMenuKeyIndex(index)) return false;
  const std::uint32_t code = static_cast<std::uint32_t>(MENU_KEY_CODES[index]);
  if (const ovn::CPAD* cpad = ovn::CPAD::getInstance()) {
    switch (state) {
      case kMenuRepeat:
        return cpad->isRepeat(-1, code) || cpad->isTrigger(-1, code);
      case kMenuPressed:
        return cpad->isTrigger(-1, code);
      default:
        return cpad->isRelease(-1, code & 0xFFFF, (code & ovn::CPAD::kMenuCode) != 0);
    }
  }
  const std::uint64_t bits = ovn::CPAD::getKeyboardMask(code);
  return bits != 0 && slotsActive(*controller, bits, state);
}

}  // namespace

bool checkMenuInput(std::uint64_t mask, std::int32_t state) {
  resolvePendingRefusal();
  const ovn::Controller* controller = ovn::Controller::getInstance();
  if (!controller || !isState(state)) return false;
  if (const ovn::CPAD* cpad = ovn::CPAD::getInstance()) {
    const std::int32_t pad = menuInputCurrentPad(*controller);
    return maskOnPad(*cpad, pad, mask, state) || (pad != 0 && maskOnPad(*cpad, 0, mask, state));
  }
  return slotsActive(*controller, foldDirections(mask), state);
}

bool isMenuUp(std::int32_t state) { return checkMenuInput(kMenuMaskUp, state); }
bool isMenuDown(std::int32_t state) { return checkMenuInput(kMenuMaskDown, state); }
bool isMenuLeft(std::int32_t state) { return checkMenuInput(kMenuMaskLeft, state); }
bool isMenuRight(std::int32_t state) { return checkMenuInput(kMenuMaskRight, state); }
bool isMenuTabPrevious(std::int32_t state) { return checkMenuInput(kMenuMaskTabPrevious, state); }
bool isMenuTabNext(std::int32_t state) { return checkMenuInput(kMenuMaskTabNext, state); }

bool isMenuKeyTriggered(std::int32_t index) { return keyActive(index, kMenuPressed); }
bool isMenuKeyRepeated(std::int32_t index) { return keyActive(index, kMenuRepeat); }
bool isMenuKeyReleased(std::int32_t index) { return keyActive(index, kMenuReleased); }

bool anyOtherMenuInputTriggered(bool pressed, std::int32_t index) {
  const std::int32_t state = pressed ? kMenuPressed : kMenuRepeat;
  if (keyActive(index, state)) return false;
  return checkMenuInput(kAllInputs, state);
}

const char* uiSoundName(std::int32_t index) {
  if (index < 0 || index >= kUiSoundCount || !*UI_SOUND_CUES[index]) return nullptr;
  return UI_SOUND_CUES[index];
}

namespace {
UiSoundEcho uiSoundEcho = nullptr;
}  // namespace

void setUiSoundEcho(UiSoundEcho echo) { uiSoundEcho = echo; }

void noteMenuAnswer() { countAnswer(); }

void refuseUntakenPress() {
  resolvePendingRefusal();
  // A press something answered earlier in this frame (another reader of the
  // keys, such as a talk over the page) is answered already.
  if (answers != 0 && answerFrame == ovn::currentFrame()) return;
  if (refusalPending || !checkMenuInput(kAllInputs, kMenuPressed)) return;
  refusalPending = true;
  pendingFrame = ovn::currentFrame();
  pendingAnswers = answers;
}

void playUiSound(std::int32_t index) {
  if (index <= 0 || index >= kUiSoundCount) return;
  countAnswer();
  if (uiSoundEcho && *UI_SOUND_CUES[index]) uiSoundEcho(UI_SOUND_CUES[index]);
  // The empty last entry reaches the sound manager, which plays nothing
  // for it.
  if (SoundManager* sound = SoundManager::getInstance()) sound->playSystemSe(UI_SOUND_CUES[index]);
}

}  // namespace vask
