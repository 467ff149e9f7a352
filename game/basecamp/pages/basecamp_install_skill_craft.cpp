/*
 * Runs the craft page for install skills: a tabbed list of recipes with panels for the materials
 * and the result. The rows mirror the shop's display list index by index, so sorting, rebuilding
 * and refreshing the panels must happen in that order. Deciding a row opens a question chosen by
 * whether the materials are worn, and execute picks up the answer once the dialog has closed. A
 * yes crafts through the shop, redraws the page and opens a second dialog, which offers the way to
 * the customise page.
 */
#include "game/basecamp/pages/basecamp_install_skill_craft.h"

#include "engine/app/message/message_send.h"
#include "engine/core/name_id.h"
#include "engine/core/tagged_object.h"
#include "engine/text/text_database_system.h"
#include "engine/text/text_string_util.h"
#include "game/basecamp/basecamp_menu_task.h"
#include "game/basecamp/shop/shop_system.h"
#include "game/database/item_data.h"
#include "game/stage/step_echo.h"
#include "game/ui/common_dialog.h"
#include "game/ui/d2a_skill_list.h"
#include "game/ui/menu_input.h"

namespace vask {
namespace {

// The tab kinds in the order they are added; the current one is handed to the shop to sort its
// recipe list.
constexpr std::int32_t kTabs[] = {4, 7, 8, 9, 10, 11, 12};
constexpr std::int32_t kListRows = 9;
constexpr std::int32_t kListColumns = 2;
constexpr std::int32_t kItemTypeInstallSkill = 1;
constexpr std::int32_t kMaterialList = 2;
constexpr std::int32_t kGroupDouble = 3;
constexpr std::int32_t kInstallSkillCraftCategoryTutorial = 32;
constexpr std::int32_t kInstallSkillCraftSoundRefused = 8;
constexpr const char* kLockedName = "SYS_COMMON_unknown_3";
constexpr const char* kInstallSkillCraftKeyHelp = "SYS_MENU_2-1-3-2_KEYHELP_1";

void installSkillCraftTextOf(std::uint32_t id, ovn::SimpleStringWide& out) {
  out = ovn::SimpleStringWide();
  if (const ovn::TextDatabaseSystem* texts = ovn::TextDatabaseSystem::instance()) texts->getString(id, out, false);
}

void nameOf(std::int32_t itemId, ovn::SimpleStringWide& out) {
  const ItemData* items = ItemData::getInstance();
  installSkillCraftTextOf(items ? items->getNameTextId(itemId) : 0, out);
}

// The id of material n (0 or 1) of a recipe, read from the item data; 0 when that data is absent.
std::int32_t materialOf(std::int32_t skillId, std::int32_t n) {
  const ItemData* items = ItemData::getInstance();
  return items ? items->getInstallSkillListValue(skillId, kMaterialList, n) : 0;
}

// The level a recipe makes its skill at.
std::int32_t madeLevel(std::int32_t skillId) {
  const ItemData* items = ItemData::getInstance();
  // Only this category value gives a level, the skill's maximum; other skills, and a missing item
  // database, give 0.
  if (!items || items->getCategoryValue(skillId) != kGroupDouble) return 0;
  return items->getInstallSkillMaxLevel(skillId);
}

}  // namespace

BasecampInstallSkillCraft::BasecampInstallSkillCraft(ovn::TaskBase* parent)
    : BasecampCraftPageBase(parent, "BasecampInstallSkillCraft", kPageId) {
  FlexibleListMenuParams params;
  params.rows = kListRows;
  params.columns = kListColumns;
  params.scale[0] = 1.0f;
  params.scale[1] = 1.0f;
  // The page owns the list. It is made as a tagged object and must be released with destroyTagged,
  // as the destructor does, not with delete.
  list_ = ovn::memory::createTagged<D2aSkillListMenu>("BasecampInstallSkillCraft::skillList_", ovn::memory::getHeap(0),
                                                      params);
  for (const std::int32_t kind : kTabs) addTab(kind);
  D2aInstallSkillCraft::createInstance(this);
}

BasecampInstallSkillCraft::~BasecampInstallSkillCraft() { ovn::memory::destroyTagged(list_); }

bool BasecampInstallSkillCraft::isLoaded() {
  if (loaded_) return true;
  // Polled before the base is asked, so the list goes on loading while the base is not ready yet.
  // A list that could not be made counts as loaded.
  const bool listLoading = list_ && list_->updateLoading();
  if (MenuPageBase::isLoaded() && !listLoading) {
    // The flag latches the result, so the title is set once, when the list is ready to take it.
    loaded_ = 1;
    refreshTitle();
  }
  return loaded_ != 0;
}

void BasecampInstallSkillCraft::execute(float dt) {
  if (!isRunning()) return;
  update(dt);
  if (list_) list_->update(dt);
  // A kind that is set while no dialog is open means the player has just answered;
  // handleDialogResult clears the kind, so the answer is used once.
  if (dialogKind_ != kDialogNone && !isAnyDialogOpen()) handleDialogResult();
}

void BasecampInstallSkillCraft::draw(float dt) {
  if (isActive() && list_) list_->draw();
  BasecampCraftPageBase::draw(dt);
}

bool BasecampInstallSkillCraft::isTabEnabled(std::int32_t kind) {
  const ShopSystem* shop = ShopSystem::getInstance();
  // Without the shop there is nothing to ask, and the tab counts as enabled.
  return !shop || shop->hasInstallSkillRecipes(kind);
}

std::int32_t BasecampInstallSkillCraft::getNextPage() {
  const BasecampMenuTask* menu = BasecampMenuTask::getInstance();
  // Goes back to the briefing page only if the menus were entered from there; otherwise, and
  // without the menu task, it goes to the craft top page.
  return menu && menu->getReturnTopPage() == kBriefingPage ? kBriefingPage : kCraftTopPage;
}

// Turns the list's current id into an index of rows_, or -1 when there is no list, no row or an id
// past the end. Callers use -1 as "nothing under the cursor" before they index the display list.
std::int32_t BasecampInstallSkillCraft::cursorRow() const {
  if (!list_) return -1;
  const std::int32_t id = list_->getCurrentId();
  return id >= 0 && id < static_cast<std::int32_t>(rows_.count()) ? id : -1;
}

bool BasecampInstallSkillCraft::isRowSelectable(std::int32_t row) const {
  return row >= 0 && row < static_cast<std::int32_t>(rows_.count()) &&
         rows_[static_cast<std::uint32_t>(row)].isEnabled != 0;
}

// ------------------------------------------------------------------ states

void BasecampInstallSkillCraft::open() {
  MenuPageBase::open();
  showKeyHelp(kInstallSkillCraftKeyHelp);
  D2aInstallSkillCraft* view = D2aInstallSkillCraft::getInstance();
  ShopSystem* shop = ShopSystem::getInstance();
  if (!view || !shop) return;
  // The order matters from here: the shop is set up, its list sorted, the rows built from it and
  // given to the list, and only then can the panels ask for the row under the cursor.
  setupShop();
  shop->sortInstallSkillCraftList(currentTabKind());
  buildRows();
  if (list_) {
    list_->setItems(rows_, 0, true);
    list_->open();
  }
  showMaterials();
  showResult();
  view->setResources(shop->playerResources());
  showCraftDate();
  view->show();
}

void BasecampInstallSkillCraft::activate() {
  BasecampPageBase::activate();
  const ShopSystem* shop = ShopSystem::getInstance();
  if (shop && shop->isLastSpecialRecipeUnlocked()) {
    message::postMessageFloatBool({kInstallSkillCraftCategoryTutorial, kCodeTutorialRequest, 0}, 1, false, kTutorial,
                                  1);
  }
}

void BasecampInstallSkillCraft::startClose() {
  // Must come before the list closes, because it reads the list's cursor and its new marks.
  clearSeenNewMarks();
  MenuPageBase::startClose();
  if (D2aInstallSkillCraft* view = D2aInstallSkillCraft::getInstance()) {
    if (list_) list_->close();
    view->hide();
  }
}

void BasecampInstallSkillCraft::close() {
  MenuPageBase::close();
  if (D2aInstallSkillCraft* view = D2aInstallSkillCraft::getInstance()) {
    if (list_) list_->hide();
    view->deactivate();
  }
}

void BasecampInstallSkillCraft::stepOpening(float dt) {
  // Opening waits for the view's animation; without a view the step runs at once, so the page
  // cannot hang.
  if (const D2aInstallSkillCraft* view = D2aInstallSkillCraft::getInstance(); view && !view->isOpened()) return;
  MenuPageBase::stepOpening(dt);
}

void BasecampInstallSkillCraft::stepWaitClose(float dt) {
  if (const D2aInstallSkillCraft* view = D2aInstallSkillCraft::getInstance(); view && !view->isClosed()) return;
  MenuPageBase::stepWaitClose(dt);
}

// ------------------------------------------------------------------ rows and panels

void BasecampInstallSkillCraft::buildRows() {
  rows_.clear();
  ShopSystem* shop = ShopSystem::getInstance();
  if (!shop) return;
  shop->buildDisplayList(0, 2, 0);
  // Locked recipes get a row as well. Leaving one out would shift the later rows against
  // displayList(), which the panels and the craft index with the same number.
  for (const ShopDisplayEntry& entry : shop->displayList()) {
    FlexibleListItemData row;
    const bool locked = shop->isInstallSkillRecipeLocked(entry.itemId);
    if (locked) {
      installSkillCraftTextOf(ovn::crc32String(kLockedName), row.text);
    } else {
      nameOf(entry.itemId, row.text);
    }
    // A locked recipe shows neither its name nor its icon, so the row does not give away what it
    // makes.
    row.iconArg = locked ? 0 : entry.itemId;
    row.isNew = entry.isNew;
    row.isMarked = 0;
    // canCraftId returns 0 when nothing stands in the way. The flag set here later decides both
    // whether the row can be chosen and how the result panel shows it.
    row.isEnabled = !locked && shop->canCraftId(entry.itemId) == 0 ? 1 : 0;
    rows_.push(row);
  }
}

// Tells the shop which new recipes the player has seen: rows built as new whose mark the list has
// dropped since, and the row under the cursor. With rows 0, 1 and 2 new, the mark of 0 dropped and
// the cursor on 2, recipes 0 and 2 become seen and 1 stays new. Run it before the display list is
// sorted or rebuilt, as row i is matched to entry i.
void BasecampInstallSkillCraft::clearSeenNewMarks() {
  ShopSystem* shop = ShopSystem::getInstance();
  if (!shop || !list_) return;
  const std::int32_t cursor = cursorRow();
  const ovn::SimpleVector<ShopDisplayEntry>& entries = shop->displayList();
  for (std::int32_t i = 0; i < static_cast<std::int32_t>(rows_.count()); ++i) {
    if (!rows_[static_cast<std::uint32_t>(i)].isNew) continue;
    if (list_->isItemNew(i) && i != cursor) continue;
    const std::int32_t id =
        i < static_cast<std::int32_t>(entries.count()) ? entries[static_cast<std::uint32_t>(i)].itemId : 0;
    shop->markRecipeSeen(id, kItemTypeInstallSkill, false);
  }
}

void BasecampInstallSkillCraft::refreshRows() {
  // Read before the rebuild, because cursorRow checks the id against the current rows; passing it
  // on keeps the cursor in place after a craft.
  const std::int32_t cursor = cursorRow();
  clearSeenNewMarks();
  buildRows();
  if (list_) list_->setItems(rows_, cursor, false);
}

void BasecampInstallSkillCraft::refreshTitle() {
  if (!list_) return;
  ovn::SimpleStringWide title;
  installSkillCraftTextOf(static_cast<std::uint32_t>(currentTabTitleId()), title);
  list_->setTitle(title.c_str());
}

void BasecampInstallSkillCraft::changeTab() {
  // tabIndex_ already names the new tab here, but the rows and the display list still belong to
  // the old one, which is what the marks need. The sort below ends that.
  clearSeenNewMarks();
  refreshTitle();
  if (ShopSystem* shop = ShopSystem::getInstance()) shop->sortInstallSkillCraftList(currentTabKind());
  buildRows();
  if (list_) list_->setItems(rows_, 0, true);
  showMaterials();
  showResult();
}

void BasecampInstallSkillCraft::showMaterials() {
  ShopSystem* shop = ShopSystem::getInstance();
  D2aInstallSkillCraft* view = D2aInstallSkillCraft::getInstance();
  if (!shop || !view) return;
  const std::int32_t row = cursorRow();
  const std::int32_t skill = row >= 0 ? shop->displayList()[static_cast<std::uint32_t>(row)].itemId : 0;
  // Picks the inventory slots for this recipe; the enough flags below, and the worn checks in
  // startCraft, read materialSlots() afterwards. It is called even without a row, then with id 0.
  shop->chooseMaterialSlots(skill);
  if (row < 0) return;
  if (shop->isInstallSkillRecipeLocked(skill)) {
    // For a locked recipe the panel receives just the player's QP, so the materials are not
    // revealed.
    view->setLockedMaterials(shop->playerResources().qp);
    return;
  }
  const ItemData* items = ItemData::getInstance();
  materialView_.qp = shop->playerResources().qp;
  materialView_.price = shop->craftPriceOf(skill, false);
  for (std::int32_t n = 0; n < 2; ++n) {
    CraftMaterialRow& material = materialView_.materials[n];
    material.skillId = materialOf(skill, n);
    material.level = items ? items->getInstallSkillMaxLevel(skill) : 0;
    material.held = shop->countMaxLevelSkills(material.skillId);
    material.equipped = shop->countEquippedMaxLevelSkills(material.skillId);
    // A slot index of 0 or more means a fitting skill was found for this material; a negative one
    // means none was.
    material.enough = shop->materialSlots()[static_cast<std::uint32_t>(n)] >= 0 ? 1 : 0;
    nameOf(material.skillId, material.name);
  }
  view->setMaterials(materialView_);
}

void BasecampInstallSkillCraft::showResult() {
  ShopSystem* shop = ShopSystem::getInstance();
  D2aInstallSkillCraft* view = D2aInstallSkillCraft::getInstance();
  const std::int32_t row = cursorRow();
  // With no row under the cursor the result panel and the craft date keep what they showed before.
  if (!shop || !view || row < 0) return;
  const std::int32_t skill = shop->displayList()[static_cast<std::uint32_t>(row)].itemId;
  if (shop->isInstallSkillRecipeLocked(skill)) {
    view->clearResult();
  } else {
    const ItemData* items = ItemData::getInstance();
    InstallSkillCraftResult result;
    result.itemId = skill;
    result.level = madeLevel(skill);
    // Taken from the row, not asked of the shop again, so rows_ must be rebuilt before this runs
    // after a craft.
    result.selectable = rows_[static_cast<std::uint32_t>(row)].isEnabled;
    nameOf(skill, result.name);
    const InstallSkillRecord* record = items ? items->findInstallSkill(skill) : nullptr;
    installSkillCraftTextOf(record ? record->infoTextId : 0, result.description);
    view->setResult(result);
  }
  showCraftDate();
}

void BasecampInstallSkillCraft::showCraftDate() {
  const ShopSystem* shop = ShopSystem::getInstance();
  D2aInstallSkillCraft* view = D2aInstallSkillCraft::getInstance();
  if (!shop || !view) return;
  const std::int32_t row = cursorRow();
  // Without a row the date stays as constructed and is still sent, which replaces the date of the
  // row shown before.
  SaveDate date;
  if (row >= 0) shop->getRecipeCraftDate(shop->displayList()[static_cast<std::uint32_t>(row)].itemId, false, date, 1);
  view->setCraftDate(date);
}

// ------------------------------------------------------------------ input and dialogs

void BasecampInstallSkillCraft::handleInput() {
  // While a question or notice is pending the list must not move, since the answer applies to the
  // row under the cursor.
  if (dialogKind_ != kDialogNone) return;
  MenuPageBase::handleInput();
  // The base handler may already have started to leave; the list then gets no input in this frame.
  if (isBusy() || nextPageId() != -1 || !list_) return;
  list_->updateInput();
  const std::int32_t action = list_->lastAction();
  if (list_->isMoveAction()) {
    showMaterials();
    showResult();
    return;
  }
  if (action == D2aFlexibleListMenu::kActionTabPrevious) {
    prevEnabledTab(tabIndex_);
    changeTab();
  } else if (action == D2aFlexibleListMenu::kActionTabNext) {
    nextEnabledTab(tabIndex_);
    // Deciding a locked or uncraftable row falls through here without opening a dialog.
    changeTab();
  } else if (list_->isDecided() && isRowSelectable(cursorRow())) {
    startCraft();
  }
}

void BasecampInstallSkillCraft::startCraft() {
  ShopSystem* shop = ShopSystem::getInstance();
  if (!shop) return;
  // Chooses the slots anew for the decided row, so that the worn checks below look at this
  // recipe's materials.
  shop->chooseMaterialSlots(rowItemId(cursorRow()));
  const bool worn0 = shop->isSlotEquipped(shop->materialSlots()[0]);
  const bool worn1 = shop->isSlotEquipped(shop->materialSlots()[1]);
  // The question depends on how many of the two chosen skills are equipped: none, one or both.
  dialogKind_ = worn0 && worn1 ? kDialogBothWorn : worn0 || worn1 ? kDialogOneWorn : kDialogNoneWorn;
  openConfirmDialog();
}

void BasecampInstallSkillCraft::openConfirmDialog() {
  const ShopSystem* shop = ShopSystem::getInstance();
  // After a craft the rows have been rebuilt and the cursor may stand on another recipe, so the
  // notice uses the id remembered before the craft.
  const std::int32_t skill = dialogKind_ == kDialogCrafted ? craftedId_ : rowItemId(cursorRow());
  ovn::SimpleStringWide message;
  installSkillCraftTextOf(static_cast<std::uint32_t>(dialogTextIdOfKind(dialogKind_)), message);
  ovn::SimpleStringWide name;
  switch (dialogKind_) {
    case kDialogNoneWorn:
    case kDialogCrafted:
      nameOf(skill, name);
      ovn::replaceTextOnce(message, u"[synthesis_installskill]", name.c_str(), message);
      break;
    case kDialogOneWorn: {
      // Names the material that is worn. If only the second slot is equipped, first is false and
      // the name of material 1 goes into the text, though the mark is still [material_is_1].
      const bool first = shop && shop->isSlotEquipped(shop->materialSlots()[0]);
      nameOf(materialOf(skill, first ? 0 : 1), name);
      ovn::replaceTextOnce(message, u"[material_is_1]", name.c_str(), message);
      break;
    }
    case kDialogBothWorn:
      nameOf(materialOf(skill, 0), name);
      ovn::replaceTextOnce(message, u"[material_is_1]", name.c_str(), message);
      nameOf(materialOf(skill, 1), name);
      ovn::replaceTextOnce(message, u"[material_is_2]", name.c_str(), message);
      break;
    default: break;
  }
  openConfirmDialogText(message.c_str());
}

void BasecampInstallSkillCraft::handleDialogResult() {
  const bool yes = getDialogResult(kDialogIndex) == kDialogResultYes;
  const std::int32_t kind = dialogKind_;
  // Cleared before anything else: execute calls this while a kind is set and no dialog is open, so
  // a kind left behind would repeat the craft on the next frame.
  dialogKind_ = kDialogNone;
  if (kind == kDialogCrafted) {
    if (yes) {
      // This way out names its page itself instead of using getNextPage, then starts the closing
      // state.
      setNextPageId(kCustomizePage);
      setState(kStateClosing);
    }
    return;
  }
  if (!yes || (kind != kDialogNoneWorn && kind != kDialogOneWorn && kind != kDialogBothWorn)) return;
  ShopSystem* shop = ShopSystem::getInstance();
  D2aInstallSkillCraft* view = D2aInstallSkillCraft::getInstance();
  const std::int32_t row = cursorRow();
  if (!shop || row < 0) return;
  std::int32_t slot = -1;
  std::int32_t type = -1;
  // Remembered before craft and refreshRows, which can change what stands at this row.
  craftedId_ = rowItemId(row);
  // A negative result is a refusal; otherwise it is the QP left, so 0 is a success that used up
  // all the QP.
  const std::int64_t result = shop->craft(row, slot, type);
  if (view) view->setResources(shop->playerResources());
  // The rows come first, because showResult reads their enabled flags. This also runs after a
  // refusal, so the page shows the shop's present state either way.
  refreshRows();
  showResult();
  showMaterials();
  if (result < 0) {
    // Refused (the materials or the QP were gone): nothing was made.
    playUiSound(kInstallSkillCraftSoundRefused);
    return;
  }
  echoStep("install-skill craft: made %d, %lld QP left", static_cast<int>(craftedId_), static_cast<long long>(result));
  // Setting the kind again makes execute wait for this second dialog and bring its answer back to
  // the first branch above.
  dialogKind_ = kDialogCrafted;
  openConfirmDialog();
}

}  // namespace vask
