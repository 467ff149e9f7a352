/*
 * Plays one hero's side of a rush: it turns the hero to its partner, holds position and distance,
 * and steps through exchanges to a win, a loss or a hold. Orders arrive as fields of work_,
 * written from outside between updates; update() reads them, clears the one-shot ones and answers
 * through report(). The partner is looked up by id whenever it is needed, so one that disappears
 * is simply skipped. prepare() has to run before enter(), which reads the argument but resets the
 * work block.
 */
#include "game/chara/hero/state/hero_rush_state.h"

#include <algorithm>
#include <cmath>

#include "engine/app/message/message_send.h"
#include "engine/core/name_id.h"
#include "engine/core/random.h"
#include "game/actor/actor_manager.h"
#include "game/chara/control/motion_command_runtime.h"
#include "game/chara/hero/hero.h"
#include "game/chara/hero/state/hero_state_common.h"
#include "game/database/hero_db.h"

namespace vask::hero {
namespace {

using ovn::math::Vector4;

// The random picks index both this table and the reaction table with 0 to 2, so each needs at
// least three entries.
constexpr const char* kExchangeLabels[] = {"RUSH_01", "RUSH_02", "RUSH_03"};
constexpr const char* kReactionLabels[] = {"NORMAL_DAMAGEL", "NORMAL_DAMAGER", "NORMAL_DAMAGEB"};
constexpr const char* kWinLabel = "RUSH_04_F";
constexpr const char* kLossLabel = "RUSH_FAILED";
// flags3: the marks that move the hero.
constexpr std::uint32_t kRushStateMovementMarks =
    Hero::kMoveWalking | Hero::kMoveVelocity | Hero::kMoveDirect | Hero::kMoveJumping | Hero::kMoveAirControl;
// The correction toward the pushing hero's distance, per frame.
constexpr float kPushBlend = 0.2f;
// A rate per second on the offset from the partner, not a speed: the hero backs off faster the
// larger that offset is.
constexpr float kStepBack = 2.0f;

bool rushStateIsHeroActor(const ActorBase* actor) {
  return actor && (actor->getClassBits() & ActorBase::kClassHero) != 0;
}

// Id 0 stands for nobody and is not looked up; the result is also null without an actor manager.
ActorBase* findActor(std::uint32_t id) {
  const ActorManager* actors = ActorManager::getInstance();
  return actors && id != 0 ? actors->findHeroOrEnemyByNameHash(id, false) : nullptr;
}

// Height is left out because approach() corrects it separately.
float horizontalDistance(const Vector4& a, const Vector4& b) {
  const float dx = a.x - b.x;
  const float dz = a.z - b.z;
  return std::sqrt(dx * dx + dz * dz);
}

}  // namespace

State_RushMode::State_RushMode(Hero* owner) : StateBase(owner, "STATE_RUSHMODE", kId), hero_(*owner) {}

// The hero partner wins when both ids resolve; the enemy is the fallback. The pointer is good for
// the current call only and is not stored.
ActorBase* State_RushMode::partner() const {
  if (ActorBase* h = findActor(argument_.heroPartner)) return h;
  return findActor(argument_.enemyPartner);
}

void State_RushMode::play(std::uint32_t label, bool hold) {
  // Remembered even without a motion runtime, since kHeldExchange repeats label_ when a held
  // motion runs out.
  label_ = label;
  MotionCommandRuntime* motion = hero_.getMotionCommand();
  if (!motion) return;
  if (hold) {
    motion->playByIdHold(label, true, 0, true);
  } else {
    motion->playById(label, 0, true, false);
  }
}

void State_RushMode::playRandomExchange() { play(ovn::crc32String(kExchangeLabels[ovn::randomRange(0, 2)]), false); }

void State_RushMode::report(std::int32_t value) {
  message::postMessageIntValue({0x200, kMessageMotionDone, -1}, message::idToInt(hero_.getNameHash()), value, false);
  // Remembers which state of done was told. When done later turns from 0 to 1, the mismatch with
  // reported_ ends the running exchange in kExchange at once.
  reported_ = work_.done;
}

void State_RushMode::enter(std::int32_t) {
  hero_.addActorFlags(Hero::kInEventMark | Hero::kInvincibleMark);
  hero_.addFlags4(kRushMark);
  hero_.removeFlags3(kRushStateMovementMarks);
  hero_.setLegIk(false);
  hero_.setActionMode(kActionRush);
  // Orders written before the state was entered are dropped here; argument_ is kept.
  work_ = Work{};
  work_.exchange = 1;
  label_ = 0;
  risen_ = 0.0f;
  reported_ = 0;
  resultApplied_ = 0;
  distance_ = kDefaultDistance;
  const ActorBase* other = partner();
  if (!other) {
    // With nobody to face, the state still sends one report before it finishes, so the sender of
    // the orders gets its answer.
    phase_ = kReport;
    return;
  }
  // Face the partner.
  const Vector4& from = hero_.getPosition();
  const Vector4& to = other->getPosition();
  const float dx = to.x - from.x;
  const float dz = to.z - from.z;
  // Two actors on the same spot give no direction, so the old rotation stays.
  if (dx != 0.0f || dz != 0.0f) {
    Vector4 rotation = hero_.getRotation();
    // Yaw is measured from +z toward +x: a partner straight ahead on +z gives 0, one on +x gives
    // about 1.57.
    rotation.y = std::atan2(dx, dz);
    hero_.setRotation(rotation);
  }
  if (const HeroDB* db = HeroDB::getInstance()) distance_ = db->getCounterRushHeroValue(other->getCharaKind(), hero_.getCharaKind());
  phase_ = kApproach;
}

void State_RushMode::exit(std::uint32_t) {
  hero_.removeFlags4(kRushMark);
  hero_.removeFlags3(Hero::kMoveFalling);
  hero_.removeActorFlags(Hero::kInEventMark | Hero::kInvincibleMark);
  hero_.setRushInput(false);
  // The first argument is true when somebody other than this hero was pushing, the second when
  // this hero lost. Both come from work_, which stays intact until the next enter().
  hero_.endRush(work_.pushTarget != 0 && work_.pushTarget != hero_.getNameHash(), work_.lose != 0);
  hero_.setLegIk(true);
}

void State_RushMode::approach(float dt) {
  // Once the clash is over for this hero, its position is no longer corrected.
  if (work_.done) return;
  ActorBase* other = partner();
  if (!other) return;
  Vector4 position = hero_.getPosition();
  if (!rushStateIsHeroActor(other)) {
    // Against an enemy the hero rises, at most kRiseLimit in all.
    const float rise = std::min(kRiseSpeed * dt, kRiseLimit - risen_);
    // At 60 updates a second each step is about 0.0083, and the limit of 3.0 is reached after 6
    // seconds. From then on rise is 0 and the hero stays at that height.
    if (rise > 0.0f) {
      risen_ += rise;
      position.y += rise;
      hero_.setPosition(position);
    }
    return;
  }
  const Vector4& at = other->getPosition();
  const float dy = at.y - position.y;
  const float step = kHeightSpeed * dt;
  // Moves toward the partner's height by at most 1.25 a second without overshooting. dt must not
  // be negative, because clamp needs its lower bound below the upper one.
  position.y += std::clamp(dy, -step, step);
  const float distance = horizontalDistance(position, at);
  // Only pushes apart. With distance_ 1.7, a gap of 1.2 and dt 1/60, the hero moves back 2.0 * 1.2
  // / 60 = 0.04, to 1.24.
  if (isHeroClash() && distance < distance_ && distance > 0.0f) {
    position.x += kStepBack * dt * (position.x - at.x);
    position.z += kStepBack * dt * (position.z - at.z);
  }
  const ActorBase* pusher = work_.pushTarget != 0 && work_.pushTarget != hero_.getNameHash() ? findActor(work_.pushTarget)
                                                                                            : nullptr;
  if (pusher) {
    // Kept on the line from the partner, drawn toward the pusher's distance.
    const float current = horizontalDistance(position, at);
    if (current > 0.0f) {
      // A fifth of the difference is closed on each call. With a current distance of 2.0 and the
      // pusher at 1.5, wanted is 1.9, and the offset from the partner is scaled by 0.95.
      const float wanted = current + kPushBlend * (horizontalDistance(pusher->getPosition(), at) - current);
      position.x = at.x + (position.x - at.x) * wanted / current;
      position.z = at.z + (position.z - at.z) * wanted / current;
    }
  }
  hero_.setPosition(position);
}

void State_RushMode::update(float dt) {
  // The result is taken only from these two phases, and both branches leave them, so it is counted
  // once. If win and lose are both set, the loss counts.
  if ((phase_ == kApproach || phase_ == kExchange) && argument_.mode == kModeHeroClash && (work_.lose || work_.win)) {
    hero_.setClashCount(std::min(hero_.getClashCount() + 1, kClashCountMax));
    work_.advance = 0;
    work_.done = 1;
    if (work_.lose) {
      hero_.removeActorFlags(Hero::kInvincibleMark);
      play(ovn::crc32String(kLossLabel), false);
      hero_.removeFlags3(kRushStateMovementMarks);
      phase_ = kFinished;
    } else {
      play(ovn::crc32String(kWinLabel), false);
      phase_ = kWinEnding;
    }
  }
  rushInput_ = hero_.getRushInput() ? 1 : 0;
  const bool enemyPartner = argument_.enemyPartner != 0;
  switch (phase_) {
    case kApproach:
      approach(dt);
      if (work_.done && enemyPartner) hero_.removeActorFlags(Hero::kInvincibleMark);
      // A hit reaction goes before any exchange and is used up at once; the phase stays, so
      // waiting orders are looked at on the next update.
      if (work_.randomReaction) {
        work_.randomReaction = 0;
        play(ovn::crc32String(kReactionLabels[ovn::randomRange(0, 2)]), false);
      } else if (argument_.mode == kModeHeroClash) {
        playRandomExchange();
        work_.exchange = 1;
        phase_ = kExchange;
      } else if (work_.requestedLabel != 0) {
        const std::uint32_t label = work_.requestedLabel;
        // The pushing hero plays the label through and can chain exchanges by input; against a
        // hero partner, the other side holds its motion in kHeldExchange.
        if (work_.pushTarget == hero_.getNameHash()) {
          play(label, false);
          work_.exchange = 1;
          phase_ = kExchange;
        } else if (!enemyPartner) {
          play(label, true);
          work_.requestedLabel = 0;
          phase_ = kHeldExchange;
        } else {
          play(label, false);
        }
      }
      break;
    case kExchange: {
      approach(dt);
      const MotionCommandRuntime* motion = hero_.getMotionCommand();
      const bool stopped = work_.done && (!motion || !motion->isPlaying());
      // An exchange ends on order, when its motion is finished, when the clash is over and nothing
      // plays, or when done has changed since the last report.
      if (work_.advance || motionFinished(hero_) || stopped || work_.done != reported_) {
        work_.advance = 0;
        work_.requestedLabel = 0;
        // Rush input chains another random exchange without a report; otherwise the end is
        // reported and the hero goes back to wait for orders, or holds if the clash is over.
        if (rushInput_ && !work_.done) {
          playRandomExchange();
        } else {
          report(0);
          phase_ = work_.done ? kHold : kApproach;
        }
      }
      break;
    }
    case kHeldExchange:
      approach(dt);
      // A new label replaces the running one at once; without one, the current label starts over
      // whenever it ends, until done is set.
      if (work_.requestedLabel != 0) {
        play(work_.requestedLabel, true);
        work_.requestedLabel = 0;
      } else if ((work_.advance || motionFinished(hero_)) && !work_.done) {
        work_.advance = 0;
        play(label_, true);
      }
      break;
    case kReport:
      report(0);
      phase_ = kFinished;
      break;
    case kWinEnding:
      // The order to land the win can come at any update of the ending, and resultApplied_ lets it
      // through once.
      if (work_.applyResult && !resultApplied_) {
        resultApplied_ = 1;
        if (ActorBase* other = partner()) hero_.rushFloatHit(other);
      }
      hero_.removeFlags3(kRushStateMovementMarks);
      if (work_.advance || motionFinished(hero_)) {
        work_.advance = 0;
        report(1);
        phase_ = kFinished;
      }
      break;
    // done is set on the way in, so approach() returns at once and the hero stands still until
    // another state takes over.
    case kHold:
      approach(dt);
      break;
    default:
      break;
  }
}

}  // namespace vask::hero
