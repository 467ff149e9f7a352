// The hero AI's attack commands: the choice from the mode's list, the walk
// into the command's range, the button tokens played one by one, and the
// reaction commands primed by a target's jump or guard.
#include <cmath>

#include "engine/core/byte_order.h"
#include "engine/core/error_message.h"
#include "engine/core/name_id.h"
#include "engine/core/random.h"
#include "game/actor/actor_geometry.h"
#include "game/actor/effect_request.h"
#include "game/chara/control/hero_ai/controller_enemy_hero_ai.h"
#include "game/chara/control/motion_command_runtime.h"
#include "game/chara/hero/hero.h"
#include "game/database/hero_db.h"
#include "game/enemy/area/enemy_area_manager.h"
#include "game/net/net_task.h"
#include "game/stage/game_task.h"

namespace vask {
namespace {

using ovn::math::Vector4;

constexpr std::int32_t kCodeToken9 = 9;
constexpr std::int32_t kCodeForm = 10;
constexpr std::int32_t kCodeDash = 11;
constexpr std::int32_t kCodeExcluded = 21;
constexpr std::int32_t kCodeSkill = 24;
// After this many redraws, the sixth draw stands even if it repeats the last command again.
constexpr std::int32_t kRedraws = 5;
// 25 is 5 units squared, so it is compared with squared distances without taking a root.
constexpr float kDashMinDistance = 25.0f;  // squared
// Token kinds of a combo step.
constexpr std::int32_t kTokenNumber = 3;
constexpr std::int32_t kTokenGaugeStep = 4;
constexpr std::int32_t kTokenGaugeFull = 5;
// flags3: the falling mark that lets an airborne hero attack.
constexpr std::uint32_t kFallingMark = 0x40000;
// Motion-command flags: the next token may follow (8), the combo window (6).
constexpr std::int32_t kNextTokenFlag = 8;
constexpr std::int32_t kComboWindowFlag = 6;
// Shown on a computer enemy once it stands in its attack's range.
constexpr const char* kInRangeEffect = "xb_common_enm_011_04";
constexpr std::uint32_t kInRangeEffectKey = 256;
// Skill rows: the skill id (i32 at 0) and its group (i8 at 20), the number
// a number token names.
constexpr std::size_t kSkillGroupOffset = 20;

std::int32_t skillIdOf(const std::uint8_t* record) {
  return static_cast<std::int32_t>(ovn::loadLittleEndian32(record));
}

// Leaves w out, so a difference of two positions gives their plain squared distance.
float squared(const Vector4& v) { return v.x * v.x + v.y * v.y + v.z * v.z; }

// The area of the zone holding the position; 0 outside every zone.
std::int32_t zoneAreaOf(const EnemyAreaManager& areas, const Vector4& position) {
  std::int32_t area = 0;
  std::int32_t subIndex = 0;
  // A failed lookup yields 0 whatever was written to area, so two positions outside the zones
  // compare as equal.
  return areas.findSubAreaAt(position, area, subIndex) ? area : 0;
}

// A missing or ended motion counts as done, so a phase waiting on a flag cannot hang once the
// motion is gone.
bool motionDone(const Hero& owner, std::int32_t flag) {
  const MotionCommandRuntime* motion = owner.getMotionCommand();
  return !motion || motion->isEnded() || motion->isFlagOn(flag);
}

}  // namespace

// A mode outside the table falls back to list 0, which lets callers index the per-mode tables
// unchecked.
std::int32_t ControllerEnemyHeroAi::attackListMode() const {
  return mode_ >= 0 && mode_ < kHeroAiModes ? mode_ : 0;
}

// Tries three sources in order: the form command when formState_ is 1, a fixed skill command
// during a hold, then a weighted draw. An empty list, or one with no candidate, leaves the current
// command as it is.
void ControllerEnemyHeroAi::resetAttackCommand() {
  const ovn::SimpleVector<HeroAiAttackCommand>& list = tables_.attackCommands[attackListMode()];
  if ((list.count() == 0)) return;
  const std::int32_t count = static_cast<std::int32_t>(list.count());
  // isAttackCandidate rejects form commands, so the weighted draw can never pick one and this
  // search is how they get loaded. If the list has none, the draw is skipped as well.
  if (formState_ == 1) {
    for (std::int32_t i = 0; i < count; ++i) {
      if (list[static_cast<std::uint32_t>(i)].codes[0] == kCodeForm) {
        loadCommand(i, -1);
        return;
      }
    }
    return;
  }
  // Needs a command that opens with the skill code and whose first combo starts with value 7. If
  // none is found, an error is logged and the weighted draw below still runs.
  if (holdState_ == 2 && ownerCharaId() == 11) {
    for (std::int32_t i = 0; i < count; ++i) {
      const HeroAiAttackCommand& command = list[static_cast<std::uint32_t>(i)];
      if (command.codes[0] == kCodeSkill && !(command.combos.count() == 0) && command.combos[0].stepCount > 0 &&
          command.combos[0].steps[0].value == 7) {
        loadCommand(i, -1);
        return;
      }
    }
    if (ovn::ErrorMessage::instance_) {
      ovn::ErrorMessage::instance_->add(
          "[ControllerEnemyHeroAi::resetAttackCommand] ERROR! LoPratek has no AS7 set!!!\n", false, false);
    }
  }
  const ActorBase* owner = ownerActor();
  // Without an owner the distance is 0, which also rules out dash commands.
  const float distance = owner ? squared(targetPoint() - owner->getPosition()) : 0.0f;
  float sum = 0.0f;
  // The sum must use the same candidate test as the draw below, or the shares would not add up to
  // it.
  for (const HeroAiAttackCommand& command : list) {
    if (isAttackCandidate(command, distance)) sum += command.weight;
  }
  if (!(sum > 0.0f)) return;
  for (std::int32_t draw = 0;; ++draw) {
    // With weights 30, 50 and 20 the sum is 100. A draw of 65 passes 30 and stops at 80, so the
    // second command is chosen.
    const float x = ovn::randomFloatRange(0.0f, sum);
    float running = 0.0f;
    std::int32_t chosen = -1;
    for (std::int32_t i = 0; i < count; ++i) {
      const HeroAiAttackCommand& command = list[static_cast<std::uint32_t>(i)];
      if (!isAttackCandidate(command, distance)) continue;
      running += command.weight;
      chosen = i;  // rounding never leaves the sum unreached
      if (x <= running) break;
    }
    if (chosen < 0) return;
    const std::int32_t serial = list[static_cast<std::uint32_t>(chosen)].serial;
    // A command counts as repeated only when both remembered serials match it, so the same one may
    // come twice in a row but a third time is redrawn. A list of one entry is accepted at once.
    const bool repeated = recentCommands_.count() >= 2 && recentCommands_[0] == serial && recentCommands_[1] == serial;
    if (!repeated || draw >= kRedraws || count < 2) {
      loadCommand(chosen, -1);
      return;
    }
  }
}

// Takes a squared distance. Weights of zero or below never take part, and dash commands need the
// target at least 5 units away.
bool ControllerEnemyHeroAi::isAttackCandidate(const HeroAiAttackCommand& command, float distance) {
  if (!(command.weight > 0.0f)) return false;
  const std::int32_t first = command.codes[0];
  if (first == kCodeForm || first == kCodeExcluded) return false;
  return !(first == kCodeDash && distance < kDashMinDistance);
}

// Copies the settings shared by normal and reaction commands. The delay and the recent list are
// left to the callers, because loadCommand and findReaction treat them differently.
void ControllerEnemyHeroAi::takeCommand(const HeroAiAttackCommand& command) {
  for (std::int32_t i = 0; i < kHeroAiTokenCells; ++i) commandCodes_[i] = command.codes[i];
  range_ = command.range;
  angleLimit_ = command.angle;
  lookDefault_ = command.lookDefault;
  guardChance_ = command.guardChance;
  guardLength_ = command.guardLength;
  lookTime_ = command.lookTime;
  lookLength_ = command.lookLength;
  lookRange_ = command.lookRange;
  aimLimit_ = command.aimLimit;
  hasCombo_ = !(command.combos.count() == 0);
  // Only the first combo is used. Without one an empty combo is stored, so steps of the previous
  // command cannot leak into this one.
  currentCombo_ = hasCombo_ ? command.combos[0] : HeroAiCombo{};
  comboIndex_ = -1;
}

// A list of -1, or one out of range, means the current mode's list. A bad index changes nothing.
void ControllerEnemyHeroAi::loadCommand(std::int32_t index, std::int32_t list) {
  const std::int32_t mode = list < 0 || list >= kHeroAiModes ? attackListMode() : list;
  const ovn::SimpleVector<HeroAiAttackCommand>& commands = tables_.attackCommands[mode];
  if (index < 0 || static_cast<std::uint32_t>(index) >= commands.count()) return;
  const HeroAiAttackCommand& command = commands[static_cast<std::uint32_t>(index)];
  takeCommand(command);
  attackDelay_ = command.delay;
  recentCommands_.push(command.serial);
  // Holds the last two serials with the oldest at 0, which the repeat test in resetAttackCommand
  // relies on.
  if (recentCommands_.count() > 2) recentCommands_.eraseAt(0);
}

// Looks for a reaction to a hero target that is airborne or guarding and primes the first that
// fits and wins its roll. On success the command is already loaded; on false the current command
// is untouched.
bool ControllerEnemyHeroAi::findReaction() {
  ovn::SimpleVector<HeroAiAttackCommand>& list = tables_.reactionCommands[attackListMode()];
  const Hero* owner = ownerHero();
  const ActorBase* target = targetActor();
  if ((list.count() == 0) || !owner || !target || target->getCategory() != ActorBase::kCategoryHero) return false;
  const std::int32_t ownerClass = owner->getActionMode();
  // Reactions start only from waiting or moving, so they never cut into another action or a kept
  // destination.
  if ((ownerClass != kClassWaiting && ownerClass != kClassMoving) || (actionFlags_ & kDestinationKept)) return false;
  const std::int32_t targetClass = target->getActionMode();
  if (targetClass == kClassDamaged) return false;
  const Vector4 point = targetPoint();
  Vector4 flat = point - owner->getPosition();
  // Height is dropped so that a target's jump does not carry it out of range.
  flat.y = 0.0f;
  const float distance = squared(flat);
  const float angle = signedAngleToTarget(owner->getPosition(), owner->getRotation().y, point);
  for (HeroAiAttackCommand& command : list) {
    // The command's range is a squared value, as in approach, so it is compared with the squared
    // distance directly.
    if (command.tried || distance > command.range || std::fabs(angle) > command.angle) continue;
    const bool applies = (command.reactionKind == 0 && !target->isOnGround()) ||
                         (command.reactionKind == 2 && targetClass == kClassGuarding);
    if (!applies) continue;
    // Marked before the roll, so a failed roll uses up the chance too and the command is not
    // rolled again on the next call while the mark stands.
    command.tried = 1;
    // Here the weight is a percentage, not a share of a sum: with 30, a roll of 45 skips the
    // command and a roll of 20 takes it.
    if (ovn::randomFloatRange(0.0f, 100.0f) > command.weight) continue;
    takeCommand(command);
    // The delay moves to reactionDelay_, and approach holds the attack back while that is above
    // zero. Clearing attackDelay_ keeps it from being waited out twice.
    attackDelay_ = 0.0f;
    reactionDelay_ = command.delay;
    reactionPrimed_ = 1;
    return true;
  }
  return false;
}

// Gives the next point on the way to the goal. Where the owner's area has no way points, this is
// the goal itself and jumpEdge stays false.
Vector4 ControllerEnemyHeroAi::stepPointTowards(const Vector4& point, float dt, bool& jumpEdge) const {
  jumpEdge = false;
  Hero* owner = ownerHero();
  const EnemyAreaManager* areas = EnemyAreaManager::getInstance();
  if (!owner || !areas || !areas->hasWayPoints(owner->getAreaId())) return point;
  Vector4 step = point;
  owner->steerToGoalWithJump(step, jumpEdge, point, dt);
  return step;
}

void ControllerEnemyHeroAi::writeCode(std::int32_t code) {
  // Jump and dash are not written twice in a row; another code, even 0, must come between before
  // they go out again.
  if ((code == kCodeJump || code == kCodeDash) && code == lastCode_) return;
  commandInput_.setCommand(code);
  lastCode_ = code;
}

// Walks until the target is in range, then sets work_ and stands still until the delay has passed
// and the attack begins. Jump edges and height gaps are handled first and may return before the
// range test.
void ControllerEnemyHeroAi::approach(float dt) {
  Hero* owner = ownerHero();
  if (!owner) return;
  const Vector4 point = targetPoint();
  destination_ = point;
  // Every 3 s: a target that stands in another area's zone is out of reach.
  timerC_ -= dt;
  if (timerC_ <= 0.0f) {
    timerC_ = 3.0f;
    const EnemyAreaManager* areas = EnemyAreaManager::getInstance();
    if (areas && zoneAreaOf(*areas, point) != zoneAreaOf(*areas, owner->getPosition())) {
      stopAndSearch();
      return;
    }
  }
  bool jumpEdge = false;
  const Vector4 stepPoint = stepPointTowards(point, dt, jumpEdge);
  const Vector4 v = stepPoint - owner->getPosition();
  if (jumpEdge) {
    if (v.y > 0.2f) {
      // Jumps at once on reaching the edge, then again whenever more than 0.25 s have passed. The
      // move code written in between is what lets writeCode accept the next jump.
      if (count_ == 0 || timerB_ > 0.25f) {
        writeCode(kCodeJump);
        ++count_;
        timerB_ = 0.0f;
      } else {
        writeCode(kCodeMove);
      }
      timerB_ += dt;
    } else {
      count_ = 0;
    }
    faceTowards(*owner, stepPoint, 1.0f, false);
    return;
  }
  // The step point is practically the target, yet more than 1 unit above or below: walking cannot
  // close that gap, so after 1 s in timerB_ the hero climbs.
  if (std::fabs(v.y) > 1.0f && squared(point - stepPoint) < 1.0f) {
    timerB_ += dt;
    if (timerB_ >= 1.0f) {
      stop();
      action_ = kActionClimb;
      return;
    }
  }
  timerA_ -= dt;
  const float s = squared(v);
  const float b = signedAngleToTarget(owner->getPosition(), owner->getRotation().y, stepPoint);
  // Once work_ is set the range is not tested again here, so a target stepping away does not
  // restart the walk.
  if (work_) {
    timerE_ += dt;
    const ActorBase* target = targetActor();
    const bool busyHero = target && target->getCategory() == ActorBase::kCategoryHero && target->getActionMode() != 0;
    // At levels 100 and 200, a hero target in a nonzero action mode is given up to 1.5 s before
    // the attack.
    const bool patient = (aiLevel_ == 100 || aiLevel_ == 200) && busyHero && timerE_ < 1.5f;
    // The delay's spread is drawn anew every frame.
    const float spread = ovn::randomFloatRange(-0.5f * attackDelay_, 0.5f * attackDelay_);
    if (!patient && timerE_ >= attackDelay_ + spread && !(reactionPrimed_ && reactionDelay_ > 0.0f)) {
      changeAction(kActionAttack);
      return;
    }
    setStick(0.0f, owner->getRotation());
    writeCode(0);
    return;
  }
  // Both distances are tested because the step point may be a way point close by while the target
  // itself is still far off.
  if (s < range_ && std::fabs(b) < angleLimit_ && squared(point - owner->getPosition()) < range_) {
    work_ = 1;
    const GameTask* game = GameTask::getInstance();
    if (!NetTask::isOnlineActive() && !(game && game->isPlayerTeam(owner->getTeam()))) {
      EffectRequest effect;
      effect.effect = ovn::crc32String(kInRangeEffect);
      effect.key = kInRangeEffectKey;
      effect.attach = EffectRequest::kAttachModel;
      effect.requestFlags = EffectRequest::kRequestPlay;
      owner->playAttachedEffect(effect);
    }
  }
  // 324 is 18 units squared: dodging forward is for long distances, and only when facing within 45
  // degrees of the way.
  if (s > 324.0f && timerA_ <= 0.0f && std::fabs(b) <= ovn::math::kPi / 4.0f) {
    writeCode(kCodeDodge);
    ++step_;
    // Dodges come in runs of five: the first four are followed by 0.4 s each, the fifth by a pause
    // of 1.75 to 3.5 s, or 0.75 to 1.5 s online. In issueToken the same step_ is the token index.
    if (step_ < 5) {
      timerA_ = 0.4f;
    } else {
      const float c = NetTask::isOnlineActive() ? 1.5f : 3.5f;
      timerA_ = ovn::randomFloatRange(c / 2.0f, c);
      step_ = 0;
    }
  } else {
    writeCode(kCodeMove);
  }
  faceTowards(*owner, stepPoint, 1.0f, false);
  // Kept at zero while walking, so the wait above counts from the arrival in range.
  timerE_ = 0.0f;
}

// Turns a combo step's number into a skill id, or -1 if none fits. Online play searches every
// skill row of the character; otherwise only the rows collected for the mode's status value. The
// first match wins.
std::int32_t ControllerEnemyHeroAi::skillOfNumber(std::int32_t number) const {
  const HeroDB* db = HeroDB::getInstance();
  const std::int32_t chara = ownerCharaId();
  if (!db || chara < 0) return -1;
  ovn::SimpleVector<std::int32_t> rows;
  if (NetTask::isOnlineActive()) {
    const std::int32_t count = static_cast<std::int32_t>(db->skillTable().rows());
    for (std::int32_t row = 0; row < count; ++row) {
      const std::uint8_t* record = db->recordAt(row);
      if (record && db->isSkillOfChara(chara, skillIdOf(record))) rows.push(row);
    }
  } else {
    db->collectCharaRows(chara, modeBlock_.statusValue, rows);
  }
  for (const std::int32_t row : rows) {
    const std::uint8_t* record = row >= 0 ? db->recordAt(row) : nullptr;
    // The group byte is read as signed, so values above 127 compare as negative numbers.
    if (record && static_cast<std::int8_t>(record[kSkillGroupOffset]) == number) return skillIdOf(record);
  }
  return -1;
}

void ControllerEnemyHeroAi::steer(Hero& owner) {
  bool jumpEdge = false;
  Vector4 heading = stepPointTowards(targetPoint(), 0.0f, jumpEdge) - owner.getPosition();
  heading.y = 0.0f;
  heading.w = 0.0f;
  // On top of the step point there is no direction to turn into angles, so the present rotation is
  // kept.
  if (heading.x * heading.x + heading.z * heading.z <= ovn::math::kSmallNumber) {
    setStick(0.0f, owner.getRotation());
    storedDirection_ = owner.getRotation();
    return;
  }
  // From here on heading holds angles, no longer a direction.
  ovn::math::directionToAngles(heading);
  // The body snaps round only when both flags are set; otherwise the turn is left to the stick.
  if ((actionFlags_ & kReaimNextToken) && (actionFlags_ & kComboIssued)) {
    owner.setRotation(heading);
    owner.removeFlags3(kTurnFlag);
  }
  setStick(1.0f, heading);
  storedDirection_ = heading;
}

// Plays the token at step_, advances step_ and picks the phase attack runs next. For tokens A, B,
// C the phases go 0, 1, 0, 2, 1, 0, 3: the first token waits for one flag, the middle one for two,
// the last goes straight to the end.
void ControllerEnemyHeroAi::issueToken(Hero& owner) {
  comboCode_ = commandCodes_[step_];
  actionFlags_ |= kComboStarted;
  if (comboCode_ == 0) {
    phase_ = 3;
    return;
  }
  // Combo steps run parallel to the command codes. Past the combo's end the kind is 0, a plain
  // button press.
  const std::int32_t kind = hasCombo_ && step_ < currentCombo_.stepCount && step_ < kHeroAiComboSteps
                                ? currentCombo_.steps[step_].kind
                                : 0;
  // Now the time limit for phase 3, compared with timerA_; a full gauge raises it to 20 s. In
  // approach the same field measures the wait.
  timerE_ = 5.0f;
  HeroStatus& status = owner.getHeroStatus();
  switch (kind) {
    case kTokenNumber: {
      const std::int32_t skill = skillOfNumber(currentCombo_.steps[step_].value);
      if (skill > 0) {
        owner.getActionTable().setSkillSlot(0, skill);
        writeCode(kCodeSkill);
      }
      break;
    }
    case kTokenGaugeStep:
      // One gauge's worth, scaled once by the owner's gain rate.
      status.emptyGauge2();
      status.addGauge2Full(false);
      writeCode(comboCode_);
      break;
    case kTokenGaugeFull:
      status.emptyGauge2();
      status.addGauge2Full(true);
      writeCode(comboCode_);
      timerE_ = 20.0f;
      break;
    default:
      writeCode(comboCode_);
      break;
  }
  steer(owner);
  const std::int32_t issued = comboCode_;
  ++step_;
  // The bound is tested first, since a command may fill all cells and have no closing 0.
  if (step_ >= kHeroAiTokenCells || commandCodes_[step_] == 0) {
    phase_ = 3;
    return;
  }
  if (issued == kCodeJump) {
    phase_ = 4;
    timerB_ = 0.0f;
    // Remembers whether the target was higher at takeoff, which decides the height test in phase
    // 4.
    subKind_ = targetPoint().y > owner.getPosition().y ? 1 : 0;
  } else if (step_ == 1) {
    phase_ = 1;
  } else {
    phase_ = issued == kCodeToken9 ? 3 : 2;
  }
}

// Runs the command as a small state machine: 0 issues a token, 1 and 2 wait for motion flags, 3
// waits for the end and hands over to evading, 4 steers a jump until the next token is due.
void ControllerEnemyHeroAi::attack(float dt) {
  Hero* owner = ownerHero();
  if (!owner) return;
  if (action_ == kActionReaction) owner->addFlags3(kFallingMark);
  if (formState_ == 1) {
    resetAttackCommand();
    // Moves on from 1 so the form command is loaded once, not every frame.
    formState_ = 2;
  }
  // Returns before the timers are advanced, so the time limits stand still while the hero guards.
  if ((actionFlags_ & kComboIssued) && owner->getActionMode() == kClassGuarding) return;
  switch (phase_) {
    case 0: {
      const bool afterJump = step_ > 0 && commandCodes_[step_ - 1] == kCodeJump;
      issueToken(*owner);
      // The token after a jump skips the wait for the combo window, but an ending or another jump
      // keeps its own phase.
      if (afterJump && phase_ != 3 && phase_ != 4) phase_ = 1;
      break;
    }
    case 1:
      setStick(0.0f, owner->getRotation());
      if (motionDone(*owner, kNextTokenFlag)) phase_ = 0;
      break;
    case 2:
      setStick(0.0f, owner->getRotation());
      if (motionDone(*owner, kComboWindowFlag)) phase_ = 1;
      break;
    case 3: {
      setStick(0.0f, owner->getRotation());
      const MotionCommandRuntime* motion = owner->getMotionCommand();
      // Leaves when the motion is missing or over, or when timerA_ passes the limit set by
      // issueToken, so a motion that never ends cannot hold the AI here.
      if ((motion && !motion->isEnded()) && !(timerA_ > timerE_)) break;
      if (holdState_ == 2) {
        endHold();
        owner->removeActorFlags(kAiProtect);
        // Leaving the field replaces the evade below, hence the early return.
        if (holdLeavesField_) {
          owner->requestLeaveField();
          stop();
          action_ = kActionHold;
          return;
        }
      }
      const float distance = squared(targetPoint() - owner->getPosition());
      const float backOff = modeBlock_.backOffDistance;
      // Unlike range_, backOffDistance is a plain length and is squared here. Kind 3 needs a close
      // target and a won roll; everything else gives 5.
      evadeKind_ = distance < backOff * backOff && ovn::randomFloat() < modeBlock_.backOffChance ? 3 : 5;
      changeAction(kActionEvade);
      // Set after changeAction so that the attack is what stays recorded, whatever that call
      // stores.
      lastMainAction_ = kActionAttack;
      return;
    }
    case 4: {
      const Vector4 point = targetPoint();
      bool jumpEdge = false;
      const Vector4 stepPoint = stepPointTowards(point, dt, jumpEdge);
      Vector4 towards = stepPoint - owner->getPosition();
      towards.w = 0.0f;
      if (squared(towards) > ovn::math::kSmallNumber) {
        ovn::math::directionToAngles(towards);
        setStick(1.0f, towards);
      }
      float h = stepPoint.y - owner->getPosition().y;
      // With the target below, only the size of the height gap counts, so rising makes h grow.
      if (point.y < owner->getPosition().y) h = std::fabs(h);
      // For a target not higher at takeoff, the next token waits for a gap of 2.7. For a higher
      // one it waits until the hero is within 1.5 below the step point: from 4 units down, after
      // rising 2.5.
      if ((subKind_ == 0 && h >= 2.7f) || (subKind_ == 1 && h <= 1.5f)) {
        phase_ = 0;
      } else if (timerB_ >= 2.0f) {
        phase_ = 3;
      }
      break;
    }
    default:
      break;
  }
  timerA_ += dt;
  timerB_ += dt;
}

}  // namespace vask
