#pragma once
// BasecampInstallSkillCustomize: menu page 24, where the player equips
// install skills on one hero. The player's install-skill table (500
// entries) is listed in a two-column list (nine rows) beside the hero's
// circuit of eight slots (a chain 0-1-...-7), which open with the hero's
// bond level (thresholds 0, 1, 4, 2, 3, 5, 6, 7: slot i is open when its
// threshold is below the open count). Adjacent skills of one group join
// into a chain.
//
// Modes: 1 the list, 2 the slots, 3 a list skill picked (placing it),
// 4 an empty slot picked (choosing its skill in the list), 5 as 4 with the
// cursor in the grid, 6 a skill picked up from a slot (moving it), 7 the
// unlock dialog, 8 the unlock animations. In modes 1 and 2 the cancel key
// leaves (the discard question first when a slot changed) and menu key 6
// commits and leaves; in modes 3 to 6 cancel ends the mode. Menu key 10
// removes a slot's skill in mode 2; the tab keys step the list's filter
// (0 all by id, 1 all by level, 2 to 5 groups 1, 2, 0, 3; a group without
// entries is skipped).
//
// The page tells each slot change as a step ("install skills: slot N takes
// ITEM", "... slot N emptied", "... slot N picked"), which also answers the
// press that made it.
//
// Opening after the bond level opened a slot the player has not seen shows
// the slot locked, asks "SYS_MENU_2-1-1-2_dialog_mes_1", then plays the
// unlock; the level seen is kept even when the player discards. Menu key 3
// in modes 1 and 2 opens the detail window; while it opens, shows or
// closes only its cancel key is read.
//
// The basecamp menu task hands the page the base's data (the edited hero
// is the partner); the online room's menus hand it the room's copy
// (loadFromRoom / saveToRoom), where every slot is open. The equipment is
// written back only when the page was left with the commit key; the table
// (its cleared new flags) and the level seen always. A hero the data does
// not list saves nothing.
//
// The table and the equipment are outside input (a save or a peer):
// an equipment slot that names an empty entry, an entry outside 0 to 499 or
// an entry whose serial differs reads as empty, and no operation makes a
// slot point at an empty entry.
//
// Threads: the task tree's thread.

#include <cstdint>

#include "engine/core/simple_vector.h"
#include "engine/render/resource/texture.h"
#include "game/basecamp/pages/basecamp_page_base.h"
#include "game/basecamp/views/install_skill_detail_window.h"
#include "game/flow/grid_select_controller.h"
#include "game/save/user_values.h"
#include "game/ui/d2a_skill_list.h"
#include "game/ui/item_slot_table.h"
#include "game/ui/ui_effect_sprite.h"

namespace vask {

class RoomSetupData;

class BasecampInstallSkillCustomize final : public BasecampPageBase {
public:
  static constexpr std::int32_t kPageId = 24;
  static constexpr std::int32_t kBasecampBackPage = 22;
  static constexpr std::int32_t kRoomBackPage = 75;
  static constexpr std::int32_t kSlots = 8;
  static constexpr std::int32_t kConnectors = 7;
  static constexpr std::int32_t kRows = 9;
  static constexpr std::int32_t kColumns = 2;
  static constexpr std::int32_t kFilters = 6;
  static constexpr std::int32_t kRoomBondLevel = 30;
  static constexpr std::int32_t kRemoveKeyCode = 0x1000D;
  static constexpr const char* kUnlockMessage = "SYS_MENU_2-1-1-2_dialog_mes_1";
  static constexpr const char* kPointerTexture = "ui_com_eff_pointer_00_00.dds";
  enum Mode : std::int32_t {
    kModeList = 1, kModeSlots = 2, kModePlace = 3, kModeChoose = 4, kModeChooseGrid = 5, kModeMove = 6,
    kModeUnlockDialog = 7, kModeUnlockPlay = 8,
  };
  struct HeldSkill {
    std::int32_t skillId = 0;
    std::int32_t itemIndex = 0;
    std::int32_t slot = -1;
    std::int32_t group = 1;
  };

  BasecampInstallSkillCustomize(ovn::TaskBase* parent, std::int32_t backPage);
  ~BasecampInstallSkillCustomize() override;

  bool isLoaded() override;
  void execute(float dt) override;
  void executePaused(float dt) override;
  void draw(float dt) override;
  void open() override;
  void startClose() override;
  void close() override;
  void stepOpening(float dt) override;
  void stepWaitClose(float dt) override;
  std::int32_t getNextPage() override { return backPage_; }
  bool needsConfirmOnCancel() override { return hasChanges(); }
  void handleInput() override;
  void loadFromUserData(BasecampData& data) override;
  void saveToUserData(BasecampData& data) override;
  void loadFromRoom(const RoomSetupData& room);
  void saveToRoom(RoomSetupData& room) const;

  bool hasChanges() const;

  // ---- State, for the screen refresh and tests ----
  std::int32_t mode() const { return mode_; }
  std::int32_t filter() const { return filter_; }
  const ItemSlotTable& skillTable() const { return skillTable_; }
  const SkillLoadout& equipment() const { return equipment_; }
  std::int32_t bondLevel() const { return bondLevel_; }
  std::int32_t shownUnlockLevel() const { return shownUnlockLevel_; }
  const FlexibleListRecords& listRows() const { return listRows_; }
  const ovn::SimpleVector<std::int32_t>& rowItems() const { return rowItems_; }
  const HeldSkill& held() const { return held_; }
  std::int32_t gridCursor() const { return slotGrid_.getCursor(); }
  // The table index of the list cursor's row; -1 without rows.
  std::int32_t listCursor() const;
  std::int32_t keyHelp() const { return keyHelp_; }
  bool isInRoom() const { return inRoom_; }
  // The sprites flying between a list row and a slot (a list skill picked
  // in mode 1 flies to its slot, an empty slot picked in mode 2 to the
  // list's cursor row); no key is taken while they fly.
  const PointerPulseEffect& pointerEffect() const { return pointerEffect_; }
  bool isPointerFlying() const { return pointerEffect_.isEnabled(); }
  bool isPointerTextureReady() const { return iconTexture_.isReady(); }
  const HeldSkill& pendingToSlot() const { return pendingToSlot_; }
  const HeldSkill& pendingToList() const { return pendingToList_; }
  D2aSkillListMenu& listWindow() { return skillList_; }

