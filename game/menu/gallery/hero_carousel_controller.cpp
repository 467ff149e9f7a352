/*
 * Turns a list of characters and a cursor into a row of card slots and slides the cards when the
 * cursor moves. entries_ holds the live state per character; layoutSlots copies the entries around
 * the cursor into slots_ and keeps the former row in prevSlots_. updateCards advances the slide's
 * timer, and placeCards draws the cards between the two rows, ends the slide and releases cards
 * that have dropped out. The view is registered globally and may be null, so the methods look it
 * up anew and test it.
 */
#include "game/menu/gallery/hero_carousel_controller.h"

#include <cstdio>

#include "engine/core/name_id.h"
#include "game/basecamp/data/basecamp_data.h"
#include "game/chara/kind/command_list.h"
#include "game/database/difficulty_db.h"
#include "game/database/hero_db.h"
#include "game/database/stage_list.h"
#include "game/menu/overlay/d2a_scroll_info.h"
#include "game/save/playable_chara.h"
#include "game/save/user_slot_data.h"
#include "game/sound/sound_manager.h"
#include "game/ui/common_dialog.h"
#include "game/ui/menu_input.h"

namespace vask {
namespace {

constexpr std::int32_t kHeroCarouselControllerSoundSelect = 6;
constexpr std::int32_t kHeroCarouselControllerSoundWarn = 8;
constexpr std::int32_t kVoiceKind = 4;
constexpr std::int32_t kMenuKeyDecideAlt = 3;
constexpr std::int32_t kLastSlot = HeroCarouselController::kSlots - 1;
// The slots beside the cursor's, which stay empty.
constexpr std::int32_t kGapLeft = 4;
constexpr std::int32_t kGapRight = 6;
constexpr std::int32_t kWideLeftNeighbour = 23;
constexpr std::int32_t kCharacter15 = 15;
constexpr std::int32_t kCharacter27 = 27;
constexpr std::int32_t kRefusalUnlockCondition = 1;
constexpr float kEpsilon = 1.1920929e-7f;

HeroCarouselView* gView = nullptr;

const HeroStatusRecord kDefaultStatus{};

// Display position of a slot (slots 0-4 at 4-0, 5-10 at their own number).
constexpr std::int32_t positionOf(std::int32_t slot) { return slot < 5 ? 4 - slot : slot; }

// The end slot on the side of a slot.
constexpr std::int32_t endSlotOf(std::int32_t slot) { return slot < HeroCarouselController::kCentreSlot ? 0 : kLastSlot; }

void openDecision(const char* key) { openDecisionDialog(ovn::crc32String(key), false, 0, false, 0); }

}  // namespace

HeroCarouselView* HeroCarouselView::getInstance() { return gView; }
void HeroCarouselView::setInstance(HeroCarouselView* view) { gView = view; }
HeroCarouselView::~HeroCarouselView() {
  // Tests for itself, so a view destroyed after another was registered leaves the newer one in
  // place.
  if (gView == this) gView = nullptr;
}

HeroCarouselController::HeroCarouselController(std::int32_t mode) : mode_(mode) {
  slots_.resize(kSlots);
  prevSlots_.resize(kSlots);
  setOrientation(kHorizontal);
  // The playable characters of the hero database's list that the command
  // list holds, as many as it has room for.
  const std::int32_t room = CommandList::count();
  std::int32_t ids[kPlayableCharaCount];
  std::int32_t count = 0;
  // Without a ready database the list stays empty, and cursorEntry then answers null. The test
  // against kPlayableCharaCount keeps the writes inside ids.
  if (const HeroDB* db = HeroDB::getInstance(); db && db->isReady() && room > 0) {
    for (std::int32_t k = 0; k < db->getHeroCount() && count < kPlayableCharaCount && count < room; ++k) {
      const std::int32_t id = db->heroIdAt(k);
      if (isPlayableCharaId(id) && CommandList::contains(id)) ids[count++] = id;
    }
  }
  setCharacters(ids, count);
  if (mode_ == kModeTeamSetting) setTeamLook(true);
}

// Keeps the given order and starts the entries as available; statesFromSave or statesFromStage
// then sets their states. slots_ still holds the old list until refreshCarousel runs.
void HeroCarouselController::setCharacters(const std::int32_t* ids, std::int32_t count) {
  entries_.clear();
  if (count > 0) entries_.reserve(static_cast<std::uint32_t>(count));
  for (std::int32_t i = 0; ids && i < count; ++i) {
    HeroEntry entry;
    entry.id = ids[i];
    entry.state = HeroEntry::kAvailable;
    entries_.push(entry);
  }
  setItemCount(static_cast<std::int32_t>(entries_.count()));
  // A cursor past the end goes to the start: cursor 12 in a new list of 10 becomes 0. An empty
  // list gives 0 as well, which cursorEntry rejects.
  if (cursor_ >= itemCount_) cursor_ = 0;
}

// ------------------------------------------------------------------ view

void HeroCarouselController::attachView() {
  HeroCarouselView* view = HeroCarouselView::getInstance();
  if (!view) return;
  view->open();
  // With -1, the refresh below finds no former cursor entry to take the "new" mark from.
  prevCursor_ = -1;
  slotPlacesA_.resize(kSlots);
  slotPlacesB_.resize(kSlots);
  for (std::int32_t n = 0; n < kSlots; ++n) {
    // placeAt reads these copies; until they are filled it answers with default places.
    slotPlacesA_[static_cast<std::uint32_t>(n)] = view->placeOf(0, n);
    slotPlacesB_[static_cast<std::uint32_t>(n)] = view->placeOf(1, n);
  }
  refreshCarousel();
}

void HeroCarouselController::closeView() {
  if (HeroCarouselView* view = HeroCarouselView::getInstance()) view->close();
}

void HeroCarouselController::resetView() {
  if (HeroCarouselView* view = HeroCarouselView::getInstance()) {
    view->setActive(false);
    view->resetCards();
  }
  if (D2AScrollInfo* help = D2AScrollInfo::getInstance()) help->hideAll();
}

void HeroCarouselController::setViewActive(bool active) {
  if (HeroCarouselView* view = HeroCarouselView::getInstance()) view->setActive(active);
}

void HeroCarouselController::setTeamLook(bool on) {
  if (HeroCarouselView* view = HeroCarouselView::getInstance()) view->setLookSwitches(on, !on);
}

bool HeroCarouselController::isViewReady() const {
  const HeroCarouselView* view = HeroCarouselView::getInstance();
  // No view counts as ready, so placeCards still ends slides and runs countdowns without one.
  return !view || view->isReady();
}

// ------------------------------------------------------------------ input

void HeroCarouselController::update() {
  // confirmed_ lasts for one update: playDecideSound sets it and the next update clears it here.
  confirmed_ = 0;
  // A first press moves one step with a slide. Fast scrolling starts when the held direction
  // repeats and ends on release or, in placeCards, with the slide. It is settled before the base
  // update so that a move made there sees the new value.
  if (isDirectionRepeated() && !isDirectionTriggered()) {
    fastScroll_ = 1;
  } else if (isDirectionReleased()) {
    fastScroll_ = 0;
  }
  SelectController::update();
}

void HeroCarouselController::moveNext() {
  const HeroCarouselView* view = HeroCarouselView::getInstance();
  if (!view || view->isBusy()) return;
  SelectController::moveNext();
  refreshCarousel();
  // sliding_ is read before it is set, so the test asks whether the former slide was cut short.
  // Such a slide does not reach its end in placeCards, so cards of its old row that are now in
  // neither prevSlots_ nor slots_ have to be scheduled here.
  if (fastScroll_ || sliding_) scheduleReleases();
  sliding_ = 1;
}

void HeroCarouselController::movePrev() {
  const HeroCarouselView* view = HeroCarouselView::getInstance();
  if (!view || view->isBusy()) return;
  SelectController::movePrev();
  refreshCarousel();
  if (fastScroll_ || sliding_) scheduleReleases();
  sliding_ = 1;
}

bool HeroCarouselController::isDecideTriggered() const {
  if (isMenuKeyTriggered(kMenuKeyDecide)) return true;
  const HeroEntry* entry = cursorEntry();
  return mode_ == kModeHeroSelect && entry && entry->state == HeroEntry::kLocked &&
         isMenuKeyTriggered(kMenuKeyDecideAlt);
}

// Does more than its name says: on an available card it confirms by setting confirmed_ and plays
// nothing; otherwise it plays the warning and may open a dialog. A press during fast scrolling is
// dropped in both cases.
void HeroCarouselController::playDecideSound() {
  HeroEntry* entry = cursor_ >= 0 && cursor_ < static_cast<std::int32_t>(entries_.count())
                         ? &entries_[static_cast<std::uint32_t>(cursor_)]
                         : nullptr;
  if (!entry) return;
  if (entry->state == HeroEntry::kAvailable) {
    const HeroCarouselView* view = HeroCarouselView::getInstance();
    if (!fastScroll_ && view && !view->isBusy()) {
      entry->isNew = 0;
      confirmed_ = 1;
    }
    return;
  }
  if (fastScroll_) return;
  playUiSound(kHeroCarouselControllerSoundWarn);
  if (mode_ == kModeGallery) return;
  showRefusal(entry->state == HeroEntry::kLocked && lockHints_ ? kRefusalUnlockCondition : 0);
}

void HeroCarouselController::showRefusal(std::int32_t kind) {
  const std::int32_t chara = cursorCharacter();
  // The order is a priority: the unlock condition wins over the messages for the current member
  // and for character 27, and the general message is what remains.
  if (kind == kRefusalUnlockCondition) {
    char key[48];
    std::snprintf(key, sizeof(key), "SYS_PN_char_unlock_condition_%04d", chara);
    openDecision(key);
  } else if (mode_ == kModeTeamSetting && chara == currentMember_) {
    openDecision("SYS_MENU_2-2-2_dialog_mes_2");
  } else if (chara == kCharacter27 && hasStage_ &&
             (stateOf(kCharacter27) != HeroEntry::kLocked || stageValue27_ == 1)) {
    openDecision("SYS_MENU_2-2-1_dialog_mes_3");
  } else {
    openDecision("SYS_MENU_2-2-1_dialog_mes_1");
  }
}

// ------------------------------------------------------------------ queries

std::int32_t HeroCarouselController::indexOf(std::int32_t id) const {
  for (std::uint32_t i = 0; i < entries_.count(); ++i) {
    if (entries_[i].id == id) return static_cast<std::int32_t>(i);
  }
  return -1;
}

HeroEntry* HeroCarouselController::entryOf(std::int32_t id) {
  // The pointer goes into entries_, so it holds until setCharacters rebuilds the list.
  const std::int32_t i = indexOf(id);
  return i < 0 ? nullptr : &entries_[static_cast<std::uint32_t>(i)];
}

const HeroEntry* HeroCarouselController::entryOf(std::int32_t id) const {
  const std::int32_t i = indexOf(id);
  return i < 0 ? nullptr : &entries_[static_cast<std::uint32_t>(i)];
}

const HeroEntry* HeroCarouselController::cursorEntry() const {
  return cursor_ >= 0 && cursor_ < static_cast<std::int32_t>(entries_.count()) ? &entries_[static_cast<std::uint32_t>(cursor_)]
                                                                               : nullptr;
}

std::int32_t HeroCarouselController::cursorCharacter() const {
  const HeroEntry* entry = cursorEntry();
  return entry ? entry->id : -1;
}

std::int32_t HeroCarouselController::firstCharacter() const { return entries_.count() ? entries_[0].id : -1; }

bool HeroCarouselController::canConfirm() const {
  const HeroCarouselView* view = HeroCarouselView::getInstance();
  const HeroEntry* entry = cursorEntry();
  // Takes available cards alone, while isCursorSelectable refuses just locked ones, so a
  // restricted card can be selectable but not confirmable.
  return !fastScroll_ && !(view && view->isBusy()) && entry && entry->state == HeroEntry::kAvailable;
}

bool HeroCarouselController::isCursorSelectable() const {
  const HeroCarouselView* view = HeroCarouselView::getInstance();
  const HeroEntry* entry = cursorEntry();
  return !fastScroll_ && !(view && view->isBusy()) && entry && entry->state != HeroEntry::kLocked;
}

std::int32_t HeroCarouselController::stateOf(std::int32_t id) const {
  const HeroEntry* entry = entryOf(id);
  return entry ? entry->state : HeroEntry::kLocked;
}

void HeroCarouselController::setNewOf(std::int32_t id, bool isNew) {
  if (HeroEntry* entry = entryOf(id)) entry->isNew = isNew ? 1 : 0;
}

void HeroCarouselController::setStateOf(std::int32_t id, std::int32_t state) {
  if (HeroEntry* entry = entryOf(id)) entry->state = state;
}

void HeroCarouselController::setCursorToCharacter(std::int32_t id) {
  const std::int32_t i = indexOf(id);
  if (i < 0) return;
  // The former cursor is kept so that the next refreshCarousel clears the "new" mark there; this
  // method does not refresh the row itself.
  prevCursor_ = cursor_;
  cursor_ = i;
}

void HeroCarouselController::onCursorChanged(bool play) {
  const std::int32_t chara = cursorCharacter();
  if (HeroCarouselView* view = HeroCarouselView::getInstance()) view->highlightCard(chara);
  if (!play) return;
  playUiSound(kHeroCarouselControllerSoundSelect);
  if (mode_ != kModeHeroSelect) return;
  // voiceIds_ goes by playableCharaIndex, not by the place in entries_; a character beyond its end
  // plays no voice.
  const std::int32_t index = playableCharaIndex(chara);
  SoundManager* sound = SoundManager::getInstance();
  if (sound && index >= 0 && static_cast<std::uint32_t>(index) < voiceIds_.count()) {
    sound->playHeroVoice(kVoiceKind, chara, voiceIds_[static_cast<std::uint32_t>(index)], nullptr);
  }
}

// ------------------------------------------------------------------ team

void HeroCarouselController::setTeamMember(std::int32_t id, std::int32_t slot) {
  if (slot != 0 && slot != 1) return;
  teamMembers_[slot] = id;
  if (HeroCarouselView* view = HeroCarouselView::getInstance()) view->showTeamSlot(id, statusOf(id).lastValue, slot);
}

void HeroCarouselController::setTeamMemberByListIndex(std::int32_t id) {
  const HeroDB* db = HeroDB::getInstance();
  const std::int32_t index = db ? db->findCharaIndex(id) : -1;
  if (index == 0 || index == 1) setTeamMember(id, index);
}

void HeroCarouselController::updateDetail(const HeroDetailRecord& record) {
  const HeroEntry* entry = entryOf(cursorCharacter());
  // A locked character's record is replaced by an empty one, so its values do not reach the view;
  // with no entry under the cursor the record passes as given. detail_ is kept for refreshCarousel
  // to show again.
  detail_ = !entry || entry->state != HeroEntry::kLocked ? record : HeroDetailRecord{};
  if (HeroCarouselView* view = HeroCarouselView::getInstance()) view->showDetail(detail_);
}

bool HeroCarouselController::isCursorCharacter15Ready() const {
  const HeroCarouselView* view = HeroCarouselView::getInstance();
  const HeroEntry* entry = cursorEntry();
  return entry && entry->id == kCharacter15 && entry->state != HeroEntry::kLocked && slideTimer_.isEnd() && view &&
         view->isInState(1) && !view->isBusy();
}

// ------------------------------------------------------------------ states

void HeroCarouselController::statesFromSave(const UserSlotData& record) {
  for (HeroEntry& entry : entries_) {
    if (!UserSlotData::hasHeroRecord(entry.id)) {
      entry.state = HeroEntry::kLocked;
      entry.isNew = 0;
      continue;
    }
    const UnlockFlag flag = record.hero(entry.id).playable;
    entry.state = flag.isUnlocked() ? HeroEntry::kAvailable : HeroEntry::kLocked;
    entry.isNew = flag.isNew() ? 1 : 0;
  }
  lockHints_ = 1;
}

void HeroCarouselController::statesFromStage(const UserSlotData& unlocks, const StageRecord* stage, bool useUnlocks,
                                             bool useUnlocksFirst) {
  for (HeroEntry& entry : entries_) {
    const bool unlocked = UserSlotData::hasHeroRecord(entry.id) && unlocks.hero(entry.id).playable.isUnlocked();
    const std::int32_t fromUnlocks = unlocked ? HeroEntry::kAvailable : HeroEntry::kLocked;
    // The first source that applies decides: the save if useUnlocksFirst, then a stage value fixed
    // at 1, then the save if useUnlocks, then the stage's own value. With both flags false, a
    // fixed value of 0 and an own value of 1, the card is restricted; with no stage it is locked.
    if (useUnlocksFirst) {
      entry.state = fromUnlocks;
    } else if (stage && stage->fixedValueOf(entry.id) == 1) {
      entry.state = HeroEntry::kAvailable;
    } else if (useUnlocks) {
      entry.state = fromUnlocks;
    } else {
      entry.state = stage && stage->valueOf(entry.id) == 1 ? HeroEntry::kRestricted : HeroEntry::kLocked;
    }
  }
  lockHints_ = useUnlocks || useUnlocksFirst ? 1 : 0;
  hasStage_ = stage ? 1 : 0;
  stageValue27_ = stage ? stage->valueOf(kCharacter27) : 0;
}

void HeroCarouselController::markSeen(UserSlotData& record) const {
  for (std::uint32_t i = 0; i < entries_.count(); ++i) {
    const HeroEntry& entry = entries_[i];
    if (!UserSlotData::hasHeroRecord(entry.id)) continue;
    UnlockFlag& flag = record.hero(entry.id).playable;
    // Stores as seen the marks already cleared in this list, plus the one under the cursor, which
    // would otherwise wait until the cursor leaves or the card is confirmed.
    if (flag.isNew() && (!entry.isNew || static_cast<std::int32_t>(i) == cursor_)) flag.markSeen();
  }
}

// Follows entries_, so it has to be called after the list is set. Without the difficulty database
// the level is 1.
void HeroCarouselController::setStatusRecords(const UserSlotData& record) {
  statusRecords_.clear();
  if (entries_.count()) statusRecords_.reserve(entries_.count());
  for (const HeroEntry& entry : entries_) {
    HeroStatusRecord status;
    status.id = entry.id;
    status.experience = record.experience(entry.id);
    const DifficultyDB* levels = DifficultyDB::getInstance();
    status.level = levels ? levels->levelFromExp(status.experience) : 1;
    status.value = record.bondLevel(entry.id);
    status.lastValue = record.sortieCount(entry.id);
    statusRecords_.push(status);
  }
}

void HeroCarouselController::setStatusRecords(const MenuUserData& data) {
  statusRecords_.clear();
  if (data.heroes.count()) statusRecords_.reserve(data.heroes.count());
  for (const MenuHeroRecord& hero : data.heroes) {
    HeroStatusRecord status;
    status.id = hero.id;
    status.level = getLevelFromExp(hero.experience);
    status.value = hero.bondLevel;
    status.experience = hero.experience;
    status.lastValue = hero.sortieCount;
    statusRecords_.push(status);
  }
}

const HeroStatusRecord& HeroCarouselController::statusOf(std::int32_t id) const {
  for (const HeroStatusRecord& status : statusRecords_) {
    if (status.id == id) return status;
  }
  return kDefaultStatus;
}

void HeroCarouselController::setVoiceIds(const std::int32_t* ids, std::int32_t count) {
  voiceIds_.clear();
  if (count > 0) voiceIds_.reserve(static_cast<std::uint32_t>(count));
  for (std::int32_t i = 0; ids && i < count; ++i) voiceIds_.push(ids[i]);
}

// ------------------------------------------------------------------ layout

std::int32_t HeroCarouselController::widthA(std::int32_t id) {
  // Widths count slots. The fill methods use width A for the card they step away from and width B
  // for the neighbour being placed. The values are odd, so width / 2 is the reach on either side
  // of the card's centre slot: 5 gives 2, 3 gives 1 and 1 gives 0.
  switch (id) {
    case 13:
    case 29:
    case 30:
      return 5;
    case 14:
    case 23:
    case 28:
      return 3;
    default:
      return 1;
  }
}

std::int32_t HeroCarouselController::widthB(std::int32_t id) {
  switch (id) {
    case 13:
    case 14:
    case 23:
    case 28:
    case 29:
    case 30:
      return 3;
    default:
      return 1;
  }
}

std::int32_t HeroCarouselController::widthAAt(std::int32_t i) const {
  const HeroEntry& entry = entries_[static_cast<std::uint32_t>(i)];
  // A locked card takes one slot, whatever its character.
  return entry.state == HeroEntry::kLocked ? 1 : widthA(entry.id);
}

std::int32_t HeroCarouselController::widthBAt(std::int32_t i) const {
  const HeroEntry& entry = entries_[static_cast<std::uint32_t>(i)];
  return entry.state == HeroEntry::kLocked ? 1 : widthB(entry.id);
}

void HeroCarouselController::refreshCarousel() {
  layoutSlots();
  HeroCarouselView* view = HeroCarouselView::getInstance();
  if (view) {
    const HeroEntry* entry = cursorEntry();
    if (entry && entry->state == HeroEntry::kLocked) {
      view->showDetailText(ovn::crc32String("SYS_PN_char_name_short_9999"));
    } else {
      view->showStatus(statusOf(entry ? entry->id : -1));
    }
  }
  if (prevCursor_ >= 0 && prevCursor_ < static_cast<std::int32_t>(entries_.count())) {
    // The cursor has just left this card, so it no longer counts as new.
    entries_[static_cast<std::uint32_t>(prevCursor_)].isNew = 0;
  }
  if (view && mode_ == kModeTeamSetting) view->showDetail(detail_);
}

void HeroCarouselController::layoutSlots() {
  // The timer restarts with each layout, so a move made during a slide starts from the row it was
  // heading for, not from where the cards stood on screen.
  slideTimer_.duration = kSlideSeconds;
  slideTimer_.reset();
  // Copied in place: the slots keep their arrays from frame to frame.
  for (std::uint32_t n = 0; n < kSlots; ++n) {
    prevSlots_[n] = slots_[n];
    slots_[n] = HeroEntry{};
  }
  // An empty list (or a cursor it no longer holds) shows nothing.
  if (!cursorEntry()) return;
  slots_[kCentreSlot] = entries_[static_cast<std::uint32_t>(cursor_)];
  fillRightSlots();
  fillLeftSlots();
}

void HeroCarouselController::fillRightSlots() {
  const std::int32_t count = static_cast<std::int32_t>(entries_.count());
  std::int32_t i = cursor_;
  std::int32_t s = kCentreSlot;
  // Each pass moves s on by one slot or more, so at most kSlots passes.
  for (std::int32_t pass = 0; pass < kSlots; ++pass) {
    // Slot 6 is stepped over. With cards of width 1, s goes 5, 6, 7, and the neighbours land on
    // slots 7, 8, 9 and 10. A cursor card of width 5 reaches two slots further, and its neighbour
    // of width 1 lands on 9.
    if (s + 1 == kGapRight) s = kGapRight;
    // The list wraps, so a short one repeats: a list of one card fills both sides with that card.
    const std::int32_t j = i + 1 >= count ? 0 : i + 1;
    // Character 23 counts as one slot wide on its right; fillLeftSlots makes the matching shift
    // when 23 is placed on the left.
    const std::int32_t w = entries_[static_cast<std::uint32_t>(i)].id == kWideLeftNeighbour ? 1 : widthAAt(i);
    s = s + 1 + w / 2;
    if (s > kLastSlot) return;
    if (s == kLastSlot) {
      // The end slot takes a neighbour one slot wide and stays empty for a wider one; the row ends
      // here either way.
      if (widthBAt(j) == 1) slots_[static_cast<std::uint32_t>(s)] = entries_[static_cast<std::uint32_t>(j)];
      return;
    }
    const std::int32_t v = widthBAt(j);
    // Two wide cards side by side share a slot: a cursor card of width 5 brings s to 9, a
    // neighbour of width 3 takes it back to 8 and then on to its centre, 9. Without this step the
    // centre would be 10.
    if (w > 2 && v > 2) --s;
    s += v / 2;
    if (s > kLastSlot) return;
    slots_[static_cast<std::uint32_t>(s)] = entries_[static_cast<std::uint32_t>(j)];
    i = j;
  }
}

void HeroCarouselController::fillLeftSlots() {
  const std::int32_t count = static_cast<std::int32_t>(entries_.count());
  const HeroEntry* wide = entryOf(kWideLeftNeighbour);
  const bool wideUnlocked = !wide || wide->state != HeroEntry::kLocked;
  std::int32_t i = cursor_;
  std::int32_t s = kCentreSlot;
  // Mirrors fillRightSlots towards slot 0 and steps over slot 4, so cards of width 1 land on 3, 2,
  // 1 and 0.
  for (std::int32_t pass = 0; pass < kSlots; ++pass) {
    if (s - 1 == kGapLeft) s = kGapLeft;
    const std::int32_t j = i - 1 < 0 ? count - 1 : i - 1;
    const std::int32_t w = widthAAt(i);
    s = s - 1 - w / 2;
    if (s < 0) return;
    if (s == 0) {
      if (widthBAt(j) == 1) slots_[0] = entries_[static_cast<std::uint32_t>(j)];
      return;
    }
    const std::int32_t v = widthBAt(j);
    // One shift is made even if both reasons hold. Next to a cursor card of width 1, s is 3; an
    // unlocked 23 of width 3 moves it to 4 and ends centred on 3, where another card of that width
    // would end on 2.
    if ((w > 2 && v > 2) || (entries_[static_cast<std::uint32_t>(j)].id == kWideLeftNeighbour && wideUnlocked)) ++s;
    s -= v / 2;
    if (s < 0) return;
    slots_[static_cast<std::uint32_t>(s)] = entries_[static_cast<std::uint32_t>(j)];
    i = j;
  }
}

bool HeroCarouselController::inSlots(const ovn::SimpleVector<HeroEntry>& slots, std::int32_t id) const {
  return slotHolding(slots, id) >= 0;
}

std::int32_t HeroCarouselController::slotHolding(const ovn::SimpleVector<HeroEntry>& slots, std::int32_t id) const {
  // Empty slots carry a negative id, so a negative id is refused here; otherwise an unset team
  // member could match an empty slot.
  if (id < 0) return -1;
  for (std::uint32_t n = 0; n < slots.count(); ++n) {
    if (slots[n].id == id) return static_cast<std::int32_t>(n);
  }
  return -1;
}

void HeroCarouselController::scheduleReleases() {
  for (HeroEntry& entry : entries_) {
    // Takes the entries outside both rows, whether or not they were shown, so releaseCard can be
    // called again for a card released before. A countdown already running is not restarted.
    if (entry.releaseCountdown < 0 && !inSlots(prevSlots_, entry.id) && !inSlots(slots_, entry.id)) {
      entry.releaseCountdown = kReleaseFrames;
    }
  }
}

// ------------------------------------------------------------------ cards

void HeroCarouselController::updateCards(float dt) {
  HeroCarouselView* view = HeroCarouselView::getInstance();
  if (view) {
    for (const HeroEntry& card : slots_) {
      if (card.id >= 0) view->updateCard(card.id, dt);
      if (mode_ == kModeTeamSetting) {
        view->setTeamMark(card.id, card.id >= 0 && (card.id == teamMembers_[0] || card.id == teamMembers_[1]));
      }
    }
  }
  // placeCards reads this timer but does not advance it, so the slide moves on through this call,
  // even without a view.
  slideTimer_.update(dt);
}

HeroCarouselPlace HeroCarouselController::placeAt(std::int32_t layout, std::int32_t slot) const {
  const ovn::SimpleVector<HeroCarouselPlace>& places = layout ? slotPlacesB_ : slotPlacesA_;
  if (slot < 0 || static_cast<std::uint32_t>(slot) >= places.count()) {
    HeroCarouselPlace place;
    place.slot = slot;
    return place;
  }
  return places[static_cast<std::uint32_t>(slot)];
}

HeroCarouselPlace HeroCarouselController::between(const HeroCarouselPlace& from, const HeroCarouselPlace& to) const {
  const float t = slideTimer_.getRate();
  // Starting from a copy of to keeps its other fields; position and scale are mixed linearly: x
  // from 100 to 300 at rate 0.25 gives 150.
  HeroCarouselPlace at = to;
  at.x = from.x + (to.x - from.x) * t;
  at.y = from.y + (to.y - from.y) * t;
  at.scaleX = from.scaleX + (to.scaleX - from.scaleX) * t;
  at.scaleY = from.scaleY + (to.scaleY - from.scaleY) * t;
  return at;
}

HeroCarouselPlace HeroCarouselController::cardPlace(std::int32_t layout, std::int32_t fromSlot,
                                                    std::int32_t toSlot) const {
  // At rest a card stands on its new slot; in fast scrolling it stands on its former slot and
  // jumps with the next step; otherwise it slides between the two.
  if (!sliding_) return placeAt(layout, toSlot);
  if (fastScroll_) return placeAt(layout, fromSlot);
  return between(placeAt(layout, fromSlot), placeAt(layout, toSlot));
}

HeroCarouselTint HeroCarouselController::tintOf(std::int32_t state, bool centre) {
  switch (state) {
    case HeroEntry::kLocked:
      return centre ? HeroCarouselTint{1.0f, 1.0f, 1.0f, 1.0f} : HeroCarouselTint{0.6f, 0.6f, 0.7f, 1.0f};
    case HeroEntry::kRestricted:
      return HeroCarouselTint{0.4f, 0.4f, 0.5f, 1.0f};
    default:
      return centre ? HeroCarouselTint{1.0f, 1.0f, 1.0f, 1.0f} : HeroCarouselTint{0.8f, 0.8f, 0.9f, 1.0f};
  }
}

void HeroCarouselController::drawMoving(HeroCarouselView* view, const HeroEntry& entry, const HeroCarouselPlace& at,
                                        bool layoutB) {
  const HeroCarouselTint tint = tintOf(entry.state, false);
  if (entry.state == HeroEntry::kLocked) {
    view->drawLockedMovingCard(entry.id, at, tint, layoutB);
  } else {
    view->drawMovingCard(entry.id, at, tint, layoutB, entry.state == HeroEntry::kAvailable ? 1 : 0);
  }
}

void HeroCarouselController::placeCards(float) {
  if (!isViewReady()) return;
  HeroCarouselView* view = HeroCarouselView::getInstance();
  const bool layoutB = view && view->isPlayingInOrOut();
  const std::int32_t layout = layoutB ? 1 : 0;
  if (view) {
    // 1. Cards that left the row slide out towards the end on their side.
    if (sliding_ && slideTimer_.elapsed < slideTimer_.duration) {
      for (std::uint32_t n = 0; n < kSlots; ++n) {
        const HeroEntry& old = prevSlots_[n];
        if (old.id < 0 || inSlots(slots_, old.id)) continue;
        const HeroEntry* live = entryOf(old.id);
        if (!live || live->releaseCountdown >= 0) continue;
        const std::int32_t from = static_cast<std::int32_t>(n);
        drawMoving(view, *live, cardPlace(layout, from, endSlotOf(from)), layoutB);
      }
    }
    // 2. The row's cards, from where they were to their own slot.
    for (std::uint32_t n = 0; n < kSlots; ++n) {
      const HeroEntry& card = slots_[n];
      if (card.id < 0) continue;
      // State and countdown come from the live entry, as the slot's copy dates from the last
      // layoutSlots. While a release countdown runs the card is not drawn, even if it is back in
      // the row.
      const HeroEntry* live = entryOf(card.id);
      if (!live || live->releaseCountdown >= 0) continue;
      const std::int32_t to = static_cast<std::int32_t>(n);
      const std::int32_t was = slotHolding(prevSlots_, card.id);
      // A card that was not in the former row enters from the end on its side: new in slot 8, it
      // comes from slot 10.
      const std::int32_t from = was >= 0 ? was : endSlotOf(to);
      const HeroCarouselPlace at = cardPlace(layout, from, to);
      // In fast scrolling the cards stand on their former slots, so the centre card is the one
      // that was there before the move.
      const bool centre = fastScroll_ ? was >= 0 && positionOf(was) == kCentreSlot : positionOf(to) == kCentreSlot;
      if (!centre) {
        drawMoving(view, *live, at, layoutB);
      } else if (live->state == HeroEntry::kLocked) {
        const HeroDB* db = HeroDB::getInstance();
        view->drawLockedCard(live->id, db ? db->findTextRecord(live->id, 0) : nullptr, placeAt(layout, to));
      } else {
        view->drawCard(live->id, live->state == HeroEntry::kAvailable ? 1 : 0, at, tintOf(live->state, true));
      }
    }
    // 3. Team markers follow their characters; "new" markers in the gallery.
    if (mode_ == kModeTeamSetting) {
      for (std::int32_t k = 0; k < 2; ++k) {
        const std::int32_t to = slotHolding(slots_, teamMembers_[k]);
        if (to < 0) continue;
        const std::int32_t was = slotHolding(prevSlots_, teamMembers_[k]);
        view->placeTeamMarker(k, cardPlace(layout, was >= 0 ? was : endSlotOf(to), to));
      }
    } else if (mode_ == kModeGallery) {
      for (const HeroEntry& entry : entries_) {
        if (!entry.isNew) continue;
        const std::int32_t to = slotHolding(slots_, entry.id);
        if (to < 0) continue;
        const std::int32_t was = slotHolding(prevSlots_, entry.id);
        view->placeNewMarker(entry.id, cardPlace(layout, was >= 0 ? was : endSlotOf(to), to));
      }
    }
  }
  // 4. The slide's end: the row stands where it is, and the cards it no
  // longer shows are released a few frames on.
  if (sliding_ && slideTimer_.duration - slideTimer_.elapsed <= kEpsilon) {
    sliding_ = 0;
    fastScroll_ = 0;
    // The rows are made equal before scheduleReleases, which would otherwise spare the cards of
    // the former row.
    for (std::uint32_t n = 0; n < kSlots; ++n) prevSlots_[n] = slots_[n];
    scheduleReleases();
  }
  // 5. Release countdowns.
  for (HeroEntry& entry : entries_) {
    if (entry.releaseCountdown <= 0) continue;
    // -1 is the idle value. A countdown of 2 goes to 1 in one call and to 0 in the next, where the
    // card is released. One started at the slide's end just above loses its first frame in the
    // same call.
    if (--entry.releaseCountdown == 0) {
      if (view) view->releaseCard(entry.id, entry.state == HeroEntry::kLocked);
      entry.releaseCountdown = -1;
    }
  }
}

}  // namespace vask
