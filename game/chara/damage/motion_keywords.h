#pragma once
// The keyword tables of the motion commands: effect attach points, pad
// buttons, faces, the weapon index table of each character kind with the
// node references that name a weapon, and the motion signals handed to the
// characters' event handlers. Keyword matches are exact, case-sensitive,
// whole strings; a null text matches nothing.
//
// Threads: constant tables (the weapon name ids are computed on first use,
// thread-safe), any thread.

#include <cstdint>

namespace vask {

// "FOOT" 1, "SWORD" 128, "SWORD1" 144, "SWORD2" 160, "SWORD3" 176,
// "DELAY1" 192, "DELAY2" 208, "DELAY3" 224, "SMOKE" 240, "TRAIL" 256,
// "WEAPON" 272, "GIMMICK" 560, "SWORD4" 608, "SWORD5" 624, "SWORD6" 640;
// any other text 0.
std::int32_t parseEffectAttachPoint(const char* text);
// "PAD_A" 32, "PAD_B" 64, "PAD_J" 4 (button bits); any other text 0.
std::int32_t parsePadButton(const char* text);
// "NORMAL" 0, "SERIOUS" 1, "DAMAGE" 2, "NORMAL2" 3; any other text -1.
std::int32_t parseFaceKind(const char* text);
// -1 for every text.
std::int32_t parseFaceEye(const char* text);
std::int32_t parseFaceMouth(const char* text);
// 0 for every text: the JSON forms address parts model 0.
std::int32_t parsePartsPlaceholder(const char* text);

// The weapon index of a weapon model's name id for a character kind: the
// kind's own list first, then the default list "MAIN_WEAPON" 0,
// "SUB_WEAPON" 1; -1 when neither has it. Kinds 291, 292, 293 and 294 use
// the lists of kinds 1, 9, 6 and 13.
std::int32_t weaponIndexById(std::int32_t charaKind, std::uint32_t weaponNameId);
std::int32_t weaponIndexByName(std::int32_t charaKind, const char* weaponName);

// A node reference that may carry a weapon name between two slashes in
// front of the node name ("/SUB_WEAPON/Spine1"): weapon := the weapon index
// of the last weapon part (-1 without one); returns the name id of the node
// name, 0 when it is empty. A part's characters past the 255th are dropped.
std::uint32_t parseNodeWithWeapon(std::int32_t charaKind, const char* text, std::int32_t& weapon);
// The reverse reading: with a weapon part, returns its weapon index and sets
// node to the node name's id when there is one; without, returns the weapon
// index of the whole node name. node starts at 0.
std::int32_t parseWeaponWithNode(std::int32_t charaKind, const char* text, std::uint32_t& node);

// The signal value of a motion signal name (1 to 37, 100 to 149, 700 to
// 715); -1 for any other text.
std::int32_t motionSignalByName(const char* text);

}  // namespace vask
