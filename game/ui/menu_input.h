#pragma once
// The menus' reading of the current pad and their interface sounds.
//
// Directions are the d-pad, the left stick or, on the keyboard, the arrow
// keys (and the keys bound to the stick, W A S D) of the current pad (the
// engine's Controller); state kinds: 0 auto-repeat (the press and its
// repeats), 1 pressed, 2 held, 3 released. Without a Controller nothing
// reads as pressed.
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

bool isMenuUp(std::int32_t state);
bool isMenuDown(std::int32_t state);
bool isMenuLeft(std::int32_t state);
bool isMenuRight(std::int32_t state);
// The tab keys of list windows: the pad's L and R (and the keys bound to
// them).
bool isMenuTabPrevious(std::int32_t state);
bool isMenuTabNext(std::int32_t state);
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

// Menu keys 0 and 4 cancel, 1 and 2 decide (the pad's menu cross and
// circle), 3 the events' auto button (the menu triangle), 6 their skip
// button (the pad's extra button 5) and 7 their backlog (the menu square);
// the other indices up to 13 have no binding and read false, as do indices
// outside 0-13.
bool isMenuKeyTriggered(std::int32_t index);
// The same keys, released this frame.
bool isMenuKeyReleased(std::int32_t index);
// Some input other than menu key index went down this frame (pressed), or
// down or repeating (not pressed), on the current pad or on pad 0.
bool anyOtherMenuInputTriggered(bool pressed, std::int32_t index);

// The interface sounds: 3 "SYS_CURSOLE", 4 "SYS_SELECT_MENU", 5 "SYS_PAGE",
// 6 "SYS_SELECT", 7 "SYS_CANCEL", 8 "SYS_WARN", 9 "SYS_PAUSE",
// 16 "SYS_COUNTDOWN", 17 "SYS_COUNTDOWN_ZERO", 18 "SYS_LEVELUP"; the result
// screens' 22 "SYS_RSLT_COUNT" to 27 "SYS_RSLT_LVUP" (26 "SYS_DRV_GAUGE_MAX"),
// 28 to 34 "SYS_SELECT" (30 "SYS_CANCEL"), 35 "SYS_RSLT_MENU", 36 to 40 the
// category ranks "SYS_RSLT_EX" to "SYS_RSLT_D", 41 to 45 the overall ranks
// "SYS_RSLT_TOTAL_EX" to "SYS_RSLT_TOTAL_D", 46 "SYS_RSLT_GETITEM",
// 47 "SYS_RSLT_GETSKILL", 48 "SYS_CHALLENGE_START", 49 "SYS_CHALLENGE_CLEAR",
// 50 "SYS_SUPPORT_CUTIN", 51 "SYS_SAVE"; other indices play nothing.
void playUiSound(std::int32_t index);
// The cue name of a sound index; null for the others.
const char* uiSoundName(std::int32_t index);

}  // namespace vask
