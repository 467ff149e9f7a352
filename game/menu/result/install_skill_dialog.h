#pragma once
// InstallSkillDialog: the result dialog of the install skills picked up in
// a stage, or won by its challenge missions. Copies of one skill merge
// into cards: a copy raises the level of an owned card below the skill's
// maximum level first, and the copies left over make new cards. The cards
// show eight to a page in the layout's grid frames; small icons, one per
// acquired copy, fly from the icon grid (ResultSkillIconGrid) into the
// card they belong to, which then lights up with its level. Decide speeds
// the flights up; once a page is revealed it turns the page, and after the
// last page it closes the dialog.
//
// The dialog computes its cards from the acquired copies and the player's
// table before they were added; it grants nothing.
//
// Driving (the stage result): poll isReady until true, prepare, open, set
// revealIndex 0 and revealing 1; each frame update, and while revealing
// run the reveal step (set decidePressed first on a decide press; clear
// revealing once the step answers false); draw the dialog, then the icons.
//
// A skill the item database does not know (or a maximum level below 0)
// makes cards of one copy each; a card index outside the page is never
// read.
//
// Threads: the task tree's thread.

#include <cstdint>

#include "engine/core/simple_vector.h"
#include "game/menu/result/install_skill_gain_list.h"
#include "game/menu/result/result_dialog_base.h"
#include "game/menu/result/result_skill_icon_grid.h"
#include "game/ui/d2a_frexible_list_scroll.h"
#include "game/ui/d2a_obj_icons.h"
#include "game/ui/progress_timer.h"

namespace vask {

// Copies are the card level plus one; copiesBefore is 0 for a card that did
// not exist and -1 for a further new card of the same skill.
struct InstallSkillCardEntry {
  std::int32_t skillId = 0;
  std::int32_t copiesAfter = 0;
  std::int32_t copiesBefore = 0;
};

struct InstallSkillCard {
  enum Slide : std::int32_t { kIdle = 1, kSlideIn = 3, kSlideOut = 4 };
  static constexpr float kSlideSeconds = 1.0f / 6.0f;

  bool shown = false;
  D2aFrexibleListItem item{nullptr};
  D2aObjSkillIcon icon;
  std::int32_t slideState = kIdle;
  ProgressTimer timer{kSlideSeconds};
  std::int32_t skillId = 0;
  std::int32_t copiesAfter = 0;
  std::int32_t copiesBefore = 0;
};

// The cards of sorted gains (see the header): one group per run of equal
// ids. Exposed for the tests and the fuzz target.
void buildInstallSkillCards(const InstallSkillGainList& gains, ovn::SimpleVector<InstallSkillCardEntry>& out);

class InstallSkillDialog : public ResultDialogBase {
public:
  static constexpr const char* kLayoutFile = "result_l_dialog_iskill_00.d2b";
  enum DialogState : std::int32_t { kPageIn = 4, kPageOut = 5 };
  static constexpr std::int32_t kCardsPerPage = 8;
  static constexpr float kOpenSeconds = 0.5f;
  static constexpr float kPageSeconds = 1.0f / 3.0f;
  static constexpr float kFastFlight = 0.1f;
  static constexpr float kDepth = -10.0f;
  static constexpr float kSlideDistance = 50.0f;
  static constexpr std::int32_t kSkillSound = 47;
  static constexpr float kChallengeStart[2] = {2800.0f, 540.0f};

  // Copies the list; with useFixedStart every icon starts at fixedStart,
  // else at its grid slot.
  InstallSkillDialog(const InstallSkillGainList& gains, bool useFixedStart, const float fixedStart[2]);
  ~InstallSkillDialog() override = default;

  // 0 -> 1; 1: waits for the layout, then makes one icon per copy and
  // loads them; 2: waits while an icon sets up, then shows them; 3 -> 4;
  // 4: true.
  bool isReady();
  // The layout's loaded state (ResultDialogBase::keepLoadedState); reset
  // gives the dialog back as a new one made with these gains and start
  // (reset() with the ones it holds): no cards, icons or entries, page 1,
  // not revealing, isReady starting over with the layout loaded.
  bool reset() override;
  bool resetWith(const InstallSkillGainList& gains, bool useFixedStart, const float fixedStart[2]);
  // prepareWithTitle ("SYS_MENU_3-9_preview_title_2").
  void prepare() override;
  // The layout on layer 30 at depth -10, the eight cards on the grid
  // frames, page 1, the cards computed, the first page filled, the caption.
  void prepareWithTitle(const char* titleKey);
  bool isLoading() override;
  void update(float dt) override;
  // Answers isClosed (the owner sets decidePressed before).
  bool decide() override;
  // The page slides out (state 5, 1/3 s) with its cards.
  void next() override;
  // One reveal step (see the header); whether to go on.
  bool revealStep();

  bool isEmpty() const { return gains_.empty(); }
  bool isIdle() const { return revealing == 0 || isClosed(); }

  ResultSkillIconGrid& icons() { return icons_; }
  const ovn::SimpleVector<InstallSkillCardEntry>& entries() const { return entries_; }
  const InstallSkillCard& card(std::int32_t i) const { return cards_[i >= 0 && i < kCardsPerPage ? i : 0]; }
  std::int32_t cardCount() const { return cardCount_; }
  std::int32_t cardsOnPage() const { return cardsOnPage_; }
  std::int32_t page() const { return page_; }
  std::int32_t consumedEntries() const { return consumedEntries_; }
  bool isPageReady() const { return pageReady_; }
  std::int32_t readyState() const { return readyState_; }
  // The point a card's icons fly to; (0, 0) for an index outside the cards.
  void cardPosition(std::int32_t i, float out[2]) const;

  // Set by the owner (see the header).
  std::int32_t revealing = 0;
  bool decidePressed = false;
  std::int32_t revealIndex = 0;

private:
  void fillPage();
  void showCaption();
  void writeCardTexts(InstallSkillCard& card, bool styled);
  void revealCard(std::int32_t i);
  void updateCards(float dt);

  InstallSkillGainList gains_;
  InstallSkillCard cards_[kCardsPerPage];
  std::int32_t cardCount_ = 0;
  ProgressTimer pageTimer_{kOpenSeconds};
  bool pageReady_ = false;
  std::int32_t consumedEntries_ = 0;
  std::int32_t cardsOnPage_ = 0;
  std::int32_t page_ = 1;
  ovn::SimpleVector<InstallSkillCardEntry> entries_;
  ResultSkillIconGrid icons_;
  bool useFixedStart_ = false;
  float fixedStart_[2] = {};
  std::int32_t readyState_ = 0;
  const char* titleKey_ = "SYS_MENU_3-9_preview_title_2";
};

}  // namespace vask
