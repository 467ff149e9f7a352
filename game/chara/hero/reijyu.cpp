/*
 * Runs a hero's command-spell menu: it works out which options can be used, lets the player pick
 * one, carries it out and keeps the count of strokes left. open() tests whether the menu may come
 * up and fills the options; update() then steps menuState_ through input, choice, use and effect.
 * close() only starts the closing, and a later update() reaches finishClosing(), which lifts the
 * pause. The views are optional, so the waits treat a missing view as already done. The counter
 * display has its own steps and is hidden when the menu opens.
 */
#include "game/chara/hero/reijyu.h"

#include <numbers>

#include "engine/app/color_fade_task.h"
#include "engine/app/cpad.h"
#include "engine/app/message/message_send.h"
#include "engine/core/name_id.h"
#include "game/actor/actor_manager.h"
#include "game/chara/hero/hero.h"
#include "game/chara/hero/state/hero_down_states.h"
#include "game/database/running_stage.h"
#include "game/database/stage_data.h"
#include "game/database/voice_data_db.h"
#include "game/event/event2d/event2d_tutorial.h"
#include "game/net/net_task.h"
#include "game/sound/sound_stream.h"
#include "game/stage/battle_state.h"
#include "game/stage/pause_task.h"
#include "game/stage/step_echo.h"
#include "game/ui/common_dialog.h"
#include "game/ui/menu_input.h"

