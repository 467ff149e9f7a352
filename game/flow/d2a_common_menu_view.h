#pragma once
// The common menu: the vertical button menu on the left of the menu pages
// (main menu, basecamp, network and pause pages), with a picture of the
// current hero, its detail panel (ordinary pages) or the multiplayer
// setting panel (network pages) and a shadow backdrop. Every MenuPageBase
// holds one D2aCommonMenuView.
//
// D2aMenuButtonList: a SelectController over nine button entries; up and
// down skip the entries that are not selectable and wrap at the ends, the
// decide key plays the decide sound (or "SYS_WARN" on an entry that is not
// selectable) and, once the decided button has played its press, hands
// the entry's id to the active menu task's current page as its pending
// request (unless the page has one already, or the entry requests no
// page).
//
// D2aCommonMenuView: the list with its D2aCommonMenu, which loads
// "com_l_menu_top_00.d2b" (kind 0) or "multi_l_top_00.d2b" (kind 1) and
// drives its D2aCommonButtons, the picture (CommonMenuHeroPicture over a
// D2aHeroStand), the detail panel (kind 0) and the setting panel (kind 1).
//
// A page constructs the view, waits for updateLoading, fills the entries
// (setButton, setCountAndCursor, createButtons), calls showIn when it opens
// and showOut when it closes, runs update, updateDecision and draw every
// frame and reads the decided or cancelled flag and getCurrentId;
// resetDecision re-arms the list after a decision. Missing parts make the
// forwarding operations do nothing and the checks pass.
//
// Ownership: the view owns its menu; the menu owns its layout, buttons,
// picture holder and panels; the holder owns its stand.
//
// Threads: the task tree's thread.

#include <cstdint>

#include "engine/core/simple_string_wide.h"
#include "engine/core/simple_vector.h"
#include "game/menu/option/select_controller.h"
#include "game/ui/common_menu_hero_picture.h"

namespace ovn {
class D2aTask;
}

namespace vask {

class D2aCommonButton;
class D2aCommonDetail;
class D2aObjMultiSetting;

struct MenuButtonEntry {
  std::int32_t id = -1;
  std::uint8_t isSelectable = 0;
  std::uint8_t hasButton = 0;
  std::uint8_t requestsPage = 1;
  std::uint8_t isVisible = 1;
  std::uint8_t useMenuSound = 0;
  ovn::SimpleStringWide text;
  ovn::SimpleStringWide info;
  std::int32_t iconIndex = 0;
  // Copied with the entry; not read by the menu.
  float extra[4] = {};
  std::int32_t extraValue = 0;
};

class D2aMenuButtonList : public SelectController {
public:
  static constexpr std::int32_t kEntryCount = 9;

  D2aMenuButtonList();
  ~D2aMenuButtonList() override = default;

  // One frame of input (see the file comment).
  void update() override;
  // Deciding the cursor entry: the decide sound and a pending decision
  // when it is selectable, "SYS_WARN" otherwise.
  virtual void onDecide();
  virtual bool isSelectable(std::int32_t index) const;

  // The hand-over of a pending decision.
  virtual void updateDecision(float dt);
  virtual void draw(float dt);
  virtual void createButtons() {}
  // Entry index (nothing outside 0 to 8); its texts from the menu text
  // keys of menuId and the index.
  virtual void setButton(std::int32_t index, std::int32_t menuId, std::int32_t id, bool selectable,
                         std::int32_t iconIndex, bool requestsPage, bool visible, bool menuSound);
  virtual void setButtonText(std::int32_t index, const char16_t* text);
  virtual void setButtonTextId(std::int32_t index, std::uint32_t textId);
  virtual void setButtonInfoTextId(std::int32_t index, std::uint32_t textId);
  virtual void getButtonText(std::int32_t index, ovn::SimpleStringWide& out) const;
  virtual void getButtonInfoText(std::int32_t index, ovn::SimpleStringWide& out) const;
  virtual void refreshButtons() {}
  virtual void updateButtons(bool, bool) {}
  virtual void showIn() {}
  virtual void showOut() {}
  virtual bool isInDone() const { return true; }
  virtual bool isOutDone() const { return true; }
  virtual bool isDecisionDone(std::int32_t) const { return true; }
  virtual void onDecidePressed() {}

