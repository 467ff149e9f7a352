// The hero's side of a rush: the rush or clash start a hit asks for, the
// rush messages that address the hero, the end of a rush and the float hit
// a won clash lands.
#include "game/chara/hero/rush_pair.h"

#include <cmath>

#include "engine/app/message/message_send.h"
#include "engine/collision/physics/collision_manager.h"
#include "engine/core/name_id.h"
#include "game/actor/actor_add_effect.h"
#include "game/actor/actor_manager.h"
#include "game/chara/damage/hit_serial.h"
#include "game/chara/hero/hero.h"
#include "game/chara/hero/rush_manager.h"
#include "game/chara/hero/state/hero_rush_state.h"
#include "game/chara/hero/support_hero.h"
#include "game/chara/kind/hero_chara_id.h"
#include "game/database/hero_data.h"
#include "game/database/hero_db.h"
#include "game/net/net_task.h"
#include "game/sound/sound_manager.h"
#include "game/stage/battle_state.h"
#include "game/stage/game_task.h"
#include "game/ui/mdl_enemy_hp.h"

namespace vask {
namespace {

using ovn::math::Vector4;
using hero::State_RushMode;

// flags4: marks that keep a hero out of any rush.
constexpr std::uint32_t kNoRushMarks4 = 0x10000 | 0x2000000;
// flags4: no clash.
constexpr std::uint32_t kNoClash4 = 0x1000000;
// flags3: leaving or away from the field.
constexpr std::uint32_t kAwayMarks3 = 0x20000000 | 0x10000000;
// flags2: a boss.
constexpr std::uint32_t kBossMark2 = 0x40000000;
// flags5: an ally that follows the player's targets.
constexpr std::uint32_t kFollower5 = 0x1000;
constexpr std::int32_t kActionAttack = 10;
constexpr float kTiny = 1.1920929e-7f;  // 2^-23
// The rush end's ground test reaches this far below the hero.
constexpr float kGroundProbe = 0.5f;
// The float hit a won clash lands.
constexpr std::uint32_t kFloatHitKind = 33;
constexpr const char* kFloatHitName = "strong_float_5_12_F";
constexpr std::int32_t kFloatHitValue = 30;
constexpr float kFloatHitRadius = 10.0f;
constexpr float kFloatHitSpeed = 120.0f;
// The rush tint's added-effect kind.
constexpr std::int32_t kRushTint = 35;

bool rushPairIsHeroActor(const ActorBase* actor) {
  return actor && (actor->getClassBits() & ActorBase::kClassHero) != 0;
}

// Drops y when horizontal is set and scales the rest to length 1: (3, 5, 4) becomes (0.6, 0, 0.8).
// A vector too short to scale comes back nearly zero instead of unit length, so the dot products
// in tryStart come out near 0 for it.
Vector4 flatUnit(const Vector4& v, bool horizontal) {
  Vector4 out = horizontal ? Vector4{v.x, 0.0f, v.z, 0.0f} : Vector4{v.x, v.y, v.z, 0.0f};
  const float lengthSq = out.x * out.x + out.y * out.y + out.z * out.z;
  if (lengthSq > kTiny) {
    const float length = std::sqrt(lengthSq);
    out.x /= length;
    out.y /= length;
    out.z /= length;
  }
  return out;
}

float dotXyz(const Vector4& a, const Vector4& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

bool wallBetween(const Vector4& from, const Vector4& to) {
  jux::CollisionManager* collision = jux::CollisionManager::instance_;
  if (!collision) return false;
  jux::CollisionHitList hits;
  return collision->rayTestNearest(from, to, RushPair::kWallMask, nullptr, &hits) && hits.count() > 0;
}

// A hero of the attacker's team, the attacker itself or one that follows
// the player's targets, standing, shown and with a skill that lets the
// attack start a rush.
bool teamAllowsRush(const Hero& other, std::int32_t attack) {
  // The skill may belong to a helper: one matching hero is enough, and the search stops there.
  // Without an actor manager the answer is no, which refuses the rush.
  const ActorManager* actors = ActorManager::getInstance();
  if (!actors) return false;
  const std::int32_t count = actors->getActorCount(ActorBase::kCategoryHero);
  for (std::int32_t i = 0; i < count; ++i) {
    const auto* hero = dynamic_cast<const Hero*>(actors->getActor(ActorBase::kCategoryHero, i, false));
    if (!hero || hero->getTeam() != other.getTeam()) continue;
    if (hero->hasActorFlag(ActorBase::kActorDefeated) || !hero->hasActorFlag(ActorBase::kActorPresent)) continue;
    if (hero != &other && !(hero->getFlags5() & kFollower5)) continue;
    if (hero->skillEffectOnCategory(attack)) return true;
  }
  return false;
}

}  // namespace

// Runs the tests both kinds share, then those of the kind, then locks the pair and posts the
// request. kind must be one of the two constants, since another value skips the kind tests.
bool RushPair::tryStart(ActorBase* otherActor, std::int32_t kind, std::int32_t attack) const {
  Hero* self = owner;
  if (!self || !otherActor || NetTask::isOnlineActive() || !rushPairIsHeroActor(otherActor) || otherActor == self)
    return false;
  auto* other = dynamic_cast<Hero*>(otherActor);
  if (!other) return false;
  const BattleState* scene = BattleState::getInstance();
  if ((scene && scene->isHolding()) || self->getCurrentStateId() == State_RushMode::kId) return false;
  for (const Hero* h : {self, other}) {
    if (h->hasActorFlag(ActorBase::kActorDefeated) || (h->getFlags3() & kAwayMarks3)) return false;
  }
  if (!self->isPlayerHero() && !other->isPlayerHero()) return false;
  if (wallBetween(self->getPosition(), other->getPosition())) return false;
  for (const Hero* h : {self, other}) {
    // The lock is set on both heroes further down and cleared by endRushPose, so a second hit
    // cannot ask for another rush while the pair waits for or plays the first.
    if ((h->getFlags4() & kNoRushMarks4) || (h->getFlags6() & Hero::kActionLock)) return false;
  }

  // Holds the last condition of each kind. A rush below its threshold falls out at the common test
  // after the branches; a clash that involves a shadow hero returns inside its own branch, before
  // the invincible marks are set.
  bool counted = true;
  if (kind == kKindRush) {
    const GameTask* game = GameTask::getInstance();
    if (attack == 0 || !game || !game->isPlayer(other)) return false;
    const SupportHero* support = other->getSupportHero();
    if (support && support->hasSupporter()) return false;
    const float reach = Hero::commonValue(kCommonRushDistance);
    const Vector4 d = self->getPosition() - other->getPosition();
    // Squared on both sides to avoid a root, and height counts too. With a reach of 3, heroes 3
    // apart give 9 > 9, which is false, and still pass.
    if (dotXyz(d, d) > reach * reach) return false;
    if (!teamAllowsRush(*other, attack)) return false;
    counted = self->getRushValue() >= self->getRushThreshold();
  } else if (kind == kKindClash) {
    if (self->getActionMode() != kActionAttack) return false;
    if ((self->getFlags4() & kNoClash4) || (other->getFlags4() & kNoClash4)) return false;
    if (RushManager::isClashExcludedAttack(attack) || other->getClashPermission() == 0) return false;
    const Vector4 ownForward = flatUnit(self->getForward(), false);
    // A dot of -1 is face to face and 0 is a right angle; the limit of -0.1 asks for forwards more
    // than about 96 degrees apart.
    if (dotXyz(ownForward, flatUnit(other->getForward(), false)) >= kFacing) return false;
    // Opposed forwards are not enough, since two heroes back to back also give -1. The attacker
    // must lie ahead of the struck hero or exactly beside it, where the dot is 0.
    if (dotXyz(flatUnit(other->getPosition() - self->getPosition(), true), ownForward) < 0.0f) return false;
    counted = !isShadowHeroId(self->getCharaKind()) && !isShadowHeroId(other->getCharaKind());
    if (const HeroDB* db = HeroDB::getInstance()) {
      // c is the player hero's opponent, whose clash count is limited by its class: row 2 for
      // another player, 1 for a boss, 0 for the rest. If the row holds 3, a count of 2 passes and
      // 3 refuses. Without the database there is no limit.
      const Hero* c = other->isPlayerHero() ? self : other;
      const std::int32_t row = c->isPlayerHero() ? 2 : ((c->getFlags2() & kBossMark2) ? 1 : 0);
      if (c->getClashCount() >= db->getCounterRushInt(row)) return false;
    }
    if (!counted) return false;
    self->addActorFlags(Hero::kInvincibleMark);
    other->addActorFlags(Hero::kInvincibleMark);
  }
  if (!counted || !other->getMotionCommand()) return false;
  other->setClashTimer(0);
  self->saveAnchor();
  other->saveAnchor();
  // The action lock doubles as the clash mark.
  self->addFlags6(Hero::kActionLock);
  other->addFlags6(Hero::kActionLock);
  message::appendData data;
  data.pushId(other->getNameHash());
  data.pushId(self->getNameHash());
  data.intsB.push(kind);
  message::sendMessage({1, RushManager::kMessageRequest, -1}, message::ROUTE_LOCAL, false, data);
  return true;
}

// ---- The hero's rush messages --------------------------------------------------------------------

State_RushMode* Hero::rushState() const {
  // Null outside the rush state, so the message handlers below drop a late result instead of
  // writing into a state that is not running.
  return getCurrentStateId() == State_RushMode::kId ? static_cast<State_RushMode*>(findState(State_RushMode::kId))
                                                    : nullptr;
}

void Hero::rushStart(std::uint32_t attacker, std::uint32_t defender, std::int32_t value) {
  auto* state = static_cast<State_RushMode*>(findState(State_RushMode::kId));
  if (!state) return;
  // The argument has to be in place before changeState enters the state. Callers pass 0 in the
  // slot of the hero's own side, so the other id is the opponent.
  state->prepare(State_RushMode::Argument{attacker, defender, value});
  changeState(State_RushMode::kId, false, 0);
}

// quiet finishes the rush even for a hero that is not in the rush state. Otherwise such a hero
// only loses its marks and tint and keeps the state it has.
void Hero::rushEnd(bool quiet) {
  flags_ &= ~kInvincibleMark;
  if (ActorAddEffect* effects = ActorAddEffect::getInstance()) effects->removeKind(kRushTint, false);
  if (getCurrentStateId() == State_RushMode::kId || quiet) finishRush();
  flags_ &= ~kActorFreezeExempt;
}

// kMessageOver calls this just before rushEnd. Releasing the action lock here is what lets
// tryStart accept the hero again.
void Hero::endRushPose() {
  if (ActorAddEffect* effects = ActorAddEffect::getInstance()) effects->removeKind(kRushTint, false);
  flags5_ &= ~RushManager::kRushStruckMark;
  flags6_ &= ~kActionLock;  // the clash
}

void Hero::finishRush() {
  flags4_ &= ~State_RushMode::kRushMark;
  rushPair_.watching = 0;
  // On the ground the hero returns to idle; in the air it jumps off.
  bool grounded = false;
  // The probe is a short line down: at height 10 it runs from 10 to 9.5. Without a collision
  // manager grounded stays false and the hero takes the jump path.
  if (jux::CollisionManager* collision = jux::CollisionManager::instance_) {
    jux::CollisionHitList hits;
    const Vector4 below{position_.x, position_.y - kGroundProbe, position_.z, position_.w};
    grounded = collision->rayTestNearest(position_, below, RushPair::kWallMask, nullptr, &hits) && hits.count() > 0;
  }
  if (grounded) {
    resetToIdle(false);
    return;
  }
  flags_ |= kActorAirborne;
  startJump(1, false, false);
  const HeroMovementBlock* block = movementBlock();
  startGravityBlend(block ? block->move9 : 0.0f, block ? block->move10 : 0.0f);
  // The rush state has nothing left to do: the hero falls.
  changeState(kStateJump, true, 0);
}

void Hero::endRush(bool pushed, bool lost) {
  rushEndPushed_ = pushed ? 1 : 0;
  rushEndLost_ = lost ? 1 : 0;
}

void Hero::rushFloatHit(ActorBase* target) {
  const HeroDB* db = HeroDB::getInstance();
  if (getCurrentStateId() != State_RushMode::kId || !db || !target) return;
  target->removeActorFlags(kActorInvincible);
  // Same row order as the clash limit in tryStart: 2 for a player, 1 for a boss, 0 for others. The
  // player flag is tested first, so it wins over a boss mark.
  std::int32_t power = 0;
  if (target->hasActorFlag(kActorPlayer)) {
    power = 2;
  } else if (target->getFlags2() & kBossMark2) {
    power = 1;
  }
  HitInfo hit;
  hit.target = target;
  hit.attacker = this;
  hit.attackFlags = kFloatHitKind;
  hit.hitFloat4 = db->getCounterRushValue(power);
  hit.hitPoint = position_;
  hit.attackPosition = position_;
  hit.hitNormal = Vector4{0.0f, 1.0f, 0.0f, 0.0f};
  hit.hitByte2 = kFloatHitValue;
  hit.radius = kFloatHitRadius;
  hit.reactionId = ovn::crc32String(kFloatHitName);
  hit.altReactionId = hit.reactionId;
  hit.speedPercent = kFloatHitSpeed;
  hit.attackerId = static_cast<std::int32_t>(nameHash_);
  hit.hitSerial = nextHitSerial();
  getAttackSet().list().directHit(hit);
}

// True means the code is a rush message handled here, even when it names other heroes or carries
// too few ids; false means it is some other message.
bool Hero::handleRushMessage(const message::messageData& message) {
  const message::appendData& data = message.data;
  const std::uint32_t first = message::intToId(data.intsA.at(0));
  const std::uint32_t second = message::intToId(data.intsA.at(1));
  const bool addressed = first == nameHash_;
  switch (message.code) {
    case RushManager::kMessageBoutsBegin: {
      if (data.intsA.size() < 2) return true;
      const std::int32_t value = data.intsB.at(0);
      // The first hero gets the second's id as defender, the second gets the first's id as
      // attacker, and a watcher enters from the first hero's side.
      if (addressed) rushStart(0, second, value);
      if (second == nameHash_) {
        flags_ |= kActorFreezeExempt;
        rushStart(first, 0, value);
      }
      if (rushPair_.watching) rushStart(0, second, value);
      return true;
    }
    case RushManager::kMessageOver: {
      if (data.intsA.size() < 2) return true;
      const bool quiet = data.bools.at(0) != 0;
      if (addressed || second == nameHash_ || rushPair_.watching) {
        endRushPose();
        rushEnd(quiet);
      }
      // Reached by heroes outside the pair too, whose bars placeRushPair may have hidden.
      if (MdlEnemyHP* bar = getHpBar()) bar->setRushEnded(true);
      return true;
    }
    case RushManager::kMessageBout: {
      // Four ids: the two heroes, then the motion label for the first and the one for the second.
      // A watcher takes the first hero's label, but only the named hero is marked engaged.
      if (data.intsA.size() < 4) return true;
      const std::uint8_t value = data.bools.at(0);
      if (addressed || rushPair_.watching) {
        rushSetBout(message::intToId(data.intsA.at(2)), value, first);
        if (addressed) rushPair_.engaged = 1;
      }
      if (second == nameHash_) rushSetBout(message::intToId(data.intsA.at(3)), value, first);
      return true;
    }
    case RushManager::kMessageBoutEnd:
      if (!addressed) return true;
      if (State_RushMode* state = rushState()) state->work().exchange = 0;
      rushPair_.engaged = 0;
      return true;
    case RushManager::kMessageFinishStruck:
      if (State_RushMode* state = addressed ? rushState() : nullptr) state->work().randomReaction = 1;
      return true;
    case RushManager::kMessageClashWon:
      if (State_RushMode* state = addressed ? rushState() : nullptr) state->work().win = 1;
      return true;
    case RushManager::kMessageClashLost:
      if (!addressed) return true;
      if (State_RushMode* state = rushState()) state->work().lose = 1;
      // Sits outside the state test, so the named hero's sound plays even if it has already left
      // the rush state.
      if (SoundManager* sound = SoundManager::getInstance()) sound->playActionSe("ACT_TSUBA_LOSE");
      return true;
    default:
      return false;
  }
}

void Hero::rushSetBout(std::uint32_t bout, std::uint8_t value, std::uint32_t attacker) {
  State_RushMode* state = rushState();
  if (!state) return;
  State_RushMode::Work& work = state->work();
  // The final bout's byte: the exchange is the last one.
  work.done = value;
  // A label of 0 updates only the last-exchange byte and keeps the requested label and push target
  // set before.
  if (bout != 0) {
    work.requestedLabel = bout;
    work.pushTarget = attacker;
  }
}

}  // namespace vask
