// The hero's message handler: how the battle scene, the rush manager, the
// supports, the items, the HUD, events and the peers command a hero. Most
// messages name the hero they are for by its name id; the others reach every
// hero. Every list is read through its at(), which answers 0 past the
// list's count, so a short or empty message reads as zeros.
#include <cmath>

#include "engine/app/message/message_send.h"
#include "engine/core/simple_string_wide.h"
#include "engine/text/text_database_system.h"
#include "game/actor/actor_manager.h"
#include "game/camera/camera_handles.h"
#include "game/chara/control/controller_base.h"
#include "game/chara/control/controller_network.h"
#include "game/chara/control/hero_ai_control.h"
#include "game/chara/control/support_control.h"
#include "game/chara/hero/hero.h"
#include "game/chara/hero/player_work.h"
#include "game/chara/hero/reijyu.h"
#include "game/chara/hero/rush_manager.h"
#include "game/chara/hero/support_hero.h"
#include "game/chara/status/status_effect_block.h"
#include "game/database/item_data.h"
#include "game/net/net_task.h"
#include "game/rules/values/message_observable.h"
#include "game/stage/battle_state.h"
#include "game/stage/game_task.h"
#include "game/stage/step_echo.h"
#include "game/ui/mdl_enemy_hp.h"

namespace vask {
namespace {

using message::appendData;
using message::intToId;
using ovn::math::Vector4;

// Codes (categories 0x1, 0x100, 0x200 and 0x400).
constexpr std::int32_t kPauseAi = 1;
constexpr std::int32_t kResumeAi = 4;
constexpr std::int32_t kCloseAndPause = 5;
constexpr std::int32_t kMessagesWarp = 180016;
constexpr std::int32_t kRevive = 180018;
constexpr std::int32_t kLeaveField = 180019;
constexpr std::int32_t kHpFloor = 180020;
constexpr std::int32_t kHoldPosition = 180026;
constexpr std::int32_t kItemUse = 180033;
constexpr std::int32_t kSupportRequest = 180053;
constexpr std::int32_t kSupportAccepted = 180054;
constexpr std::int32_t kSupportDone = 180055;
constexpr std::int32_t kStartReady = 180058;
constexpr std::int32_t kHeal = 180059;
// The stage rules' gauge settings for the player's actor: the raise rates
// of the special-attack and drive gauges (F0, 0 when absent), their
// decrease rates, and their refills.
constexpr std::int32_t kSpecialRaiseRate = 180060;
constexpr std::int32_t kDriveRaiseRate = 180061;
constexpr std::int32_t kSpecialDecreaseRate = 180062;
constexpr std::int32_t kDriveDecreaseRate = 180063;
constexpr std::int32_t kFillSpecial = 180064;
constexpr std::int32_t kFillDrive = 180065;
constexpr std::int32_t kMimicBlock = 180076;
constexpr std::int32_t kRampageLevel = 180082;
constexpr std::int32_t kMimicUnblock = 180077;
constexpr std::int32_t kFollowTargetsOn = 180078;
constexpr std::int32_t kFollowTargetsOff = 180079;
constexpr std::int32_t kRuleEffectStart = 180085;
constexpr std::int32_t kRuleEffectStop = 180086;
constexpr std::int32_t kFillUltimate = 180087;
constexpr std::int32_t kHudText = 180092;
constexpr std::int32_t kWarpPermission = 180093;
constexpr std::int32_t kMenuLock = 180094;
constexpr std::int32_t kCharmSkillBlock = 180095;
constexpr std::int32_t kFollowMode = 180105;
constexpr std::int32_t kWaitForPlayer = 180106;
constexpr std::int32_t kFlag5Toggle = 180112;
constexpr std::int32_t kSameAreaOn = 180116;
constexpr std::int32_t kSameAreaOff = 180117;
constexpr std::int32_t kAreaEvent = 200094;

// flags4: the AI was paused by code 1 (0x1), a player's hero is held by an
// event (0x2), charm skills are blocked (0x2000).
constexpr std::uint32_t kAiPaused = 0x1;
constexpr std::uint32_t kEventBusy = 0x2;
constexpr std::uint32_t kCharmSkillBlocked = 0x2000;
// flags: the mimic choice block's partner bit (0x8000000), online revived
// (0x80000).
constexpr std::uint32_t kMimicBlockMark = 0x8000000;
constexpr std::uint32_t kRevivedOnline = 0x80000;
// flags5: follows the player's targets (0x1000), area flag (0x4000000),
// the player's character shares the area (0x20000000).
constexpr std::uint32_t kFollowTargets = 0x1000;
constexpr std::uint32_t kAreaFlag5 = 0x4000000;
constexpr std::uint32_t kSameArea = 0x20000000;
// flags6: a peer's release of the start-ready hold.
constexpr std::uint32_t kLeaveSync = 0x20;
// The status effect the mimic block ends.
constexpr std::int32_t kMimicBlockedEffect = 22;
// The HUD text's added effect.
constexpr std::int32_t kHudTextEffectKind = 41;
constexpr const char* kHudTextEffect = "xb_common_enm_013_00";
// 200094's events.
constexpr std::int32_t kAreaEventStart = 17;
constexpr std::int32_t kAreaEventEnd = 18;

// A single bad component is enough to refuse the vector: good x, y and z with an infinite w still
// fail.
bool isFinite(const Vector4& v) {
  return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z) && std::isfinite(v.w);
}

// One pointer shared by the heroes, set through setItemUser. While it is null, useItemByMessage
// skips the item's use but still refreshes the money score.
Hero::ItemUser itemUser = nullptr;

}  // namespace

