#pragma once
// D2aSidemission: the screen that lists the heroes' side missions, one row
// each (hero icon and short name, mission text, bond level and, in a
// battle, the mission's progress). Mode 0 (the home base): the player
// marks up to 5 favourites and accepts up to 5 orders, which the caller
// reads (marksChanged) and commits back (commitMarks). Mode 1 (the battle's
// pause): every row is an order and shows its progress; nothing is marked.
//
// The rows come from the home base's and the pause's tasks, which sit on
// floors above game/ui: SidemissionServices is the table through which the
// screen reads them; the composition root installs it. Every question has
// an absent answer (no task, no rows), so without the table the list is
// empty.
//
// D2aSidemissionListMenu is the screen's list window on
// "sidemis_l_list_00.d2b", D2aSidemissionListScroll its list (its rows in
// a sorted order over the records) and D2aSidemissionListItem its row on
// "sidemis_g_list_vertical_00.d2b".
//
// The screen owns the list window, which owns its layout (the screen's
// layout), its list, the items and their hero icons. Threads: the task
// tree's thread.

#include <cstdint>

#include "engine/core/simple_string_wide.h"
#include "engine/core/simple_vector.h"
#include "game/ui/d2a_base_task.h"
#include "game/ui/d2a_flexible_list_menu.h"
#include "game/ui/d2a_frexible_list_scroll.h"
#include "game/ui/d2a_obj_base.h"
#include "game/ui/d2a_obj_button.h"

namespace vask {

class D2aCommonHeroIcon;

// One row of the screen.
struct SidemissionRecord {
  ovn::SimpleStringWide name;  // the hero's short name
  std::int32_t character = -1;
  std::uint8_t favorite = 0;
  std::uint8_t order = 0;
  std::int32_t bondLevel = 0;
  // 0 nothing, 1 in progress, 2 failed, 3 completed.
  std::int32_t status = 0;
  std::int32_t progress = 0;
  std::int32_t target = 0;
  ovn::SimpleStringWide text;  // the mission text
  std::uint8_t unlocked = 0;
  std::uint8_t bonus = 0;
};

using SidemissionRecords = ovn::SimpleVector<SidemissionRecord>;

// The home base's side-mission entry and the pause's mission entry and
// mission state.
struct SidemissionBaseEntry {
  std::int32_t character = -1;
  std::int32_t missionId = 0;
  std::uint8_t unlocked = 0;
  std::uint8_t bonus = 0;
};
struct SidemissionPauseEntry {
  std::int32_t character = -1;
  std::int32_t missionId = 0;
  std::int32_t bondPoints = 0;
};
struct SidemissionMissionState {
  std::int32_t state = 0;  // 0 in progress, 1 completed, 2 failed
  std::int32_t current = 0;
  std::int32_t target = 0;
};

struct SidemissionServices {
  // ---- the home base's task (absent: no entries, slots -1)
  bool (*basecampExists)() = nullptr;
  // Up to capacity entries into out, in the base's order; the number.
  std::int32_t (*basecampEntries)(SidemissionBaseEntry* out, std::int32_t capacity) = nullptr;
  std::uint32_t (*basecampStageNameId)() = nullptr;
  std::int32_t (*basecampCurrentStage)() = nullptr;
  // Slots 0 to 4 (characters, -1 empty); another index reads -1 and
  // writes nothing.
  std::int32_t (*favoriteSlot)(std::int32_t slot) = nullptr;
  void (*setFavoriteSlot)(std::int32_t slot, std::int32_t character) = nullptr;
  std::int32_t (*orderSlot)(std::int32_t slot) = nullptr;
  void (*setOrderSlot)(std::int32_t slot, std::int32_t character) = nullptr;
  bool (*stageListExists)() = nullptr;
  // ---- the battle and its pause
  bool (*battleExists)() = nullptr;
  bool (*pauseExists)() = nullptr;
  std::uint32_t (*battleStageNameId)() = nullptr;
  std::int32_t (*pauseEntries)(SidemissionPauseEntry* out, std::int32_t capacity) = nullptr;
  // The state of the mission whose character's short-name key has name id
  // nameId; false when the pause lists none.
  bool (*pauseMissionState)(std::uint32_t nameId, SidemissionMissionState& out) = nullptr;
  std::int32_t (*pauseCharacter)() = nullptr;
  std::int32_t (*pauseExtraLevel)() = nullptr;
  // ---- databases: the bond level of a point total (-1 without the
  // table); the gallery's hero order (up to capacity kinds; -1 without
  // the gallery); a mission's text on a stage (out unchanged for an
  // unknown mission).
  std::int32_t (*bondLevelFromPoints)(std::int32_t points) = nullptr;
  std::int32_t (*galleryOrder)(std::int32_t* out, std::int32_t capacity) = nullptr;
  void (*sideMissionText)(ovn::SimpleStringWide& out, std::int32_t missionId, std::uint32_t stageNameId) = nullptr;
};

// Installs (null removes) the table; not owned.
void setSidemissionServices(const SidemissionServices* services);
const SidemissionServices* getSidemissionServices();

// The count text of the marks: "<$07>n</>" below 5, "<$08>n</>" at 5,
// "<$10>n</>" above.
void formatSidemissionCount(ovn::SimpleStringWide& out, std::int32_t count);

inline constexpr D2aStateRule kSidemissionProgressStates[] = {{"loop", D2aStateRule::kGo, 0},
                                                              {"loop_progress", D2aStateRule::kGo, 1}};

// 0 "loop", 1 "loop_progress"; each replays. Shows a row's status.
class D2aSidemissionProgress : public D2aObjStateTable<kSidemissionProgressStates> {
public:
  D2aSidemissionProgress() = default;
  // Writes the completion and failure captions.
  explicit D2aSidemissionProgress(ovn::D2aTask* task);
  // 0 hides the part; 1 the progress objects and "loop_progress"; 2 the
  // failure objects, 3 the completion objects, both "loop"; the numbers
  // into "m_progress_left_00" and "m_progress_right_00".
  void setStatus(std::int32_t status, std::int32_t progress, std::int32_t target);
  std::int32_t status() const { return status_; }

private:
  std::int32_t status_ = 0;
};

class D2aSidemissionListItem : public D2aFrexibleListItem {
public:
  static constexpr const char* kLayoutFile = "sidemis_g_list_vertical_00.d2b";

