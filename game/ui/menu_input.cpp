#include "game/ui/menu_input.h"

#include "engine/input/controller.h"
#include "engine/input/pad_buttons.h"
#include "game/sound/sound_manager.h"

namespace vask {
namespace {

bool readBits(std::uint64_t bits, std::int32_t state) {
  const ovn::Controller* controller = ovn::Controller::getInstance();
  if (!controller) return false;
  const ovn::Controller::PadSlot& slot = controller->slot(static_cast<std::int32_t>(controller->getCurrentPad()));
  switch (state) {
    case kMenuRepeat:
      return ((slot.pressed | slot.repeat) & bits) != 0;
    case kMenuPressed:
      return (slot.pressed & bits) != 0;
    case kMenuHeld:
      return (slot.held & bits) != 0;
    case kMenuReleased:
      return (slot.released & bits) != 0;
    default:
      return false;
  }
}

struct UiSound {
  std::int32_t index;
  const char* name;
};
constexpr UiSound kUiSounds[] = {
    {3, "SYS_CURSOLE"},        {4, "SYS_SELECT_MENU"},      {5, "SYS_PAGE"},
    {6, "SYS_SELECT"},         {7, "SYS_CANCEL"},           {8, "SYS_WARN"},
    {9, "SYS_PAUSE"},          {16, "SYS_COUNTDOWN"},       {17, "SYS_COUNTDOWN_ZERO"},
    {18, "SYS_LEVELUP"},       {22, "SYS_RSLT_COUNT"},      {23, "SYS_RSLT_CATEGORY"},
    {24, "SYS_RSLT_RANK"},     {25, "SYS_RSLT_RESULT"},     {26, "SYS_DRV_GAUGE_MAX"},
    {27, "SYS_RSLT_LVUP"},     {28, "SYS_SELECT"},          {29, "SYS_SELECT"},
    {30, "SYS_CANCEL"},        {31, "SYS_SELECT"},          {32, "SYS_SELECT"},
    {33, "SYS_SELECT"},        {34, "SYS_SELECT"},          {35, "SYS_RSLT_MENU"},
    {36, "SYS_RSLT_EX"},       {37, "SYS_RSLT_A"},          {38, "SYS_RSLT_B"},
    {39, "SYS_RSLT_C"},        {40, "SYS_RSLT_D"},          {41, "SYS_RSLT_TOTAL_EX"},
    {42, "SYS_RSLT_TOTAL_A"},  {43, "SYS_RSLT_TOTAL_B"},    {44, "SYS_RSLT_TOTAL_C"},
    {45, "SYS_RSLT_TOTAL_D"},  {46, "SYS_RSLT_GETITEM"},    {47, "SYS_RSLT_GETSKILL"},
    {48, "SYS_CHALLENGE_START"}, {49, "SYS_CHALLENGE_CLEAR"}, {50, "SYS_SUPPORT_CUTIN"},
    {51, "SYS_SAVE"}};
constexpr std::int32_t kSystemSheet = 0;

}  // namespace

// The keyboard's arrow keys drive the EX directions (a pad's d-pad drives
// them beside its own bits).
bool isMenuUp(std::int32_t state) { return readBits(ovn::PAD_KEY_UP | ovn::PAD_LS_UP | ovn::PAD_EX_UP, state); }
bool isMenuDown(std::int32_t state) { return readBits(ovn::PAD_KEY_DOWN | ovn::PAD_LS_DOWN | ovn::PAD_EX_DOWN, state); }
bool isMenuLeft(std::int32_t state) { return readBits(ovn::PAD_KEY_LEFT | ovn::PAD_LS_LEFT | ovn::PAD_EX_LEFT, state); }
bool isMenuRight(std::int32_t state) {
  return readBits(ovn::PAD_KEY_RIGHT | ovn::PAD_LS_RIGHT | ovn::PAD_EX_RIGHT, state);
}

bool isMenuTabPrevious(std::int32_t state) { return readBits(ovn::PAD_L, state); }
bool isMenuTabNext(std::int32_t state) { return readBits(ovn::PAD_R, state); }

namespace {
// The pad bits of menu key index; 0 for a key without a binding.
std::uint64_t menuKeyBits(std::int32_t index) {
  switch (index) {
    case 0:
    case 4:
      return ovn::PAD_MENU_CROSS;
    case 1:
    case 2:
      return ovn::PAD_MENU_CIRCLE;
    case kMenuKeyAuto:
      return ovn::PAD_MENU_TRIANGLE;
    case kMenuKeySkip:
      return ovn::PAD_KEY_EXTRA5;
    case kMenuKeyBacklog:
      return ovn::PAD_MENU_SQUARE;
    default:
      return 0;
  }
}
}  // namespace

bool isMenuKeyTriggered(std::int32_t index) {
  const std::uint64_t bits = menuKeyBits(index);
  return bits != 0 && readBits(bits, kMenuPressed);
}

bool isMenuKeyReleased(std::int32_t index) {
  const std::uint64_t bits = menuKeyBits(index);
  return bits != 0 && readBits(bits, kMenuReleased);
}

bool anyOtherMenuInputTriggered(bool pressed, std::int32_t index) {
  const ovn::Controller* controller = ovn::Controller::getInstance();
  if (!controller) return false;
  const std::uint64_t others = ~menuKeyBits(index);
  const auto active = [pressed, others](const ovn::Controller::PadSlot& slot) {
    const std::uint64_t word = pressed ? slot.pressed : (slot.pressed | slot.repeat);
    return (word & others) != 0;
  };
  return active(controller->slot(static_cast<std::int32_t>(controller->getCurrentPad()))) ||
         active(controller->slot(0));
}

const char* uiSoundName(std::int32_t index) {
  for (const UiSound& sound : kUiSounds) {
    if (sound.index == index) return sound.name;
  }
  return nullptr;
}

void playUiSound(std::int32_t index) {
  const char* name = uiSoundName(index);
  SoundManager* sound = SoundManager::getInstance();
  if (!name || !sound) return;
  sound->playCueByName(kSystemSheet, name, nullptr, 0, 1.0f);
}

}  // namespace vask
