#pragma once
// KeyAssignModel: what the controller page's screens edit, one model that
// both the list screen (D2aOtherOptionController) and the pad diagram
// (D2aPadDiagramOptionController) embed:
// - the assignment rows: 15 pad rows (their value a pad button index of
//   KeyAssignTables) and 27 keyboard rows (their value a key code with its
//   0x0F00 marker, 0 none), the two face roles of the menus (faceRoleA_:
//   menu codes 5 and 10; faceRoleB_: 9, 13 and 14) and a copy of the whole
//   work table (inputWork_), which is handed to the pad layer whenever a
//   change must take effect at once (menu decide and cancel, keys);
// - the pad diagram's 15 rows (diagram button -> action id);
// - the four controller items: vibration (17), items 20 and 22 (on/off)
//   and item 21 (a value in tenths).
// A new assignment trades places with the row that held it: the menu rows
// (16, 17) only among themselves, the game rows among themselves; the four
// skill-direction keys are a group of their own.
//
// ControllerOptionRecord: the controller page's working copy of its save
// options, laid out as the page keeps it.
//
// Threads: the task tree's thread.

#include <cstddef>
#include <cstdint>

#include "engine/app/pad_assignment.h"
#include "engine/core/simple_vector.h"
#include "game/menu/option/key_assign_tables.h"

namespace vask {

struct ControllerOptionRecord {
  std::uint8_t head[16] = {};
  float item21 = 0.5f;        // in the save's scale (tenths / 10)
  float item21Copy = 0.5f;
  std::uint8_t item20 = 1;
  std::uint8_t spare[23] = {};
  std::uint8_t vibration = 1;
  std::uint8_t spare2[3] = {};
  ovn::CPADWork table;
  std::uint8_t item22 = 1;
  std::uint8_t spare3[3] = {};
};
static_assert(offsetof(ControllerOptionRecord, item21) == 16, "item 21 at 16");
static_assert(offsetof(ControllerOptionRecord, item20) == 24, "item 20 at 24");
static_assert(offsetof(ControllerOptionRecord, vibration) == 48, "vibration at 48");
static_assert(offsetof(ControllerOptionRecord, table) == 52, "the table at 52");
static_assert(offsetof(ControllerOptionRecord, item22) == 312, "item 22 at 312");

// The controller items as the page list shows them.
struct ControllerItems {
  std::uint8_t vibration = 1;
  std::uint8_t item20 = 1;
  float item21 = 5.0f;
  std::uint8_t item22 = 1;
};

class KeyAssignModel {
public:
  static constexpr std::uint32_t kPadRowCount = 15;
  static constexpr std::uint32_t kKeyRowCount = 27;
  static constexpr std::uint32_t kSlotCount = 40;

  KeyAssignModel();

  // ---- the list screen's rows
  void loadFromWork(const ovn::CPADWork& table);
  // menuRows: rows 16 and 17 into menu codes 3/4 and 2/6 of inputWork_
  // (the button's mask, then its face bit); keys: every keyboard row into
  // its slot. Then inputWork_ goes to the pad layer (when there is one).
  void applyToInput(bool menuRows, bool keys);
  // The buttons pad row id may take, given its current button.
  void collectPadChoices(std::int32_t id, std::int32_t current, ovn::SimpleVector<std::int32_t>& out) const;
  // Row index gets button choice (a confirmed popup). True when it was a
  // menu row, whose buttons went to the pad layer at once.
  bool applyPadChoice(std::uint32_t row, std::int32_t choice);
  // The keys keyboard row index may not take (with the marker); empty when
  // nothing is blocked.
  void collectBlockedKeys(std::uint32_t row, ovn::SimpleVector<std::uint32_t>& out) const;
  // Row index gets the captured code (without the marker; nothing for 0 or
  // less); every key goes to the pad layer at once.
  void applyCapturedKey(std::uint32_t row, std::int32_t captured);
  // The default table of layout (1: cross decides), loaded; the items to
  // their defaults; everything to the pad layer.
  void resetToDefaults(std::int32_t layout);

  // ---- the record (the list screen's load and store)
  void loadOptions(const ControllerOptionRecord& record);
  // The rows, the face roles and the keys into the record's table; the
  // items into its bytes (item 21 unscaled).
  void storeOptions(ControllerOptionRecord& record, const ControllerItems& items) const;

  // ---- the pad diagram's rows
  void loadDiagramFromWork(const ovn::CPADWork& table);
  // Only the pad part: the stick words and the action words of rows with
  // an action below 16 other than the direction pad; the vibration byte.
  void storeDiagram(ControllerOptionRecord& record, bool vibrationOn) const;
  // The actions the popup of diagram row index offers, in row order.
  void collectActionChoices(std::uint32_t row, ovn::SimpleVector<std::int32_t>& out) const;
  // Row index takes action choice; the row that held it takes the old one.
  void applyActionChoice(std::uint32_t row, std::int32_t choice);
  // The rows from the default table of layout.
  void resetDiagramToDefaults(std::int32_t layout);

  // ---- the diagram's positions: on side s (0 left, 5 labels; 1 right, 8)
  // positions 0 .. labels; the last is the second row of the side's last
  // label. A position holding the direction pad is locked.
  std::int32_t labelCount(std::int32_t side) const;
  // The row at a position, -1 outside.
  std::int32_t positionRow(std::int32_t side, std::int32_t position) const;
  bool isPositionLocked(std::int32_t side, std::int32_t position) const;
  // One step (back or forward, wrapping), past locked positions; a
  // position off the side counts as its nearest end.
  std::int32_t stepPosition(std::int32_t side, std::int32_t position, bool forward) const;
  // The other side's position after a side switch.
  std::int32_t switchSidePosition(std::int32_t newSide, std::int32_t position) const;

  ovn::SimpleVector<KeyAssignRow>& padRows() { return padRows_; }
  const ovn::SimpleVector<KeyAssignRow>& padRows() const { return padRows_; }
  ovn::SimpleVector<KeyAssignRow>& keyRows() { return keyRows_; }
  const ovn::SimpleVector<KeyAssignRow>& keyRows() const { return keyRows_; }
  ovn::SimpleVector<PadDiagramRow>& diagramRows() { return diagramRows_; }
  const ovn::SimpleVector<PadDiagramRow>& diagramRows() const { return diagramRows_; }
  const ovn::CPADWork& inputWork() const { return inputWork_; }
  std::uint32_t faceRoleA() const { return faceRoleA_; }
  std::uint32_t faceRoleB() const { return faceRoleB_; }
  ControllerItems& items() { return items_; }
  const ControllerItems& items() const { return items_; }

  // The keyboard slot of keyboard row index, -1 when it has none.
  std::int32_t keySlotOf(std::uint32_t row) const;
  static bool isSkillDirection(const KeyAssignRow& row) {
    return row.id == KeyAssignTables::kSkillMenu && row.direction >= 0 && row.direction <= 3;
  }

private:
  std::int32_t padValueOf(std::int32_t id) const;
  std::uint32_t keyOf(std::int32_t id) const;  // the key of the plain row id
  void writeMenuRows(ovn::CPADWork& table) const;
  void writeKeys(ovn::CPADWork& table) const;
  void handToInput() const;

  ovn::SimpleVector<KeyAssignRow> padRows_;
  ovn::SimpleVector<KeyAssignRow> keyRows_;
  ovn::SimpleVector<PadDiagramRow> diagramRows_;
  ovn::CPADWork inputWork_;
  std::uint32_t faceRoleA_ = 0;
  std::uint32_t faceRoleB_ = 0;
  ControllerItems items_;
};

}  // namespace vask
