#pragma once
// The briefing room's top page (31), one of the four top pages of the home
// base's menus made with the basecamp menu task and living as long as it
// does; the player's room (21) is in basecamp_room_pages.h, the dormitory's
// two in basecamp_dormitory_pages.h.
//
// The cancel key closes it to the field (-2), which hands the base back to
// walking through the door of its room.
//
// Threads: the task tree's thread.

#include <cstdint>

#include "engine/core/simple_string_wide.h"
#include "engine/core/simple_vector.h"
#include "game/basecamp/pages/basecamp_page_base.h"
#include "game/menu/pause/battle/menu_minimap_base.h"
#include "game/ui/item_slot_table.h"

namespace vask {

class D2aBrefingTop;

// A top page of a room of the base: closes to the field and returns the
// player through the room's door (zone -1 for a page of no door).
class BasecampTopPage : public BasecampPageBase {
public:
  BasecampTopPage(ovn::TaskBase* parent, const char* name, std::int32_t pageId, std::int32_t zone);

  std::int32_t getNextPage() override { return MenuTaskBase::kLeaveLevel; }
  // The base's close; a close to the field tells the scene.
  void close() override;
  std::int32_t zone() const { return zone_; }

protected:
  // The page base's close alone, without telling the scene.
  void closeToMenu() { BasecampPageBase::close(); }

private:
  std::int32_t zone_;
};

// The briefing room's top page (menu "2-2"): the briefing screen beside
// nine buttons. Buttons 0 to 5 lead to the hero select (32), team setting
// (33, with the party unlocked), hero customise (22), dress customise (26),
// side missions (34, with the party unlocked) and the tutorial list (62); 6
// is never shown; 7 returns to the main menu or the stage select after a
// yes/no question; 8 starts the stage. The cancel key closes the page to
// the field.
//
// Starting the stage runs the sortie checks in order, each stopping the
// player with a dialog that offers a way out: the main hero is set and may
// enter the stage (else hero select), at most 300 used entries in the item
// table (else install-skill craft or item disassembly), the supports may
// enter, the heroes whose orders were received may enter (their orders can
// be dropped); then the difficulty dialog (result r: difficulty r - 1),
// which an extra stage (one without a story day) skips. The page closes
// and the base leaves forward to the stage (the stage-start hook of the
// cache manager runs); the return button leaves it backward.
//
// When the page opens after a stage, the heroes whose bond level rose since
// the briefing last acknowledged it are announced once; leaving the page
// then records them as acknowledged.
//
// Flow states: 0 idle, 1 a dialog open (its result handled once closed), 2
// the bond check, 3 the bond dialog open, 4 the difficulty dialog opening.
// Dialog kinds: 0 none, 1 main hero, 2 item table, 3 supports, 4 orders,
// 5 difficulty, 6 return.
class BasecampBriefingTop final : public BasecampTopPage {
public:
  static constexpr std::int32_t kPageId = 31;
  static constexpr std::int32_t kButtonCount = 9;
  static constexpr std::int32_t kReturnButton = 7;
  static constexpr std::int32_t kSortieButton = 8;
  static constexpr std::int32_t kMaxUsedItems = 300;
  static constexpr std::int32_t kTeamTutorial = 65;
  static constexpr std::int32_t kDifficultyTutorial = 67;
  enum Flow : std::int32_t { kFlowIdle = 0, kFlowDialog = 1, kFlowBondCheck = 2, kFlowBondDialog = 3, kFlowDifficulty = 4 };
  enum DialogKind : std::int32_t {
    kDialogNone = 0,
    kDialogMainHero = 1,
    kDialogItems = 2,
    kDialogSupports = 3,
    kDialogOrders = 4,
    kDialogDifficulty = 5,
    kDialogReturn = 6,
  };
  struct BondEntry {
    std::int32_t chara = -1;
    std::int32_t current = 0;
    std::int32_t acknowledged = 0;
  };
  struct SupportEntry {
    std::int32_t chara = -1;
    bool permitted = false;
  };

  // returnTextId: the text id of the return button (0: none, the stage
  // select's question).
  BasecampBriefingTop(ovn::TaskBase* parent, std::uint32_t returnTextId);
  ~BasecampBriefingTop() override;
  std::uint32_t getReturnTextId() const { return returnTextId_; }

