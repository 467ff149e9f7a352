/*
 * Sets up the robot boss and runs its parts, arm looks, collisions and effects in both forms.
 * query() holds the set-up back until the battle file is in; registerStates() adds the states and
 * ends in prepareSpawn(), which refills parts_ for the form that level_ names. A hit leaves its
 * part's rate in activeRate_, and applyHpDamage() uses it once. The barrage is stepped from
 * updateBody(), apart from the attack states, so reset(), leaveUnit() and the destructor each end
 * it.
 */
#include "game/enemy/kind/actor_boss_robo.h"

#include "engine/core/name_id.h"
#include "game/actor/effect_request.h"
#include "game/chara/control/controller_base.h"
#include "game/chara/control/motion_command_runtime.h"
#include "game/chara/damage/chara_damage_collision.h"
#include "game/chara/damage/enemy_move_collision.h"
#include "game/chara/damage/state/state_combo_damage.h"
#include "game/chara/damage/state/state_event.h"
#include "game/chara/damage/state/state_float_damage.h"
#include "game/chara/damage/state/state_smash_damage.h"
#include "game/database/difficulty_db.h"
#include "game/enemy/state/boss_robo_strike_states.h"
#include "game/enemy/state/enemy_damage_states.h"
#include "game/enemy/unit/enemy_unit_base.h"

