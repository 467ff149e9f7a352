/*
 * Edits one hero's skill slots against an inventory table, with a scrolling list on one side and a
 * slot grid on the other. The page works on its own copies, loaded from the player data or from a
 * room preset, and writes the loadout back when the page was left by deciding. The current mode
 * picks which handler gets the keys; that handler changes the loadout through the equip and
 * unequip calls and then refreshes rows, slots, labels, bonus marks and connectors. List rows and
 * the table indices behind them are parallel arrays, so they must be rebuilt together. Unlocks,
 * bonus marks and the flying pointer finish in later frames, driven by pending flags that the
 * per-frame step checks.
 */
#include "game/basecamp/pages/basecamp_install_skill_customize.h"

#include "engine/core/name_id.h"
#include "engine/text/text_database_system.h"
#include "game/basecamp/basecamp_menu_task.h"
#include "game/basecamp/basecamp_view_helpers.h"
#include "game/basecamp/data/basecamp_data.h"
#include "game/basecamp/views/d2a_install_skill_customize.h"
#include "game/database/item_data.h"
#include "game/database/kizuna_level_db.h"
#include "game/flow/room_setup_data.h"
#include "game/stage/step_echo.h"
#include "game/menu/overlay/d2a_scroll_info.h"
#include "game/ui/common_dialog.h"
#include "game/ui/hud_utility.h"
#include "game/ui/install_skills.h"
#include "game/ui/menu_input.h"

