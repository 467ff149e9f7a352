#pragma once
// D2aObjInstallSkillCircuit: a hero's eight install-skill slots in a row,
// joined by seven connections (slot k to slot k + 1), drawn on one
// instance of the circuit layout ("basecamp_g_circuit_00"): per slot a
// frame flash, a socket with its circle and the slot contents; per
// connection a frame flash, the line and its effect. Neighbouring slots
// whose skills share a group form a chain: their connection lights in the
// group's colour and each shows the chain's boost. The widget decides
// nothing: its owner passes the player's inventory (ItemSlotTable), the
// hero's slot assignment (InstallSlotAssignment) and the hero, and drives
// the animations. Slot indexes outside 0 to 7 and connection indexes
// outside 0 to 6 are ignored (queries answer false or zeros).
//
// The slot queries below read a slot of an assignment: usable when it is
// open for the assignment's open count, holding an item when its
// inventory index names an entry with an item.
//
// The widget owns no layout; its parts point into the owner's.
// Threads: the owner's phases.

#include <cstdint>

#include "engine/core/simple_string_wide.h"
#include "engine/core/simple_vector.h"
#include "game/ui/d2a_obj_base.h"
#include "game/ui/d2a_obj_circuit.h"
#include "game/ui/install_skills.h"
#include "game/ui/item_slot_table.h"

namespace vask {

enum InstallSkillSlotState : std::int32_t { kInstallSlotEmpty = 0, kInstallSlotHolding = 1, kInstallSlotLocked = 2 };

// kInstallSlotLocked for a slot that is not open (or outside 0 to 7), else
// kInstallSlotHolding when it holds an item, else kInstallSlotEmpty.
std::int32_t installSkillSlotState(const ItemSlotTable& items, const InstallSlotAssignment& slots, std::int32_t slot);
// The group of the slot's skill; -1 when it holds none.
std::int32_t installSkillSlotGroup(const ItemSlotTable& items, const InstallSlotAssignment& slots, std::int32_t slot);
// The slot's install-skill id; 0 when it holds none.
std::int32_t installSkillSlotSkillId(const ItemSlotTable& items, const InstallSlotAssignment& slots,
                                     std::int32_t slot);
// The slot's item level; -1 when it holds none.
std::int32_t installSkillSlotLevel(const ItemSlotTable& items, const InstallSlotAssignment& slots, std::int32_t slot);
// Connection 0 to 6 with both of its slots usable.
bool isInstallSkillConnectionUsable(const ItemSlotTable& items, const InstallSlotAssignment& slots,
                                    std::int32_t connection);
// The level a slot shows: its item's level, plus 1 when one of the skill's
// effects takes the hero's trait bonus; 0 for an empty slot or a slot
// outside 0 to 7.
std::int32_t installSkillEffectiveLevel(const InstallSkillSet& circuit, std::int32_t slot);
// For a level above 0 appends "SYS_COMMON_word_plus" and the level in
// decimal, that suffix wrapped in the colour tag 14 when highlight is set.
void appendInstallSkillLevel(std::int32_t level, bool highlight, ovn::SimpleStringWide& text);
// The name of the slot's skill (with withLevel, and its item level as
// appendInstallSkillLevel adds it); empty for a slot holding nothing or
// without the text database.
void getInstallSkillSlotName(const ItemSlotTable& items, const InstallSlotAssignment& slots, std::int32_t slot,
                             ovn::SimpleStringWide& out, bool withLevel, bool highlight);

class D2aObjInstallSkillCircuit : public D2aObjSimpleLoop2 {
public:
  static constexpr std::int32_t kSlotCount = 8;
  static constexpr std::int32_t kConnectionCount = 7;

  D2aObjInstallSkillCircuit();
  // Binds every part to the circuit instance's children (none for null)
  // and puts icon, boost, cursor and key mark in front of the slot plate.
  // Nothing plays.
  explicit D2aObjInstallSkillCircuit(ovn::D2aTask* task);

  // The circuit's own finish detection, then every part.
  void update(float dt) override;
  void stop() override;

