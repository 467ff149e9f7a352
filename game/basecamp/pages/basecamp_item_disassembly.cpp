/*
 * Lists the owned items of the current tab and breaks the confirmed one down for QP. buildRows has
 * the shop make its display list and adds one row per entry in the same order, so one row number
 * serves both rows_ and the shop's list. A change of tab or of owned items therefore needs
 * buildRows and refreshList before refreshDetail, which reads by that number. handleInput opens
 * the question, execute notices that the dialog has closed, and answerDialog acts on the result.
 */
#include "game/basecamp/pages/basecamp_item_disassembly.h"

#include <cstdio>

#include "engine/core/name_id.h"
#include "engine/core/tagged_object.h"
#include "engine/text/text_database_system.h"
#include "engine/text/text_string_util.h"
#include "game/basecamp/shop/shop_system.h"
#include "game/basecamp/views/d2a_item_disassembly.h"
#include "game/database/item_data.h"
#include "game/stage/step_echo.h"
#include "game/ui/common_dialog.h"
#include "game/ui/d2a_flexible_list_menu.h"
#include "game/ui/d2a_typed_lists.h"

namespace vask {
namespace {

// Tabs are added in the order written here, which is not numeric: 17 and 18 come before 16.
constexpr std::int32_t kItemDisassemblyTabs[] = {13, 14, 15, 20, 21, 22, 23, 24, 17, 18, 16, 19};
constexpr std::int32_t kTabAll = 13;
constexpr std::int32_t kTabInstallSkills = 15;
constexpr std::int32_t kKindDress = 1;
constexpr std::int32_t kKindInstallSkill = 2;

// Id 0 names no text (a row past the list's end, an item without a name
// or a description): it reads empty and is not asked for.
void itemDisassemblyTextOf(std::uint32_t id, ovn::SimpleStringWide& out) {
  // Emptied first, so that a missing text database leaves an empty string and not the caller's old
  // text.
  out = ovn::SimpleStringWide();
  if (id == 0) return;
  if (const ovn::TextDatabaseSystem* texts = ovn::TextDatabaseSystem::instance()) texts->getString(id, out, false);
}

void numberText(std::int32_t n, ovn::SimpleStringWide& out) {
  // Large enough for any 32-bit value: "-2147483648" takes 11 characters and the terminator.
  char ascii[16];
  std::snprintf(ascii, sizeof ascii, "%d", n);
  // The zero fill supplies the terminator, and the loop stops at 15 to keep the last element zero.
  // Copying character by character works because digits and the minus sign are plain ASCII.
  char16_t wide[16] = {};
  for (std::int32_t i = 0; ascii[i] && i < 15; ++i) wide[i] = static_cast<char16_t>(ascii[i]);
  out.assignCStr(wide);
}

}  // namespace

BasecampItemDisassembly::BasecampItemDisassembly(ovn::TaskBase* parent)
    : BasecampCraftPageBase(parent, "BasecampItemDisassembly", kPageId) {
  FlexibleListMenuParams params;
  params.rows = kListRows;
  // The disassembly window: its rows show a dress's code mark or an install
  // skill's icon by the row's item.
  list_ = ovn::memory::createTagged<D2aDisassembleMenu>("BasecampItemDisassembly::list_", ovn::memory::getHeap(0), params);
  for (const std::int32_t kind : kItemDisassemblyTabs) addTab(kind);
  D2aItemDisassembly::createInstance(this);
}

// The page owns the list window, which came from createTagged and so goes back through
// destroyTagged.
BasecampItemDisassembly::~BasecampItemDisassembly() { ovn::memory::destroyTagged(list_); }

bool BasecampItemDisassembly::isLoaded() {
  if (loaded_) return true;
  // Asked before the base page's state, so the list keeps loading while the page itself is not
  // ready. True means still loading here, the reverse of how the crafting hub reads
  // menuView_.updateLoading().
  const bool listLoading = list_ && list_->updateLoading();
  if (MenuPageBase::isLoaded() && !listLoading) loaded_ = 1;
  return loaded_ != 0;
}

void BasecampItemDisassembly::execute(float dt) {
  if (!isRunning()) return;
  update(dt);
  if (list_) list_->update(dt);
  // dialogKind_ marks a question as pending; its answer is read only after the dialog has gone.
  if (dialogKind_ != kDialogNone && !isAnyDialogOpen()) answerDialog();
}

void BasecampItemDisassembly::draw(float dt) {
  if (isActive() && list_) list_->draw();
  BasecampCraftPageBase::draw(dt);
}

bool BasecampItemDisassembly::isTabEnabled(std::int32_t kind) {
  const ShopSystem* shop = ShopSystem::getInstance();
  // Without a shop there is nothing to judge by, and each tab counts as enabled.
  return !shop || shop->hasOwnedItems(kind);
}

std::int32_t BasecampItemDisassembly::getNextPage() {
  return previousPageId() >= 0 ? previousPageId() : kCraftTopPage;
}

std::int32_t BasecampItemDisassembly::cursorRow() const {
  if (!list_) return -1;
  const std::int32_t id = list_->getCurrentId();
  // The list's id is used as an index into rows_, so it is checked against the count: with 5 rows,
  // 4 passes and 5 gives -1.
  return id >= 0 && id < static_cast<std::int32_t>(rows_.count()) ? id : -1;
}

// ------------------------------------------------------------------ states

void BasecampItemDisassembly::open() {
  MenuPageBase::open();
  D2aItemDisassembly* view = D2aItemDisassembly::getInstance();
  ShopSystem* shop = ShopSystem::getInstance();
  if (!view || !shop) return;
  // Has to come before buildRows, which reads the current tab's kind.
  if (previousPageId() == kBriefingPage) selectTab(kTabInstallSkills);
  setupShop();
  buildRows();
  if (list_) {
    list_->setItems(rows_, -1, false);
    list_->open();
  }
  refreshTitle();
  refreshDetail();
  view->setResources(shop->playerResources());
  view->open();
}

void BasecampItemDisassembly::startClose() {
  MenuPageBase::startClose();
  if (list_) list_->close();
  if (D2aItemDisassembly* view = D2aItemDisassembly::getInstance()) view->close();
}

void BasecampItemDisassembly::close() {
  MenuPageBase::close();
  if (list_) list_->hide();
  if (D2aItemDisassembly* view = D2aItemDisassembly::getInstance()) view->stop();
}

void BasecampItemDisassembly::stepOpening(float dt) {
  // The page does not leave the opening state until the screen has finished; a missing screen does
  // not delay it.
  if (const D2aItemDisassembly* view = D2aItemDisassembly::getInstance(); view && !view->isOpenFinished()) return;
  MenuPageBase::stepOpening(dt);
}

void BasecampItemDisassembly::stepWaitClose(float dt) {
  if (const D2aItemDisassembly* view = D2aItemDisassembly::getInstance(); view && !view->isCloseFinished()) return;
  MenuPageBase::stepWaitClose(dt);
}

// ------------------------------------------------------------------ rows

void BasecampItemDisassembly::buildRows() {
  rows_.clear();
  ShopSystem* shop = ShopSystem::getInstance();
  if (!shop) return;
  shop->buildDisplayList(1, 0, currentTabKind());
  const ItemData* items = ItemData::getInstance();
  const ovn::SimpleVector<ShopDisplayEntry>& entries = shop->displayList();
  for (std::uint32_t i = 0; i < entries.count(); ++i) {
    const ShopDisplayEntry& entry = entries[i];
    FlexibleListItemData row;
    if (items) itemDisassemblyTextOf(items->getNameTextId(entry.itemId), row.text);
    // The two sorts of row fill different fields: item type 0 puts the dress's grade in icon (0
    // without a record), the others put their level in value2.
    if (entry.itemType == 0) {
      const DressRecord* dress = items ? items->findDress(entry.itemId) : nullptr;
      row.icon = dress ? static_cast<std::int32_t>(dress->grade) : 0;
    } else {
      // slotLevel takes the entry's own index, whereas entryLevel, used for the detail and the
      // dialog, takes the row number.
      row.value2 = shop->slotLevel(entry.index);
    }
    row.iconArg = entry.itemId;
    // The confirm dialog reads this value back as the QP it promises.
    row.value1 = shop->sellValue(entry);
    row.isNew = 0;
    row.isMarked = entry.equipped;
    row.extraFlag = entry.plus;
    row.isEnabled = 1;
    rows_.push(row);
  }
}

void BasecampItemDisassembly::refreshList(std::int32_t cursor) {
  if (list_) list_->setItems(rows_, cursor, false);
}

void BasecampItemDisassembly::refreshTitle() {
  if (!list_) return;
  ovn::SimpleStringWide title;
  itemDisassemblyTextOf(static_cast<std::uint32_t>(currentTabTitleId()), title);
  list_->setTitle(title.c_str());
}

void BasecampItemDisassembly::refreshDetail() {
  D2aItemDisassembly* view = D2aItemDisassembly::getInstance();
  const ShopSystem* shop = ShopSystem::getInstance();
  if (!view || !shop) return;
  const ItemData* items = ItemData::getInstance();
  const std::int32_t row = cursorRow();
  const std::int32_t id = rowItemId(row);
  // Stays 0 without a row or without the item table, which leads to clearDetail below.
  const std::int32_t kind = row >= 0 && items ? items->getItemKind(id) : 0;
  const ShopDisplayEntry* entry =
      row >= 0 && row < static_cast<std::int32_t>(shop->displayList().count()) ? &shop->displayList()[static_cast<std::uint32_t>(row)]
                                                                                : nullptr;
  ovn::SimpleStringWide name;
  if (items) itemDisassemblyTextOf(items->getNameTextId(id), name);
  // A dress row for which the shop finds no owned dress fails here, and as its kind is not 2 it
  // ends in clearDetail as well.
  if (kind == kKindDress && shop->ownedDressOfEntry(row)) {
    const DressInstance& dress = *shop->ownedDressOfEntry(row);
    D2aItemDisassembly::DressDetail detail;
    detail.name = name.c_str();
    // This is the grade that buildRows stored in the row's icon, so rows_ must still match the
    // shop's list.
    detail.rank = rows_[static_cast<std::uint32_t>(row)].icon;
    detail.equipped = entry ? entry->equipped : 0;
    detail.plus = (dress.flags & DressInstance::kBonus) != 0 ? 1 : 0;
    view->setDressDetail(detail);
  } else if (kind == kKindInstallSkill) {
    ovn::SimpleStringWide description;
    // items needs no check here: kind can be 2 only if the table was there to give it. A skill
    // without a record falls back to text id 0, an empty description.
    itemDisassemblyTextOf(items->findInstallSkill(id) ? items->findInstallSkill(id)->infoTextId : 0, description);
    D2aItemDisassembly::SkillDetail detail;
    detail.id = id;
    detail.level = shop->entryLevel(row);
    detail.equipped = entry ? entry->equipped : 0;
    detail.name = name.c_str();
    detail.description = description.c_str();
    view->setSkillDetail(detail);
  } else {
    view->clearDetail();
  }
  // Separate from the detail above: a row whose detail was cleared still shows its value.
  if (row >= 0) {
    view->setValue(shop->sellValueAt(row));
  } else {
    view->clearValue();
  }
}

// ------------------------------------------------------------------ input

void BasecampItemDisassembly::handleInput() {
  // While a question is pending the list must not move, because answerDialog takes the row from
  // the cursor at that time, not from when the dialog opened.
  if (dialogKind_ != kDialogNone) return;
  MenuPageBase::handleInput();
  if (isBusy() || nextPageId() != -1 || !list_) return;
  list_->updateInput();
  const std::int32_t action = list_->lastAction();
  if (list_->isMoveAction()) {
    refreshDetail();
    return;
  }
  if (action == D2aFlexibleListMenu::kActionTabPrevious || action == D2aFlexibleListMenu::kActionTabNext) {
    if (action == D2aFlexibleListMenu::kActionTabPrevious) {
      prevEnabledTab(tabIndex_);
    } else {
      nextEnabledTab(tabIndex_);
    }
    // The order matters: the new tab's rows are built, the list takes them with the cursor at 0,
    // and only then can the detail read the row under the cursor.
    refreshTitle();
    buildRows();
    refreshList(0);
    refreshDetail();
    return;
  }
  // A decision needs a row under the cursor.
  if (list_->isDecided() && cursorRow() >= 0) {
    // Set with the opening of the dialog; it blocks handleInput and makes execute wait for the
    // answer.
    dialogKind_ = kDialogDisassemble;
    openConfirmDialog();
  }
}

void BasecampItemDisassembly::openConfirmDialog() {
  const ShopSystem* shop = ShopSystem::getInstance();
  const std::int32_t row = cursorRow();
  ovn::SimpleStringWide name;
  if (row >= 0) name = rows_[static_cast<std::uint32_t>(row)].text;
  const ItemData* items = ItemData::getInstance();
  if (row >= 0 && items && items->getItemKind(rowItemId(row)) == kKindInstallSkill && shop &&
      shop->entryLevel(row) > 0) {
    ovn::SimpleStringWide plus;
    itemDisassemblyTextOf(ovn::crc32String("SYS_COMMON_word_plus"), plus);
    ovn::SimpleStringWide level;
    numberText(shop->entryLevel(row), level);
    name.appendCStr(plus.c_str());
    name.appendCStr(level.c_str());
  }
  ovn::SimpleStringWide message;
  itemDisassemblyTextOf(static_cast<std::uint32_t>(dialogTextIdOfKind(kDialogDisassemble)), message);
  // message is both source and target, so the second replacement below works on the result of this
  // one.
  ovn::replaceTextOnce(message, u"[item_name]", name.c_str(), message);
  ovn::SimpleStringWide value;
  numberText(row >= 0 ? rows_[static_cast<std::uint32_t>(row)].value1 : 0, value);
  ovn::replaceTextOnce(message, u"[get_qp]", value.c_str(), message);
  openConfirmDialogText(message.c_str());
}

void BasecampItemDisassembly::answerDialog() {
  const std::int32_t kind = dialogKind_;
  // Cleared before the early return, so that a "no" also gives input back to the list and the same
  // answer is not handled again in the next execute.
  dialogKind_ = kDialogNone;
  ShopSystem* shop = ShopSystem::getInstance();
  const std::int32_t row = cursorRow();
  if (kind != kDialogDisassemble || getDialogResult(kDialogIndex) != kDialogResultYes || !shop || row < 0) return;
  chosenRows_.clear();
  // disassemble is given row numbers, not item ids, so the shop's display list must still be the
  // one the rows were built from.
  chosenRows_.push(row);
  // Read before the item is gone, for the step echo below.
  const std::int32_t item = rowItemId(row);
  const std::int64_t qp = shop->disassemble(chosenRows_);
  echoStep("disassembly: broke %d down, %lld QP", static_cast<int>(item), static_cast<long long>(qp));
  chosenRows_.clear();
  buildRows();
  const std::int32_t count = static_cast<std::int32_t>(rows_.count());
  // With 5 rows, breaking row 2 leaves the cursor on 2; breaking row 4 leaves 4 rows and moves it
  // to 3; breaking the only row gives -1.
  refreshList(count == 0 ? -1 : row < count ? row : count - 1);
  if (D2aItemDisassembly* view = D2aItemDisassembly::getInstance()) view->setResources(shop->playerResources());
  refreshDetail();
  // Reached after the rows were rebuilt from a shop that owns nothing, so only the tab and its
  // title change here.
  if (!shop->hasAnyOwnedItem()) {
    selectTab(kTabAll);
    refreshTitle();
  }
}

}  // namespace vask
