#include "game/enemy/kind/actor_boss_robo.h"

#include "game/chara/control/controller_base.h"
#include "game/chara/damage/state/state_combo_damage.h"
#include "game/chara/damage/state/state_event.h"
#include "game/chara/damage/state/state_float_damage.h"
#include "game/chara/damage/state/state_smash_damage.h"
#include "game/enemy/state/boss_robo_strike_states.h"
#include "game/enemy/state/enemy_damage_states.h"

namespace vask {

Actor_BossRobo::Actor_BossRobo(ovn::TaskBase* parent, const char* name, std::int32_t level)
    : Actor_EnemyBase(parent, name), level_(level) {
  charaId_ = kKind;
  useEnemyController(CON_AI_BOSS_ROBO);
}

bool Actor_BossRobo::query() {
  if (!paramRequested_) {
    paramRequested_ = true;
    param_.load(BossBattleParam::kPath);
  }
  if (!param_.updateLoading()) return false;
  return Actor_EnemyBase::query();
}

void Actor_BossRobo::registerStates() {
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
  if (BossRoboControl* control = bossControl()) control->buildAttackTable();
}

bool Actor_BossRobo::onActorEvent(std::int32_t event) {
  dispatchBossRoboMotionEvent(*this, event);
  return true;
}

float Actor_BossRobo::healthRatio() const {
  const float maxHp = status_.getMaxHp();
  return maxHp > 0.0f ? status_.getHp() / maxHp : 0.0f;
}

// ---- Least forms, each replaced by its own file ----

void Actor_BossRobo::setPartCollision(std::int32_t part, bool on) { parts_[part].collisionOn = on; }
void Actor_BossRobo::setArmLook(std::int32_t arm, std::int32_t look) { armLook_[arm] = look; }
void Actor_BossRobo::setArmCollision(std::int32_t, bool) {}
void Actor_BossRobo::playPartEffect(std::int32_t) {}
void Actor_BossRobo::stopEffectSlot(std::int32_t) {}
void Actor_BossRobo::stopPartEffects() {}

BossRoboControl* Actor_BossRobo::bossControl() const { return dynamic_cast<BossRoboControl*>(activeController()); }

}  // namespace vask