  // The settled circuit.
  void computeCircuit(const ItemSlotTable& items, const InstallSlotAssignment& slots, std::int32_t heroId);
  // computeCircuit; a slot whose chain boosts shows its percentage in
  // "loop"; others stop a playing boost.
  void refreshBoosts(const ItemSlotTable& items, const InstallSlotAssignment& slots, std::int32_t heroId);
  // Every slot in its settled look: open, holding (with its detail) or
  // locked; a holding slot without a group is left as it is.
  void refreshSlots(const ItemSlotTable& items, const InstallSlotAssignment& slots);
  // Every connection: locked unless both slots are usable; lit in their
  // group's colour when both hold skills of one group; passive otherwise.
  void refreshConnections(const ItemSlotTable& items, const InstallSlotAssignment& slots);
  // The slot's name with the level it shows ("<$14>" when that differs from
  // the item's); "in" (animate) or "loop" unless it plays one of those.
  void refreshSlotDetail(const ItemSlotTable& items, const InstallSlotAssignment& slots, std::int32_t slot,
                         bool animate);

  // Per slot (state changes forced unless said).
  void showSlotSkill(std::int32_t slot, std::int32_t group, std::int32_t skillId, bool animate);
  void showSlotOpen(std::int32_t slot);
  void showSlotLocked(std::int32_t slot);
  void playSlotOpening(std::int32_t slot);
  bool isSlotOpening() const;
  void playSkillCatch(std::int32_t slot);
  void holdSlotIcon(std::int32_t slot);
  void releaseSlotIcon(std::int32_t slot);
  void playSkillEquip(std::int32_t slot, std::int32_t group, std::int32_t skillId);
  void playSkillRemove(std::int32_t slot);
  void activateSlot(std::int32_t slot, std::int32_t group);
  // Only while the frame flash plays; not forced.
  void deactivateSlot(std::int32_t slot);
  void setSlotGroupColour(std::int32_t slot, std::int32_t group);
  bool isSlotFlashPlaying(std::int32_t slot) const;
  bool isAnySlotActivating() const;
  // Null text is the empty text.
  void showKeyMark(std::int32_t slot, std::int32_t keyCode, const char16_t* text);
  void hideKeyMark(std::int32_t slot);
  // A playing boost: "out" (not forced) with animate, else stopped.
  void hideBoost(std::int32_t slot, bool animate);
  void hideDetail(std::int32_t slot, bool animate);
  void dimCursor(std::int32_t slot);
  bool isAnyCursorPlaying() const;
  // The evaluated transform of "n_attach_icon" in the slot's layout (five
  // floats) and the first four values of "n_icon_anim"; zeros without it.
  void getIconAttachTransform(std::int32_t slot, float out[5]) const;
  void getIconAnimPosition(std::int32_t slot, float out[4]) const;

  // Per connection.
  void lightConnection(std::int32_t connection, std::int32_t group, bool animate);
  // Only while lit.
  void dimConnection(std::int32_t connection, bool animate);
  bool isConnectionLit(std::int32_t connection) const;
  void showConnectionPassive(std::int32_t connection);
  void showConnectionLocked(std::int32_t connection);
  bool isConnectionOpening() const;

  const InstallSkillSet& circuit() const { return circuit_; }
  // The parts, for owners and tests; null outside the index range.
  D2aObjActiveToPassive* mainFlash(std::int32_t slot);
  D2aObjCircuitSlot* mainSlot(std::int32_t slot);
  D2aObjCircuitSlotIcon* slotIcon(std::int32_t slot);
  D2aObjActiveToPassive* subFlash(std::int32_t connection);
  D2aObjCircuitConnect* connect(std::int32_t connection);
  D2aObjCircuitEffect* effect(std::int32_t connection);

private:
  bool validSlot(std::int32_t slot) const { return slot >= 0 && slot < static_cast<std::int32_t>(slotIcons_.count()); }
  bool validConnection(std::int32_t connection) const {
    return connection >= 0 && connection < static_cast<std::int32_t>(connects_.count());
  }
  void colourSlot(std::int32_t slot, std::int32_t group);

  ovn::SimpleVector<D2aObjActiveToPassive> mainFlashes_;
  ovn::SimpleVector<D2aObjCircuitSlot> mainSlots_;
  ovn::SimpleVector<D2aObjActiveToPassive> subFlashes_;
  ovn::SimpleVector<D2aObjCircuitConnect> connects_;
  ovn::SimpleVector<D2aObjCircuitSlotIcon> slotIcons_;
  ovn::SimpleVector<D2aObjCircuitEffect> effects_;
  InstallSkillSet circuit_;
};

}  // namespace vask
