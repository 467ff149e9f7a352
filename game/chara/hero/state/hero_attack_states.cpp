// The hero's attack states and the control step they share.
#include "game/chara/hero/state/hero_attack_states.h"

#include <initializer_list>

#include "engine/app/message/message_send.h"
#include "engine/core/name_id.h"
#include "game/chara/control/controller_base.h"
#include "game/chara/control/motion_command_runtime.h"
#include "game/chara/hero/hero.h"
#include "game/database/hero_data.h"
#include "game/database/hero_db.h"
#include "game/resource/animated_model.h"

namespace vask {
namespace {

// Motion flags the attack states read.
constexpr std::int32_t kFlagEnd = 0;
constexpr std::int32_t kFlagSteering = 2;
// The two windows work together: the buffer window lets a press be stored as the requested
// command, and the combo window lets the stored command act. A press made early in a motion thus
// waits until the combo window opens.
constexpr std::int32_t kFlagComboWindow = 6;
constexpr std::int32_t kFlagBufferWindow = 8;
constexpr std::int32_t kFlagGuardCancel = 14;
constexpr std::int32_t kFlagDodgeCancel = 15;
constexpr std::int32_t kFlagJumpCancel = 16;
constexpr std::int32_t kFlagNoContinuation = 21;

// Commands.
constexpr std::int32_t kAttackStatesCommandJump = 5;
constexpr std::int32_t kAttackStatesCommandLight = 7;
constexpr std::int32_t kAttackStatesCommandHeavy = 8;
constexpr std::int32_t kAttackStatesCommandDashHeavy = 19;
constexpr std::int32_t kAttackStatesCommandBuffered = 20;
constexpr std::int32_t kCommandDodge = 28;
constexpr std::int32_t kAttackStatesCommandUltimate = 9;
constexpr std::int32_t kAttackStatesCommandManeuver = 10;
constexpr std::int32_t kAttackStatesCommandOverdrive = 13;

constexpr std::uint32_t kStateGuard = 10;
constexpr std::int32_t kAttackStatesActionAttack = 10;
constexpr std::int32_t kFaceSerious = 1;
constexpr std::int32_t kControllerAi = 2;
constexpr std::int32_t kControllerSupport = 15;
// The lookup index at which only a skill continues.
constexpr std::int32_t kSkillOnlyStep = 99;
// The skill record's kind code, which the chain keeps, and the chain's
// message (220115: ints [0], second ints [chain level]).
constexpr std::uint32_t kSkillChainKind = 32;
constexpr std::int32_t kMessageChainUpdate = 220115;
constexpr float kManeuverPower = 100.0f;
constexpr std::int32_t kManeuverResistance = 9;

constexpr std::int32_t kMessageSkillStart = 180090;
constexpr std::int32_t kMessageSkillEnd = 180091;
constexpr std::int32_t kMessageManeuverStart = 180102;

// The commands each state takes into its buffer.
constexpr std::int32_t kAcceptAttack[] = {5, 7, 8, 9, 10, 13, 18, 19, 20, 24, 25, 26, 27, 28};
// Leaves out commands 10 and 13, which only the normal attack state takes into its buffer.
constexpr std::int32_t kAcceptSkill[] = {5, 7, 8, 9, 18, 19, 20, 24, 25, 26, 27, 28};

std::int32_t jumpLimit() { return Hero::jumpCountMax(); }

// The group bit comes from the code itself: 180090 / 20000 is 9 in whole numbers, which gives the
// bit 0x200.
void attackStatesPost(std::int32_t code, std::int32_t value) {
  message::sendMessageWithInt(message::MessageHeader{1 << (code / 20000), code, -1}, message::ROUTE_LOCAL, false,
                              value);
}

// Null when the hero has no controller, so callers test the result before reading buttons or
// commands.
InputRecord* input(Hero& hero) {
  ControllerBase* controller = hero.getController();
  return controller ? &controller->getCommandInput() : nullptr;
}

bool isHeavyCommand(std::int32_t command) {
  return command == kAttackStatesCommandHeavy || command == kAttackStatesCommandDashHeavy ||
         command == kAttackStatesCommandBuffered;
}

// The cancel windows and the command buffer of an attack state's control
// step; true when a cancel or the continuation ended the step.
template <class Continue>
bool runWindows(Hero& hero, bool& restoreMovement, bool& holdAim, const std::int32_t* acceptBegin, const std::int32_t* acceptEnd, Continue continuation) {
  MotionCommandRuntime* motion = hero.getMotionCommand();
  // Without a motion command there are no windows to read. The false result lets the caller go on
  // to its walk update.
  if (!motion) return false;
  // The player's hero steers while the motion lets it.
  if (hero.isPlayerHero()) {
    if (motion->isFlagOn(kFlagSteering)) {
      hero.addFlags3(Hero::kMoveWalking);
    } else {
      hero.removeFlags3(Hero::kMoveWalking);
    }
  }
  // An attack in the air uses up the ground jump.
  if (hero.isAirborne() && hero.getJumpCount() == 0) hero.countJump();

  InputRecord* in = input(hero);
  if (motion->isFlagOn(kFlagComboWindow)) {
    const std::int32_t requested = hero.getRequestedCommand();
    // The continuation is tried before the cancels, so a stored command that can carry on the
    // chain does so first. When it returns false the command stays stored, and the checks below
    // can still use it.
    if (!motion->isFlagOn(kFlagNoContinuation) && requested != 0 && continuation()) return true;
    // Guard reads the button as held at this moment, not the stored command, and works only on the
    // ground.
    if (motion->isFlagOn(kFlagGuardCancel) && !hero.isAirborne() && in && in->hasButton(kButtonGuard)) {
      hero.changeState(kStateGuard, false, 0);
      return true;
    }
    if (motion->isFlagOn(kFlagJumpCancel) && requested == kAttackStatesCommandJump) {
      hero.removeActorFlags(Hero::kHeavyChain);
      // Keeps State_ATTACK's exit from releasing the aim target, so a jump out of the attack can
      // go on facing it.
      holdAim = false;
      if (hero.getJumpCount() < jumpLimit()) {
        // The jump owns the movement from here.
        restoreMovement = false;
        const bool airborne = hero.isAirborne();
        if (airborne && hero.getJumpCount() == 0) hero.countJump();
        hero.startJump(0, !airborne, true);
        hero.playVoice(-1, "ACT_ETC_ACTCANCEL", nullptr, 1.0f, 0);
        // The press is used up here; left in the input record, it could be read again as a new
        // jump.
        if (in && in->getCommand() == kAttackStatesCommandJump) in->setCommand(0);
        return true;
      }
    }
    if (motion->isFlagOn(kFlagDodgeCancel) && requested == kCommandDodge) {
      hero.removeActorFlags(Hero::kHeavyChain);
      hero.cancelAction();
      hero.playVoice(-1, "ACT_ETC_ACTCANCEL", nullptr, 1.0f, 0);
      return true;
    }
    // The special attack out of any attack; the maneuver attack out of the
    // attack and the skill attack; the boosted form out of the attack.
    const std::uint32_t state = hero.getCurrentStateId();
    if (requested == kAttackStatesCommandUltimate && hero.startUltimate()) return true;
    if (requested == kAttackStatesCommandManeuver &&
        (state == Hero::kStateAttack || state == Hero::kStateSkillAttack) && hero.startManeuverAttack(false)) {
      return true;
    }
    // This only records a request. Unlike the cancels above, it does not end the step, so the
    // attack goes on and the buffer below is still served.
    if (requested == kAttackStatesCommandOverdrive && state == Hero::kStateAttack) hero.requestOverdrive(true);
  }

  const std::int32_t command = in ? in->getCommand() : 0;
  // This comes after the combo window, so a press stored now acts in the next control step at the
  // earliest. A stored jump is not overwritten, while another stored command gives way to a newer
  // accepted press. The combo loop is requested only when the command is in the state's list.
  if (motion->isFlagOn(kFlagBufferWindow) && hero.getRequestedCommand() != kAttackStatesCommandJump && command != 0) {
    for (const std::int32_t* c = acceptBegin; c != acceptEnd; ++c) {
      if (*c != command) continue;
      hero.setRequestedCommand(command);
      motion->requestComboLoop();
      break;
    }
  }
  return false;
}

// What every attack state's exit shares.
void leaveAttack(Hero& hero) {  hero.setLegIk(true);
  hero.removeFlags3(Hero::kMoveWalking);
  // Attacks that tilt the hero carry this flag; only pitch and roll are levelled, and the facing
  // is kept.
  if (hero.getFlags4() & Hero::kLevelPose) {
    ovn::math::Vector4 rotation = hero.getRotation();
    rotation.x = 0.0f;
    rotation.z = 0.0f;
    hero.setRotation(rotation);
  }
  hero.resetSpeedScales();
  hero.setWalkSpeed(0.0f);
  hero.setMoveSpeed(0.0f);
  // Takes back the power that State_Km_ATTACK sets on entry, so it does not carry over into
  // whatever follows.
  hero.setAttackPower(0.0f);
}

// What every attack state's enter shares.
void enterAttack(Hero& hero) {
  // In the air there is no ground for the feet to adapt to. leaveAttack turns leg IK on again in
  // either case.
  if (hero.isAirborne()) hero.setLegIk(false);
  hero.setExpression(kFaceSerious, 0.0f);
  hero.setActionMode(kAttackStatesActionAttack);
  hero.resetSpeedScales();
  // Only a starting value for the player's hero: runWindows sets or clears the mark in each
  // control step, following the motion's steering flag.
  hero.addFlags3(Hero::kMoveWalking);
}

// A motion that is not playing has ended too: a label the motion file
// lacks never starts, and its end flag would never come.
bool endOfMotion(Hero& hero) {
  const MotionCommandRuntime* motion = hero.getMotionCommand();
  return !motion || motion->isFlagOn(kFlagEnd) || !motion->isPlaying();
}

void playForced(Hero& hero, std::uint32_t label) {
  if (MotionCommandRuntime* motion = hero.getMotionCommand()) motion->playById(label, 0, true, false);
}

}  // namespace

// ---- State_ATTACK ---------------------------------------------------------------------------

State_ATTACK::State_ATTACK(Hero* owner) : StateBase(owner, "STATE_ATTACK", kId), hero_(*owner) {}

void State_ATTACK::enter(std::int32_t) {
  enterAttack(hero_);
  const bool supported = hero_.isSupportHero() || hero_.getControllerKind() == kControllerSupport;
  // A support hero, or one under a support controller, keeps the combo step it was given, and the
  // label lookup below starts from that step. For others the chain starts at 0.
  if (!supported) hero_.setComboStep(0);
  restoreMovement_ = true;
  const bool airborne = hero_.isAirborne();
  // Has to be settled before startStep, which reads this flag to decide whether the attack counts
  // as a chain step.
  if (airborne) {
    hero_.addFlags4(Hero::kLandingPending);
  } else {
    hero_.removeFlags4(Hero::kLandingPending);
  }
  // The hero turns only for a ground attack that is neither part of a heavy chain nor told to keep
  // its facing. The keep-facing flag is good for one attack: it is read here and cleared on the
  // next line.
  faceInput_ = !airborne && !hero_.hasActorFlag(Hero::kHeavyChain) && !(hero_.getFlags2() & Hero::kKeepFacing);
  hero_.removeFlags2(Hero::kKeepFacing);
  if (faceInput_) {
    float amount = 0.0f;
    const ovn::math::Vector4 heading = hero_.stickVector(&amount);
    if (amount > 0.0f) {
      ovn::math::Vector4 rotation = hero_.getRotation();
      // Only the yaw is taken from the stick. A direction given by the player outranks an earlier
      // target, which is why the aim is released.
      rotation.y = heading.y;
      hero_.setRotation(rotation);
      hero_.releaseAimTarget();
    } else if (hero_.isPlayerHero()) {
      // Without a direction the player's hero turns to the nearest
      // opponent in front (the common table's aim angle and range).
      hero_.acquireAimTarget(0, true, 0, 0.0f, 0.0f);
    }
  }
  // Clears the command that led here, so it cannot also trigger the first continuation.
  hero_.setRequestedCommand(0);
  const HeroComboEntry* row = hero_.currentAttackRow();
  const std::int32_t step = hero_.getComboStep();
  // A missing row or a step outside the table gives label 0 instead of reading past the steps.
  const std::uint32_t label = row && step >= 0 && step < Hero::kComboSteps ? row->steps[step].motionNameId : 0;
  startStep(label, hero_.hasActorFlag(Hero::kHeavyChain) ? kAttackStatesCommandHeavy : kAttackStatesCommandLight);
  holdAim_ = true;
}

// Marks a chain step in three cases: a heavy command, an attack begun in the air, or a step after
// the first. A light attack from the ground at step 0 adds no mark. The attack values come from
// the row at the current combo step, so the caller has to set that step beforehand.
void State_ATTACK::startStep(std::uint32_t label, std::int32_t command) {
  if (isHeavyCommand(command)) {
    hero_.addActorFlags(Hero::kHeavyChain);
    hero_.addFlags4(Hero::kChainStep);
  }
  if (hero_.getFlags4() & Hero::kLandingPending) hero_.addFlags4(Hero::kChainStep);
  const HeroComboEntry* row = hero_.currentAttackRow();
  const std::int32_t step = hero_.getComboStep();
  if (row && step >= 0 && step < Hero::kComboSteps) hero_.setComboAttackValues(row->steps[step]);
  if (step > 0) hero_.addFlags4(Hero::kChainStep);
  playForced(hero_, label);
}

// Looks one step ahead, for example for step 2 while step 1 plays. A special result hands over to
// the skill state and a normal one starts the next motion within this state. The step, the heavy
// mark and the stored command change only once a label is found, so a failed try leaves the
// running attack as it was.
bool State_ATTACK::continueChain() {
  const std::int32_t next = hero_.getComboStep() + 1;
  const std::int32_t requested = hero_.getRequestedCommand();
  const std::int32_t found = hero_.selectAttackCandidates(next, requested, hero_.isAirborne());
  if (found == Hero::kAttackSpecial) {
    hero_.changeState(State_SkillATTACK::kId, true, 0);
    return true;
  }
  if (found != Hero::kAttackFound) return false;
  const std::uint32_t label = hero_.attackIdForCommand(next, requested);
  if (label == 0) return false;
  hero_.setComboStep(next);
  // Cleared first because startStep sets it again for a heavy command; a light step after a heavy
  // one therefore ends up without the mark.
  hero_.removeActorFlags(Hero::kHeavyChain);
  startStep(label, requested);
  hero_.setRequestedCommand(0);
  return true;
}

void State_ATTACK::control(float) {
  if (!runWindows(hero_, restoreMovement_, holdAim_, std::begin(kAcceptAttack),
                  std::end(kAcceptAttack), [this] { return continueChain(); })) {
    // Walking is updated only if the step was not ended, since a cancel or continuation may
    // already have put the hero into another state or motion.
    hero_.updateWalk();
  }
}

void State_ATTACK::update(float) {
  // The running mark is renewed in each update while the motion lasts and is removed in exit, so
  // it does not outlast the attack.
  if (endOfMotion(hero_)) {
    hero_.resetToIdle();
  } else {
    hero_.addFlags6(Hero::kAttackRunning);
  }
}

void State_ATTACK::exit(std::uint32_t) {
  hero_.removeFlags6(Hero::kAttackRunning);
  hero_.removeFlags4(Hero::kChainStep);
  // The aim is kept when a jump cancel has cleared holdAim_; other ways out of the attack release
  // it.
  if (holdAim_) hero_.releaseAimTarget();
  leaveAttack(hero_);
}

// ---- State_SkillATTACK ---------------------------------------------------------------------

State_SkillATTACK::State_SkillATTACK(Hero* owner) : StateBase(owner, "STATE_ATTACK", kId), hero_(*owner) {}

void State_SkillATTACK::enter(std::int32_t) {
  enterAttack(hero_);
  hero_.setComboStep(0);
  restoreMovement_ = true;
  hero_.removeFlags4(Hero::kLandingPending);
  hero_.addFlags4(Hero::kSkillRunning);
  hero_.setRequestedCommand(0);
  playForced(hero_, hero_.getSkillLabel());
  hero_.removeFlags5(Hero::kTriggeredSkill);
  if (hero_.isPlayerHero()) hero_.setArmorLevel(kManeuverResistance);
  // The skill chain rises with every skill in a row; the slot cools down.
  HeroActionTable& table = hero_.getActionTable();
  const std::int32_t skill = table.currentSkill();
  // With no current skill the lookup is skipped and the chain goes on with kind 0.
  const std::uint8_t* record = skill > 0 ? findHeroRecord(skill) : nullptr;
  table.continueChain(record ? record[kSkillChainKind] : 0, false);
  // The first skill of a chain is not announced; the message starts with level 2.
  if (table.chainLevel() > 1) {
    message::postMessageIntValue({0x800, kMessageChainUpdate, -1}, 0, table.chainLevel(), false);
  }
  // The cooldown runs from the start of the skill, so cutting its motion short does not avoid it.
  table.startCooldown(table.currentSlot());
  holdAim_ = true;
  hero_.removeFlags2(Hero::kKeepFacing);
  attackStatesPost(kMessageSkillStart, static_cast<std::int32_t>(hero_.getNameHash()));
}

// Tries a normal attack from step 0 first, but only while the skill's combo flag is set, and then
// falls back to the lookup that finds nothing but skills. Without the flag, a skill can therefore
// lead only into another skill.
bool State_SkillATTACK::continueChain() {
  const std::int32_t requested = hero_.getRequestedCommand();
  const bool airborne = hero_.isAirborne();
  std::int32_t found = Hero::kAttackNone;
  if (hero_.getFlags5() & Hero::kSkillCombo) found = hero_.selectAttackCandidates(0, requested, airborne);
  if (found != Hero::kAttackFound && found != Hero::kAttackSpecial) {
    found = hero_.selectAttackCandidates(kSkillOnlyStep, requested, airborne);
  }
  if (found == Hero::kAttackSpecial) {
    hero_.removeFlags4(Hero::kChainStep);
    // Stored before the state is entered again, because enter takes the skill, its slot and its
    // cooldown from the action table.
    hero_.getActionTable().setCurrentCommand(requested);
    hero_.changeState(kId, true, 0);
    return true;
  }
  if (found != Hero::kAttackFound) return false;
  // The controller is told here that the command was used, before the normal attack state takes
  // over and clears the stored command.
  if (ControllerBase* controller = hero_.getController()) controller->onCommandUsed(requested);
  hero_.changeState(State_ATTACK::kId, true, 0);
  return true;
}

void State_SkillATTACK::control(float) {
  if (!runWindows(hero_, restoreMovement_, holdAim_, std::begin(kAcceptSkill),
                  std::end(kAcceptSkill), [this] { return continueChain(); })) {
    hero_.updateWalk();
  }
}

void State_SkillATTACK::update(float) {
  if (endOfMotion(hero_)) hero_.resetToIdle();
}

void State_SkillATTACK::exit(std::uint32_t) {
  // Pairs with the start message from enter and carries the same name hash, so a receiver can
  // match the two by hero.
  attackStatesPost(kMessageSkillEnd, static_cast<std::int32_t>(hero_.getNameHash()));
  hero_.removeFlags4(Hero::kSkillRunning);
  hero_.removeFlags5(Hero::kSkillCombo);
  hero_.releaseAimTarget();
  leaveAttack(hero_);
}

// ---- State_Km_ATTACK -----------------------------------------------------------------------

State_Km_ATTACK::State_Km_ATTACK(Hero* owner) : StateBase(owner, "STATE_KM_ATTACK", kId), hero_(*owner) {}

// Works like the skill state's entry but without its chain and cooldown: it plays one fixed motion
// by name and raises the attack power to 100 for the length of the state. The start message is the
// same one that skills send, and the player's hero adds a second message of its own.
void State_Km_ATTACK::enter(std::int32_t) {
  enterAttack(hero_);
  hero_.setComboStep(0);
  restoreMovement_ = true;
  hero_.removeFlags4(Hero::kLandingPending);
  hero_.addFlags4(Hero::kManeuverRunning);
  hero_.setRequestedCommand(0);
  hero_.setAttackPower(kManeuverPower);
  if (MotionCommandRuntime* motion = hero_.getMotionCommand()) motion->playByName("NP_1", 0, true, false);
  hero_.setActionFlag(ovn::crc32String("KAVERNE_MANEUVER"));
  if (hero_.isPlayerHero()) hero_.setArmorLevel(kManeuverResistance);
  holdAim_ = true;
  attackStatesPost(kMessageSkillStart, static_cast<std::int32_t>(hero_.getNameHash()));
  if (hero_.isPlayerHero()) {
    message::sendMessageWithBool(message::MessageHeader{1 << (kMessageManeuverStart / 20000), kMessageManeuverStart, -1},
                                 message::ROUTE_LOCAL, false, true);
  }
}

// Only a skill can follow, since the lookup index allows nothing else. Any other result returns
// false, and runWindows goes on to the cancels.
bool State_Km_ATTACK::continueChain() {
  if (hero_.selectAttackCandidates(kSkillOnlyStep, hero_.getRequestedCommand(), hero_.isAirborne()) !=
      Hero::kAttackSpecial) {
    return false;
  }
  hero_.changeState(State_SkillATTACK::kId, true, 0);
  return true;
}

void State_Km_ATTACK::control(float) {
  if (!runWindows(hero_, restoreMovement_, holdAim_, std::begin(kAcceptSkill),
                  std::end(kAcceptSkill), [this] { return continueChain(); })) {
    hero_.updateWalk();
  }
}

void State_Km_ATTACK::update(float) {
  // A motion that never started counts as ended as well, so a model without this motion goes back
  // to idle instead of staying in the state.
  if (endOfMotion(hero_)) hero_.resetToIdle();
}

void State_Km_ATTACK::exit(std::uint32_t) {
  // Closes the start message from enter; leaveAttack then sets the attack power back to 0.
  attackStatesPost(kMessageSkillEnd, static_cast<std::int32_t>(hero_.getNameHash()));
  hero_.removeFlags4(Hero::kManeuverRunning);
  leaveAttack(hero_);
}

}  // namespace vask
