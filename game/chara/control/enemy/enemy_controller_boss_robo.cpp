/*
 * Decides what the boss robot does next: wait, move, attack or lie down. Each mode works in steps,
 * where step 0 starts an enemy state, step 1 waits for it to finish and the end sets the next
 * mode. From waiting, chooseNextMode either repositions or draws a weighted attack, which may
 * first need a jump to an anchor point. The level values and attack weights depend on form,
 * difficulty and phase, so loadLevel runs at start and at each phase change. The attack table must
 * be built before an attack can be chosen.
 */
#include "game/chara/control/enemy/enemy_controller_boss_robo.h"

#include <cmath>
#include <cstring>

#include "engine/core/matrix.h"
#include "engine/core/name_id.h"
#include "engine/core/random.h"
#include "game/actor/actor_geometry.h"
#include "game/actor/actor_manager.h"
#include "game/enemy/area/enemy_area_manager.h"
#include "game/enemy/manager/enemy_manager.h"
#include "game/enemy/unit/enemy_unit_base.h"
#include "game/stage/game_task.h"

namespace vask {

namespace {


// One row of a form's attack table: the name is hashed to find both the command and the weight,
// and the two flags ask for the health gate and for an anchor point.
struct AttackDef {
  const char* name;
  std::uint32_t state;
  bool hpGated;
  bool needsPosition;
};

constexpr AttackDef kFirstFormAttacks[] = {
    {"ATTACK_0", STATE_BOSSROBO_ATTACK, false, false},      {"ATTACK_1", STATE_BOSSROBO_ATTACK, false, false},
    {"ATTACK_2", STATE_BOSSROBO_ATTACK, false, false},      {"ATTACK_3", STATE_BOSSROBO_ATTACK, false, false},
    {"ATTACK_4", STATE_BOSSROBO_ATTACK, false, false},      {"ATTACK_5", STATE_BOSSROBO_ATTACK, false, false},
    {"ATTACK_6", STATE_BOSSROBO_V1_ATTACK_6, false, false}, {"ATTACK_7", STATE_BOSSROBO_V1_ATTACK_7, false, false},
    {"ATTACK_8", STATE_BOSSROBO_ATTACK8, false, false},     {"ATTACK_9", STATE_BOSSROBO_V1_ATTACK_9, true, true},
    {"ATTACK_10", STATE_BOSSROBO_ATTACK, true, true},
};

// No row here needs a position, so in this form a chosen attack starts without a move before it.
constexpr AttackDef kSecondFormAttacks[] = {
    {"ATTACK_0", STATE_BOSSROBO_ATTACK, false, false}, {"ATTACK_1", STATE_BOSSROBO_ATTACK, false, false},
    {"ATTACK_2", STATE_BOSSROBO_ATTACK, false, false}, {"ATTACK_3", STATE_BOSSROBO_ATTACK, false, false},
    {"ATTACK_4", STATE_BOSSROBO_V2_ATTACK_4, false, false}, {"ATTACK_5", STATE_BOSSROBO_ATTACK, true, false},
};

bool roboIsDying(const ActorBase& actor) { return (actor.getActorFlags() & ActorBase::kActorDefeated) != 0; }

float clamp01(float v) { return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v); }

// Yaw 0 faces along +z and a quarter turn faces along +x, the same convention the anchors use.
ovn::math::Vector4 facingOf(const ActorBase& actor) {
  const float yaw = actor.getRotation().y;
  return {std::sin(yaw), 0.0f, std::cos(yaw), 0.0f};
}

// The robot's target, or null.
ActorBase* targetOf(Actor_BossRobo& robo) {
  ovn::WeakHandle handle;
  return robo.getTarget(handle) ? handle.get<ActorBase>() : nullptr;
}

// The unit placement names that choose the stage of the attack weights;
// those of stage 118 also fix the difficulty.
struct StageOverride {
  const char* placement;
  const char* stage;
  std::int32_t difficulty;  // -1: keep
};
constexpr StageOverride kStageOverrides[] = {
    {"st025_BB1_001", "st025", -1}, {"st026_BB1_001", "st026", -1}, {"st027_BB1_001", "st027", -1},
    {"st027_BB1_002", "st027", -1}, {"118_BB1_001", "st118", 2},    {"118_BB1_002", "st118", 3},
};

}  // namespace