void Hero::onMessage(message::messageData* message) {
  if (!message) return;
  // The cast makes no check at run time, so the context given when the handler is registered has
  // to be a Hero.
  auto* hero = static_cast<Hero*>(message->context);
  if (hero) hero->receiveMessage(*message);
}

// The value goes through intToId before the comparison, so ids in messages are plain ints and not
// hashes. A message without an id is compared as intToId(0); it is not treated as meant for
// everyone.
bool Hero::isAddressedBy(std::int32_t value) const { return intToId(value) == nameHash_; }

void Hero::receiveMessage(const message::messageData& message) {
  // A hero being destroyed takes nothing.
  if (hasFlags(0xdead0000u)) return;
  const appendData& data = message.data;
  // The addressee's place depends on the code: mostly the first int of intsA, the second for the
  // hold and the two spells, the third for a support request. Some codes name a team in intsB
  // instead, and others make no such test. Sender and case have to agree on the place, since a
  // wrong one reads as another id without an error.
  switch (message.code) {
    case RushManager::kMessageBoutsBegin:
    case RushManager::kMessageOver:
    case RushManager::kMessageBout:
    case RushManager::kMessageBoutEnd:
    case RushManager::kMessageFinishStruck:
    case RushManager::kMessageClashWon:
    case RushManager::kMessageClashLost:
      handleRushMessage(message);
      return;
    case kPauseAi:
      pauseAiControl();
      return;
    case kResumeAi:
      // The mark limits the resume to heroes whose AI a pause took away. A hero under another
      // controller got no mark, so it keeps that controller here.
      if (flags4_ & kAiPaused) {
        flags4_ &= ~kAiPaused;
        changeController(CON_AI);
      }
      // The command spell keeps the event hold while it closes its menu.
      if (const GameTask* game = GameTask::getInstance(); game && game->isPlayer(this) && !reijyuClosing()) {
        flags4_ &= ~kEventBusy;
      }
      return;
    case kCloseAndPause:
      if (reijyu_) {
        reijyu_->close();
        reijyu_->setClosing(true);
      }
      if (isPlayerHero()) flags_ |= kInvincibleMark;
      if (statusEffects_) statusEffects_->endAll();
      pauseAiControl();
      return;
    case kMessagesWarp: {
      if (!isAddressedBy(data.intsA.at(0))) return;
      // Missing vectors read as zeros and pass the finite test below, so a message that carries
      // just the name id sends the hero to the origin with zero rotation.
      const Vector4 position = data.vectors.at(0);
      const Vector4 rotation = data.vectors.at(1);
      // A peer's position that is not a number would be taken as the hero's.
      if (!isFinite(position) || !isFinite(rotation)) return;
      setRotation(rotation);
      warpTo(position);
      resetCameraUnit(getCameraUnit());
      savePosition(position);
      // Each machine names its own hero's start: a peer's hero it mirrors is
      // that machine's to name.
      if (NetTask::isOnlineActive() && isPlayerHero() && !isNetworkDriven()) {
        // Read back from the actor, not from the message, so the echo tells where warpTo left the
        // hero.
        const Vector4& at = getPosition();
        echoStep("hero: team %d starts at (%.1f, %.1f, %.1f)", static_cast<int>(getTeam()), static_cast<double>(at.x),
                 static_cast<double>(at.y), static_cast<double>(at.z));
      }
      return;
    }
    case kRevive:
      reviveByMessage();
      return;
    case kLeaveField:
      if (isAddressedBy(data.intsA.at(0))) requestLeaveField();
      return;
    case kHpFloor:
      if (isAddressedBy(data.intsA.at(0))) setHpFloor(data.floats.at(0));
      return;
    case kHoldPosition:
      if (!isAddressedBy(data.intsA.at(1))) return;
      if (auto* ai = dynamic_cast<HeroAiControl*>(findController(CON_AI))) {
        ai->startHold(data.intsA.at(0), data.bools.at(0) != 0, data.bools.at(1) != 0);
      }
      return;
    case kItemUse:
      useItemByMessage(data);
      return;
    case kMessageUseCharmSkill:
      useCharmSkillBySlot(data.intsB.at(0));
      return;
    case kSupportRequest:
      startSupportRequest(data);
      return;
    case kSupportAccepted: {
      const BattleState* scene = BattleState::getInstance();
      if (!supportHero_ || (scene && scene->isHolding()) || !isAddressedBy(data.intsA.at(0))) return;
      // The size is tested because at(0) would answer 0 for an empty list, which could not be told
      // from a real 0; -1 stands for a value that was not sent.
      supportHero_->onSupporterArrived(data.intsA.at(1), data.intsB.size() > 0 ? data.intsB.at(0) : -1);
      return;
    }
    case kSupportDone:
      if (supportHero_) supportHero_->release();
      return;
    case Reijyu::kCodeRestoreSpell:
      if (isAddressedBy(data.intsA.at(1))) applyRestoreSpell(data.intsA.at(0));
      return;
    case Reijyu::kCodeDownSpell:
      if (isAddressedBy(data.intsA.at(1))) applyDownSpell(data.intsA.at(0));
      return;
    case kWarpPermission:
      if (isPlayerHero() && reijyu_) reijyu_->setHeroFlag(data.intsA.at(0), data.bools.at(0));
      return;
    case kMenuLock:
      if (!isPlayerHero() || !reijyu_) return;
      // True unlocks and false locks, so a message without the byte locks the menu and closes it.
      if (data.bools.at(0) != 0) {
        reijyu_->clearLockBits(Reijyu::kLockMessage);
        reijyu_->showCounter();
      } else {
        reijyu_->close();
        reijyu_->setLockBits(Reijyu::kLockMessage);
      }
      return;
    case kStartReady: {
      // The value comes as a byte, or from the stage as an int.
      const bool release = data.bools.size() > 0 ? data.bools.at(0) != 0 : data.intsA.at(0) != 0;
      if (!release) {
        flags_ |= kActorInputBlocked;
        return;
      }
      flags_ &= ~kActorInputBlocked;
      if (NetTask::isOnlineActive()) flags6_ |= kLeaveSync;
      return;
    }
    case kHeal: {
      // A defeated, absent or inactive hero is passed over before its name is looked at, so a heal
      // cannot work as a revival.
      if ((flags_ & kActorDefeated) || !(flags_ & kActorPresent) || !(flags_ & kActorActive)) return;
      if (!isAddressedBy(data.intsA.at(0))) return;
      // Only a real amount heals: a negative or NaN one would be damage.
      const float amount = data.floats.at(0);
      if (!std::isfinite(amount) || amount <= 0.0f) return;
      // Healing is damage with the sign turned: an amount of 120 goes in as -120.
      status_.applyDamage(-amount, 1);  // a heal passes hit flags 1, as the area heals do
      return;
    }
    case kMimicBlock:
      if (statusEffects_) statusEffects_->clear(kMimicBlockedEffect, false);
      // While this flag is up, startMimic refuses a new choice (mode 0); modes 1 and 2, which end
      // a form, still go through.
      flags5_ |= kMimicChoiceBlocked;
      flags_ |= kMimicBlockMark;
      return;
    case kMimicUnblock:
      // Lifts the block on new choices and nothing more: the status effect that the block ended is
      // not started again.
      flags5_ &= ~kMimicChoiceBlocked;
      return;
    case kRampageLevel: {
      // The level travels unsigned: a large one is the highest.
      if (!isAddressedBy(data.intsA.at(0))) return;
      // The unsigned view lets one test cover both ends: -1 becomes 4294967295 and so rank 3, 7
      // also becomes 3, and 2 stays 2.
      const auto level = static_cast<std::uint32_t>(data.intsA.at(1));
      setStrengthRank(level > 3u ? 3 : static_cast<std::int32_t>(level));
      // A step of the flow: which hero took which level.
      echoStep("hero %d: rampage level %d", static_cast<int>(charaId_), static_cast<int>(strengthRank_));
      return;
    }
    case kFollowTargetsOn:
      if (isAddressedBy(data.intsA.at(0))) flags5_ |= kFollowTargets;
      return;
    case kFollowTargetsOff:
      if (isAddressedBy(data.intsA.at(0))) flags5_ &= ~kFollowTargets;
      return;
    case kRuleEffectStart:
      // The team is compared as a plain number, so the heroes of that team that get the message
      // each start the effect. An empty message reads as team 0 and effect 0.
      if (data.intsB.at(0) == team_) startRuleEffect(data.intsB.at(1));
      return;
    case kRuleEffectStop:
      if (data.intsB.at(0) == team_) stopRuleEffect(data.intsB.at(1));
      return;
    case kSpecialRaiseRate:
    case kDriveRaiseRate:
    case kSpecialDecreaseRate:
    case kDriveDecreaseRate:
    case kFillSpecial:
    case kFillDrive: {
      const ActorManager* actors = ActorManager::getInstance();
      // These codes carry no name id: the receiver acts if it is the actor the manager gives as
      // the player's, and the other heroes drop the message.
      if (!actors || actors->getPlayerActor(true) != this) return;
      if (message.code == kFillSpecial) {
        status_.refillGauge2();
        return;
      }
      // The status posts the empty 180101 of a refill, which tells the
      // HUD and does not fire the scripts' drive-gauge trigger.
      if (message.code == kFillDrive) {
        status_.fillGauge(HeroStatus::kGaugeDrive);
        return;
      }
      // The rates are kept in the player work and are dropped without one. The two refills need
      // just the status, which is why they are handled before this test.
      if (!playerWork_) return;
      const float rate = data.floats.at(0);
      switch (message.code) {
        case kSpecialRaiseRate: playerWork_->ultimateGainRate = rate; break;
        case kDriveRaiseRate: playerWork_->driveGainRate = rate; break;
        case kSpecialDecreaseRate: playerWork_->ultimateLossRate = rate; break;
        // Stands for kDriveDecreaseRate, the one code left here after the refills have returned.
        // Another label added to the outer group without its own case would end up writing this
        // rate.
        default: playerWork_->driveLossRate = rate; break;
      }
      return;
    }
    case kFillUltimate: {
      const GameTask* game = GameTask::getInstance();
      auto* player = game ? dynamic_cast<Hero*>(game->getPlayer()) : nullptr;
      // The id is checked against the player, not against the receiver. Whichever hero gets the
      // message, the gauge refilled is the player's.
      if (player && player->isAddressedBy(data.intsA.at(0)) && (player->getClassBits() & kClassHero)) {
        player->getHeroStatus().refillGauge2();
      }
      return;
    }
    case kHudText:
      showHudText(data.intsA.at(0), data.intsA.at(1));
      return;
    case kCharmSkillBlock:
      if (!isPlayerHero()) return;
      // True allows charm skills and false blocks them, so a message without the byte blocks them.
      if (data.bools.at(0) != 0) {
        flags4_ &= ~kCharmSkillBlocked;
      } else {
        flags4_ |= kCharmSkillBlocked;
      }
      return;
    case kFollowMode: {
      if (!isAddressedBy(data.intsA.at(0))) return;
      // 1 alone means on; 0, 2 or a missing value turns following off.
      const bool on = data.intsA.at(1) == 1;
      // The mode is set before the tests below, so it changes even for a hero without an AI
      // controller or outside a battle, where the AI's own follow order is skipped.
      setFollowMode(on, 0, 0);
      auto* ai = dynamic_cast<HeroAiControl*>(findController(CON_AI));
      const GameTask* game = GameTask::getInstance();
      if (!ai || !BattleState::getInstance()) return;
      if (on) {
        ai->startFollowActor(game ? dynamic_cast<ActorBase*>(game->getPlayer()) : nullptr);
      } else {
        ai->endFollowActor();
      }
      return;
    }
    case kWaitForPlayer: {
      if (!isAddressedBy(data.intsA.at(0))) return;
      auto* ai = dynamic_cast<HeroAiControl*>(findController(CON_AI));
      if (!ai) return;
      if (data.bools.at(0) != 0) {
        ai->startWaitForPlayer(-1.0f);
      } else {
        ai->endWaitForPlayer();
      }
      return;
    }
    case kFlag5Toggle:
      if (!isAddressedBy(data.intsA.at(0))) return;
      if (data.bools.at(0) != 0) {
        flags5_ |= kAreaFlag5;
      } else {
        flags5_ &= ~kAreaFlag5;
      }
      return;
    case kSameAreaOn:
      if (isAddressedBy(data.intsA.at(0))) flags5_ |= kSameArea;
      return;
    case kSameAreaOff:
      if (isAddressedBy(data.intsA.at(0))) flags5_ &= ~kSameArea;
      return;
    case kAreaEvent: {
      const GameTask* game = GameTask::getInstance();
      const std::int32_t area = data.intsA.at(1);
      // The event counts for the player's hero alone, and then just if it names the area that hero
      // is in.
      if (!game || !game->isPlayer(this) || area != areaId_) return;
      const std::int32_t event = data.intsA.at(0);
      if (event == kAreaEventStart) {
        setAreaEvent(data.intsB.at(0), area, true);
      } else if (event == kAreaEventEnd) {
        setAreaEvent(0, area, false);
      }
      return;
    }
    default:
      return;
  }
}

