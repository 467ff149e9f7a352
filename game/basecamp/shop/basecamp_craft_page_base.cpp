/*
 * Common ground of the craft pages: it steps through a list of tab kinds, opens dialogs by kind or
 * by text, reads list rows and passes user data on to the shop system. Tabs and dialogs are named
 * by small kind numbers, which two tables of text keys turn into hashed name ids. tabKinds_, rows_
 * and dialogKind_ are only read here, so they have to be filled before the methods that use them.
 * Work that needs the shop system or the key help overlay is skipped while that instance does not
 * exist.
 */
#include "game/basecamp/shop/basecamp_craft_page_base.h"

#include "engine/core/name_id.h"
#include "engine/text/text_database_system.h"
#include "game/basecamp/shop/shop_system.h"
#include "game/menu/overlay/d2a_scroll_info.h"
#include "game/ui/common_dialog.h"
#include "game/ui/ui_layout_utility.h"

namespace vask {
namespace {

struct KeyOfKind {
  std::int32_t kind;
  const char* key;
};

// The number in a key does not follow its kind (kind 2 uses title_3, kind 19 title_8), so the
// pairs are written out. Kinds 0, 5 and 6 have no title.
constexpr KeyOfKind kTabTitles[] = {
    {1, "SYS_MENU_2-1-3-1_list_title_1"},   {2, "SYS_MENU_2-1-3-1_list_title_3"},
    {3, "SYS_MENU_2-1-3-1_list_title_4"},   {4, "SYS_MENU_2-1-3-2_list_title_1"},
    {7, "SYS_MENU_2-1-3-2_list_title_2"},   {8, "SYS_MENU_2-1-3-2_list_title_3"},
    {9, "SYS_MENU_2-1-3-2_list_title_4"},   {10, "SYS_MENU_2-1-3-2_list_title_5"},
    {11, "SYS_MENU_2-1-3-2_list_title_6"},  {12, "SYS_MENU_2-1-3-2_list_title_7"},
    {13, "SYS_MENU_2-1-3-3_list_title_1"},  {14, "SYS_MENU_2-1-3-3_list_title_2"},
    {15, "SYS_MENU_2-1-3-3_list_title_3"},  {16, "SYS_MENU_2-1-3-3_list_title_4"},
    {17, "SYS_MENU_2-1-3-3_list_title_5"},  {18, "SYS_MENU_2-1-3-3_list_title_6"},
    {19, "SYS_MENU_2-1-3-3_list_title_8"},  {20, "SYS_MENU_2-1-3-3_list_title_9"},
    {21, "SYS_MENU_2-1-3-3_list_title_10"}, {22, "SYS_MENU_2-1-3-3_list_title_11"},
    {23, "SYS_MENU_2-1-3-3_list_title_12"}, {24, "SYS_MENU_2-1-3-3_list_title_13"},
};

constexpr KeyOfKind kDialogTexts[] = {
    {1, "SYS_MENU_2-1-3-1_dialog_mes_1"}, {2, "SYS_MENU_2-1-3-1_dialog_mes_2"}, {3, "SYS_MENU_2-1-3-1_dialog_mes_3"},
    {4, "SYS_MENU_2-1-3-1_dialog_mes_4"}, {5, "SYS_MENU_2-1-3-1_dialog_mes_5"}, {6, "SYS_MENU_2-1-3-1_dialog_mes_6"},
    {7, "SYS_MENU_2-1-3-1_dialog_mes_7"}, {8, "SYS_MENU_2-1-3-2_dialog_1"},     {9, "SYS_MENU_2-1-3-2_dialog_2"},
    {10, "SYS_MENU_2-1-3-2_dialog_3"},    {11, "SYS_MENU_2-1-3-2_dialog_4"},    {12, "SYS_MENU_2-1-3-3_dialog_mes_1"},
};

// The name ids of both tables by kind (0 where a kind has no key), computed once.
constexpr std::int32_t kKindCount = 25;
// The kind is used directly as array index, so kKindCount must stay above the highest kind in
// either table, now 24. The hashes are stored signed and may be negative; the dialog openers cast
// them back to unsigned.
struct KindIds {
  std::int32_t titles[kKindCount] = {};
  std::int32_t dialogs[kKindCount] = {};
  KindIds() {
    for (const KeyOfKind& entry : kTabTitles) titles[entry.kind] = static_cast<std::int32_t>(ovn::crc32String(entry.key));
    for (const KeyOfKind& entry : kDialogTexts) {
      dialogs[entry.kind] = static_cast<std::int32_t>(ovn::crc32String(entry.key));
    }
  }
};
// Built on the first call, then shared by all pages.
const KindIds& kindIds() {
  static const KindIds ids;
  return ids;
}

}  // namespace

BasecampCraftPageBase::BasecampCraftPageBase(ovn::TaskBase* parent, const char* name, std::int32_t pageId)
    : BasecampPageBase(parent, name, pageId) {}

BasecampCraftPageBase::~BasecampCraftPageBase() = default;

// The page base loads first, then the shop system takes its share from the same data.
void BasecampCraftPageBase::loadFromUserData(BasecampData& data) {
  BasecampPageBase::loadFromUserData(data);
  if (ShopSystem* shop = ShopSystem::getInstance()) shop->loadFromUserData(data);
}

void BasecampCraftPageBase::saveToUserData(BasecampData& data) {
  if (const ShopSystem* shop = ShopSystem::getInstance()) shop->saveToUserData(data);
}

// With this answer the enabled-tab search stops at the very next tab.
bool BasecampCraftPageBase::isTabEnabled(std::int32_t) { return true; }

// Null is shown as an empty message. dialogText_ keeps a copy of what the dialog was given.
void BasecampCraftPageBase::openConfirmDialogText(const char16_t* text) {
  static const char16_t kEmpty[] = {0};
  dialogText_.assignCStr(text ? text : kEmpty);
  openYesNoDialogText(text ? text : kEmpty, true, 0, false, kDialogIndex);
}

// Clearing first keeps the previous dialog's message from lingering when there is no text
// database.
void BasecampCraftPageBase::keepKindText() {
  dialogText_ = ovn::SimpleStringWide();
  if (const ovn::TextDatabaseSystem* texts = ovn::TextDatabaseSystem::instance()) {
    texts->getString(static_cast<std::uint32_t>(dialogTextIdOfKind(dialogKind_)), dialogText_, false);
  }
}

// dialogKind_ must be set before the call; a kind without a key passes text id 0. The dialog gets
// the id, while dialogText_ holds the resolved text.
void BasecampCraftPageBase::openConfirmDialog() {
  keepKindText();
  openYesNoDialog(static_cast<std::uint32_t>(dialogTextIdOfKind(dialogKind_)), true, 0, false, kDialogIndex);
}

void BasecampCraftPageBase::openNoticeDialogText(const char16_t* text) {
  static const char16_t kEmpty[] = {0};
  dialogText_.assignCStr(text ? text : kEmpty);
  openDecisionDialogText(text ? text : kEmpty, true, 0, false, kDialogIndex);
}

void BasecampCraftPageBase::openNoticeDialog() {
  keepKindText();
  openDecisionDialog(static_cast<std::uint32_t>(dialogTextIdOfKind(dialogKind_)), true, 0, false, kDialogIndex);
}

// Gives 0 for an empty list or an index out of range, and kind 0 in turn has the title id 0.
std::int32_t BasecampCraftPageBase::currentTabKind() const {
  return tabIndex_ >= 0 && tabIndex_ < tabCount() ? tabKinds_[static_cast<std::uint32_t>(tabIndex_)] : 0;
}

void BasecampCraftPageBase::nextTab() {
  if (++tabIndex_ >= tabCount()) tabIndex_ = 0;
}

// From the first tab it wraps to the last: with three tabs, 0 becomes 2. An empty list leaves the
// index at 0.
void BasecampCraftPageBase::prevTab() {
  if (--tabIndex_ < 0) tabIndex_ = tabCount() > 0 ? tabCount() - 1 : 0;
}

// Steps before it tests, so the starting tab comes last. With four tabs, from tab 1 and stopIndex
// 3, it lands on 2 if that is enabled, otherwise on 3 even if that is disabled. If nothing
// matches, the full circle ends on the starting tab.
void BasecampCraftPageBase::nextEnabledTab(std::int32_t stopIndex) {
  if (!ShopSystem::getInstance()) return;
  // Each tab is tried once at most, whatever the stop index.
  for (std::int32_t tries = 0; tries < tabCount(); ++tries) {
    nextTab();
    if (tabIndex_ == stopIndex || isTabEnabled(currentTabKind())) return;
  }
}

void BasecampCraftPageBase::prevEnabledTab(std::int32_t stopIndex) {
  if (!ShopSystem::getInstance()) return;
  for (std::int32_t tries = 0; tries < tabCount(); ++tries) {
    prevTab();
    if (tabIndex_ == stopIndex || isTabEnabled(currentTabKind())) return;
  }
}

// The first tab of that kind wins. When there is none the current tab stays and tabCount() is
// returned, an index no tab has, so callers must compare before using it.
std::int32_t BasecampCraftPageBase::selectTab(std::int32_t kind) {
  for (std::int32_t i = 0; i < tabCount(); ++i) {
    if (tabKinds_[static_cast<std::uint32_t>(i)] == kind) {
      tabIndex_ = i;
      return i;
    }
  }
  return tabCount();
}

std::int32_t BasecampCraftPageBase::currentTabTitleId() const { return tabTitleIdOfKind(currentTabKind()); }

std::int32_t BasecampCraftPageBase::tabTitleIdOfKind(std::int32_t kind) {
  return kind >= 0 && kind < kKindCount ? kindIds().titles[kind] : 0;
}

std::int32_t BasecampCraftPageBase::dialogTextIdOfKind(std::int32_t kind) {
  return kind >= 0 && kind < kKindCount ? kindIds().dialogs[kind] : 0;
}

// A row's item id is its iconArg; a row outside the list gives 0.
std::int32_t BasecampCraftPageBase::rowItemId(std::int32_t row) const {
  return row >= 0 && row < static_cast<std::int32_t>(rows_.count()) ? rows_[static_cast<std::uint32_t>(row)].iconArg
                                                                     : 0;
}

bool BasecampCraftPageBase::rowPlus(std::int32_t row) const {
  return row >= 0 && row < static_cast<std::int32_t>(rows_.count()) &&
         rows_[static_cast<std::uint32_t>(row)].extraFlag != 0;
}

// The caption comes from the page id, split into its four menu levels. Key help and caption are
// both set before the overlay opens.
void BasecampCraftPageBase::showKeyHelp(const char* key) {
  D2AScrollInfo* help = D2AScrollInfo::getInstance();
  if (!help) return;
  help->setKeyHelpByName(key);
  const MenuNumber number = menuIdToNumber(getPageId());
  const MenuPath path = {number.level[0], number.level[1], number.level[2], number.level[3]};
  help->setCaption(path);
  help->open(true);
}

void BasecampCraftPageBase::setupShop() {
  if (ShopSystem* shop = ShopSystem::getInstance()) shop->setup();
}

}  // namespace vask
