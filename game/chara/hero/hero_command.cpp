// The hero's command dispatch: the controller's command of the frame
// becomes a jump, an attack chosen from the attack table, an action cancel,
// the guard or the walk; the command-spell menu.
#include <cmath>

#include "engine/app/message/message_send.h"
#include "engine/core/name_id.h"
#include "game/actor/actor_geometry.h"
#include "game/actor/effect_request.h"
#include "game/chara/command/motion_command_player.h"
#include "game/chara/hero/hero.h"
#include "game/net/net_task.h"
#include "game/stage/battle_state.h"

namespace vask {
namespace {

// Index into the shared tuning values read through commonValue(). The value is in degrees, since
// acquireAimTarget() converts it to radians before taking the cosine.
constexpr std::int32_t kCommonAimAngle = 10;
constexpr std::int32_t kCommonAimRange = 11;
// An aim target with one of these is hidden or out of play.
constexpr std::uint32_t kAimLost = 0x4 | 0x8 | 0x10;
constexpr float kAimAboveFeet = 0.5f;
constexpr std::int32_t kCommonCommandSpellCooldown = 52;

constexpr std::int32_t kCommandJump = 5;
constexpr std::int32_t kCommandLight = 7;
constexpr std::int32_t kCommandHeavy = 8;
constexpr std::int32_t kCommandDashLight = 18;
constexpr std::int32_t kCommandDashHeavy = 19;
constexpr std::int32_t kCommandBuffered = 20;
constexpr std::int32_t kCommandModifiedHeavy = 21;
constexpr std::int32_t kCommandSkillAttack = 23;
constexpr std::int32_t kCommandCancel = 28;
constexpr std::int32_t kCommandUltimate = 9;
constexpr std::int32_t kCommandManeuver = 10;
constexpr std::int32_t kCommandOverdrive = 13;
constexpr std::int32_t kCommandSpellFirst = 14;
constexpr std::int32_t kCommandSpellLast = 17;

// flags3: the hero is guarding; it is away from the field.
constexpr std::uint32_t kGuarding = 0x8000;
constexpr std::uint32_t kAwayFromField = 0x100000 | 0x200000 | 0x400000;
// flags5: a warp is asked for.
constexpr std::uint32_t kWarpRequest = 0x2000;
// flags6: the warp waits.
constexpr std::uint32_t kWarpHeld = 0x40;

constexpr const char* kSealEffect = "xb_common_any_002_32";
constexpr std::uint32_t kSealEffectKey = 240;
constexpr const char* kCancelCue = "ACT_ETC_ACTCANCEL";

constexpr std::int32_t kMessageMenuCategory = 0x200;
constexpr std::int32_t kMessageCommandSpellMenu = 180107;
constexpr std::int32_t kMessageCommandSpell = 180108;

}  // namespace

// ---- Dispatch -------------------------------------------------------------------------------

void Hero::dispatchCommand(std::int32_t command, std::uint32_t flags, float stickAmount) {
  // Class, state, air test and guard mark are read once, before anything changes. Later tests of
  // them mean the hero as it entered the call, even after changeState() has run.
  const std::int32_t actionClass = getActionMode();
  const std::uint32_t state = getCurrentStateId();
  const bool airborne = isAirborne();
  const bool guarding = (flags3_ & kGuarding) != 0;
  ControllerBase* controller = getController();

  // Classes below 6 take every command. Class 6 takes only the ultimate (9), the maneuver (10) and
  // the cancel (28), so a light attack (7) is refused there.
  bool accepting = actionClass < 6 || (actionClass == 6 && (command == 9 || command == 10 || command == kCommandCancel));
  if (!accepting && actionClass == 12 && !airborne) {
    // Out of a knock-down only the gauge actions.
    accepting = (command == kCommandUltimate &&
                 (isUltimateGaugeFull() || (parameterForm_ == 0 && isGaugeFull(HeroStatus::kGaugeDrive)))) ||
                (command == 10 && parameterForm_ == 1) ||
                (command == kCommandOverdrive &&
                 (isGaugeFull(HeroStatus::kGaugeDrive) || (flags4_ & kFreeOverdrive)));
  }

  // Stays false until a command takes effect; the guard, the walk and the guarding hero's attacks
  // at the end all depend on it.
  bool handled = false;
  if (!accepting || (flags3_ & kAwayFromField)) {
    if (state == kStateSkillAttack) {
      unlockInput(0.0f);
    } else if (actionClass == 6 || actionClass == 7 || actionClass == 10) {
      stepSkillLock(flags);
    }
    // Comes after stepSkillLock(), so a running special ends up unlocked even if the held modifier
    // has just locked the input.
    if (state == kStateSkillAttack || (flags4_ & kSpecialRunning)) unlockInput(0.0f);
    if (!isPlayerHero() && actionClass == 12 && !guarding && (flags4_ & 0x80) && isOnGround() &&
        (flags & kCommandGuard)) {
      changeState(kStateGuard, false, 0);
    }
  } else {
    // A warp asked for goes first; no command runs this frame.
    if ((flags5_ & kWarpRequest) && !(flags6_ & kWarpHeld)) {
      // A defeated hero loses the request. While a special runs the request stays set, the frame's
      // command goes on as usual, and the warp is tried again on a later call.
      if (flags_ & kActorDefeated) {
        flags5_ &= ~kWarpRequest;
      } else if (!(flags4_ & kSpecialRunning)) {
        if (status_.specialTimerFlag()) status_.resetModifiers();
        changeState(kStateWarp, false, 0);
        // Leaves before the guard, the walk and stepSkillLock(), which would otherwise act on top
        // of the warp state.
        return;
      }
    }

    switch (command) {
      case kCommandJump:
        // A repeated jump during the jump start is left unhandled, so a held guard can still take
        // over below.
        if (state == kStateJumpStart) break;
        if (canAreaJump()) {
          startJump(2, true, false);
          handled = true;
          break;
        }
        // With a maximum of 2, a jumpCount_ of 0 or 1 goes on and 2 stops here.
        if (jumpCount_ >= jumpCountMax()) break;
        if (!airborne && !isRising()) {
          changeState(kStateJumpStart, false, 0);
          handled = true;
        } else if (motionAllowsJump()) {
          // Reached in the air or while already rising. The second argument is true only in the
          // rising case, where the air test at the top was still false.
          startJump(0, !airborne, false);
          handled = true;
        }
        break;
      case kCommandLight:
      case kCommandHeavy:
      case kCommandDashLight:
      case kCommandDashHeavy:
      case kCommandBuffered:
      case 24:
      case 25:
      case 26:
      case 27: {
        const std::int32_t found = selectAttackCandidates(0, command, airborne);
        if (found == kAttackSpecial) {
          releaseAimTarget();
          // False when the command has no skill in the action table. The aim target is already
          // released by then, and the guard or the walk may start instead.
          handled = startSkillAttack(command, false);
        } else if (found == kAttackFound) {
          releaseAimTarget();
          if (command == kCommandBuffered && controller) controller->onCommandUsed(command);
          if (command == kCommandHeavy || command == kCommandDashHeavy || command == kCommandBuffered) {
            // Commands 8, 19 and 20 set the mark; 7, 18 and 24 to 27 clear it. It is written
            // before changeState(), so the attack state begins with the right value.
            flags_ |= kHeavyChain;
          } else {
            flags_ &= ~kHeavyChain;
          }
          changeState(kStateAttack, true, 0);
          handled = true;
        } else if (found == kAttackSealed) {
          playSealFeedback();
          // No attack starts, yet the command counts as handled: the guard or the walk could
          // otherwise replace the repelled state playSealFeedback() enters on the ground.
          handled = true;
        }
        break;
      }
      case kCommandCancel:
        handled = cancelAction();
        break;
      case kCommandOverdrive:
        // Tried twice; handled either way.
        if (!requestOverdrive(true)) requestOverdrive(true);
        handled = true;
        break;
      case kCommandUltimate:
        handled = startUltimate();
        break;
      case kCommandManeuver:
        handled = startManeuverAttack(false);
        break;
      case kCommandModifiedHeavy:
      case kCommandSkillAttack:
        handled = startAttackFrom(command, controller);
        break;
      default:
        break;
    }
    if (!handled && !guarding && isOnGround() && (flags & kCommandGuard)) {
      changeState(kStateGuard, false, 0);
      // Marking the guard as handled keeps a pushed stick from replacing it with the walk in the
      // same call.
      handled = true;
    }
    // The walk starts only while the hero is free to act: in an action the
    // state itself moves the hero with the stick.
    if (!handled && actionClass < 4 && state != kStateJumpStart && state != kStateJump && isOnGround() &&
        stickAmount > 0.0f) {
      // The class limit is tighter than the one for commands: classes 4 and 5 accept commands but
      // do not start the walk.
      changeState(kStateWalk, false, 0);
    }
    // Runs after the command, so its ground test sees the hero as the command left it.
    stepSkillLock(flags);
  }

  // This last step also runs when the command was refused above, which lets a guarding hero attack
  // out of a class that accepts nothing.
  if (guarding && !handled && (command == kCommandModifiedHeavy || command == kCommandSkillAttack)) {
    startAttackFrom(command, controller);
  } else if (guarding && !handled && HeroActionTable::commandSlot(command) >= 0) {
    // Out of the guard only a special result counts here; an ordinary or sealed attack is ignored
    // and the guard goes on.
    if (selectAttackCandidates(0, command, isAirborne()) == kAttackSpecial) {
      releaseAimTarget();
      startSkillAttack(command, true);
    }
  }
}

// The command goes into the action table first, because the skill is then read for the current
// command. With no skill it returns false and leaves the flags and state alone. For a skill attack
// kHeavyChain tells whether it came out of the guard, not whether the command was heavy.
bool Hero::startSkillAttack(std::int32_t command, bool fromGuard) {
  actionTable_.setCurrentCommand(command);
  if (actionTable_.currentSkill() == 0) return false;
  if (fromGuard) {
    flags_ |= kHeavyChain;
  } else {
    flags_ &= ~kHeavyChain;
  }
  flags4_ &= ~kChainStep;
  changeState(kStateSkillAttack, true, 0);
  return true;
}

// Serves commands 21 and 23. A special result falls through to false, so no skill attack starts
// here. True means the command is used up, including the sealed case where only the feedback
// plays.
bool Hero::startAttackFrom(std::int32_t command, ControllerBase* controller) {
  const std::int32_t found = selectAttackCandidates(0, command, isAirborne());
  if (found == kAttackFound) {
    releaseAimTarget();
    if (controller) controller->onCommandUsed(command);
    flags_ &= ~kHeavyChain;
    changeState(kStateAttack, true, 0);
    return true;
  }
  if (found == kAttackSealed) {
    playSealFeedback();
    return true;
  }
  return false;
}

// Asked only for a jump off the ground state. With no motion command, or one of another type, the
// cast gives null and the jump is allowed.
bool Hero::motionAllowsJump() const {
  const auto* player = dynamic_cast<const MotionCommandPlayer*>(getMotionCommand());
  return !player || player->canJump();
}

// The lock lasts only while the modifier is held on the ground with the cooldown run out; failing
// any of these, the call unlocks.
void Hero::stepSkillLock(std::uint32_t flags) {
  if ((flags & kCommandSkillModifier) && isOnGround() && inputLockCooldown_ <= 0.0f) {
    lockInput();
  } else {
    unlockInput(0.0f);
  }
}

// In the air only the effect plays; on the ground the hero is also thrown into the repelled state.
void Hero::playSealFeedback() {
  EffectRequest seal;
  seal.effect = ovn::crc32String(kSealEffect);
  seal.key = kSealEffectKey;
  seal.attach = EffectRequest::kAttachModel;
  seal.requestFlags = EffectRequest::kRequestPlay;
  playAttachedEffect(seal);
  if (isOnGround()) enterRepelled(1);
}

bool Hero::cancelAction() {
  // The state is read before changeState() replaces it, since the cue belongs only to a cancel out
  // of the guard-back state.
  if (getCurrentStateId() == kStateGuardBack) playVoice(-1, kCancelCue, nullptr, 1.0f, 0);
  changeState(kStateAvoid, true, 0);
  return true;
}

// ---- Aim ------------------------------------------------------------------------------------------

bool Hero::acquireAimTarget(std::int32_t kind, bool flatten, std::int32_t searchFlags, float angle, float range) {
  // A target still in play is kept, and the call only turns to it: the kind, angle and range
  // passed in then have no effect.
  if (const ActorBase* held = getAimTarget()) {
    if (!(held->getActorFlags() & kAimLost) && held->isPresent() && !held->isSuspended()) return turnToAimTarget(flatten);
    releaseAimTarget();
  }
  // Kind 1 passes a zero angle and range, kind 2 keeps the caller's, and other kinds take the
  // common values.
  if (kind == 1) {
    angle = 0.0f;
    range = 0.0f;
  } else if (kind != 2) {
    angle = commonValue(kCommonAimAngle);
    range = commonValue(kCommonAimRange);
  }
  // By default the targets at the hero's own level: the filter's bit 1
  // admits actors on the ground, bit 0 those in the air.
  if (searchFlags == 0) searchFlags = isAirborne() ? 1 : 2;
  // No angle: the whole circle.
  const float minCos = angle > 0.0f ? std::cos(angle * ovn::math::kPi / 180.0f) : -1.0f;
  // An angle of 60 gives a least cosine of 0.5, so the angle is measured to either side of
  // forward, not across the whole cone.
  const ActorBase* found = searchTarget(this, position_, getForward(), minCos, 0.0f, range, searchFlags, 0, false, false);
  if (!found) return false;
  ovn::WeakHandle handle = found->getSelfHandle();
  setAimTarget(handle, 0);
  return turnToAimTarget(flatten);
}

bool Hero::turnToAimTarget(bool flatten) {
  const ActorBase* target = getAimTarget();
  if (!target) return false;
  ovn::math::Vector4 point = target->getPosition();
  if (flatten) {
    point.y = position_.y;
  } else if (point.y > position_.y) {
    // Only a higher target is raised: from a height of 1, a target at 3 is aimed at as 3.5, while
    // one at 1 or below keeps its own height.
    point.y += kAimAboveFeet;
  }
  ovn::math::Vector4 angles;
  directionTo(point, angles, false);
  rotation_.y = angles.y;
  // A flattened turn changes the yaw alone and leaves the existing pitch as it was.
  if (!flatten) rotation_.x = angles.x;
  return true;
}

// ---- Charm skills and the command-spell menu ------------------------------------------------

void Hero::useCharmSkillByCommand(std::uint32_t flags) {
  // The charm skills join here with the player's work record.
  if (flags & kCommandMenu) openCommandSpellMenu();
}

bool Hero::canUseCommandSpells(std::uint32_t) const {
  const BattleState* scene = BattleState::getInstance();
  return isPlayerHero() && !isBusy() && getControllerKind() != CON_NONE && !(flags_ & kActorDefeated) &&
         !(scene && scene->isUltimateActive(nullptr)) && !reijyuActive();
}

void Hero::handleCommandSpellMenu(std::uint32_t flags, std::int32_t secondCommand) {
  if ((flags & kCommandMenu) && canUseCommandSpells(flags)) {
    if (secondCommand >= kCommandSpellFirst && secondCommand <= kCommandSpellLast) {
      // Commands 14 to 17 are sent as choices 0 to 3.
      message::sendMessageWithInt({kMessageMenuCategory, kMessageCommandSpell, 0}, message::ROUTE_LOCAL, false,
                                  secondCommand - kCommandSpellFirst);
    }
    // With the menu input held and no choice made, the menu is left as it is; releasing the input
    // or losing the right to use spells closes it.
    return;
  }
  closeCommandSpellMenu();
}

bool Hero::openCommandSpellMenu() {
  if (!isPlayerHero() || !NetTask::isOnlineActive() || commandSpellCooldown_ > 0.0f) return false;
  flags5_ |= kCommandSpellMenuOpen;
  message::sendMessageWithInt({kMessageMenuCategory, kMessageCommandSpellMenu, 0}, message::ROUTE_LOCAL, false, 0);
  // The wait counts from the opening, not from the closing or from a spell being chosen.
  commandSpellCooldown_ = commonValue(kCommonCommandSpellCooldown);
  return true;
}

bool Hero::closeCommandSpellMenu() {
  flags5_ &= ~kCommandSpellMenuOpen;
  // Opening and closing share one message code; the value 0 opens and 1 closes.
  message::sendMessageWithInt({kMessageMenuCategory, kMessageCommandSpellMenu, 0}, message::ROUTE_LOCAL, false, 1);
  return true;
}

}  // namespace vask