// Shared by codes 1 and 5. The pause is one bit and not a count, so two pauses are undone by one
// resume. A hero not under AI control keeps its controller and gets no pause mark, but a player's
// hero is still marked as held by the event.
void Hero::pauseAiControl() {
  if (getControllerKind() == CON_AI) {
    flags4_ |= kAiPaused;
    changeController(CON_NONE);
  }
  if (isPlayerHero()) flags4_ |= kEventBusy;
}

void Hero::reviveByMessage() {
  // A revival that comes before the set-up is done is kept as a single request in
  // reviveAfterSetup_, so repeated messages do not add up.
  if (!(flags2_ & kSetupDone)) {
    reviveAfterSetup_ = true;
    return;
  }
  reviveAfterSetup_ = false;
  revive();
  // A support hero is revived but put aside at once, inactive and suspended. The early return
  // leaves out the network, camera and collision steps below.
  if (isSupportHero() || getControllerKind() == CON_SUPPORT_HERO) {
    setActive(false);
    suspend();
    return;
  }
  if (NetTask::isOnlineActive()) {
    if (auto* network = dynamic_cast<Controller_NETWORK*>(findController(CON_NETWORK))) {
      // The network controller is given a fresh time and the hero's present place, so that it goes
      // on from here and not from a state it had before the revival.
      network->updateInterpolationTime();
      network->receiveState(position_, rotation_, true);
    }
    // A hero driven by a peer takes its movement from the network, so its own physics stays off.
    if (getControllerKind() == CON_NETWORK) setPhysicsOff(true, -1);
    if (ControllerBase* ai = findController(CON_AI)) ai->onStartUp();
    flags_ |= kRevivedOnline;
  }
  if (isPlayerHero()) {
    // The player's hero comes back with its input blocked; a kStartReady message with a true value
    // lets it go.
    flags_ |= kActorInputBlocked;
    placeOnGround(position_, rotation_);
  }
  if (const GameTask* game = GameTask::getInstance(); game && game->isPlayer(this)) {
    resetCameraUnitUpAndFov(getCameraUnit(), 1);
    activateCameraUnit(getCameraUnit(), true, 0.0f);
  }
  setCollisionEnabled(true);
  setMoveCollisionEnabled(true);
  // The actor manager has no hold of its own: the event control ends
  // to idle.
  endEventControl(true);
}

