/*
 * Plays the way back from a knock-down as three state machines: each enter sets marks on the hero
 * and picks the first step, and update moves step_ on while timer_ measures the current one. The
 * course is chosen from the hero's flags, defeat and command spells, and later steps carry it out.
 * What enter switches on (invincibility, the rising or respawning mark) or off (leg IK) is put
 * back in exit, so a state can be left at any step. The get-up and respawn states end themselves
 * through changeState or resetToIdle.
 */
#include "game/chara/hero/state/hero_down_states.h"

#include <cmath>

#include "engine/app/message/message_send.h"
#include "engine/core/name_id.h"
#include "game/actor/actor_add_effect.h"
#include "game/actor/actor_manager.h"
#include "game/chara/control/controller_base.h"
#include "game/chara/hero/hero.h"
#include "game/chara/hero/reijyu.h"
#include "game/chara/hero/state/hero_state_common.h"
#include "game/chara/status/status_effect_block.h"
#include "game/net/net_task.h"
#include "game/stage/battle_state.h"
#include "game/stage/game_task.h"
#include "game/stage/step_echo.h"
#include "game/ui/team_information.h"

namespace vask::hero {
namespace {

using ovn::math::Vector4;

constexpr std::int32_t kActionDown = 12;
constexpr std::int32_t kActionLying = 13;
constexpr std::int32_t kActionRespawn = 20;
constexpr std::int32_t kFaceHurt = 2;
constexpr std::int32_t kFaceSerious = 1;
// The added effects a computer hero's down removes.
constexpr std::int32_t kDownEffectKind = 25;
// flags: rising (0x20), dodge invincibility (0x10).
constexpr std::uint32_t kRisingMark = 0x20;
constexpr std::uint32_t kDodgeInvincible = 0x10;
// flags3: face up (0x10000), rise at once (0x80000), the movement marks.
constexpr std::uint32_t kFaceUpMark = 0x10000;
constexpr std::uint32_t kRiseAtOnce = 0x80000;
constexpr std::uint32_t kMovementMarks =
    Hero::kMoveVelocity | Hero::kMoveDirect | Hero::kMoveJumping | Hero::kMoveAirControl | Hero::kMoveBoosted;
// flags4: cannot act (0x2), guard broken (0x8000), respawning (0x10000000).
constexpr std::uint32_t kCannotAct = 0x2;
constexpr std::uint32_t kGuardBroken = 0x8000;
constexpr std::uint32_t kRespawning = 0x10000000;
// The revival's code (category 1): the AI comes back where it was paused.
constexpr std::int32_t kMessageRevived = 4;
constexpr std::int32_t kMessageLastHeroDown = 220118;
// The get-up hop: gravity, rate, start time, speed.
constexpr float kHopGravity = 7.5f;
constexpr float kHopRate = 2.0f;
constexpr float kHopStart = 0.0f;
constexpr float kHopSpeed = 6.0f;
constexpr const char* kRespawnStartEffect = "xb_common_any_011_01";
constexpr const char* kRespawnEffect = "xb_common_any_011_00";
constexpr std::uint32_t kRespawnEffectKey = 544;
constexpr std::int32_t kStatusEffectSlots = 32;

// A hero whose task is being destroyed stays down; a knocked-out hero (its
// hit points at 0) is not dead in this sense: it withdraws or is revived.
bool isDead(const Hero& hero) { return hero.isDead(); }

// The command spells' revival: the menu opens as the down hero's.
void askRevival(const Hero& hero) {
  // A hero without command spells drops the request here; State_DOWN goes on through its waiting
  // steps all the same.
  if (Reijyu* spells = hero.getReijyu()) spells->open(Reijyu::kOpenDown);
}

void clearSpellMarks(const Hero& hero, std::int32_t bits) {
  if (Reijyu* spells = hero.getReijyu()) spells->clearLockBits(bits);
}

}  // namespace

// ---- State_DOWN --------------------------------------------------------------------------------

State_DOWN::State_DOWN(Hero* owner) : StateBase(owner, "STATE_DOWN", kId), hero_(*owner) {}

// Decides the outcome of the down once, in mode_ and the first step_; update does not choose the
// mode again.
void State_DOWN::enter(std::int32_t) {
  hero_.removeFlags4(Hero::kLevelPose);
  hero_.removeFlags6(Hero::kKnockDownRequest);
  hero_.setExpression(kFaceHurt, 0.0f);
  hero_.getHeroStatus().resetModifiers();
  if (StatusEffectBlock* effects = hero_.getStatusEffectBlock()) effects->endAll();
  if (!hero_.isPlayerHero()) {
    if (ActorAddEffect* added = ActorAddEffect::getInstance()) added->removeFor(&hero_, kDownEffectKind, 0, true);
  }
  hero_.setLegIk(false);
  hero_.addActorFlags(Hero::kInvincibleMark);
  // Stored once so that update can write the same yaw back each frame, whatever else turned the
  // hero meanwhile.
  facing_ = hero_.getRotation().y;
  hero_.setActionMode(kActionDown);
  // A hero that fell face up keeps the motion it fell with.
  if (!(hero_.getFlags3() & kFaceUpMark)) playMotion(hero_, "DOWN");
  reviveAmount_ = 100.0f;
  timer_ = 0.0f;
  mode_ = kNormal;
  // Only a defeated player hero can get a mode other than kNormal. The revive mark is tested
  // first, so a hero that has both the mark and a usable spell is not asked to spend the spell.
  if (hero_.isPlayerHero() && hero_.hasActorFlag(ActorBase::kActorDefeated)) {
    const Reijyu* spells = hero_.getReijyu();
    if (hero_.getFlags3() & Hero::kRevivable) {
      mode_ = kReviveMark;
    } else if (spells && spells->getLockBits() == 0 && spells->getSpellsLeft() > 0) {
      mode_ = kCommandSpell;
    }
  }
  step_ = 0;
  withdrawPending_ = 0;
  // The player's hero knocked out is a step of the flow.
  if (hero_.isPlayerHero() && hero_.hasActorFlag(ActorBase::kActorDefeated)) echoStep("hero: downed");
  // A computer hero starts at step 1 and so never reaches the lying step 0 or the revival steps. A
  // dead one starts at step 0 and ends in step 6, where nothing more happens.
  if (!hero_.isPlayerHero() && mode_ == kNormal && !isDead(hero_)) {
    step_ = 1;
    withdrawPending_ = 1;
  }
}

void State_DOWN::update(float dt) {
  Vector4 rotation = hero_.getRotation();
  rotation.y = facing_;
  hero_.setRotation(rotation);
  timer_ += dt;
  // Steps: 0 falls and then branches to 6 (dead), 4 (revive mark) or 2 (waiting); 1 withdraws and
  // goes to 6; 2 and 3 take turns asking for the revival; 4 prepares the revive mark's recovery
  // and 5 performs it. Step 6 has no case, so the hero just lies there.
  switch (step_) {
    case 0:
      if (timer_ < kStepTime) break;
      timer_ = 0.0f;
      hero_.setActionMode(kActionLying);
      // Tested before the mode: a dead hero stays down even with the revive mark set.
      if (isDead(hero_)) {
        step_ = 6;
      } else if (mode_ == kReviveMark) {
        step_ = 4;
      } else {
        if (mode_ == kCommandSpell) askRevival(hero_);
        // The camp's last player hero down calls for help.
        ActorManager* actors = ActorManager::getInstance();
        if (mode_ == kNormal && hero_.isPlayerHero() && actors && actors->isOnlyPlayerCharacterOfTeam(&hero_)) {
          hero_.raiseCall();
          message::sendMessageData({0x800, kMessageLastHeroDown, -1});
        }
        step_ = 2;
      }
      break;
    case 1:
      if (timer_ < kStepTime) break;
      // Moved on before the hero is removed, so a further update cannot start the removal a second
      // time.
      step_ = 6;
      withdrawPending_ = 0;
      hero_.removeWithEffect();
      break;
    case 2:
      // The revival is asked for again once the command spells' menu has
      // closed.
      if (hero_.reijyuActive()) break;
      // The timer ran on while the menu was open; restarting it here makes the 0.5 s count from
      // the menu's closing.
      timer_ = 0.0f;
      step_ = 3;
      break;
    case 3:
      if (timer_ < kReviveAskTime) break;
      askRevival(hero_);
      step_ = 2;
      break;
    case 4:
      // The mark is used up before the recovery, so it serves for one revival. The share is read
      // now and applied in step 5 on the next update.
      hero_.removeFlags3(Hero::kRevivable);
      step_ = 5;
      reviveAmount_ = hero_.getRecoverHp();
      break;
    case 5:
      message::sendMessageData({1, kMessageRevived, -1});
      // The stored value is in per cent and recover takes a share: 30 becomes 0.3.
      hero_.recover(0, reviveAmount_ / 100.0f, true);
      break;
    default:
      break;
  }
}

// Undoes enter and also lowers the call for help that step 0 may have raised, so leaving by any
// path ends the call.
void State_DOWN::exit(std::uint32_t) {
  hero_.addFlags4(Hero::kLevelPose);
  hero_.setLegIk(true);
  hero_.removeActorFlags(Hero::kInvincibleMark);
  hero_.lowerCall();
  clearSpellMarks(hero_, Reijyu::kLockDown);
}

// ---- State_GETUP -------------------------------------------------------------------------------

State_GETUP::State_GETUP(Hero* owner) : StateBase(owner, "STATE_GETUP", kId), hero_(*owner) {}

// Rising at once skips both the lying time and the "DOWN" motion; otherwise the hero lies for
// kLyingTime first.
void State_GETUP::enter(std::int32_t) {
  hero_.setLegIk(false);
  hero_.setExpression(kFaceSerious, 0.0f);
  hero_.setActionMode(kActionDown);
  hero_.removeFlags6(Hero::kKnockDownRequest);
  timer_ = 0.0f;
  if (hero_.getFlags3() & kRiseAtOnce) {
    step_ = 1;
  } else {
    step_ = 0;
    // The face-up mark is used up only when the hero has the matching motion; without it the hero
    // plays the plain "DOWN" and keeps the mark.
    if ((hero_.getFlags3() & kFaceUpMark) && hasMotion(hero_, "DOWN_UD")) {
      playMotion(hero_, "DOWN_UD");
      hero_.removeFlags3(kFaceUpMark);
    } else {
      playMotion(hero_, "DOWN");
    }
    hero_.onFootEvent(ovn::crc32String("DOWN"), false);
  }
  hero_.addActorFlags(kRisingMark);
  // A hero whose guard was broken cannot be hit while it rises. exit looks at the same flag to
  // take this back, so kGuardBroken has to stay set until then.
  if (hero_.getFlags4() & kGuardBroken) hero_.addActorFlags(Hero::kInvincibleMark);
}

void State_GETUP::update(float dt) {
  switch (step_) {
    case 0:
      timer_ += dt;
      if (timer_ >= kLyingTime) step_ = 1;
      break;
    case 1:
      // Motion and hop start in the same update; the ground test waits for the next one, when step
      // 2 runs.
      playMotion(hero_, "GETUP");
      hero_.startScriptedJump(kHopGravity, kHopRate, kHopStart, kHopSpeed, true);
      step_ = 2;
      break;
    case 2:
      // Ground contact is tested first, so touching down in the frame the motion ends still leads
      // to the landing. A hero still in the air when the motion ends goes on as a jump.
      if (hero_.isOnGround()) {
        hero_.changeState(Hero::kStateLanding, false, 0);
      } else if (motionFinished(hero_)) {
        hero_.changeState(Hero::kStateJump, false, 0);
      }
      break;
    default:
      break;
  }
}

void State_GETUP::exit(std::uint32_t) {
  hero_.setLegIk(true);
  hero_.removeFlags3(kMovementMarks);
  hero_.setDirectMove(Vector4{});
  // A hero that leaves in the air keeps its jump data, as the jump state takes over the hop from
  // here.
  if (hero_.isOnGround()) hero_.resetJump();
  hero_.removeActorFlags(kRisingMark);
  if (hero_.getFlags4() & kGuardBroken) {
    hero_.removeFlags4(kGuardBroken);
    hero_.followCameraTarget();
    hero_.removeActorFlags(Hero::kInvincibleMark);
  }
  clearSpellMarks(hero_, Reijyu::kLockDown);
}

// ---- State_Respawn -----------------------------------------------------------------------------

State_Respawn::State_Respawn(Hero* owner) : StateBase(owner, "STATE_RESPAWN", kId), hero_(*owner) {}

// Clears the defeat, then derives the countdown and healing rate from the respawn kind. The defeat
// marks and the status's down flag go together, so no part of the hero still counts as knocked
// out.
void State_Respawn::enter(std::int32_t) {
  hero_.setActionMode(kActionRespawn);
  hero_.removeFlags6(Hero::kKnockDownRequest);
  hero_.removeActorFlags(ActorBase::kActorDefeated | ActorBase::kActorAirborne);
  hero_.getStatus()->clearDown();
  hero_.addFlags4(kRespawning);
  hero_.addActorFlags(Hero::kInvincibleMark);
  hero_.setMoveCollisionEnabled(true);
  const bool online = NetTask::isOnlineActive();
  if (StatusEffectBlock* effects = hero_.getStatusEffectBlock()) {
    // Each slot is emptied one by one, with the online state read once before the loop so that all
    // of them get the same value.
    for (std::int32_t slot = 0; slot < kStatusEffectSlots; ++slot) effects->clear(slot, online);
  }
  hero_.resetJump();
  kind_ = hero_.getRespawnDelayKind();
  step_ = 0;
  hidden_ = 0;
  float wait = kDefaultWait;
  if (kind_ == kTimed) {
    const BattleState* scene = BattleState::getInstance();
    wait = scene ? scene->getRespawnTime(&hero_) : kDefaultWait;
    // A respawn time of 0 or less: no countdown.
    if (!(wait > 0.0f)) wait = 0.0f;
  } else if (kind_ == kInstant) {
    // An instant revival has no start effect and no countdown: it goes straight to the warp step,
    // so control is taken here instead of in step 1.
    hidden_ = 1;
    hero_.setControllable(false);
    step_ = 2;
    wait = 0.0f;
  }
  timer_ = 0.0f;
  work_.respawnTime = wait;
  const float max = hero_.getStatus()->getMaxHp();
  // Hit points per second: a maximum of 3000 over 30 s gives 100. With no wait the maximum itself
  // is the rate, which avoids a division by zero.
  healingRate_ = wait > 0.0f ? max / wait : max;
}

// Steps: 0 start effect, 1 and 2 wait 1 s each, with the warp at the end of 2, 3 appearance, 4
// countdown and healing, 5 the "GETUP" motion of a timed respawn.
void State_Respawn::update(float dt) {
  switch (step_) {
    case 0:
      playModelEffect(hero_, kRespawnStartEffect, kRespawnEffectKey);
      step_ = 1;
      timer_ = 0.0f;
      break;
    case 1:
      timer_ += dt;
      if (timer_ < kStepTime) break;
      hero_.setControllable(false);
      step_ = 2;
      timer_ = 0.0f;
      break;
    case 2: {
      timer_ += dt;
      if (timer_ < kStepTime && kind_ != kInstant) break;
      TeamInformation::StartPoint point;
      const TeamInformation* teams = TeamInformation::getInstance();
      // Without a start point the hero reappears where it is; the steps go on either way.
      if (teams && teams->getStartPoint(hero_.getTeam(), hero_.getTeamMemberIndex(), point)) {
        Vector4 rotation = hero_.getRotation();
        // Yaw from the ground direction, 0 along +z: a direction of x 1, z 0 gives a quarter turn.
        rotation.y = std::atan2(point.direction.x, point.direction.z);
        hero_.setRotation(rotation);
        hero_.warpTo(point.position);
      }
      if (kind_ == kTimed && !hero_.isNetworkDriven()) hero_.markRespawnUsed();
      // Comes after the turn and the warp so that the new place is what gets published.
      hero_.publishTransform();
      step_ = 3;
      break;
    }
    case 3:
      playModelEffect(hero_, kRespawnEffect, kRespawnEffectKey);
      if (kind_ == kTimed && hasMotion(hero_, "RESPAWN_WAIT")) {
        playMotion(hero_, "RESPAWN_WAIT");
      } else {
        playMotion(hero_, "STAY");
      }
      hero_.setControllable(true);
      clearSpellMarks(hero_, Reijyu::kLockDown | Reijyu::kLockRespawn);
      step_ = 4;
      break;
    case 4: {
      if (kind_ == kInstant) {
        restoreHp();
        hero_.resetToIdle(false);
        break;
      }
      const std::int32_t member = hero_.getTeamMemberIndex();
      if (TeamInformation* teams = TeamInformation::getInstance()) {
        // Set again on each update of the countdown, with the time before this frame is taken off;
        // tellEnded clears the flag.
        teams->setMemberFlag(member);
        teams->setMemberValue(member, work_.respawnTime);
      }
      work_.respawnTime -= dt;
      // Also covers a countdown set to 0 from outside through getWork: the subtraction would make
      // it negative, and the wait ends in this same update.
      if (!(work_.respawnTime > 0.0f)) work_.respawnTime = 0.0f;
      CharaStatus& status = *hero_.getStatus();
      const float healed = status.getHp() + dt * healingRate_;
      status.setHp(healed < status.getMaxHp() ? healed : status.getMaxHp(), CharaStatus::kHitRevive);
      // An immediate respawn leaves on its first pass here, after one frame of healing; its 30 s
      // wait matters only for the healing rate and the shown time.
      if (kind_ == kImmediate) {
        if (hero_.isNetworkDriven()) {
          hero_.setActionMode(0);
          hero_.changeState(0, false, 0);
        } else {
          hero_.resetToIdle(false);
        }
        break;
      }
      if (work_.respawnTime > 0.0f) break;
      // Fills up whatever the frame-by-frame healing left open, for example when the countdown was
      // ended early.
      restoreHp();
      tellEnded();
      playMotion(hero_, "GETUP");
      step_ = 5;
      break;
    }
    case 5:
      if (motionFinished(hero_)) hero_.resetToIdle(false);
      break;
    default:
      break;
  }
}

void State_Respawn::exit(std::uint32_t) {
  // kCannotAct is not set by this state, but a hero coming back must not keep it from before.
  hero_.removeFlags4(kRespawning | kCannotAct);
  hero_.removeActorFlags(Hero::kInvincibleMark | Hero::kInEventMark | kDodgeInvincible);
  // A respawn cut short keeps no hero without control.
  hero_.setControllable(true);
  // Repeats the call of step 4 for the kinds and interruptions that leave without reaching it.
  tellEnded();
}

void State_Respawn::restoreHp() {
  CharaStatus& status = *hero_.getStatus();
  status.setHp(status.getMaxHp(), CharaStatus::kHitRevive);
  status.clearDown();
}

void State_Respawn::tellEnded() const {
  if (TeamInformation* teams = TeamInformation::getInstance()) teams->clearMemberFlag(hero_.getTeamMemberIndex());
}

}  // namespace vask::hero
