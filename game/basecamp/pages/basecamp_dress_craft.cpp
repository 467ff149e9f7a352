/*
 * Lets the player browse the craftable dresses, look at their details and craft one, with
 * questions and results shown in dialogs. ShopSystem holds the sorted display list and rows_
 * mirrors it index for index, so one row number addresses both. While no dialog is pending,
 * handleInput reacts to the list; decide records the question or refusal in dialogKind_ and opens
 * the dialog. After it has closed, execute passes the answer to handleDialogResult, which crafts
 * and may open a further dialog. The page also owns the icon textures drawn by rich text tags,
 * which it registers after loading.
 */
#include "game/basecamp/pages/basecamp_dress_craft.h"

#include <cstdio>

#include <new>

#include "engine/core/name_id.h"
#include "engine/render/resource/texture.h"
#include "engine/text/text_database_system.h"
#include "engine/text/text_tag_helper.h"
#include "engine/text/text_tags.h"
#include "engine/text/text_string_util.h"
#include "game/basecamp/data/basecamp_data.h"
#include "game/basecamp/views/d2a_dress_craft.h"
#include "game/database/item_data.h"
#include "game/menu/overlay/d2a_scroll_info.h"
#include "game/ui/common_dialog.h"
#include "game/ui/hud_utility.h"
#include "game/ui/install_skills.h"
#include "game/ui/menu_input.h"
#include "game/ui/ui_depth.h"