// The owner is kept a second time under its own type, for the calls the enemy base does not offer.
EnemyControllerBossRobo::EnemyControllerBossRobo(Actor_BossRobo* owner)
    : EnemyControllerBase(owner, CON_AI_BOSS_ROBO), robo_(owner) {}

const char* EnemyControllerBossRobo::modeName(std::int32_t mode) {
  static constexpr const char* kNames[] = {"ROBO_CON_MODE_NONE", "ROBO_CON_MODE_WAIT", "ROBO_CON_MODE_MOVE",
                                           "ROBO_CON_MODE_ATTACK", "ROBO_CON_MODE_DOWN"};
  // A mode outside the robot's own range gives null, so a caller must test the result.
  return mode >= kModeRoboNone && mode <= kModeRoboDown ? kNames[mode - kModeRoboNone] : nullptr;
}

void EnemyControllerBossRobo::onStartUp() {
  // The order matters: loadLevel reads by phase, and entering the wait mode draws its timer from
  // the level values just loaded.
  phase_ = 0;
  loadLevel();
  loadAnchors();
  setMode(kModeRoboWait);
}

void EnemyControllerBossRobo::requestMode(std::int32_t mode) {
  if (mode > 7) EnemyControllerBase::requestMode(mode);
}

void EnemyControllerBossRobo::setMode(std::int32_t mode) {
  if (mode <= 7) return;
  EnemyControllerBase::setMode(mode);
  // Reset even when the mode is already current, so setting a mode again starts it over from step
  // 0.
  step_ = 0;
  if (mode == kModeRoboWait) modeTimer_ = ovn::randomFloatRange(level_.c11, level_.c12);
}

void EnemyControllerBossRobo::onUpdate(float dt) {
  Actor_BossRobo* r = robo_;
  if (!r) return;
  if (roboIsDying(*r)) {
    // The mode test makes the return to idle happen once, not on every frame of the death.
    if (mode_ != kModeRoboNone) {
      setMode(kModeRoboNone);
      r->returnToIdle();
    }
    return;
  }
  ActorBase* target = targetOf(*r);
  if (!target) {
    ActorManager* actors = ActorManager::getInstance();
    ActorBase* player = actors ? actors->getPlayerActor(false) : nullptr;
    if (!player) return;
    r->setTarget(player->getSelfHandle());
    target = targetOf(*r);
    if (!target) return;
  }
  // A dying target freezes the controller: no step runs and no timer counts, while the robot's
  // current state is left alone.
  if (roboIsDying(*target)) return;

  applyModeRequest();
  if (!r->getCurrentState()) setMode(kModeRoboWait);
  // Comes after the request and the missing state, so being down wins over both in the same frame.
  if (r->getActionMode() == kEnemyClassDown && mode_ != kModeRoboDown) setMode(kModeRoboDown);
  if (hpGateCooldown_ > 0.0f) hpGateCooldown_ -= dt;

  switch (mode_) {
    case kModeRoboWait: updateWait(dt); break;
    case kModeRoboMove: updateMove(dt); break;
    case kModeRoboAttack: updateAttack(dt); break;
    case kModeRoboDown: updateDown(dt); break;
    default: break;
  }
}

void EnemyControllerBossRobo::updateWait(float dt) {
  modeTimer_ -= dt;
  if (robo_->getCurrentStateId() != STATE_ENEMY_BASE_WAIT) robo_->returnToIdle();
  if (modeTimer_ > 0.0f) return;
  chooseNextMode(false);
}

