// Small hero operations that keep a hero in a playable place and report what
// it does: the 2-second area check that brings a hero back into its area, the
// return to a remembered transform, the landed-hit kinds batched into
// messages, the notice when the player's character shares the area, and the
// flag hooks of the hit test and the AI's overdrive.
#include <cmath>

#include "engine/app/message/message_send.h"
#include "engine/collision/physics/collision_manager.h"
#include "game/actor/actor_manager.h"
#include "game/actor/enemy_side.h"
#include "game/chara/control/controller_base.h"
#include "game/chara/control/hero_ai_control.h"
#include "game/chara/hero/hero.h"
#include "game/chara/status/status_effect_block.h"
#include "game/net/net_task.h"
#include "game/stage/game_task.h"

namespace vask {
namespace {

using ovn::math::Vector4;

constexpr float kAreaCheckInterval = 2.0f;
// A hero airborne outside every area longer than this is brought back.
constexpr float kOutsideLimit = 3.0f;
// returnFromHeight leaves a hero within this height of the saved one.
constexpr float kHeightReach = 600.0f;
constexpr std::int32_t kActionDown = 12;
// The return to the remembered transform lands this far above it.
constexpr float kReturnLift = 0.04f;
constexpr float kReturnNearSq = 0.01f;
constexpr std::uint16_t kReturnRayMask = 3;
constexpr std::int32_t kMessageHitKind = 180046;
constexpr std::int32_t kMessageSameArea = 180116;
constexpr std::int32_t kMessageOtherArea = 180117;
constexpr std::int32_t kHitKinds = 8;
// flags5: the player's character shares the hero's area (0x40000000); the
// hit guard (0x200) that only a guarded attacker passes.
constexpr std::uint32_t kSameAreaNoticed = 0x40000000;
constexpr std::uint32_t kHitGuard = 0x200;
// flags: shown to the players (bit 31).
constexpr std::uint32_t kShownMark = 0x80000000u;
// The status effect whose value 0 or less lets only attacks of flags
// 0x4800 through.
constexpr std::int32_t kHitFilterEffect = 29;
constexpr std::uint32_t kHitFilterPass = 0x4800;
constexpr std::int32_t kStateRepelled = 12;

bool upkeepRayHits(const Vector4& from, const Vector4& to) {
  jux::CollisionManager* collision = jux::CollisionManager::instance_;
  if (!collision) return false;
  jux::CollisionHitList hits;
  return collision->rayTestNearest(from, to, kReturnRayMask, nullptr, &hits) && hits.count() > 0;
}

}  // namespace

// ---- The area check ---------------------------------------------------------------------------

void Hero::checkArea(float dt) {
  if ((NetTask::isOnlineActive() && isNetworkDriven()) || getActionMode() == kActionDown) return;
  areaCheckTimer_ += dt;
  outsideTimer_ += dt;
  if (areaCheckTimer_ < kAreaCheckInterval) return;
  areaCheckTimer_ = 0.0f;
  if (!enemyAreaManagerExists()) return;
  if (areaId_ != -1) {
    outsideTimer_ = 0.0f;
    float low = 0.0f;
    float high = 0.0f;
    // The area and the last place within its bounds are where a hero that
    // leaves every area comes back to.
    const bool ranged = enemyAreaHeightRange(areaId_, low, high);
    recordedAreaId_ = areaId_;
    if (ranged && position_.y >= low && position_.y <= high) recordedPosition_ = position_;
    if (!(flags3_ & kMoveFlying)) returnIntoArea(areaId_);
    return;
  }
  if (!isAirborne() || (flags3_ & kMoveFlying)) {
    outsideTimer_ = 0.0f;
    return;
  }
  if (outsideTimer_ <= kOutsideLimit) return;
  if (hasSavedPosition_) {
    returnFromHeight(savedPosition_.y);
  } else {
    returnIntoArea(recordedAreaId_);
  }
}

void Hero::returnIntoArea(std::int32_t area) {
  float low = 0.0f;
  float high = 0.0f;
  if (!enemyAreaHeightRange(area, low, high)) return;
  if (position_.y >= low && position_.y <= high) return;
  returnToRecordedArea();
}

void Hero::returnFromHeight(float height) {
  const float d = position_.y - height;
  if (d >= -kHeightReach && d <= kHeightReach) return;
  returnToRecordedArea();
}

void Hero::returnToRecordedArea() {
  if (!enemyAreaManagerExists() || recordedAreaId_ == -1) return;
  const Vector4* anchor = enemyAreaNearestAnchor(recordedAreaId_, position_);
  warpTo(anchor ? *anchor : recordedPosition_);
  resetToIdle(false);
}

// ---- The remembered transform ---------------------------------------------------------------

void Hero::rememberTransform() {
  returnPosition_ = position_;
  returnRotation_ = rotation_;
}

void Hero::returnToTransform(bool toAnchor, bool onlyIfBlocked) {
  Vector4 target;
  if (toAnchor) {
    const Vector4* anchor = enemyAreaNearestAnchor(areaId_, position_);
    if (!anchor) return;
    target = *anchor;
  } else {
    target = returnPosition_;
    target.y += kReturnLift;
    if (onlyIfBlocked) {
      flags_ |= kActorAirborne;
      const Vector4 d = target - position_;
      // Only a hero that a wall keeps from its place is put back.
      const bool far = d.x * d.x + d.y * d.y + d.z * d.z > kReturnNearSq;
      if (!far || !(upkeepRayHits(position_, target) || upkeepRayHits(target, position_))) return;
    }
  }
  flags_ &= ~kActorAirborne;
  warpTo(target);
  setRotation(returnRotation_);
}

// ---- Landed hits --------------------------------------------------------------------------

void Hero::pushHitKind(std::int32_t kind) {
  if (kind < 0 || kind >= kHitKinds) return;
  hitKinds_.push(static_cast<std::uint8_t>(kind));
}

void Hero::flushHitKinds() {
  if (hitKinds_.count() == 0) return;
  std::int32_t counts[kHitKinds] = {};
  for (const std::uint8_t kind : hitKinds_) ++counts[kind];
  for (std::int32_t kind = 0; kind < kHitKinds; ++kind) {
    if (counts[kind] == 0) continue;
    message::appendData data;
    data.pushInt(counts[kind]);
    for (std::int32_t bit = 0; bit < 3; ++bit) data.bools.push(static_cast<std::uint8_t>((kind >> bit) & 1));
    message::sendMessage({0x200, kMessageHitKind, -1}, message::ROUTE_LOCAL, false, data);
  }
  hitKinds_.clear();
}

// ---- The player's character in the area -------------------------------------------------------

void Hero::updateSameAreaNotice() {
  const GameTask* game = GameTask::getInstance();
  auto* player = game ? dynamic_cast<ActorBase*>(game->getPlayer()) : nullptr;
  if (!player) return;
  const bool near = !player->hasActorFlag(kActorDefeated) && !player->isActorSuspended() &&
                    player->hasActorFlag(kShownMark) && player->getAreaId() == areaId_;
  if (near == ((flags5_ & kSameAreaNoticed) != 0)) return;
  message::sendMessageWithInt({0x200, near ? kMessageSameArea : kMessageOtherArea, -1}, message::ROUTE_LOCAL, false,
                              message::idToInt(player->getNameHash()));
  if (near) {
    flags5_ |= kSameAreaNoticed;
  } else {
    flags5_ &= ~kSameAreaNoticed;
  }
}

// ---- Hooks ----------------------------------------------------------------------------------

bool Hero::mayHit(ActorBase* other, std::uint32_t attackFlags) {
  if (!other) return true;
  if ((other->getFlags5() & kHitGuard) && !(flags5_ & kHitGuard)) return false;
  if (!(other->getClassBits() & kClassHero)) return true;
  const StatusEffectBlock* effects = other->getStatusEffectBlock();
  if (!effects || !effects->isActive(kHitFilterEffect)) return true;
  const float* values = effects->getValues(kHitFilterEffect);
  if (values && values[0] <= 0.0f) return (attackFlags & kHitFilterPass) != 0;
  return true;
}

void Hero::endAiOverdrive(bool force, bool request, bool toRepelled) {
  if (getControllerKind() != CON_AI || NetTask::isOnlineActive()) return;
  auto* ai = dynamic_cast<HeroAiControl*>(findController(CON_AI));
  if (!ai || (!force && !request)) return;
  const bool ended = ai->endForm(false);
  if (!force && !ended) return;
  ai->leaveForm();
  const float driveMax = gaugeMax(HeroStatus::kGaugeDrive);
  setGaugeValue(HeroStatus::kGaugeDrive, driveMax < 0.0f ? driveMax : 0.0f);
  leaveOverdrive();
  if (toRepelled) changeState(kStateRepelled, false, 0);
}

}  // namespace vask