  explicit D2aSidemissionListItem(ovn::D2aTask* task) : D2aFrexibleListItem(task) {}
  ~D2aSidemissionListItem() override;

  // As the list item's, except that a press ("exe_active_btndown") goes
  // on to "loop_active".
  void onFinished(std::int32_t state) override;
  // As the list item's, without storing the kind or calling onStateKind.
  void setItemState(std::int32_t kind) override;
  // Binds the hero icon (tag "d2aObjChara_"), the check box, the progress
  // part and the bonus mark.
  void onInitItem() override;
  void onUpdateItem(float dt) override;
  void draw() override;

  // The row's looks from its record (favourite and order flags given).
  void fill(const SidemissionRecord& record, bool favorite, bool order);

  D2aCommonHeroIcon* heroIcon() const { return heroIcon_; }
  D2aObjActivePassiveDisable& checkBox() { return checkBox_; }
  D2aSidemissionProgress& progress() { return progress_; }
  D2aObjSimpleInLoopOut2& bonus() { return bonus_; }

private:
  D2aCommonHeroIcon* heroIcon_ = nullptr;
  D2aObjActivePassiveDisable checkBox_;
  D2aSidemissionProgress progress_;
  D2aObjSimpleInLoopOut2 bonus_;
};

class D2aSidemissionListScroll : public D2aFrexibleListScroll {
public:
  static constexpr std::int32_t kMarkLimit = 5;
  enum Move : std::int32_t { kToggleFavorite = 12 };

  // Also waits for every item's hero icon, then puts the icons on draw
  // layer 30.
  bool updateLoading() override;
  // 12 toggles the cursor row's favourite; the others as the list's.
  void moveCursor(std::int32_t kind) override;
  // Toggles the cursor row's order.
  void onDecide() override;
  // Items of the layout (tags "D2aFlexibleListMenu::setItems" and
  // "D2aSidemissionListItem").
  void createItems(const char* layoutFile) override;
  // The rows go through the row order to the records.
  void applyRecords(const FlexibleListRecords& rows) override;
  void applyRecord(D2aFrexibleListItem* item, const FlexibleListItemData& row) override;
  // The row's name is its mission record's hero name: the list's own rows
  // carry no text, and the cursor row's refresh would blank the name.
  void setItemText(D2aFrexibleListItem* item, const FlexibleListItemData& row) override;

  // The records the rows show (the window's copy, not owned), the rows
  // set up in the row order around target.
  void setMissions(const SidemissionRecords* missions, std::int32_t target);
  // The rows again from the records, the cursor kept.
  void refreshMissions();
  // The record of a row (through the order); null outside.
  const SidemissionRecord* missionAt(std::int32_t row) const;
  std::int32_t recordIndexOf(std::int32_t row) const;
  // The record flags from the records' favourite and order bytes.
  void copyMarks(const SidemissionRecords& missions);
  // The row order for sort kind 1 to 4 (gallery: the gallery's order of
  // kinds, null without the gallery).
  void sortRows(std::int32_t kind, const std::int32_t* gallery, std::int32_t galleryCount);
  void setMarkingAllowed(bool allowed) { markingAllowed_ = allowed ? 1 : 0; }

  bool isFavorite(std::int32_t record) const;
  bool isOrder(std::int32_t record) const;
  std::int32_t favoriteCount() const { return favoriteCount_; }
  std::int32_t orderCount() const { return orderCount_; }
  const ovn::SimpleVector<std::int32_t>& rowOrder() const { return order_; }
  void setHeroIconClip(bool reset);

private:
  D2aSidemissionListItem* itemOf(std::int32_t poolIndex) const;
  void toggleFavorite();

