// Where the hero AI's target comes from: the threats of the actors that hit
// the hero, the target-priority rules of the shared hero AI parameters, the
// player's own targets for the player's allies, and the search (action 0)
// that applies them; and the point the AI aims at.
#include <algorithm>
#include <cmath>

#include "engine/collision/physics/collision_manager.h"
#include "engine/core/random.h"
#include "game/actor/actor_geometry.h"
#include "game/actor/actor_major.h"
#include "game/actor/actor_manager.h"
#include "game/camera/camera_controller.h"
#include "game/chara/control/hero_ai/controller_enemy_hero_ai.h"
#include "game/chara/hero/hero.h"
#include "game/enemy/manager/enemy_manager.h"
#include "game/enemy/unit/enemy_unit_base.h"
#include "game/net/net_task.h"
#include "game/stage/game_task.h"

namespace vask {
namespace {

using ovn::math::Vector4;

// A listed threat stops rising here. At the decay below, a capped attacker that never hits again
// stays listed for 200 / 2 = 100 seconds.
constexpr float kThreatCap = 200.0f;
constexpr float kThreatDecay = 2.0f;  // per second
// flags4 of an enemy: one of the large kinds (603 to 605, 701).
constexpr std::uint32_t kLargeEnemy = 0x40000000;
// Battle-unit status bits the AI reads: the unit may be targeted, and its
// members are aggressors.
constexpr std::uint32_t kUnitTargetable = 0x40;
constexpr std::uint32_t kUnitAggressor = 0x8000;
// A target with this chara id is aimed at through getAimPoint instead of its position; see
// targetPoint.
constexpr std::int32_t kAimPointChara = 701;
constexpr std::uint16_t kOpenGroundMask = 1;
// flags4 of a unit member: drawn (a member the escort may take).
constexpr std::uint32_t kMemberShown = 0x80000;

// Ignores height and stays squared, so it compares directly with the squared targetRange of the
// mode block: offsets of 3 and 4 give 25, whatever the y values are.
float horizontalDistanceSq(const Vector4& a, const Vector4& b) {
  const float dx = a.x - b.x;
  const float dz = a.z - b.z;
  return dx * dx + dz * dz;
}

float distanceSq(const Vector4& a, const Vector4& b) {
  const Vector4 d = a - b;
  return d.x * d.x + d.y * d.y + d.z * d.z;
}

bool isDefeated(const ActorBase& actor) { return (actor.getActorFlags() & ActorBase::kActorDefeated) != 0; }

// Without a status or a positive maximum this gives 0, so such an actor passes a "below 30
// percent" rule and fails an "at least 30 percent" one in pickByRule.
float hpPercent(ActorBase& actor) {
  const CharaStatus* status = actor.getStatus();
  if (!status || !(status->getMaxHp() > 0.0f)) return 0.0f;
  return status->getHp() * 100.0f / status->getMaxHp();
}

}  // namespace

// Null without a game task or once the player's handle is dead, so callers must test the result
// each time.
ActorBase* ControllerEnemyHeroAi::playerActor() {
  const GameTask* game = GameTask::getInstance();
  if (!game) return nullptr;
  ovn::WeakHandle player;
  game->getPlayerRef(player);
  return player.isAlive() ? player.get<ActorBase>() : nullptr;
}

// ---- Threats ---------------------------------------------------------------------------------------------

void ControllerEnemyHeroAi::addThreat(ovn::WeakHandle& actor, bool max) {
  // A dead handle adds nothing, but it is still released at the end: the caller's handle is used
  // up on every path.
  ActorBase* attacker = actor.isAlive() ? actor.get<ActorBase>() : nullptr;
  if (attacker) {
    const ActorBase* player = playerActor();
    const bool isHero = attacker->getCategory() == ActorBase::kCategoryHero;
    // An enemy on the player's team is not counted as an enemy here, so its hits raise a listed
    // score by 0.
    const bool isEnemy = attacker->getCategory() == ActorBase::kCategoryEnemy &&
                         !(player && player->getTeam() == attacker->getTeam());
    const bool large = (attacker->getFlags4() & kLargeEnemy) != 0;
    Threat* listed = nullptr;
    // An attacker is appended only when this walk doesn't find it, which keeps one entry per
    // actor; threatScoreOf relies on that when it returns the first match.
    for (Threat& threat : threats_) {
      if (threat.actor.isAlive() && threat.actor.get<ActorBase>() == attacker) listed = &threat;
    }
    if (listed) {
      // Later hits add less than the first one scores. A large enemy starts at 5 and adds 3 per
      // hit, so three hits without decay between them make 5 + 3 + 3 = 11, which fades in 5.5
      // seconds.
      float raise = 0.0f;
      if (attacker == player) {
        raise = 10.0f;
      } else if (isHero) {
        raise = 3.0f;
      } else if (isEnemy) {
        raise = large ? 3.0f : 1.0f;
      }
      listed->score = max ? kThreatCap : std::min(listed->score + raise, kThreatCap);
    } else {
      Threat threat;
      threat.actor = actor;
      if (max) {
        threat.score = kThreatCap;
      } else if (attacker == player) {
        threat.score = 20.0f;
      } else if (isHero) {
        threat.score = 10.0f;
      } else if (isEnemy) {
        threat.score = large ? 5.0f : 1.0f;
      }
      threats_.push(threat);
    }
  }
  actor.release();
}

// Lowers the scores and compacts the list in one pass: survivors move down to index kept in their
// old order, then the surplus tail is erased. Since kept never passes i, no entry is overwritten
// before it has been read.
void ControllerEnemyHeroAi::decayThreats(float dt) {
  std::uint32_t kept = 0;
  for (std::uint32_t i = 0; i < threats_.count(); ++i) {
    Threat& threat = threats_[i];
    const ActorBase* actor = threat.actor.isAlive() ? threat.actor.get<ActorBase>() : nullptr;
    // Dead, defeated and suspended attackers drop out at once, whatever their score.
    if (!actor || isDefeated(*actor) || actor->isActorSuspended()) continue;
    threat.score -= kThreatDecay * dt;
    // Written as a negated test so that a score of exactly 0 is dropped too. An entry of 1 is gone
    // after half a second.
    if (!(threat.score > 0.0f)) continue;
    if (kept != i) threats_[kept] = threat;
    ++kept;
  }
  while (threats_.count() > kept) threats_.eraseAt(threats_.count() - 1);
}

// The highest score wins, and on a tie the entry listed first. Hidden attackers are passed over
// but stay listed, so they can be picked again once they show. On failure target_ keeps its old
// value.
bool ControllerEnemyHeroAi::pickTopThreat() {
  const Threat* best = nullptr;
  for (const Threat& threat : threats_) {
    const ActorBase* actor = threat.actor.isAlive() ? threat.actor.get<ActorBase>() : nullptr;
    if (!actor || actor->isHidden() || !(threat.score > 0.0f)) continue;
    if (!best || threat.score > best->score) best = &threat;
  }
  // Set even when nothing is found, because targetPoint reads it to decide whether a decoy may
  // draw the aim.
  threatScore_ = best ? best->score : 0.0f;
  if (!best) return false;
  target_ = best->actor;
  return true;
}

void ControllerEnemyHeroAi::clearThreats() {
  threats_.clear();
  const Hero* owner = ownerHero();
  // An attack under way is left to finish: the list is already empty, but the current action and
  // target stay until a later search.
  if (owner && owner->getActionMode() == kClassAttacking) return;
  stopAndSearch();
}

float ControllerEnemyHeroAi::threatScoreOf(const ActorBase* actor) const {
  for (const Threat& threat : threats_) {
    if (threat.actor.isAlive() && threat.actor.get<ActorBase>() == actor) return threat.score;
  }
  return 0.0f;
}

// ---- The search --------------------------------------------------------------------------------------------

void ControllerEnemyHeroAi::search() {
  // Standing orders are tested first, in the order hold, follow player, follow actor, and each
  // ends the search. Then come the online escort orders, and only after them the choice of a
  // target. A target found leads to the decide action; otherwise the hero returns to the escorted
  // point, walks near the player or goes idle.
  Hero* owner = ownerHero();
  if (!owner) return;
  if (holdActive_ && holdState_ == 1) {
    stop();
    action_ = kActionHold;
    return;
  }
  if (followPlayerActive_) {
    stop();
    action_ = kActionFollowPlayer;
    return;
  }
  if (followActorActive_) {
    stop();
    action_ = kActionFollowActor;
    return;
  }
  const bool online = NetTask::isOnlineActive();
  const ActorBase* player = playerActor();
  // Online an escort order comes first: kinds 1 and 2 go their route, 3
  // and 4 fight the escorted actor (or go their route).
  if (online && escortActive_) {
    // The old target is dropped before the route is looked at. A routeGoal_ of -1 means there is
    // no route: the search then goes on, for kind 2 around the escorted actor and for kind 1 like
    // that of any online hero.
    if (escortKind_ == 1 || escortKind_ == 2) {
      target_.release();
      if (routeGoal_ != -1) {
        stop();
        action_ = kActionRoute;
        return;
      }
    } else if (escortKind_ == 3 || escortKind_ == 4) {
      target_ = escortActor_;
      changeAction(routeGoal_ != -1 ? kActionRoute : kActionDecide);
      return;
    }
  }
  const ActorBase* escorted = escortActor_.isAlive() ? escortActor_.get<ActorBase>() : nullptr;
  const bool guardsPoint = online && escortActive_ && escortKind_ == 2;
  // Offline, an owner in another area than the player looks for no target at all. Online, or
  // without a player, the areas are not compared.
  const bool ok = online || !player || player->getAreaId() == owner->getAreaId();
  bool found = false;
  if (ok) {
    if (guardsPoint && escorted) {
      found = pickEscortTarget(escorted->getPosition(), escortRadius_[0]);
    } else if (!online && owner->followsPlayerTargets()) {
      found = pickPlayerTarget();
    } else {
      // Attackers come before the priority rules: the rules are walked only when no listed threat
      // can be picked.
      found = pickTopThreat();
      if (!found) {
        // The rule row of the owner's hit points.
        const CharaStatus* status = owner->getStatus();
        const float ratio = status && status->getMaxHp() > 0.0f ? status->getHp() / status->getMaxHp() : 0.0f;
        // The row in use is kept until the hit points fall below its limit, so a rise in hit
        // points doesn't choose a new row here.
        if (priorityRow_.count() == 0 || ratio < priorityRowLimit_) {
          if (const HeroAiParam* param = HeroAiParam::getInstance()) {
            for (const HeroTargetPrioritySetting& setting : param->prioritySettings()) {
              // The first setting whose limit is not above the ratio wins, so their order matters.
              // With limits 0.5 and then 0.0, a ratio of 0.4 skips the first and takes the second;
              // in the reverse order 0.0 would match every time.
              if (setting.hpLowerLimit > ratio) continue;
              priorityRow_ = setting.entries;
              priorityRowLimit_ = setting.hpLowerLimit;
              break;
            }
          }
        }
        // Rules of equal priority are all tried; the first worse one ends
        // the walk once something was found.
        std::int32_t best = 0xFFFF;
        // Starts at the largest float so that the first rule is not limited by an earlier find.
        float distance = ovn::math::kLargestFloat;
        for (const HeroTargetPriority& pair : priorityRow_) {
          // A lower number is the better priority. With priorities 1, 1, 2 and a success at the
          // first, the second is still tried and the third ends the walk; without a success all
          // three are tried.
          if (pair.priority > best && found) break;
          // Measured again before each further rule, so a rule of equal priority that takes a
          // distance replaces the target only with a nearer one.
          if (found && targetActor()) distance = distanceSq(owner->getPosition(), targetPoint());
          bool success = false;
          switch (pair.category) {
            case kTargetHeroPlayer: {
              ActorBase* candidate = playerActor();
              // This rule looks at team, area and range but not at the distance of an earlier
              // find, so the player replaces a target that a rule of equal priority chose before.
              if (candidate && isOtherTeam(candidate->getTeam(), owner->getTeam()) &&
                  candidate->getAreaId() == owner->getAreaId() &&
                  horizontalDistanceSq(candidate->getPosition(), owner->getPosition()) < modeBlock_.targetRange) {
                target_ = candidate->getSelfHandle();
                success = true;
              }
              break;
            }
            case kTargetHeroFriend:
              // The nearest hero of another camp but the player's, without
              // a hit-point filter.
              if (!player || !isOtherTeam(player->getTeam(), owner->getTeam())) {
                // Reached only when the owner is not opposed to the player, or when there is no
                // player.
                success = pickByRule(pair.category, false, 0.0f, distance);
              }
              break;
            case kTargetHeroRoute:
            case kTargetHeroBoss:
              // A positive limit keeps heroes with at least that percentage of hit points; the U30
              // rules below pass it negated to keep those under it.
              success = pickByRule(pair.category, pair.category == kTargetHeroBoss, 30.0f, distance);
              break;
            case kTargetHeroRouteU30:
            case kTargetHeroBossU30:
              success = pickByRule(pair.category, pair.category == kTargetHeroBossU30, -30.0f, distance);
              break;
            case kTargetAggressor:
            case kTargetZako:
              success = pickUnit(pair.category == kTargetAggressor, distance);
              break;
            default:
              break;
          }
          if (success) {
            found = true;
            best = std::min(best, pair.priority);
          }
        }
      }
    }
  }
  if (found) {
    changeAction(kActionDecide);
    return;
  }
  if (guardsPoint) {
    // Nothing to fight near the escorted point: go back to it.
    followPoint_ = targetPoint();
    changeAction(kActionFollowPoint);
    return;
  }
  if (online) return;
  // A hero that doesn't follow the player's targets stays where it is: the stick is zeroed if it
  // was moving, and it goes idle only from a class below guarding, so a guard or a class above it
  // is not cut short.
  if (!owner->followsPlayerTargets()) {
    const std::int32_t actionClass = owner->getActionMode();
    if (actionClass == kClassMoving) setStick(0.0f, Vector4{});
    if (actionClass < kClassGuarding && actionClass != kClassWaiting) owner->resetToIdle();
    return;
  }
  followPoint_ = pointNearPlayer();
  changeAction(kActionFollowPoint);
}

// Walks the heroes and keeps the nearest one that passes. target_ is written only for a hero that
// passes every test, so a false result leaves an earlier rule's target in place.
bool ControllerEnemyHeroAi::pickByRule(std::int32_t rule, bool boss, float hpLimit, float maxDistance) {
  const Hero* owner = ownerHero();
  ActorManager* manager = ActorManager::getInstance();
  if (!owner || !manager) return false;
  const std::int32_t heroes = manager->getActorCount(ActorBase::kCategoryHero);
  // Opposing heroes a player drives.
  std::int32_t opposing = 0;
  for (std::int32_t i = 0; i < heroes; ++i) {
    const ActorBase* hero = manager->getActor(ActorBase::kCategoryHero, i, true);
    if (!hero || !isOtherTeam(hero->getTeam(), owner->getTeam()) || hero->isHidden()) continue;
    const ControllerBase* controller = hero->getController();
    // Only heroes whose controller is not autonomous count. While there is at least one online,
    // the walk below skips the autonomous ones.
    if (controller && !controller->isAutonomous()) ++opposing;
  }
  const bool online = NetTask::isOnlineActive();
  const ActorBase* player = playerActor();
  bool kept = false;
  for (std::int32_t i = 0; i < heroes; ++i) {
    ActorBase* hero = manager->getActor(ActorBase::kCategoryHero, i, false);
    if (!hero || hero == owner || !hero->getSelfHandle().isAlive()) continue;
    const ControllerBase* controller = hero->getController();
    if (!controller || controller->getKind() == CON_NONE) continue;
    if (!isOtherTeam(hero->getTeam(), owner->getTeam())) continue;
    if (online && opposing > 0 && controller->isAutonomous()) continue;
    if (hero->getAreaId() != owner->getAreaId() || isDefeated(*hero) || hero->isHidden()) continue;
    if (hero->isBoss() != boss) continue;
    if (rule == kTargetHeroFriend && (hero == player || !(hero->getClassBits() & ActorBase::kClassHero))) continue;
    // A limit of 0, as the friend rule passes, switches the hit-point filter off.
    if (std::fabs(hpLimit) > ovn::math::kSmallNumber) {
      const float percent = hpPercent(*hero);
      // With 30 a hero at 29 percent is skipped and one at 30 is kept; with -30 it is the other
      // way round, so the two rules never accept the same hero.
      if (hpLimit > 0.0f ? percent < hpLimit : percent >= -hpLimit) continue;
    }
    const float distance = horizontalDistanceSq(hero->getPosition(), owner->getPosition());
    // The mode's range includes its edge, but the second test is strict: at an equal distance the
    // earlier choice stays. Both values are squared.
    if (distance > modeBlock_.targetRange || !(distance < maxDistance)) continue;
    target_ = hero->getSelfHandle();
    maxDistance = distance;
    kept = true;
  }
  return kept;
}

// The first member stands for its whole unit, in both the team test and the distance. target_ is
// set only after the walk, so a failure leaves it untouched.
bool ControllerEnemyHeroAi::pickUnit(bool aggressor, float maxDistance) {
  const Hero* owner = ownerHero();
  const EnemyManager* enemies = EnemyManager::getInstance();
  if (!owner || !enemies) return false;
  ActorBase* chosen = nullptr;
  // The owner's fields read once: nothing in the walk changes them.
  const std::int32_t area = owner->getAreaId();
  const std::int32_t team = owner->getTeam();
  const Vector4 origin = owner->getPosition();
  // A unit passes on its own fields (area, active, targetable, aggressor)
  // before its first member is read.
  const std::uint32_t wanted = EnemyUnitBase::kStatusActive | kUnitTargetable | (aggressor ? kUnitAggressor : 0u);
  // The aggressor bit is tested even when it is not wanted, so the kTargetZako rule accepts only
  // units without it and the two rules never share a unit.
  constexpr std::uint32_t kTested = EnemyUnitBase::kStatusActive | kUnitTargetable | kUnitAggressor;
  for (const EnemyUnitBase* unit : enemies->battleUnits()) {
    if (!unit || unit->getAreaId() != area || (unit->getStatusBits() & kTested) != wanted) continue;
    ActorBase* member = unit->getMember(0);
    if (!member || !isOtherTeam(member->getTeam(), team)) continue;
    const float distance = distanceSq(member->getPosition(), origin);
    if (!(distance < maxDistance)) continue;
    maxDistance = distance;
    chosen = member;
  }
  if (!chosen) return false;
  target_ = chosen->getSelfHandle();
  return true;
}

bool ControllerEnemyHeroAi::pickEscortTarget(const Vector4& point, float radius) {
  const Hero* owner = ownerHero();
  if (!owner) return false;
  // The search reaches 1.3 times the radius, squared to match distanceSq: a radius of 10 reaches
  // 13, compared as 169.
  const float reach = 1.3f * radius * (1.3f * radius);
  constexpr float kScoreRange = 62500.0f;  // squared
  const auto near = [&](const ActorBase& actor) { return distanceSq(actor.getPosition(), point) <= reach; };
  // The opposing hero nearest both the owner and the point.
  ActorBase* best = nullptr;
  float bestScore = 0.0f;
  if (ActorManager* manager = ActorManager::getInstance()) {
    const std::int32_t heroes = manager->getActorCount(ActorBase::kCategoryHero);
    for (std::int32_t i = 0; i < heroes; ++i) {
      ActorBase* hero = manager->getActor(ActorBase::kCategoryHero, i, false);
      if (!hero || hero->isActorSuspended() || hero->getAreaId() != owner->getAreaId()) continue;
      if (!isOtherTeam(hero->getTeam(), owner->getTeam()) || hero->isHidden() || !near(*hero)) continue;
      const float s = distanceSq(hero->getPosition(), owner->getPosition());
      const float p = distanceSq(hero->getPosition(), point);
      // Each factor falls from 1 at distance 0 to 0 at 250 units. With s = 12500 and p = 6250 the
      // score is 0.8 * 0.7 * 0.9 = 0.504. The product needs both distances to be short: being far
      // from either one brings it to 0.
      const float score =
          (1.0f - std::min(s / kScoreRange, 1.0f)) * 0.7f * (1.0f - std::min(p / kScoreRange, 1.0f));
      // The test for no best yet lets a hero with a score of 0 be taken when it is the first one
      // in reach.
      if (!best || score > bestScore) {
        best = hero;
        bestScore = score;
      }
    }
  }
  if (best) {
    target_ = best->getSelfHandle();
    return true;
  }
  // Unlike pickTopThreat and pickByRule, a search that fails from here on leaves no target, not
  // the old one.
  target_.release();
  // Else the first shown, active member of a unit of the owner's area near
  // the point.
  const EnemyManager* enemies = EnemyManager::getInstance();
  if (!enemies) return false;
  for (std::int32_t i = 0; i < enemies->getBattleUnitCount(); ++i) {
    const EnemyUnitBase* unit = enemies->getBattleUnit(i);
    if (!unit || unit->getAreaId() != owner->getAreaId()) continue;
    for (std::int32_t m = 0; m < unit->getMemberCount(); ++m) {
      ActorBase* member = unit->getMember(m);
      if (!member || isDefeated(*member) || !(member->getFlags4() & kMemberShown)) continue;
      if (member->isActorSuspended() || !member->isActorActive() || !near(*member)) continue;
      target_ = member->getSelfHandle();
      return true;
    }
  }
  return false;
}

// What the player has locked on to comes first and is taken without a distance test. Otherwise the
// opponent nearest the player is chosen, not the one nearest the owner. When neither exists,
// target_ is emptied.
bool ControllerEnemyHeroAi::pickPlayerTarget() {
  const Hero* owner = ownerHero();
  ActorBase* player = playerActor();
  if (owner && player) {
    if (const auto* major = dynamic_cast<const ActorMajor*>(player)) {
      ovn::WeakHandle locked;
      major->copyLockOnTarget(locked);
      if (locked.isAlive()) {
        target_ = locked;
        return true;
      }
    }
  }
  ActorManager* manager = ActorManager::getInstance();
  ActorBase* nearest = nullptr;
  float nearestDistance = ovn::math::kLargestFloat;
  bool aggressorFound = false;
  if (owner && player && manager) {
    const auto consider = [&](ActorBase* actor, bool enemy) {
      if (!actor || actor->isActorSuspended() || !actor->isPresent()) return;
      if (actor->getAreaId() != owner->getAreaId() || !isOtherTeam(actor->getTeam(), owner->getTeam())) return;
      if (!enemy && actor->isHidden()) return;
      // Once an aggressor is among the enemies only aggressors count.
      const bool aggressor = enemy && actor->isAggressor();
      if (aggressorFound && !aggressor) return;
      const float distance = distanceSq(actor->getPosition(), player->getPosition());
      // The first aggressor discards whatever was nearest so far, heroes included. A hero at
      // squared distance 4 loses to an aggressor at 100, and after that only a nearer aggressor
      // can win.
      if (aggressor && !aggressorFound) {
        aggressorFound = true;
        nearest = nullptr;
        nearestDistance = ovn::math::kLargestFloat;
      }
      if (distance < nearestDistance) {
        nearestDistance = distance;
        nearest = actor;
      }
    };
    for (std::int32_t i = 0; i < manager->getActorCount(ActorBase::kCategoryHero); ++i) {
      consider(manager->getActor(ActorBase::kCategoryHero, i, false), false);
    }
    for (std::int32_t i = 0; i < manager->getActorCount(ActorBase::kCategoryEnemy); ++i) {
      consider(manager->getActor(ActorBase::kCategoryEnemy, i, false), true);
    }
  }
  if (!nearest) {
    target_.release();
    return false;
  }
  target_ = nearest->getSelfHandle();
  return true;
}

Vector4 ControllerEnemyHeroAi::pointNearPlayer() const {
  const Hero* owner = ownerHero();
  const Vector4 fallback = owner ? owner->getPosition() : Vector4{};
  const CameraController* camera = CameraController::getInstance();
  const ActorBase* player = playerActor();
  if (!camera || !player) return fallback;
  const Vector4 look = camera->getViewTarget(0) - camera->getViewEye(0);
  // The angle is measured from the z axis towards x, which is why sin gives x and cos gives z
  // below. The spread is 0.75 * 90 = 67.5 degrees to each side of the camera's view direction, so
  // the point lies ahead of the player as the camera sees it.
  const float heading = std::atan2(look.x, look.z) +
                        ovn::randomFloatRange(-0.75f * ovn::math::kHalfPi, 0.75f * ovn::math::kHalfPi);
  const float distance = ovn::randomFloatRange(2.0f, 5.5f);
  Vector4 point = player->getPosition() + Vector4{std::sin(heading), 0.0f, std::cos(heading), 0.0f} * distance;
  // Holds the player's height first, which the point keeps when the probe finds no ground.
  float ground = point.y;
  if (probeGroundHeight(player->getAreaId(), point, 5.1f, -100.0f, ground, false)) point.y = ground;
  jux::CollisionManager* collision = jux::CollisionManager::instance_;
  if (!collision) return point;
  jux::CollisionHitList hits;
  const Vector4 from = player->getPosition() + Vector4{0.0f, 0.5f, 0.0f, 0.0f};
  // The ray starts a little above the player's position. If something stands between the player
  // and the point, the owner's own position is returned and the hero has nowhere new to walk.
  if (collision->rayTestNearest(from, point, kOpenGroundMask, nullptr, &hits)) return fallback;
  return point;
}

// Later steps override earlier ones: the owner's position, then the target's position or aim
// point, then a decoy, and last the escorted actor. Without an owner and a target the point starts
// as a default vector.
Vector4 ControllerEnemyHeroAi::targetPoint() const {
  const Hero* owner = ownerHero();
  Vector4 point = owner ? owner->getPosition() : Vector4{};
  if (const ActorBase* target = targetActor()) {
    point = target->getPosition();
    if (target->getCharaId() == kAimPointChara) {
      if (const auto* major = dynamic_cast<const ActorMajor*>(target)) major->getAimPoint(point, 0);
    }
  }
  const ActorBase* player = playerActor();
  const ActorManager* manager = ActorManager::getInstance();
  // Decoys work only on heroes opposed to the player, and only while the last picked threat scored
  // at most 1, which is what the first hit of an ordinary enemy gives. The decoy then replaces
  // even a live target's position.
  if (owner && manager && player && isOtherTeam(owner->getTeam(), player->getTeam()) && threatScore_ <= 1.0f) {
    Vector4 decoy;
    if (manager->getDecoyPosition(decoy, true, owner->getAreaId(), owner->getAreaMask())) point = decoy;
  }
  const ActorBase* escorted = escortActive_ && escortActor_.isAlive() ? escortActor_.get<ActorBase>() : nullptr;
  if (!escorted) return point;
  // Kinds 3 and 4 aim at the escorted actor itself, matching search, which makes it their target.
  if (escortKind_ == 3 || escortKind_ == 4) return escorted->getPosition();
  if (escortKind_ == 2 && !targetActor()) {
    // Kept within the escort radius of the escorted actor, on its ground.
    const float radius = escortRadius_[0];
    const Vector4 centre = escorted->getPosition();
    Vector4 away = point - centre;
    // Clears w so that the scaling below moves only x, y and z and the result keeps the centre's
    // w.
    away.w = 0.0f;
    const float lengthSq = distanceSq(point, centre);
    // A point outside the radius is pulled in to three quarters of it, not to the edge. With
    // radius 10 and distance 20 the factor is 0.75 * 10 / 20 = 0.375, which leaves 7.5. The test
    // also keeps the length above 0 before the division.
    if (lengthSq > radius * radius) point = centre + away * (0.75f * radius / std::sqrt(lengthSq));
    float ground = point.y;
    // Probed after the pull, because the point may now stand over ground of another height.
    if (probeGroundHeight(escorted->getAreaId(), point, 5.1f, -100.0f, ground, false)) point.y = ground;
  }
  return point;
}

}  // namespace vask
