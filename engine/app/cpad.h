#pragma once
// CPAD: the game pad layer, the one object through which the game asks for
// input; a process-wide singleton over the pad controller (five pad slots:
// 0 the keyboard pad, 1..4 device pads).
//
// Pad codes: the low 16 bits are an index; bit 16 (kMenuCode) selects the
// menu-action table (indexes 0..14) instead of the normal table (0..27). A
// device pad answers a code through the work table's mask (the player's
// assignment), and the keyboard pad through a constant mask, so a query of
// a device pad is also true when only the keyboard holds the code's key. A
// pad index below 0 means the controller's current pad.
//
// The work table (CPADWork, pad_assignment.h) comes from the user data: a
// table handed over by setWork is checked whole before it replaces the one
// in use.
//
// keyboardActive follows what the player used last (for button glyphs):
// no device means the keyboard; stick or button activity on pad 1 means the
// pad; otherwise a held key that is not a media, language or Windows key
// means the keyboard.
//
// Threads: the frame thread. update runs once a frame in the top-priority
// task (through the window settings' pad re-read, which create installs)
// before anything reads input; the queries read what it produced.

#include <cstddef>
#include <cstdint>

#include "engine/app/pad_assignment.h"
#include "engine/core/simple_vector.h"

namespace ovn {

struct PadAxis;

// One binding of a pad code: kind 1 a device-pad mask, kind 2 a key code.
struct CPADAssignment {
  std::int32_t kind = 0;
  std::uint32_t value = 0;
};

class CPAD {
public:
  static constexpr std::uint32_t kMenuCode = 0x10000;
  // pollAssignInput answers.
  static constexpr std::int32_t kPollNothing = -1;
  static constexpr std::int32_t kPollSeveral = -2;
  static constexpr std::int32_t kPollEscape = -4;

  // Nothing when it exists; otherwise allocates it (tag "CPAD", heap 0)
  // with a work table of the given layout variant (the application chooses
  // it from the language; 2 or more counts as 0), creates the controller and installs the pad re-read
  // in the window settings. Stays null when an allocation fails.
  static void create(std::int32_t variant);
  // Removes the pad re-read, destroys the controller, frees the table and
  // the object.
  static void destroy();
  static CPAD* getInstance();

  // Per frame: the controller's update with the game delta, then the
  // keyboard-versus-pad decision. May run again at once.
  void update();
  void update(float dt);

  // ---- pad-code queries (pressed this frame, held, repeating, released)
  bool isTrigger(std::int32_t pad, std::uint32_t code) const;
  bool isHold(std::int32_t pad, std::uint32_t code) const;
  bool isRepeat(std::int32_t pad, std::uint32_t code) const;
  bool isRelease(std::int32_t pad, std::uint32_t index, bool menuTable) const;
  // The same tests on one pad with an explicit mask, without the keyboard
  // pad.
  bool isTriggerMask(std::int32_t pad, std::uint64_t mask, bool menuTable) const;
  bool isReleaseMask(std::int32_t pad, std::uint64_t mask, bool menuTable) const;
  bool isHoldMask(std::int32_t pad, std::uint64_t mask, bool menuTable) const;
  bool isRepeatMask(std::int32_t pad, std::uint64_t mask, bool menuTable) const;

  // ---- the work table
  // The table's device-pad mask of a code; 0 outside the tables.
  std::uint32_t getWorkMask(std::uint32_t code) const;
  // The keyboard binding index whose key is shown for a code; 0 outside.
  static std::uint32_t getBindingIndex(std::uint32_t code);
  // The keyboard pad's fixed mask of a code (what slot 0 answers it with);
  // 0 outside the tables.
  static std::uint64_t getKeyboardMask(std::uint32_t code);
  // The i-th 32-bit word of the table (0..64); 0 outside.
  std::uint32_t getWorkWord(std::int32_t i) const;
  const CPADWork& getWork() const { return *work_; }
  // Clears list and appends the code's binding: the key code (kind 2) while
  // the keyboard is active or with mode 2, else the device mask (kind 1).
  // A code outside the tables leaves the list empty.
  void getAssignment(std::uint32_t code, SimpleVector<CPADAssignment>& list, std::int32_t mode) const;
  // Takes a whole table (size bytes, as the user data keeps it). False, and
  // the table in use stays, unless size is 260, the first two words are 0
  // and 1 (or 1 and 0: the sticks exchanged) and every key code is 0 or
  // names a key.
  bool setWork(const void* table, std::size_t size);
  bool setWork(const CPADWork& table) { return setWork(&table, sizeof table); }
  // Whether a table handed over whole could be taken by setWork.
  static bool isValidWork(const void* table, std::size_t size);
  bool isConfirmSwapped() const { return confirmSwapped_ != 0; }

  // ---- what the player is using
  bool isKeyboardActive() const { return keyboardActive_ != 0; }
  // The model of the pad on device pad (-1: the controller's current pad),
  // for its button pictures: 4 when no pad is connected there (or there is
  // no controller); else 5 XInput, 3 HID pad, 6 DirectInput, 10 DirectInput
  // of vendor 0x057E, 0 any other.
  static std::int32_t getControllerType(std::int32_t pad = -1);
  // which 1: whether the current pad's device reports any button; which 0:
  // the number of held keys (scan codes 1..237) that count as keyboard use.
  std::int32_t countKeyboardKeys(std::int32_t which) const;
  bool isAnyInput() const;

  // ---- sticks (stick 0 left, 1 right)
  // The stick moved more than 0.7 in one frame on the keyboard pad or pad.
  bool isStickFlick(std::int32_t pad, std::int32_t stick) const;
  // Pad 1 falls back to the keyboard pad's stick while its own is centred.
  const PadAxis* getStick(std::int32_t pad, std::int32_t stick) const;
  float getStickAxis(std::int32_t pad, std::int32_t stick, std::int32_t axis) const;

  // Key configuration. mode 1 (keyboard): 0xF0 + n for mouse button n
  // pressed this frame, else the scan code of the one held key when it may
  // be assigned; any other mode (0, the pad): the bit number of the one raw button of the
  // current pad's device. kPollNothing with nothing held, kPollSeveral with
  // several or an unassignable key, kPollEscape while Escape is held.
  std::int32_t pollAssignInput(std::int32_t mode) const;

  // The controller's device-change callback: re-applies the bindings.
  static void onDevicesChanged(bool changed);

private:
  explicit CPAD(std::int32_t variant);
  ~CPAD();
  CPAD(const CPAD&) = delete;
  CPAD& operator=(const CPAD&) = delete;

  void initWork(std::int32_t variant);
  void applyWork();
  // Word 0 pressed, 1 released, 2 held, 3 repeat.
  bool codeTest(std::int32_t word, std::int32_t pad, std::uint32_t code) const;
  bool maskTest(std::int32_t word, std::int32_t pad, std::uint64_t mask, bool menuTable) const;

  std::uint8_t keyboardActive_ = 0;
  CPADWork* work_ = nullptr;
  std::int32_t confirmSwapped_ = 0;
};

}  // namespace ovn