namespace vask {
namespace {

constexpr std::int32_t kTabById = 1;
constexpr std::int32_t kTabPriceDown = 3;
constexpr std::int32_t kTabPriceUp = 2;
constexpr std::int32_t kActionPrevTab = 10;
constexpr std::int32_t kActionNextTab = 11;
constexpr std::int32_t kDialogYes = 1;
constexpr const char* kDressCraftKeyHelp = "SYS_MENU_2-1-3-1_KEYHELP_1";

// Indexed by dress rank 0 to 4, then by 0 for the base dress and 1 for the plus variant. Rank 4
// with plus reads the ex_plus key.
const char* const kRankCaptions[5][2] = {
    {"SYS_MENU_2-1-3-1_dialog_dress_d", "SYS_MENU_2-1-3-1_dialog_dress_d_plus"},
    {"SYS_MENU_2-1-3-1_dialog_dress_c", "SYS_MENU_2-1-3-1_dialog_dress_c_plus"},
    {"SYS_MENU_2-1-3-1_dialog_dress_b", "SYS_MENU_2-1-3-1_dialog_dress_b_plus"},
    {"SYS_MENU_2-1-3-1_dialog_dress_a", "SYS_MENU_2-1-3-1_dialog_dress_a_plus"},
    {"SYS_MENU_2-1-3-1_dialog_dress_ex", "SYS_MENU_2-1-3-1_dialog_dress_ex_plus"},
};
// Uses the same index as the materials in PlayerResources, so index 2 is the ex material in both.
const char* const kMaterialLines[3] = {"SYS_MENU_2-1-3-1_dialog_material_b", "SYS_MENU_2-1-3-1_dialog_material_a",
                                       "SYS_MENU_2-1-3-1_dialog_material_ex"};
constexpr const char* kQpLine = "SYS_MENU_2-1-3-1_dialog_qp";

// The icons rich texts may show: {kind, tag name, UV rectangle}; kinds 0 to
// 9 are cells of the rank icons, 10 to 12 of the material icons.
struct IconTag {
  std::int32_t kind;
  const char16_t* name;
  float rect[4];
};
// The position here is also the slot in textureList_ and differs from kind: entry 0 has kind 5.
// Rectangles are left, top, right and bottom as fractions of the sheet. The rank sheet is a grid
// of four by four cells, so B starts at 0.5, 0.0 while EX wraps to the next row at 0.0, 0.25. The
// plus variants lie two rows lower.
constexpr IconTag kIconTagTable[BasecampDressCraft::kIconTags] = {
    {5, u"dress_D_plus", {0.0f, 0.5f, 0.25f, 0.75f}},    {6, u"dress_C_plus", {0.25f, 0.5f, 0.5f, 0.75f}},
    {7, u"dress_B_plus", {0.5f, 0.5f, 0.75f, 0.75f}},    {8, u"dress_A_plus", {0.75f, 0.5f, 1.0f, 0.75f}},
    {9, u"dress_EX_plus", {0.0f, 0.75f, 0.25f, 1.0f}},   {0, u"dress_D", {0.0f, 0.0f, 0.25f, 0.25f}},
    {1, u"dress_C", {0.25f, 0.0f, 0.5f, 0.25f}},          {2, u"dress_B", {0.5f, 0.0f, 0.75f, 0.25f}},
    {3, u"dress_A", {0.75f, 0.0f, 1.0f, 0.25f}},          {4, u"dress_EX", {0.0f, 0.25f, 0.25f, 0.5f}},
    {10, u"material_B", {0.0f, 0.0f, 0.25f, 1.0f}},      {11, u"material_A", {0.25f, 0.0f, 0.5f, 1.0f}},
    {12, u"material_EX", {0.5f, 0.0f, 0.75f, 1.0f}},
};
constexpr float kIconTagSize = 42.0f;

const char* iconTextureOfKind(std::int32_t kind) {
  if (kind >= 0 && kind <= 9) return "ui_com_icon_mcode.dds";
  if (kind >= 10 && kind <= 12) return "ui_com_icon_resource_craft_00_00.dds";
  return "";
}

// May be null, so callers check it before use.
D2aDressCraft* screen() { return D2aDressCraft::getInstance(); }

// c_str may return null, which the text calls taking a plain pointer should not be handed.
const char16_t* dressCraftChars(const ovn::SimpleStringWide& text) { return text.c_str() ? text.c_str() : u""; }

ovn::SimpleStringWide textOfId(std::uint32_t id) {
  ovn::SimpleStringWide out;
  if (const ovn::TextDatabaseSystem* texts = ovn::TextDatabaseSystem::instance()) texts->getString(id, out, false);
  return out;
}

ovn::SimpleStringWide textOf(const char* key) { return textOfId(ovn::crc32String(key)); }

// Widens one char at a time, which is right only for ASCII such as the numbers and tags from
// needNumber.
ovn::SimpleStringWide wide(const char* text) {
  ovn::SimpleStringWide out;
  for (const char* c = text; *c; ++c) {
    const char16_t unit = static_cast<char16_t>(*c);
    out.append(&unit, 1);
  }
  return out;
}

void append(ovn::SimpleStringWide& text, const ovn::SimpleStringWide& tail) { text.appendCStr(dressCraftChars(tail)); }

ovn::SimpleStringWide replaced(const ovn::SimpleStringWide& text, const char16_t* mark, const ovn::SimpleStringWide& value) {
  ovn::SimpleStringWide out;
  ovn::replaceTextOnce(text, mark, dressCraftChars(value), out);
  return out;
}

// A need the player falls short of is marked missing.
ovn::SimpleStringWide needNumber(std::int64_t need, std::int64_t have, bool trailingSpace) {
  // A 64-bit number takes at most 20 characters, so the tags, the space and the terminator fit as
  // well.
  char number[48];
  if (have < need) {
    // With need 500 and have 300 this gives "<$12>500 </>", the space inside the tag; with have
    // 500 the branch below gives "500 ". Having exactly enough is not a shortage.
    std::snprintf(number, sizeof number, trailingSpace ? "<$12>%lld </>" : "<$12>%lld</>", static_cast<long long>(need));
  } else {
    std::snprintf(number, sizeof number, trailingSpace ? "%lld " : "%lld", static_cast<long long>(need));
  }
  return wide(number);
}

FlexibleListMenuParams dressCraftListParams() {
  FlexibleListMenuParams params;
  params.rows = BasecampDressCraft::kRows;
  params.columns = 1;
  return params;
}

}  // namespace

BasecampDressCraft::BasecampDressCraft(ovn::TaskBase* parent)
    : BasecampCraftPageBase(parent, "BasecampDressCraft", kPageId), list_(dressCraftListParams()) {
  D2aDressCraft::create(this);
  D2aDressDetail::create(this, getUiDepth(6) + 1.0f);
  addTab(kTabById);
  addTab(kTabPriceDown);
  addTab(kTabPriceUp);
  for (std::int32_t i = 0; i < kIconTags; ++i) {
    // A failed allocation leaves a null slot, which registerIconTags skips and the destructor can
    // delete without effect. Each tag gets its own Texture object, even where several name the
    // same file.
    textureList_[i] = new (std::nothrow) ovn::Texture();
    if (textureList_[i]) hudUtility::loadTexture(iconTextureOfKind(kIconTagTable[i].kind), *textureList_[i]);
  }
}

BasecampDressCraft::~BasecampDressCraft() {
  // The tags draw the textures: they go first.
  if (tagsAdded_ && ovn::TextTagHelper::instance()) {
    for (const IconTag& tag : kIconTagTable) ovn::TextTagHelper::removeTag(tag.name);
  }
  for (ovn::Texture*& texture : textureList_) {
    delete texture;
    texture = nullptr;
  }
}

const char16_t* BasecampDressCraft::iconTagName(std::int32_t i) {
  return i >= 0 && i < kIconTags ? kIconTagTable[i].name : nullptr;
}

const ovn::Texture* BasecampDressCraft::iconTexture(std::int32_t i) const {
  return i >= 0 && i < kIconTags ? textureList_[i] : nullptr;
}

// Without the tag helper this returns before tagsAdded_ is set, so the destructor does not try to
// remove anything.
void BasecampDressCraft::registerIconTags() {
  if (!ovn::TextTagHelper::instance()) return;
  for (std::int32_t i = 0; i < kIconTags; ++i) {
    if (!textureList_[i]) continue;
    ovn::TextTagTexture::Placement placement;
    placement.size[0] = placement.size[1] = kIconTagSize;
    for (int c = 0; c < 4; ++c) placement.rect[c] = kIconTagTable[i].rect[c];
    ovn::TextTagHelper::addTag(
        ovn::makeTextTag<ovn::TextTagTexture>("texture", kIconTagTable[i].name, textureList_[i], placement));
  }
  tagsAdded_ = true;
}

bool BasecampDressCraft::isLoaded() {
  if (loaded_) return true;
  // The list's loading is advanced only once the base page has loaded, and a true result means it
  // is still busy.
  if (!BasecampCraftPageBase::isLoaded() || list_.updateLoading()) return false;
  // Set before the one-time setup below, so later calls return early and neither the title nor the
  // tags are set up again.
  loaded_ = true;
  list_.setTitle(dressCraftChars(textOfId(static_cast<std::uint32_t>(currentTabTitleId()))));
  registerIconTags();
  return true;
}

void BasecampDressCraft::execute(float dt) {
  if (!isRunning()) return;
  BasecampCraftPageBase::execute(dt);
  list_.update(dt);
  detailWindow_.update();
  // The answer is read only after the dialog has closed. dialogKind_ still tells which question it
  // belongs to.
  if (dialogKind_ != kDialogNone && !isAnyDialogOpen()) handleDialogResult();
}

void BasecampDressCraft::draw(float dt) {
  BasecampCraftPageBase::draw(dt);
  if (const D2aDressCraft* view = screen(); view && view->isActive()) list_.draw();
}

void BasecampDressCraft::open() {
  BasecampCraftPageBase::open();
  D2aDressCraft* view = screen();
  ShopSystem* shop = ShopSystem::getInstance();
  if (!view || !shop) return;
  showKeyHelp(kDressCraftKeyHelp);
  view->show();
  setupShop();
  // Sorting comes before buildRows, which copies the shop's display order into rows_. The cost and
  // dress refreshes come after the list has its items, because they ask it for the current row.
  shop->sortDressCraftList(currentTabKind());
  buildRows();
  list_.setItems(rows_, -1, true);
  list_.open();
  refreshCost();
  refreshDress();
  view->setResources(shop->playerResources());
}

void BasecampDressCraft::startClose() {
  if (D2aDressCraft* view = screen()) view->hide();
  // Has to run while the list is still open, since it reads the list's records and current row.
  clearSeenMarks();
  BasecampCraftPageBase::startClose();
  list_.close();
  if (!detailWindow_.isClosedOrClosing()) detailWindow_.close();
}

void BasecampDressCraft::close() {
  if (D2aDressCraft* view = screen()) view->close();
  BasecampCraftPageBase::close();
}

void BasecampDressCraft::stepOpening(float dt) {
  // Holds the page in its opening step until the screen has finished opening. A missing screen
  // does not block it, and stepWaitClose below treats closing the same way.
  if (const D2aDressCraft* view = screen(); view && !view->isOpened()) return;
  BasecampCraftPageBase::stepOpening(dt);
}

void BasecampDressCraft::stepWaitClose(float dt) {
  if (const D2aDressCraft* view = screen(); view && !view->isClosed()) return;
  BasecampCraftPageBase::stepWaitClose(dt);
}

// Gives 0 while the list widget has no inner list, so the result may point past an empty display
// list; currentEntry does the range check.
std::int32_t BasecampDressCraft::currentRow() const { return list_.list() ? list_.getCurrentId() : 0; }

// The pointer leads into the shop's display list, so it must not be kept across buildRows, which
// has that list built again.
const ShopDisplayEntry* BasecampDressCraft::currentEntry() const {
  const ShopSystem* shop = ShopSystem::getInstance();
  const std::int32_t row = currentRow();
  if (!shop || row < 0 || row >= static_cast<std::int32_t>(shop->displayList().count())) return nullptr;
  return &shop->displayList()[static_cast<std::uint32_t>(row)];
}

void BasecampDressCraft::buildRows() {
  rows_.clear();
  ShopSystem* shop = ShopSystem::getInstance();
  const ItemData* items = ItemData::getInstance();
  // rows_ is already empty at this point, so without the shop or the texts the page shows no rows
  // instead of old ones.
  if (!shop || !ovn::TextDatabaseSystem::instance()) return;
  shop->buildDisplayList(0, 1, 0);
  for (const ShopDisplayEntry& entry : shop->displayList()) {
    FlexibleListItemData row;
    row.text = textOfId(items ? items->getNameTextId(entry.itemId) : 0u);
    row.icon = items ? items->getDressRank(entry.itemId) : 0;
    row.value1 = shop->craftPrice(entry);
    // Besides feeding the icon, this carries the item id, and extraFlag carries the plus variant.
    // clearSeenMarks reads both back to name the recipe.
    row.iconArg = entry.itemId;
    row.isNew = entry.isNew;
    row.isMarked = 0;
    row.extraFlag = entry.plus;
    row.isEnabled = 1;
    rows_.push(row);
  }
}

void BasecampDressCraft::refreshCost() {
  D2aDressCraft* view = screen();
  const ShopSystem* shop = ShopSystem::getInstance();
  if (!view || !shop) return;
  const ShopDisplayEntry* entry = currentEntry();
  // An item id below 1 is treated like no entry: only the player's QP is shown, without needs.
  if (!entry || entry->itemId < 1) {
    view->setQpOnly(shop->playerResources().qp);
    return;
  }
  // Kept in a member because decide looks at the materials in it to choose between the two
  // questions.
  cost_ = costOf(*entry);
  view->setNeeds(cost_, shop->playerResources());
}

PlayerResources BasecampDressCraft::costOf(const ShopDisplayEntry& entry) const {
  PlayerResources cost;
  const ShopSystem* shop = ShopSystem::getInstance();
  const ItemData* items = ItemData::getInstance();
  const std::int32_t price = shop ? shop->craftPrice(entry) : 0;
  // A negative price becomes 0 before the cast; -1 would otherwise turn into 4294967295.
  cost.qp = static_cast<std::uint32_t>(price < 0 ? 0 : price);
  for (std::uint32_t i = 0; i < cost.materials.count(); ++i) {
    // Without item data the materials cost nothing, and only the price remains.
    cost.materials[i] = items ? items->getDressValue(entry.itemId, static_cast<std::int32_t>(i)) : 0;
  }
  return cost;
}

void BasecampDressCraft::refreshDress() {
  D2aDressCraft* view = screen();
  const ShopSystem* shop = ShopSystem::getInstance();
  if (!view || !shop) return;
  const DressInstance* preview = shop->dressCraftItem(currentRow());
  // Without a preview the screen keeps the dress and date it showed before.
  if (!preview) return;
  const ItemData* items = ItemData::getInstance();
  const ovn::SimpleStringWide name = textOfId(items ? items->getNameTextId(preview->dressId) : 0u);
  view->setDress(dressCraftChars(name), items ? items->getDressRank(preview->dressId) : 0, *preview);
  refreshDate();
}

// Also called by itself after a craft attempt, when the date may have changed while the dress on
// show has not.
void BasecampDressCraft::refreshDate() {
  D2aDressCraft* view = screen();
  const ShopSystem* shop = ShopSystem::getInstance();
  if (!view || !shop) return;
  SaveDate date;
  shop->getRecipeCraftDate(rowItemId(currentRow()), rowPlus(currentRow()), date, 0);
  view->setDate(date);
}

// Reports recipes the player has looked at. rows_ keeps the new marks as they were when the rows
// were built, while the list's records hold their present state. If rows 0, 1 and 2 were new, the
// list has cleared row 1 and the cursor is on row 2, then rows 1 and 2 are reported and row 0
// stays new.
void BasecampDressCraft::clearSeenMarks() {
  ShopSystem* shop = ShopSystem::getInstance();
  if (!shop) return;
  const FlexibleListRecords& shown = list_.records();
  const std::int32_t current = currentRow();
  for (std::uint32_t row = 0; row < rows_.count(); ++row) {
    if (!rows_[row].isNew) continue;
    // The list may hold fewer records than rows_, so the index is checked first.
    const bool cleared = row < shown.count() && !shown[row].isNew;
    if (cleared || static_cast<std::int32_t>(row) == current) {
      shop->markRecipeSeen(rows_[row].iconArg, 0, rows_[row].extraFlag != 0);
    }
  }
}

void BasecampDressCraft::refreshTab() {
  // Must come first: sorting and rebuilding below change which recipe a row number stands for.
  clearSeenMarks();
  list_.setTitle(dressCraftChars(textOfId(static_cast<std::uint32_t>(currentTabTitleId()))));
  if (ShopSystem* shop = ShopSystem::getInstance()) shop->sortDressCraftList(currentTabKind());
  buildRows();
  list_.setItems(rows_, 0, true);
  refreshCost();
  refreshDress();
}

void BasecampDressCraft::handleInput() {
  // Blocks the page from the moment decide sets a kind until handleDialogResult has dealt with the
  // answer.
  if (dialogKind_ != kDialogNone || !screen()) return;
  // The detail window gets the cancel key before the page does. While it is busy the page handles
  // no input, so one press cannot close both.
  detailWindow_.handleCancel();
  if (detailWindow_.isBusy()) return;
  MenuPageBase::handleInput();
  // The base handler may just have chosen another page or changed the state; the list must not act
  // on the same input then.
  if (nextPageId_ != -1 || isBusy() || state_ != kStateActive) return;
  list_.updateInput();
  // A move ends the call, so a decide in the same frame is not taken for a row the cursor has just
  // entered.
  if (list_.isMoveAction()) {
    refreshCost();
    refreshDress();
    return;
  }
  if (list_.lastAction() == kActionPrevTab) {
    prevTab();
    refreshTab();
    return;
  }
  if (list_.lastAction() == kActionNextTab) {
    nextTab();
    refreshTab();
    return;
  }
  if (list_.isDecided()) {
    decide();
    return;
  }
  if (isMenuKeyTriggered(kMenuKeyAuto)) {
    const ShopSystem* shop = ShopSystem::getInstance();
    // The dress is set before the window opens.
    detailWindow_.setDress(shop ? shop->dressCraftItem(currentRow()) : nullptr);
    detailWindow_.open();
  }
}

void BasecampDressCraft::decide() {
  const ShopSystem* shop = ShopSystem::getInstance();
  const ShopDisplayEntry* entry = currentEntry();
  if (!shop || !entry) return;
  // Brings cost_ in line with the current row before it is used to pick the question.
  refreshCost();
  // The row itself is checked: a plus variant costs more than its base.
  const std::int32_t status = shop->canCraft(*entry);
  if (status == 0) {
    bool needsMaterials = false;
    // One material with a need of 1 or more is enough to choose the question that mentions
    // materials.
    for (std::uint32_t i = 0; i < cost_.materials.count(); ++i) needsMaterials = needsMaterials || cost_.materials[i] >= 1;
    dialogKind_ = needsMaterials ? kAskWithMaterials : kAskPlain;
    openConfirmDialog();
    return;
  }
  // A missing slot outranks the other reasons. Otherwise the kind is the status plus one, so
  // status 2 gives kind 3; the dialog kinds must stay in step with the shop's status values.
  dialogKind_ = (status & ShopSystem::kNoFreeSlot) ? kNoSlot : status + 1;
  openNoticeDialog();
}

// Composes the text above the question: rank caption with the dress name, QP need, then the
// material needs. out is emptied first and stays empty when the row has no preview or entry.
void BasecampDressCraft::buildCraftInfo(ovn::SimpleStringWide& out) const {
  out = ovn::SimpleStringWide();
  const ShopSystem* shop = ShopSystem::getInstance();
  const DressInstance* preview = shop ? shop->dressCraftItem(currentRow()) : nullptr;
  const ShopDisplayEntry* entry = currentEntry();
  if (!preview || !entry) return;
  const PlayerResources cost = costOf(*entry);
  const ItemData* items = ItemData::getInstance();
  const std::int32_t id = rowItemId(currentRow());
  std::int32_t rank = items ? items->getDressRank(id) : 0;
  // The rank indexes kRankCaptions, so a value outside 0 to 4 falls back to the first row.
  if (rank < 0 || rank > 4) rank = 0;
  const bool plus = (preview->flags & DressInstance::kBonus) != 0;
  const ovn::SimpleStringWide name = textOfId(items ? items->getNameTextId(id) : 0u);
  append(out, replaced(textOf(kRankCaptions[rank][plus ? 1 : 0]), u"[item_name]", name));
  out.appendCStr(u"  ");
  const PlayerResources& have = shop->playerResources();
  append(out, replaced(textOf(kQpLine), u"[need_qp]", needNumber(cost.qp, have.qp, true)));
  out.appendCStr(u"<br>");
  bool anyMaterial = false;
  // Runs from the ex material down to b and leaves out those not needed. Needs of 2 b, 0 a and 3
  // ex give the ex line, two spaces and the b line.
  for (std::int32_t i = 2; i >= 0; --i) {
    const std::uint32_t at = static_cast<std::uint32_t>(i);
    const std::int32_t need = at < cost.materials.count() ? cost.materials[at] : 0;
    if (need <= 0) continue;
    const std::int32_t held = at < have.materials.count() ? have.materials[at] : 0;
    if (anyMaterial) out.appendCStr(u"  ");
    append(out, replaced(textOf(kMaterialLines[i]), u"[need_num]", needNumber(need, held, false)));
    anyMaterial = true;
  }
  if (anyMaterial) out.appendCStr(u"<br>");
  // Together with the break above this leaves a blank line before the question; without materials
  // only this one is added.
  out.appendCStr(u"<br>");
}

// dialogKind_ must be set before the call, because it selects the question that follows the craft
// info. The notice below works the same way.
void BasecampDressCraft::openConfirmDialog() {
  ovn::SimpleStringWide text;
  buildCraftInfo(text);
  append(text, textOfId(static_cast<std::uint32_t>(dialogTextIdOfKind(dialogKind_))));
  openConfirmDialogText(dressCraftChars(text));
}

void BasecampDressCraft::openNoticeDialog() {
  ovn::SimpleStringWide text;
  buildCraftInfo(text);
  append(text, textOfId(static_cast<std::uint32_t>(dialogTextIdOfKind(dialogKind_))));
  openNoticeDialogText(dressCraftChars(text));
}

void BasecampDressCraft::handleDialogResult() {
  const std::int32_t result = getDialogResult(kDialogIndex);
  ShopSystem* shop = ShopSystem::getInstance();
  switch (dialogKind_) {
    case kCrafted:
      // Yes here means that the new dress is put on at once; any other answer leaves the equipped
      // one.
      if (result == kDialogYes && shop && craftedSlot_ >= 0) shop->setEquippedDress(craftedSlot_);
      dialogKind_ = kDialogNone;
      return;
    case kLacksQp:
    case kLacksMaterials:
    case kLacksBoth:
    case kNoSlot:
      dialogKind_ = kDialogNone;
      return;
    case kAskPlain:
    case kAskWithMaterials: {
      if (result != kDialogYes || !shop) {
        dialogKind_ = kDialogNone;
        return;
      }
      const ShopDisplayEntry* entry = currentEntry();
      // Asked before craft runs, because crafting can change the resources and the reason for a
      // refusal is needed afterwards.
      const std::int32_t status = entry ? shop->canCraft(*entry) : ShopSystem::kNoFreeSlot;
      std::int32_t slot = -1;
      std::int32_t type = -1;
      const std::int64_t qp = shop->craft(currentRow(), slot, type);
      // A negative return means the craft was refused, so the slot is discarded and -1 marks the
      // failure for the check below.
      craftedSlot_ = qp < 0 ? -1 : slot;
      // The displayed resources, date and cost are refreshed after a refusal as well as after a
      // success.
      if (D2aDressCraft* view = screen()) view->setResources(shop->playerResources());
      refreshDate();
      refreshCost();
      if (craftedSlot_ < 0) {
        // Refused: the reason, not the crafted question.
        dialogKind_ = (status & ShopSystem::kNoFreeSlot) || status == 0 ? kNoSlot : status + 1;
        openNoticeDialog();
        return;
      }
      // The next answer then reaches the kCrafted case above instead of crafting again.
      dialogKind_ = kCrafted;
      openCraftedDialog();
      return;
    }
    default:
      return;
  }
}

void BasecampDressCraft::openCraftedDialog() {
  const ShopSystem* shop = ShopSystem::getInstance();
  if (!ovn::TextDatabaseSystem::instance() || !shop || !screen()) return;
  const DressInstance* dress = shop->ownedDress(craftedSlot_);
  // An empty slot has no name to show, so the general question is used instead.
  if (!dress || dress->dressId == 0) {
    // The base class is named on purpose: the page's own openConfirmDialog would build the craft
    // info again.
    BasecampCraftPageBase::openConfirmDialog();
    return;
  }
  const ItemData* items = ItemData::getInstance();
  const ovn::SimpleStringWide name = textOfId(items ? items->getNameTextId(dress->dressId) : 0u);
  const ovn::SimpleStringWide message =
      replaced(textOfId(static_cast<std::uint32_t>(dialogTextIdOfKind(kCrafted))), u"[item_name]", name);
  // The same dialog index served the question before, so it is reset before the new message, dress
  // block and buttons are filled in. It is opened last, when its content is complete.
  resetDialog(kDialogIndex);
  openDialogMessage(dressCraftChars(message), kDialogIndex);
  setDialogCustomBlock(*dress, false, kDialogIndex);
  setDialogButtonsYesNo(kDialogIndex);
  openDialog(false, 0, false, kDialogIndex, true);
}

}  // namespace vask
