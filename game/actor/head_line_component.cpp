/*
 * Draws a line between two heads by moving a matrix that a once-started effect is attached to.
 * Each update picks the condition by sub-kind; when it holds, the line is measured from head to
 * head, written into lineMatrix_ and, the first time, the effect is started on it. The hidden flag
 * is then set or cleared from the result. The effect is given the address of lineMatrix_, so it
 * has to be stopped before the component goes away.
 */
#include "game/actor/head_line_component.h"

#include <cmath>

#include "engine/core/name_id.h"
#include "engine/effect/effect_manager.h"
#include "game/actor/actor_base.h"
#include "game/actor/actor_geometry.h"
#include "game/actor/actor_manager.h"
#include "game/resource/effect_file_container.h"
#include "game/resource/effect_pool.h"
#include "game/stage/battle_state.h"
#include "game/stage/game_task.h"

namespace vask {
namespace {

using ovn::math::Vector4;

// Name ids fixed once.
struct Names {
  std::uint32_t head = ovn::crc32String("Head");
  std::uint32_t lockLine = ovn::crc32String("xb_common_any_025_01_a");
  std::uint32_t playerLine = ovn::crc32String("xb_common_any_025_00_a");
};
const Names& names() {
  static const Names fixed;
  return fixed;
}

ActorBase* playerActor() {
  const ActorManager* manager = ActorManager::getInstance();
  return manager ? manager->getPlayerActor(false) : nullptr;
}

// The actor's "Head" joint (its position without one), raised by 0.5.
Vector4 headOf(ActorBase& actor) {
  Vector4 head = actor.getPosition();
  getModelNodePosition(actor.getModel(-1), names().head, head);
  head.y += 0.5f;
  return head;
}

}  // namespace

HeadLineComponent::~HeadLineComponent() {
  if (ovn::EffectManager* effects = ovn::EffectManager::getInstance()) {
    effects->clearFlags(this, effectId_, kEffectEnd);
    effects->setPaused(this, effectId_, false);
    effects->stop(this, effectId_, false);
  }
}

void HeadLineComponent::pause() {
  if (ovn::EffectManager* effects = ovn::EffectManager::getInstance()) {
    effects->setPaused(this, effectId_, false);
    effects->stop(this, effectId_, false);
  }
  // With the instance at 0, update leaves the flags alone; with effectStarted_ at 0, the next
  // placeLine starts a new instance.
  effectInstance_ = 0;
  effectStarted_ = 0;
}

void HeadLineComponent::update(float) {
  const ovn::WeakHandle handle = getOwner();
  ActorBase* owner = handle.isAlive() ? handle.get<ActorBase>() : nullptr;
  bool shown = owner != nullptr;
  const ActorManager* manager = ActorManager::getInstance();
  const BattleState* scene = BattleState::getInstance();
  // While this holds, neither line method runs, so lineOn_ and the matrix keep their last values;
  // that is why the flag test below asks for shown as well as lineOn_.
  if ((manager && manager->getEndOfBattleSwitch()) || (scene && scene->getMarkerHideWord() != 0)) shown = false;
  if (shown) {
    if (getSubKind() == 1) {
      lineFromTarget(*owner);
    } else {
      lineToPlayer(*owner);
    }
  }
  if (effectInstance_ != 0) {
    if (ovn::EffectManager* effects = ovn::EffectManager::getInstance()) {
      if (shown && lineOn_) {
        effects->clearFlags(this, effectId_, kEffectHidden);
      } else {
        effects->setFlags(this, effectId_, kEffectHidden);
      }
    }
  }
}

void HeadLineComponent::lineFromTarget(ActorBase& owner) {
  // Cleared first, so that each early return below leaves the line off.
  lineOn_ = 0;
  const GameTask* game = GameTask::getInstance();
  if (game && game->isPlayer(&owner)) return;
  if (owner.hook187() || owner.getLockTargetNameHash() == 0) return;
  const ActorManager* manager = ActorManager::getInstance();
  ActorBase* target = manager ? manager->findHeroByNameHash(owner.getLockTargetNameHash()) : nullptr;
  ActorBase* player = playerActor();
  // This covers a missing player too, since a non-null target cannot equal null.
  if (!target || target != player) return;
  lineOn_ = 1;
  placeHeadLine(owner, *player, names().lockLine);
}

void HeadLineComponent::lineToPlayer(ActorBase& owner) {
  ActorBase* player = playerActor();
  if (!player) return;
  const bool holds = owner.isPresent() && !owner.isSuspended() && owner.isActorActive() && owner.hook185() &&
                     !(getSubKind() == 2 && owner.hook209());
  lineOn_ = holds ? 1 : 0;
  if (holds) placeHeadLine(owner, *player, names().playerLine);
}

void HeadLineComponent::placeHeadLine(ActorBase& owner, ActorBase& player, std::uint32_t effectId) {
  placeLine(owner, effectId, headOf(owner), headOf(player));
}

void HeadLineComponent::placeLine(ActorBase& owner, std::uint32_t effectId, const Vector4& from, const Vector4& to) {
  Vector4 d = to - from;
  d.w = 0.0f;
  const float lengthSq = d.x * d.x + d.y * d.y + d.z * d.z;
  // A head offset of (3, 0, 4) gives lengthSq 25 and 25 * 0.2 = 5, which stretches row 2 to 2.5
  // below. The zero case is kept away from the reciprocal root.
  const float length = lengthSq > 0.0f ? lengthSq * ovn::math::reciprocalSqrt(lengthSq) : 0.0f;
  // When the heads all but coincide there is no direction to take, so lineAngles_ keeps the last
  // one.
  if (length > ovn::math::kSmallNumber) {
    Vector4 direction = d * (1.0f / length);
    ovn::math::directionToAngles(direction);
    lineAngles_ = direction;
  }
  // The z axis stretched to half the distance, turned along the line, at
  // the start point.
  const ovn::math::Matrix4 rotation = ovn::math::makeRotationFromAngles(lineAngles_);
  lineMatrix_.row[0] = rotation.row[0];
  lineMatrix_.row[1] = rotation.row[1];
  lineMatrix_.row[2] = rotation.row[2] * (length * 0.5f);
  lineMatrix_.row[3] = Vector4{from.x, from.y, from.z, 1.0f};

  if (effectStarted_) return;
  // Set before the lookup, so there is one attempt per start: if the effect is not found,
  // effectInstance_ stays 0 and nothing is tried again until pause clears this.
  effectStarted_ = 1;
  EffectPool* pool = EffectPool::getInstance();
  EffectPool::Found found;
  if (!pool || !pool->find(effectId, found) || !found.container) return;
  const std::int32_t instance =
      found.container->playWithMatrix(static_cast<std::uint32_t>(found.index), this, &lineMatrix_, effectId_,
                                      static_cast<std::uint32_t>(owner.getEffectFlags()), 1.0f, -1, -1);
  effectInstance_ = instance > 0 ? instance : 0;
}

}  // namespace vask