void EnemyControllerBossRobo::chooseNextMode(bool afterMove) {
  // Moving is the result when the robot only repositions; the attack draw below replaces it.
  std::int32_t next = kModeRoboMove;
  // Now and then (not right after a move) the robot only repositions.
  const bool reposition = !afterMove && ovn::randomFloatRange(0.0f, 1.0f) < 0.24f;
  if (!reposition) {
    chosenAttack_ = nullptr;
    const std::int32_t i = pickWeighted();
    if (i < 0) {
      // Forgetting the last attack lifts the ban on repeating it. If it was the one attack that
      // fitted, it can be drawn after the coming wait.
      lastAttackId_ = 0;
      next = kModeRoboWait;
    } else {
      chosenAttack_ = candidates_[static_cast<std::uint32_t>(i)];
      lastAttackId_ = chosenAttack_->nameId;
      next = kModeRoboAttack;
      // If no anchor can be chosen, the attack still goes ahead from where the robot stands.
      if (chosenAttack_->needsPosition && chooseAttackPoint()) {
        moveForAttack_ = true;
        next = kModeRoboMove;
      }
    }
  }
  setMode(next);
}

void EnemyControllerBossRobo::updateMove(float /*dt*/) {
  Actor_BossRobo* r = robo_;
  ActorBase* target = targetOf(*r);
  if (!target) {
    setMode(kModeRoboWait);
    return;
  }
  if (step_ == 0) {
    const ovn::math::Vector4 position = r->getPosition();
    ovn::math::Vector4 v = target->getPosition() - position;
    v.y = 0.0f;
    v.w = 0.0f;
    const float d2 = v.x * v.x + v.z * v.z;
    const float length = std::sqrt(d2);
    // A target straight above or below has no ground direction; the zero vector then counts as not
    // in front.
    const ovn::math::Vector4 unit = length > 0.0f ? v * (1.0f / length) : ovn::math::Vector4{};
    const ovn::math::Vector4 facing = facingOf(*r);
    const float dot = unit.x * facing.x + unit.z * facing.z;
    // 0.25 is the cosine of about 75 degrees, so this covers a wide cone to either side of the
    // facing.
    const bool inFront = dot > 0.25f;

    enum class Move { BackOff, ToPoint, RunToward, WalkToward } move = Move::WalkToward;
    // Other forms keep the walk set above, whatever the distance.
    if (r->getForm() == Actor_BossRobo::kFirstForm) {
      if (backOff_) {
        move = Move::BackOff;
      } else if (moveForAttack_) {
        move = Move::ToPoint;
      } else if (d2 < 625.0f) {
        // The limits are 25 and 50, squared. A target 20 away makes the robot back off, one 40
        // away in front is walked to, and one 40 away behind or 60 away is reached by a jump.
        move = Move::BackOff;
      } else {
        move = d2 <= 2500.0f && inFront ? Move::WalkToward : Move::RunToward;
      }
    }

    ovn::math::Vector4 goal = position;
    switch (move) {
      case Move::BackOff: goal = position - unit * 15.0f; break;
      // Stops 20 short of the target: from 60 away the robot covers 40.
      case Move::RunToward: goal = position + unit * (length - 20.0f); break;
      // Stops 26 short: from 40 away it covers 14. Closer than 26 the factor is negative and the
      // goal lies behind the robot.
      case Move::WalkToward: goal = position + unit * (length - 26.0f); break;
      case Move::ToPoint: goal = attackPoint_; break;
    }
    goal.w = 1.0f;
    if (const EnemyManager* enemies = EnemyManager::getInstance()) {
      goal = enemies->probeGroundHeight(r->getAreaId(), goal, false);
    }

    if (move == Move::WalkToward) {
      // The goal is put into the state object before the change, so it is there when the walk
      // starts.
      if (auto* walk = static_cast<State_BossRobo_Walk*>(r->findState(STATE_BOSSROBO_WALK))) walk->setGoal(goal);
      r->changeState(STATE_BOSSROBO_WALK, false, 0);
    } else {
      const ovn::math::Vector4 faceAt =
          move == Move::ToPoint ? attackPoint_ + attackFacing_ : target->getPosition();
      if (auto* jump = static_cast<State_BossRobo_Jump*>(r->findState(STATE_BOSSROBO_JUMP))) {
        jump->work().destination = goal;
        jump->work().rotationChange.y = signedAngleToTarget(position, r->getRotation().y, faceAt);
      }
      r->changeState(STATE_BOSSROBO_JUMP, false, 0);
    }
    // One move uses up the request to back off; left set, it would take first place in each later
    // move.
    backOff_ = false;
    step_ = 1;
    return;
  }
  if (step_ == 1 && r->isCurrentStateFinished()) {
    step_ = 2;
    // The move was made for an attack already chosen, so that attack follows directly, without a
    // new draw.
    if (moveForAttack_) {
      moveForAttack_ = false;
      setMode(kModeRoboAttack);
    } else {
      chooseNextMode(true);
    }
  }
}