namespace vask {
namespace {

constexpr std::int32_t kSoundCursor = 3;
constexpr std::int32_t kInstallSkillCustomizeSoundCancel = 7;
constexpr const char* kTitles[BasecampInstallSkillCustomize::kFilters] = {
    "SYS_MENU_2-1-1-2_list_title_1", "SYS_MENU_2-1-1-2_list_title_2", "SYS_MENU_2-1-1-2_list_title_3",
    "SYS_MENU_2-1-1-2_list_title_4", "SYS_MENU_2-1-1-2_list_title_5", "SYS_MENU_2-1-1-2_list_title_6"};
// Indexed by the kind passed to setKeyHelp; updateKeyHelp uses 1 to 4. Entry 0 is an empty name.
constexpr const char* kKeyHelps[] = {"", "SYS_MENU_2-1-1-2_KEYHELP_1", "SYS_MENU_2-1-1-2_KEYHELP_2",
                                     "SYS_MENU_2-1-1-2_KEYHELP_3", "SYS_MENU_2-1-1-2_KEYHELP_4"};
constexpr const char* kPreviewTitle = "SYS_MENU_2-1-1-2_preview_title";
// The pointer's colour by install-skill group 0 to 3 (RGB; opaque).
constexpr float kGroupColours[4][3] = {{224, 144, 0}, {255, 30, 30}, {0, 130, 220}, {218, 218, 218}};
// Filters 2 to 5 list groups 1, 2, 0 and 3.
constexpr std::int32_t kFilterGroups[] = {-1, -1, 1, 2, 0, 3};

// Fetched anew at each use rather than kept in a member. It can be null, so callers test it before
// drawing anything while their changes to the data still go through.
D2aInstallSkillCustomize* installSkillCustomizeView() { return D2aInstallSkillCustomize::getInstance(); }

const char16_t* installSkillCustomizeChars(const ovn::SimpleStringWide& text) {
  return text.empty() ? u"" : text.c_str();
}

// Without the item database this gives 0, which is also a real group, so callers that need "no
// skill" must test the id first, as currentRowGroup does.
std::int32_t groupOfItem(std::int32_t itemId) {
  const ItemData* items = ItemData::getInstance();
  return items ? items->getInstallSkillGroup(itemId) : 0;
}

// The output is emptied first, so text id 0 or a missing text database leaves an empty string
// instead of the caller's earlier text.
void itemText(std::uint32_t textId, ovn::SimpleStringWide& out) {
  out = ovn::SimpleStringWide();
  if (textId == 0) return;
  if (const ovn::TextDatabaseSystem* texts = ovn::TextDatabaseSystem::instance()) texts->getString(textId, out, false);
}

std::uint32_t infoTextIdOf(std::int32_t itemId) {
  const ItemData* items = ItemData::getInstance();
  const InstallSkillRecord* record = items ? items->findInstallSkill(itemId) : nullptr;
  return record ? record->infoTextId : 0u;
}

std::uint32_t nameTextIdOf(std::int32_t itemId) {
  const ItemData* items = ItemData::getInstance();
  return items && itemId != 0 ? items->getNameTextId(itemId) : 0u;
}

FlexibleListMenuParams installSkillCustomizeListParams() {
  FlexibleListMenuParams params;
  params.rows = BasecampInstallSkillCustomize::kRows;
  params.columns = BasecampInstallSkillCustomize::kColumns;
  return params;
}

}  // namespace

// The effect is given the address of iconTexture_ before the texture has loaded; isLoaded polls
// that load before the page counts as ready.
BasecampInstallSkillCustomize::BasecampInstallSkillCustomize(ovn::TaskBase* parent, std::int32_t backPage)
    : BasecampPageBase(parent, "BasecampInstallSkillCustomize", kPageId),
      skillList_(installSkillCustomizeListParams()),
      backPage_(backPage) {
  skillTable_.setSerialCounter(1);
  equipment_ = SkillLoadout();
  slotGrid_.decideSound_ = 0;
  D2aInstallSkillCustomize::createInstance(this);
  D2aInstallSkillDetail::createInstance(this);
  pointerEffect_.setTexture(&iconTexture_);
  hudUtility::loadTexture(kPointerTexture, iconTexture_);
}

BasecampInstallSkillCustomize::~BasecampInstallSkillCustomize() = default;

// ------------------------------------------------------------------ slots

std::int32_t BasecampInstallSkillCustomize::openCountAt(std::int32_t bondLevel) const {
  // In a room the level does not matter: every slot is open. Without the level table the loadout's
  // own count is returned for any level, so the bond level and the shown level then agree and no
  // unlock is announced.
  if (inRoom_) return kSlots;
  return kizunaLevelDB::getInstance() ? getKizunaSlotValue(bondLevel) : equipment_.openSlots;
}

bool BasecampInstallSkillCustomize::isSlotOpenAt(std::int32_t slot, std::int32_t bondLevel) const {
  return isInstallSlotOpen(slot, openCountAt(bondLevel));
}

// Compares the level the hero has with the level whose unlocks were already shown. A slot open at
// the first but not at the second still has its unlock animation to come.
bool BasecampInstallSkillCustomize::hasNewlyOpenedSlot() const {
  for (std::int32_t slot = 0; slot < kSlots; ++slot) {
    if (isSlotOpenAt(slot, bondLevel_) && !isSlotOpenAt(slot, shownUnlockLevel_)) return true;
  }
  return false;
}

// The state drives most branches below: 0 is an open slot without a skill, 1 a slot that holds
// one, 2 a locked slot.
std::int32_t BasecampInstallSkillCustomize::slotState(std::int32_t slot) const {
  return getSkillSlotState(skillTable_, equipment_, slot);
}

std::int32_t BasecampInstallSkillCustomize::slotGroup(std::int32_t slot) const {
  return getSkillSlotGroup(skillTable_, equipment_, slot);
}

// When no slot is empty this falls back to slot 0. decideRow then previews over the skill in slot
// 0, and deciding there replaces it.
std::int32_t BasecampInstallSkillCustomize::firstEmptySlot() const {
  for (std::int32_t slot = 0; slot < kSlots; ++slot) {
    if (slotState(slot) == 0) return slot;
  }
  return 0;
}

// The effective levels and bonus percentages are read back from the view, so it has to be handed
// the loadout after each change, before labels or bonus marks are refreshed.
void BasecampInstallSkillCustomize::recompute() {
  if (D2aInstallSkillCustomize* screen = installSkillCustomizeView())
    screen->recomputeCircuit(skillTable_, equipment_, heroId_);
}

// Returns 0 when the entry was placed, -1 for a closed slot or an index without an item, and -2
// when the slot already holds a skill. It does not replace: a caller that wants to overwrite calls
// unequipSlot first.
std::int32_t BasecampInstallSkillCustomize::equipToSlot(std::int32_t slot, std::int32_t index) {
  if (slot < 0 || slot >= kSlots || !isInstallSlotOpen(slot, equipment_.openSlots)) return -1;
  // An index that names no item is refused: no slot points at an empty
  // entry.
  if (index < 0 || index >= ItemSlotTable::kSlotCount || skillTable_.entries[index].id == 0) return -1;
  if (slotState(slot) == 1) return -2;
  // A pair stores the index into skillTable_ and that entry's serial, not the skill id. An empty
  // pair is index -1 with value 0, as unequipSlot writes it.
  equipment_.pairs[slot].id = index;
  equipment_.pairs[slot].value = skillTable_.entries[index].serial;
  // collectRows lists an index once, so the search can stop at the first match. If the current
  // filter hides the entry no row is found, and buildRows sets the mark from the loadout when the
  // entry is listed again.
  for (std::uint32_t r = 0; r < rowItems_.count(); ++r) {
    if (rowItems_[r] == index) {
      listRows_[r].isMarked = 1;
      break;
    }
  }
  // Placing a skill counts as having seen it, so the table entry loses its new flag and rows built
  // later show it as ordinary.
  skillTable_.entries[index].flags &= ~ItemSlotTable::kFlagAdded;
  recompute();
  echoStep("install skills: slot %d takes %d", static_cast<int>(slot), static_cast<int>(skillTable_.entries[index].id));
  return 0;
}

// Returns 0 when the slot was emptied, -1 for a closed slot and -2 when there was nothing to take
// out. Callers may ignore the -2, as decideSlot does when it clears a slot before filling it.
std::int32_t BasecampInstallSkillCustomize::unequipSlot(std::int32_t slot) {
  if (slot < 0 || slot >= kSlots || !isInstallSlotOpen(slot, equipment_.openSlots)) return -1;
  if (slotState(slot) != 1) return -2;
  // The index is kept before the pair is wiped, because the row to unmark is found by it.
  const std::int32_t index = equipment_.pairs[slot].id;
  equipment_.pairs[slot].id = -1;
  equipment_.pairs[slot].value = 0;
  for (std::uint32_t r = 0; r < rowItems_.count(); ++r) {
    if (rowItems_[r] == index) {
      // Another slot may still hold the same entry only through bad data;
      // the row follows this set.
      bool still = false;
      for (const SkillLoadout::Pair& pair : equipment_.pairs) still = still || pair.id == index;
      listRows_[r].isMarked = still ? 1 : 0;
      break;
    }
  }
  recompute();
  echoStep("install skills: slot %d emptied", static_cast<int>(slot));
  return 0;
}

// Must run before unequipSlot, since the held values are read from the loadout while the slot
// still has its entry. On an empty slot it serves to remember which slot is to be filled.
void BasecampInstallSkillCustomize::pickFromSlot(std::int32_t slot) {
  held_.skillId = getSkillSlotItemId(skillTable_, equipment_, slot);
  held_.itemIndex = getSkillSlotItemIndex(equipment_, slot);
  held_.slot = slot;
  held_.group = slotGroup(slot);
  echoStep("install skills: slot %d picked", static_cast<int>(slot));
}

// Compares table indices with the snapshot taken at load, not a history of edits: taking a skill
// out and putting the same entry back into the same slot counts as no change.
bool BasecampInstallSkillCustomize::hasChanges() const {
  for (std::int32_t slot = 0; slot < kSlots; ++slot) {
    if (equipment_.pairs[slot].id != slotSnapshot_[slot]) return true;
  }
  return false;
}

// ------------------------------------------------------------------ list

std::int32_t BasecampInstallSkillCustomize::listCursor() const {
  // Turns the list's row number into an index of skillTable_. The result is -1 when the list has
  // no valid row under the cursor.
  const std::int32_t row = skillList_.getCurrentId();
  return row >= 0 && row < static_cast<std::int32_t>(rowItems_.count()) ? rowItems_[static_cast<std::uint32_t>(row)]
                                                                         : -1;
}

// Three outcomes: -1 for a list without rows, 0 when the cursor is on no row, else the skill id.
// showSkillInfo blanks the texts for both -1 and 0.
std::int32_t BasecampInstallSkillCustomize::currentRowSkillId() const {
  if (rowItems_.count() == 0) return -1;
  const std::int32_t index = listCursor();
  return index < 0 ? 0 : skillTable_.entryAt(index).id;
}

std::int32_t BasecampInstallSkillCustomize::currentRowGroup() const {
  const std::int32_t id = currentRowSkillId();
  // Returns -1 instead of 0 for "no skill" because 0 is a real group and has its own pointer
  // colour.
  return id > 0 ? groupOfItem(id) : -1;
}

// Collects indices in table order, skipping empty entries. Filters 0 and 1 take each item; with
// filter 4, for example, the group looked up is 0 and items of other groups are left out.
void BasecampInstallSkillCustomize::collectRows() {
  rowItems_.clear();
  const std::int32_t group = filter_ >= 2 && filter_ <= 5 ? kFilterGroups[filter_] : 1;
  for (std::int32_t index = 0; index < ItemSlotTable::kSlotCount; ++index) {
    const std::int32_t id = skillTable_.entries[index].id;
    if (id == 0) continue;
    if (filter_ == 0 || filter_ == 1 || groupOfItem(id) == group) rowItems_.push(index);
  }
}

// Bubble sort, largest first, that swaps neighbours only when the left one is strictly smaller, so
// equal keys keep their order. Ids 5, 9, 7 become 9, 7, 5. Filter 1 then sorts by level on top of
// that: if 9 has level 1 and the other two level 3, the result is 7, 5, 9. The id pass must
// therefore come first.
void BasecampInstallSkillCustomize::sortRows() {
  const std::int32_t n = static_cast<std::int32_t>(rowItems_.count());
  const auto idOf = [&](std::int32_t i) {
    return static_cast<std::uint32_t>(skillTable_.entryAt(rowItems_[static_cast<std::uint32_t>(i)]).id);
  };
  const auto levelOf = [&](std::int32_t i) {
    const std::int32_t index = rowItems_[static_cast<std::uint32_t>(i)];
    return index > 499 ? -1 : skillTable_.entryAt(index).level;
  };
  const auto pass = [&](auto smaller) {
    for (std::int32_t end = 0; end < n; ++end) {
      for (std::int32_t i = n - 1; i > end; --i) {
        if (smaller(i - 1, i)) {
          const std::int32_t t = rowItems_[static_cast<std::uint32_t>(i - 1)];
          rowItems_[static_cast<std::uint32_t>(i - 1)] = rowItems_[static_cast<std::uint32_t>(i)];
          rowItems_[static_cast<std::uint32_t>(i)] = t;
        }
      }
    }
  };
  pass([&](std::int32_t a, std::int32_t b) { return idOf(a) < idOf(b); });
  if (filter_ == 1) pass([&](std::int32_t a, std::int32_t b) { return levelOf(a) < levelOf(b); });
}

// Builds one row for each entry of rowItems_, in the same order, so that a row number can index
// both arrays. The equipped mark is worked out from the loadout here, which is why a change of
// filter needs no memory of earlier marks.
void BasecampInstallSkillCustomize::buildRows() {
  listRows_.clear();
  for (std::int32_t index : rowItems_) {
    const ItemSlotTable::Entry& entry = skillTable_.entryAt(index);
    FlexibleListItemData row;
    itemText(nameTextIdOf(entry.id), row.text);
    row.icon = entry.id;
    row.value2 = entry.level;
    row.isNew = (entry.flags & ItemSlotTable::kFlagAdded) != 0 ? 1 : 0;
    row.isMarked = 0;
    for (const SkillLoadout::Pair& pair : equipment_.pairs) {
      if (pair.id == index) row.isMarked = 1;
    }
    row.isEnabled = 1;
    listRows_.push(row);
  }
  // With no rows the cursor has nowhere to stand in the list, so control goes to the slots. The
  // opposite switch is not made here, which is why open sets the list mode before it applies the
  // filter.
  if (listRows_.count() == 0) mode_ = kModeSlots;
}

void BasecampInstallSkillCustomize::setListTitle() {
  ovn::SimpleStringWide title;
  getText(kTitles[filter_ >= 0 && filter_ < kFilters ? filter_ : 0], title);
  skillList_.setTitle(installSkillCustomizeChars(title));
}

// A filter out of range becomes 0. The steps depend on each other: the indices are collected, then
// sorted, then turned into rows, and the cursor starts at row 0 of the new list.
void BasecampInstallSkillCustomize::applyFilter(std::int32_t filter) {
  filter_ = filter >= 0 && filter < kFilters ? filter : 0;
  collectRows();
  sortRows();
  buildRows();
  skillList_.setItems(listRows_, 0, true);
  setListTitle();
  showSkillInfo(currentRowSkillId());
}

// Code 11 steps forward, any other code back. Filters for a group without items are skipped, while
// 0 and 1 are accepted even when empty. With six filters, starting at 1 and going forward with
// items of group 0 alone: 2 asks for group 1 and 3 for group 2, both are skipped, and 4 is taken.
void BasecampInstallSkillCustomize::stepFilter(std::int32_t code) {
  const std::int32_t step = code == 11 ? 1 : -1;
  const std::int32_t start = filter_;
  std::int32_t next = start;
  for (std::int32_t tries = 0; tries < kFilters; ++tries) {
    // Adding kFilters keeps the remainder from going negative: stepping back from 0 gives (0 - 1 +
    // 6) % 6 = 5.
    next = (next + step + kFilters) % kFilters;
    if (next == start || next <= 1) break;
    bool any = false;
    for (const ItemSlotTable::Entry& entry : skillTable_.entries) {
      if (entry.id != 0 && groupOfItem(entry.id) == kFilterGroups[next]) {
        any = true;
        break;
      }
    }
    if (any) break;
  }
  // Has to come before applyFilter, because it matches the old rows to the old indices, and
  // applyFilter rebuilds both.
  clearSeenNewFlags();
  applyFilter(next);
}

// A row stays new while the list still reports it as new and the cursor is elsewhere. Otherwise
// the flag is cleared in the row and in the table; clearing the row alone would bring the mark
// back at the next buildRows.
void BasecampInstallSkillCustomize::clearSeenNewFlags() {
  const std::int32_t cursorRow = skillList_.getCurrentId();
  for (std::uint32_t r = 0; r < listRows_.count() && r < rowItems_.count(); ++r) {
    if (!listRows_[r].isNew) continue;
    const std::int32_t at = static_cast<std::int32_t>(r);
    if (skillList_.isItemNew(at) && at != cursorRow) continue;
    listRows_[r].isNew = 0;
    const std::int32_t index = rowItems_[r];
    if (index >= 0 && index < ItemSlotTable::kSlotCount) skillTable_.entries[index].flags &= ~ItemSlotTable::kFlagAdded;
  }
}

// Gives the changed rows to the list again with the cursor on the same row. Pass false when the
// player is in the slots, which also shows the current row as inactive, and true when focus
// returns to the list, as when a placement is cancelled.
void BasecampInstallSkillCustomize::refreshRows(bool keepCursorOnly) {
  const std::int32_t cursor = skillList_.getCurrentId();
  clearSeenNewFlags();
  skillList_.setItems(listRows_, cursor, false);
  if (!keepCursorOnly) showListInactive();
}

// The current row falls back to an equipped or a plain look according to its mark, so listRows_
// must be up to date before this is called.
void BasecampInstallSkillCustomize::showListInactive() {
  const std::int32_t cursor = skillList_.getCurrentId();
  if (cursor < 0 || cursor >= static_cast<std::int32_t>(listRows_.count())) return;
  skillList_.releaseCurrentItem(listRows_[static_cast<std::uint32_t>(cursor)].isMarked != 0);
}

void BasecampInstallSkillCustomize::showListActive() {
  if (listRows_.count() > 0) skillList_.setCurrentItemState(D2aFrexibleListItem::kFocus);
}

void BasecampInstallSkillCustomize::refreshHeldGroupMark() {
  D2aInstallSkillCustomize* screen = installSkillCustomizeView();
  // A negative held slot means that nothing was picked from the grid, including the case where the
  // held skill came from the list.
  if (!screen || held_.slot < 0) return;
  if (mode_ == kModeChoose) {
    screen->setGroupMark(held_.slot, currentRowGroup());
  } else if (mode_ == kModeChooseGrid) {
    // The skill that would move into the picked slot.
    const std::int32_t slot = slotGrid_.getCursor();
    if (slotState(slot) == 1) {
      screen->setGroupMark(held_.slot, slotGroup(slot));
    } else {
      screen->clearGroupMark(held_.slot);
    }
  }
}

// A target that leaves the cursor where it was refreshes nothing, so repeated calls for the same
// row cost no redraw.
void BasecampInstallSkillCustomize::moveListTo(std::int32_t row) {
  const std::int32_t previous = skillList_.getCurrentId();
  skillList_.selectById(row);
  if (skillList_.getCurrentId() == previous) return;
  updateKeyHelp();
  refreshHeldGroupMark();
  showModeSkillInfo();
}

// Maps the visible row to the slot beside it. Row 2 leads to slot 1 on the right and slot 6 on the
// left; rows 4 to 8 share the last table entry, slots 5 and 7. A row outside 0 to 8 gives slot 0.
std::int32_t BasecampInstallSkillCustomize::slotForListExit(std::int32_t visibleRow, bool right) {
  static constexpr std::int32_t kRight[] = {0, 0, 1, 5, 5};
  static constexpr std::int32_t kLeft[] = {4, 4, 6, 7, 7};
  if (visibleRow < 0 || visibleRow > 8) return 0;
  const std::int32_t at = visibleRow > 4 ? 4 : visibleRow;
  return right ? kRight[at] : kLeft[at];
}

// The way back from slotForListExit: with two columns, slot 1 in direction 1 gives index 5, which
// lies in row 2, the row that leads to slot 1. Short lists are walked down until the index fits.
// With 4 rows, slot 5 goes 7, 6, 5, 4, 3, while slot 7 in direction 2 goes 6, 4, 2, because a step
// of 2 keeps it in its column. Slots without an exit that way, and empty lists, give 0.
std::int32_t BasecampInstallSkillCustomize::listIndexForGridExit(std::int32_t slot, std::int32_t direction,
                                                                 std::int32_t rowCount) {
  std::int32_t index = 0;
  std::int32_t step = 1;
  if (direction == 1 && (slot == 0 || slot == 1 || slot == 5)) {
    index = slot == 0 ? 3 : slot == 1 ? 5 : 7;
  } else if (direction == 2 && (slot == 4 || slot == 6 || slot == 7)) {
    index = slot == 4 ? 2 : slot == 6 ? 4 : 6;
    step = 2;
  } else {
    return 0;
  }
  while (index >= rowCount && index > 0) index -= step;
  return index <= 0 ? 0 : index;
}

// ------------------------------------------------------------------ screen refresh

void BasecampInstallSkillCustomize::showSkillInfo(std::int32_t itemId) {
  D2aInstallSkillCustomize* screen = installSkillCustomizeView();
  if (!screen) return;
  ovn::SimpleStringWide name;
  ovn::SimpleStringWide description;
  if (itemId > 0) {
    itemText(nameTextIdOf(itemId), name);
    itemText(infoTextIdOf(itemId), description);
  }
  screen->setInfoTexts(installSkillCustomizeChars(name), installSkillCustomizeChars(description));
}

void BasecampInstallSkillCustomize::clearSkillInfo() {
  if (D2aInstallSkillCustomize* screen = installSkillCustomizeView()) screen->setInfoTexts(u"", u"");
}

// Describes what the player is acting on: the slot under the cursor, the carried skill during a
// move, or the list row otherwise. Placing belongs to the last case, since the skill being placed
// is still the current row.
void BasecampInstallSkillCustomize::showModeSkillInfo() {
  switch (mode_) {
    case kModeSlots:
    case kModeChooseGrid: showSkillInfo(getSkillSlotItemId(skillTable_, equipment_, slotGrid_.getCursor())); break;
    case kModeMove: showSkillInfo(held_.skillId); break;
    default: showSkillInfo(currentRowSkillId()); break;
  }
}

void BasecampInstallSkillCustomize::showSlotKeyCaption(std::int32_t slot) {
  D2aInstallSkillCustomize* screen = installSkillCustomizeView();
  if (!screen) return;
  ovn::SimpleStringWide text;
  // Outside the slots mode the caption is shown with empty text, matching handleGridMode, which
  // accepts the remove key in that mode alone.
  if (mode_ == kModeSlots) getText(kPreviewTitle, text);
  screen->showSlotKeyCaption(slot, kRemoveKeyCode, installSkillCustomizeChars(text));
}

// Shows the level the view calculated and passes on whether it differs from the item's own. An
// item of level 3 with an effective level of 5 is labelled with 5 and the flag set. It relies on
// recompute having run since the last loadout change.
void BasecampInstallSkillCustomize::refreshSlotLabel(std::int32_t slot) {
  D2aInstallSkillCustomize* screen = installSkillCustomizeView();
  if (!screen) return;
  ovn::SimpleStringWide label;
  itemText(nameTextIdOf(getSkillSlotItemId(skillTable_, equipment_, slot)), label);
  const std::int32_t index = getSkillSlotItemIndex(equipment_, slot);
  const std::int32_t own = index >= 0 ? skillTable_.entryAt(index).level : 0;
  const std::int32_t shown = heroId_ == -1 ? 0 : screen->effectiveLevel(slot);
  appendSkillLevelText(shown, shown != own, label);
  screen->setSlotLabel(slot, installSkillCustomizeChars(label));
}

void BasecampInstallSkillCustomize::refreshSlotLabels() {
  for (std::int32_t slot = 0; slot < kSlots; ++slot) {
    if (slotState(slot) == 1) refreshSlotLabel(slot);
  }
}

void BasecampInstallSkillCustomize::refreshSlotSkill(std::int32_t slot) {
  D2aInstallSkillCustomize* screen = installSkillCustomizeView();
  if (!screen) return;
  screen->setSlotSkill(slot, slotGroup(slot), getSkillSlotItemId(skillTable_, equipment_, slot));
  // The caption is redrawn just when this slot is under the cursor in slots mode, so callers set
  // the mode and the cursor before they refresh a slot.
  if (mode_ == kModeSlots && slot == slotGrid_.getCursor()) showSlotKeyCaption(slot);
}

// Redraws the whole grid from the loadout. The recalculation comes first because the labels below
// read the effective levels from the view.
void BasecampInstallSkillCustomize::refreshCircuit() {
  D2aInstallSkillCustomize* screen = installSkillCustomizeView();
  if (!screen) return;
  recompute();
  for (std::int32_t slot = 0; slot < kSlots; ++slot) {
    switch (slotState(slot)) {
      case 0:
        // Judged by the level already shown, not by the hero's level: a slot that has just opened
        // is still drawn as locked until its unlock animation has played.
        if (isSlotOpenAt(slot, shownUnlockLevel_)) {
          screen->showSlotEmpty(slot);
        } else {
          screen->showSlotLocked(slot);
        }
        slotGrid_.setItemEnabled(slot, true);
        break;
      case 1:
        screen->showSlotSkill(slot, slotGroup(slot), getSkillSlotItemId(skillTable_, equipment_, slot));
        slotGrid_.setItemEnabled(slot, true);
        break;
      default:
        screen->showSlotLocked(slot);
        slotGrid_.setItemEnabled(slot, false);
        break;
    }
  }
  refreshSlotLabels();
  for (std::int32_t c = 0; c < kConnectors; ++c) {
    // Connector c links slots c and c + 1. It stays locked while either end is open by bond level
    // but not yet shown as open, so the line does not appear ahead of the slot.
    const bool newlyOpened = isSlotOpenAt(c, bondLevel_) && isSlotOpenAt(c + 1, bondLevel_) &&
                             (!isSlotOpenAt(c, shownUnlockLevel_) || !isSlotOpenAt(c + 1, shownUnlockLevel_));
    if (isNextSkillSlotOpen(equipment_, c) && !newlyOpened) {
      screen->showConnectorOpen(c);
    } else {
      screen->showConnectorLocked(c);
    }
  }
}

// Two neighbours are joined when they have the same group. The test for a negative group keeps two
// slots without a group from joining as equals. Comparing with the view's present state means an
// animation starts only on a real change.
void BasecampInstallSkillCustomize::refreshConnectors() {
  D2aInstallSkillCustomize* screen = installSkillCustomizeView();
  if (!screen) return;
  for (std::int32_t c = 0; c < kConnectors; ++c) {
    const std::int32_t group = slotGroup(c);
    if (group < 0 || group != slotGroup(c + 1)) {
      if (screen->isConnectorJoined(c)) screen->disjoinConnector(c);
    } else if (!screen->isConnectorJoined(c)) {
      screen->joinConnector(c, group);
      // Joining marks both ends, so their bonus is shown again after the join even if the
      // percentage is the same as before.
      slotDirty_[c] = slotDirty_[c + 1] = 1;
    }
  }
}

// Hides a bonus that is gone at once but leaves the showing to showChangedBonusMarks. A slot with
// 0 in the cache that now reads 20, for example, is flagged here and displayed once the circuit
// animation has ended.
void BasecampInstallSkillCustomize::refreshBonusMarks() {
  D2aInstallSkillCustomize* screen = installSkillCustomizeView();
  if (!screen) return;
  for (std::int32_t slot = 0; slot < kSlots; ++slot) {
    const std::int32_t percent = screen->slotBonusPercent(slot);
    if (percent != bonusCache_[slot]) slotDirty_[slot] = 1;
    if (percent <= 0) screen->hideSlotBonus(slot);
    bonusCache_[slot] = percent;
  }
}

// Runs every frame and does nothing while the circuit animates. The dirty flags stay set
// meanwhile, so no change is lost by waiting.
void BasecampInstallSkillCustomize::showChangedBonusMarks() {
  D2aInstallSkillCustomize* screen = installSkillCustomizeView();
  if (!screen || screen->isCircuitBusy()) return;
  for (std::int32_t slot = 0; slot < kSlots; ++slot) {
    if (!slotDirty_[slot]) continue;
    const std::int32_t percent = screen->slotBonusPercent(slot);
    if (percent > 0) screen->showSlotBonus(slot, percent);
    bonusCache_[slot] = percent;
    slotDirty_[slot] = 0;
  }
}

// If both levels open the same number of slots there is nothing to animate and the shown level
// simply catches up. Otherwise the slots start now and their connectors are queued for
// playPendingConnectorUnlocks.
void BasecampInstallSkillCustomize::playSlotUnlocks() {
  if (openCountAt(bondLevel_) == openCountAt(shownUnlockLevel_)) {
    shownUnlockLevel_ = bondLevel_;
    return;
  }
  D2aInstallSkillCustomize* screen = installSkillCustomizeView();
  for (std::int32_t slot = 0; slot < kSlots; ++slot) {
    if (screen && isSlotOpenAt(slot, bondLevel_) && !isSlotOpenAt(slot, shownUnlockLevel_)) screen->playSlotUnlock(slot);
  }
  for (std::int32_t c = 0; c < kConnectors; ++c) {
    const bool open = isSlotOpenAt(c, bondLevel_) && isSlotOpenAt(c + 1, bondLevel_);
    if (open && (!isSlotOpenAt(c, shownUnlockLevel_) || !isSlotOpenAt(c + 1, shownUnlockLevel_))) {
      connectorUnlockPending_[c] = 1;
    }
  }
  // Raised last, because both loops above find the new slots by comparing against the old value.
  // saveToUserData stores it, so the same unlock is not announced at the next visit.
  shownUnlockLevel_ = bondLevel_;
}

// Holds the queued connectors back until the slot animations have ended, then starts them
// together.
void BasecampInstallSkillCustomize::playPendingConnectorUnlocks() {
  D2aInstallSkillCustomize* screen = installSkillCustomizeView();
  if (!screen || screen->isSlotUnlockPlaying()) return;
  for (std::int32_t c = 0; c < kConnectors; ++c) {
    if (!connectorUnlockPending_[c]) continue;
    screen->playConnectorUnlock(c);
    connectorUnlockPending_[c] = 0;
  }
}

void BasecampInstallSkillCustomize::setKeyHelp(std::int32_t kind) {
  keyHelp_ = kind;
  if (D2AScrollInfo* bar = D2AScrollInfo::getInstance()) bar->setKeyHelpByName(kKeyHelps[kind]);
}

void BasecampInstallSkillCustomize::updateKeyHelp() {
  // During a dialog or the unlock sequence the help line is left as it is; the sequence calls this
  // again when it ends.
  if (isAnyDialogOpen() || mode_ == kModeUnlockDialog || mode_ == kModeUnlockPlay) return;
  const std::int32_t slot = slotGrid_.getCursor();
  switch (mode_) {
    case kModeList: setKeyHelp(1); break;
    case kModeSlots: setKeyHelp(slotState(slot) == 1 ? 2 : 1); break;
    case kModeChoose: setKeyHelp(3); break;
    default: setKeyHelp(slotState(slot) == 2 ? 4 : 3); break;
  }
}

// ------------------------------------------------------------------ states

bool BasecampInstallSkillCustomize::isLoaded() {
  if (!MenuPageBase::isLoaded()) return false;
  // A texture that failed to load ends its wait too (the pointer then
  // draws plain).
  if (iconTexture_.updateWhenLoaded()) return false;
  // isLoaded is polled, so listReady_ keeps this setup to a single run, at the first call after
  // the list has loaded.
  if (!listReady_) {
    if (skillList_.updateLoading()) return false;
    listReady_ = true;
    setListTitle();
    if (D2aSkillListScroll* list = skillList_.skillList()) list->setEdgeExit(true);
    skillList_.setRootPos(-5000.0f, 4);
  }
  return true;
}

void BasecampInstallSkillCustomize::open() {
  MenuPageBase::open();
  D2aInstallSkillCustomize* screen = installSkillCustomizeView();
  if (!screen) return;
  screen->open();
  // Set before applyFilter, which moves on to the slots mode when there are no rows; setting it
  // afterwards would undo that.
  mode_ = kModeList;
  equipment_.openSlots = openCountAt(bondLevel_);
  // With the cache at 0, refreshBonusMarks sees each slot with a bonus as changed and has it shown
  // on opening.
  for (std::int32_t& bonus : bonusCache_) bonus = 0;
  refreshCircuit();
  applyFilter(filter_);
  skillList_.open();
  unlockDialogPending_ = hasNewlyOpenedSlot();
  // The list waits behind the unlock dialog.
  if (unlockDialogPending_) showListInactive();
  if (listRows_.count() == 0) {
    clearSkillInfo();
    screen->setCursorOn(slotGrid_.getCursor());
  } else {
    showSkillInfo(currentRowSkillId());
  }
  updateKeyHelp();
  refreshConnectors();
  refreshBonusMarks();
  skillList_.setTabKeysEnabled(mode_ == kModeList || mode_ == kModeChoose);
  if (BasecampMenuTask* menu = BasecampMenuTask::getInstance(); menu && menu->previousPageId() >= 0 && !inRoom_) {
    // Back where the player came from (the hero customise top, or another
    // page that opened this one).
    if (menu->previousPageId() != kPageId) backPage_ = menu->previousPageId();
  }
}

void BasecampInstallSkillCustomize::stepOpening(float dt) {
  // The base step is held back until the view has finished opening, so the unlock dialog does not
  // appear over a screen still coming in.
  if (const D2aInstallSkillCustomize* screen = installSkillCustomizeView(); screen && !screen->isOpened()) return;
  MenuPageBase::stepOpening(dt);
  if (unlockDialogPending_) {
    openDecisionDialog(ovn::crc32String(kUnlockMessage), false, 0, false, 0);
    unlockDialogPending_ = false;
    mode_ = kModeUnlockDialog;
  }
}

void BasecampInstallSkillCustomize::startClose() {
  // Drops the new flag of the rows seen since the last refresh from the table that saveToUserData
  // writes back.
  clearSeenNewFlags();
  prepareLeaveOnline();
  MenuPageBase::startClose();
  if (D2aInstallSkillCustomize* screen = installSkillCustomizeView()) {
    screen->close();
    skillList_.close();
    if (!detailWindow_.isClosedOrClosing()) detailWindow_.close();
  }
}

void BasecampInstallSkillCustomize::openDetail() {
  DetailSetup setup;
  setup.heroId = heroId_;
  // Not bondLevel_: in a room that holds a fixed level, whereas this one is the hero's own.
  setup.bondLevel = detailBondLevel_;
  // The detail window is given the addresses of the page's working copies, not of the stored data,
  // so it is set up from the edits made so far.
  setup.table = &skillTable_;
  setup.equipment = &equipment_;
  detailWindow_.setup(setup);
  detailWindow_.open();
}

void BasecampInstallSkillCustomize::stepWaitClose(float dt) {
  D2aInstallSkillCustomize* screen = installSkillCustomizeView();
  if (screen) screen->placeSkillIcon(slotGrid_.getCursor());
  if (screen && !screen->isClosed()) return;
  MenuPageBase::stepWaitClose(dt);
}

void BasecampInstallSkillCustomize::close() {
  if (D2AScrollInfo* bar = D2AScrollInfo::getInstance()) bar->clearKeyHelp();
  MenuPageBase::close();
  if (D2aInstallSkillCustomize* screen = installSkillCustomizeView()) screen->hide();
  skillList_.hide();
}

// The pointer is updated before finishPointerEffects, so a flight that ends in this frame has its
// arrival handled in this frame. In a room the tutorial hold taken here is released by
// executePaused.
void BasecampInstallSkillCustomize::execute(float dt) {
  if (!isRunning()) return;
  if (inRoom_) holdForTutorial();
  skillList_.update(dt);
  pointerEffect_.update(dt);
  detailWindow_.update();
  finishPointerEffects();
  showChangedBonusMarks();
  playPendingConnectorUnlocks();
  MenuPageBase::update(dt);
}

void BasecampInstallSkillCustomize::executePaused(float) {
  if (isRunning() && inRoom_) releaseForTutorial();
}

void BasecampInstallSkillCustomize::draw(float dt) {
  MenuPageBase::draw(dt);
  if (isActive() && installSkillCustomizeView()) {
    skillList_.draw();
    pointerEffect_.draw();
  }
}

// A group outside 0 to 3 starts no flight. The colour table holds 0 to 255 and the effect is given
// 0 to 1, so 224 becomes about 0.88.
void BasecampInstallSkillCustomize::startPointer(const float from[2], const float to[2], std::int32_t group) {
  if (group < 0 || group > 3) return;
  const float colour[4] = {kGroupColours[group][0] / 255.0f, kGroupColours[group][1] / 255.0f,
                           kGroupColours[group][2] / 255.0f, 1.0f};
  pointerEffect_.start(from, to, colour);
}

// A pending slot of 0 or more means an arrival is due. A flight to a slot ends in the preview
// there, one to the list in the current row gaining focus; resetting the pending value makes each
// happen once.
void BasecampInstallSkillCustomize::finishPointerEffects() {
  if (pointerEffect_.isEnabled()) return;
  D2aInstallSkillCustomize* screen = installSkillCustomizeView();
  // A mode left meanwhile (only a caller that does not wait for the
  // flight can) has nothing to show at the end of it.
  if (pendingToSlot_.slot >= 0) {
    const std::int32_t slot = slotGrid_.getCursor();
    if (screen && mode_ == kModePlace && slot == pendingToSlot_.slot) {
      screen->previewSkill(slot, pendingToSlot_.group, pendingToSlot_.skillId);
      screen->setCursorOn(slot);
    }
    pendingToSlot_ = HeldSkill();
  }
  if (pendingToList_.slot >= 0) {
    if (mode_ == kModeChoose) showListActive();
    pendingToList_ = HeldSkill();
  }
}

// ------------------------------------------------------------------ input

void BasecampInstallSkillCustomize::handleInput() {
  D2aInstallSkillCustomize* screen = installSkillCustomizeView();
  if (!screen) return;
  // While the detail window opens, shows or closes, keys reach it alone.
  detailWindow_.handleCancel();
  // Keys are dropped while the pointer flies as well, so the mode and cursor still match the
  // pending arrival when it lands.
  if (detailWindow_.isBusy() || pointerEffect_.isEnabled()) return;
  const std::int32_t before = mode_;
  switch (mode_) {
    case kModeList:
    case kModeSlots:
      MenuPageBase::handleInput();
      // The base handler has seen the keys first. If it started something or chose a next page,
      // the same key press must not also act on the list or the slots.
      if (isBusy() || nextPageId_ != -1) return;
      if (isMenuKeyTriggered(kMenuKeySkip)) {
        onDecide();
        return;
      }
      if (isMenuKeyTriggered(kMenuKeyAuto)) {
        openDetail();
        return;
      }
      if (mode_ == kModeList) {
        handleListMode();
      } else {
        handleGridMode();
      }
      break;
    case kModeChoose: handleListMode(); break;
    case kModePlace:
    case kModeChooseGrid:
    case kModeMove: handleGridMode(); break;
    // The unlock sequence has two waits: first for the dialog to close, which starts the
    // animations, then for slots and connectors to end. The refresh after that draws them open,
    // because the shown level has been raised by then.
    case kModeUnlockDialog:
      if (isAnyDialogOpen()) return;
      playSlotUnlocks();
      mode_ = kModeUnlockPlay;
      return;
    case kModeUnlockPlay:
      if (screen->isSlotUnlockPlaying() || screen->isConnectorUnlockPlaying()) return;
      refreshCircuit();
      mode_ = listRows_.count() > 0 ? kModeList : kModeSlots;
      // This path returns without touching the tab keys. open already set them by the same test
      // for rows, and the unlock modes leave them alone.
      showListActive();
      updateKeyHelp();
      return;
    default: return;
  }
  if (mode_ != before) skillList_.setTabKeysEnabled(mode_ == kModeList || mode_ == kModeChoose);
}

// One action is handled per call, with leaving the list tested first. Cancel is taken here while
// choosing for a slot; in plain list mode it is left to the base handler.
void BasecampInstallSkillCustomize::handleListMode() {
  skillList_.updateInput();
  const std::int32_t action = skillList_.lastAction();
  if (action == D2aSkillListMenu::kActionExitRight || action == D2aSkillListMenu::kActionExitLeft) {
    enterSlotsFromList(action);
    return;
  }
  if (action == 10 || action == 11) {
    stepFilter(action);
    updateKeyHelp();
    refreshHeldGroupMark();
    return;
  }
  if (skillList_.isMoveAction()) {
    updateKeyHelp();
    refreshHeldGroupMark();
    showModeSkillInfo();
    return;
  }
  if (skillList_.isDecided()) {
    decideRow();
    return;
  }
  if (mode_ == kModeChoose && isMenuKeyTriggered(kMenuKeyCancel)) cancelMode();
}

void BasecampInstallSkillCustomize::enterSlotsFromList(std::int32_t action) {
  D2aInstallSkillCustomize* screen = installSkillCustomizeView();
  // The offset counts cells from the top of the window, so with two columns an offset of 5 is
  // visible row 2, whatever the scroll position.
  const std::int32_t visibleRow = skillList_.getCursorOffset() / kColumns;
  const std::int32_t slot = slotForListExit(visibleRow, action == D2aSkillListMenu::kActionExitRight);
  slotGrid_.setCursorByValue(slot);
  if (screen) screen->setCursorOn(slot);
  if (mode_ == kModeList) {
    mode_ = kModeSlots;
    if (slotState(slot) == 1) showSlotKeyCaption(slot);
  } else if (mode_ == kModeChoose) {
    mode_ = kModeChooseGrid;
  }
  playUiSound(kSoundCursor);
  updateKeyHelp();
  refreshHeldGroupMark();
  showModeSkillInfo();
}

// Does the same as leaving the list sideways, but to a slot the caller names and without the
// cursor sound. In modes other than the two list modes it does nothing.
void BasecampInstallSkillCustomize::enterGrid(std::int32_t slot) {
  if (mode_ != kModeList && mode_ != kModeChoose) return;
  D2aInstallSkillCustomize* screen = installSkillCustomizeView();
  slotGrid_.setCursorByValue(slot);
  if (screen) screen->setCursorOn(slot);
  mode_ = mode_ == kModeList ? kModeSlots : kModeChooseGrid;
  if (mode_ == kModeSlots && slotState(slot) == 1) showSlotKeyCaption(slot);
  updateKeyHelp();
  refreshHeldGroupMark();
  showModeSkillInfo();
}

void BasecampInstallSkillCustomize::leaveGrid() {
  if ((mode_ == kModeSlots || mode_ == kModeChooseGrid) && listRows_.count() > 0) leaveSlotsToList(1);
}

// The mode is changed first because the help, group mark and info calls at the end all read it.
// The picked slot keeps its cursor look, as it is still waiting for a skill.
void BasecampInstallSkillCustomize::leaveSlotsToList(std::int32_t direction) {
  D2aInstallSkillCustomize* screen = installSkillCustomizeView();
  const std::int32_t slot = slotGrid_.getCursor();
  if (mode_ == kModeSlots) mode_ = kModeList;
  if (mode_ == kModeChooseGrid) mode_ = kModeChoose;
  const std::int32_t index = listIndexForGridExit(slot, direction, static_cast<std::int32_t>(listRows_.count()));
  skillList_.selectVisible(index);
  showListActive();
  if (screen) {
    screen->hideSlotKeyCaption(slot);
    if (slot != held_.slot) screen->setCursorOff(slot, false);
  }
  updateKeyHelp();
  refreshHeldGroupMark();
  showModeSkillInfo();
}

void BasecampInstallSkillCustomize::moveGridTo(std::int32_t slot) {
  const std::int32_t previous = slotGrid_.getCursor();
  slotGrid_.setCursorByValue(slot);
  if (slotGrid_.getCursor() != previous) afterGridMove(previous);
}

// While a skill is carried, the slot just left must lose its preview: it gets its own skill back
// or is restored as empty. The slot entered then shows the carried skill, and its present one, if
// it has one, appears as a separate icon.
void BasecampInstallSkillCustomize::afterGridMove(std::int32_t previous) {
  D2aInstallSkillCustomize* screen = installSkillCustomizeView();
  if (!screen) return;
  const std::int32_t slot = slotGrid_.getCursor();
  if (previous != held_.slot) screen->setCursorOff(previous, held_.skillId != 0);
  screen->setCursorOn(slot);
  screen->hideSlotKeyCaption(previous);
  if (mode_ == kModeSlots && slotState(slot) == 1) showSlotKeyCaption(slot);
  if (mode_ == kModePlace || mode_ == kModeMove) {
    screen->hideSkillIcon();
    if (slotState(previous) == 1 && previous != held_.slot) {
      screen->showSlotSkill(previous, slotGroup(previous), getSkillSlotItemId(skillTable_, equipment_, previous));
    } else {
      screen->restoreSlot(previous);
    }
    // In a move the carried skill has left the loadout and is known from held_; in placing it is
    // still the list's current row.
    const std::int32_t group = mode_ == kModeMove ? held_.group : currentRowGroup();
    const std::int32_t item = mode_ == kModeMove ? held_.skillId : currentRowSkillId();
    screen->previewSkill(slot, group, item);
    if (slotState(slot) == 1 && slot != held_.slot) {
      screen->showSkillIcon(slot, slotGroup(slot), getSkillSlotItemId(skillTable_, equipment_, slot));
    }
  }
  updateKeyHelp();
  refreshHeldGroupMark();
  showModeSkillInfo();
}

void BasecampInstallSkillCustomize::handleGridMode() {
  // The grid is left sideways only in modes 2 and 5 and only towards rows.
  const bool mayLeave = (mode_ == kModeSlots || mode_ == kModeChooseGrid) && listRows_.count() > 0;
  slotGrid_.stopAtHorizontalEnds_ = mayLeave ? 1 : 0;
  const std::int32_t previous = slotGrid_.getCursor();
  slotGrid_.update();
  if (slotGrid_.isMoved()) {
    // The exit is tested before the cursor comparison, because a push past the edge may leave the
    // cursor on the same slot.
    if (mayLeave && slotGrid_.exitDirection() != SelectController::kExitNone &&
        (slotGrid_.exitDirection() == 1 || slotGrid_.exitDirection() == 2)) {
      leaveSlotsToList(slotGrid_.exitDirection());
      return;
    }
    if (slotGrid_.getCursor() != previous) afterGridMove(previous);
    return;
  }
  if (slotGrid_.isDecided()) {
    decideSlot();
    return;
  }
  if (slotGrid_.isCancelled()) {
    // In slots mode cancel is left to the base handler, which has already run; here it just backs
    // out of a pick or a placement.
    if (mode_ != kModeSlots) cancelMode();
    return;
  }
  if (mode_ == kModeSlots && isMenuKeyTriggered(kMenuKeyRemove)) removeSlot();
}

// From the plain list the row starts a placement and the loadout stays as it is until a slot is
// decided. When a slot is already waiting, the skill goes straight into it.
void BasecampInstallSkillCustomize::decideRow() {
  D2aInstallSkillCustomize* screen = installSkillCustomizeView();
  const std::int32_t row = skillList_.getCurrentId();
  if (!screen || row < 0 || row >= static_cast<std::int32_t>(listRows_.count())) return;
  if (listRows_[static_cast<std::uint32_t>(row)].isMarked) return;  // already equipped
  const std::int32_t index = rowItems_[static_cast<std::uint32_t>(row)];
  if (mode_ == kModeList) {
    mode_ = kModePlace;
    const std::int32_t slot = firstEmptySlot();
    slotGrid_.setCursorByValue(slot);
    skillList_.setCurrentItemState(D2aFrexibleListItem::kDecided);
    skillList_.disableOtherItems();
    held_.skillId = skillTable_.entryAt(index).id;
    held_.itemIndex = index;
    // No source slot: this tells the grid code that the skill came from the list and no slot has
    // to be restored or swapped.
    held_.slot = -1;
    held_.group = groupOfItem(held_.skillId);
    // The skill flies from its row to the slot, which previews it on
    // arrival.
    float from[2] = {};
    float to[2] = {};
    skillList_.rowPosition(row, from);
    screen->slotPosition(slot, to);
    pendingToSlot_ = HeldSkill();
    pendingToSlot_.skillId = held_.skillId;
    pendingToSlot_.slot = slot;
    pendingToSlot_.group = held_.group;
    startPointer(from, to, held_.group);
    if (slotState(slot) == 1) {
      screen->showSkillIcon(slot, slotGroup(slot), getSkillSlotItemId(skillTable_, equipment_, slot));
    }
    updateKeyHelp();
    return;
  }
  if (mode_ == kModeChoose) {
    const std::int32_t target = held_.slot;
    slotGrid_.setCursorByValue(target);
    // Set before the refreshes below, as refreshSlotSkill shows the key caption in this mode only.
    mode_ = kModeSlots;
    // The cell offset is saved before the rows are handed over again and selected afterwards, so
    // the cursor stays at the same place in the window.
    const std::int32_t visible = skillList_.getCursorOffset();
    equipToSlot(target, index);
    refreshRows(false);
    skillList_.selectVisible(visible);
    showListInactive();
    refreshSlotSkill(target);
    refreshSlotLabels();
    screen->clearGroupMark(target);
    resetHeld();
    updateKeyHelp();
    refreshBonusMarks();
    refreshConnectors();
  }
}

void BasecampInstallSkillCustomize::decideSlot() {
  D2aInstallSkillCustomize* screen = installSkillCustomizeView();
  if (!screen) return;
  const std::int32_t slot = slotGrid_.getCursor();
  const std::int32_t state = slotState(slot);
  if (state == 2) return;  // a locked slot takes nothing
  switch (mode_) {
    case kModeSlots:
      if (listRows_.count() == 0) return;
      if (state == 1) {
        // The slot is read into held_ and then emptied. From here until the move ends the skill is
        // in held_ but in no slot, which is why cancelMode has to put it back.
        pickFromSlot(slot);
        screen->setSlotPicked(slot);
        screen->clearGroupMark(slot);
        unequipSlot(slot);
        refreshRows(false);
        screen->hideSlotKeyCaption(slot);
        mode_ = kModeMove;
      } else {
        pickFromSlot(slot);
        screen->showGroupMark(slot, currentRowGroup());
        float from[2] = {};
        float to[2] = {};
        screen->slotPosition(slot, from);
        skillList_.rowPosition(skillList_.getCurrentId(), to);
        pendingToList_ = HeldSkill();
        pendingToList_.slot = slot;
        startPointer(from, to, currentRowGroup());
        mode_ = kModeChoose;
      }
      break;
    case kModePlace: {
      screen->hideSkillIcon();
      mode_ = kModeSlots;
      screen->hideSlotKeyCaption(slot);
      // Taking the old skill out first is needed because equipToSlot refuses a filled slot. On an
      // empty slot this call changes nothing.
      unequipSlot(slot);
      equipToSlot(slot, held_.itemIndex);
      refreshRows(false);
      refreshSlotSkill(slot);
      refreshSlotLabels();
      resetHeld();
      break;
    }
    case kModeChooseGrid:
      if (state == 0) {
        // Deciding on another empty slot moves the pick there and stays in this mode; deciding on
        // the picked slot itself does nothing.
        if (slot == held_.slot) return;
        screen->clearGroupMark(held_.slot);
        screen->setCursorOff(held_.slot, true);
        pickFromSlot(slot);
        screen->showGroupMark(slot, -1);
        return;
      } else {
        // The cursor slot's skill moves into the picked empty slot.
        const std::int32_t index = getSkillSlotItemIndex(equipment_, slot);
        screen->playSlotRemoved(slot);
        screen->hideSlotKeyCaption(slot);
        mode_ = kModeSlots;
        // The index was read beforehand because this wipes it. With entry 14 in slot 2 and slot 5
        // picked, slot 5 ends with 14 and slot 2 empty.
        unequipSlot(slot);
        equipToSlot(held_.slot, index);
        refreshRows(false);
        refreshSlotSkill(held_.slot);
        screen->hideSlotLabel(slot);
        screen->clearGroupMark(held_.slot);
        if (held_.slot != slot) screen->setCursorOff(held_.slot, false);
        refreshSlotLabels();
        resetHeld();
      }
      break;
    case kModeMove: {
      screen->hideSkillIcon();
      if (slot != held_.slot) screen->setCursorOff(held_.slot, true);
      mode_ = kModeSlots;
      // On a filled slot the two skills swap. If entry 7 was picked from slot 1 and is dropped on
      // slot 4 holding entry 12, slot 4 gets 7 and slot 1, emptied at the pick, gets 12. Dropping
      // on the source slot takes the other branch and simply puts the skill back.
      if (state == 1) {
        const std::int32_t index = getSkillSlotItemIndex(equipment_, slot);
        unequipSlot(slot);
        equipToSlot(slot, held_.itemIndex);
        equipToSlot(held_.slot, index);
        refreshSlotSkill(held_.slot);
      } else {
        equipToSlot(slot, held_.itemIndex);
        if (slot != held_.slot) {
          screen->playSlotRemoved(held_.slot);
          screen->hideSlotLabel(held_.slot);
        }
      }
      refreshRows(false);
      screen->hideSlotKeyCaption(slot);
      refreshSlotSkill(slot);
      refreshSlotLabels();
      resetHeld();
      break;
    }
    default: return;
  }
  updateKeyHelp();
  showModeSkillInfo();
  refreshBonusMarks();
  refreshConnectors();
}

// Placing and choosing have not touched the loadout, so cancelling them restores the view alone; a
// move must also return the held skill to its slot. held_ is reset after the switch because the
// branches read it.
void BasecampInstallSkillCustomize::cancelMode() {
  D2aInstallSkillCustomize* screen = installSkillCustomizeView();
  if (!screen) return;
  const std::int32_t slot = slotGrid_.getCursor();
  switch (mode_) {
    case kModePlace:
      playUiSound(kInstallSkillCustomizeSoundCancel);
      screen->hideSkillIcon();
      if (slotState(slot) == 1) {
        screen->showSlotSkill(slot, slotGroup(slot), getSkillSlotItemId(skillTable_, equipment_, slot));
      } else {
        screen->restoreSlot(slot);
        screen->showSlotEmpty(slot);
      }
      mode_ = kModeList;
      screen->setCursorOff(slot, false);
      screen->hideSlotKeyCaption(slot);
      refreshRows(true);
      break;
    case kModeChoose:
    case kModeChooseGrid:
      playUiSound(kInstallSkillCustomizeSoundCancel);
      if (slot != held_.slot) {
        screen->setCursorOff(slot, false);
        screen->setCursorOn(held_.slot);
      }
      slotGrid_.setCursorByValue(held_.slot);
      screen->clearGroupMark(held_.slot);
      screen->hideSlotKeyCaption(slot);
      // Tested before the mode is overwritten: just in this mode is the list's row in focus and in
      // need of losing it.
      if (mode_ == kModeChoose && listRows_.count() > 0) {
        skillList_.setCurrentItemState(D2aFrexibleListItem::kUnfocus);
      }
      mode_ = kModeSlots;
      break;
    case kModeMove:
      playUiSound(kInstallSkillCustomizeSoundCancel);
      screen->hideSkillIcon();
      // The source slot was emptied when the skill was picked and nothing fills it during the
      // move, so the entry fits back in. The cursor stays on the slot where cancel was pressed.
      equipToSlot(held_.slot, held_.itemIndex);
      refreshRows(false);
      if (slot != held_.slot) screen->setCursorOff(held_.slot, true);
      refreshSlotSkill(held_.slot);
      mode_ = kModeSlots;
      if (slotState(slot) == 1) {
        showSlotKeyCaption(slot);
      } else {
        screen->hideSlotKeyCaption(slot);
      }
      break;
    default: return;
  }
  resetHeld();
  updateKeyHelp();
  showModeSkillInfo();
  refreshBonusMarks();
  refreshConnectors();
}

// The removal animation is started first, then the slot is emptied and the figures recalculated.
// The remaining labels are refreshed because taking one skill out can change the levels shown in
// other slots.
void BasecampInstallSkillCustomize::removeSlot() {
  D2aInstallSkillCustomize* screen = installSkillCustomizeView();
  const std::int32_t slot = slotGrid_.getCursor();
  if (!screen || slotState(slot) != 1) return;
  screen->playSlotRemoved(slot);
  screen->hideSlotKeyCaption(slot);
  screen->hideSlotLabel(slot);
  unequipSlot(slot);
  refreshRows(false);
  if (listRows_.count() > 0) skillList_.releaseCurrentItem(false);
  refreshSlotLabels();
  clearSkillInfo();
  playUiSound(kInstallSkillCustomizeSoundCancel);
  updateKeyHelp();
  refreshBonusMarks();
  refreshConnectors();
}

// ------------------------------------------------------------------ data

void BasecampInstallSkillCustomize::loadFromUserData(BasecampData& data) {
  BasecampPageBase::loadFromUserData(data);
  skillTable_ = data.menuData.itemSlots;
  const MenuHeroRecord& record = data.menuData.findHero(heroId_);
  equipment_ = record.equipment;
  bondLevel_ = record.bondLevel;
  detailBondLevel_ = record.bondLevel;
  shownUnlockLevel_ = record.iskillShownLevel;
  inRoom_ = false;
  // A slot that names no item of the table is empty.
  for (SkillLoadout::Pair& pair : equipment_.pairs) {
    if (pair.id < 0 || pair.id >= ItemSlotTable::kSlotCount || skillTable_.entries[pair.id].id == 0) pair = {-1, 0};
  }
  // Taken after the invalid pairs were emptied, so that clean-up does not count as a change made
  // by the player.
  for (std::int32_t slot = 0; slot < kSlots; ++slot) slotSnapshot_[slot] = equipment_.pairs[slot].id;
}

void BasecampInstallSkillCustomize::saveToUserData(BasecampData& data) {
  MenuHeroRecord& record = data.menuData.findHero(heroId_);
  // A hero the data does not list has nothing to keep.
  if (record.id != heroId_) return;
  // The loadout is kept only when the page was left by deciding. The shown unlock level and the
  // table with its cleared new flags are stored in either case, so a cancelled visit does not
  // bring back unlocks or new marks already seen.
  if (isLeftByDecide()) record.equipment = equipment_;
  record.iskillShownLevel = shownUnlockLevel_;
  data.menuData.itemSlots = skillTable_;
}

void BasecampInstallSkillCustomize::loadFromRoom(const RoomSetupData& room) {
  heroId_ = room.selectedHero();
  const std::int32_t index = room.editIndex();
  // With no valid preset index the hero id is set but the page stays out of room mode and the rest
  // of its data is untouched.
  if (index < 0 || index >= room.installPresetCount()) return;
  inRoom_ = true;
  skillTable_ = room.inventory();
  equipment_ = room.installPresetAt(index).loadout;
  equipment_.openSlots = kSlots;
  // Both levels get the same value, so in a room no slot counts as newly opened and no unlock
  // dialog appears.
  bondLevel_ = shownUnlockLevel_ = kRoomBondLevel;
  detailBondLevel_ = room.heroEntry(heroId_).bondLevel;
  for (SkillLoadout::Pair& pair : equipment_.pairs) {
    if (pair.id < 0 || pair.id >= ItemSlotTable::kSlotCount || skillTable_.entries[pair.id].id == 0) pair = {-1, 0};
  }
  for (std::int32_t slot = 0; slot < kSlots; ++slot) slotSnapshot_[slot] = equipment_.pairs[slot].id;
}

// Writes the loadout alone, and just after a decide; the inventory with its new flags is not
// passed back to the room. A preset that cannot be found is skipped.
void BasecampInstallSkillCustomize::saveToRoom(RoomSetupData& room) const {
  if (!isLeftByDecide()) return;
  if (InstallSkillPresetEntry* preset = room.editInstallPreset(room.editIndex())) preset->loadout = equipment_;
}

}  // namespace vask