  const SidemissionRecords* missions_ = nullptr;
  ovn::SimpleVector<std::int32_t> order_;
  ovn::SimpleVector<std::uint8_t> favorites_;
  ovn::SimpleVector<std::uint8_t> orders_;
  std::int32_t favoriteCount_ = 0;
  std::int32_t orderCount_ = 0;
  std::uint8_t decided_ = 0;
  std::uint8_t markingAllowed_ = 1;
  std::uint8_t iconsReady_ = 0;
};

class D2aSidemissionListMenu : public D2aFlexibleListScrollMenu {
public:
  static constexpr const char* kWindowFile = "sidemis_l_list_00.d2b";
  static constexpr std::int32_t kMoveToggleFavorite = 12;

  D2aSidemissionListMenu();

  void createList() override;
  // The height scale grows by rows / 5.
  void setParams(const FlexibleListMenuParams& params) override;
  // rows x columns items, or (rows + 4) x columns with spare rows.
  void createListItems() override;
  // Waits for the list, then the rows 132 apart in a band of 660 from
  // "n_bg_sidemis"; the list's float 500.
  bool isBuildingList() override;
  // The list window's layout, then the scroll bar at offset 1 with the
  // length of the visible band (660 of its 800).
  void layoutWindow() override;
  void readWindowLayout() override;
  void updateWindow(float dt) override;
  // Right 4 and left 3 while page switching is allowed; else 12 for menu
  // key 3 while marking is allowed.
  std::int32_t getPageKey() override;
  // The list window's wrap, no new marks cleared.
  void onAction(std::int32_t kind) override;

  // The pad, when no common dialog is open and the input is enabled and
  // not locked; the action into lastAction.
  void readInput();
  // The records (a copy) into the list, around target.
  void setMissions(const SidemissionRecords& missions, std::int32_t target);
  // The two counts into the window.
  void writeCounts();
  // Layout of the basecamp (true) or the pause.
  void setBasecampLayout(bool basecamp);
  void setMarkingAllowed(bool allowed);
  void setSpareRows(bool spare) { spareRows_ = spare ? 1 : 0; }
  void setInputEnabled(bool enabled) { inputEnabled_ = enabled ? 1 : 0; }
  void setInputLocked(bool locked) { inputLocked_ = locked ? 1 : 0; }
  void setPageSwitching(bool allowed) { pageSwitching_ = allowed ? 1 : 0; }
  // The parts and the list for one frame (the window layout itself is the
  // screen's), and the list drawn.
  void updatePartsAndList(float dt);
  void drawList();

  const SidemissionRecords& missions() const { return missions_; }
  D2aSidemissionListScroll* sidemissionList() const { return static_cast<D2aSidemissionListScroll*>(list_); }

private:
  // The rows placed from "n_bg_sidemis" as it is now (its y, scale and
  // alpha), while the window opens or closes and once after.
  void placeRows();
  void placeRowsWhileMoving();

  SidemissionRecords missions_;
  std::uint8_t inputEnabled_ = 1;
  std::uint8_t inputLocked_ = 0;
  std::uint8_t markingAllowed_ = 1;
  std::uint8_t pageSwitching_ = 1;
  std::uint8_t basecampLayout_ = 1;
  std::uint8_t spareRows_ = 1;
  std::uint8_t placed_ = 0;
};

class D2aSidemission : public D2ABaseTask {
public:
  enum Mode : std::int32_t { kModeBasecamp = 0, kModePause = 1 };
  static constexpr std::int32_t kSlotCount = 5;

  D2aSidemission(ovn::TaskBase* parent, std::int32_t value);
  ~D2aSidemission() override;

  bool query() override;
  void executePaused(float dt) override { execute(dt); }
  void draw(float dt) override;

  // Mode 0 or 1 (another is ignored).
  void setMode(std::int32_t mode);
  std::int32_t mode() const { return screenMode_; }
  // bondLevels: (character, level) pairs, count pairs.
  virtual void buildBasecampRows(const std::int32_t* bondLevels, std::int32_t count, bool revealAll);
  virtual void buildPauseRows();
  void previousSortKind();
  void nextSortKind();
  void readInput() { if (menu_.entryCount() > 0) menu_.readInput(); }
  bool marksChanged() const;
  void commitMarks();

  std::int32_t sortKind() const { return sortKind_; }
  std::int32_t value() const { return value_; }
  const SidemissionRecords& records() const { return records_; }
  D2aSidemissionListMenu& menu() { return menu_; }

protected:
  bool prepare() override;
  void enterPhaseIn() override;
  void enterPhaseOut() override;
  void onPhaseIn(float dt) override;
  void onPhaseOut(float dt) override;
  void onUpdate(float dt) override;

private:
  // The rows in the order of the sort kind, shown from the first.
  void sortRows();
  void setSortTitle();

  std::int32_t value_ = 0;
  D2aObjSimpleInLoopOut2 parts_[2];
  D2aSidemissionListMenu menu_;
  SidemissionRecords records_;
  std::int32_t sortKind_ = 1;
  std::int32_t screenMode_ = kModeBasecamp;
  std::uint8_t marking_ = 0;
  std::uint8_t paramsSet_ = 0;
};

}  // namespace vask