namespace vask {
namespace {

// The menu machine's states.
enum MenuState : std::int32_t {
  // The order of the values matters: update() compares with kMenuClosing to tell whether a fade or
  // a hold may still ask for a close.
  kClosed = 0,
  kOpening = 1,
  kWaitOpen = 2,
  kMenuInput = 3,
  kOptionChosen = 4,
  kWarpListOpen = 5,
  kWarpListWait = 6,
  kWarpListInput = 7,
  kWarpChosen = 8,
  kAfterConfirm = 9,
  kWarp = 10,
  kRecover = 11,
  kRestoreAll = 12,
  kDecline = 13,
  kCloseMenu = 14,
  kMenuClosing = 15,
  kWarpListClosing = 16,
  kDeclineDialog = 17,
};

constexpr std::int32_t kReijyuActionDown = 12;
constexpr std::int32_t kActionRespawn = 20;
constexpr std::int32_t kActionFree = 6;
constexpr std::int32_t kVoicePriority = 3;
constexpr std::uint32_t kCategoryHero = 512;
constexpr std::uint32_t kCategoryHud = 2048;
// The interface sounds (playUiSound).
constexpr std::int32_t kSoundCursor = 3;
constexpr std::int32_t kSoundSelect = 6;
constexpr std::int32_t kSoundCancel = 7;
constexpr std::int32_t kSoundWarn = 8;
constexpr std::int32_t kSoundPause = 9;

// Online, the menu requests no pause, opens without its animation, and recovery ends the respawn
// wait instead of posting a spell.
bool online() {
  const NetTask* net = NetTask::getInstance();
  return net && net->getSessionFlag() != 0;
}

bool fadeBusy() {
  const ovn::ColorFadeTask* fade = ovn::ColorFadeTask::getInstance();
  return ovn::ColorFadeTask::isAnyFading() || (fade && fade->isScreenCovered());
}

bool commandSpellsAllowed() { return BattleState::commandSpellsAllowed(); }

bool reijyuActorsHeld() {
  const ActorManager* manager = ActorManager::getInstance();
  return manager && manager->getHoldMask() != 0;
}

bool reijyuSceneHolds() {
  const BattleState* scene = BattleState::getInstance();
  return scene && scene->isHolding();
}

bool defeated(const Hero& hero) { return (hero.hasActorFlag(ActorBase::kActorDefeated)) != 0; }

// The receiver reads intsA by position: the value first, then the hero's name hash, which tells
// whose spell it is.
void postSpell(std::int32_t code, std::int32_t value, const Hero& hero) {
  message::appendData data;
  data.intsA.push(value);
  data.intsA.push(static_cast<std::int32_t>(hero.getNameHash()));
  message::sendMessage({kCategoryHero, code, -1}, message::ROUTE_LOCAL, false, data);
}

void playVoice(const char* name) {
  SoundStream* stream = SoundStream::getInstance();
  if (name && stream) stream->playVoiceWithPriority(name, kVoicePriority, 0.0f, 0);
}

// A respawn countdown ends at once.
void endRespawnWait(Hero& hero) {
  // The state or its work may be absent, in which case nothing changes. Otherwise only the time is
  // zeroed; leaving the state is left to the state itself.
  StateBase* respawn = hero.findState(hero::State_Respawn::kId);
  if (auto* work = respawn ? static_cast<hero::State_Respawn::Work*>(respawn->getWork()) : nullptr) {
    work->respawnTime = 0.0f;
  }
}


// Shared by all instances and read only in the constructor, so it must be set before a hero's menu
// is made; a later change does not reach existing ones.
Reijyu::ViewMaker viewMaker = nullptr;

}  // namespace

Reijyu::Reijyu(Hero* owner) : TaskBase(owner, kTag, 0, 0), owner_(owner) {
  if (viewMaker) {
    const ReijuViews views = viewMaker(owner);
    menu_ = views.menu;
    warpView_ = views.warp;
    counter_ = views.counter;
  }
}

void Reijyu::setViewMaker(ViewMaker make) { viewMaker = make; }

// The views are the hero's children: the task tree deletes them with it.
Reijyu::~Reijyu() = default;


// update() asks this before held input may open the menu or close it again. open() does not call
// it and makes its own tests.
bool Reijyu::canOpen() const {
  const Hero* owner = hero();
  if (closing_ || (owner && owner->isBusy()) || lockBits_ != 0 || reijyuSceneHolds()) return false;
  return !reijyuActorsHeld();
}

// Every early return leaves menuState_ at kClosed, so a refused call can simply be repeated. The
// options and the choice may already have been rewritten by then.
void Reijyu::open(std::int32_t kind) {
  Hero* owner = hero();
  // The holds from outside (message 180094, a rush) keep every way in shut,
  // the down state's asking included.
  if (!owner || (closing_ && kind == kOpenWarp) || menuState_ != kClosed || (lockBits_ & (kLockMessage | kLockRush)) ||
      (owner->getFlags5() & Hero::kWarpSequence) || fadeBusy()) {
    return;
  }
  const std::int32_t action = owner->getActionMode();
  const bool isDefeated = defeated(*owner);
  // A hero that is not defeated gets in at action modes up to 6 or at 20: mode 4 passes, 8 and 12
  // are refused. A defeated hero passes in any mode, provided command spells are allowed.
  if ((action == kReijyuActionDown && !isDefeated) || !commandSpellsAllowed() ||
      (action > kActionFree && action != kActionRespawn && !isDefeated)) {
    return;
  }
  if (menu_) menu_->setStrokeCount(spellsLeft_);
  inputHeld_ = 0;
  choice_ = kChoiceNone;
  warpSelection_ = 0;
  optionAvailable_[kOptionWarp] = 0;
  optionAvailable_[kOptionRecover] = 0;
  // Restoring all takes the whole set, so a single stroke spent rules it out.
  optionAvailable_[kOptionRestoreAll] = spellsLeft_ == kStrokes ? 1 : 0;
  if (kind == kOpenDown) {
    optionAvailable_[kOptionRecover] = spellsLeft_ > 0 ? 1 : 0;
  } else if (kind == kOpenWarp && action != kActionRespawn) {
    warpRows_.count = 0;
    if (RunningStage stage; findRunningStage(stage) && stage.set) stage.set->copyAreaData(warpRows_, owner->getTeam() != 0);
    // Warping needs destinations, at least one hero flag and a stroke to pay with; otherwise the
    // option stays off.
    if (warpRows_.count > 0 && heroFlags_.count() > 0 && spellsLeft_ > 0) {
      menuFlags_.clear();
      for (std::uint64_t i = 0; i < warpRows_.count; ++i) {
        const std::uint8_t allowed = getHeroFlag(static_cast<std::int32_t>(warpRows_.entries[i].resourceId));
        // One allowed row is enough to offer the warp. A flag is pushed for refused rows too, so
        // that menuFlags_ keeps the same indices as warpRows_.
        if (allowed) optionAvailable_[kOptionWarp] = 1;
        menuFlags_.push(allowed);
      }
    }
  } else if (kind == kOpenWarp) {
    // During a respawn the same input offers recovery in place of the warp.
    optionAvailable_[kOptionRecover] = spellsLeft_ > 0 ? 1 : 0;
  }
  openKind_ = kind;
  // This test stands before the pause request, so a menu with nothing to offer never pauses the
  // game.
  if (!optionAvailable_[kOptionWarp] && !optionAvailable_[kOptionRestoreAll] && !optionAvailable_[kOptionRecover]) {
    return;
  }
  if (PauseTask* pause = PauseTask::getInstance()) {
    // A blocking pause, active or merely requested, wins over the menu. The menu's own pause is
    // requested only after this test, and finishClosing() releases it.
    if (pause->isPausedBy(kPauseBlocking) || pause->isPauseRequested(kPauseBlocking)) return;
    if (!online()) pause->requestPause(kPauseMenu);
  }
  if (const VoiceDataDB* voices = VoiceDataDB::getInstance()) playVoice(voices->masterLine(owner->isMasterMale() ? 0 : 1, 0));
  hideCounter();
  menuState_ = kOpening;
  echoStep("command spells: open, %d left", static_cast<int>(spellsLeft_));
  if (menu_) {
    for (std::int32_t i = 0; i < kOptions; ++i) menu_->setCommandEnabled(i, optionAvailable_[i] != 0);
    if (optionAvailable_[kOptionRecover]) {
      // Recovery is preselected when it is available; otherwise the cursor keeps the selection of
      // the previous opening.
      selection_ = kOptionRecover;
      menu_->moveCursor(selection_);
    }
    openMenu();
  }
  if (warpView_ && optionAvailable_[kOptionWarp]) {
    // The map positions are asked for now: they arrive before the list opens.
    warpView_->setCurrentArea(owner->getAreaId());
    warpView_->setDestinations(warpRows_.entries, static_cast<std::int32_t>(warpRows_.count));
    warpView_->setEnabled(menuFlags_);
  }
}

// Starts the closing that fits the view now on screen and leaves the rest to update(). Calling it
// again while closing is harmless, as the state stays the same.
void Reijyu::close() {
  if (menuState_ == kClosed) return;
  const bool listUp = menuState_ == kWarpListWait || menuState_ == kWarpListInput || menuState_ == kWarpChosen ||
                      menuState_ == kWarpListClosing;
  if (warpView_ && listUp) {
    // In kWarpChosen the list has already been told to close by chooseDestination(), so only the
    // state changes.
    if (menuState_ != kWarpChosen && menuState_ != kWarpListClosing && warpView_->isScreenActive()) warpView_->close();
    menuState_ = kWarpListClosing;
  } else if (menuState_ != kMenuClosing) {
    if (menu_ && menu_->isScreenActive()) menu_->close();
    menuState_ = kMenuClosing;
  }
}

void Reijyu::useStrokes(std::int32_t count) {
  // The count stops at 0: with 1 left, using 3 leaves 0. The message still carries the requested
  // count, here 3.
  spellsLeft_ = spellsLeft_ - count > 0 ? spellsLeft_ - count : 0;
  message::appendData data;
  data.intsB.push(count);
  message::sendMessage({kCategoryHud, kCodeStrokesUsed, -1}, message::ROUTE_LOCAL, false, data);
}

void Reijyu::setHeroFlag(std::int32_t heroId, std::uint8_t allowed) {
  for (HeroFlag& entry : heroFlags_) {
    if (entry.heroId == heroId) {
      entry.allowed = allowed;
      return;
    }
  }
  // A known hero is updated in place above, so only new ids take room. Once the list is full a new
  // id is dropped, and getHeroFlag() then answers 0 for it.
  if (heroFlags_.count() < kMaxHeroFlags) heroFlags_.push(HeroFlag{heroId, allowed});
}

std::uint8_t Reijyu::getHeroFlag(std::int32_t heroId) const {
  for (const HeroFlag& entry : heroFlags_) {
    if (entry.heroId == heroId) return entry.allowed;
  }
  // An unknown hero counts as not allowed, which keeps its row in the warp list refused.
  return 0;
}

// The menu passes group 1 for a warp, 2 for recovery and 3 for restoring all. The master's voice
// column is 0 for the male master and 1 otherwise.
void Reijyu::playCue(std::int32_t group) const {
  const Hero* owner = hero();
  const VoiceDataDB* voices = VoiceDataDB::getInstance();
  if (!owner || !voices) return;
  playVoice(voices->masterClassLine(owner->isMasterMale() ? 0 : 1, owner->getCharaId(), group));
}

void Reijyu::showCounter() {
  // The step becomes nonzero only past this null test, which is why updateCounter() may use
  // counter_ without testing it.
  if (!counter_ || !commandSpellsAllowed() || menuState_ != kClosed) return;
  counter_->open(spellsLeft_);
  counterStep_ = 1;
  counterTimer_ = 0.0f;
  echoStep("command spells: counter, %d left", static_cast<int>(spellsLeft_));
}

void Reijyu::hideCounter() {
  if (counter_ && counterStep_ != 0) counter_->setVisible(false);
  counterStep_ = 0;
}

void Reijyu::updateCounter(float dt) {
  if (counterStep_ == 0) return;
  counterTimer_ += dt;
  // Frame deltas summed in floats fall short of whole seconds by a little.
  constexpr float kSlack = 1.0e-4f;
  // Step 1 is the display time and step 2 the closing. The timer restarts between them, so the
  // limit in step 2 counts from the close and hides a view that has not reported itself closed by
  // then.
  if (counterStep_ == 1 && counterTimer_ + kSlack >= kCounterSeconds) {
    counter_->close();
    counterStep_ = 2;
    counterTimer_ = 0.0f;
  } else if (counterStep_ == 2 && (counter_->isClosed() || counterTimer_ + kSlack >= kCounterCloseLimit)) {
    hideCounter();
  }
}

void Reijyu::update(float dt) {
  // The angle turns in every state, even without an owner; the loop below takes off whole turns so
  // that it does not stay above pi.
  cursorAngle_ += kCursorTurnRate * dt;
  while (cursorAngle_ > std::numbers::pi_v<float>) cursorAngle_ -= 2.0f * std::numbers::pi_v<float>;
  updateCounter(dt);

  Hero* owner = hero();
  if (!owner) return;
  if (reijyuActorsHeld() && menuState_ > kClosed && menuState_ < kMenuClosing) {
    close();
    return;
  }
  // Once closing (15, 16) the machine runs on, so a close that a fade or the
  // scene's block asked for reaches state 0.
  if ((!ovn::ColorFadeTask::getInstance() || fadeBusy() || !commandSpellsAllowed()) && menuState_ < kMenuClosing) {
    // With the menu already closed this call does nothing, but the return still keeps held input
    // from opening it during a fade.
    close();
    return;
  }
  // A hero thrown into the down action without being defeated loses the menu only while it is
  // still choosing. From kWarpChosen on, the use runs to its end.
  if (owner->getActionMode() == kReijyuActionDown && !defeated(*owner) &&
      (menuState_ == kMenuInput || menuState_ == kOptionChosen || menuState_ == kWarpListInput)) {
    close();
    return;
  }
  // The pad index is looked up until the hero has a pad controller, then kept. Until then the menu
  // states below do not advance.
  if (padIndex_ < 0) {
    if (owner->getControllerKind() == CON_PAD) padIndex_ = owner->padIndex();
    if (padIndex_ < 0) return;
  }
  if (canOpen()) {
    // The same input works as a toggle: it opens a closed menu and shuts one that is waiting for
    // input, but is ignored in the states between.
    if (menuState_ == kClosed && inputHeld_) {
      open(kOpenWarp);
    } else if ((menuState_ == kMenuInput || menuState_ == kWarpListInput) && inputHeld_) {
      close();
    }
  }
  // A tutorial freezes the menu in its current state; the counter above has already been advanced
  // and keeps running.
  if (const Event2DTutorial* tutorial = Event2DTutorial::getInstance(); tutorial && tutorial->isShowingOrQueued()) return;

  switch (menuState_) {
    case kOpening:
      playUiSound(kSoundPause);
      menuState_ = kWaitOpen;
      break;
    case kWaitOpen:
      // The list is waited for as well, because cancelling it reopens the menu while the list is
      // still closing.
      if ((!menu_ || menu_->isOpened()) && warpListClosed()) menuState_ = kMenuInput;
      break;
    case kMenuInput:
      menuInput();
      break;
    case kOptionChosen:
      if (!isOptionAvailable(selection_)) break;
      if (selection_ == kOptionWarp) {
        if (menu_) menu_->close();
        menuState_ = kWarpListOpen;
      } else {
        confirm();
      }
      break;
    case kWarpListOpen:
      // The list opens only after the menu has left the screen, so the two are not shown together.
      if (!menuClosed()) break;
      warpSelection_ = 0;
      if (warpView_) {
        warpView_->open();
        warpView_->setCursor(warpSelection_);
      }
      menuState_ = kWarpListWait;
      break;
    case kWarpListWait:
      if (!warpView_ || warpView_->isOpened()) menuState_ = kWarpListInput;
      break;
    case kWarpListInput:
      warpListInput();
      break;
    case kWarpChosen:
      if (!warpListClosed()) break;
      confirm();
      break;
    case kAfterConfirm:
      if (!menuClosed()) break;
      // The effect is held back until the menu has finished showing the strokes being used and has
      // closed. A choice matching no option falls back to input.
      menuState_ = choice_ == kOptionWarp         ? kWarp
                   : choice_ == kOptionRestoreAll ? kRestoreAll
                   : choice_ == kOptionRecover    ? kRecover
                                                  : kMenuInput;
      break;
    case kWarp:
      owner->requestWarp(0, warpArea_, 1);
      close();
      break;
    case kRecover:
      if (online()) {
        // The respawn may have ended while the menu was closing; then no wait is cut and no stroke
        // is spent.
        if (owner->getActionMode() == kActionRespawn) {
          endRespawnWait(*owner);
          useStrokes(1);
        }
      } else {
        postSpell(kCodeRestoreSpell, 0, *owner);
      }
      close();
      break;
    case kRestoreAll:
      if (online() && owner->getActionMode() == kActionRespawn) endRespawnWait(*owner);
      // The value 1 marks the full restore, where single recovery posts 0 under the same code.
      // Online, a running respawn wait is ended first.
      postSpell(kCodeRestoreSpell, 1, *owner);
      close();
      break;
    case kDecline:
      echoStep("command spells: declined");
      postSpell(kCodeDownSpell, 0, *owner);
      close();
      break;
    case kCloseMenu:
      if (menu_ && menu_->isScreenActive()) menu_->close();
      menuState_ = kMenuClosing;
      break;
    case kMenuClosing:
      if (menuClosed()) finishClosing();
      break;
    case kWarpListClosing:
      if (warpListClosed()) finishClosing();
      break;
    case kDeclineDialog:
      if (isAnyDialogOpen()) break;
      // Only a yes declines; any other result returns to the menu, whose options are unchanged.
      menuState_ = getDialogResult(0) == kDialogResultYes ? kDecline : kMenuInput;
      break;
    default:
      break;
  }
}

void Reijyu::openMenu() {
  if (!menu_) return;
  if (online()) {
    menu_->openInstant();
  } else {
    menu_->open();
  }
}

bool Reijyu::menuClosed() const { return !menu_ || !menu_->isScreenActive(); }

bool Reijyu::warpListClosed() const { return !warpView_ || !warpView_->isScreenActive(); }

void Reijyu::finishClosing() {
  // Mirrors the request in open(), which is also made only offline.
  if (PauseTask* pause = PauseTask::getInstance(); pause && !online()) pause->requestResume(kPauseMenu);
  menuState_ = kClosed;
}

void Reijyu::menuInput() {
  if (isMenuLeft(kMenuRepeat)) {
    playUiSound(kSoundCursor);
    // The cursor wraps at both ends: left from option 0 goes to kOptions - 1, and right from there
    // returns to 0.
    selection_ = selection_ == 0 ? kOptions - 1 : selection_ - 1;
    if (menu_) menu_->moveCursor(selection_);
  } else if (isMenuRight(kMenuRepeat)) {
    playUiSound(kSoundCursor);
    selection_ = selection_ == kOptions - 1 ? 0 : selection_ + 1;
    if (menu_) menu_->moveCursor(selection_);
  }
  const ovn::CPAD* pad = ovn::CPAD::getInstance();
  if (isMenuKeyTriggered(kMenuKeyDecide)) {
    // An unavailable option gives the warning sound, and chooseOption() then returns at once, so
    // the menu stays in input.
    playUiSound(isOptionAvailable(selection_) ? kSoundSelect : kSoundWarn);
    chooseOption(selection_);
  } else if (isMenuKeyTriggered(kMenuKeyCancel) || (pad && pad->isTrigger(padIndex_, kPadActionDecline))) {
    playUiSound(kSoundCancel);
    // Declining while recovery could still be used asks for confirmation first, but only offline;
    // in the other cases it takes effect directly.
    if (isOptionAvailable(kOptionRecover) && !online()) {
      openYesNoDialog(ovn::crc32String(kDeclineDialogText), true, 0, false, 0);
      menuState_ = kDeclineDialog;
    } else {
      menuState_ = kDecline;
    }
  }
}

void Reijyu::chooseOption(std::int32_t option) {
  if (!isOptionAvailable(option)) return;
  if (menu_) menu_->decide(option);
  if (option == kOptionRestoreAll) {
    playCue(3);
    choice_ = kOptionRestoreAll;
  } else if (option == kOptionRecover) {
    playCue(2);
    choice_ = kOptionRecover;
  }
  // The warp leaves choice_ unset here, since it is not settled until chooseDestination() accepts
  // a row.
  menuState_ = kOptionChosen;
}

void Reijyu::warpListInput() {
  const std::int32_t rows = static_cast<std::int32_t>(warpRows_.count);
  if (rows > 0 && isMenuUp(kMenuRepeat)) {
    // Wraps like the menu cursor: with 4 rows, up from row 0 gives 3 and down from row 3 gives 0.
    // An empty list skips both branches, so no row of -1 arises.
    warpSelection_ = warpSelection_ <= 0 ? rows - 1 : warpSelection_ - 1;
    if (warpView_) warpView_->setCursor(warpSelection_);
  } else if (rows > 0 && isMenuDown(kMenuRepeat)) {
    warpSelection_ = warpSelection_ >= rows - 1 ? 0 : warpSelection_ + 1;
    if (warpView_) warpView_->setCursor(warpSelection_);
  }
  const ovn::CPAD* pad = ovn::CPAD::getInstance();
  if (isMenuKeyTriggered(kMenuKeyDecide)) {
    chooseDestination(warpSelection_);
  } else if (isMenuKeyTriggered(kMenuKeyCancel)) {
    playUiSound(kSoundCancel);
    if (warpView_) warpView_->close();
    // Cancelling returns to the menu with the options as open() found them; kWaitOpen holds input
    // back until the views have changed over.
    openMenu();
    menuState_ = kWaitOpen;
  } else if (pad && pad->isTrigger(padIndex_, kPadActionDecline)) {
    playUiSound(kSoundCancel);
    menuState_ = kDecline;
  }
}

// Returns false and changes nothing when the row is out of range, not allowed or the area the hero
// is already in; the list then stays open for another pick.
bool Reijyu::chooseDestination(std::int32_t row) {
  const Hero* owner = hero();
  if (!owner || row < 0 || static_cast<std::uint64_t>(row) >= warpRows_.count) return false;
  const std::uint32_t area = warpRows_.entries[row].resourceId;
  const bool allowed = static_cast<std::uint32_t>(row) < menuFlags_.count() && menuFlags_[row] != 0;
  if (area == static_cast<std::uint32_t>(owner->getAreaId()) || !allowed) return false;
  warpArea_ = static_cast<std::int32_t>(area);
  choice_ = kOptionWarp;
  if (warpView_) warpView_->close();
  playCue(1);
  // The list is still closing at this point, so the stroke is not used until update() sees it gone
  // and calls confirm().
  menuState_ = kWarpChosen;
  return true;
}

void Reijyu::confirm() {
  // The menu consumes the strokes and closes; the warp's stroke after the
  // list, on the menu made active again.
  if (menu_) {
    if (choice_ == kOptionWarp) {
      menu_->setActive(true);
      menu_->startUseAfterWarp(1);
    } else if (choice_ == kOptionRestoreAll) {
      menu_->startUse(3);
    } else if (choice_ == kOptionRecover) {
      menu_->startUse(1);
    }
  }
  // Set even when there is no menu; menuClosed() is then true at once and the effect follows over
  // the next updates.
  menuState_ = kAfterConfirm;
}

}  // namespace vask
