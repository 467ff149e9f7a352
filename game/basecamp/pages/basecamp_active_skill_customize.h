#pragma once
// BasecampActiveSkillCustomize: menu page 23, where the player chooses the
// four active skills one hero takes into battle. The list (seven rows of
// an active-skill list window) holds one row per skill group of the hero:
// the best variant the hero's level has reached, or "SYS_COMMON_unknown_3"
// (not selectable, sorted last) while none is. Two skills of one group
// never sit in the set together: choosing a skill whose group is in the
// set moves or swaps it.
//
// The set is kept in stored order; the screen shows slots 0 and 1
// exchanged, so the page maps between the two at the screen only (a save
// at any time writes the stored order).
//
// Modes: 1 the list (decide picks the row's skill, menu key 10 removes its
// group from the set, menu key 6 commits and leaves, the cancel key leaves
// with the discard question when the set changed), 2 a slot for the picked
// skill (up and down preview it, decide places it, cancel returns to the
// list). After a placement the page waits for the slot's press animation.
// Once a placement's press has played and after a removal the page tells
// the set in stored order as a step ("active skills: set A B C D", 0 for an
// empty slot).
//
// The basecamp menu task hands the page the base's data (the edited hero
// is the partner); the online room's menus hand it the room's data
// (loadFromRoom / saveToRoom), where the hero's preset 0 is read-only and
// the seen marks are not kept. The set is written back only when the page
// was left with the commit key; the seen marks always.
//
// Threads: the task tree's thread.

#include <cstdint>

#include "engine/core/simple_vector.h"
#include "game/basecamp/pages/basecamp_page_base.h"
#include "game/basecamp/views/d2a_active_skill_customize.h"
#include "game/menu/option/select_controller.h"
#include "game/save/unlock_flag.h"
#include "game/ui/d2a_active_skill_list.h"

namespace vask {

class RoomSetupData;

class BasecampActiveSkillCustomize final : public BasecampPageBase {
public:
  static constexpr std::int32_t kPageId = 23;
  static constexpr std::int32_t kBasecampBackPage = 22;
  static constexpr std::int32_t kRoomBackPage = 74;
  static constexpr std::int32_t kRows = 7;
  static constexpr std::int32_t kSlots = 4;
  static constexpr std::int32_t kUnknownSortKey = 99999;
  static constexpr std::int32_t kRoomGrade = 6;
  static constexpr const char* kUnknownText = "SYS_COMMON_unknown_3";
  static constexpr const char* kHiddenText = "SYS_COMMON_index_hidden";
  enum Mode : std::int32_t { kModeList = 1, kModeSlot = 2 };

  BasecampActiveSkillCustomize(ovn::TaskBase* parent, std::int32_t backPage);
  ~BasecampActiveSkillCustomize() override;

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
  bool isIdle() const { return !waitingForPress_; }

  // The set in stored order (as it would be saved now).
  ovn::SimpleVector<std::int32_t> storedSet() const;
  // Slot i on the screen.
  const ovn::SimpleVector<std::int32_t>& screenSet() const { return set_; }
  const FlexibleListRecords& rows() const { return rows_; }
  const ovn::SimpleVector<UnlockFlag>& seenMarks() const { return seenMarks_; }
  std::int32_t mode() const { return mode_; }
  bool isEditable() const { return editable_; }
  bool isFromRoom() const { return fromRoom_; }
  std::int32_t slotCursor() const { return slotCursor_.getCursor(); }
  std::int32_t listCursor() const;
  D2aActiveSkillListMenu& listWindow() { return skillList_; }
  const ActiveSkillDetail& detail() const { return detail_; }
  std::int32_t keyHelpKind() const { return keyHelpKind_; }

  // The slot operations (screen slots), for the input and for tests.
  std::int32_t slotOfGroup(std::int32_t skillId) const;
  std::int32_t rowOfGroup(std::int32_t skillId) const;
  bool isGroupInSet(std::int32_t group) const;
  std::int32_t firstEmptySlot() const;
  // Picks the row under the list cursor (list mode's decide).
  void pickRow();
  // Places the picked skill into the slot under the slot cursor (slot
  // mode's decide).
  void decideSlot();
  // Removes the group of the row under the cursor from the set (menu key
  // 10 in list mode).
  void removeRowGroup();
  // Leaves slot mode without a change.
  void cancelSlot();
  // Ends the wait for the press animation (execute does it once the slot
  // is idle).
  void finishPress();
  // Tells the set (stored order) as a step line.
  void echoSet() const;

private:
  std::int32_t groupOf(std::int32_t skillId) const;
  bool rowAndSlotShareGroup(std::int32_t row, std::int32_t slot) const;
  bool slotHoldsSkill(std::int32_t slot) const;
  void showSkillInSlot(std::int32_t slot, std::int32_t skillId, bool commit);
  void clearSlot(std::int32_t slot);
  void swapSlots(std::int32_t a, std::int32_t b);
  void redrawSlots();
  void markSlotOfCursorRow(bool active);
  void buildRows();
  void buildSlots();
  void showSkillDetail(std::int32_t skillId);
  void showRowDetail();
  void showDetailCaptions();
  void updateKeyHelp();
  void showSlotKeyHelp();
  void showKeyHelp(std::int32_t kind);
  void showInfo(std::int32_t kind);
  void clearSeenNewMarks();
  void refreshRows();
  void restLooks();
  std::int32_t rowSkill(std::int32_t row) const;
  std::int32_t cursorRowSkill() const { return rowSkill(listCursor()); }
  void handleListInput();
  void handleSlotInput();

  std::int32_t mode_ = kModeList;
  SelectController slotCursor_;
  D2aActiveSkillListMenu skillList_;
  FlexibleListRecords rows_;
  ActiveSkillDetail detail_;
  bool waitingForPress_ = false;
  bool fromRoom_ = false;
  bool editable_ = true;
  bool listReady_ = false;
  ovn::SimpleVector<std::int32_t> set_;
  ovn::SimpleVector<std::int32_t> setSnapshot_;
  ovn::SimpleVector<std::int32_t> rowCandidate_;
  ovn::SimpleVector<UnlockFlag> seenMarks_;
  std::int32_t sourceSlot_ = -1;
  std::int32_t backPage_;
  std::int32_t previousListCursor_ = 0;
  std::int32_t keyHelpKind_ = -1;
};

}  // namespace vask
