/*
 * Loads one rule preset into the rows of the shared option list view and stores the edited rows
 * again only after a confirmed exit. readRoomSetup builds rows_, open hands them to the view, and
 * execute keeps pulling the view's values back so that the password row can follow the room kind
 * row. Every exit key goes through finish, which either sets the next page or switches to the
 * confirm dialog. listShown_ is true only from open until the closing animation has ended, and it
 * gates the calls made on the view in between.
 */
#include "game/flow/network_rule_select.h"

#include "game/flow/room_setup_data.h"
#include "game/menu/option/option_list_item_data.h"
#include "game/net/net_task.h"
#include "game/net/net_tasks.h"
#include "game/ui/menu_input.h"

namespace vask {
namespace {

constexpr std::int32_t kNetworkRuleSelectSoundSelectMenu = 4;
constexpr std::int32_t kNetworkRuleSelectSoundCancel = 7;

// The preset's rule value a row edits (-1 for the text rows).
std::int32_t valueIndexOf(std::int32_t rowType) {
  // readRoomSetup and writeRoomSetup both use this mapping, so a row is loaded from and stored to
  // the same slot. A type missing here is skipped by both.
  switch (rowType) {
    case BattleRuleSelect::kRowValue: return 0;
    case BattleRuleSelect::kRowRoomKind: return 1;
    case BattleRuleSelect::kRowDuplication: return 2;
    case BattleRuleSelect::kRowTimeLimit: return 3;
    default: return -1;
  }
}

}  // namespace

BattleRuleSelect::BattleRuleSelect(ovn::TaskBase* parent) : NetworkPageBase(parent, "NetworkHeroSerect", 0, kPageId) {}

D2aOptionMenuList* BattleRuleSelect::view() { return D2aOptionMenuList::getInstance(); }

bool BattleRuleSelect::isMonitorNoticeShown() {
  const NetMonitorTask* monitor = NetMonitorTask::getInstance();
  return monitor && monitor->reason() != NetMonitorTask::kNoReason;
}

void BattleRuleSelect::readRoomSetup(RoomSetupData& data) {
  NetworkPageBase::readRoomSetup(data);
  editedIndex_ = data.editIndex();
  const RulePresetEntry& preset = data.rulePreset(editedIndex_);
  // Rows of an earlier visit are dropped first; without the item table the list stays empty and
  // both row indices stay -1.
  rows_ = OptionEntries();
  if (const OptionListItemData* items = OptionListItemData::getInstance()) items->buildPageList(rows_, kPageId);
  roomKindRow_ = -1;
  passwordRow_ = -1;
  const NetTask* net = NetTask::getInstance();
  for (std::uint32_t i = 0; i < rows_.count(); ++i) {
    OptionListEntry& row = rows_[i];
    const std::int32_t value = valueIndexOf(row.itemId);
    if (value >= 0) {
      // A value from the save is held to the row's choices.
      const std::int32_t stored = preset.values[value];
      const std::int32_t choices = static_cast<std::int32_t>(row.choiceIds.count());
      // Example with three choices: a stored -1 becomes 0, 5 becomes 2 and 1 stays. A row without
      // choices keeps its stored value unless that is negative.
      row.value = static_cast<std::uint32_t>(stored < 0 ? 0 : choices > 0 && stored >= choices ? choices - 1 : stored);
    }
    switch (row.itemId) {
      case kRowComment:
        row.text.assignCStr(preset.comment.c_str());
        // In a text row value carries the input kind, not a choice, which is why writeRoomSetup
        // takes only the text of such a row.
        row.value = kCommentInputKind;
        row.disabled = net && net->isTextRestricted() ? 1 : 0;
        break;
      case kRowRoomKind: roomKindRow_ = static_cast<std::int32_t>(i); break;
      case kRowPassword:
        row.text.assignCStr(preset.password.c_str());
        row.value = kPasswordInputKind;
        passwordRow_ = static_cast<std::int32_t>(i);
        break;
      default: break;
    }
  }
  // Done after the loop because the room kind row may come later in the table than the password
  // row. Without a room kind row the password stays disabled.
  if (passwordRow_ >= 0) {
    const bool password = roomKindRow_ >= 0 && rows_[static_cast<std::uint32_t>(roomKindRow_)].value == kPasswordRoomKind;
    rows_[static_cast<std::uint32_t>(passwordRow_)].disabled = password ? 0 : 1;
  }
}

void BattleRuleSelect::writeRoomSetup(RoomSetupData& data) {
  if (!confirmed_ || cancelled_ || isConfirmAccepted() || isMonitorNoticeShown()) return;
  RulePresetEntry* preset = data.editRulePreset(editedIndex_);
  // Leaving before setPendingSelection keeps the selection from naming a preset that could not be
  // edited.
  if (!preset) return;
  data.setPendingSelection(editedIndex_);
  for (std::uint32_t i = 0; i < rows_.count(); ++i) {
    const OptionListEntry& row = rows_[i];
    if (row.itemId == kRowComment) {
      // A string cannot be built from a null pointer, so a row without text is stored as an empty
      // string.
      preset->comment = row.text.c_str() ? std::u16string(row.text.c_str()) : std::u16string();
    } else if (row.itemId == kRowPassword) {
      // The password is stored even while its row is disabled, so it survives a change of the room
      // kind.
      preset->password = row.text.c_str() ? std::u16string(row.text.c_str()) : std::u16string();
    } else if (const std::int32_t value = valueIndexOf(row.itemId); value >= 0) {
      preset->values[value] = static_cast<std::int32_t>(row.value);
    }
  }
}

bool BattleRuleSelect::isLoaded() {
  if (!MenuPageBase::isLoaded()) return false;
  D2aOptionMenuList* list = view();
  // updateLoading() returning true means the view is still loading.
  return !list || !list->updateLoading();
}

void BattleRuleSelect::open() {
  NetworkPageBase::open();
  cancelled_ = false;
  confirmed_ = false;
  finished_ = false;
  listShown_ = false;
  if (D2aOptionMenuList* list = view()) {
    // rows_ goes to the view as it stands, so readRoomSetup has to run before open.
    list->setItems(rows_);
    list->open(0);
    listShown_ = true;
  }
}

void BattleRuleSelect::stepOpening(float dt) {
  // The view shows its rows once it has played in.
  if (D2aOptionMenuList* list = view(); list && listShown_ && list->isAnimating(0)) return;
  MenuPageBase::stepOpening(dt);
}

void BattleRuleSelect::readBack() {
  if (D2aOptionMenuList* list = view(); list && listShown_) list->applyValues(rows_);
}

void BattleRuleSelect::execute(float dt) {
  MenuPageBase::execute(dt);
  D2aOptionMenuList* list = view();
  if (!list || !listShown_ || !isActive()) return;
  list->update(dt);
  if (finished_) return;
  const bool hasRoomKind = roomKindRow_ >= 0 && static_cast<std::uint32_t>(roomKindRow_) < rows_.count();
  // Taken before readBack overwrites the row; otherwise a change could not be seen.
  const std::uint32_t roomKindBefore = hasRoomKind ? rows_[static_cast<std::uint32_t>(roomKindRow_)].value : 0;
  readBack();
  if (!hasRoomKind || passwordRow_ < 0 || static_cast<std::uint32_t>(passwordRow_) >= rows_.count()) return;
  const std::uint32_t roomKind = rows_[static_cast<std::uint32_t>(roomKindRow_)].value;
  // Only a real change goes on to the view: going from 1 to 2 enables the password row, from 2 to
  // 0 disables it.
  if (roomKind == roomKindBefore) return;
  OptionListEntry& password = rows_[static_cast<std::uint32_t>(passwordRow_)];
  password.disabled = roomKind == kPasswordRoomKind ? 0 : 1;
  list->setEntry(password, passwordRow_, true);
}

void BattleRuleSelect::draw(float) {
  if (!isActive()) return;
  if (D2aOptionMenuList* list = view(); list && listShown_) list->draw();
}

void BattleRuleSelect::handleInput() {
  if (isMonitorNoticeShown()) return;
  // Confirm is tested before cancel, so it wins when both keys arrive together.
  if (isMenuKeyTriggered(kMenuKeySkip)) {
    playUiSound(kNetworkRuleSelectSoundSelectMenu);
    confirmed_ = true;
    finish();
    return;
  }
  if (isCancelPressed()) {
    playUiSound(kNetworkRuleSelectSoundCancel);
    cancelled_ = true;
    finish();
    return;
  }
  D2aOptionMenuList* list = view();
  if (!list || !listShown_) return;
  list->updateInput();
  if (nextPageId_ != -1) readBack();
}

void BattleRuleSelect::finish() {
  // Takes the last edits first, since writeRoomSetup reads rows_ and not the view.
  readBack();
  const D2aOptionMenuList* list = view();
  if (cancelled_ && list && listShown_ && list->changed()) {
    setState(kStateConfirm);
    return;
  }
  finished_ = true;
  nextPageId_ = kReturnPage;
  if (confirmed_) {
    leftByDecide_ = true;
  } else {
    leftByCancel_ = true;
  }
}

void BattleRuleSelect::stepConfirmDialog() {
  // The base step has to run first, because the test below depends on the state it leaves.
  MenuPageBase::stepConfirmDialog();
  if (state_ == kStateActive) {
    // Kept editing: a later confirm writes.
    cancelled_ = false;
  } else {
    finished_ = true;
  }
}

void BattleRuleSelect::startClose() {
  NetworkPageBase::startClose();
  if (D2aOptionMenuList* list = view(); list && listShown_) list->close();
}

void BattleRuleSelect::stepWaitClose(float dt) {
  if (D2aOptionMenuList* list = view(); list && listShown_ && list->isAnimating(1)) return;
  // Cleared only after the animation, as the test above needs it to keep waiting.
  listShown_ = false;
  MenuPageBase::stepWaitClose(dt);
}

}  // namespace vask