  // ---- The list ----
  void applyFilter(std::int32_t filter);
  // Code 11 forward, 10 backward.
  void stepFilter(std::int32_t code);
  // The slot the list's sideways exit reaches from the visible row
  // (through the right edge: right true).
  static std::int32_t slotForListExit(std::int32_t visibleRow, bool right);
  // The visible item index the grid's sideways exit reaches from the slot
  // (direction 1 past column 0, 2 past column 2) with rowCount records.
  static std::int32_t listIndexForGridExit(std::int32_t slot, std::int32_t direction, std::int32_t rowCount);

  // ---- Slots ----
  // 0 placed; -1 a slot outside 0 to 7 or locked (or an index that names no
  // item); -2 the slot holds an item.
  std::int32_t equipToSlot(std::int32_t slot, std::int32_t index);
  // 0 emptied; -1 outside or locked; -2 already empty.
  std::int32_t unequipSlot(std::int32_t slot);
  std::int32_t slotState(std::int32_t slot) const;
  std::int32_t slotGroup(std::int32_t slot) const;
  std::int32_t firstEmptySlot() const;
  // Slot i open at the open count of a bond level.
  bool isSlotOpenAt(std::int32_t slot, std::int32_t bondLevel) const;
  bool hasNewlyOpenedSlot() const;

  // ---- Mode handlers' actions (one decide or cancel each) ----
  void decideRow();
  void decideSlot();
  void cancelMode();
  void removeSlot();
  // Moves the grid cursor to the slot (as a grid move does).
  void moveGridTo(std::int32_t slot);
  // The list cursor on the row, with a list move's refreshes.
  void moveListTo(std::int32_t row);
  // The cursor into the grid on the slot, as the list's sideways exit takes
  // it (modes 1 and 4), and back out of the grid past column 0 (modes 2 and
  // 5).
  void enterGrid(std::int32_t slot);
  void leaveGrid();
  // The detail window over the hero and the set (menu key 3 in modes 1 and
  // 2).
  void openDetail();
  const InstallSkillDetailWindow& detailWindow() const { return detailWindow_; }

private:
  std::int32_t openCountAt(std::int32_t bondLevel) const;
  void collectRows();
  void sortRows();
  void buildRows();
  void setListTitle();
  void refreshRows(bool keepCursorOnly);
  void clearSeenNewFlags();
  void pickFromSlot(std::int32_t slot);
  std::int32_t currentRowSkillId() const;
  std::int32_t currentRowGroup() const;
  void showSkillInfo(std::int32_t itemId);
  void clearSkillInfo();
  void showModeSkillInfo();
  void showSlotKeyCaption(std::int32_t slot);
  void refreshSlotLabel(std::int32_t slot);
  void refreshSlotLabels();
  void refreshSlotSkill(std::int32_t slot);
  void refreshCircuit();
  void refreshConnectors();
  void refreshBonusMarks();
  void showChangedBonusMarks();
  void playSlotUnlocks();
  void playPendingConnectorUnlocks();
  void updateKeyHelp();
  void setKeyHelp(std::int32_t kind);
  void recompute();
  void resetHeld() { held_ = HeldSkill(); }
  // From one screen point to the other in the group's colour; nothing for a
  // group outside 0 to 3.
  void startPointer(const float from[2], const float to[2], std::int32_t group);
  void finishPointerEffects();
  // The list's cursor row: waiting (its equipped look when equipped) or
  // taking input.
  void showListInactive();
  void showListActive();
  // The picked slot's group mark (modes 4 and 5): the group of the list
  // cursor's skill in 4, of the cursor slot's in 5 (none: no mark).
  void refreshHeldGroupMark();
  void handleListMode();
  void handleGridMode();
  void enterSlotsFromList(std::int32_t action);
  void leaveSlotsToList(std::int32_t direction);
  void afterGridMove(std::int32_t previous);

  ItemSlotTable skillTable_;
  SkillLoadout equipment_;
  std::int32_t bondLevel_ = 1;
  std::int32_t shownUnlockLevel_ = 1;
  HeldSkill held_;
  HeldSkill pendingToSlot_;
  HeldSkill pendingToList_;
  std::int32_t mode_ = kModeList;
  std::int32_t filter_ = 0;
  std::int32_t bonusCache_[kSlots] = {};
  std::uint8_t slotDirty_[kSlots] = {};
  std::uint8_t connectorUnlockPending_[kConnectors] = {};
  D2aSkillListMenu skillList_;
  FlexibleListRecords listRows_;
  ovn::SimpleVector<std::int32_t> rowItems_;
  SkillSlotGridController slotGrid_;
  bool unlockDialogPending_ = false;
  bool inRoom_ = false;
  bool listReady_ = false;
  ovn::Texture iconTexture_;
  PointerPulseEffect pointerEffect_;
  std::int32_t backPage_;
  InstallSkillDetailWindow detailWindow_{kPageId};
  std::int32_t detailBondLevel_ = 1;
  std::int32_t slotSnapshot_[kSlots] = {-1, -1, -1, -1, -1, -1, -1, -1};
  std::int32_t keyHelp_ = 0;
};

}  // namespace vask