void EnemyControllerBossRobo::updateAttack(float /*dt*/) {
  Actor_BossRobo* r = robo_;
  // A mode request can lead here with no attack chosen; the robot then goes back to waiting.
  if (!chosenAttack_) {
    setMode(kModeRoboWait);
    return;
  }
  if (step_ == 0) {
    // The command is made current before the state changes, so the attack state starts with the
    // right one.
    r->clearCurrentAttack();
    r->selectAttackCommand(chosenAttack_->nameId);
    r->changeState(chosenAttack_->stateId, false, 0);
    // The cooldown starts with the attack, not at its end, and blocks all gated attacks, not just
    // this one.
    if (chosenAttack_->hpGated) hpGateCooldown_ = level_.c3;
    step_ = 1;
    return;
  }
  if (step_ == 1 && r->isCurrentStateFinished()) {
    step_ = 2;
    if (checkBackOff()) {
      backOff_ = true;
      setMode(kModeRoboMove);
    } else {
      setMode(kModeRoboWait);
    }
  }
}

bool EnemyControllerBossRobo::checkBackOff() const {
  ActorBase* target = targetOf(*robo_);
  if (!target || robo_->getForm() != Actor_BossRobo::kFirstForm) return false;
  const float chance = level_.c9;
  // A chance of 0.3 lets draws up to 0.3 through. A chance of 0 or less ends here without a draw.
  if (!(chance > 0.0f) || ovn::randomFloatRange(0.0f, 1.0f) > chance) return false;
  const ovn::math::Vector4 d = target->getPosition() - robo_->getPosition();
  // Measured in three dimensions against c10, with a distance of exactly c10 still counting as
  // close.
  return d.x * d.x + d.y * d.y + d.z * d.z <= level_.c10 * level_.c10;
}

void EnemyControllerBossRobo::updateDown(float /*dt*/) {
  Actor_BossRobo* r = robo_;
  if (step_ == 0) {
    r->changeState(STATE_BOSSROBO_DOWN, false, 1);
    step_ = 1;
    return;
  }
  if (step_ == 1 && r->isCurrentStateFinished()) {
    step_ = 2;
    // Must come before the next frame: onUpdate would see the down action mode and put the robot
    // straight back into the down mode.
    r->setActionMode(kEnemyClassStanding);
    setMode(kModeRoboWait);
  }
}

void EnemyControllerBossRobo::knockDown(std::int32_t reason) {
  Actor_BossRobo* r = robo_;
  if (!r) return;
  const std::int32_t form = r->getForm();
  bool gate = false;
  float ratio = 0.0f;
  // The health gate applies to the two known forms and only when c6 is set; otherwise the ratio
  // stays 0.
  if ((form == Actor_BossRobo::kFirstForm || form == Actor_BossRobo::kSecondForm) && level_.c6) {
    gate = true;
    // A down count of 1 uses c7 and any other count c8.
    ratio = r->getDownCount() == 1 ? level_.c7 : level_.c8;
  }
  if (auto* down = static_cast<State_BossRobo_Down*>(r->findState(STATE_BOSSROBO_DOWN))) {
    down->work().downKind = reason;
    down->work().duration = level_.c4;
    down->work().hpGate = gate;
    down->work().hpGateRatio = ratio;
  }
  // The state itself is changed by the next updateDown. Since setMode clears the step, a
  // knock-down during a down starts the down state again.
  setMode(kModeRoboDown);
}