namespace vask {
namespace {

// flags2: the boss mark.
constexpr std::uint32_t kBossFlag = 0x40000000;
// The difficulty database's hit-point groups of the parts.
constexpr std::uint16_t kArmHpGroup = 0x100;
constexpr std::uint16_t kForearmHpGroup = 0x200;
constexpr std::uint16_t kArmourHpGroup = 0x800;
// Rows of the battle file's part rates, one for each form, as handed to partsDamageRate().
constexpr std::int32_t kFirstFormRow = 0;
constexpr std::int32_t kSecondFormRow = 1;
constexpr const char* kSecondGaugeStage = "118_BB1_002";

// Damage-collision group of each part, first form and second form.
constexpr std::int32_t kPartGroups[2][Actor_BossRobo::kPartCount] = {{0, 0, 2, 1, 4, 3, 5},
                                                                     {0, 6, -1, -1, -1, -1, -1}};

// The arm switches of each side, and the move-collision nodes.
struct ArmNames {
  const char* armUp;
  const char* arm;
  const char* hand;
  // Stays on at look 1, when the three switches above are off.
  const char* forearmDown;
  const char* forearmNode;
  const char* handNode;
  const char* breakNode;
};
// Indexed by kLeftArm (0) and kRightArm (1), so the left row must stay first.
constexpr ArmNames kArms[2] = {
    {"SET_L_arm_up", "SET_L_arm", "SET_L_hand", "SET_L_forearm_down", "LeftForearm", "LeftHand", "LeftForearm_break"},
    {"SET_R_arm_up", "SET_R_arm", "SET_R_hand", "SET_R_forearm_down", "RightForearm", "RightHand",
     "RightForearm_break"},
};

// The part effects: on a node (at a point of it) or on the model.
struct PartEffect {
  const char* name;
  std::int32_t slot;
  // Null plays the effect on the model instead of on a joint.
  const char* node;
  // Y offset from the node; read only when node is set.
  float drop;
};
// Rows are picked by number through playPartEffect(), so a row put in the middle shifts the number
// of every later effect.
constexpr PartEffect kPartEffects[] = {
    {"xb_ch701_act_010_00", Actor_BossRobo::kSlotPartHit, "HeadCore", 0.0f},
    {"xb_ch701_act_010_00", Actor_BossRobo::kSlotPartHit, "BeltCore", 0.0f},
    {"xb_ch701_act_010_00", Actor_BossRobo::kSlotPartHit, "LeftHand", -1.2f},
    {"xb_ch701_act_010_00", Actor_BossRobo::kSlotPartHit, "RightHand", -1.2f},
    {"xb_ch701_act_020_01", Actor_BossRobo::kSlotBreak, nullptr, 0.0f},
    {"xb_ch701_act_040_00", Actor_BossRobo::kSlotLeftArm, nullptr, 0.0f},
    {"xb_ch701_act_050_00", Actor_BossRobo::kSlotLeftArm, nullptr, 0.0f},
    {"xb_ch701_act_060_00", Actor_BossRobo::kSlotLeftArm, nullptr, 0.0f},
    {"xb_ch701_act_020_00", Actor_BossRobo::kSlotBreak, nullptr, 0.0f},
    {"xb_ch701_act_040_01", Actor_BossRobo::kSlotRightArm, nullptr, 0.0f},
    {"xb_ch701_act_050_01", Actor_BossRobo::kSlotRightArm, nullptr, 0.0f},
    {"xb_ch701_act_060_01", Actor_BossRobo::kSlotRightArm, nullptr, 0.0f},
    {"xb_ch701_act_090_00", Actor_BossRobo::kSlotDown, nullptr, 0.0f},
};
// Taken from the table, so the range check in playPartEffect() follows it: 13 rows allow 0 to 12.
constexpr std::int32_t kPartEffectCount = static_cast<std::int32_t>(sizeof(kPartEffects) / sizeof(kPartEffects[0]));

// Without a difficulty database a part starts with 0 hit points, both current and maximum.
float partHitPoints(std::uint16_t group) {
  const DifficultyDB* difficulty = DifficultyDB::getInstance();
  return difficulty ? difficulty->scaledHp(Actor_BossRobo::kKind, group) : 0.0f;
}

}  // namespace

Actor_BossRobo::Actor_BossRobo(ovn::TaskBase* parent, const char* name, std::int32_t level, std::uint64_t spawnPair)
    : Actor_EnemyBase(parent, name, nullptr, spawnPair) {
  charaId_ = kKind;
  // Decides the form everywhere below: only 101 is the second form, and any other level is treated
  // as the first.
  level_ = level;
  applyKindFlags();
  useEnemyController(CON_AI_BOSS_ROBO);
}

// Virtual calls made from here reach this class's own versions, so a subclass that overrides
// stopEffectSlot() must stop its own effects in its own destructor.
Actor_BossRobo::~Actor_BossRobo() {
  stopPartEffects();
  endBarrage();
  param_.reset();
  lockonEntries_.clear();
}

bool Actor_BossRobo::query() {
  // query() may be called many times while the file loads; the flag keeps that to one request.
  if (!paramRequested_) {
    paramRequested_ = true;
    param_.load(BossBattleParam::kPath);
  }
  // The base set-up waits too, because prepareSpawn() reads the part damage rates from this file.
  if (!param_.updateLoading()) return false;
  return Actor_EnemyBase::query();
}

void Actor_BossRobo::registerStates() {
  prepareRegistration();
  addFlags2(kBossFlag);
  addState(new ("State_EnemyBase_Spawn") State_EnemyBase_Spawn(this));
  addState(new ("State_EnemyBase_Wait") State_EnemyBase_Wait(this));
  addState(new ("State_EnemyBase_Relax") State_EnemyBase_Relax(this));
  addState(new ("State_EnemyBase_Damage") State_EnemyBase_Damage(this));
  addState(new ("State_ComboDamage") State_ComboDamage(this));
  addState(new ("State_FloatDamage") State_FloatDamage(this));
  addState(new ("State_SuctionFloatDamage") State_SuctionFloatDamage(this));
  addState(new ("State_SmashDamage") State_SmashDamage(this));
  addState(new ("State_Event_SpiralDamage") State_Event_SpiralDamage(this));
  addState(new ("State_BossRobo_Down") State_BossRobo_Down(this));
  addState(new ("State_BossRobo_Attack") State_BossRobo_Attack(this));
  addState(new ("State_BossRobo_v1_Attack_6") State_BossRobo_v1_Attack_6(this));
  addState(new ("State_BossRobo_v1_Attack_7") State_BossRobo_v1_Attack_7(this));
  addState(new ("State_BossRobo_v1_Attack8") State_BossRobo_v1_Attack8(this));
  addState(new ("State_BossRobo_v1_Attack_9") State_BossRobo_v1_Attack_9(this));
  addState(new ("State_BossRobo_v2_Attack_4") State_BossRobo_v2_Attack_4(this));
  addState(new ("State_BossRobo_Jump") State_BossRobo_Jump(this));
  addState(new ("State_BossRobo_Walk") State_BossRobo_Walk(this));
  // Turns on all eight arm switches, the picture setArmLook() gives for look 0, which is why
  // armLook_ can be set to 0 directly afterwards.
  for (const ArmNames& names : kArms) {
    for (const char* name : {names.armUp, names.arm, names.hand, names.forearmDown}) {
      setModelSwitchById(ovn::crc32String(name), true);
    }
  }
  armLook_[kLeftArm] = 0;
  armLook_[kRightArm] = 0;
  setGaugeLabels();
  // Skipped when the active controller is not a BossRoboControl.
  if (BossRoboControl* control = bossControl()) control->buildAttackTable();
  // The robot is ready: its first spawn is prepared.
  prepareSpawn(true, true);
}

void Actor_BossRobo::prepareSpawn(bool territoryRules, bool first) {
  Actor_EnemyBase::prepareSpawn(territoryRules, first);
  setFade(1.0f);
  // Wipes the last life's hit points, rates and flags first; parts not filled in below keep a rate
  // of 1.0 and no hit points of their own.
  for (BossRoboPart& part : parts_) part = BossRoboPart{};
  if (isFirstForm()) {
    const float arm = partHitPoints(kArmHpGroup);
    const float forearm = partHitPoints(kForearmHpGroup);
    for (const std::int32_t index : {kPartLeftArm, kPartRightArm, kPartLeftForearm, kPartRightForearm}) {
      BossRoboPart& part = parts_[index];
      part.hasOwnHp = true;
      part.hp = part.maxHp = index == kPartLeftArm || index == kPartRightArm ? arm : forearm;
    }
    // Covers parts 1 to 5 by their numeric order; the armour (0) and the belt core (6) stay at
    // 1.0.
    for (std::int32_t index = kPartHeadCore; index <= kPartLeftForearm; ++index) {
      parts_[index].damageRate = param_.partsDamageRate(kFirstFormRow, index);
    }
    for (const std::int32_t index : {kPartLeftArm, kPartLeftForearm, kPartRightArm, kPartRightForearm}) {
      setPartCollision(index, true);
    }
    setPartCollision(kPartBeltCore, false);
    // The head core's group is the armour's in this form: only its flag.
    parts_[kPartHeadCore].collisionOn = false;
    setArmCollision(kLeftArm, true);
    setArmCollision(kRightArm, true);
  } else {
    BossRoboPart& armour = parts_[kPartArmour];
    armour.hasOwnHp = true;
    armour.hp = armour.maxHp = partHitPoints(kArmourHpGroup);
    armour.damageRate = param_.partsDamageRate(kSecondFormRow, kPartArmour);
    setPartCollision(kPartArmour, true);
    // Here the head core has group 6 to itself, so switching it off leaves the armour's group 0
    // on.
    setPartCollision(kPartHeadCore, false);
    playModelEffect("xb_ch701_act_000_00", kSlotFormAura);
    playModelEffect("xb_ch701_act_000_01", kSlotFormAura2);
  }
  // Must follow the collision switches above, since a part is targetable only while it is open.
  refreshLockonParts();
  const EnemyUnitBase* unit = getUnit();
  // A boss without a unit falls back to gauge 0.
  requestHudRegistration(unit && isSecondGaugeStage(unit->getNameId()) ? 1 : 0);
}

void Actor_BossRobo::reset() {
  Actor_EnemyBase::reset();
  resetHpGauges();
  // A barrage outlives its attack state, not the boss's life: a reset boss
  // would otherwise go on firing the waves of its last fight.
  endBarrage();
}

void Actor_BossRobo::updateBody(float dt) {
  Actor_EnemyBase::updateBody(dt);
  updateHudRegistration();
  updateBarrage(dt);
}

void Actor_BossRobo::leaveUnit(bool pool) {
  hideHpGauges();
  stopPartEffects();
  // Its strike marks are attached to it too.
  endBarrage();
  Actor_EnemyBase::leaveUnit(pool);
}

bool Actor_BossRobo::onActorEvent(std::int32_t event) {
  Actor_EnemyBase::onActorEvent(event);
  // Stays -1 for events that switch no group; those go straight on to the state's listener.
  std::int32_t group = -1;
  if (event == 713) group = 2;
  if (event == 714) group = 3;
  if (event == 715) group = 1;
  if (group >= 0) {
    const MotionCommandRuntime* runtime = getMotionCommand();
    // Without a command runtime the group is switched off, just as for any argument other than 1.
    const bool on = runtime && runtime->callbackInt() == 1;
    if (auto* body = dynamic_cast<CharaMoveCollisionMulti*>(getMoveCollision())) body->setTagOn(on, group);
  }
  // The current state's motion listener hears every event after this.
  dispatchBossRoboMotionEvent(*this, event);
  return true;
}

std::int32_t Actor_BossRobo::applyHpDamage(float amount, std::uint32_t hitFlags) {
  lastRawDamage_ = amount;
  // Copied before the reset below, which comes ahead of the base call so that further damage dealt
  // inside that call starts from 1.0.
  const float rate = activeRate_;
  // A later damage that no part hit set a rate for (a forced kill) is
  // whole.
  activeRate_ = 1.0f;
  // With an amount of 40 and a rate of 0.5, lastRawDamage_ keeps 40 and the base class receives
  // 20.
  return Actor_EnemyBase::applyHpDamage(amount * rate, hitFlags);
}

float Actor_BossRobo::healthRatio() const {
  const float maxHp = status_.getMaxHp();
  return maxHp > 0.0f ? status_.getHp() / maxHp : 0.0f;
}

std::int32_t Actor_BossRobo::partGroup(std::int32_t part, bool firstForm) {
  if (part < 0 || part >= kPartCount) return -1;
  // Columns follow PartIndex: the right forearm (3) has group 1 in the first form and -1 in the
  // second.
  return kPartGroups[firstForm ? 0 : 1][part];
}

void Actor_BossRobo::setPartCollision(std::int32_t part, bool on) {
  if (part < 0 || part >= kPartCount) return;
  parts_[part].collisionOn = on;
  const std::int32_t group = partGroup(part, isFirstForm());
  // In the second form parts 2 to 6 stop here: their flag has changed, but they have no group to
  // switch.
  if (group < 0) return;
  if (auto* body = dynamic_cast<CharaDamageCollisionMulti*>(getDamageCollision())) body->setActiveByMark(group, on);
}

void Actor_BossRobo::setArmLook(std::int32_t arm, std::int32_t look) {
  if (arm != kLeftArm && arm != kRightArm) return;
  const ArmNames& names = kArms[arm];
  const bool whole = look == 0;
  // Look 0 shows all four switches, look 1 only the hanging forearm, and look 2 none.
  const bool hanging = look <= 1;
  for (const char* name : {names.armUp, names.arm, names.hand}) setModelSwitchById(ovn::crc32String(name), whole);
  setModelSwitchById(ovn::crc32String(names.forearmDown), hanging);
  armLook_[arm] = look;
}

void Actor_BossRobo::setArmCollision(std::int32_t arm, bool attached) {
  if (arm != kLeftArm && arm != kRightArm) return;
  auto* body = dynamic_cast<CharaMoveCollisionMulti*>(getMoveCollision());
  // Unlike setPartCollision(), nothing is recorded in the actor, so a call made without this kind
  // of move collision leaves no trace.
  if (!body) return;
  const ArmNames& names = kArms[arm];
  body->setNodeState(attached, false, ovn::crc32String(names.forearmNode));
  body->setNodeState(attached, false, ovn::crc32String(names.handNode));
  // The break node gets the opposite state to the forearm and hand nodes, so it stands in for them
  // once the arm is detached.
  body->setNodeState(!attached, true, ovn::crc32String(names.breakNode));
}

void Actor_BossRobo::playModelEffect(const char* name, std::int32_t slot) {
  EffectRequest request;
  request.effect = ovn::crc32String(name);
  // The slot serves as the key, and the same number later stops the effect through
  // stopEffectSlot().
  request.key = static_cast<std::uint32_t>(slot);
  request.attach = EffectRequest::kAttachModel;
  request.requestFlags = EffectRequest::kRequestPlay;
  playAttachedEffect(request);
}

void Actor_BossRobo::playPartEffect(std::int32_t index) {
  if (index < 0 || index >= kPartEffectCount) return;
  const PartEffect& effect = kPartEffects[index];
  if (!effect.node) {
    playModelEffect(effect.name, effect.slot);
    return;
  }
  EffectRequest request;
  request.effect = ovn::crc32String(effect.name);
  request.key = static_cast<std::uint32_t>(effect.slot);
  request.attach = EffectRequest::kAttachJoint;
  request.joint = ovn::crc32String(effect.node);
  // For the hands (rows 2 and 3) this gives (0, -1.2, 0, 1), a point below the node along Y; the
  // cores use the node itself.
  request.offset = ovn::math::Vector4{0.0f, effect.drop, 0.0f, 1.0f};
  request.requestFlags = EffectRequest::kRequestPlay;
  playAttachedEffect(request);
}

void Actor_BossRobo::stopEffectSlot(std::int32_t slot) { stopEffectSynced(slot, true); }

void Actor_BossRobo::stopPartEffects() {
  // Runs from 672 to 678, form auras included, so a part effect given a slot outside that range
  // would go on playing. Strike marks start at 288 and are left to endBarrage().
  for (std::int32_t slot = kSlotPartHit; slot <= kSlotDown; ++slot) stopEffectSlot(slot);
}

bool Actor_BossRobo::isSecondGaugeStage(std::uint32_t nameId) { return nameId == ovn::crc32String(kSecondGaugeStage); }

// Null when the active controller is missing or of another type, so callers must test the result.
BossRoboControl* Actor_BossRobo::bossControl() const { return dynamic_cast<BossRoboControl*>(activeController()); }

}  // namespace vask
