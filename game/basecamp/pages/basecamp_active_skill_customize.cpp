/*
 * Runs the basecamp page on which a hero's active skills are put into slots: a skill list picks
 * the skill, then a slot cursor picks its place. set_ holds the working set in screen order and
 * rows_ the list entries; committed slot changes update both, and refreshRows passes the rows to
 * the list. Until decideSlot commits, moves over the slots are drawn as previews and set_ stays as
 * it was. The set comes from the user data or from a room preset, and storedSet turns it back into
 * stored order for saving.
 */
#include "game/basecamp/pages/basecamp_active_skill_customize.h"

#include <cstring>

#include "engine/core/name_id.h"
#include "game/basecamp/basecamp_view_helpers.h"
#include "game/basecamp/data/basecamp_data.h"
#include "game/database/difficulty_db.h"
#include "game/database/hero_db.h"
#include "game/flow/network_room_task.h"
#include "game/flow/room_setup_data.h"
#include "game/menu/overlay/d2a_scroll_info.h"
#include "game/stage/step_echo.h"
#include "game/ui/menu_input.h"

namespace vask {
namespace {

constexpr std::int32_t kSoundSelect = 6;
constexpr std::int32_t kSoundCancel = 7;
// Indexed by the kind given to showKeyHelp: 0 for a list row outside the set, 1 for a row whose
// group is in it, 2 while a slot is chosen, 3 when the set can't be edited.
constexpr const char* kKeyHelp[] = {"SYS_MENU_2-1-1-1_KEYHELP_1", "SYS_MENU_2-1-1-1_KEYHELP_2",
                                    "SYS_MENU_2-1-1-1_KEYHELP_3", "SYS_MENU_2-1-1-1_KEYHELP_4"};
// Indexed by the kind given to showInfo: 0 while the list has the input, 1 while a slot is being
// chosen.
constexpr const char* kInfo[] = {"SYS_MENU_2-1-1-1_INFO_1", "SYS_MENU_2-1-1-1_INFO_2"};
constexpr const char* kParamCaption[] = {"SYS_MENU_2-1-1-1_detail_param_1", "SYS_MENU_2-1-1-1_detail_param_2"};
constexpr const char* kSetTitle = "SYS_MENU_2-1-1-1_setting_title_1";
constexpr const char* kListTitle = "SYS_MENU_2-1-1-1_list_title_1";
// Fields of an active-skill row.
constexpr std::uint32_t kRowId = 0;
constexpr std::uint32_t kRowGrade = 21;

D2aActiveSkillCustomize* view() { return D2aActiveSkillCustomize::getInstance(); }

const char16_t* chars(const ovn::SimpleStringWide& text) { return text.empty() ? u"" : text.c_str(); }

// Copies the bytes instead of casting the pointer, since a field inside a byte row need not be
// aligned for a 32-bit read.
std::int32_t rowI32(const std::uint8_t* row, std::uint32_t at) {
  std::int32_t value = 0;
  std::memcpy(&value, row + at, sizeof(value));
  return value;
}

bool inRoom() { return NetworkRoomTask::getInstance() != nullptr; }

FlexibleListMenuParams listParams() {
  FlexibleListMenuParams params;
  params.rows = BasecampActiveSkillCustomize::kRows;
  params.columns = 1;
  return params;
}

}  // namespace

BasecampActiveSkillCustomize::BasecampActiveSkillCustomize(ovn::TaskBase* parent, std::int32_t backPage)
    : BasecampPageBase(parent, "BasecampActiveSkillCustomize", kPageId),
      slotCursor_(kSlots),
      skillList_(listParams()),
      backPage_(backPage) {
  // loadFromRoom only walks the marks already present, so they have to be sized before it runs;
  // loadFromUserData replaces them.
  seenMarks_.resize(MenuHeroRecord::kSkillMarks);
  slotCursor_.setOrientation(0);
  // The page plays the placement's own sound.
  slotCursor_.decideSound_ = 0;
  D2aActiveSkillCustomize::setTask(this);
}

BasecampActiveSkillCustomize::~BasecampActiveSkillCustomize() = default;

// ------------------------------------------------------------------ lookups

std::int32_t BasecampActiveSkillCustomize::groupOf(std::int32_t skillId) const {
  const HeroDB* db = HeroDB::getInstance();
  return db ? db->textIdOf(skillId) : -1;
}

// Gives 0 for a row out of range, the same value an unknown row carries in icon, so callers need
// only test for a value above 0.
std::int32_t BasecampActiveSkillCustomize::rowSkill(std::int32_t row) const {
  return row >= 0 && row < static_cast<std::int32_t>(rows_.count()) ? rows_[static_cast<std::uint32_t>(row)].icon : 0;
}

std::int32_t BasecampActiveSkillCustomize::listCursor() const {
  const std::int32_t at = skillList_.getCurrentId();
  return at < 0 ? -1 : at;
}

// Compares text ids rather than skill ids, so another skill of the same group counts as a match:
// if 11 and 12 share a group and only slot 2 holds one of them, 12, asking for 11 gives 2. Returns
// -1 for no match, for an empty set or for a skill id of 0 or less.
std::int32_t BasecampActiveSkillCustomize::slotOfGroup(std::int32_t skillId) const {
  if (skillId <= 0 || (set_.count() == 0)) return -1;
  const std::int32_t group = groupOf(skillId);
  for (std::uint32_t i = 0; i < set_.count(); ++i) {
    if (set_[i] > 0 && groupOf(set_[i]) == group) return static_cast<std::int32_t>(i);
  }
  return -1;
}

std::int32_t BasecampActiveSkillCustomize::rowOfGroup(std::int32_t skillId) const {
  if ((rows_.count() == 0)) return -1;
  const std::int32_t group = groupOf(skillId);
  for (std::uint32_t i = 0; i < rows_.count(); ++i) {
    if (rows_[i].icon > 0 && groupOf(rows_[i].icon) == group) return static_cast<std::int32_t>(i);
  }
  return -1;
}

bool BasecampActiveSkillCustomize::isGroupInSet(std::int32_t group) const {
  if (group < 0 || (set_.count() == 0)) return false;
  for (std::int32_t id : set_) {
    if (id > 0 && groupOf(id) == group) return true;
  }
  return false;
}

bool BasecampActiveSkillCustomize::rowAndSlotShareGroup(std::int32_t row, std::int32_t slot) const {
  const std::int32_t skill = rowSkill(row);
  if (slot < 0 || slot >= static_cast<std::int32_t>(set_.count())) return false;
  const std::int32_t held = set_[static_cast<std::uint32_t>(slot)];
  return skill > 0 && held > 0 && groupOf(skill) == groupOf(held);
}

std::int32_t BasecampActiveSkillCustomize::firstEmptySlot() const {
  for (std::uint32_t i = 0; i < set_.count(); ++i) {
    if (set_[i] == 0) return static_cast<std::int32_t>(i);
  }
  return -1;
}

bool BasecampActiveSkillCustomize::slotHoldsSkill(std::int32_t slot) const {
  const HeroDB* db = HeroDB::getInstance();
  return db && slot >= 0 && slot < static_cast<std::int32_t>(set_.count()) &&
         db->findRecord(set_[static_cast<std::uint32_t>(slot)]) != nullptr;
}

// Compares slot by slot, so order counts: 11, 12 against a snapshot of 12, 11 is a change. Slots
// missing from set_ count as 0, and without a snapshot there is nothing to compare, hence false.
bool BasecampActiveSkillCustomize::hasChanges() const {
  if ((setSnapshot_.count() == 0)) return false;
  for (std::uint32_t i = 0; i < setSnapshot_.count(); ++i) {
    const std::int32_t now = i < set_.count() ? set_[i] : 0;
    if (setSnapshot_[i] != now) return true;
  }
  return false;
}

// Works on a copy, so set_ stays in screen order. The load functions call swapLeadingPair once and
// this calls it again, which restores the stored order only as long as a second swap undoes the
// first.
ovn::SimpleVector<std::int32_t> BasecampActiveSkillCustomize::storedSet() const {
  ovn::SimpleVector<std::int32_t> stored = set_;
  swapLeadingPair(stored);
  return stored;
}

// ------------------------------------------------------------------ slots

void BasecampActiveSkillCustomize::showSkillInSlot(std::int32_t slot, std::int32_t skillId, bool commit) {
  // With commit false only the screen changes, which is how previews and redraws work; with commit
  // true the skill is also written to set_ and its row marked. The row of the skill that was there
  // before keeps its mark, so a caller that drops a skill from the set must run clearSlot first.
  D2aActiveSkillCustomize* screen = view();
  if (!screen || slot < 0 || slot >= static_cast<std::int32_t>(set_.count())) return;
  const HeroDB* db = HeroDB::getInstance();
  if (db && db->findRecord(skillId)) {
    ovn::SimpleStringWide name;
    getText(db->getSkillNameKey(skillId), name);
    screen->setSlotSkill(slot, chars(name), heroId_, skillId);
    if (commit) {
      const std::int32_t row = rowOfGroup(skillId);
      if (row >= 0) rows_[static_cast<std::uint32_t>(row)].isMarked = 1;
    }
  } else {
    ovn::SimpleStringWide hidden;
    getText(kHiddenText, hidden);
    screen->setSlotHidden(slot, chars(hidden));
  }
  if (commit) set_[static_cast<std::uint32_t>(slot)] = skillId;
}

void BasecampActiveSkillCustomize::clearSlot(std::int32_t slot) {
  D2aActiveSkillCustomize* screen = view();
  if (!screen || slot < 0 || slot >= static_cast<std::int32_t>(set_.count())) return;
  ovn::SimpleStringWide hidden;
  getText(kHiddenText, hidden);
  screen->setSlotHidden(slot, chars(hidden));
  // The old skill is read before the slot is zeroed, as its group is the way to the row that must
  // lose its mark. The list shows the change only after refreshRows.
  const std::int32_t old = set_[static_cast<std::uint32_t>(slot)];
  const std::int32_t row = old > 0 ? rowOfGroup(old) : -1;
  if (row >= 0) rows_[static_cast<std::uint32_t>(row)].isMarked = 0;
  set_[static_cast<std::uint32_t>(slot)] = 0;
}

void BasecampActiveSkillCustomize::swapSlots(std::int32_t a, std::int32_t b) {
  const std::int32_t n = static_cast<std::int32_t>(set_.count());
  if (a < 0 || b < 0 || a >= n || b >= n) return;
  // Kept because the first call below overwrites slot a. Both skills stay in the set, so their row
  // marks remain right without clearSlot.
  const std::int32_t oldA = set_[static_cast<std::uint32_t>(a)];
  showSkillInSlot(a, set_[static_cast<std::uint32_t>(b)], true);
  showSkillInSlot(b, oldA, true);
}

void BasecampActiveSkillCustomize::redrawSlots() {
  for (std::uint32_t i = 0; i < set_.count(); ++i) showSkillInSlot(static_cast<std::int32_t>(i), set_[i], false);
}

void BasecampActiveSkillCustomize::restLooks() {
  D2aActiveSkillCustomize* screen = view();
  if (!screen) return;
  for (std::uint32_t i = 0; i < set_.count(); ++i) {
    screen->setSlotLook(static_cast<std::int32_t>(i),
                        set_[i] < 1 ? D2aActiveSkillCustomize::kLookEmpty : D2aActiveSkillCustomize::kLookNormal);
  }
}

void BasecampActiveSkillCustomize::markSlotOfCursorRow(bool active) {
  const std::int32_t slot = slotOfGroup(cursorRowSkill());
  if (D2aActiveSkillCustomize* screen = view(); screen && slot >= 0) screen->setSlotMark(slot, active ? 1 : 0);
}

// ------------------------------------------------------------------ rows

void BasecampActiveSkillCustomize::buildRows() {
  const HeroDB* db = HeroDB::getInstance();
  if (!db) return;
  ovn::SimpleVector<std::int32_t> candidates;
  if (inRoom()) {
    db->getGradeSixSkills(heroId_, candidates);
  } else {
    db->collectCharaRows(heroId_, heroLevel_, candidates);
  }
  const std::int32_t n = static_cast<std::int32_t>(candidates.count());
  ovn::SimpleVector<std::int32_t> keys;
  for (std::int32_t c : candidates) {
    const std::uint8_t* row = c < 0 ? nullptr : db->recordAt(c);
    keys.push(row ? db->getSkillLevelInGroup(rowI32(row, kRowId), 2, heroId_) : kUnknownSortKey);
  }
  // A stable sort of the positions by key.
  rowCandidate_.clear();
  for (std::int32_t i = 0; i < n; ++i) rowCandidate_.push(i);
  // The positions are sorted, not the candidates, so each row still knows where its candidate
  // stood. Keys 3, 1, 3 turn 0, 1, 2 into 1, 0, 2: the strict comparison leaves equal keys in
  // their order.
  for (std::int32_t pass = 0; pass < n; ++pass) {
    for (std::int32_t i = 0; i + 1 < n; ++i) {
      const std::uint32_t a = static_cast<std::uint32_t>(i);
      if (keys[static_cast<std::uint32_t>(rowCandidate_[a + 1])] < keys[static_cast<std::uint32_t>(rowCandidate_[a])]) {
        const std::int32_t t = rowCandidate_[a];
        rowCandidate_[a] = rowCandidate_[a + 1];
        rowCandidate_[a + 1] = t;
      }
    }
  }
  rows_.clear();
  rows_.resize(static_cast<std::uint32_t>(n));
  for (std::int32_t i = 0; i < n; ++i) {
    FlexibleListItemData& item = rows_[static_cast<std::uint32_t>(i)];
    const std::int32_t c = rowCandidate_[static_cast<std::uint32_t>(i)];
    const std::uint8_t* row = candidates[static_cast<std::uint32_t>(c)] < 0
                                  ? nullptr
                                  : db->recordAt(candidates[static_cast<std::uint32_t>(c)]);
    item = FlexibleListItemData();
    item.iconArg = heroId_;
    item.reserved = heroId_;
    // An unknown candidate keeps a row, disabled and with icon 0, so that rows_ and rowCandidate_
    // stay the same length.
    if (!row) {
      getText(kUnknownText, item.text);
      item.icon = 0;
      item.isNew = 0;
      item.isMarked = 0;
      item.isEnabled = 0;
      continue;
    }
    const std::int32_t id = rowI32(row, kRowId);
    getText(db->getSkillNameKey(id), item.text);
    // The seen marks follow the candidates' order before sorting, hence c and not i: with the
    // order 1, 0, 2, row 0 reads mark 1. A candidate beyond the marks is not new.
    item.isNew = c < static_cast<std::int32_t>(seenMarks_.count()) && seenMarks_[static_cast<std::uint32_t>(c)].isNew();
    item.icon = id;
    const std::int32_t group = groupOf(id);
    item.isMarked = group >= 0 && isGroupInSet(group) ? 1 : 0;
    item.isEnabled = editable_ ? 1 : 0;
  }
}

void BasecampActiveSkillCustomize::buildSlots() {
  D2aActiveSkillCustomize* screen = view();
  const HeroDB* db = HeroDB::getInstance();
  if (!screen || !db) return;
  for (std::uint32_t i = 0; i < set_.count(); ++i) {
    const std::int32_t slot = static_cast<std::int32_t>(i);
    if (db->findRecord(set_[i])) {
      screen->setSlotLook(slot, D2aActiveSkillCustomize::kLookNormalNow);
      showSkillInSlot(slot, set_[i], true);
    } else {
      screen->setSlotEmpty(slot);
      ovn::SimpleStringWide hidden;
      getText(kHiddenText, hidden);
      screen->setSlotHidden(slot, chars(hidden));
      // The working set drops the id too, so storedSet yields 0 here and not an id that has no
      // record.
      set_[i] = 0;
    }
  }
}

void BasecampActiveSkillCustomize::clearSeenNewMarks() {
  const std::int32_t cursor = listCursor();
  for (std::uint32_t j = 0; j < rows_.count(); ++j) {
    if (!rows_[j].isNew) continue;
    const std::int32_t at = static_cast<std::int32_t>(j);
    // A new mark goes once the list no longer reports the item as new, or at once for the row
    // under the cursor; the other rows stay new.
    if (skillList_.isItemNew(at) && at != cursor) continue;
    rows_[j].isNew = 0;
    const std::int32_t c = j < rowCandidate_.count() ? rowCandidate_[j] : 0;
    if (c >= 0 && c < static_cast<std::int32_t>(seenMarks_.count()) && seenMarks_[static_cast<std::uint32_t>(c)].isNew()) {
      seenMarks_[static_cast<std::uint32_t>(c)].markSeen();
    }
  }
}

void BasecampActiveSkillCustomize::refreshRows() {
  clearSeenNewMarks();
  skillList_.setItems(rows_, listCursor(), false);
}

// ------------------------------------------------------------------ detail and help

void BasecampActiveSkillCustomize::showSkillDetail(std::int32_t skillId) {
  D2aActiveSkillCustomize* screen = view();
  const HeroDB* db = HeroDB::getInstance();
  if (!screen || !db) return;
  const std::uint8_t* row = db->findRecord(skillId);
  if (!row) return;
  detail_ = ActiveSkillDetail();
  getText(db->getSkillNameKey(skillId), detail_.name);
  getText(db->getSkillTextKey(skillId), detail_.description);
  detail_.charaNumber = db->getSkillOwner(skillId);
  detail_.skillId = skillId;
  detail_.rank = row[kRowGrade];
  detail_.power = db->getSkillPower(heroId_, skillId);
  detail_.coolDown = db->getSkillCooldown(skillId);
  screen->setDetail(detail_);
}

void BasecampActiveSkillCustomize::showRowDetail() {
  D2aActiveSkillCustomize* screen = view();
  if (!screen) return;
  const std::int32_t row = listCursor();
  // isEnabled counts only while the set can be edited. In read-only mode buildRows disables each
  // row, and testing it there would leave the detail blank throughout.
  if (row < 0 || row >= static_cast<std::int32_t>(rows_.count()) ||
      (editable_ && !rows_[static_cast<std::uint32_t>(row)].isEnabled)) {
    screen->clearDetail();
    return;
  }
  showSkillDetail(rows_[static_cast<std::uint32_t>(row)].icon);
}

void BasecampActiveSkillCustomize::showDetailCaptions() {
  D2aActiveSkillCustomize* screen = view();
  if (!screen) return;
  for (std::int32_t i = 0; i < 2; ++i) {
    ovn::SimpleStringWide caption;
    getText(kParamCaption[i], caption);
    screen->setParamCaption(i, i, chars(caption));
  }
  if (fromRoom_ || inRoom()) screen->setStarsVisible(false);
}

void BasecampActiveSkillCustomize::showKeyHelp(std::int32_t kind) {
  keyHelpKind_ = kind;
  if (D2AScrollInfo* bar = D2AScrollInfo::getInstance()) bar->setKeyHelpById(ovn::crc32String(kKeyHelp[kind]));
}

void BasecampActiveSkillCustomize::updateKeyHelp() {
  const std::int32_t skill = cursorRowSkill();
  const std::int32_t group = skill > 0 ? groupOf(skill) : -1;
  // Read-only wins over the rest. An unknown row has skill 0, so group is -1 and the help for a
  // row outside the set appears.
  showKeyHelp(!editable_ ? 3 : isGroupInSet(group) ? 1 : 0);
}

void BasecampActiveSkillCustomize::showSlotKeyHelp() { showKeyHelp(editable_ ? 2 : 3); }

void BasecampActiveSkillCustomize::showInfo(std::int32_t kind) {
  D2AScrollInfo* bar = D2AScrollInfo::getInstance();
  if (!bar || kind < 0 || kind > 1) return;
  bar->showMessageById(ovn::crc32String(kInfo[kind]));
  bar->restartScroll();
}

// ------------------------------------------------------------------ states

bool BasecampActiveSkillCustomize::isLoaded() {
  if (!MenuPageBase::isLoaded()) return false;
  // This block runs once, on the first call that finds the list done loading; until then the page
  // reports itself as not loaded.
  if (!listReady_) {
    if (skillList_.updateLoading()) return false;
    listReady_ = true;
    showDetailCaptions();
    if (D2aActiveSkillCustomize* screen = view()) {
      ovn::SimpleStringWide title;
      getText(kSetTitle, title);
      screen->setSetTitle(chars(title));
    }
    ovn::SimpleStringWide title;
    getText(kListTitle, title);
    skillList_.setTitle(chars(title));
    skillList_.setRootPos(-5000.0f, 4);
  }
  return true;
}

void BasecampActiveSkillCustomize::open() {
  MenuPageBase::open();
  D2aActiveSkillCustomize* screen = view();
  if (!screen) return;
  mode_ = kModeList;
  screen->show();
  screen->setHero(heroId_);
  // Rows come before slots, since buildSlots marks rows while committing; the list gets them only
  // afterwards, with the marks in place.
  buildRows();
  buildSlots();
  skillList_.setHero(heroId_);
  skillList_.setItems(rows_, 0, true);
  skillList_.open();
  // Taken now so that the first input step doesn't mistake the opening position for a move.
  previousListCursor_ = listCursor();
  showRowDetail();
  if (const std::int32_t slot = slotOfGroup(cursorRowSkill()); slot >= 0) screen->setSlotMark(slot, 0);
  updateKeyHelp();
  showInfo(0);
}

void BasecampActiveSkillCustomize::startClose() {
  // The set stays in stored order behind the screen's order: nothing to
  // swap back here (a save before the close, for a pause, stores it too).
  clearSeenNewMarks();
  prepareLeaveOnline();
  MenuPageBase::startClose();
  if (D2aActiveSkillCustomize* screen = view()) {
    screen->hide();
    skillList_.close();
  }
}

void BasecampActiveSkillCustomize::close() {
  MenuPageBase::close();
  if (D2aActiveSkillCustomize* screen = view()) {
    screen->deactivate();
    skillList_.hide();
  }
}

void BasecampActiveSkillCustomize::stepOpening(float dt) {
  // Holds the base step back until the screen reports that it has opened; with no screen there is
  // nothing to wait for and the step runs at once. stepWaitClose does the same for closing.
  if (const D2aActiveSkillCustomize* screen = view(); screen && !screen->isOpened()) return;
  MenuPageBase::stepOpening(dt);
}

void BasecampActiveSkillCustomize::stepWaitClose(float dt) {
  if (const D2aActiveSkillCustomize* screen = view(); screen && !screen->isClosed()) return;
  MenuPageBase::stepWaitClose(dt);
}

void BasecampActiveSkillCustomize::execute(float dt) {
  if (!isRunning()) return;
  if (fromRoom_) holdForTutorial();
  if (view()) skillList_.update(dt);
  MenuPageBase::update(dt);
  // Polled after decideSlot: the page returns to the list only when the pressed slot is idle
  // again. A missing screen ends the wait, as otherwise waitingForPress_ would keep list and slot
  // input blocked.
  if (waitingForPress_) {
    const D2aActiveSkillCustomize* screen = view();
    if (!screen || screen->isSlotIdle(slotCursor_.getCursor())) finishPress();
  }
}

void BasecampActiveSkillCustomize::executePaused(float) {
  if (isRunning() && fromRoom_) releaseForTutorial();
}

void BasecampActiveSkillCustomize::draw(float dt) {
  MenuPageBase::draw(dt);
  if (isActive()) skillList_.draw();
}

// ------------------------------------------------------------------ input

void BasecampActiveSkillCustomize::handleInput() {
  if (mode_ == kModeSlot) {
    handleSlotInput();
    return;
  }
  handleListInput();
}

void BasecampActiveSkillCustomize::handleListInput() {
  MenuPageBase::handleInput();
  // Checked after the base handler, so if that has set a next page or made the page busy, the list
  // doesn't take input in the same step.
  if (isBusy() || nextPageId_ != -1 || !view() || waitingForPress_) return;
  skillList_.updateInput();
  const std::int32_t cursor = listCursor();
  if (skillList_.isMoveAction() && cursor != previousListCursor_) {
    D2aActiveSkillCustomize* screen = view();
    showRowDetail();
    // The slot matching the row just left is marked before the slot of the new row: when both rows
    // share a group, 0 is the value that stays.
    if (const std::int32_t left = slotOfGroup(rowSkill(previousListCursor_)); left >= 0) screen->setSlotMark(left, 2);
    if (const std::int32_t now = slotOfGroup(cursorRowSkill()); now >= 0) screen->setSlotMark(now, 0);
    previousListCursor_ = cursor;
    updateKeyHelp();
    return;
  }
  previousListCursor_ = cursor;
  if (skillList_.isDecided()) {
    pickRow();
    return;
  }
  if (isMenuKeyTriggered(kMenuKeyRemove) && editable_) {
    removeRowGroup();
    return;
  }
  if (isMenuKeyTriggered(kMenuKeySkip)) onDecide();
}

void BasecampActiveSkillCustomize::pickRow() {
  D2aActiveSkillCustomize* screen = view();
  const std::int32_t row = listCursor();
  if (!screen || row < 0 || row >= static_cast<std::int32_t>(rows_.count()) ||
      !rows_[static_cast<std::uint32_t>(row)].isEnabled) {
    return;
  }
  const std::int32_t skill = rows_[static_cast<std::uint32_t>(row)].icon;
  sourceSlot_ = slotOfGroup(skill);
  // The slot already holding the group is preferred, then the first empty one, then slot 0. With
  // 11, 0, 12, 13 in the set and a row whose group is absent, target is 1; in a full set it is 0.
  std::int32_t target = sourceSlot_;
  if (target < 0) target = firstEmptySlot();
  if (target < 0) target = 0;
  slotCursor_.setCursor(target);
  slotCursor_.setPrevCursor(target);
  screen->setSlotLook(target, D2aActiveSkillCustomize::kLookCursor);
  // Preview only: set_ is left alone so that cancelSlot can restore the screen from it.
  showSkillInSlot(target, skill, false);
  skillList_.setCurrentItemState(D2aFrexibleListItem::kDecided);
  skillList_.disableOtherItems();
  mode_ = kModeSlot;
  showSlotKeyHelp();
  showInfo(1);
}

void BasecampActiveSkillCustomize::removeRowGroup() {
  D2aActiveSkillCustomize* screen = view();
  const std::int32_t skill = cursorRowSkill();
  // With the group known to be in the set, slotOfGroup below can't return -1.
  if (!screen || skill <= 0 || !isGroupInSet(groupOf(skill))) return;
  const std::int32_t slot = slotOfGroup(skill);
  clearSlot(slot);
  screen->setSlotLook(slot, D2aActiveSkillCustomize::kLookEmpty);
  playUiSound(kSoundCancel);
  refreshRows();
  updateKeyHelp();
  echoSet();
}

void BasecampActiveSkillCustomize::handleSlotInput() {
  D2aActiveSkillCustomize* screen = view();
  if (!screen || waitingForPress_) return;
  slotCursor_.update();
  if (slotCursor_.isMoved()) {
    const std::int32_t a = slotCursor_.getCursor();
    const std::int32_t b = slotCursor_.getPrevCursor();
    const std::int32_t n = static_cast<std::int32_t>(set_.count());
    // The preview shows the outcome of a swap: the cursor's slot gets the picked skill, the slot
    // just left gets its own back, and the source slot gets what the cursor's slot holds. With 11,
    // 12, 0, 14 and 11 picked, moving from slot 0 to 1 draws 12, 11, 0, 14.
    showSkillInSlot(a, cursorRowSkill(), false);
    showSkillInSlot(b, b >= 0 && b < n ? set_[static_cast<std::uint32_t>(b)] : -1, false);
    // Must follow the redraw of slot b. In that example b is the source slot too, and the other
    // order would leave 11 visible in both slots.
    if (sourceSlot_ >= 0) showSkillInSlot(sourceSlot_, a >= 0 && a < n ? set_[static_cast<std::uint32_t>(a)] : -1, false);
    for (std::int32_t i = 0; i < n; ++i) {
      const std::int32_t held = set_[static_cast<std::uint32_t>(i)];
      std::int32_t look = held < 1 ? D2aActiveSkillCustomize::kLookEmpty : D2aActiveSkillCustomize::kLookNormal;
      // The source slot's look follows the skill previewed in it: with the cursor on empty slot 2,
      // slot 0 looks empty as well.
      if (i == sourceSlot_ && a >= 0 && a < n) {
        look = set_[static_cast<std::uint32_t>(a)] < 1 ? D2aActiveSkillCustomize::kLookEmpty
                                                        : D2aActiveSkillCustomize::kLookNormal;
      }
      if (i == a) look = D2aActiveSkillCustomize::kLookCursor;
      screen->setSlotLook(i, look);
    }
    return;
  }
  if (slotCursor_.isDecided()) {
    decideSlot();
    return;
  }
  if (slotCursor_.isCancelled()) cancelSlot();
}

void BasecampActiveSkillCustomize::decideSlot() {
  D2aActiveSkillCustomize* screen = view();
  const std::int32_t a = slotCursor_.getCursor();
  if (!screen || a < 0 || a >= static_cast<std::int32_t>(set_.count())) return;
  const std::int32_t skill = cursorRowSkill();
  screen->setSlotLook(a, D2aActiveSkillCustomize::kLookPressed);
  const std::int32_t group = groupOf(skill);
  const std::int32_t held = set_[static_cast<std::uint32_t>(a)];
  // The picked group isn't in the set yet, so it replaces what the slot holds. clearSlot must run
  // first to unmark the old skill's row; 15 decided on slot 1 of 11, 12, 0, 14 gives 11, 15, 0,
  // 14.
  if (!isGroupInSet(group)) {
    if (slotHoldsSkill(a)) clearSlot(a);
    showSkillInSlot(a, skill, true);
    playUiSound(kSoundSelect);
  } else if (held <= 0 || groupOf(held) != group) {
    const std::int32_t s = slotOfGroup(skill);
    // The group sits in another slot, s. An empty target takes the skill over, so 11 put on slot 2
    // of 11, 12, 0, 14 gives 0, 12, 11, 14; a filled one trades places, so 11 on slot 1 gives 12,
    // 11, 0, 14.
    if (!slotHoldsSkill(a)) {
      screen->setSlotLook(s, D2aActiveSkillCustomize::kLookEmpty);
      // Clearing s comes before the commit: both touch the mark of the same row, and the reverse
      // order would leave a skill in the set without its mark.
      clearSlot(s);
      showSkillInSlot(a, skill, true);
    } else {
      swapSlots(s, a);
    }
    playUiSound(kSoundSelect);
  } else if (listCursor() >= 0) {
    // The skill's group already sits here: the slot is emptied.
    clearSlot(a);
    playUiSound(kSoundCancel);
  }
  // Draws the slots from set_ again to wipe previews left in other slots. Their looks are reset
  // later, in finishPress, once the pressed slot is idle.
  redrawSlots();
  waitingForPress_ = true;
}

void BasecampActiveSkillCustomize::cancelSlot() {
  playUiSound(kSoundCancel);
  refreshRows();
  // Previews never reach set_, so cancelling needs no undo: drawing the slots from the set and
  // resetting their looks is enough.
  redrawSlots();
  restLooks();
  markSlotOfCursorRow(rowAndSlotShareGroup(listCursor(), slotCursor_.getCursor()));
  mode_ = kModeList;
  sourceSlot_ = -1;
  updateKeyHelp();
  showInfo(0);
}

void BasecampActiveSkillCustomize::finishPress() {
  restLooks();
  refreshRows();
  if (D2aActiveSkillCustomize* screen = view()) {
    if (const std::int32_t slot = slotOfGroup(cursorRowSkill()); slot >= 0) screen->setSlotMark(slot, 1);
  }
  mode_ = kModeList;
  sourceSlot_ = -1;
  updateKeyHelp();
  showInfo(0);
  waitingForPress_ = false;
  echoSet();
}

void BasecampActiveSkillCustomize::echoSet() const {
  const ovn::SimpleVector<std::int32_t> stored = storedSet();
  std::int32_t skills[kSlots] = {};
  for (std::uint32_t i = 0; i < stored.count() && i < static_cast<std::uint32_t>(kSlots); ++i) skills[i] = stored[i];
  echoStep("active skills: set %d %d %d %d", static_cast<int>(skills[0]), static_cast<int>(skills[1]),
           static_cast<int>(skills[2]), static_cast<int>(skills[3]));
}

// ------------------------------------------------------------------ data

void BasecampActiveSkillCustomize::loadFromUserData(BasecampData& data) {
  BasecampPageBase::loadFromUserData(data);
  const MenuHeroRecord& record = data.menuData.findHero(heroId_);
  set_ = record.activeSkills;
  set_.resize(kSlots);
  swapLeadingPair(set_);
  // Taken after the swap, because hasChanges compares it with set_ in screen order.
  setSnapshot_ = set_;
  seenMarks_.clear();
  for (const UnlockFlag& mark : record.skillMarks) seenMarks_.push(mark);
  heroLevel_ = getLevelFromExp(record.experience);
  fromRoom_ = false;
  editable_ = true;
}

void BasecampActiveSkillCustomize::saveToUserData(BasecampData& data) {
  // A hero the data does not list has nothing to keep: the default record
  // is not written.
  MenuHeroRecord& record = data.menuData.findHero(heroId_);
  if (record.id != heroId_) return;
  // The set is stored only when the page was left by a decision, while the seen marks below are
  // kept however it was left.
  if (isLeftByDecide()) record.activeSkills = storedSet();
  for (std::uint32_t i = 0; i < seenMarks_.count() && i < static_cast<std::uint32_t>(MenuHeroRecord::kSkillMarks); ++i) {
    record.skillMarks[i] = seenMarks_[i];
  }
}

void BasecampActiveSkillCustomize::loadFromRoom(const RoomSetupData& room) {
  heroId_ = room.selectedHero();
  const HeroSetupEntry& entry = room.heroEntry(heroId_);
  const std::int32_t index = room.editIndex();
  // An edit index of 0 opens the page read-only: buildRows then disables the rows, so pickRow
  // turns them down, and removal by key is blocked too.
  editable_ = index != 0;
  if (index < 0 || index >= static_cast<std::int32_t>(entry.activePresets.size())) return;
  const std::vector<std::int32_t>& skills = entry.activePresets[static_cast<std::size_t>(index)].skills;
  set_.clear();
  for (std::int32_t i = 0; i < kSlots; ++i) {
    set_.push(i < static_cast<std::int32_t>(skills.size()) ? skills[static_cast<std::size_t>(i)] : 0);
  }
  // Room presets carry no seen marks of their own here, so each mark is unlocked and set to seen
  // to keep rows from showing as new.
  for (UnlockFlag& mark : seenMarks_) {
    mark.unlock();
    mark.markSeen();
  }
  swapLeadingPair(set_);
  setSnapshot_ = set_;
  heroLevel_ = getLevelFromExp(entry.experience);
  fromRoom_ = true;
}

void BasecampActiveSkillCustomize::saveToRoom(RoomSetupData& room) const {
  if (!isLeftByDecide()) return;
  HeroSetupEntry* entry = room.editHeroEntry(heroId_);
  const std::int32_t index = room.editIndex();
  if (!entry || index < 0 || index >= static_cast<std::int32_t>(entry->activePresets.size())) return;
  // The room's set may be shorter than four: it is sized first.
  std::vector<std::int32_t>& skills = entry->activePresets[static_cast<std::size_t>(index)].skills;
  skills.resize(kSlots, 0);
  // storedSet undoes the screen order, so the preset is written in the order in which loadFromRoom
  // reads it.
  const ovn::SimpleVector<std::int32_t> stored = storedSet();
  for (std::int32_t i = 0; i < kSlots && i < static_cast<std::int32_t>(stored.count()); ++i) {
    skills[static_cast<std::size_t>(i)] = stored[static_cast<std::uint32_t>(i)];
  }
}

}  // namespace vask
