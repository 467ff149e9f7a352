#pragma once
// BasecampCraftPageBase: the base of the item craft menu's list pages (the
// dress craft, install-skill craft and item disassembly pages): one list of
// items under a row of tabs. It keeps the tab kinds in display order (each
// a ShopSystem kind) with the current tab and wrap-around stepping, the
// rows the page hands to its list window, and the kind of the confirmation
// the page waits for, and opens the common dialog 0 as a yes/no question or
// a notice with a text or with the message of that kind.
//
// Rows are list window entries: text the item name, icon its dress rank,
// value1 the QP shown, value2 the install-skill level, iconArg the item id;
// the flag bytes {isNew, isMarked, extraFlag, isEnabled}, extraFlag being
// the dress's plus flag.
//
// Dialog kinds 1-7 are the dress craft page's, 8-11 the install-skill craft
// page's, 12 the item disassembly page's; 0 is none. A craft page asks no
// discard question: its confirm state would open the pending kind's
// question (openConfirmDialog replaces the base's).
//
// Threads: the task tree's thread.

#include <cstdint>

#include "engine/core/simple_string_wide.h"
#include "engine/core/simple_vector.h"
#include "game/basecamp/pages/basecamp_page_base.h"
#include "game/ui/d2a_frexible_list_scroll.h"

namespace vask {

class BasecampCraftPageBase : public BasecampPageBase {
public:
  static constexpr std::int32_t kDialogIndex = 0;
  static constexpr std::int32_t kDialogNone = 0;

  BasecampCraftPageBase(ovn::TaskBase* parent, const char* name, std::int32_t pageId);
  ~BasecampCraftPageBase() override;

  // Craft pages work on the shop system's working copy: it takes the base's
  // data as the page opens and gives it back as the page leaves.
  void loadFromUserData(BasecampData& data) override;
  void saveToUserData(BasecampData& data) override;

  // True here; the pages skip the tabs they have nothing to show in.
  virtual bool isTabEnabled(std::int32_t kind);
  // Dialog 0 reset, the text (none for null or empty) over Yes and No, opened.
  virtual void openConfirmDialogText(const char16_t* text);
  // The same with the message of dialogKind (text id 0 for a kind without one).
  void openConfirmDialog() override;
  // As the two above with the single decision button.
  virtual void openNoticeDialogText(const char16_t* text);
  virtual void openNoticeDialog();

  void addTab(std::int32_t kind) { tabKinds_.push(kind); }
  // The kind of the current tab; 0 without tabs.
  std::int32_t currentTabKind() const;
  std::int32_t currentTabIndex() const { return tabIndex_; }
  std::int32_t tabCount() const { return static_cast<std::int32_t>(tabKinds_.count()); }
  void nextTab();
  void prevTab();
  // Steps (with wrap) until an enabled tab or stopIndex is reached; nothing
  // without the shop system.
  void nextEnabledTab(std::int32_t stopIndex);
  void prevEnabledTab(std::int32_t stopIndex);
  // The first tab of the kind becomes current: its position; the tab count
  // (the tab unchanged) when no tab has the kind.
  std::int32_t selectTab(std::int32_t kind);
  // Title text id of the current tab's kind; 0 when it has none.
  std::int32_t currentTabTitleId() const;
  static std::int32_t tabTitleIdOfKind(std::int32_t kind);
  static std::int32_t dialogTextIdOfKind(std::int32_t kind);
  // The row's item id (0) and plus flag (false); out of range in brackets.
  std::int32_t rowItemId(std::int32_t row) const;
  bool rowPlus(std::int32_t row) const;
  // ShopSystem::setup when the shop system exists.
  void setupShop();
  // The help bar (when it exists) shows the key help of that text key under
  // the page's menu number as its caption, and opens with the caption.
  void showKeyHelp(const char* key);

  std::int32_t dialogKind() const { return dialogKind_; }
  void setDialogKind(std::int32_t kind) { dialogKind_ = kind; }
  const FlexibleListRecords& rows() const { return rows_; }
  // The message of the dialog last opened here.
  const ovn::SimpleStringWide& dialogText() const { return dialogText_; }

protected:
  std::int32_t dialogKind_ = kDialogNone;
  FlexibleListRecords rows_;
  std::int32_t tabIndex_ = 0;
  ovn::SimpleVector<std::int32_t> tabKinds_;
  ovn::SimpleStringWide dialogText_;

private:
  void keepKindText();
};

}  // namespace vask
