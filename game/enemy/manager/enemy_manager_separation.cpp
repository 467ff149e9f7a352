// The separation of the enemies around the player: the quad tree finds the
// pairs that may overlap, the overlap and spacing rules push them apart.
#include <algorithm>
#include <cmath>

#include "engine/collision/physics/collision_manager.h"
#include "engine/core/random.h"
#include "game/actor/actor_manager.h"
#include "game/enemy/actor/actor_enemy_base.h"
#include "game/enemy/manager/enemy_manager.h"
#include "game/stage/game_mode.h"
#include "game/stage/area/area_loader.h"

namespace vask {

namespace {

using ovn::math::Vector4;

// The limits ending in Sq are compared with squared lengths, which spares a square root: 400 is 20
// units, 0.01 is 0.1 and 2500 is 50. Change them as squares.
constexpr float kNearPlayerSq = 400.0f;
constexpr float kTooCloseToDefeatedSq = 3.0f;
constexpr float kSameGoalSq = 0.01f;
constexpr std::int32_t kGameModeNoSeparation = 6;
constexpr std::int32_t kManagerSeparationBossKind = 701;
constexpr std::int32_t kActionWalking = 3;
constexpr float kHeroReachSq = 2500.0f;
constexpr float kSightRaise = 0.0078125f;
constexpr std::uint16_t kSightMask = 0x2003;

// The rules measure and move this point rather than the actor's current position; the quad tree
// and the angle test in sidestepForHeroes use the current position instead.
Vector4 goalOf(const Actor_EnemyBase& enemy) {
  Vector4 out;
  enemy.getHomePosition(out);
  return out;
}

// The result's w is always 0, while plus keeps the w of its first argument, so adding a scaled
// push leaves the w of the running sum unchanged.
Vector4 scaled(const Vector4& v, float k) { return Vector4{v.x * k, v.y * k, v.z * k, 0.0f}; }
Vector4 plus(const Vector4& a, const Vector4& b) { return Vector4{a.x + b.x, a.y + b.y, a.z + b.z, a.w}; }
float lengthSq(const Vector4& v) { return v.x * v.x + v.y * v.y + v.z * v.z; }

// A horizontal direction of the given length at a random angle.
Vector4 randomStep(float length) {
  const float angle = ovn::randomFloatRange(0.0f, ovn::math::kTwoPi);
  return Vector4{std::cos(angle) * length, 0.0f, std::sin(angle) * length, 0.0f};
}

// Decides which rule a pair falls under: pushApart leaves a pair alone when both are spaced, and
// spaceUnitMembers takes only such pairs. An enemy without a unit is never spaced.
bool isSpacedUnit(const Actor_EnemyBase& enemy) {
  const EnemyUnitBase* unit = enemy.getUnit();
  return unit && (unit->getStatusBits() & EnemyUnitBase::kStatusSingleRespawn);
}

// Against another camp only kind 601, and kind 501 with bit 0x8 of its
// spawn word (flags5: the second kind flag), weigh 1; within a camp every
// member weighs 1. Kind 602 weighs 2 (the enemies keep no size class, so no
// medium member does), and a member whose controller runs mode 4 half more.
float weightOf(const Actor_EnemyBase& enemy, bool differentCamps) {
  const std::int32_t kind = enemy.getCharaKind();
  const bool heavyKind = kind == 601 || (kind == 501 && (enemy.getFlags5() & Actor_EnemyBase::kSecondKindFlag));
  // Only the comparison of two weights matters: the lighter enemy gives way, and equal weights
  // move both. Across camps a kind 601 (1) stays put while a plain enemy (0) is pushed; two plain
  // enemies (0 and 0) both move.
  float weight = differentCamps ? (heavyKind ? 1.0f : 0.0f) : 1.0f;
  if (kind == 602) weight = 2.0f;
  if (enemy.activeControllerMode() == 4) weight += 0.5f;
  return weight;
}

bool canBePushed(const Actor_EnemyBase& enemy) { return enemy.canBeLockedOn() && !enemy.isUpdateStopped(); }

}  // namespace

// Works on the player's area only, in two stages: the loop over the enemies clears last pass's
// pushes and fills the tree, then the pairs from the tree add new pushes. The clearing has to be
// finished before the first pair is handled, or sums already built up would be lost.
void EnemyManager::separateEnemies(float dt) {
  if (getGameMode() == kGameModeNoSeparation || eventStop_ || !quadTree_) return;
  const ActorManager* actors = ActorManager::getInstance();
  const ActorBase* player = actors ? actors->getPlayerActor(false) : nullptr;
  const AreaLoader* loader = AreaLoader::instance();
  if (!player || !loader) return;
  const std::int32_t areaId = player->getAreaId();
  const AreaInfo* area = loader->findArea(static_cast<std::uint32_t>(areaId));
  if (!area) return;
  ++separationPasses_;
  ++sidestepPasses_;
  EnemyQuadTree& tree = *quadTree_;
  tree.clear();
  const Vector4& centre = area->boundsCentre;
  const Vector4& size = area->boundsSize;
  // An area without a usable size leaves the tree without bounds: no
  // member goes in, the other rules still run.
  tree.setBounds(centre.x - size.x * 0.5f, centre.z + size.z * 0.5f, centre.x + size.x * 0.5f,
                 centre.z - size.z * 0.5f);
  EqsParam eqs;
  getEqsParam(eqs, 1);
  // Parameter 15 is also the reach of spaceUnitMembers. Using it as the smallest box half-width
  // makes the boxes of two members standing within that reach overlap, so the tree can report
  // them.
  const float minRadius = eqs.getFloat(15);
  const Vector4& playerAt = player->getPosition();
  const bool playerDefeated = player->hasActorFlag(ActorBase::kActorDefeated);

  // The sight results hold for one pass only; clearing them makes each hero's line be tested again
  // as the actors move.
  heroSight_.clear();
  Actor_EnemyBase* bosses[2] = {nullptr, nullptr};
  std::int32_t bossCount = 0;
  // The tree stores list indices as 16-bit values, so only indices 0 to 65535 can go in.
  const std::uint32_t count = std::min<std::uint32_t>(enemies_.count(), 0x10000u);
  for (std::uint32_t i = 0; i < count; ++i) {
    Actor_EnemyBase* enemy = enemies_[i];
    if (!enemy || !enemy->hasActorFlag(ActorBase::kActorActive) || enemy->getAreaId() != areaId) continue;
    // Reset before the tests below, so that a member of this area that is defeated, hidden or
    // stopped does not keep the push of an earlier pass.
    enemy->setPushCount(0);
    enemy->setSpacingPush(Vector4{});
    enemy->setOverlapPush(Vector4{});
    const bool drawn = enemy->hasActorFlag(ActorBase::kActorPresent) && (enemy->getFlags3() & kEnemyDrawn);
    if (enemy->hasActorFlag(ActorBase::kActorDefeated) || !drawn || enemy->isUpdateStopped() ||
        (enemy->getStopFlags() & ActorBase::kStopModelUpdate)) {
      continue;
    }
    // This kind stays out of the tree and is exempt from the distance limit. The first two found
    // are pushed apart from each other after the loop; a lone one is left alone.
    if (enemy->getCharaKind() == kManagerSeparationBossKind) {
      if (bossCount < 2) bosses[bossCount++] = enemy;
      continue;
    }
    if (!enemy->getUnit()) continue;
    const Vector4& at = enemy->getPosition();
    const Vector4 offset{at.x - playerAt.x, at.y - playerAt.y, at.z - playerAt.z, 0.0f};
    if (lengthSq(offset) > kNearPlayerSq) continue;
    const float radius = std::max(enemy->getSeparationRadius(), minRadius);
    // A refused member (its cell and every cell above full) only misses its
    // pairs this frame.
    tree.insert(at.x - radius, at.z + radius, at.x + radius, at.z - radius, static_cast<std::uint16_t>(i));
    // Around a defeated player the goals creep outwards by 0.1 a pass, horizontally. A goal 3 and
    // 4 units away in x and z has length 5 and gets a step of 0.06 and 0.08. A goal exactly on the
    // player gives no direction and is skipped, which also avoids dividing by zero.
    if (playerDefeated && enemy->playerDistanceSq() < kTooCloseToDefeatedSq) {
      const Vector4 goal = goalOf(*enemy);
      const float dx = goal.x - playerAt.x;
      const float dz = goal.z - playerAt.z;
      const float length = std::sqrt(dx * dx + dz * dz);
      if (length > 0.0f) enemy->moveGoalPoint(Vector4{dx / length * 0.1f, 0.0f, dz / length * 0.1f, 0.0f});
    }
    // Two frames in three for each member, staggered by its place in the
    // list; bit 0x8 of its spawn word (flags5) holds it back. The enemies
    // keep no size class, so none holds a member back.
    const std::int32_t action = enemy->getActionKind();
    // With a pass count of 2, member 4 rests (6 divides by 3) and acts in the next two passes.
    if ((sidestepPasses_ + i) % 3 != 0 && !(enemy->getFlags4() & kSeparationExempt) &&
        !(enemy->getFlags5() & Actor_EnemyBase::kSecondKindFlag) && action != 12 && action != 13 &&
        enemy->activeControllerMode() != 4) {
      sidestepForHeroes(*enemy, heroSight_);
    }
  }
  if (bossCount == 2) pushApart(*bosses[0], *bosses[1]);

  EnemyQuadTree::PairList pairs;
  const std::uint64_t pairCount = tree.collectPairs(pairs);
  for (std::uint64_t p = 0; p < pairCount; ++p) {
    const EnemyQuadTree::Pair pair = pairs.pairs[p];
    // The pair holds list indices, which are turned back into enemies here; a pair with an empty
    // slot is dropped.
    Actor_EnemyBase* a = getEnemy(pair.first);
    Actor_EnemyBase* b = getEnemy(pair.second);
    if (!a || !b) continue;
    pushApart(*a, *b);
    spaceUnitMembers(*a, *b, eqs, dt);
  }
}

// Moves the enemy's goal out of the line between an opposing hero and the player. Each hero that
// qualifies adds its own step, but the goal is read once before the loop, so later heroes are
// judged against where it was at the start.
void EnemyManager::sidestepForHeroes(Actor_EnemyBase& enemy, HeroSightSet& sight) {
  const ActorManager* actors = ActorManager::getInstance();
  const ActorBase* player = actors ? actors->getPlayerActor(false) : nullptr;
  if (!player) return;
  const Vector4& playerAt = player->getPosition();
  const Vector4 goal = goalOf(enemy);
  for (ActorBase* hero : heroActors_) {
    if (!hero || !hero->isActorActive() || hero->getAreaId() != enemy.getAreaId() ||
        hero->getTeam() == player->getTeam()) {
      continue;
    }
    const ovn::WeakHandle target = hero->getTargetRef();
    const ActorBase* aimed = target.isAlive() ? target.get<ActorBase>() : nullptr;
    // A hero aiming at someone else needs no clear line to the player; one with no live target is
    // treated as if it aimed at the player.
    if (aimed && aimed != player) continue;
    const Vector4& heroAt = hero->getPosition();
    const Vector4 toPlayer{playerAt.x - heroAt.x, 0.0f, playerAt.z - heroAt.z, 0.0f};
    const Vector4 toPlayer3{playerAt.x - heroAt.x, playerAt.y - heroAt.y, playerAt.z - heroAt.z, 0.0f};
    const Vector4 toGoal{goal.x - heroAt.x, goal.y - heroAt.y, goal.z - heroAt.z, 0.0f};
    const float playerSq = lengthSq(toPlayer3);
    // The second test drops enemies whose goal lies farther from the hero than the player does, as
    // they cannot be between the two.
    if (playerSq > kHeroReachSq || playerSq < lengthSq(toGoal)) continue;
    bool clear = true;
    // The ray depends on the hero and the player, not on the enemy, so the first enemy to ask pays
    // for it and the others in the pass reuse the answer.
    const auto known = std::find_if(sight.begin(), sight.end(),
                                    [&](const std::pair<std::uint32_t, bool>& e) { return e.first == hero->getSerial(); });
    if (known != sight.end()) {
      clear = known->second;
    } else {
      // Without a collision manager the line counts as clear, and that answer is stored as well.
      if (jux::CollisionManager* collision = jux::CollisionManager::instance_) {
        const Vector4 from{heroAt.x, heroAt.y + kSightRaise, heroAt.z, 0.0f};
        const Vector4 to{playerAt.x, playerAt.y + kSightRaise, playerAt.z, 0.0f};
        jux::CollisionHitList hits;
        clear = !collision->rayTestNearest(from, to, kSightMask, nullptr, &hits);
      }
      sight.emplace_back(hero->getSerial(), clear);
    }
    if (!clear) continue;
    const Vector4& at = enemy.getPosition();
    const float ex = at.x - heroAt.x;
    const float ez = at.z - heroAt.z;
    // The signed horizontal angle at the hero between the player and the enemy, in radians, from
    // the cross and dot products. With the player at (10, 0) and the enemy at (5, 1) in x and z it
    // is atan2(10, 50), about 0.2; the sign tells the side.
    const float angle = std::atan2(toPlayer.x * ez - toPlayer.z * ex, toPlayer.x * ex + toPlayer.z * ez);
    // Parameter 20 is compared with a squared distance, so it has to be kept as a square. It
    // chooses between the near angle limit (19) and the far one (18).
    const bool heroNear = lengthSq(toPlayer3) < unitParam_.getFloat(20);
    const float allowed = unitParam_.getFloat(heroNear ? 19 : 18);
    if (!(std::fabs(angle) < allowed)) continue;
    const float lineLength = std::sqrt(lengthSq(toPlayer));
    // A hero directly above or below the player has a line of no horizontal length, which would
    // divide by zero below.
    if (!(lineLength > 0.0f)) continue;
    // A quarter turn of the line towards the enemy's side of it.
    const float side = angle < 0.0f ? -1.0f : 1.0f;
    // Dividing by the line's length makes the step exactly parameter 21 long, however far away the
    // hero is.
    const float k = side * unitParam_.getFloat(21) / lineLength;
    enemy.moveGoalPoint(Vector4{-toPlayer.z * k, 0.0f, toPlayer.x * k, 0.0f});
  }
}

// Separates two enemies whose goals are closer than the sum of their radii. The lighter one
// yields; on equal weights both do.
void EnemyManager::pushApart(Actor_EnemyBase& a, Actor_EnemyBase& b) {
  if (isSpacedUnit(a) && isSpacedUnit(b)) return;
  const std::uint32_t exempt = kSeparationExempt | kOverlapExempt;
  if ((a.getFlags4() & exempt) || (b.getFlags4() & exempt)) return;
  const bool differentCamps = a.getTeam() != b.getTeam();
  const float wa = weightOf(a, differentCamps);
  const float wb = weightOf(b, differentCamps);
  const Vector4 ga = goalOf(a);
  const Vector4 gb = goalOf(b);
  const Vector4 d{ga.x - gb.x, ga.y - gb.y, ga.z - gb.z, 0.0f};
  const float s = lengthSq(d);
  // Goals within 0.1 of each other give no dependable direction, so a random one is used and the
  // goals are moved at once instead of gathering a push. The return also keeps the division by
  // distance below away from zero.
  if (s <= kSameGoalSq) {
    const Vector4 step = randomStep(0.1f);
    if (wa <= wb) a.moveGoalPoint(step);
    if (wa >= wb) b.moveGoalPoint(scaled(step, -1.0f));
    return;
  }
  const float r = a.getSeparationRadius() + b.getSeparationRadius();
  if (!(s < r * r)) return;
  const float distance = std::sqrt(s);
  // Each side gets half the overlap: radii summing to 2 at a distance of 1.5 give a push of 0.25.
  // The share stays half even when only the lighter enemy takes it.
  const Vector4 push = scaled(d, 0.5f * (r - distance) / distance);
  // Added to the sum so far, since one enemy can appear in several pairs of the same pass.
  if (wa <= wb && canBePushed(a)) a.setOverlapPush(plus(a.getOverlapPush(), push));
  if (wa >= wb && canBePushed(b)) b.setOverlapPush(plus(b.getOverlapPush(), scaled(push, -1.0f)));
}

void EnemyManager::spaceUnitMembers(Actor_EnemyBase& a, Actor_EnemyBase& b, const EqsParam& eqs, float /*dt*/) {
  if (!isSpacedUnit(a) || !isSpacedUnit(b)) return;
  // Stops early only when both have used up their pushes; if just one has, the other can still be
  // pushed, and the lambda below checks each by itself.
  if (a.getPushCount() >= kMaxSpacingPushes && b.getPushCount() >= kMaxSpacingPushes) return;
  const bool lightA = (a.getFlags2() & kSpacingLight) != 0;
  const bool lightB = (b.getFlags2() & kSpacingLight) != 0;
  // The reduced factor applies only when exactly one of the two carries the flag; two flagged
  // members push each other at full strength.
  const float factorA = lightA && !lightB ? 0.6f : 1.0f;
  const float factorB = lightB && !lightA ? 0.6f : 1.0f;
  const Vector4 ga = goalOf(a);
  const Vector4 gb = goalOf(b);
  Vector4 d{ga.x - gb.x, ga.y - gb.y, ga.z - gb.z, 0.0f};
  float s = lengthSq(d);
  const float reach = eqs.getFloat(15);
  if (s <= kSameGoalSq) {
    // A random unit vector replaces the near-zero difference, and s is set to its squared length
    // so that the normalising below still holds.
    d = randomStep(1.0f);
    s = 1.0f;
  } else if (s > reach * reach) {
    return;
  }
  const Vector4 direction = scaled(d, 1.0f / std::sqrt(s));
  // The push has the same strength at any distance within reach; it does not fade towards the edge
  // as the overlap push does.
  const float strength = eqs.getFloat(16);
  // The enemies keep no size class: no medium member is held back.
  const auto push = [&](Actor_EnemyBase& enemy, float sign, float factor) {
    if (enemy.isUpdateStopped() || !enemy.canBeLockedOn() || enemy.getActionKind() != kActionWalking ||
        enemy.getPushCount() >= kMaxSpacingPushes) {
      return;
    }
    // The count rises with each push added, which limits how much one member in a crowd can gather
    // in a pass; separateEnemies sets it back to 0.
    enemy.setPushCount(enemy.getPushCount() + 1);
    enemy.setSpacingPush(plus(enemy.getSpacingPush(), scaled(direction, sign * strength * factor)));
  };
  // Opposite signs drive the two apart, as direction points from b's goal to a's.
  push(a, 1.0f, factorA);
  push(b, -1.0f, factorB);
}

}  // namespace vask