void EnemyControllerBossRobo::extendDown() {
  if (!robo_) return;
  if (auto* down = static_cast<State_BossRobo_Down*>(robo_->findState(STATE_BOSSROBO_DOWN))) {
    // Writes into the down state without touching the mode or the step, so the motion goes on and
    // is not restarted.
    down->work().extendPending = 1;
    down->work().duration = level_.c5;
  }
}

void EnemyControllerBossRobo::onHealthChanged(float before, float after) {
  if (phase_ >= 2) return;
  const float threshold = level_.c0;
  // Counts a fall through the threshold, and landing exactly on it is enough. With a threshold of
  // 40, going from 50 to 40 advances the phase, while going from 40 to 30 does not.
  if (before > threshold && threshold >= after) {
    // One call advances by one phase at most, even when the damage would also pass the next
    // phase's threshold.
    ++phase_;
    loadLevel();
  }
}

void EnemyControllerBossRobo::loadLevel() {
  Actor_BossRobo* r = robo_;
  if (!r) return;
  const GameTask* game = GameTask::getInstance();
  std::int32_t d = game ? game->getDifficulty() : 1;
  // Difficulties other than 0, 2 and 3 are read as 1, also when there is no game task.
  if (d != 0 && d != 2 && d != 3) d = 1;
  const std::int32_t formIndex = r->getForm() == Actor_BossRobo::kSecondForm ? 1 : 0;
  level_ = r->battleParam().readLevel(formIndex, d, phase_);

  const char* stage = formIndex == 1 ? "st027" : "st025";
  if (const EnemyUnitBase* unit = r->getUnit()) {
    for (const StageOverride& o : kStageOverrides) {
      if (unit->getPlacementNameId() != ovn::crc32String(o.placement)) continue;
      stage = o.stage;
      // The level values were read above with the game's difficulty, so this one reaches the
      // attack weights alone.
      if (o.difficulty >= 0) d = o.difficulty;
      break;
    }
  }
  r->battleParam().readAttackChoices(formIndex, d, phase_, attackWeights_, ovn::crc32String(stage));
  r->setBossValue(level_.c1);
}

void EnemyControllerBossRobo::loadAnchors() {
  anchors_.clear();
  Actor_BossRobo* r = robo_;
  if (!r) return;
  ovn::SimpleVector<BossAnchor> records;
  r->battleParam().readAnchors(ovn::crc32String(r->getName()), records);
  // A robot whose name has no anchors of its own borrows those listed for st025.
  if (records.count() == 0) r->battleParam().readAnchors(ovn::crc32String("st025"), records);
  const EnemyAreaManager* areas = EnemyAreaManager::getInstance();
  const EnemyArea* area = areas ? areas->findSubArea(r->getAreaId()) : nullptr;
  // Without an area the list stays empty; chooseAttackPoint then fails and attacks start on the
  // spot.
  if (!area) return;
  const ovn::math::Matrix4* matrix = &area->transform;

  // The area's third axis, flattened to the ground, is the direction that an anchor's yaw of 0
  // stands for.
  ovn::math::Vector4 forward = matrix->row[2];
  forward.y = 0.0f;
  forward.w = 0.0f;
  const float length = std::sqrt(forward.x * forward.x + forward.z * forward.z);
  forward = length > 0.0f ? forward * (1.0f / length) : ovn::math::Vector4{};
  // An infinite component gives an infinite length, and infinity times zero is not a number; such
  // an axis becomes 0.
  if (!std::isfinite(forward.x)) forward.x = 0.0f;
  if (!std::isfinite(forward.z)) forward.z = 0.0f;

  for (const BossAnchor& record : records) {
    Anchor anchor;
    // The fourth component of 1 makes the area's translation apply to the point.
    const ovn::math::Vector4 local{record.position[0], record.position[1], record.position[2], 1.0f};
    anchor.position = ovn::math::transform(local, *matrix);
    float height = 0.0f;
    // If no ground is found, the height from the transform is kept.
    if (probeGroundHeight(r->getAreaId(), anchor.position, 100.0f, -100.0f, height, false)) anchor.position.y = height;
    const float yaw = record.rotation[1];
    const float c = std::cos(yaw);
    const float s = std::sin(yaw);
    // Turns the area's direction by the yaw: from +z, a quarter turn gives +x.
    anchor.facing = {forward.x * c + forward.z * s, 0.0f, -forward.x * s + forward.z * c, 0.0f};
    anchor.facingAngles = {0.0f, std::atan2(anchor.facing.x, anchor.facing.z), 0.0f, 0.0f};
    anchors_.push(anchor);
  }
}

