/*
 * Merges a run's gained copies into skill cards and drives their reveal over pages of eight. The
 * owner polls isReady, which makes the flying icons from the gains, and then prepare builds the
 * card entries from the same gains and fills the first page. From there update moves the pages and
 * slides the cards, while revealStep sends icons to one card after another and lights each when
 * they land. The two meet in pageReady_: update raises it once a page stands still, next lowers
 * it, and revealStep launches nothing in between. Both sides count copies in the same order, so
 * each card receives as many icons as it gained.
 */
#include "game/menu/result/install_skill_dialog.h"

#include <algorithm>
#include <cstdio>

#include "engine/core/name_id.h"
#include "engine/core/simple_string_wide.h"
#include "engine/text/d2a_task.h"
#include "game/database/item_data.h"
#include "game/menu/result/result_texts.h"
#include "game/ui/d2a_tree.h"
#include "game/ui/menu_input.h"

namespace vask {
namespace {

constexpr const char* kGridFrame = "list_g_item_grid_00";
constexpr const char* kHiddenParts[] = {"t_flash_00", "t_blank_00",       "t_passive_00",
                                        "t_active_00", "t_line_00_anim_a", "t_grayout_00"};
// Indexed by card number, the same number that picks the grid frame in prepareWithTitle, so the
// order here decides where a card's icons land.
constexpr const char* kCardAnchors[InstallSkillDialog::kCardsPerPage] = {
    "n_list_00", "n_list_01", "n_list_02", "n_list_03", "n_list_04", "n_list_05", "n_list_06", "n_list_07"};
// The slot part's "loop_passive" and "add_slot", the frame's "in" and "loop".
constexpr std::int32_t kSlotPassive = 5;
constexpr std::int32_t kSlotAdd = 2;
constexpr std::int32_t kFrameIn = 0;
constexpr std::int32_t kFrameLoop = 1;

void setActive(ovn::D2aTask* task, bool active) {
  if (!task) return;
  task->flags_ = static_cast<std::uint8_t>(active ? task->flags_ | ovn::D2aTask::kFlagActive
                                                  : task->flags_ & ~ovn::D2aTask::kFlagActive);
}

// The level of the first owned copy of id below maxLevel; -1 when none. A
// level below 0 (a damaged save) is no card: it would make cards of fewer
// than no copies.
std::int32_t ownedLevelBelow(const ItemSlotTable& table, std::int32_t id, std::int32_t maxLevel) {
  // Answering here keeps table entries whose id is 0 from ever matching.
  if (id == 0) return -1;
  for (std::int32_t i = 0; i < ItemSlotTable::kSlotCount; ++i) {
    const ItemSlotTable::Entry& entry = table.entryAt(i);
    // A card already at the maximum is passed over because it can take no more copies; a later
    // copy below the maximum may still match.
    if (entry.id == id && entry.level >= 0 && entry.level < maxLevel) return entry.level;
  }
  return -1;
}

}  // namespace

// Relies on equal ids standing next to each other, since one run becomes one group of cards. With
// a maximum level of 4 a card holds 5 copies. Owning level 2 and gaining 4 gives before 3, after
// min(5, 7) = 5 and 2 left over, so the cards are {5, 3} and {2, -1}. Owning none and gaining 7
// gives {5, 0} and {2, -1}.
void buildInstallSkillCards(const InstallSkillGainList& gains, ovn::SimpleVector<InstallSkillCardEntry>& out) {
  out.clear();
  const ItemData* items = ItemData::getInstance();
  const std::uint32_t n = gains.pairs.count();
  for (std::uint32_t at = 0; at < n;) {
    const std::int32_t id = gains.pairs[at].id;
    std::uint32_t end = at;
    while (end < n && gains.pairs[end].id == id) ++end;
    const std::int64_t copies = end - at;
    at = end;
    const std::int32_t maxLevel = items ? items->getInstallSkillMaxLevel(id) : 0;
    // A maximum below 0 would give a cap of 0 or less, and the cards of the
    // copies left over would never be counted down: a card holds at least
    // one copy.
    const std::int64_t cap = std::max<std::int64_t>(1, static_cast<std::int64_t>(maxLevel) + 1);
    // With no card to raise d is -1, so before becomes 0 and after counts only the gained copies.
    // The sums are 64-bit so that a huge maximum level cannot overflow.
    const std::int64_t d = ownedLevelBelow(gains.before, id, maxLevel);
    const std::int64_t before = d + 1;
    const std::int64_t after = std::min(cap, d + copies + 1);
    out.push({id, static_cast<std::int32_t>(after), static_cast<std::int32_t>(before)});
    // What the first card did not absorb is dealt out in full cards, the last taking the rest. The
    // loop ends because cap is at least 1.
    for (std::int64_t left = copies + before - after; left > 0; left -= cap) {
      out.push({id, static_cast<std::int32_t>(std::min(cap, left)), -1});
    }
  }
}

// With a null fixedStart the start point keeps its initial zeros.
InstallSkillDialog::InstallSkillDialog(const InstallSkillGainList& gains, bool useFixedStart,
                                       const float fixedStart[2])
    : ResultDialogBase(kLayoutFile), gains_(gains), useFixedStart_(useFixedStart) {
  if (fixedStart) {
    fixedStart_[0] = fixedStart[0];
    fixedStart_[1] = fixedStart[1];
  }
}

bool InstallSkillDialog::isLoading() { return !isD2aTreeLoaded(layout_); }

bool InstallSkillDialog::reset() {
  // Copies are taken first because resetWith assigns to these same members and would otherwise
  // read its arguments from what it is overwriting.
  const InstallSkillGainList gains = gains_;
  const float start[2] = {fixedStart_[0], fixedStart_[1]};
  return resetWith(gains, useFixedStart_, start);
}

bool InstallSkillDialog::resetWith(const InstallSkillGainList& gains, bool useFixedStart, const float fixedStart[2]) {
  // When the base refuses, nothing of this class has been changed yet.
  if (!ResultDialogBase::reset()) return false;
  revealing = 0;
  decidePressed = false;
  revealIndex = 0;
  gains_ = gains;
  for (InstallSkillCard& card : cards_) card = InstallSkillCard();
  cardCount_ = 0;
  pageTimer_ = ProgressTimer{kOpenSeconds};
  pageReady_ = false;
  consumedEntries_ = 0;
  cardsOnPage_ = 0;
  page_ = 1;
  entries_.clear();
  icons_.clear();
  useFixedStart_ = useFixedStart;
  fixedStart_[0] = fixedStart ? fixedStart[0] : 0.0f;
  fixedStart_[1] = fixedStart ? fixedStart[1] : 0.0f;
  readyState_ = 0;
  titleKey_ = "SYS_MENU_3-9_preview_title_2";
  return true;
}

// Moves on by at most one state per call, so true comes on the fifth call at the earliest. The
// owner has to keep polling it.
bool InstallSkillDialog::isReady() {
  switch (readyState_) {
    case 0:
      readyState_ = 1;
      return false;
    case 1:
      if (isLoading()) return false;
      icons_.clear();
      // Icons are added in the order of the gains, which is also the order of the cards. flyTo is
      // given only a count and no skill, so this shared order is what matches icons to cards.
      for (const ItemSlotTable::Pair& pair : gains_.pairs) {
        if (useFixedStart_) {
          icons_.addAt(pair.id, fixedStart_);
        } else {
          icons_.addAtNextSlot(pair.id);
        }
      }
      icons_.loadAll();
      readyState_ = 2;
      return false;
    case 2:
      if (icons_.isAnySettingUp()) return false;
      icons_.startAll();
      readyState_ = 3;
      return false;
    case 3:
      readyState_ = 4;
      return false;
    default:
      return true;
  }
}

void InstallSkillDialog::prepare() { prepareWithTitle("SYS_MENU_3-9_preview_title_2"); }

void InstallSkillDialog::prepareWithTitle(const char* titleKey) {
  // Only the pointer is kept, and showCaption reads it again at every page turn, so the text must
  // outlive its use by the dialog.
  titleKey_ = titleKey;
  setD2aTreeLayerAndDepth(layout_, kLayer, kDepth);
  cardCount_ = 0;
  for (std::int32_t n = 0; n < kCardsPerPage; ++n) {
    InstallSkillCard& card = cards_[n];
    card = InstallSkillCard();
    ovn::D2aTask* frame = findD2aChild(layout_, kGridFrame, n);
    if (!frame) continue;
    // One past the last frame found, so a gap in the middle still counts as a card, with a null
    // frame.
    cardCount_ = n + 1;
    for (const char* part : kHiddenParts) frame->setObjectVisible(part, false);
    if (ovn::D2aTask* cursor = findD2aChild(findD2aChild(frame, "com_g_cursor_00", 0), "com_p_cursor_00", 0)) {
      cursor->setObjectVisible("t_cursor_00", false);
      cursor->setObjectVisible("t_cursor_add_00_anim", false);
    }
    card.icon = D2aObjSkillIcon(findD2aChild(frame, "com_g_icon_iskill_00", 0));
    card.item = D2aFrexibleListItem(frame);
    card.item.setState(D2aFrexibleListItem::kLoopPassive, false, true);
    // Frames start inactive; fillPage activates those that get an entry.
    setActive(frame, false);
    card.icon.setSlotState(kSlotPassive);
    card.icon.setFrameState(kFrameLoop);
  }
  page_ = 1;
  consumedEntries_ = 0;
  pageReady_ = false;
  pageTimer_.reset();
  // The entries must exist before fillPage deals them out and before showCaption derives the page
  // total from their count.
  buildInstallSkillCards(gains_, entries_);
  fillPage();
  showCaption();
}

void InstallSkillDialog::writeCardTexts(InstallSkillCard& card, bool styled) {
  ovn::D2aTask* frame = card.item.task();
  // Cards from buildInstallSkillCards hold at least one copy and so take the name branch. Without
  // an item database the name is left as it was.
  if (card.copiesAfter <= 0) {
    setResultText(frame, "m_name_00_anim", "SYS_COMMON_unknown_3");
  } else if (const ItemData* items = ItemData::getInstance()) {
    setResultTextById(frame, "m_name_00_anim", items->getNameTextId(card.skillId));
  }
  // The number shown is the level, one less than the copies: 5 copies show 4.
  card.icon.setPlus(card.copiesAfter - 1, styled, false);
}

void InstallSkillDialog::fillPage() {
  const std::int32_t count = static_cast<std::int32_t>(entries_.count());
  cardsOnPage_ = 0;
  for (std::int32_t i = 0; i < kCardsPerPage; ++i) {
    InstallSkillCard& card = cards_[i];
    // consumedEntries_ stays fixed during the loop and advances only afterwards. On page two it is
    // 8, so card 0 takes entry 8.
    if (i < cardCount_ && consumedEntries_ + i < count) {
      const InstallSkillCardEntry& e = entries_[static_cast<std::uint32_t>(consumedEntries_ + i)];
      card.skillId = e.skillId;
      card.copiesAfter = e.copiesAfter;
      card.copiesBefore = e.copiesBefore;
      card.icon.setSkill(e.skillId);
      writeCardTexts(card, false);
      card.shown = true;
      card.item.setDisplay(true);
      setActive(card.item.task(), true);
      ++cardsOnPage_;
    } else {
      // The skill and copy fields keep the previous page's values here, so shown has to be tested
      // before they are used.
      card.shown = false;
      card.item.setDisplay(false);
    }
  }
  consumedEntries_ += cardsOnPage_;
}

void InstallSkillDialog::showCaption() {
  setResultText(layout_, "m_caption_00", titleKey_);
  // The signed type matters for an empty list: (0 - 1) / 8 + 1 is 1, where an unsigned count would
  // wrap. 8 entries give 1 page and 9 give 2.
  const std::int64_t count = static_cast<std::int64_t>(entries_.count());
  setResultPageText(layout_, "m_page_00", page_, (count - 1) / kCardsPerPage + 1);
}

void InstallSkillDialog::cardPosition(std::int32_t i, float out[2]) const {
  out[0] = 0.0f;
  out[1] = 0.0f;
  if (i < 0 || i >= kCardsPerPage || i >= cardCount_ || !layout_) return;
  float anchor[5] = {};
  layout_->getObjectTransform(ovn::crc32String(kCardAnchors[i]), anchor);
  float root[2] = {};
  if (ovn::D2aTask* frame = cards_[i].item.task()) {
    // Sampled at a fixed time of 0, so the target does not depend on how far the frame's animation
    // has played.
    root[0] = frame->data().root.varPos.channels[0].evaluate(0.0f);
    root[1] = frame->data().root.varPos.channels[1].evaluate(0.0f);
  }
  out[0] = anchor[0] + root[0];
  out[1] = anchor[1] + root[1];
}

void InstallSkillDialog::revealCard(std::int32_t i) {
  // revealStep calls this with -1 before the first flight and with one past the last card at the
  // end; both fall out here.
  if (i < 0 || i >= kCardsPerPage || i >= cardsOnPage_ || !cards_[i].shown) return;
  InstallSkillCard& card = cards_[i];
  card.timer.reset();
  card.icon.setSlotState(kSlotAdd);
  // A card that held copies before goes straight to its loop, while a new one, at 0 or -1, plays
  // its entrance.
  card.icon.setFrameState(card.copiesBefore > 0 ? kFrameLoop : kFrameIn);
  writeCardTexts(card, card.copiesBefore > 0);
  playUiSound(kSkillSound);
}

void InstallSkillDialog::updateCards(float dt) {
  for (InstallSkillCard& card : cards_) {
    ovn::D2aTask* frame = card.item.task();
    if (card.slideState != InstallSkillCard::kIdle) {
      card.timer.update(dt);
      const float rate = card.timer.getRate();
      const bool in = card.slideState == InstallSkillCard::kSlideIn;
      setD2aTreeKeyScale(frame, 255.0f * (in ? rate : 1.0f - rate), 0, 0.0f);
      // Cards enter from x = 50 towards 0 and leave from 0 towards -50, the key scale rising or
      // falling with the same rate.
      if (frame) frame->setObjectPos("n_all", in ? (1.0f - rate) * kSlideDistance : rate * -kSlideDistance, 0, 0);
      if (card.timer.isEnd()) card.slideState = InstallSkillCard::kIdle;
    }
    card.item.update(dt);
    card.icon.update(dt);
  }
}

void InstallSkillDialog::update(float dt) {
  updateCards(dt);
  switch (state_) {
    case kIn:
      if (layout_) layout_->update(dt);
      pageTimer_.update(dt);
      if (pageTimer_.isEnd()) {
        state_ = kLoop;
        playLayoutLabel("loop");
        pageTimer_.reset();
        // Lets revealStep begin; until now it only handles speed-ups.
        pageReady_ = true;
      }
      break;
    case kLoop:
      if (layout_) layout_->update(dt);
      if (isD2aLabelEndReached(layout_, "loop")) playLayoutLabel("loop");
      pageReady_ = true;
      break;
    case kPageIn:
      if (layout_) layout_->update(dt);
      pageTimer_.update(dt);
      if (pageTimer_.isEnd()) {
        state_ = kLoop;
        pageTimer_.reset();
        // The timer was shortened by next for the two page states and gets its opening length back
        // here.
        pageTimer_.duration = kOpenSeconds;
        for (InstallSkillCard& card : cards_) {
          if (!card.shown) continue;
          card.slideState = InstallSkillCard::kSlideIn;
          card.timer.reset();
        }
      }
      break;
    case kPageOut:
      if (layout_) layout_->update(dt);
      pageTimer_.update(dt);
      if (pageTimer_.isEnd()) {
        state_ = kPageIn;
        pageTimer_.reset();
        // The card slides last 1/6 s and this state 1/3 s, so the old cards have faded out before
        // their contents change. They stay at scale 0 until the slide-in that follows kPageIn.
        fillPage();
        page_ += 1;
        showCaption();
      }
      break;
    default:
      ResultDialogBase::update(dt);
      break;
  }
}

bool InstallSkillDialog::decide() { return isClosed(); }

void InstallSkillDialog::next() {
  pageReady_ = false;
  state_ = kPageOut;
  pageTimer_.reset();
  pageTimer_.duration = kPageSeconds;
  for (InstallSkillCard& card : cards_) {
    if (!card.shown) continue;
    card.slideState = InstallSkillCard::kSlideOut;
    card.timer.reset();
  }
}

// Does one action per call, with revealIndex as the position. For 3 cards, steps 0 to 2 send icons
// to cards 0 to 2, each lighting the card before; step 3 lights card 2 and sends none; from 4 on
// it waits for a press.
bool InstallSkillDialog::revealStep() {
  const bool pressed = decidePressed;
  decidePressed = false;
  if (isClosed()) return false;
  if (pageReady_ && !icons_.isBusy()) {
    revealCard(revealIndex - 1);
    if (revealIndex <= cardsOnPage_) {
      float target[2];
      cardPosition(revealIndex, target);
      std::int32_t k = 0;
      if (revealIndex >= 0 && revealIndex < cardsOnPage_) {
        const InstallSkillCard& card = cards_[revealIndex];
        // A further new card has -1 before, which counts as 0 here: 2 copies after mean 2 icons,
        // as 5 after and 3 before do.
        k = card.copiesAfter - std::max(card.copiesBefore, 0);
      }
      icons_.flyTo(target, k);
      revealIndex += 1;
      return true;
    }
    if (!pressed) {
      revealIndex = cardsOnPage_ + 1;
      return true;
    }
    revealIndex = 0;
    if (consumedEntries_ >= static_cast<std::int32_t>(entries_.count())) {
      close();
      return false;
    }
    next();
    // Undoes a speed-up so that the next page's flights start at normal pace.
    icons_.resetSpeed();
    return true;
  }
  if (pressed) icons_.speedUp(kFastFlight);
  return true;
}

}  // namespace vask
