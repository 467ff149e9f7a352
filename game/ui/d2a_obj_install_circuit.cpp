/*
 * Drives the circuit screen of install skills: it turns the inventory table and the slot
 * assignment into the states of slot, connection and effect layouts. The free queries at the top
 * read those two tables and answer for one slot or connection; the class uses them to refresh its
 * parts. The circuit_ member is a cached build of the same data that supplies boosts and effective
 * levels, so computeCircuit or refreshBoosts must run after an inventory change and before slot
 * details are refreshed. The refresh methods set parts from the data, while the play, show and dim
 * methods move single parts on the caller's word and change no inventory.
 */
#include "game/ui/d2a_obj_install_circuit.h"

#include <cstdio>

#include "engine/core/name_id.h"
#include "engine/text/d2a_task.h"
#include "engine/text/text_database_system.h"
#include "game/ui/d2a_tree.h"
#include "game/ui/install_skill_data.h"

namespace vask {
namespace {

// The inventory entry a slot holds, or null.
const ItemSlotTable::Entry* heldEntry(const ItemSlotTable& items, const InstallSlotAssignment& slots,
                                      std::int32_t slot) {
  // A closed slot yields null even if an index is still stored for it, so every query built on
  // this treats it as holding nothing.
  if (!slots.isOpen(slot)) return nullptr;
  const std::int32_t index = slots.slots[slot].index;
  // The index comes from the assignment, so it is checked against the table before entryAt; a
  // negative index is an open slot with nothing in it.
  if (index < 0 || index >= ItemSlotTable::kSlotCount) return nullptr;
  const ItemSlotTable::Entry& entry = items.entryAt(index);
  // An index can point at a cleared entry, whose id is 0; that also counts as empty. The pointer
  // leads into the caller's table, so use it before the table changes.
  return entry.id != 0 ? &entry : nullptr;
}

// States of the parts.
enum Flash : std::int32_t { kFlashToActive = 0, kFlashLoopActive = 1, kFlashToPassive = 2 };
// These are the state numbers handed to the connection lines, so they must match the layout's own
// states; 5 is not used here.
enum Line : std::int32_t {
  kLineOpen = 0, kLinePassive = 1, kLineToActive = 2, kLineActive = 3, kLineToPassive = 4, kLineLocked = 6,
};

// Tag style given to a level that differs from the entry's own.
constexpr std::int32_t kLevelStyle = 14;
// The plate and the parts drawn over it get depths of opposite sign, which keeps them well apart
// whatever their order in the layout.
constexpr float kFrontDepth = -5000.0f;
constexpr float kPlateDepth = 5000.0f;

}  // namespace

// ---- The slot queries ----

std::int32_t installSkillSlotState(const ItemSlotTable& items, const InstallSlotAssignment& slots, std::int32_t slot) {
  // Locked is decided first, because heldEntry returns null both for a closed slot and for an
  // open, empty one.
  if (!slots.isOpen(slot)) return kInstallSlotLocked;
  return heldEntry(items, slots, slot) ? kInstallSlotHolding : kInstallSlotEmpty;
}

// -1 means no entry. Two empty slots therefore compare equal, and a caller matching neighbours
// must also test for a group of 0 or more.
std::int32_t installSkillSlotGroup(const ItemSlotTable& items, const InstallSlotAssignment& slots, std::int32_t slot) {
  const ItemSlotTable::Entry* entry = heldEntry(items, slots, slot);
  return entry ? installSkillData().getGroup(entry->id) : -1;
}

// 0 can stand for "none" because heldEntry never returns an entry with id 0.
std::int32_t installSkillSlotSkillId(const ItemSlotTable& items, const InstallSlotAssignment& slots,
                                     std::int32_t slot) {
  const ItemSlotTable::Entry* entry = heldEntry(items, slots, slot);
  return entry ? entry->id : 0;
}

// The level stored in the entry, without circuit bonuses; -1 for no entry keeps it apart from a
// stored level of 0.
std::int32_t installSkillSlotLevel(const ItemSlotTable& items, const InstallSlotAssignment& slots, std::int32_t slot) {
  const ItemSlotTable::Entry* entry = heldEntry(items, slots, slot);
  return entry ? entry->level : -1;
}

// Connection k joins slots k and k + 1, and both must be open. The bound of kInstallSlotCount - 1
// keeps k + 1 a real slot: with 4 slots, connections 0 to 2 would pass.
bool isInstallSkillConnectionUsable(const ItemSlotTable&, const InstallSlotAssignment& slots,
                                    std::int32_t connection) {
  return connection >= 0 && connection < kInstallSlotCount - 1 && slots.isOpen(connection) &&
         slots.isOpen(connection + 1);
}

// The two bonuses do not add up: either or both raise the level by one. Level 3 with bonuses 1 and
// 1 gives 4, as does level 3 with 1 and 0. An empty or out-of-range slot gives 0.
std::int32_t installSkillEffectiveLevel(const InstallSkillSet& circuit, std::int32_t slot) {
  if (slot < 0 || slot >= kInstallSlotCount || circuit.slots[slot].itemId == 0) return 0;
  const InstallSkillSet::Slot& s = circuit.slots[slot];
  return s.level + (s.bonus[0] != 0 || s.bonus[1] != 0 ? 1 : 0);
}

void appendInstallSkillLevel(std::int32_t level, bool highlight, ovn::SimpleStringWide& text) {
  // Nothing is appended for 0 or less, so callers can pass the "none" results of the level queries
  // straight in.
  if (level <= 0) return;
  // The suffix is built in its own string so that the highlight tag wraps the plus and the number
  // but not the name already in the text.
  ovn::SimpleStringWide suffix;
  // Without the text database the number is still appended, just without the plus word.
  if (const ovn::TextDatabaseSystem* texts = ovn::TextDatabaseSystem::instance()) {
    texts->getString(ovn::crc32String("SYS_COMMON_word_plus"), suffix, false);
  }
  char digits[16];
  const int n = std::snprintf(digits, sizeof digits, "%d", static_cast<int>(level));
  // The digits are ASCII, so each one widens directly to a UTF-16 unit. The second bound stops
  // before the terminator even if snprintf reports more than it wrote; a negative result appends
  // nothing.
  for (int i = 0; i < n && i < static_cast<int>(sizeof digits) - 1; ++i) {
    const char16_t unit = static_cast<char16_t>(digits[i]);
    suffix.append(&unit, 1);
  }
  if (highlight) makeMessageTagText(suffix, kLevelStyle);
  text.append(suffix.c_str(), suffix.length());
}

void getInstallSkillSlotName(const ItemSlotTable& items, const InstallSlotAssignment& slots, std::int32_t slot,
                             ovn::SimpleStringWide& out, bool withLevel, bool highlight) {
  // Cleared before any early return, so a slot without an entry gives an empty string and not the
  // caller's previous text.
  out = ovn::SimpleStringWide();
  const ItemSlotTable::Entry* entry = heldEntry(items, slots, slot);
  const ovn::TextDatabaseSystem* texts = ovn::TextDatabaseSystem::instance();
  if (!entry || !texts) return;
  texts->getItemName(entry->id, 0, out);
  // Adds the entry's own level. refreshSlotDetail asks for the name alone and appends the level
  // with bonuses itself.
  if (withLevel) appendInstallSkillLevel(entry->level, highlight, out);
}

// ---- D2aObjInstallSkillCircuit ----

D2aObjInstallSkillCircuit::D2aObjInstallSkillCircuit() { circuit_.heroId = -1; }

// Finds the child layouts and wraps each in its part. With a null task the lists stay empty, so
// update and stop reach the base alone.
D2aObjInstallSkillCircuit::D2aObjInstallSkillCircuit(ovn::D2aTask* task) : D2aObjSimpleLoop2(task) {
  circuit_.heroId = -1;
  if (!task) return;
  mainFlashes_.reserve(kSlotCount);
  mainSlots_.reserve(kSlotCount);
  slotIcons_.reserve(kSlotCount);
  subFlashes_.reserve(kConnectionCount);
  connects_.reserve(kConnectionCount);
  effects_.reserve(kConnectionCount);
  // Builds a numbered child name and looks up its first match: "basecamp_p_circuit_main0%d_00"
  // with k = 2 gives "basecamp_p_circuit_main02_00". The zero is literal, so the names suit
  // one-digit indices.
  const auto child = [task](const char* format, std::int32_t k) {
    char name[kFormattedLabelSize] = {};
    std::snprintf(name, sizeof name, format, static_cast<int>(k));
    return task->findChildByHash(ovn::crc32String(name), 0);
  };
  // Slots and effects share one name each and are told apart by the occurrence index k, unlike the
  // numbered children.
  const std::uint32_t slotId = ovn::crc32String("basecamp_g_circuit_slot_00");
  const std::uint32_t effectId = ovn::crc32String("basecamp_g_eff_cyber_00");
  static const std::uint32_t kFrontParts[4] = {
      ovn::crc32String("com_p_icon_iskill_00"), ovn::crc32String("basecamp_p_boost_00"),
      ovn::crc32String("com_g_cursor_00"), ovn::crc32String("basecamp_p_keyhelp_00")};
  const std::uint32_t plateId = ovn::crc32String("basecamp_p_circuit_slot_00");
  // A part is pushed even when its child was not found, so position k in each list stays slot or
  // connection k.
  for (std::int32_t k = 0; k < kSlotCount; ++k) {
    mainFlashes_.push(D2aObjActiveToPassive(child("basecamp_p_circuit_main0%d_00", k)));
    mainSlots_.push(D2aObjCircuitSlot(child("basecamp_p_circuit_main0%d_01", k)));
    ovn::D2aTask* slot = task->findChildByHash(slotId, k);
    slotIcons_.push(D2aObjCircuitSlotIcon(slot));
    if (slot) {
      for (const std::uint32_t part : kFrontParts) slot->setObjectPosByHash(part, kFrontDepth, 4, 0);
      slot->setObjectPosByHash(plateId, kPlateDepth, 4, 0);
    }
    if (k < kConnectionCount) {
      subFlashes_.push(D2aObjActiveToPassive(child("basecamp_p_circuit_sub0%d_00", k)));
      connects_.push(D2aObjCircuitConnect(child("basecamp_p_circuit_sub0%d_01", k)));
      effects_.push(D2aObjCircuitEffect(task->findChildByHash(effectId, k)));
    }
  }
}

// The lists of one loop are filled together in the constructor and have equal length, so one count
// serves all three. A new per-slot or per-connection list must be filled there too.
void D2aObjInstallSkillCircuit::update(float dt) {
  D2aObjSimpleLoop2::update(dt);
  for (std::uint32_t i = 0; i < slotIcons_.count(); ++i) {
    mainFlashes_[i].update(dt);
    mainSlots_[i].update(dt);
    slotIcons_[i].update(dt);
  }
  for (std::uint32_t i = 0; i < connects_.count(); ++i) {
    subFlashes_[i].update(dt);
    connects_[i].update(dt);
    effects_[i].update(dt);
  }
}

void D2aObjInstallSkillCircuit::stop() {
  D2aObjSimpleLoop2::stop();
  for (std::uint32_t i = 0; i < slotIcons_.count(); ++i) {
    mainFlashes_[i].stop();
    mainSlots_[i].stop();
    slotIcons_[i].stop();
  }
  for (std::uint32_t i = 0; i < connects_.count(); ++i) {
    subFlashes_[i].stop();
    connects_[i].stop();
    effects_[i].stop();
  }
}

// ---- Refreshes ----

void D2aObjInstallSkillCircuit::computeCircuit(const ItemSlotTable& items, const InstallSlotAssignment& slots,
                                               std::int32_t heroId) {
  // Replaces the cached circuit; refreshSlotDetail reads it without rebuilding it.
  circuit_.buildFromInventory(items, slots, heroId);
}

// Rebuilds the circuit first, then shows the chain rate of each slot. A rate of 0 or less cuts a
// playing number off at once; playSkillRemove and an animated hideBoost play its "out" instead.
void D2aObjInstallSkillCircuit::refreshBoosts(const ItemSlotTable& items, const InstallSlotAssignment& slots,
                                              std::int32_t heroId) {
  computeCircuit(items, slots, heroId);
  for (std::int32_t i = 0; validSlot(i); ++i) {
    const std::int32_t boost = slotChainRatePercent(circuit_, i);
    D2aObjCircuitSlotIcon& icon = slotIcons_[static_cast<std::uint32_t>(i)];
    if (boost > 0) {
      icon.showBoost(boost, false);
    } else if (icon.isBoostPlaying()) {
      icon.boost().stop();
    }
  }
}

// Puts each slot straight into its resting state, without transitions. The details use the cached
// circuit, so that must already match these tables.
void D2aObjInstallSkillCircuit::refreshSlots(const ItemSlotTable& items, const InstallSlotAssignment& slots) {
  for (std::int32_t i = 0; validSlot(i); ++i) {
    switch (installSkillSlotState(items, slots, i)) {
      case kInstallSlotEmpty:
        showSlotOpen(i);
        slotIcon(i)->detail().stop();
        break;
      case kInstallSlotHolding: {
        const std::int32_t group = installSkillSlotGroup(items, slots, i);
        // A skill without a valid group has no colour to show, so the slot keeps what it displayed
        // before.
        if (group < 0) break;
        showSlotSkill(i, group, installSkillSlotSkillId(items, slots, i), false);
        refreshSlotDetail(items, slots, i, false);
        break;
      }
      default:
        showSlotLocked(i);
        slotIcon(i)->detail().stop();
        break;
    }
  }
}

// Each flash is stopped and each line set anew, so the result does not depend on what was lit
// before.
void D2aObjInstallSkillCircuit::refreshConnections(const ItemSlotTable& items, const InstallSlotAssignment& slots) {
  for (std::int32_t i = 0; validConnection(i); ++i) {
    D2aObjActiveToPassive& flash = subFlashes_[static_cast<std::uint32_t>(i)];
    D2aObjCircuitConnect& line = connects_[static_cast<std::uint32_t>(i)];
    flash.stop();
    if (!isInstallSkillConnectionUsable(items, slots, i)) {
      line.setState(kLineLocked, false, true);
      continue;
    }
    line.setState(kLinePassive, false, true);
    const std::int32_t group = installSkillSlotGroup(items, slots, i);
    // The test for 0 or more matters: two empty neighbours both report -1 and would otherwise
    // light up. Groups 2 and 2 light the line, 2 and 3 leave it passive.
    if (group >= 0 && group == installSkillSlotGroup(items, slots, i + 1)) {
      flash.setLineGroupColour(group);
      line.setGroupColour(group);
      flash.setState(kFlashLoopActive, false, true);
      line.setState(kLineActive, false, true);
    } else if (isConnectionLit(i)) {
      flash.stop();
      line.setState(kLinePassive, false, true);
    }
  }
}

void D2aObjInstallSkillCircuit::refreshSlotDetail(const ItemSlotTable& items, const InstallSlotAssignment& slots,
                                                  std::int32_t slot, bool animate) {
  if (!validSlot(slot)) return;
  ovn::SimpleStringWide text;
  getInstallSkillSlotName(items, slots, slot, text, false, false);
  const std::int32_t base = installSkillSlotLevel(items, slots, slot);
  // The shown level comes from the cached circuit and the base from the inventory; when they
  // differ, as with a bonus, the level is highlighted. For an empty slot nothing is appended,
  // since the effective level is 0.
  const std::int32_t shown = installSkillEffectiveLevel(circuit_, slot);
  appendInstallSkillLevel(shown, shown != base, text);
  D2aObjSlotDetail& detail = slotIcon(slot)->detail();
  detail.setMessage(text.c_str());
  // The text is already replaced at this point, so a visible detail changes its words without
  // starting its animation again.
  if (detail.isState(D2aObjSlotDetail::kIn) || detail.isState(D2aObjSlotDetail::kLoop)) return;
  detail.setState(animate ? D2aObjSlotDetail::kIn : D2aObjSlotDetail::kLoop, false, true);
}

// ---- Per slot ----

D2aObjActiveToPassive* D2aObjInstallSkillCircuit::mainFlash(std::int32_t slot) {
  // Null for an index out of range. The methods below test the index first and then use the
  // pointer unchecked; outside callers have to test it.
  return validSlot(slot) ? &mainFlashes_[static_cast<std::uint32_t>(slot)] : nullptr;
}

D2aObjCircuitSlot* D2aObjInstallSkillCircuit::mainSlot(std::int32_t slot) {
  return validSlot(slot) ? &mainSlots_[static_cast<std::uint32_t>(slot)] : nullptr;
}

D2aObjCircuitSlotIcon* D2aObjInstallSkillCircuit::slotIcon(std::int32_t slot) {
  return validSlot(slot) ? &slotIcons_[static_cast<std::uint32_t>(slot)] : nullptr;
}

D2aObjActiveToPassive* D2aObjInstallSkillCircuit::subFlash(std::int32_t connection) {
  return validConnection(connection) ? &subFlashes_[static_cast<std::uint32_t>(connection)] : nullptr;
}

D2aObjCircuitConnect* D2aObjInstallSkillCircuit::connect(std::int32_t connection) {
  return validConnection(connection) ? &connects_[static_cast<std::uint32_t>(connection)] : nullptr;
}

D2aObjCircuitEffect* D2aObjInstallSkillCircuit::effect(std::int32_t connection) {
  return validConnection(connection) ? &effects_[static_cast<std::uint32_t>(connection)] : nullptr;
}

// Does no range check: both accessors return null for a bad slot, so callers validate first.
void D2aObjInstallSkillCircuit::colourSlot(std::int32_t slot, std::int32_t group) {
  mainFlash(slot)->setGroupColour(group);
  mainSlot(slot)->setGroupColour(group);
}

// Animated, flash and socket play their change to active; otherwise both go directly to the active
// loop and the circle is set to its state 0.
void D2aObjInstallSkillCircuit::showSlotSkill(std::int32_t slot, std::int32_t group, std::int32_t skillId,
                                              bool animate) {
  if (!validSlot(slot)) return;
  slotIcon(slot)->showSkill(group, skillId);
  colourSlot(slot, group);
  D2aObjCircuitSlot& socket = *mainSlot(slot);
  if (animate) {
    mainFlash(slot)->setState(kFlashToActive, false, true);
    socket.setState(D2aObjCircuitSlot::kToActive, false, true);
  } else {
    mainFlash(slot)->setState(kFlashLoopActive, false, true);
    socket.setState(D2aObjCircuitSlot::kLoopActive, false, true);
    socket.circle().setState(0, false, true);
  }
}

void D2aObjInstallSkillCircuit::showSlotOpen(std::int32_t slot) {
  if (!validSlot(slot)) return;
  slotIcon(slot)->setEmpty();
  mainFlash(slot)->stop();
  mainSlot(slot)->setState(D2aObjCircuitSlot::kLoopPassive, false, true);
}

// Flash and socket end up exactly as in showSlotOpen; the icon alone tells a locked slot from an
// open one.
void D2aObjInstallSkillCircuit::showSlotLocked(std::int32_t slot) {
  if (!validSlot(slot)) return;
  slotIcon(slot)->setLocked();
  mainFlash(slot)->stop();
  mainSlot(slot)->setState(D2aObjCircuitSlot::kLoopPassive, false, true);
}

// isSlotOpening reports true while the socket is in this state, so a caller can wait for the
// animation by polling it.
void D2aObjInstallSkillCircuit::playSlotOpening(std::int32_t slot) {
  if (!validSlot(slot)) return;
  slotIcon(slot)->playOpen();
  mainSlot(slot)->setState(D2aObjCircuitSlot::kOpenSlot, false, true);
}

bool D2aObjInstallSkillCircuit::isSlotOpening() const {
  for (const D2aObjCircuitSlot& socket : mainSlots_) {
    if (socket.isState(D2aObjCircuitSlot::kOpenSlot)) return true;
  }
  return false;
}

// Plays the icon's add-slot animation for an empty slot; the icon's own playCatch is used by
// holdSlotIcon.
void D2aObjInstallSkillCircuit::playSkillCatch(std::int32_t slot) {
  if (validSlot(slot)) slotIcon(slot)->playAddSlotEmpty();
}

void D2aObjInstallSkillCircuit::holdSlotIcon(std::int32_t slot) {
  if (validSlot(slot)) slotIcon(slot)->playCatch();
}

// Disables the icon but leaves flash, socket and boost as they are; playSkillRemove winds those
// down as well.
void D2aObjInstallSkillCircuit::releaseSlotIcon(std::int32_t slot) {
  if (validSlot(slot)) slotIcon(slot)->setDisabled();
}

// Differs from an animated showSlotSkill in the icon, which plays its adding animation here; flash
// and socket make the same change to active.
void D2aObjInstallSkillCircuit::playSkillEquip(std::int32_t slot, std::int32_t group, std::int32_t skillId) {
  if (!validSlot(slot)) return;
  slotIcon(slot)->showSkillAdding(group, skillId);
  activateSlot(slot, group);
}

void D2aObjInstallSkillCircuit::playSkillRemove(std::int32_t slot) {
  if (!validSlot(slot)) return;
  D2aObjCircuitSlotIcon& icon = *slotIcon(slot);
  icon.setDisabled();
  if (icon.isBoostPlaying()) icon.boost().setState(D2aObjBoostNumber::kOut, false, false);
  // A slot whose flash was stopped, such as an empty one, has nothing to fade; without this test
  // its socket would play a change to passive from a passive state.
  if (mainFlash(slot)->isPlaying()) {
    mainFlash(slot)->setState(kFlashToPassive, false, true);
    mainSlot(slot)->setState(D2aObjCircuitSlot::kToPassive, false, true);
  }
}

void D2aObjInstallSkillCircuit::activateSlot(std::int32_t slot, std::int32_t group) {
  if (!validSlot(slot)) return;
  mainFlash(slot)->setState(kFlashToActive, false, true);
  mainSlot(slot)->setState(D2aObjCircuitSlot::kToActive, false, true);
  colourSlot(slot, group);
}

// The same fade as in playSkillRemove, but requested unforced and with icon and boost left alone.
void D2aObjInstallSkillCircuit::deactivateSlot(std::int32_t slot) {
  if (!validSlot(slot) || !mainFlash(slot)->isPlaying()) return;
  mainFlash(slot)->setState(kFlashToPassive, false, false);
  mainSlot(slot)->setState(D2aObjCircuitSlot::kToPassive, false, false);
}

void D2aObjInstallSkillCircuit::setSlotGroupColour(std::int32_t slot, std::int32_t group) {
  if (validSlot(slot)) colourSlot(slot, group);
}

bool D2aObjInstallSkillCircuit::isSlotFlashPlaying(std::int32_t slot) const {
  return validSlot(slot) && mainFlashes_[static_cast<std::uint32_t>(slot)].isPlaying();
}

// Flash and socket are separate animations that may end at different times, so a slot counts as
// activating until both have left that state.
bool D2aObjInstallSkillCircuit::isAnySlotActivating() const {
  for (const D2aObjActiveToPassive& flash : mainFlashes_) {
    if (flash.isState(kFlashToActive)) return true;
  }
  for (const D2aObjCircuitSlot& socket : mainSlots_) {
    if (socket.isState(D2aObjCircuitSlot::kToActive)) return true;
  }
  return false;
}

void D2aObjInstallSkillCircuit::showKeyMark(std::int32_t slot, std::int32_t keyCode, const char16_t* text) {
  if (validSlot(slot)) slotIcon(slot)->showKey(keyCode, text);
}

void D2aObjInstallSkillCircuit::hideKeyMark(std::int32_t slot) {
  if (validSlot(slot)) slotIcon(slot)->hideKey();
}

void D2aObjInstallSkillCircuit::hideBoost(std::int32_t slot, bool animate) {
  // Testing that the boost plays keeps a hidden number from appearing just to play its "out".
  if (!validSlot(slot) || !slotIcon(slot)->isBoostPlaying()) return;
  D2aObjBoostNumber& boost = slotIcon(slot)->boost();
  if (animate) {
    boost.setState(D2aObjBoostNumber::kOut, false, false);
  } else {
    boost.stop();
  }
}

void D2aObjInstallSkillCircuit::hideDetail(std::int32_t slot, bool animate) {
  if (validSlot(slot)) slotIcon(slot)->hideDetail(animate);
}

void D2aObjInstallSkillCircuit::dimCursor(std::int32_t slot) {
  if (validSlot(slot)) slotIcon(slot)->disableCursor();
}

bool D2aObjInstallSkillCircuit::isAnyCursorPlaying() const {
  for (const D2aObjCircuitSlotIcon& icon : slotIcons_) {
    if (icon.isCursorPlaying()) return true;
  }
  return false;
}

void D2aObjInstallSkillCircuit::getIconAttachTransform(std::int32_t slot, float out[5]) const {
  // Zeroed first, so a bad slot or one without a layout gives zeros and not stale values.
  for (std::int32_t c = 0; c < 5; ++c) out[c] = 0.0f;
  ovn::D2aTask* task = validSlot(slot) ? slotIcons_[static_cast<std::uint32_t>(slot)].task() : nullptr;
  if (task) task->getObjectTransform(ovn::crc32String("n_attach_icon"), out);
}

void D2aObjInstallSkillCircuit::getIconAnimPosition(std::int32_t slot, float out[4]) const {
  // Read through a local of five values, the size getIconAttachTransform also passes, because the
  // caller's array holds just four; the fifth is dropped.
  float values[5] = {};
  ovn::D2aTask* task = validSlot(slot) ? slotIcons_[static_cast<std::uint32_t>(slot)].task() : nullptr;
  if (task) task->getObjectTransform(ovn::crc32String("n_icon_anim"), values);
  for (std::int32_t c = 0; c < 4; ++c) out[c] = values[c];
}

// ---- Per connection ----

void D2aObjInstallSkillCircuit::lightConnection(std::int32_t connection, std::int32_t group, bool animate) {
  if (!validConnection(connection)) return;
  D2aObjActiveToPassive& flash = *subFlash(connection);
  D2aObjCircuitConnect& line = *connect(connection);
  flash.setLineGroupColour(group);
  line.setGroupColour(group);
  if (animate) {
    flash.setState(kFlashToActive, false, true);
    line.setState(kLineToActive, false, true);
    effect(connection)->play();
  } else {
    flash.setState(kFlashLoopActive, false, true);
    line.setState(kLineActive, false, true);
  }
}

// Acts on a lit connection only, so locked lines stay locked. A connection already fading no
// longer counts as lit, so a second call does not restart the fade. The lit test also covers the
// index range.
void D2aObjInstallSkillCircuit::dimConnection(std::int32_t connection, bool animate) {
  if (!isConnectionLit(connection)) return;
  if (animate) {
    subFlash(connection)->setState(kFlashToPassive, false, true);
    connect(connection)->setState(kLineToPassive, false, true);
  } else {
    subFlash(connection)->stop();
    connect(connection)->setState(kLinePassive, false, true);
  }
}

// Either part in its change to active or its active loop is enough. The change to passive counts
// as unlit.
bool D2aObjInstallSkillCircuit::isConnectionLit(std::int32_t connection) const {
  if (!validConnection(connection)) return false;
  const D2aObjActiveToPassive& flash = subFlashes_[static_cast<std::uint32_t>(connection)];
  const D2aObjCircuitConnect& line = connects_[static_cast<std::uint32_t>(connection)];
  return flash.isState(kFlashToActive) || flash.isState(kFlashLoopActive) || line.isState(kLineToActive) ||
         line.isState(kLineActive);
}

void D2aObjInstallSkillCircuit::showConnectionPassive(std::int32_t connection) {
  if (!validConnection(connection)) return;
  subFlash(connection)->stop();
  connect(connection)->setState(kLinePassive, false, true);
}

// Unlike dimConnection, this and showConnectionPassive apply whatever the current state, and
// without a fade.
void D2aObjInstallSkillCircuit::showConnectionLocked(std::int32_t connection) {
  if (!validConnection(connection)) return;
  subFlash(connection)->stop();
  connect(connection)->setState(kLineLocked, false, true);
}

// Looks at the lines alone, since the flash states above include no opening.
bool D2aObjInstallSkillCircuit::isConnectionOpening() const {
  for (const D2aObjCircuitConnect& line : connects_) {
    if (line.isState(kLineOpen)) return true;
  }
  return false;
}

}  // namespace vask