// ---- Attack choice ----

void EnemyControllerBossRobo::buildAttackTable() {
  // The candidates and the chosen attack point into attacks_, so they are dropped before it is
  // emptied and refilled.
  candidates_.clear();
  chosenAttack_ = nullptr;
  attacks_.clear();
  if (!robo_) return;
  const AttackDef* defs = nullptr;
  std::size_t count = 0;
  if (robo_->getForm() == Actor_BossRobo::kFirstForm) {
    defs = kFirstFormAttacks;
    count = std::size(kFirstFormAttacks);
  } else if (robo_->getForm() == Actor_BossRobo::kSecondForm) {
    defs = kSecondFormAttacks;
    count = std::size(kSecondFormAttacks);
  }
  for (std::size_t i = 0; i < count && attacks_.count() < kMaxAttacks; ++i) {
    AttackEntry entry;
    entry.hpGated = defs[i].hpGated;
    entry.needsPosition = defs[i].needsPosition;
    entry.name = defs[i].name;
    entry.nameId = ovn::crc32String(defs[i].name);
    entry.stateId = defs[i].state;
    const ovn::SimpleVector<AttackCommand*>& commands = robo_->getGroundAttackCommands();
    for (std::uint32_t c = 0; c < commands.count(); ++c) {
      // The first command with this id is used. Without a match the index keeps its initial value,
      // and evaluateAttacks turns down a negative one.
      if (commands[c] && commands[c]->id == entry.nameId) {
        entry.commandIndex = static_cast<std::int32_t>(c);
        break;
      }
    }
    attacks_.push(entry);
  }
}

const BossAttackChoice* EnemyControllerBossRobo::findWeight(std::uint32_t nameId) const {
  for (const BossAttackChoice& choice : attackWeights_) {
    // The result points into attackWeights_, which loadLevel reads anew, so it must not be kept
    // beyond the current use.
    if (choice.attackNameId == nameId) return &choice;
  }
  return nullptr;
}

void EnemyControllerBossRobo::evaluateAttacks() {
  candidates_.clear();
  Actor_BossRobo* r = robo_;
  ActorBase* target = r ? targetOf(*r) : nullptr;
  // With no target the candidates stay empty, and pickWeighted reports that nothing can be chosen.
  if (!target) return;
  const float h = r->healthRatio();
  const ovn::math::Vector4 d = target->getPosition() - r->getPosition();
  const float d2 = d.x * d.x + d.y * d.y + d.z * d.z;
  // The sign is dropped, so an angle limit holds equally to the left and to the right.
  const float a = std::fabs(signedAngleToTarget(r->getPosition(), r->getRotation().y, target->getPosition()));

  for (AttackEntry& slot : attacks_) {
    AttackEntry* entry = &slot;
    entry->selected = false;
    entry->status = kCandidate;
    const BossAttackChoice* weight = findWeight(entry->nameId);
    // The status records the first test that fails, so the order of these tests decides which
    // reason is seen.
    if (!entry->enabled) {
      entry->status = kDisabled;
    } else if (!weight) {
      entry->status = kNotWeighted;
    } else if (entry->nameId == lastAttackId_) {
      entry->status = kRepeated;
    } else if (!weight->flag) {
      entry->status = kUnavailable;
    } else if (!(weight->probability > 0.0f)) {
      entry->status = kNoWeight;
    } else {
      entry->weight = weight->probability;
      const ovn::SimpleVector<AttackCommand*>& commands = r->getGroundAttackCommands();
      // The index was found when the table was built, so it is checked against the command list as
      // it is now.
      if (entry->commandIndex < 0 || static_cast<std::uint32_t>(entry->commandIndex) >= commands.count()) {
        entry->status = kNoCommand;
        continue;
      }
      // The command's short range is the one the attack is made current with
      // (selectAttackCommand); its stop-angle limit is the angle range.
      const AttackCommand& c = *commands[static_cast<std::uint32_t>(entry->commandIndex)];
      // Health at or below c2 passes: with c2 at 0.5, a ratio of 0.6 is blocked and 0.5 is not.
      if (entry->hpGated && h > level_.c2) {
        entry->status = kHealthAboveGate;
      } else if (entry->hpGated && hpGateCooldown_ > 0.0f) {
        // Squares are compared to spare a root, and both ends of the range count as inside.
        entry->status = kGateCooling;
      } else if (d2 < c.shortRange.min * c.shortRange.min || d2 > c.shortRange.max * c.shortRange.max) {
        entry->status = kOutOfDistance;
      } else if (c.stopAttackAngleLimit && (a < c.stopAttackAngle.min || a > c.stopAttackAngle.max)) {
        entry->status = kOutOfAngle;
      } else {
        entry->selected = true;
        candidates_.push(entry);
      }
    }
  }
}

