/*
 * Runs a computer-played hero: each frame it updates the rules around the fight, lets at most one
 * action step run, and leaves the result in the same command, button and stick input a pad would
 * fill. Start-up goes from restart, which requests the character's file, to onStartUp, which
 * builds the tables, and then onReady, which picks a mode and starts the search. Every change of
 * action passes through leaveAction, which wipes the scratch fields the actions share, so values
 * meant for the next action must be kept elsewhere or set afterwards.
 */
#include "game/chara/control/hero_ai/controller_enemy_hero_ai.h"

#include <algorithm>

#include "engine/core/matrix.h"
#include "engine/core/memory.h"
#include "game/actor/actor_base.h"
#include "game/chara/hero/hero.h"
#include "game/chara/kind/hero_chara_id.h"
#include "game/database/hero_data.h"
#include "game/net/net_task.h"
#include "game/stage/area/area_loader.h"
#include "game/stage/battle_state.h"
#include "game/stage/game_task.h"

namespace vask {

// Stops the build if the two constants drift apart, since removing kFormLock would then clear some
// other bit and leave the hero's mark set.
static_assert(ControllerEnemyHeroAi::kFormLock == Hero::kSpecialRunning, "the form lock is the special-running mark");

namespace {

using ovn::math::Vector4;

constexpr std::int32_t kOnlineAiLevel = 400;
constexpr std::int32_t kMaxLevelIndex = 10;

// Tells which actions changeAction remembers in lastMainAction_. The others, such as search,
// decide and approach, leave the earlier entry standing, so an attack is still remembered while
// the hero walks up for the next one.
bool isMainAction(std::int32_t n) {
  switch (n) {
    case ControllerEnemyHeroAi::kActionWait:
    case ControllerEnemyHeroAi::kActionAttack:
    case ControllerEnemyHeroAi::kActionGuard:
    case ControllerEnemyHeroAi::kActionEvade:
    case ControllerEnemyHeroAi::kActionReaction:
    case ControllerEnemyHeroAi::kActionSpecialAttack:
    case ControllerEnemyHeroAi::kActionFormStart:
      return true;
    default:
      return false;
  }
}

}  // namespace

std::int32_t heroAiLevelIndex(const HeroMovementBlock* block, bool online, std::int32_t camp, std::int32_t difficulty,
                              bool bossBonus) {
  if (!block) return 0;
  std::int32_t level = 0;
  if (online) {
    level = block->aiLevel(HeroMovementBlock::kAiLevelOnline);
  } else if (camp == 0) {
    level = block->aiLevel(HeroMovementBlock::kAiLevelDefault);
  } else {
    if (difficulty >= 0 && difficulty <= 3) level = block->aiLevel(HeroMovementBlock::kAiLevelDifficulty0 + difficulty);
    if (bossBonus) level += block->aiLevel(HeroMovementBlock::kAiLevelBonus);
  }
  // The bonus can push the sum past the last row: a difficulty level of 7 with a bonus of 5 gives
  // 12 and is cut to 10. With a difficulty outside 0 to 3 the bonus alone counts.
  return std::clamp(level, 0, kMaxLevelIndex);
}

// With shares 0, 30, 50, 20 an x of 30 picks index 1 (30 <= 30), 31 picks index 2 (running sum
// 80), and 0 picks index 1, because empty shares are skipped before the comparison. An x above the
// total of 100 gives -1.
std::int32_t heroAiWeightedPick(const float* shares, std::int32_t count, float x) {
  float sum = 0.0f;
  for (std::int32_t i = 0; i < count; ++i) {
    if (!(shares[i] > 0.0f)) continue;
    sum += shares[i];
    if (x <= sum) return i;
  }
  return -1;
}

ControllerEnemyHeroAi::~ControllerEnemyHeroAi() = default;

// ---- The owner ---------------------------------------------------------------------------------------------

ActorBase* ControllerEnemyHeroAi::ownerActor() const { return dynamic_cast<ActorBase*>(ownerView()); }

std::int32_t ControllerEnemyHeroAi::ownerCharaId() const {
  const ActorBase* actor = ownerActor();
  return actor ? actor->getCharaId() : -1;
}

// The handle is tested before the cast, so callers get null both for an owner that is gone and for
// one that is not a Hero.
Hero* ControllerEnemyHeroAi::ownerHero() const {
  return owner_.isAlive() ? dynamic_cast<Hero*>(ownerView()) : nullptr;
}

ActorBase* ControllerEnemyHeroAi::targetActor() const {
  return target_.isAlive() ? target_.get<ActorBase>() : nullptr;
}

// The area is looked up only when the owner is no boss itself. The block follows the owner's
// current form, so the index may differ between the two forms; without a game task the difficulty
// counts as 0.
std::int32_t ControllerEnemyHeroAi::levelIndex() const {
  const ActorBase* owner = ownerActor();
  if (!owner) return 0;
  bool bossBonus = owner->isBoss();
  if (!bossBonus) {
    if (const AreaLoader* loader = AreaLoader::instance()) {
      const AreaInfo* area = loader->findArea(static_cast<std::uint32_t>(owner->getAreaId()));
      bossBonus = area && area->bossMap;
    }
  }
  const GameTask* game = GameTask::getInstance();
  return heroAiLevelIndex(heroParameterBlock(owner->getCharaId(), owner->getParameterForm()),
                          NetTask::isOnlineActive(), owner->getTeam(), game ? game->getDifficulty() : 0, bossBonus);
}

// The owner is tested here because levelIndex answers 0 without one, which would pass for a real
// level.
const HeroSharedParam* ControllerEnemyHeroAi::modeRow(std::int32_t m) const {
  const HeroAiParam* param = HeroAiParam::getInstance();
  if (!param || !ownerActor()) return nullptr;
  // The mode class: 0, 1, 2, then 3 for modes 3 and 5, 4 for 4 and 6.
  return param->getSharedParam(levelIndex(), HeroAiParam::slotOfCommandKind(m));
}

HeroAiModeRows ControllerEnemyHeroAi::modeRows() const {
  HeroAiModeRows rows;
  for (std::int32_t m = 0; m < kHeroAiModes; ++m) rows.rows[m] = modeRow(m);
  if (const HeroAiParam* param = HeroAiParam::getInstance()) {
    for (std::int32_t i = 0; i < 5; ++i) rows.fixed[i] = param->fixedParam(i);
  }
  return rows;
}

// ---- Life cycle ------------------------------------------------------------------------------------------

void ControllerEnemyHeroAi::onStartUp() {
  const HeroAiModeRows rows = modeRows();
  tables_.buildModeBlocks(rows);
  // The online level has to be in place before parseTables reads aiLevel_. The shares are computed
  // afterwards for masters too, from the mode blocks alone.
  if (!isMasterCharaId(ownerCharaId())) {
    if (NetTask::isOnlineActive()) aiLevel_ = kOnlineAiLevel;
    tables_.parseTables(commandParam_, aiLevel_, rows);
  }
  tables_.computeShares(rows);
  clearTarget();
  // From here on restart returns at once; only clearTables opens it again.
  tablesReady_ = 1;
}

void ControllerEnemyHeroAi::onReady() {
  if (Hero* owner = ownerHero()) {
    setMode(0);
    updateMode();
    // Comes after updateMode so that mode 2 wins over the mode chosen there. The stop below
    // chooses again only with a target or while no mode is set.
    if (owner->getFlags4() & (kClassChangeUnit | kInitialChangeUnit)) {
      setMode(2);
      ++specialSwitches_;
    }
  }
  stop();
  // Set after stop, because leaveAction still reads the old action to undo a form start.
  action_ = kActionSearch;
}

void ControllerEnemyHeroAi::activate() {
  stop();
  action_ = kActionSearch;
}

void ControllerEnemyHeroAi::restart() {
  if (tablesReady_) return;
  ControllerBase::restart();
  clearTables();
  char path[128];
  if (heroAiFilePath(path, ownerCharaId())) commandParam_.load(path);
}

void ControllerEnemyHeroAi::clearTarget() {
  target_.release();
  actionFlags_ |= kAirRecoveryArmed;
  specialUsed_ = 0;
  specialSwitches_ = 0;
  // With no mode chosen, the next leaveAction calls updateMode even without a target.
  mode_ = kModeNone;
}

void ControllerEnemyHeroAi::clearTables() {
  tables_.clear();
  tablesReady_ = 0;
}

// ---- The action machine ----------------------------------------------------------------------------------

void ControllerEnemyHeroAi::clearScratch() {
  // Each action gives these fields its own meaning, so a leftover step or timer would start the
  // next action halfway through.
  step_ = count_ = phase_ = subKind_ = work_ = 0;
  timerA_ = timerB_ = timerC_ = timerD_ = timerE_ = 0.0f;
  sideSign_ = 0.0f;
  storedPoint_ = Vector4{};
  storedDirection_ = Vector4{};
}

// The caller keeps what was prepared before the change: a reaction its range, angle limit and
// delay, an evade its kind.
void ControllerEnemyHeroAi::leaveAction(bool keepRange, bool keepEvade) {
  clearScratch();
  guardElapsed_ = 0.0f;
  if (!keepRange) range_ = angleLimit_ = attackDelay_ = 0.0f;
  if (!keepEvade) evadeKind_ = 0;
  // lastMainAction_ is updated only at the end of changeAction, so it still names the main action
  // entered before this change.
  if (lastMainAction_ == kActionAttack && formState_ == 2) formState_ = 3;
  Hero* owner = ownerHero();
  // A form start broken off in state 1 falls back to 0. The buttons and the lock go as well, or
  // the hero would keep them in the next action.
  if (action_ == kActionFormStart) {
    if (formState_ == 1) formState_ = 0;
    commandInput_.clearButtons();
    if (owner) owner->removeFlags4(kFormLock);
  }
  if (owner) owner->removeFlags5(kAreaJump);
  actionFlags_ = 0;
  if (targetActor() || mode_ == kModeNone) updateMode();
}

void ControllerEnemyHeroAi::stop() { leaveAction(false, false); }

// Leaves the old action, prepares the new one and sets action_ last, so the preparation still sees
// the old number.
void ControllerEnemyHeroAi::changeAction(std::int32_t n) {
  leaveAction(n == kActionReaction, n == kActionEvade);
  switch (n) {
    case kActionWait:
      // During the pressure cooldown the hero waits where it stands for the time left, with no
      // chance to guard.
      if (pressureCooldown_ > 0.0f) {
        if (const Hero* owner = ownerHero()) destination_ = owner->getPosition();
        actionFlags_ |= kDestinationKept;
        guardChance_ = guardLength_ = 0.0f;
        timerA_ = pressureCooldown_;
      } else {
        timerA_ = chooseWaitPoint();
      }
      break;
    case kActionApproach:
      resetAttackCommand();
      // range_ is a squared distance, so this fallback of 2.0 means about 1.41 units.
      if (range_ < ovn::math::kSmallNumber) range_ = 2.0f;
      break;
    case kActionAttack:
    case kActionReaction:
      // leaveAction has just zeroed step_, so this is the command's first token; the codes
      // themselves are not scratch and survive.
      comboCode_ = commandCodes_[step_];
      actionFlags_ |= kComboStarted | kComboIssued;
      break;
    case kActionGuard:
      chooseGuard();
      faceTarget();
      break;
    case kActionEvade:
      if (evadeKind_ == 5) {
        const ActorBase* target = targetActor();
        // The command's look timings apply to a target hit into the air or to a requested look.
        // The request is used up here; otherwise the default length applies with range 0.
        if ((target && target->getActionMode() == kClassDamaged && !target->isOnGround()) || lookRequested_) {
          timerB_ = lookTime_;
          timerC_ = lookLength_;
          range_ = lookRange_;
          lookRequested_ = 0;
        } else {
          range_ = 0.0f;
          timerB_ = timerC_ = lookDefault_;
        }
      } else if (evadeKind_ != 3 && !chooseEvade()) {
        // Changing n itself makes action_ the search and keeps the failed evade out of
        // lastMainAction_.
        n = kActionSearch;
      }
      break;
    default:
      break;
  }
  action_ = n;
  if (isMainAction(n)) lastMainAction_ = n;
}

void ControllerEnemyHeroAi::startLookEvade() {
  lookRequested_ = 1;
  evadeKind_ = 5;
  changeAction(kActionEvade);
}

void ControllerEnemyHeroAi::clearReactionMarks() {
  for (auto& list : tables_.reactionCommands) {
    for (HeroAiAttackCommand& command : list) command.tried = 0;
  }
  reactionPrimed_ = 0;
}

void ControllerEnemyHeroAi::faceTowards(Hero& owner, const Vector4& point, float amount, bool turnOwner) {
  Vector4 heading = point - owner.getPosition();
  heading.y = 0.0f;
  heading.w = 0.0f;
  // A point straight above or below gives no direction on the ground, so the owner's present
  // heading is used.
  if (heading.x * heading.x + heading.z * heading.z <= ovn::math::kSmallNumber) {
    heading = owner.getRotation();
  } else {
    ovn::math::directionToAngles(heading);
  }
  if (turnOwner) owner.setRotation(heading);
  setStick(amount, heading);
}

void ControllerEnemyHeroAi::onUpdate(float dt) {
  // Cleared before any early return, so last frame's command is not sent again.
  commandInput_.setCommand(0);
  skillInput_.setCommand(0);
  commandInput_.clearButtons();
  const BattleState* scene = BattleState::getInstance();
  // Returns before any timer moves, so delays and cooldowns stand still during a hold.
  if (scene && scene->isHolding()) return;
  Hero* owner = ownerHero();
  if (!owner) return;
  const bool defeated = (owner->getActorFlags() & ActorBase::kActorDefeated) != 0;
  if (defeated) {
    clearScratch();
    stop();
    action_ = kActionSearch;
    setStick(0.0f, Vector4{});
    // stop lifts the lock only when it leaves a form start, so it is removed here for the other
    // actions.
    owner->removeFlags4(kFormLock);
    return;
  }
  if (scene && scene->isUltimateActive()) {
    setStick(0.0f, Vector4{});
    return;
  }
  // Read once; the later steps of this frame judge by this value even if an action has changed
  // since.
  const std::int32_t actionClass = owner->getActionMode();
  if (action_ != kActionAirRecovery) {
    if (!owner->isOnGround() && actionClass == kClassDamaged && (actionFlags_ & kAirRecoveryArmed)) {
      drawAirRecovery();
      actionFlags_ &= ~kAirRecoveryArmed;
    } else {
      actionFlags_ |= kAirRecoveryArmed;
    }
  }
  if (actionClass != kClassSpecialAttack) {
    if (const HeroMovementBlock* block = heroParameterBlock(owner->getCharaId(), owner->getParameterForm());
        block && block->hasSecondForm) {
      formRules(*owner);
    }
    specialCheck(*owner, dt);
    pressureBookkeeping(*owner, dt);
    decayThreats(dt);
    guardRepeatTime_ += dt;
  }
  // A primed reaction counts its delay down and then starts only from a wait or an approach. One
  // found with no delay left starts in the same frame, from whatever action is running.
  if (reactionPrimed_) {
    reactionDelay_ -= dt;
    if (reactionDelay_ <= 0.0f && (action_ == kActionWait || action_ == kActionApproach)) {
      changeAction(kActionReaction);
    }
  } else if (findReaction() && reactionDelay_ <= 0.0f) {
    changeAction(kActionReaction);
  }
  const std::int32_t form = owner->getParameterForm();
  if (actionClass == kClassSpecialAttack) {
    sinceSpecialAttack_ = 0.0f;
  } else if (form != 1) {
    // In form 1, outside a special attack, the time neither runs nor resets and the hits are kept.
    sinceSpecialAttack_ += dt;
    specialAttackHits_ = 0.0f;
  }
  formTime_ = form == 1 ? 0.0f : formTime_ + dt;
  const bool idle = actionClass == kClassWaiting || actionClass == kClassMoving;
  if (specialHold_ && idle) {
    mode_ = kModeNone;
    updateMode();
  }
  if (pressureResponse(*owner, dt)) return;
  if (formGaugeFilled_ && idle && owner->isOnGround() && !holdActive_) {
    // Entered first, because leaving the old action may still move formState_ on; the 0 written
    // below then stands.
    changeAction(kActionSearch);
    comboCode_ = 0;
    commandInput_.setCommand(13);
    lastCode_ = 13;
    formState_ = 0;
    const ActorBase* target = targetActor();
    // Without a target the owner's own position is passed, which makes faceTowards keep the
    // present heading.
    faceTowards(*owner, target ? target->getPosition() : owner->getPosition(), 0.0f, target != nullptr);
    formGaugeFilled_ = 0;
    return;
  }
  const ActorBase* target = targetActor();
  const bool targetLost = !target || target->isActorSuspended() ||
                          (target->getActorFlags() & ActorBase::kActorDefeated) != 0;
  // The range test keeps the shift valid. For action 12 the mask shifts to 0x2B, whose low bit is
  // set, so it goes on; for attack (4) the bit is 0 and the search takes over.
  if (targetLost && action_ >= 0 && action_ <= kActionFollowActor && !((kTargetFreeActions >> action_) & 1u)) {
    changeAction(kActionSearch);
  }
  holdStep(*owner, dt);
  runStep(dt);
}

// The switch reads action_ once, so an action entered inside a step does not get its own step in
// the same call.
void ControllerEnemyHeroAi::runStep(float dt) {
  switch (action_) {
    case kActionSearch:
      search();
      break;
    case kActionDecide:
      decide();
      break;
    case kActionFormStart:
      formStart(dt);
      break;
    case kActionApproach:
      approach(dt);
      break;
    case kActionAttack:
    case kActionReaction:
      attack(dt);
      break;
    case kActionRoute:
      if (Hero* owner = ownerHero()) route(*owner, dt);
      break;
    case kActionFollowPoint:
      if (Hero* owner = ownerHero()) followPoint(*owner, dt);
      break;
    case kActionFollowPlayer:
      waitForPlayer();
      break;
    case kActionFollowActor:
      if (Hero* owner = ownerHero()) followActor(*owner, dt);
      break;
    case kActionWait:
      wait(dt);
      break;
    case kActionClimb:
      climb(dt);
      break;
    case kActionGuard:
      guard(dt);
      break;
    case kActionEvade:
      evade(dt);
      break;
    case kActionAirRecovery:
      airRecover(dt);
      break;
    case kActionSpecialAttack:
      specialAttack(dt);
      break;
    default:
      // Holding (14, 15) leaves the choice to the order and the search.
      break;
  }
}

ControllerBase* createHeroAiController(ControllerOwner* owner) {
  return new (ControllerEnemyHeroAi::kTag) ControllerEnemyHeroAi(owner);
}

}  // namespace vask
