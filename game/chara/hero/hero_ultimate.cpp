// The ultimate's hooks of the hero (run by SpecialSkillControl): the use
// count, the area hit that strikes every opponent at once and the end of
// the performance.
#include <vector>

#include "engine/core/name_id.h"
#include "game/chara/damage/attack_set.h"
#include "game/chara/damage/hit_info.h"
#include "game/chara/damage/hit_serial.h"
#include "game/chara/hero/hero.h"
#include "game/chara/hero/player_work.h"
#include "game/database/hero_db.h"
#include "game/net/net_matching.h"
#include "game/net/net_task.h"
#include "game/stage/game_task.h"

namespace vask {
namespace {

// The ultimate's hit, the same for every actor it strikes.
constexpr std::uint32_t kUltimateAttackFlags = 2081;
constexpr const char* kUltimateHitName = "Ultimate";
// The description's first and second values travel as attack value D and
// the hit-effect parameter, its distances as the hit's radius, its third
// and fourth values as the knock's tilt range and speed percentage.
constexpr std::int32_t kUltimateValueD = 30;
constexpr std::int32_t kUltimateEffectParameter = 100;
constexpr float kUltimateRadius = 10.0f;
constexpr float kUltimateTiltRange = 20.0f;
constexpr float kUltimateSpeedPercent = 120.0f;

// The use counter of the ultimate in the player work record.
constexpr std::int32_t kUltimateUseCounter = 1;
// The kind that falls at the end of its own ultimate, and its fall.
constexpr std::int32_t kFallingKind = 15;
constexpr std::uint32_t kFallDamageFlags = 4097;
constexpr std::uint32_t kUltimateStateDownDamage = 24;

}  // namespace

void Hero::countSpecialUse() {
  if (isPlayerHero() && playerWork_) playerWork_->countUse(kUltimateUseCounter);
}

void Hero::ultimateHit(std::uint32_t targetMask) {
  if (ActorManager* manager = ActorManager::getInstance()) {
    // Online the mask names the players struck wherever they stand; every
    // other opponent is struck only in the user's area.
    const bool online = NetTask::isOnlineActive();
    const std::uint32_t serial = nextHitSerial();
    const std::int32_t heroes = manager->getActorCount(kCategoryHero);
    std::vector<std::uint8_t> done(heroes > 0 ? static_cast<std::size_t>(heroes) : 0u, 0);
    for (std::int32_t i = 0; i < heroes; ++i) {
      ActorBase* hero = manager->getActor(kCategoryHero, i, true);
      if (!hero || hero == this || hero->isSuspended()) {
        done[i] = 1;
        continue;
      }
      if (!online) {
        if (hero->getAreaId() == areaId_) applyUltimateHit(hero, serial);
        continue;
      }
      const std::int32_t player = NetMatching::netIndexOf(hero);
      if (player >= 0 && player < 32 && (targetMask & (1u << player))) {
        applyUltimateHit(hero, serial);
        done[i] = 1;
      }
    }
    if (online) {
      for (std::int32_t i = 0; i < heroes; ++i) {
        if (done[i]) continue;
        ActorBase* hero = manager->getActor(kCategoryHero, i, true);
        if (hero && hero->getAreaId() == areaId_) applyUltimateHit(hero, serial);
      }
    }
    const std::int32_t enemies = manager->getActorCount(kCategoryEnemy);
    for (std::int32_t i = 0; i < enemies; ++i) {
      ActorBase* enemy = manager->getActor(kCategoryEnemy, i, false);
      if (enemy && enemy->getAreaId() == areaId_) applyUltimateHit(enemy, serial);
    }
  }
  status_.setAllAilmentsPaused(0);
}

void Hero::applyUltimateHit(ActorBase* target, std::uint32_t serial) {
  if (!target || target->getTeam() == getTeam()) return;
  target->removeActorFlags(kActorInvincible);
  const HeroDB* db = HeroDB::getInstance();
  HitInfo hit;
  hit.target = target;
  hit.attacker = this;
  hit.attackFlags = kUltimateAttackFlags;
  hit.hitFloat4 = db ? db->getSpecialWorkValue(NetTask::isOnlineActive() ? 1 : 0) : 0.0f;
  hit.hitPoint = position_;
  hit.attackPosition = position_;
  hit.hitNormal = ovn::math::Vector4{0.0f, 1.0f, 0.0f, 0.0f};
  hit.hitByte2 = kUltimateValueD;
  hit.radius = kUltimateRadius;
  hit.hitShort1 = kUltimateEffectParameter;
  hit.reactionId = ovn::crc32String(kUltimateHitName);
  hit.altReactionId = hit.reactionId;
  hit.tiltRange = kUltimateTiltRange;
  hit.speedPercent = kUltimateSpeedPercent;
  hit.attackerId = static_cast<std::int32_t>(nameHash_);
  hit.hitSerial = serial;
  getAttackSet().list().directHit(hit);
}

void Hero::onSpecialSkillEnd(float /*dt*/) {
  clearCounterHold();
  const GameTask* game = GameTask::getInstance();
  if (game && game->isPlayer(this) && getCharaId() == kFallingKind) {
    status_.applyDamage(status_.getHp(), kFallDamageFlags);
    changeState(kUltimateStateDownDamage, true, 0);
  }
}

}  // namespace vask