std::int32_t EnemyControllerBossRobo::pickWeighted() {
  evaluateAttacks();
  if (candidates_.count() == 0) return -1;
  float sum = 0.0f;
  for (const AttackEntry* entry : candidates_) sum += entry->weight;
  // Drawing up to the sum means the weights need not add up to 1. With weights 1, 3 and 1, a draw
  // of 2.5 passes the first running sum of 1 and stops at the second, 4, giving index 1.
  const float x = ovn::randomFloatRange(0.0f, sum);
  float running = 0.0f;
  for (std::uint32_t i = 0; i < candidates_.count(); ++i) {
    running += candidates_[i]->weight;
    if (running >= x) return static_cast<std::int32_t>(i);
  }
  // Rounding left the draw above the last running sum: the last candidate.
  return static_cast<std::int32_t>(candidates_.count()) - 1;
}

bool EnemyControllerBossRobo::chooseAttackPoint() {
  ActorBase* target = robo_ ? targetOf(*robo_) : nullptr;
  if (anchors_.count() == 0 || !target) return false;
  // The two scores are never below 0, so the first anchor with a valid score beats this start
  // value. On equal totals the earlier anchor stays.
  float best = -1.0f;
  const Anchor* chosen = nullptr;
  for (Anchor& anchor : anchors_) {
    ovn::math::Vector4 v = target->getPosition() - anchor.position;
    v.y = 0.0f;
    const float dist = std::sqrt(v.x * v.x + v.z * v.z);
    const ovn::math::Vector4 unit = dist > 0.0f ? v * (1.0f / dist) : ovn::math::Vector4{};
    const float dot = anchor.facing.x * unit.x + anchor.facing.z * unit.z;
    // 70 and beyond map to 1, so distance makes no further difference from there on.
    const float t = clamp01(dist / 70.0f);
    const float u = clamp01((dot + 1.0f) * 0.5f);
    anchor.distance = dist;
    anchor.facingDot = dot;
    // A curve that peaks at 35 from the target with 0.99 and falls to 0.17 at 0 and at 70 or more.
    anchor.distanceScore = clamp01(0.99f - 3.28f * (t - 0.5f) * (t - 0.5f));
    // A steep step in favour of anchors that face the target: about 0.04 facing away, 0.53 at u =
    // 0.69 and 0.99 facing it directly.
    anchor.facingScore = clamp01(0.98f / (std::exp(-11.43f * (u - 0.69f)) + 1.0f) + 0.04f);
    anchor.total = anchor.distanceScore + anchor.facingScore;
    if (anchor.total > best) {
      best = anchor.total;
      chosen = &anchor;
    }
  }
  if (!chosen) return false;
  // Position and facing are copied, so the move that follows does not depend on the anchor list
  // staying as it is.
  attackPoint_ = chosen->position;
  attackFacing_ = chosen->facing;
  return true;
}

}  // namespace vask
