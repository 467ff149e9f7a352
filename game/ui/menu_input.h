#pragma once
// The menus' reading of the current pad and their interface sounds.
//
// Every menu reads input through these free functions over the pad layer
// (CPAD), which resolves a menu key's code through the player's button
// assignment on a device pad and through its fixed table on the keyboard
// pad (slot 0), and also reports a key held on slot 0 while a device pad is
// current. Without the pad layer the controller's pads are read with the
// keyboard pad's fixed masks; without a controller nothing reads as pressed.
//
// Directions are the d-pad, the left stick or, on the keyboard, the arrow
// keys (and the keys bound to the stick, W A S D) of the current pad; state
// kinds: 0 auto-repeat (the press and its repeats), 1 pressed, 2 held,
// 3 released.
//
// Threads: the task tree's thread.

#include <cstdint>

namespace vask {

enum MenuInputState : std::int32_t {
  kMenuRepeat = 0,
  kMenuPressed = 1,
  kMenuHeld = 2,
  kMenuReleased = 3,
};

// The input masks of the direction and tab tests.
inline constexpr std::uint64_t kMenuMaskLeft = 0x4000000;
inline constexpr std::uint64_t kMenuMaskRight = 0x8000000;
inline constexpr std::uint64_t kMenuMaskUp = 0x1000000;
inline constexpr std::uint64_t kMenuMaskDown = 0x2000000;
inline constexpr std::uint64_t kMenuMaskTabPrevious = 0x40;
inline constexpr std::uint64_t kMenuMaskTabNext = 0x80;

// Whether any bit of mask is in the state (0-3) on the current pad, or on
// slot 0; the direction bits also accept the stick and the d-pad. Any other
// state reads false.
bool checkMenuInput(std::uint64_t mask, std::int32_t state);
bool isMenuUp(std::int32_t state);
bool isMenuDown(std::int32_t state);
bool isMenuLeft(std::int32_t state);
bool isMenuRight(std::int32_t state);
// The tab keys of list windows: the pad's L and R (and the keys bound to
// them).
bool isMenuTabPrevious(std::int32_t state);
bool isMenuTabNext(std::int32_t state);

// The menu keys 0-13 and the pad-layer code of each: 0x10000 + n names pad
// button n of the assignment, a code below 28 names action n.
inline constexpr std::int32_t kMenuKeyCount = 14;
extern const std::int32_t MENU_KEY_CODES[kMenuKeyCount];

inline constexpr std::int32_t kMenuKeyCancel = 0;
inline constexpr std::int32_t kMenuKeyDecide = 1;
// The dialogs' decide key.
inline constexpr std::int32_t kMenuKeyDialogDecide = 2;
// The events' auto-advance and skip buttons.
inline constexpr std::int32_t kMenuKeyAuto = 3;
inline constexpr std::int32_t kMenuKeySkip = 6;
// The events' message backlog (the menu square) and its second cancel key.
inline constexpr std::int32_t kMenuKeyBacklog = 7;
inline constexpr std::int32_t kMenuKeyBacklogCancel = 4;
// The second page action (clearing a slot), the view switch, and the tab
// keys (12 also opens the pause menu).
inline constexpr std::int32_t kMenuKeyRemove = 10;
inline constexpr std::int32_t kMenuKeyViewSwitch = 11;
inline constexpr std::int32_t kMenuKeyTabPrevious = 12;
inline constexpr std::int32_t kMenuKeyTabNext = 13;

// The key's button went down this frame / is in its auto-repeat state /
// went up this frame; a key outside 0-13 reads false.
bool isMenuKeyTriggered(std::int32_t index);
bool isMenuKeyRepeated(std::int32_t index);
bool isMenuKeyReleased(std::int32_t index);
// Some input is active (pressed this frame with pressed, else in its
// auto-repeat state) on the current pad or on slot 0 while menu key index
// is not: the excluded key held together with another reads false.
bool anyOtherMenuInputTriggered(bool pressed, std::int32_t index);

// The interface sounds, 53 cues of the system sheet by index (0 and 52
// empty); the menus use 3 for cursor moves, 4 for opening a menu, 6 for
// decide, 7 for cancel and 8 for a refused action.
inline constexpr std::int32_t kUiSoundCount = 53;
extern const char* const UI_SOUND_CUES[kUiSoundCount];
// Plays the cue untracked, to its end; index 0 and indices outside the table
// play nothing.
void playUiSound(std::int32_t index);
// The cue name of a sound index; null for the empty entries and outside.
const char* uiSoundName(std::int32_t index);
// Told the cue of every interface sound playUiSound plays (the program's
// input listing); null for none.
using UiSoundEcho = void (*)(const char* cue);
void setUiSoundEcho(UiSoundEcho echo);

// Every answer a scene gives a key counts for refuseUntakenPress: each
// interface sound playUiSound plays and each step or answer line the game
// tells (its step echo notes them, told or not).
void noteMenuAnswer();

// A page's refusal of a press it does not take: called where a page reads
// its keys, before it reads them. When a key, mouse button or pad button
// went down this frame (any menu input) and nothing answers it by the time
// menu input is read on a later frame (no interface sound, step or answer:
// the page's views and widgets that read the press after the page count),
// "SYS_WARN" plays then, within two frames of the press; later, the press
// is let go unanswered. Once a frame. A page whose help names a key thus
// never leaves it doing nothing.
void refuseUntakenPress();

}  // namespace vask