  // The page's own decision (a page that reads the keys itself).
  void setDecided(bool decided) { decided_ = decided; }
  // The count is clamped to 0 to 9 (one per entry).
  void setCountAndCursor(std::int32_t count, std::int32_t cursor);
  void resetDecision();
  std::int32_t getCurrentId() const { return getIdAt(cursor_); }
  std::int32_t getIdAt(std::int32_t index) const;
  bool isDecisionReady() const;
  // The scroll-info bar's message: the entry's info, or cleared.
  void showEntryInfo(std::int32_t index);
  void clearEntryInfo();
  bool isValidIndex(std::int32_t index) const { return index >= 0 && index < kEntryCount; }

  MenuButtonEntry* entry(std::int32_t index) { return isValidIndex(index) ? &entries_[index] : nullptr; }
  const MenuButtonEntry* entry(std::int32_t index) const { return isValidIndex(index) ? &entries_[index] : nullptr; }
  std::int32_t decidedIndex() const { return decidedIndex_; }
  bool isDecisionPending() const { return decisionPending_ != 0; }

protected:
  // The next selectable entry by step (+1 or -1), wrapping; the cursor
  // stays when none is.
  void moveCursor(std::int32_t step);

  ovn::SimpleVector<MenuButtonEntry> entries_;
  std::int32_t decidedIndex_ = -1;
  std::uint8_t decisionPending_ = 0;
};

// The menu's buttons: the button area's layout and the owned buttons.
struct CommonMenuButtonSet {
  ovn::D2aTask* area = nullptr;
  ovn::SimpleVector<D2aCommonButton*> buttons;
};

class D2aCommonMenu {
public:
  // The depth of the buttons and of the setting panel.
  static constexpr float kMenuDepth = -5000.0f;

  explicit D2aCommonMenu(std::int32_t kind);
  ~D2aCommonMenu();
  D2aCommonMenu(const D2aCommonMenu&) = delete;
  D2aCommonMenu& operator=(const D2aCommonMenu&) = delete;

  // True when ready. The load waits for the picture holder's hero, and
  // runs the holder's update while it waits: the page that owns the menu
  // runs update only once the menu has loaded.
  bool updateLoading();
  bool isBusy() const;
  void update(float dt);
  void draw();
  // 0 hidden, 1 "in", 2 "loop", 3 "out".
  void setDisplayState(std::int32_t state);
  bool isDisplayStateDone(std::int32_t state) const;

  // By button id (the entry index): nothing (false, 0) when none.
  void addButton(ovn::D2aTask* layout, std::int32_t id, std::int32_t iconCell, bool mainMenuStyle);
  bool addButtonForIndex(std::int32_t index, std::int32_t iconCell);
  void setButtonNewCount(std::int32_t id, std::int32_t count);
  void setButtonText(std::int32_t id, const char16_t* text);
  void setButtonState(std::int32_t id, std::int32_t state, bool force);
  void setButtonDisplay(std::int32_t id, bool on);
  bool isButtonStateDone(std::int32_t id, std::int32_t state) const;
  bool isButtonPlayingState(std::int32_t id, std::int32_t state) const;
  float getButtonActiveAlpha(std::int32_t id) const;
  D2aCommonButton* findButton(std::int32_t id) const;
  void setLayer(std::int32_t layer);
  void setButtonDepth(float value);
  // The network menu's setting panel (the player's card) at depth: the
  // menu's depth as it loads; an overlay over the menu puts the card
  // behind its dim while it shows. Nothing for the common menu.
  void setSettingDepth(float depth);
  void setShadowDisplay(bool on);

