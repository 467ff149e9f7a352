/*
 * Drives the partner choice as a small state machine around the card carousel. Loading copies what
 * the page needs out of the working data, handleInput moves mode_ on the player's keys, and
 * execute ends the modes that wait for an animation. A choice stays in decidedId_ and supportIds_
 * until saveToUserData writes it back and posts the change, so leaving without a choice alters
 * nothing. The hint locks and their shared counter run beside the modes and only block input.
 */
#include "game/basecamp/pages/basecamp_hero_select.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "engine/app/message/message_send.h"
#include "engine/core/name_id.h"
#include "game/basecamp/basecamp_menu_task.h"
#include "game/basecamp/basecamp_task.h"
#include "game/basecamp/data/basecamp_data.h"
#include "game/basecamp/views/d2a_hero_select_controller.h"
#include "game/menu/overlay/d2a_scroll_info.h"
#include "game/menu/pause/battle/ingame_pause_pages.h"
#include "game/save/playable_chara.h"
#include "game/sound/sound_manager.h"
#include "game/ui/common_dialog.h"
#include "game/ui/ui_layout_utility.h"
#include "game/database/difficulty_db.h"
#include "game/database/kizuna_level_db.h"
#include "game/ui/menu_input.h"

namespace vask {
namespace {

constexpr std::int32_t kHeroSelectCategorySystem = 1;
constexpr std::int32_t kCategoryTutorial = 32;
constexpr std::int32_t kHeroSelectSoundSelect = 6;
constexpr std::int32_t kHeroSelectSoundCancel = 7;
constexpr std::int32_t kSoundWarn = 8;
constexpr std::int32_t kMenuKeyDetail = 3;
// The hold counts calls of stepActive, not seconds: one request adds kHoldStep, and the total is
// capped at kHoldMax.
constexpr std::int32_t kHoldStep = 5;
constexpr std::int32_t kHoldMax = 10;
constexpr std::int32_t kDetailIn = 0;
constexpr std::int32_t kDetailOut = 2;
constexpr std::int32_t kDetailKeyHelp = 3;

D2aHeroSelectController* heroSelectView() { return D2aHeroSelectController::getInstance(); }

// Without the base task a hint counts as not shown, so askHint still posts it and the lock then
// ends by its counter alone.
bool hintShown(std::int32_t hint) {
  const BasecampTask* camp = BasecampTask::getInstance();
  return camp && camp->isTutorialUnlocked(hint);
}

}  // namespace

// Sets the state of each card from ownership and, when the base exists, from its rule. For
// example, an owned hero the base refuses becomes kRestricted, while a hero not owned but let in
// becomes kAvailable.
void markHeroCards(HeroCarouselController& carousel, const BasecampData& data) {
  const BasecampTask* camp = BasecampTask::getInstance();
  for (const HeroEntry& entry : carousel.entries()) {
    const MenuHeroRecord& hero = data.menuData.findHero(entry.id);
    // findHero yields a record even for an id it does not hold, so the id must match before the
    // unlock flag means anything.
    const bool owned = hero.id == entry.id && hero.unlocked.isUnlocked();
    std::int32_t state = owned ? HeroEntry::kAvailable : HeroEntry::kLocked;
    // The base's rule: a stage may fix a hero the record does not own, and
    // keep an owned one out.
    if (camp) state = camp->isHeroAvailable(entry.id) ? HeroEntry::kAvailable : owned ? HeroEntry::kRestricted : HeroEntry::kLocked;
    carousel.setStateOf(entry.id, state);
  }
  carousel.setLockHints(true);
}

BasecampHeroSelect::BasecampHeroSelect(ovn::TaskBase* parent) : BasecampPageBase(parent, "BasecampHeroSelect", kPageId) {
  // The allocation may yield null. The page then works without the window: isLoaded does not wait
  // for it and openDetail falls back to browsing.
  detail_ = new (std::nothrow) D2aPausePlayerDetail();
  // The detail window opens over the carousel, whose stands, cards and
  // arrows stand at depths down to -5000 on the menu's layer: masked, the
  // window takes layer 30 above them.
  if (detail_) detail_->setMasked(true);
  // May also stay null; loading then skips the records, and detailRecord returns null for any
  // index.
  detailRecords_.reset(new (std::nothrow) HeroDetailRecord[kPlayableCharaCount]);
  D2aHeroSelectController::createInstance(this);
}

BasecampHeroSelect::~BasecampHeroSelect() {
  delete detail_;
  detail_ = nullptr;
}

bool BasecampHeroSelect::isLoaded() {
  if (detail_ && !detail_->isLoaded()) return false;
  return BasecampPageBase::isLoaded();
}

// ------------------------------------------------------------------ data

void BasecampHeroSelect::loadFromUserData(BasecampData& data) {
  BasecampPageBase::loadFromUserData(data);
  markHeroCards(carousel_, data);
  // The record's random bits are the voice variant of each playable
  // character.
  for (std::int32_t i = 0; i < kPlayableCharaCount; ++i) {
    // A record with fewer random bits than playable characters gives the rest variant 0.
    voiceVariants_[i] = static_cast<std::uint32_t>(i) < data.randomBits.count() ? data.randomBits[static_cast<std::uint32_t>(i)] : 0;
  }
  carousel_.setStatusRecords(data.menuData);
  carousel_.setVoiceIds(voiceVariants_, kPlayableCharaCount);
  supportIds_[0] = data.supports[0];
  supportIds_[1] = data.supports[1];
  // With no decided hero, saveToUserData returns at once, so a choice from an earlier visit cannot
  // be written again.
  decidedId_ = -1;
  const kizunaLevelDB* bonds = kizunaLevelDB::getInstance();
  for (std::int32_t i = 0; detailRecords_ && i < kPlayableCharaCount; ++i) {
    HeroDetailRecord& record = detailRecords_[i];
    const MenuHeroRecord& hero = data.menuData.findHero(playableCharaIdAt(i));
    record.items = data.menuData.itemSlots;
    for (std::int32_t pair = 0; pair < kLoadoutPairCount; ++pair) record.circuit.pairs[pair] = hero.equipment.pairs[pair];
    record.circuit.bondLevel = hero.bondLevel;
    record.circuit.bondValue = hero.iskillShownLevel;
    // The open value follows from the bond level through the bond table; the hero's own openSlots
    // serves only when that table is absent.
    record.circuit.openValue = bonds ? bonds->pointsForLevel(hero.bondLevel) : hero.equipment.openSlots;
    record.level = getLevelFromExp(hero.experience);
    record.sorties = hero.sortieCount;
    for (std::uint32_t skill = 0; skill < 4; ++skill) {
      // A set of fewer than four skills is filled up with 0, so no id from an earlier load stays
      // in the record.
      record.skills[skill] = skill < hero.activeSkills.count() ? hero.activeSkills[skill] : 0;
    }
  }
  if (!detail_) return;
  detail_->setResources(data.qp, data.menuData.materials);
  const std::int32_t dress = data.menuData.equippedDress;
  // An equipped dress outside the table skips the block, and the panel gets no dress values from
  // this load.
  if (dress >= 0 && dress < MenuUserData::kDressCount) {
    std::int32_t values[D2aPausePlayerDetail::kDressValues] = {};
    // The copy below takes the dress's raw bytes as int32 values, so both arrays must have the
    // same size; changing either one stops the build here.
    static_assert(sizeof values == sizeof data.menuData.dresses[0].bytes);
    std::memcpy(values, data.menuData.dresses[dress].bytes, sizeof values);
    detail_->setDress(values);
  }
}

const BasecampHeroSelect::HeroDetailRecord* BasecampHeroSelect::detailRecord(std::int32_t index) const {
  return detailRecords_ && index >= 0 && index < kPlayableCharaCount ? &detailRecords_[index] : nullptr;
}

void BasecampHeroSelect::saveToUserData(BasecampData& data) {
  // Only modes 1 and 2 pass. The range test relies on kModeDecided and kModeLeaving being
  // neighbours in the enum, so a new mode must not be put between them.
  if (decidedId_ == -1 || mode_ < kModeDecided || mode_ > kModeLeaving) return;
  data.menuData.partner = decidedId_;
  const std::int32_t index = playableCharaIndex(decidedId_);
  if (index >= 0 && static_cast<std::uint32_t>(index) < data.randomBits.count()) {
    std::int32_t& variant = data.randomBits[static_cast<std::uint32_t>(index)];
    // Flips the stored variant: 0 becomes 1, anything else becomes 0. The voice already played in
    // decideHero used the page's own copy, taken before this flip.
    variant = variant == 0 ? 1 : 0;
  }
  data.supports[0] = supportIds_[0];
  data.supports[1] = supportIds_[1];
  // The posts read partner, supports and costumes back from data, so they must follow the writes
  // above.
  postPartnerChanged(data);
  postSupportsChanged(data);
}

// Expects data.menuData.partner to hold the new partner already, since both the id and the costume
// are looked up from it.
void postPartnerChanged(const BasecampData& data) {
  message::appendData partner;
  partner.intsB.push(data.menuData.partner);
  partner.intsA.push(data.menuData.findHero(data.menuData.partner).costume);
  message::sendMessage({kHeroSelectCategorySystem, BasecampHeroSelect::kCodePartner, 0}, 1, false, partner);
}

void postSupportsChanged(const BasecampData& data) {
  message::appendData supports;
  // Both slots are sent in order, a freed one as -1, so the position in the lists tells the slot.
  for (const std::int32_t id : data.supports) {
    supports.intsB.push(id);
    supports.intsA.push(data.menuData.findHero(id).costume);
  }
  message::sendMessage({kHeroSelectCategorySystem, BasecampHeroSelect::kCodeSupports, 0}, 1, false, supports);
}

// ------------------------------------------------------------------ states

void BasecampHeroSelect::open() {
  BasecampPageBase::open();
  carousel_.setCursorToCharacter(heroId_);
  if (D2aHeroSelectController* screen = heroSelectView()) {
    screen->setSupportVisible(false);
    screen->setSortieMarkVisible(true);
  }
  carousel_.attachView();
  mode_ = kModeBrowse;
}

void BasecampHeroSelect::activate() {
  BasecampPageBase::activate();
  const BasecampTask* camp = BasecampTask::getInstance();
  // The lock is set only when askHint really posted the request; a hint already shown leaves the
  // input free.
  if (camp && camp->isFreeSelectionAllowed() && askHint(kOpenHint)) {
    openHintLock_ = 1;
    holdInput();
  }
}

void BasecampHeroSelect::startClose() {
  BasecampPageBase::startClose();
  // Covers a player who confirms character 15 before execute asked for its hint; askHint does
  // nothing when the base has shown it.
  if (decidedId_ == kHintCharacter) askHint(kCardHint);
  carousel_.closeView();
}

void BasecampHeroSelect::close() {
  BasecampPageBase::close();
  carousel_.resetView();
}

// Keeps the page in its opening state while the shared screen still plays its entry; without a
// screen the base step runs at once.
void BasecampHeroSelect::stepOpening(float dt) {
  if (const D2aHeroSelectController* screen = heroSelectView();
      screen && screen->isScreenState(D2aObjSimpleInLoopOut2::kIn)) {
    return;
  }
  BasecampPageBase::stepOpening(dt);
}

// The counterpart of stepOpening: the page does not finish closing while the screen still plays
// its exit.
void BasecampHeroSelect::stepWaitClose(float dt) {
  if (const D2aHeroSelectController* screen = heroSelectView();
      screen && screen->isScreenState(D2aObjSimpleInLoopOut2::kOut)) {
    return;
  }
  BasecampPageBase::stepWaitClose(dt);
}

void BasecampHeroSelect::stepActive(float dt) {
  // One counter serves both locks. A hold of 5 runs 4, 3, 2, 1, 0, -1 and so ends on the sixth
  // step, unless the base reports the hint as shown earlier. This keeps a hint that never appears
  // from blocking the page for good.
  if (openHintLock_ || cardHintLock_) --holdCount_;
  if (openHintLock_ && (hintShown(kOpenHint) || holdCount_ < 0)) {
    openHintLock_ = 0;
    holdCount_ = 0;
  }
  if (cardHintLock_ && (hintShown(kCardHint) || holdCount_ < 0)) {
    cardHintLock_ = 0;
    holdCount_ = 0;
    // Undoes the show(false) that execute made when it asked for the card hint.
    if (detail_) detail_->show(true);
  }
  BasecampPageBase::stepActive(dt);
}

std::int32_t BasecampHeroSelect::getNextPage() {
  const BasecampMenuTask* menu = BasecampMenuTask::getInstance();
  return menu ? menu->getReturnTopPage() : MenuTaskBase::kLeaveLevel;
}

bool BasecampHeroSelect::isInputAllowed() {
  return BasecampPageBase::isInputAllowed() && !openHintLock_ && !cardHintLock_;
}

// ------------------------------------------------------------------ frame

void BasecampHeroSelect::execute(float dt) {
  if (!isRunning()) return;
  carousel_.updateCards(dt);
  // cardHintAsked_ is not cleared again, so this branch asks at most once in the page's life, even
  // if the hold ran out before the base marked the hint as shown.
  if (!cardHintLock_ && !cardHintAsked_ && carousel_.isCursorCharacter15Ready() &&
      carousel_.stateOf(kHintCharacter) == HeroEntry::kAvailable && askHint(kCardHint)) {
    cardHintLock_ = 1;
    cardHintAsked_ = 1;
    holdInput();
    if (detail_) detail_->show(false);
  }
  BasecampPageBase::execute(dt);
  if (detail_) detail_->update(dt);
  if (mode_ == kModeDecided) {
    const D2aHeroSelectController* screen = heroSelectView();
    // The page leaves only after the screen's decide animation, or at once without a screen.
    // Moving to kModeLeaving keeps the next page from being set again on later frames.
    if (!screen || !screen->isDeciding()) {
      mode_ = kModeLeaving;
      nextPageId_ = getNextPage();
    }
  } else if (mode_ == kModeDetailClosing) {
    if (!detail_ || detail_->isClosed()) {
      // openDetail replaced the key help, so the page's own help, found through its page number,
      // returns once the window is fully closed.
      if (D2AScrollInfo* help = D2AScrollInfo::getInstance()) {
        const MenuNumber number = menuIdToNumber(pageId_);
        help->setKeyHelp({number.level[0], number.level[1], number.level[2], number.level[3]});
      }
      mode_ = kModeBrowse;
    }
  }
}

void BasecampHeroSelect::draw(float dt) {
  if (!isActive()) return;
  carousel_.placeCards(dt);
  if (detail_) detail_->draw(dt);
}

// Adds to a hold still running: from 0 the count becomes 5, from 3 it becomes 8, and from 8 it
// stops at 10 rather than 13.
void BasecampHeroSelect::holdInput() { holdCount_ = std::min(std::max(holdCount_, 0) + kHoldStep, kHoldMax); }

bool BasecampHeroSelect::askHint(std::int32_t hint) {
  if (hintShown(hint)) return false;
  message::postMessageFloatBool({kCategoryTutorial, kCodeTutorialRequest, 0}, 1, false, hint, true);
  return true;
}

// ------------------------------------------------------------------ input

void BasecampHeroSelect::handleInput() {
  switch (mode_) {
    case kModeBrowse: {
      MenuPageBase::handleInput();
      // The base handler may have begun to leave; the carousel must not take a confirm in that
      // same frame.
      if (nextPageId_ != -1 || isBusy()) return;
      carousel_.update();
      if (carousel_.isConfirmed()) {
        const std::int32_t chara = carousel_.cursorCharacter();
        if (chara == supportIds_[0] || chara == supportIds_[1]) {
          playUiSound(kSoundWarn);
          openYesNoDialog(ovn::crc32String(kSupportQuestion), true, 0, false, 0);
          mode_ = kModeQuestion;
          return;
        }
        decideHero(chara);
        return;
      }
      const D2aHeroSelectController* screen = heroSelectView();
      // A restricted card may be looked at though the stage keeps the hero out; only locked cards
      // refuse the detail.
      if (isMenuKeyTriggered(kMenuKeyDetail) && carousel_.stateOf(carousel_.cursorCharacter()) != HeroEntry::kLocked &&
          !(screen && screen->isDeciding())) {
        playUiSound(kHeroSelectSoundSelect);
        openDetail();
      }
      return;
    }
    case kModeDetail:
      if (!detail_) {
        mode_ = kModeBrowse;
        return;
      }
      if (isMenuKeyTriggered(kMenuKeyDetail) || isMenuKeyTriggered(kMenuKeyCancel)) {
        playUiSound(kHeroSelectSoundCancel);
        detail_->setState(kDetailOut);
        mode_ = kModeDetailClosing;
      }
      return;
    case kModeQuestion:
      if (isAnyDialogOpen()) return;
      if (getDialogResult(0) == kDialogResultYes) {
        const std::int32_t chara = carousel_.cursorCharacter();
        // Frees the slot in the page's copy alone; the working data changes in saveToUserData. For
        // example, supports {7, 12} with 12 chosen become {7, -1}.
        for (std::int32_t& support : supportIds_) {
          if (support == chara) {
            support = -1;
            break;
          }
        }
        decideHero(chara);
      } else {
        mode_ = kModeBrowse;
      }
      return;
    default:
      return;
  }
}

// Shared end of both ways to choose, directly or after the question. It only records the choice
// and starts the animation and sounds; execute then waits for the screen.
void BasecampHeroSelect::decideHero(std::int32_t chara) {
  mode_ = kModeDecided;
  decidedId_ = chara;
  if (D2aHeroSelectController* screen = heroSelectView()) screen->decide(chara);
  playUiSound(kHeroSelectSoundSelect);
  const std::int32_t index = playableCharaIndex(chara);
  // The index also selects the voice variant, so a character outside the playable table is decided
  // without a voice.
  if (SoundManager* sound = SoundManager::getInstance(); sound && index >= 0 && index < kPlayableCharaCount) {
    sound->playHeroVoice(kVoiceKind, chara, voiceVariants_[index], nullptr);
  }
}

void BasecampHeroSelect::openDetail() {
  mode_ = kModeDetail;
  if (!detail_) {
    mode_ = kModeBrowse;
    return;
  }
  const std::int32_t chara = carousel_.cursorCharacter();
  detail_->setState(kDetailIn);
  // A character outside the playable table shows an empty record.
  static const HeroDetailRecord kEmpty{};
  // A null result also comes from a failed allocation of the records, and the empty record covers
  // that case too.
  const HeroDetailRecord* found = detailRecord(playableCharaIndex(chara));
  const HeroDetailRecord& record = found ? *found : kEmpty;
  detail_->setCircuit(record.items, record.circuit, chara);
  detail_->setSkills(record.skills);
  detail_->setCharacter(chara, record.level);
  detail_->setBondLevel(record.circuit.bondLevel);
  detail_->refresh();
  if (D2AScrollInfo* help = D2AScrollInfo::getInstance()) help->setKeyHelpByKind(kDetailKeyHelp);
}

}  // namespace vask
