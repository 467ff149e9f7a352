/*
 * Keeps the controller assignment in two separate forms, list rows and pad diagram rows, both
 * filled from a CPADWork table and written back into a ControllerOptionRecord. A list edit runs
 * from loadFromWork through a collect method, which says what may be picked, to an apply method,
 * which trades values between rows. Menu rows and keys then pass through inputWork_ to the pad
 * layer at once, while game rows wait for storeOptions. The diagram has its own load, apply and
 * store chain, which leaves inputWork_ alone. KeyAssignTables does the translation between row
 * values and table words for both.
 */
#include "game/menu/option/key_assign_model.h"

#include "engine/app/cpad.h"

namespace vask {
namespace {

using T = KeyAssignTables;

// Each menu role has two codes. Codes 3 and 2 are also what rowCount gives for the two menu rows,
// so loadFromWork reads the button back from the place the write methods put it.
constexpr std::int32_t kDecideCode = 3;
constexpr std::int32_t kDecideFaceCode = 4;
constexpr std::int32_t kCancelCode = 2;
constexpr std::int32_t kCancelFaceCode = 6;

bool isMenuRow(std::int32_t id) { return id == T::kMenuDecide || id == T::kMenuCancel; }

// The face bit of a face button (1-4); 0 for any other button, which no
// menu code may hold as a face bit.
std::uint32_t faceBitOf(std::int32_t button) {
  // The range check matters because directionMask hands back its argument outside 1 to 4: button 5
  // would otherwise give a mask of 5.
  return button >= 1 && button <= 4 ? T::directionMask(static_cast<std::uint32_t>(button)) : 0;
}

bool isFaceOrShoulder(std::int32_t group) { return group == T::kFaceGroup || group == T::kShoulderGroup; }

// Keys are compared in this form on both sides, so a fresh capture and a loaded key meet on equal
// terms. The cut to 16 bits fits the key words of the table.
std::uint32_t storedKey(std::int32_t value) {
  // A row without a key stays without one: 0x0F00 alone names no key, and
  // the pad layer would refuse the whole table.
  return value > 0 ? T::keyCode(static_cast<std::uint32_t>(value)) & 0xFFFF : 0;
}

}  // namespace

// The row order set here is fixed from now on, and the edit methods take positions in it as their
// index. Values stay 0 until one of the load methods runs.
KeyAssignModel::KeyAssignModel() {
  T::buildRows(padRows_, T::kPadLayout);
  T::buildRows(keyRows_, T::kKeyboardLayout);
  diagramRows_.setGrowth(2.0f);
  diagramRows_.reserve(8);
  for (std::int32_t i = 0; i < kDiagramRowCount; ++i) diagramRows_.push(KeyAssignTables::layoutCell(i));
}

// ---------------------------------------------------------------- the rows

std::int32_t KeyAssignModel::keySlotOf(std::uint32_t row) const {
  if (row >= keyRows_.count()) return -1;
  // Two steps lead to the slot: row id and direction give an action index, then the pad layer maps
  // that to its own binding index. Both results are range checked, since callers use the slot
  // directly as an index into the table's keys.
  const std::int32_t index = T::rowSlot(keyRows_[row].id, keyRows_[row].direction, T::kKeyboardLayout);
  if (index < 0 || index >= T::kNoSlot) return -1;
  const std::uint32_t slot = ovn::CPAD::getBindingIndex(static_cast<std::uint32_t>(index));
  return slot < kSlotCount ? static_cast<std::int32_t>(slot) : -1;
}

// Fills every list row from the table. A pad word that matches no known button shows as button 0,
// and a stick word of 0 or 1 gives button 11 or 12.
void KeyAssignModel::loadFromWork(const ovn::CPADWork& table) {
  for (KeyAssignRow& row : padRows_) {
    if (row.id == T::kMove || row.id == T::kCamera) {
      const std::uint32_t stick = row.id == T::kMove ? table.moveStick : table.cameraStick;
      row.value = T::buttonIndexByStick(static_cast<std::int32_t>(stick));
    } else if (isMenuRow(row.id)) {
      // For menu rows rowCount is the menu code to read. The word may hold a plain mask or a face
      // bit: 0x400 and 0x800000 both come back as button 1.
      row.value = T::buttonIndexByMask(table.menuMasks[T::rowCount(row.id)]);
    } else {
      const std::int32_t index = T::rowSlot(row.id, -1, T::kPadLayout);
      if (index >= 0 && index < T::kNoSlot) row.value = T::buttonIndexByMask(table.padMasks[index]);
    }
  }
  faceRoleA_ = table.menuMasks[5];
  faceRoleB_ = table.menuMasks[13];
  // The whole table is kept, not just the rows' words, because handToInput later passes on all of
  // it and words without a row must keep their values.
  inputWork_ = table;
  for (std::uint32_t i = 0; i < keyRows_.count(); ++i) {
    const std::int32_t slot = keySlotOf(i);
    keyRows_[i].value = slot < 0 ? 0 : table.keys[slot];
  }
}

// Writes the button's mask under the plain code and its face bit under the face code. Decide on
// button 1 gives 0x400 in code 3 and 0x800000 in code 4; a button outside 1 to 4 leaves the face
// code at 0.
void KeyAssignModel::writeMenuRows(ovn::CPADWork& table) const {
  for (const KeyAssignRow& row : padRows_) {
    if (!isMenuRow(row.id)) continue;
    const bool decide = row.id == T::kMenuDecide;
    table.menuMasks[decide ? kDecideCode : kCancelCode] = T::buttonMask(row.value);
    table.menuMasks[decide ? kDecideFaceCode : kCancelFaceCode] = faceBitOf(row.value);
  }
}

void KeyAssignModel::writeKeys(ovn::CPADWork& table) const {
  for (std::uint32_t i = 0; i < keyRows_.count(); ++i) {
    const std::int32_t slot = keySlotOf(i);
    if (slot >= 0) table.keys[slot] = static_cast<std::uint16_t>(storedKey(keyRows_[i].value));
  }
}

void KeyAssignModel::handToInput() const {
  if (ovn::CPAD* pad = ovn::CPAD::getInstance()) pad->setWork(inputWork_);
}

void KeyAssignModel::applyToInput(bool menuRows, bool keys) {
  if (menuRows) writeMenuRows(inputWork_);
  if (keys) writeKeys(inputWork_);
  handToInput();
}

// An id without a pad row answers 0, the index of the empty button.
std::int32_t KeyAssignModel::padValueOf(std::int32_t id) const {
  for (const KeyAssignRow& row : padRows_) {
    if (row.id == id) return row.value;
  }
  return 0;
}

// Offers the buttons of the current button's own group, and lets game rows cross between the face
// and shoulder groups. Menu rows and the skill menu row stay within their group.
void KeyAssignModel::collectPadChoices(std::int32_t id, std::int32_t current,
                                       ovn::SimpleVector<std::int32_t>& out) const {
  out.clear();
  out.setGrowth(2.0f);
  const std::int32_t kind = T::buttonGroup(current);
  const std::int32_t skillButton = padValueOf(T::kSkillMenu);
  const bool mayCross = id != T::kSkillMenu && !isMenuRow(id);
  for (std::int32_t i = 0; i < T::kButtonCount; ++i) {
    const std::int32_t group = T::buttonGroup(i);
    // The skill menu's button is left out when crossing: taking it would hand the edited row's old
    // button to the skill menu and so move it to the other group. Within the same group it stays
    // on offer.
    if (group == kind || (mayCross && isFaceOrShoulder(kind) && isFaceOrShoulder(group) && i != skillButton)) {
      out.push(i);
    }
  }
}

// Gives the row its new button and passes the old one to the first other row of the same class,
// menu or game, that held the choice. With row A on 5 and row B on 7, choosing 7 for A leaves B on
// 5.
bool KeyAssignModel::applyPadChoice(std::uint32_t index, std::int32_t choice) {
  if (index >= padRows_.count()) return false;
  KeyAssignRow& edited = padRows_[index];
  const std::int32_t old = edited.value;
  const bool menu = isMenuRow(edited.id);
  for (std::uint32_t i = 0; i < padRows_.count(); ++i) {
    // Menu and game rows may share a button, so a match in the other class is no conflict and is
    // passed over.
    if (i == index || isMenuRow(padRows_[i].id) != menu || padRows_[i].value != choice) continue;
    padRows_[i].value = old;
    break;
  }
  edited.value = choice;
  if (!menu) return false;
  // The four face roles of the menus stay distinct.
  if (faceRoleA_ == faceBitOf(choice)) faceRoleA_ = faceBitOf(old);
  // If a menu row goes from button 1 to 3 while this role holds 0x200000, the role becomes
  // 0x800000, the bit the menu row just gave up.
  if (faceRoleB_ == faceBitOf(choice)) faceRoleB_ = faceBitOf(old);
  applyToInput(true, false);
  return true;
}

std::uint32_t KeyAssignModel::keyOf(std::int32_t id) const {
  for (const KeyAssignRow& row : keyRows_) {
    if (row.id == id && row.direction == -1) return storedKey(row.value);
  }
  return 0;
}

// Keeps the plain rows of the skill menu, 8, 9 and 10 off the four skill direction keys, and the
// reverse. Other rows may share a key with a skill direction, and such a row is restricted too. A
// blocked row without a key adds a 0 to the list.
void KeyAssignModel::collectBlockedKeys(std::uint32_t index, ovn::SimpleVector<std::uint32_t>& out) const {
  out.clear();
  out.setGrowth(2.0f);
  if (index >= keyRows_.count()) return;
  const KeyAssignRow& edited = keyRows_[index];
  const std::uint32_t present = storedKey(edited.value);
  bool sharedWithSkill = false;
  for (const KeyAssignRow& row : keyRows_) {
    // Sharing counts because of the trade in applyCapturedKey: if this row took the key of row 8,
    // row 8 would receive the shared key and clash with the skill direction. The test for 0 keeps
    // rows without a key from counting as shared.
    if (isSkillDirection(row) && present != 0 && storedKey(row.value) == present) sharedWithSkill = true;
  }
  const std::int32_t a = edited.id;
  if (!(a == T::kSkillMenu || a == 8 || a == 9 || a == 10 || sharedWithSkill)) return;
  const bool plainGuarded = edited.direction == -1 && (a == T::kSkillMenu || a == 8 || a == 9 || a == 10);
  if (plainGuarded) {
    for (const KeyAssignRow& row : keyRows_) {
      if (isSkillDirection(row)) out.push(storedKey(row.value));
    }
  } else {
    for (std::int32_t id : {static_cast<std::int32_t>(T::kSkillMenu), 8, 9, 10}) out.push(keyOf(id));
  }
}

// The holder of the new key gets the old one, within the skill directions or within the other
// rows. If the edited row had no key, the holder ends up without one.
void KeyAssignModel::applyCapturedKey(std::uint32_t index, std::int32_t captured) {
  if (captured <= 0 || index >= keyRows_.count()) return;
  const std::int32_t code = static_cast<std::int32_t>(storedKey(captured));
  KeyAssignRow& edited = keyRows_[index];
  const std::int32_t old = edited.value;
  const bool skill = isSkillDirection(edited);
  for (std::uint32_t i = 0; i < keyRows_.count(); ++i) {
    if (i == index || isSkillDirection(keyRows_[i]) != skill) continue;
    if (static_cast<std::int32_t>(storedKey(keyRows_[i].value)) != code) continue;
    keyRows_[i].value = old;
    break;
  }
  edited.value = code;
  applyToInput(false, true);
}

void KeyAssignModel::resetToDefaults(std::int32_t layout) {
  ovn::CPADWork table;
  ovn::resetPadAssignment(table, layout);
  // Loading comes before applyToInput, which builds the menu and key words from the rows; the
  // other way round it would write the old assignment over the defaults.
  loadFromWork(table);
  items_ = ControllerItems();
  applyToInput(true, true);
}

// ---------------------------------------------------------------- record

void KeyAssignModel::loadOptions(const ControllerOptionRecord& record) {
  loadFromWork(record.table);
  items_.vibration = record.vibration;
  items_.item20 = record.item20;
  // The list works in tenths, so a stored 0.5 becomes 5.0 here.
  items_.item21 = record.item21 * 10.0f;
  items_.item22 = record.item22;
}

// Writes into the table the record already holds. Words that no row, face role or key slot covers
// keep their content, so the record must be filled beforehand.
void KeyAssignModel::storeOptions(ControllerOptionRecord& record, const ControllerItems& items) const {
  ovn::CPADWork& table = record.table;
  for (const KeyAssignRow& row : padRows_) {
    if (row.id == T::kMove || row.id == T::kCamera) {
      const std::int32_t stick = T::buttonStick(row.value);
      // A row on no stick leaves the word: the pad layer takes only 0 and 1.
      if (stick != T::kNoStick) (row.id == T::kMove ? table.moveStick : table.cameraStick) = static_cast<std::uint32_t>(stick);
    } else if (isMenuRow(row.id)) {
      const bool decide = row.id == T::kMenuDecide;
      const std::uint32_t bit = faceBitOf(row.value);
      // Both codes take the face bit here, unlike in writeMenuRows. Loading still finds the
      // button, since buttonIndexByMask turns 0x200000 back into 0x200, button 3.
      table.menuMasks[decide ? kDecideCode : kCancelCode] = bit;
      table.menuMasks[decide ? kDecideFaceCode : kCancelFaceCode] = bit;
    } else {
      const std::int32_t index = T::rowSlot(row.id, -1, T::kPadLayout);
      if (index >= 0 && index < T::kNoSlot) table.padMasks[index] = T::buttonMask(row.value);
    }
  }
  record.vibration = items.vibration;
  for (std::int32_t code : {5, 10}) table.menuMasks[code] = faceRoleA_;
  for (std::int32_t code : {9, 13, 14}) table.menuMasks[code] = faceRoleB_;
  writeKeys(table);
  record.item20 = items.item20;
  record.item21 = items.item21;
  record.item21Copy = items.item21;
  record.item22 = items.item22;
}

// ---------------------------------------------------------------- diagram

void KeyAssignModel::loadDiagramFromWork(const ovn::CPADWork& table) {
  // Works from button to action, the reverse of storeDiagram. A button that no matching word uses
  // keeps the action it had before the call.
  for (PadDiagramRow& row : diagramRows_) {
    const std::int32_t stick = KeyAssignTables::keyboardRowStick(row.button);
    if (row.button == kDiagramDpad) {
      row.action = kDiagramDpad;
      continue;
    }
    if (stick != T::kNoStick && (static_cast<std::uint32_t>(stick) == table.moveStick ||
                                 static_cast<std::uint32_t>(stick) == table.cameraStick)) {
      // When both stick words name the same stick, the move action wins.
      const std::int32_t slot = static_cast<std::uint32_t>(stick) == table.moveStick ? 0 : 1;
      row.action = 0;
      for (std::int32_t a = 0; a < kDiagramActionCount; ++a) {
        if (KeyAssignTables::keyboardSlotStick(a) == slot) {
          row.action = a;
          break;
        }
      }
      continue;
    }
    const std::uint32_t mask = KeyAssignTables::keyboardRowKind(row.button);
    for (std::int32_t j = 0; j < T::kNoSlot; ++j) {
      // Words outside the diagram's action list are passed over even when their mask matches. For
      // button 9, mask 0x1000 found in word 19 gives action 8.
      if (!KeyAssignTables::isKeyboardSlot(j) || table.padMasks[j] != mask) continue;
      row.action = 0;
      for (std::int32_t a = 0; a < kDiagramActionCount; ++a) {
        if (KeyAssignTables::keyboardSlot(a) == j) {
          row.action = a;
          break;
        }
      }
      break;
    }
  }
}

void KeyAssignModel::storeDiagram(ControllerOptionRecord& record, bool vibrationOn) const {
  ovn::CPADWork& table = record.table;
  // Each row writes the word of its action, so the trades in applyActionChoice need no separate
  // clearing. Action 0 has no word and writes nothing.
  for (const PadDiagramRow& row : diagramRows_) {
    const std::int32_t a = row.action;
    if (a < 0 || a >= kDiagramActionCount || row.button < 0 || row.button >= 18 || a == kDiagramDpad) continue;
    if (a == T::kMove || a == T::kCamera) {
      const std::int32_t stick = KeyAssignTables::keyboardRowStick(row.button);
      if (stick == T::kNoStick) continue;  // the pad layer takes only 0 and 1
      (KeyAssignTables::keyboardSlotStick(a) == 0 ? table.moveStick : table.cameraStick) = static_cast<std::uint32_t>(stick);
      continue;
    }
    const std::int32_t index = KeyAssignTables::keyboardSlot(a);
    // Words 2 to 29 only: the index stays inside the table's 65 words.
    if (index >= 0 && index < T::kNoSlot) table.padMasks[index] = KeyAssignTables::keyboardRowKind(row.button);
  }
  record.vibration = vibrationOn ? 1 : 0;
}

void KeyAssignModel::collectActionChoices(std::uint32_t index, ovn::SimpleVector<std::int32_t>& out) const {
  out.clear();
  out.setGrowth(2.0f);
  out.reserve(8);
  if (index >= diagramRows_.count()) return;
  const std::int32_t a = diagramRows_[index].action;
  const std::int32_t kind = KeyAssignTables::keyboardRowGroup(diagramRows_[index].button);
  const bool pooled = kind == 1 || kind == 2;
  bool hasOwn = false;
  for (const PadDiagramRow& row : diagramRows_) {
    const std::int32_t k = KeyAssignTables::keyboardRowGroup(row.button);
    const bool same = k == kind;
    // Groups 1 and 2 trade freely except for the skill menu, which neither leaves its group nor is
    // offered to a row of the other one.
    const bool other = pooled && (k == 1 || k == 2) && k != kind && a != T::kSkillMenu && row.action != T::kSkillMenu;
    if (same || other) {
      out.push(row.action);
      if (row.action == a) hasOwn = true;
    }
  }
  if (!hasOwn) out.push(a);
}

void KeyAssignModel::applyActionChoice(std::uint32_t index, std::int32_t choice) {
  if (index >= diagramRows_.count()) return;
  const std::int32_t old = diagramRows_[index].action;
  std::uint32_t holder = diagramRows_.count();
  // The holder is looked up before the row changes, as the edited row could otherwise be found as
  // its own holder. Choosing the action it already has changes nothing.
  for (std::uint32_t i = 0; i < diagramRows_.count(); ++i) {
    if (diagramRows_[i].action == choice) {
      holder = i;
      break;
    }
  }
  diagramRows_[index].action = choice;
  if (holder < diagramRows_.count() && holder != index) diagramRows_[holder].action = old;
}

void KeyAssignModel::resetDiagramToDefaults(std::int32_t layout) {
  ovn::CPADWork table;
  ovn::resetPadAssignment(table, layout);
  loadDiagramFromWork(table);
}

// ---------------------------------------------------------------- positions

std::int32_t KeyAssignModel::labelCount(std::int32_t side) const {
  std::int32_t count = 0;
  for (std::uint32_t i = 0; i < diagramRows_.count(); ++i) {
    const PadDiagramRow& row = diagramRows_[i];
    // A label counts at its first row, so rows that share a label must stay next to each other; a
    // split pair would count twice.
    const bool first = i == 0 || diagramRows_[i - 1].side != row.side || diagramRows_[i - 1].label != row.label;
    if (row.side == side && first) ++count;
  }
  return count;
}

std::int32_t KeyAssignModel::positionRow(std::int32_t side, std::int32_t position) const {
  const std::int32_t labels = labelCount(side);
  if (position < 0 || position > labels) return -1;
  std::int32_t seen = 0;
  for (std::uint32_t i = 0; i < diagramRows_.count(); ++i) {
    const PadDiagramRow& row = diagramRows_[i];
    const bool first = i == 0 || diagramRows_[i - 1].side != row.side || diagramRows_[i - 1].label != row.label;
    if (row.side != side || !first) continue;
    if (seen == position) return static_cast<std::int32_t>(i);
    // On side 0 with 5 labels, position 4 is row 4 and position 5 is row 5, the second row of
    // label 5. A side whose last label has a single row answers -1.
    if (seen == labels - 1 && position == labels) {
      // The second row of the side's last label.
      const bool second = i + 1 < diagramRows_.count() && diagramRows_[i + 1].side == side &&
                          diagramRows_[i + 1].label == row.label;
      return second ? static_cast<std::int32_t>(i + 1) : -1;
    }
    ++seen;
  }
  return -1;
}

bool KeyAssignModel::isPositionLocked(std::int32_t side, std::int32_t position) const {
  const std::int32_t row = positionRow(side, position);
  return row >= 0 && diagramRows_[static_cast<std::uint32_t>(row)].action == kDiagramDpad;
}

std::int32_t KeyAssignModel::stepPosition(std::int32_t side, std::int32_t position, bool forward) const {
  const std::int32_t last = labelCount(side);
  // A position off the side starts from its nearest end.
  if (position < 0) position = 0;
  if (position > last) position = last;
  auto step = [&](std::int32_t p) {
    if (forward) return p >= last ? 0 : p + 1;
    return p <= 0 ? last : p - 1;
  };
  position = step(position);
  // The bound ends the search even if every position is locked. With position 2 locked, a forward
  // step from 1 lands on 3.
  for (std::int32_t n = 0; n < last - 1 && isPositionLocked(side, position); ++n) position = step(position);
  return position;
}

// Keeps the position where possible: 7 on the right side becomes 5 on the left, which has
// positions 0 to 5.
std::int32_t KeyAssignModel::switchSidePosition(std::int32_t newSide, std::int32_t position) const {
  const std::int32_t last = labelCount(newSide);
  if (position > last) position = last;
  if (position < 0) position = 0;
  if (!isPositionLocked(newSide, position)) return position;
  // Forward to the first open position of the side; failing that, back
  // past the locked ones.
  const std::int32_t tries = last - 1 - position;
  for (std::int32_t n = 0; n < tries; ++n) {
    position = position >= last ? 0 : position + 1;
    if (!isPositionLocked(newSide, position)) return position;
  }
  position = position <= 0 ? last : position - 1;
  // Up to last + 1 further steps back cover the whole side once, so the loop ends even when
  // nothing is open.
  for (std::int32_t n = 0; n <= last && isPositionLocked(newSide, position); ++n) {
    position = position <= 0 ? last : position - 1;
  }
  return position;
}

}  // namespace vask