// The function applies to every hero, and null takes it away again, as useItemByMessage tests the
// pointer before the call.
void Hero::setItemUser(ItemUser user) { itemUser = user; }

void Hero::useItemByMessage(const appendData& data) {
  if (!isPlayerHero() || !(flags_ & kActorActive)) return;
  const std::int32_t item = data.intsB.at(0);
  if (itemUser) itemUser(item, *this, data.vectors.at(0), data.intsB.at(1));
  const ItemData* items = ItemData::getInstance();
  // The points are read after the item was used, so what it added is already in the score sent.
  if (scoreSender_ && items && items->isMoneyItem(item)) scoreSender_->money.set(status_.points());
}

void Hero::startSupportRequest(const appendData& data) {
  const BattleState* scene = BattleState::getInstance();
  if ((scene && scene->isHolding()) || !isAddressedBy(data.intsA.at(2))) return;
  ControllerBase* controller = findController(CON_SUPPORT_HERO);
  auto* support = dynamic_cast<SupportControl*>(controller);
  // Tested before the controller changes, so a hero without a support controller keeps the one it
  // has.
  if (!support) return;
  changeController(CON_SUPPORT_HERO);
  if (support->startSupport(intToId(data.intsA.at(0)), data.intsA.at(1), data.vectors.at(0))) {
    // An inactive hero has started its support by now but sends no acceptance.
    if (!(flags_ & kActorActive)) return;
    appendData accepted;
    // The request's values go back in the same order. Its first int names the hero that asked and
    // its third the one that helps, which is why the request is matched on at(2) and
    // kSupportAccepted on at(0).
    accepted.pushInt(data.intsA.at(0));
    accepted.pushInt(data.intsA.at(1));
    accepted.pushInt(data.intsA.at(2));
    accepted.intsB.push(data.intsB.at(0));
    message::sendMessage({0x200, kSupportAccepted, -1}, message::ROUTE_LOCAL, false, accepted);
    return;
  }
  // The support was refused after the controller had already changed. A support hero stays with
  // it; another hero goes to the AI, whatever controlled it before.
  if (!isSupportHero() && getControllerKind() != CON_AI) changeController(CON_AI);
}