  std::int32_t kind() const { return kind_; }
  std::int32_t loadState() const { return loadState_; }
  std::int32_t displayState() const { return displayState_; }
  std::int32_t cursorHero() const { return cursorHero_; }
  void setCursorHero(std::int32_t hero) { cursorHero_ = hero; }
  ovn::D2aTask* layout() const { return layout_; }
  ovn::D2aTask* shadow() const { return shadow_; }
  CommonMenuHeroPicture* heroPicture() const { return heroPicture_; }
  D2aCommonDetail* detail() const { return detail_; }
  D2aObjMultiSetting* multiSetting() const { return multiSetting_; }
  CommonMenuButtonSet* buttons() const { return buttons_; }

private:
  void prepare();

  std::int32_t loadState_ = 0;
  std::int32_t displayState_ = 0;
  std::int32_t cursorHero_ = -1;
  ovn::D2aTask* layout_ = nullptr;
  ovn::D2aTask* shadow_ = nullptr;
  ovn::D2aTask* buttonArea_ = nullptr;
  CommonMenuHeroPicture* heroPicture_ = nullptr;
  D2aCommonDetail* detail_ = nullptr;
  CommonMenuButtonSet* buttons_ = nullptr;
  D2aObjMultiSetting* multiSetting_ = nullptr;
  std::int32_t kind_ = 0;
};

class D2aCommonMenuView : public D2aMenuButtonList {
public:
  // kind 0 the common menu, 1 the network menu; another kind loads nothing.
  explicit D2aCommonMenuView(std::int32_t kind);
  ~D2aCommonMenuView() override;
  D2aCommonMenuView(const D2aCommonMenuView&) = delete;
  D2aCommonMenuView& operator=(const D2aCommonMenuView&) = delete;

  void updateDecision(float dt) override;
  void draw(float dt) override;
  void createButtons() override;
  void setButton(std::int32_t index, std::int32_t menuId, std::int32_t id, bool selectable, std::int32_t iconIndex,
                 bool requestsPage, bool visible, bool menuSound) override;
  void refreshButtons() override;
  void updateButtons(bool settled, bool force) override;
  void showIn() override;
  void showOut() override;
  bool isInDone() const override;
  bool isOutDone() const override;
  bool isDecisionDone(std::int32_t index) const override;
  void onDecidePressed() override;
  // When valid: cursor := index, exit direction 0.
  void setCursor(std::int32_t index) override;
  // The cursor's button as the cursor, or, while another part of the page
  // has the focus (the list left at its foot), as the other buttons; the
  // buttons play to their looks.
  void showCursorButton(bool shown);
  // -1: the first selectable entry; else the entry with that id; 0.
  std::int32_t findIndex(std::int32_t id) const;

  bool updateLoading();
  bool isBusy() const;
  bool isPictureLoading() const;
  void setMenuCursor(std::int32_t hero) { setMenuCursor(hero, 0); }
  void setMenuCursor(std::int32_t hero, std::int32_t costume);
  // The display flag of the menu's sub layout, the hero picture's holder
  // (CommonMenuHeroPicture::setMenuDisplay); nothing without a picture.
  void setMenuDisplay(bool on);
  void setButtonState(std::int32_t index, std::int32_t state);
  // The number a button shows (new entries, unheard talks), kept 0 to 99.
  void setButtonNewCount(std::int32_t index, std::int32_t count);
  // The detail panel shows the hero with its record's experience, bond
  // level and sorties; nothing without the panel. The panel shows only
  // once it holds a hero: a page that names none (the options, the
  // gallery's top) shows no empty panel. A hero given while the menu
  // shows brings a hidden panel in.
  void setHeroPanel(std::int32_t hero, std::int32_t experience, std::int32_t bondLevel, std::int32_t sorties);
  void resetButtons();
  void setAllButtonsOut();
  void showPanelsIn();
  void showPanelsOut();
  void setShadowDisplay(bool on);
  bool isButtonActive(std::int32_t index) const;
  bool isButtonPressing(std::int32_t index) const;
  // The detail panel, when the menu has one.
  D2aCommonDetail* detail() const;
  D2aObjMultiSetting* multiSetting() const;

  D2aCommonMenu* menu() const { return menu_; }

private:
  D2aCommonMenu* menu_ = nullptr;
  bool panelHasHero_ = false;
};

}  // namespace vask
