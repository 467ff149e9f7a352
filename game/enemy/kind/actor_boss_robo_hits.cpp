// The robot's hits and breaks: which body part a hit lands on, what that
// part takes and passes to the boss, the arm and forearm breaks, the armour
// break, and the downs they start and the recovery that ends them.
#include "engine/app/message/message_send.h"
#include "engine/core/random.h"
#include "game/actor/actor_effect_helpers.h"
#include "game/chara/damage/chara_damage_collision.h"
#include "game/enemy/kind/actor_boss_robo.h"
#include "game/enemy/unit/enemy_unit_base.h"
#include "game/stage/step_echo.h"

namespace vask {
namespace {

// Attack flags: a hit tied to no collision node.
constexpr std::uint32_t kHitUnlocalised = 0x800;
// Result flags the hit already carries that keep the boss out of it.
constexpr std::uint16_t kRefusedResults = 0x2 | 0x10;
constexpr float kPartHitStop = 0.1f;
// What each part writes into the hit as its hit kind, the kind the hit
// spark sounds by (-1 keeps the hit's), and the part effect a hit on it
// plays (-1 none).
constexpr std::int32_t kPartHitKind[Actor_BossRobo::kPartCount] = {11, 10, 8, 9, 8, 9, -1};
constexpr std::int32_t kPartHitEffect[Actor_BossRobo::kPartCount] = {-1, 0, -1, 3, -1, 2, 1};
// Part effects of the breaks and the down (rows of the part effect table).
constexpr std::int32_t kEffectLeftArmBreak = 4;
constexpr std::int32_t kEffectLeftArmSparks = 5;
constexpr std::int32_t kEffectRightArmBreak = 8;
constexpr std::int32_t kEffectRightArmSparks = 9;
constexpr std::int32_t kEffectDown = 12;
// The arm looks: forearm hanging, arm gone.
constexpr std::int32_t kLookHanging = 1;
constexpr std::int32_t kLookGone = 2;
// Down kinds: to the left, to the right, in the centre.
constexpr std::int32_t kDownLeft = 0;
constexpr std::int32_t kDownRight = 1;
constexpr std::int32_t kDownCentre = 2;
// The hit flash: kind 27, one pulse of 0.15 s toward red at strength 17.
constexpr std::int32_t kHitFlashKind = 27;
constexpr float kHitFlashSeconds = 0.15f;
constexpr float kHitFlashStrength = 17.0f;

// News of the boss to the stage rules.
constexpr std::int32_t kMessageLeftArmBroken = 80013;
constexpr std::int32_t kMessageRightArmBroken = 80014;
constexpr std::int32_t kMessageDownLeft = 80015;
constexpr std::int32_t kMessageDownRight = 80016;
constexpr std::int32_t kMessageDownCentre = 80017;
constexpr std::int32_t kMessageRecovered = 80018;
constexpr std::int32_t kMessageCategory = 16;
// The player's hero defeated the boss.
constexpr std::int32_t kMessageBossDefeated = 78;
constexpr std::int32_t kMessageDefeatCategory = 1;

bool isPlayerCharacter(const ActorBase* actor) { return actor && actor->hasActorFlag(ActorBase::kActorPlayer); }

}  // namespace

bool Actor_BossRobo::receiveHit(HitInfo& hit, HitResult& result) {
  if (flags_ & kActorDefeated) return false;
  if (result.flags & kRefusedResults) return false;
  if (hit.attacker && hit.attacker->getCharaId() == kKind) return false;

  if (hit.attackFlags & kHitUnlocalised) {
    if (isDown_) restartDown(downKind_);
    if (!isFirstForm()) return applyPartHit(hit, isDown_ ? kPartHeadCore : kPartArmour);
    const auto open = [this](std::int32_t index) { return parts_[index].collisionOn; };
    const std::int32_t left = open(kPartLeftArm) ? kPartLeftArm : open(kPartLeftForearm) ? kPartLeftForearm : -1;
    const std::int32_t right = open(kPartRightArm) ? kPartRightArm : open(kPartRightForearm) ? kPartRightForearm : -1;
    bool leftForearm = left == kPartLeftForearm;
    bool rightForearm = right == kPartRightForearm;
    if (leftForearm && rightForearm) {
      // One forearm at a time: the sounder one, or either at random.
      const float leftHp = parts_[kPartLeftForearm].hp;
      const float rightHp = parts_[kPartRightForearm].hp;
      const bool keepRight = leftHp == rightHp ? ovn::randomFloat() > 0.5f : rightHp > leftHp;
      leftForearm = !keepRight;
      rightForearm = keepRight;
    }
    std::int32_t order[6];
    std::int32_t count = 0;
    if (open(kPartBeltCore)) order[count++] = kPartBeltCore;
    if (open(kPartHeadCore)) order[count++] = kPartHeadCore;
    if (leftForearm) order[count++] = kPartLeftForearm;
    if (rightForearm) order[count++] = kPartRightForearm;
    const bool leftArm = left == kPartLeftArm;
    const bool rightArm = right == kPartRightArm;
    if (leftArm && rightArm) {
      const bool leftFirst = parts_[kPartLeftArm].hp >= parts_[kPartRightArm].hp;
      order[count++] = leftFirst ? kPartLeftArm : kPartRightArm;
      order[count++] = leftFirst ? kPartRightArm : kPartLeftArm;
    } else if (leftArm) {
      order[count++] = kPartLeftArm;
    } else if (rightArm) {
      order[count++] = kPartRightArm;
    }
    for (std::int32_t i = 0; i < count; ++i) {
      if (applyPartHit(hit, order[i])) return true;
    }
    return false;
  }

  const CharaDamageCollision* body = getDamageCollision();
  if (body && static_cast<std::int32_t>(hit.hitByte3) < body->damageLevelOf(hit.shapeNameId)) return false;
  if (!isFirstForm()) return applyPartHit(hit, isDown_ ? kPartHeadCore : kPartArmour);
  switch (body ? body->markOf(hit.shapeNameId) : -1) {
    case 0:
      return applyPartHit(hit, kPartHeadCore);
    case 1:
      return applyPartHit(hit, parts_[kPartRightArm].hp > 0.0f ? kPartRightArm : kPartRightForearm);
    case 2:
      return parts_[kPartRightArm].hp > 0.0f && applyPartHit(hit, kPartRightArm);
    case 3:
      return applyPartHit(hit, parts_[kPartLeftArm].hp > 0.0f ? kPartLeftArm : kPartLeftForearm);
    case 4:
      return parts_[kPartLeftArm].hp > 0.0f && applyPartHit(hit, kPartLeftArm);
    case 5:
      return applyPartHit(hit, kPartBeltCore);
    default:
      return false;
  }
}

bool Actor_BossRobo::applyPartHit(HitInfo& hit, std::int32_t index) {
  if (index < 0 || index >= kPartCount) return false;
  BossRoboPart& p = parts_[index];
  if (!p.collisionOn || (p.hasOwnHp && p.hp <= 0.0f)) return false;

  startHitStop(kPartHitStop);
  activeRate_ = p.damageRate;
  if (kPartHitKind[index] >= 0) hit.hitShort1 = kPartHitKind[index];

  const float before = healthRatio();
  lastRawDamage_ = 0.0f;
  std::uint16_t flags = 0;
  const bool defeated = applyDamage(hit, flags, -1.0f) != 0;

  if (p.hasOwnHp && hit.attacker) {
    // Only the player's character breaks parts; and a forearm holds until
    // its arm has broken, so that the down it starts can still come.
    const bool forearm = index == kPartLeftForearm || index == kPartRightForearm;
    const std::int32_t arm = index == kPartLeftForearm ? kPartLeftArm : kPartRightArm;
    const bool mayBreak = isPlayerCharacter(hit.attacker) && (!forearm || parts_[arm].hp <= 0.0f);
    if (mayBreak || p.hp - lastRawDamage_ > 0.0f) p.hp -= lastRawDamage_;
    if (p.hp <= 0.0f) {
      switch (index) {
        case kPartArmour: breakArmour(); break;
        case kPartRightArm: breakRightArm(); break;
        case kPartRightForearm: breakRightForearm(); break;
        case kPartLeftArm: breakLeftArm(); break;
        case kPartLeftForearm: breakLeftForearm(); break;
        default: break;
      }
      refreshLockonParts();
    }
  }

  if (kPartHitEffect[index] >= 0) playPartEffect(kPartHitEffect[index]);

  if (BossRoboControl* control = bossControl()) {
    control->onHealthChanged(before, healthRatio());
    const bool core = index == kPartHeadCore || index == kPartBeltCore;
    if (isDown_ && core && isPlayerCharacter(hit.attacker)) control->extendDown();
  }

  playActorFlash(this, kHitFlashKind, 1, kHitFlashSeconds, ovn::math::Vector4{1.0f, 0.0f, 0.0f, 1.0f}, kHitFlashStrength);
  addFlags2(kHitStopShake);

  if (defeated) {
    stopPartEffects();
    hideHpGauges();
    endBarrage();
    if (isPlayerCharacter(hit.attacker)) {
      message::sendMessageWithInt({kMessageDefeatCategory, kMessageBossDefeated, -1}, message::ROUTE_LOCAL, false,
                                  static_cast<std::int32_t>(getNameHash()));
    }
  }
  return true;
}

void Actor_BossRobo::breakArm(std::int32_t arm, std::int32_t forearm, std::int32_t side, std::int32_t slot,
                              std::int32_t breakEffect, std::int32_t sparksEffect, std::int32_t message) {
  parts_[arm].hp = 0.0f;
  stopEffectSlot(slot);
  setArmLook(side, kLookHanging);
  setPartCollision(arm, false);
  setPartCollision(forearm, true);
  playPartEffect(breakEffect);
  playPartEffect(sparksEffect);
  postBossNews(message);
}

void Actor_BossRobo::breakLeftArm() {
  breakArm(kPartLeftArm, kPartLeftForearm, kLeftArm, kSlotLeftArm, kEffectLeftArmBreak, kEffectLeftArmSparks,
           kMessageLeftArmBroken);
}

void Actor_BossRobo::breakRightArm() {
  breakArm(kPartRightArm, kPartRightForearm, kRightArm, kSlotRightArm, kEffectRightArmBreak, kEffectRightArmSparks,
           kMessageRightArmBroken);
}

void Actor_BossRobo::breakForearm(std::int32_t forearm, std::int32_t arm, std::int32_t side, std::int32_t downKind,
                                  std::int32_t message) {
  if (parts_[arm].hp > 0.0f) return;
  parts_[forearm].hp = 0.0f;
  setArmLook(side, kLookGone);
  ++downCount_;
  goDown(downKind);
  postBossNews(message);
  if (BossRoboControl* control = bossControl()) control->knockDown(downKind);
  isDown_ = 1;
  setPartCollision(forearm, false);
}

void Actor_BossRobo::breakLeftForearm() {
  breakForearm(kPartLeftForearm, kPartLeftArm, kLeftArm, kDownLeft, kMessageDownLeft);
}

void Actor_BossRobo::breakRightForearm() {
  breakForearm(kPartRightForearm, kPartRightArm, kRightArm, kDownRight, kMessageDownRight);
}

void Actor_BossRobo::breakArmour() {
  parts_[kPartArmour].hp = 0.0f;
  ++downCount_;
  goDown(kDownCentre);
  postBossNews(kMessageDownCentre);
  if (BossRoboControl* control = bossControl()) control->knockDown(kDownCentre);
  isDown_ = 1;
  setPartCollision(kPartArmour, false);
  setPartCollision(kPartHeadCore, true);
}

void Actor_BossRobo::goDown(std::int32_t kind) {
  downKind_ = kind;
  if (isFirstForm()) {
    setPartCollision(kPartBeltCore, true);
    for (std::int32_t i = kPartArmour; i <= kPartLeftForearm; ++i) setPartCollision(i, false);
    playPartEffect(kEffectDown);
  } else {
    setPartCollision(kPartArmour, false);
    setPartCollision(kPartHeadCore, true);
  }
  refreshLockonParts();
}

void Actor_BossRobo::restartDown(std::int32_t kind) {
  auto* down = static_cast<State_BossRobo_Down*>(findState(STATE_BOSSROBO_DOWN));
  BossRoboControl* control = bossControl();
  if (!down || !control) return;
  goDown(kind);
  down->work().restart = true;
  control->knockDown(kind);
  changeState(STATE_BOSSROBO_DOWN, true, 0);
}

void Actor_BossRobo::recover() {
  if (isFirstForm()) {
    setPartCollision(kPartBeltCore, false);
    for (const std::int32_t i : {kPartLeftArm, kPartLeftForearm, kPartRightArm, kPartRightForearm}) {
      if (parts_[i].hp > 0.0f) setPartCollision(i, true);
    }
    // The head core opens only from the second down on.
    if (downCount_ > 1) setPartCollision(kPartHeadCore, true);
    stopEffectSlot(kSlotDown);
  } else {
    setPartCollision(kPartHeadCore, false);
    setPartCollision(kPartArmour, true);
    parts_[kPartArmour].hp = parts_[kPartArmour].maxHp;
  }
  refreshLockonParts();
  postBossNews(kMessageRecovered);
  isDown_ = 0;
}

// Scope key 0: the mission scripts' boss triggers listen for such posts,
// each naming the boss as the scripts do, by its battle unit's name: the
// actor's own name is its kind's ("Enemy_Robo"), the same for every robot.
// A boss outside a unit goes by its actor's name. The run prints each as a
// step of the fight.
void Actor_BossRobo::postBossNews(std::int32_t code) {
  static constexpr const char* kNews[] = {"left arm broken", "right arm broken", "down to the left",
                                          "down to the right", "down in the centre", "recovered"};
  const EnemyUnitBase* unit = getUnit();
  const bool named = unit && unit->getName() && unit->getName()[0];
  if (code >= kMessageLeftArmBroken && code <= kMessageRecovered) {
    echoStep("boss: %s, %s", named ? unit->getName() : "-", kNews[code - kMessageLeftArmBroken]);
  }
  const std::uint32_t nameId = named ? unit->getNameId() : getNameHash();
  message::postMessageIntBool({kMessageCategory, code, 0}, message::ROUTE_LOCAL, false,
                              static_cast<std::int32_t>(nameId), true);
}

}  // namespace vask