  // The screen made (0), the buttons made once the menu has loaded (1),
  // the menu, the screen and the minimap loaded (2), the texts (3): ready.
  bool isLoaded() override;
  // The flow, the page's step, the menu, the screen and the minimap.
  void execute(float dt) override;
  void draw(float dt) override;
  void startOpen() override;
  void open() override;
  void activate() override;
  void startClose() override;
  // The base's close; then button 7 leaves backward, button 8 forward
  // (with the cache manager's stage-start hook), a close to the field
  // walks the player out of the door.
  void close() override;
  void stepWaitOpen(float dt) override;
  void stepOpening(float dt) override;
  void stepActive(float dt) override;
  void stepWaitClose(float dt) override;
  // Buttons 7 and 8 decided, otherwise the cancel key and the menu.
  void handleInput() override;
  bool isInputAllowed() override;
  void loadFromUserData(BasecampData& data) override;
  // The acknowledged bond levels, once the bond dialog was shown.
  void saveToUserData(BasecampData& data) override;

  void setupButtons();
  // The page of a button; -1 outside 0 to 8 and for buttons 6 to 8.
  static std::int32_t buttonPage(std::int32_t index);
  // Used entries (id not 0) of an item table.
  static std::int32_t countUsedItems(const ItemSlotTable& table);

  std::int32_t flowState() const { return flow_; }
  std::int32_t dialogKind() const { return dialogKind_; }
  std::int32_t difficulty() const { return difficulty_; }
  std::int32_t tutorialState() const { return tutorialState_; }
  bool isExtraStage() const;
  bool isBusyFlow() const { return busy_; }
  bool areBondsAcknowledged() const { return bondsAcknowledged_; }
  const ovn::SimpleVector<std::int32_t>& bondUps() const { return bondUps_; }
  const ovn::SimpleVector<BondEntry>& bonds() const { return bonds_; }
  const ovn::SimpleVector<SupportEntry>& supports() const { return supports_; }
  bool isHardUnlocked() const { return hardUnlocked_; }
  bool isPartyUnlocked() const { return partyUnlocked_; }
  const ItemSlotTable& itemTable() const { return itemTable_; }
  // The dialog the page opened last: its message (or, for a message
  // without placeholders, its text id) and its number of buttons.
  const ovn::SimpleStringWide& dialogText() const { return dialogText_; }
  std::uint32_t dialogMessageId() const { return dialogMessageId_; }
  std::int32_t dialogButtonCount() const { return dialogButtons_; }
  D2aBrefingTop* view() const { return d2aBriefingTop_; }
  const BasecampBriefingMinimap& minimap() const { return minimap_; }

private:
  void setupTexts();
  void refreshView();
  void runSortieChecks();
  void openCheckDialog(std::int32_t kind, std::int32_t count);
  void handleDialogResult();
  void checkBonds();
  void openBondDialog();
  void stepTutorial();
  void resetDecision();
  // The next page, made by the menu; the warning sound and false when the
  // menu cannot make it.
  bool requestPage(std::int32_t pageId);
  std::int32_t bondOf(std::int32_t chara) const;
  bool isTutorialUnlocked(std::int32_t id) const;

  std::uint32_t returnTextId_;
  std::int32_t loadStep_ = 0;
  std::int32_t flow_ = kFlowIdle;
  std::int32_t dialogKind_ = kDialogNone;
  D2aBrefingTop* d2aBriefingTop_ = nullptr;
  BasecampBriefingMinimap minimap_;
  bool mapShown_ = false;
  ovn::SimpleVector<std::int32_t> ranks_;
  std::int32_t difficulty_ = 1;
  ItemSlotTable itemTable_;
  bool hardUnlocked_ = false;
  bool partyUnlocked_ = false;
  bool mainUnlocked_ = false;
  bool mainPermitted_ = false;
  std::int32_t tutorialState_ = 0;
  std::int32_t tutorialCounter_ = 0;
  // The team tutorial is asked for once each time the page opens: one the
  // tutorials cannot show never unlocks, and asking again kept the cursor
  // from moving.
  bool teamTutorialAsked_ = false;
  std::int32_t mainCostume_ = 0;
  float savedMinimapPosition_[2] = {};
  bool bondsAcknowledged_ = false;
  bool busy_ = false;
  ovn::SimpleVector<std::int32_t> bondUps_;
  ovn::SimpleVector<BondEntry> bonds_;
  ovn::SimpleVector<SupportEntry> supports_;
  ovn::SimpleStringWide dialogText_;
  std::uint32_t dialogMessageId_ = 0;
  std::int32_t dialogButtons_ = 0;
};

}  // namespace vask