void Hero::showHudText(std::int32_t addressee, std::int32_t textId) {
  const ovn::TextDatabaseSystem* texts = ovn::TextDatabaseSystem::instance();
  MdlEnemyHP* bar = getHpBar();
  if (!texts || !bar || !isAddressedBy(addressee)) return;
  ovn::SimpleStringWide text;
  texts->getString(intToId(textId), text, false);
  // The space is added to the local string, so the database's text stays as it is.
  if (isLanguageUsOrKr()) text.appendCStr(u" ");
  bar->setCaption(text.c_str());
  addActorAddEffect(this, kHudTextEffectKind, 1, kHudTextEffect, 0);
}

// A ratio above 0 arms the report, and the answer tells whether it did: 0.3 gives true, 0 or a
// negative one gives false and switches it off. The reported mark is cleared each time, so a new
// floor can be reported even if an earlier one was.
bool Hero::setHpFloor(float ratio) {
  hpFloorRatio_ = ratio;
  reportHpFloor_ = ratio > 0.0f;
  hpFloorReported_ = false;
  return ratio > 0.0f;
}

void Hero::savePosition(const Vector4& position) {
  savedPosition_ = position;
  // The flag, not the position, tells that something was saved, so a hero saved at the origin
  // still counts.
  hasSavedPosition_ = 1;
}

bool Hero::getSavedPosition(Vector4& out) const {
  // On false, out keeps what the caller had in it, so the result has to be checked before out is
  // used.
  if (!hasSavedPosition_) return false;
  out = savedPosition_;
  return true;
}

}  // namespace vask
