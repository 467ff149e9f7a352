// The orders game code gives the hero AI (hold a position until the player
// has stayed close, wait for the player, follow an actor or a point, escort
// an actor, walk a route of areas), the actions that carry them out (11
// route, 12 follow point, 13 wait for the player, 14 and 15 hold, 17 follow
// actor), and the walking and jumping steps those actions share.
#include <algorithm>
#include <cmath>

#include "engine/app/message/message_send.h"
#include "engine/core/matrix.h"
#include "engine/core/name_id.h"
#include "engine/core/random.h"
#include "game/actor/actor_geometry.h"
#include "game/chara/control/hero_ai/controller_enemy_hero_ai.h"
#include "game/chara/control/motion_command_runtime.h"
#include "game/chara/hero/hero.h"
#include "game/chara/status/hero_status_effect_block.h"
#include "game/enemy/area/enemy_area_manager.h"
#include "game/enemy/manager/enemy_manager.h"

namespace vask {
namespace {

using ovn::math::Vector4;

// The hold order's aura on the hero while it waits.
constexpr std::int32_t kHoldEffectSlot = HeroStatusEffectBlock::kAuraSlot;

// The squares are never rooted, so callers compare with squared limits: 0.25 stands for a distance
// of 0.5.
float distanceSq3(const Vector4& a, const Vector4& b) {
  const Vector4 d = a - b;
  return d.x * d.x + d.y * d.y + d.z * d.z;
}

// Height is left out, so a point straight above or below counts as reached. The route and the
// actor follow accept that; the point follow uses the full distance.
float horizontalSq(const Vector4& a, const Vector4& b) {
  const float dx = a.x - b.x;
  const float dz = a.z - b.z;
  return dx * dx + dz * dz;
}

// The rotation angles of v's horizontal direction; fallback when v is
// (nearly) vertical.
Vector4 aiOrdersHeadingOf(const Vector4& v, const Vector4& fallback) {
  Vector4 heading{v.x, 0.0f, v.z, 0.0f};
  // A direction this short would turn into a random heading, so callers pass the owner's own
  // rotation and the hero keeps facing as it does.
  if (heading.x * heading.x + heading.z * heading.z <= ovn::math::kSmallNumber) return fallback;
  ovn::math::directionToAngles(heading);
  return heading;
}

// Without a motion command runtime the answer is no, and pathStep then walks the whole way.
bool hasDodgeMotion(const ActorBase& owner) {
  static const std::uint32_t kDodge = ovn::crc32String("DODGE");
  const MotionCommandRuntime* motion = owner.getMotionCommand();
  return motion && motion->rowHasList(kDodge, 0);
}

void endHoldEffect(Hero& owner) {
  if (StatusEffectBlock* effects = owner.getStatusEffectBlock()) effects->clear(kHoldEffectSlot, false);
}

}  // namespace

// ---- Order operations --------------------------------------------------------------------------------------

void ControllerEnemyHeroAi::startRoute(std::int32_t goal, const ovn::SimpleVector<AreaGraphNode>& nodes) {
  routeGoal_ = goal;
  route_ = nodes;
  // stop() runs before action_ is set, so whatever it resets cannot undo the new action. The other
  // start functions keep the same order.
  stop();
  action_ = kActionRoute;
}

// Id and gate flag must both match, since an area and a gate can share a number. The first match
// wins; -1 means the node is not on the route.
std::int32_t ControllerEnemyHeroAi::routeIndexOf(std::int32_t node, std::int32_t gate) const {
  for (std::uint32_t i = 0; i < route_.count(); ++i) {
    if (route_[i] == AreaGraphNode{node, gate}) return static_cast<std::int32_t>(i);
  }
  return -1;
}

// An escort may have no actor: null releases the handle but the order is still active. The radii
// and values are zeroed here, so setEscortRadius has to be called after this, not before.
void ControllerEnemyHeroAi::setEscort(std::int32_t kind, ActorBase* actor) {
  escortActive_ = 1;
  escortKind_ = kind;
  if (actor) {
    escortActor_ = actor->getSelfHandle();
  } else {
    escortActor_.release();
  }
  target_.release();
  if (Hero* owner = ownerHero()) owner->setEscortFlag(kind == 3 || kind == 4);
  for (std::int32_t i = 0; i < 5; ++i) {
    escortRadius_[i] = 0.0f;
    escortValue_[i] = 0;
  }
}

void ControllerEnemyHeroAi::clearEscort() {
  escortActive_ = 0;
  escortKind_ = 0;
  escortActor_.release();
}

void ControllerEnemyHeroAi::setEscortRadius(float value, std::int32_t index) {
  // Compared unsigned: a negative index is refused, not written before the
  // array.
  if (static_cast<std::uint32_t>(index) < 5) escortRadius_[index] = value;
}

// holdState_ is 1 while the hero waits and 2 once the player has stayed long enough. The order is
// recorded even without an owner; only the flag and the aura are skipped then.
void ControllerEnemyHeroAi::startHold(std::int32_t value, bool waitForPlayer, bool leaveField) {
  Hero* owner = ownerHero();
  if (owner) owner->removeFlags4(kFormLock);
  holdMessageValue_ = value;
  holdActive_ = 1;
  // When this is 0, holdStep returns at once and the timer can't end the hold; that is left to
  // cancelHold or endHold.
  holdWaitForPlayer_ = waitForPlayer ? 1 : 0;
  holdLeavesField_ = leaveField ? 1 : 0;
  holdState_ = 1;
  holdTimer_ = 0.0f;
  if (owner) {
    if (StatusEffectBlock* effects = owner->getStatusEffectBlock()) {
      effects->applySimple(kHoldEffectSlot, 0.0f, nullptr, nullptr, -1, 0);
    }
  }
  stop();
  action_ = kActionHold;
  clearInput();
}

// Ends the hold early and reports it with 1, where a wait that ran its course reports 0. Without
// an owner nothing happens, and the hold stays active.
void ControllerEnemyHeroAi::cancelHold() {
  Hero* owner = ownerHero();
  if (!holdActive_ || !owner) return;
  sendHoldEnded(*owner, 1);
  endHoldEffect(*owner);
  endHold();
}

// Sends no message and leaves the aura alone; cancelHold does both first. The flags are cleared
// before the search starts, because the search can take up an order that is still marked active.
void ControllerEnemyHeroAi::endHold() {
  if (!holdActive_) return;
  holdActive_ = 0;
  holdState_ = 0;
  stopAndSearch();
}

void ControllerEnemyHeroAi::startWaitForPlayer(float radius) {
  followPlayerActive_ = 1;
  stop();
  action_ = kActionFollowPlayer;
  // Kept apart from the action's scratch range, which every interruption
  // clears (the search takes the order up again with stop).
  waitRange_ = radius > 0.0f ? radius * radius : -1.0f;
}

void ControllerEnemyHeroAi::endWaitForPlayer() {
  if (!followPlayerActive_) return;
  followPlayerActive_ = 0;
  stopAndSearch();
}

void ControllerEnemyHeroAi::startFollowActor(ActorBase* actor) {
  // Null leaves the current order and action as they are.
  if (!actor) return;
  followActorActive_ = 1;
  // A handle is kept, not the pointer, so followActor can notice that the actor is gone.
  followActor_ = actor->getSelfHandle();
  stop();
  action_ = kActionFollowActor;
}

// Has no active check, unlike endHold: each call restarts the search.
void ControllerEnemyHeroAi::endFollowActor() {
  followActor_.release();
  followActorActive_ = 0;
  stopAndSearch();
}

// Scope key 0, which the mission scripts' kenkyo-end trigger listens for.
void ControllerEnemyHeroAi::sendHoldEnded(const Hero& owner, std::int32_t how) const {
  // The first header field is a single bit chosen by the message id divided by 20000, so an id
  // from 20000 to 39999 would give 2.
  message::postMessageIntIntIntBool(message::MessageHeader{1 << (kMessageHoldEnded / 20000), kMessageHoldEnded, 0},
                                    message::ROUTE_LOCAL, false, holdMessageValue_,
                                    message::idToInt(owner.getNameHash()), how, 1);
}

// ---- The hold order (frame step 13) ------------------------------------------------------------------------

void ControllerEnemyHeroAi::holdStep(Hero& owner, float dt) {
  if (!holdActive_ || holdState_ != 1 || !holdWaitForPlayer_) return;
  // Without a player the timer neither runs nor resets.
  const ActorBase* player = playerActor();
  if (!player) return;
  // The stay must be unbroken: one frame outside the radius puts the timer back to zero. The
  // radius is squared here to match the squared distance.
  if (distanceSq3(player->getPosition(), owner.getPosition()) > holdRadius_ * holdRadius_) {
    holdTimer_ = 0.0f;
    return;
  }
  holdTimer_ += dt;
  if (holdTimer_ < holdTime_) return;
  // holdActive_ stays set after the wait is over. State 2 is what makes the check at the top
  // return on later frames, so this block runs once per hold.
  holdState_ = 2;
  owner.addActorFlags(kAiProtect);
  endHoldEffect(owner);
  sendHoldEnded(owner, 0);
  changeAction(kActionApproach);
}

// ---- Walking ---------------------------------------------------------------------------------------------

void ControllerEnemyHeroAi::steerStored(float amount) { setStick(std::clamp(amount, 0.0f, 1.0f), storedDirection_); }

// Picks the input for one frame of walking without sending it: the button code goes to work_ and
// the heading to storedDirection_, and the caller writes both. Returns 0 for a plain walk, 1 on a
// jump edge and 2 when stuck or without an owner. Results 1 and 2 leave range_ and angleLimit_ at
// their earlier values.
std::int32_t ControllerEnemyHeroAi::pathStep(float dt, const Vector4& point) {
  Hero* owner = ownerHero();
  if (!owner) return 2;
  bool jumpEdge = false;
  const Vector4 stepPoint = stepPointTowards(point, dt, jumpEdge);
  const Vector4 v = stepPoint - owner->getPosition();
  const Vector4 heading = aiOrdersHeadingOf(v, owner->getRotation());
  if (jumpEdge) {
    if (v.y > 0.2f) {
      // The jump is pressed in pulses, not held. With dt 0.1 it is pressed on frame 1, the timer
      // reads 0.1 and 0.2 on frames 2 and 3, which only move, and 0.3 on frame 4, which jumps
      // again.
      if (count_ == 0 || timerB_ > 0.25f) {
        work_ = kCodeJump;
        ++count_;
        timerB_ = 0.0f;
      } else {
        work_ = kCodeMove;
      }
      timerB_ += dt;
    } else {
      // Clearing the count lets the next upward edge jump on its first frame.
      count_ = 0;
      work_ = kCodeMove;
    }
    storedDirection_ = heading;
    return 1;
  }
  // Right below or above the point: after 1 s the walk is stuck.
  if (std::fabs(v.y) > 1.0f && v.x * v.x + v.z * v.z <= 4.0f) {
    // The zone is 2 units wide around the step point, seen from above. timerB_ also spaces the
    // jumps, so callers zero it when they set up a walk.
    timerB_ += dt;
    if (timerB_ >= 1.0f) {
      timerB_ = 0.0f;
      return 2;
    }
  }
  timerA_ -= dt;
  const float angle = signedAngleToTarget(owner->getPosition(), owner->getRotation().y, stepPoint);
  const float m = v.x * v.x + v.y * v.y + v.z * v.z;
  // A long way ahead: dodge forward, five times 0.4 s apart, then pause.
  if (m > 100.0f && timerA_ <= 0.0f && std::fabs(angle) <= ovn::math::kPi / 4.0f && hasDodgeMotion(*owner)) {
    work_ = kCodeDodge;
    ++step_;
    if (step_ < 5) {
      timerA_ = 0.4f;
    } else {
      timerA_ = ovn::randomFloatRange(1.75f, 3.5f);
      step_ = 0;
    }
  } else {
    work_ = kCodeMove;
  }
  // Measured to the next step point, which need not be the final point.
  range_ = m;
  storedDirection_ = heading;
  angleLimit_ = angle;
  return 0;
}

// Jumps towards a point overhead, for use after pathStep reports 2. Returns 1 when the point is no
// more than 0.2 above the owner, so a point below ends it at once, and 0 while jumps are still
// needed.
std::int32_t ControllerEnemyHeroAi::stepUp(float dt, const Vector4& point) {
  Hero* owner = ownerHero();
  if (!owner) return 1;
  storedDirection_ = aiOrdersHeadingOf(point - owner->getPosition(), owner->getRotation());
  if (point.y - owner->getPosition().y <= 0.2f) {
    count_ = 0;
    return 1;
  }
  if (count_ == 0 || timerB_ > 0.25f) {
    work_ = kCodeJump;
    ++count_;
    timerB_ = 0.0f;
  } else {
    // Between jumps no button code is given, where pathStep would give the move code.
    work_ = 0;
  }
  timerB_ += dt;
  return 0;
}

// ---- Actions -----------------------------------------------------------------------------------------------

void ControllerEnemyHeroAi::route(Hero& owner, float dt) {
  // Each hop runs through three phases: 0 finds the owner's node and the edge to the next one, 1
  // walks to the edge's point, 2 waits for the area jump to begin. Then phase 0 reads the position
  // afresh.
  switch (phase_) {
    case 0: {
      routeEdge_ = AreaGraphEdge{};
      if (route_.count() == 0 || routeGoal_ == -1) {
        stopAndSearch();
        return;
      }
      // In mid-jump the position belongs to neither end of the edge, so the lookup waits for the
      // landing.
      if (owner.getFlags3() & kAreaJumping) return;
      const EnemyAreaManager* areas = EnemyAreaManager::getInstance();
      if (!areas) return;
      // The node the owner stands in: an area's zone, else a gate.
      AreaGraphNode node;
      std::int32_t area = -1;
      std::int32_t subArea = 0;
      if (areas->findSubAreaAt(owner.getPosition(), area, subArea)) {
        node = {area, 0};
        // Sub-area 3 sets bit 8. Numbers outside 0 to 31 give an empty mask, as shifting by them
        // would be undefined.
        owner.setArea(area, subArea >= 0 && subArea < 32 ? 1u << subArea : 0u);
      } else {
        node = {areas->findGateNode(owner.getPosition()), 1};
        // In neither an area nor a gate: the route is kept and the lookup runs again next frame.
        if (node.id < 0) return;
        owner.setArea(-1, 0);
      }
      if (!(node == AreaGraphNode{routeGoal_, 0})) {
        const std::int32_t index = routeIndexOf(node.id, node.gate);
        // A node off the route has index -1, which wraps to 0 here and would pass the count check;
        // the test for index >= 0 is what rejects it.
        const std::uint32_t next = static_cast<std::uint32_t>(index) + 1;
        if (index >= 0 && next < route_.count()) {
          if (const AreaGraphEdge* edge = areas->areaGraph().findEdge(node, route_[next])) {
            storedPoint_ = edge->point;
            routeEdge_ = *edge;
            phase_ = 1;
            return;
          }
        }
      }
      // The goal is reached, or the owner strayed off the route.
      route_.clear();
      routeGoal_ = -1;
      clearInput();
      stopAndSearch();
      return;
    }
    case 1: {
      const std::int32_t r = pathStep(dt, storedPoint_);
      lastStepResult_ = r;
      // Replaces pathStep's range with the flat distance to the edge's point; 0.64 is 0.8 units.
      range_ = horizontalSq(owner.getPosition(), storedPoint_);
      if (owner.canAreaJump() || range_ <= 0.64f) {
        owner.addFlags5(kAreaJump);
        // Old input is cleared before the jump code is written, and the hero is turned first so
        // that it leaves in the edge's direction.
        clearInput();
        owner.setRotation(routeEdge_.direction);
        writeCode(kCodeJump);
        phase_ = 2;
        timerB_ = 1.0f;
      } else if (r == 0 || r == 1) {
        writeCode(work_);
        steerStored(1.0f);
      }
      return;
    }
    case 2:
      timerB_ -= dt;
      // If no jump begins within 1 s the flag is withdrawn all the same, and phase 0 tries again
      // from wherever the owner stands.
      if ((owner.getFlags3() & kAreaJumping) || timerB_ <= 0.0f) {
        owner.removeFlags5(kAreaJump);
        phase_ = 0;
      }
      return;
    default:
      return;
  }
}

// Phase 0 measures the distance, 1 walks, 2 jumps up to a higher point, 3 rests and 4 idles.
// timerD_ runs through all of them, so the action is given up after 5 s even when the hero is
// resting.
void ControllerEnemyHeroAi::followPoint(Hero& owner, float dt) {
  timerD_ += dt;
  if (timerD_ > 5.0f) {
    stopAndSearch();
    return;
  }
  const EnemyManager* enemies = EnemyManager::getInstance();
  const bool opposed = enemies && enemies->hasEnemyCampUnit(owner.getAreaId(), owner.getTeam());
  switch (phase_) {
    case 0:
      if (distanceSq3(owner.getPosition(), followPoint_) > 0.25f) {
        phase_ = 1;
        // The condition is the whole of escortActive_ || opposed: full stick for either, 0.8
        // otherwise.
        moveParams_[0] = escortActive_ || opposed ? 1.0f : 0.8f;
        timerA_ = timerB_ = 0.0f;
        step_ = count_ = 0;
      } else {
        phase_ = 3;
        timerC_ = escortActive_ ? 0.15f : ovn::randomFloatRange(1.5f, 3.5f);
        clearInput();
      }
      return;
    case 1: {
      const std::int32_t r = pathStep(dt, followPoint_);
      // range_ may refer to a step point on the way. Phase 0 therefore measures to followPoint_
      // itself and sends the hero walking again if it is still more than 0.5 away.
      if (range_ <= 0.25f) {
        clearInput();
        phase_ = 0;
        return;
      }
      if (r == 2) {
        phase_ = 2;
        timerB_ = 0.0f;
        step_ = 0;
      } else {
        writeCode(work_);
        steerStored(moveParams_[0]);
      }
      // No way to the point for more than 1 s: rest a while.
      if (owner.isPathStepBlocked()) {
        timerE_ += dt;
        if (timerE_ > 1.0f) {
          phase_ = 3;
          timerC_ = ovn::randomFloatRange(1.5f, 3.5f);
          clearInput();
        }
      } else {
        // Only an unbroken block counts; one free frame starts the second over.
        timerE_ = 0.0f;
      }
      return;
    }
    case 2:
      if (stepUp(dt, followPoint_) == 1) {
        phase_ = 1;
        timerA_ = timerB_ = 0.0f;
        step_ = count_ = 0;
      } else {
        writeCode(work_);
        steerStored(1.0f);
      }
      return;
    case 3:
      timerC_ -= dt;
      if (timerC_ >= 0.0f) return;
      // A hero with no escort and no opponents idles in 3 of 10 cases and then measures the
      // distance again; in the others it goes back to searching.
      if (!escortActive_ && !opposed && ovn::randomFloat() < 0.3f) {
        timerC_ = ovn::randomFloatRange(1.5f, 3.5f);
        owner.resetToIdle();
        phase_ = 4;
      } else {
        stopAndSearch();
      }
      return;
    case 4:
      timerC_ -= dt;
      if (timerC_ < 0.0f) phase_ = 0;
      return;
    default:
      return;
  }
}

void ControllerEnemyHeroAi::waitForPlayer() {
  const Hero* owner = ownerHero();
  const ActorBase* player = playerActor();
  // A missing player or a range of -1 falls to the other branch, which holds the hero still each
  // frame.
  if (owner && player && waitRange_ > 0.0f && distanceSq3(player->getPosition(), owner->getPosition()) <= waitRange_) {
    endWaitForPlayer();
  } else {
    clearInput();
  }
}

void ControllerEnemyHeroAi::followActor(Hero& owner, float dt) {
  const ActorBase* actor = followActor_.isAlive() ? followActor_.get<ActorBase>() : nullptr;
  if (!actor) {
    endFollowActor();
    return;
  }
  // step_ is also pathStep's dodge counter, so this runs again whenever the walk resets it.
  // timerC_ has run out by then, so clearing it cuts no pause short.
  if (step_ == 0) {
    moveParams_[0] = 1.0f;
    step_ = 1;
    timerC_ = 0.0f;
  }
  if (horizontalSq(actor->getPosition(), owner.getPosition()) <= followDistance_ * followDistance_) {
    clearInput();
    // Set anew on each frame within reach, so the hero sets off 0.6 s after the actor has moved
    // away and does not twitch at the edge of the distance.
    timerC_ = 0.6f;
    return;
  }
  if (timerC_ > 0.0f) {
    timerC_ -= dt;
    return;
  }
  // Not walking (yet): the next step sets the walk up again.
  if (owner.getActionMode() != kClassMoving) {
    timerA_ = timerB_ = 0.0f;
    step_ = count_ = 0;
  }
  // The result is not used: on 2 the code and heading of an earlier step are written again.
  pathStep(dt, actor->getPosition());
  writeCode(work_);
  steerStored(moveParams_[0]);
}

}  // namespace vask
