/*
 * Picks orders for one camp's computer-driven heroes by scoring options and handing the winner to
 * each hero's AI controller. setup collects the objectives and heroes once; later passes only
 * update those entries. When the timer runs out, update calls refresh, which renews the alarm, the
 * objectives' active flags and the heroes' aiDriven flags, and then decide, which relies on all
 * three. decideFor multiplies curve values for distance, crowding and, for bases, pressure,
 * compares the results with the health score, and sends the choice through route and setEscort.
 * The counts read other heroes' present escorts, so earlier orders influence later scores.
 */
#include "game/chara/control/enemy/control_tower_ai.h"

#include <algorithm>
#include <cmath>

#include "engine/core/tagged_object.h"
#include "game/actor/actor_manager.h"
#include "game/chara/control/hero_ai/controller_enemy_hero_ai.h"
#include "game/chara/hero/hero.h"
#include "game/database/hero_db.h"
#include "game/enemy/area/enemy_area_manager.h"
#include "game/rules/territory_manager.h"
#include "game/stage/game_task.h"
#include "game/stage/gadget/gadget_base.h"
#include "game/stage/gadget/gimmick_capture_point.h"
#include "game/stage/gadget/gimmick_magic_base.h"

namespace vask {

namespace {

// The special-attack action class of a hero.
constexpr std::int32_t kClassSpecialAttack = 11;
// Escort kinds of the orders.
constexpr std::int32_t kEscortSelf = 1;
constexpr std::int32_t kEscortCapturePoint = 2;
constexpr std::int32_t kEscortBase = 3;
// Reach of a hero that counts at an objective: a share of a capture
// point's radius, or a distance from a base.
constexpr float kCaptureReach = 1.5f;
constexpr float kBaseReach = 20.0f;
// Distances are seen by the distance curve in thousands of units.
constexpr float kDistanceScale = 1000.0f;

float squaredDistance(const ovn::math::Vector4& a, const ovn::math::Vector4& b) {
  const float dx = a.x - b.x;
  const float dy = a.y - b.y;
  const float dz = a.z - b.z;
  return dx * dx + dy * dy + dz * dz;
}

bool towerIsDying(const ActorBase& actor) { return (actor.getActorFlags() & ActorBase::kActorDefeated) != 0; }

// The records keep handles across passes, so an actor may be gone when it is looked up. That gives
// null here, and the dynamic cast in heroOf passes the null on.
ActorBase* actorOf(const ovn::WeakHandle& handle) { return handle.isAlive() ? handle.get<ActorBase>() : nullptr; }

Hero* heroOf(const ovn::WeakHandle& handle) { return dynamic_cast<Hero*>(actorOf(handle)); }

ControllerEnemyHeroAi* aiOf(const Hero& hero) { return dynamic_cast<ControllerEnemyHeroAi*>(hero.aiController()); }

bool isPlayerActor(const ActorBase& actor) {
  const GameTask* game = GameTask::getInstance();
  if (!game) return false;
  ovn::WeakHandle player;
  game->getPlayerRef(player);
  return player.isAlive() && player.object() == actor.getSelfHandle().object();
}

}  // namespace

// ---- Response curves ------------------------------------------------------------------------

float ControlTowerAi::responseCurve(std::int32_t type, float x, float m, float k, float b, float c) {
  x = std::clamp(x, 0.0f, 1.0f);
  float y = 0.0f;
  if (type == 0) {
    float power = std::pow(x - c, k);
    // A negative base with a fractional power is not a number. The crowd curve meets this at x =
    // 0: (0 - 0.01)^0.35 counts as 0, and y = 1.23 is clamped to 1, the full score for an
    // objective nobody else is committed to.
    if (std::isnan(power)) power = 0.0f;
    y = m * power + b;
  } else if (type == 1) {
    y = k / (1.0f + std::exp(m * (x - c))) + b;
  }
  // A result that is not a number gives nothing rather than a score that
  // wins every comparison.
  if (std::isnan(y)) return 0.0f;
  return std::clamp(y, 0.0f, 1.0f);
}

float ControlTowerAi::Curve::operator()(float x) const { return responseCurve(type, x, m, k, b, c); }

// ---- Set-up ---------------------------------------------------------------------------------

TowerAiControl* makeControlTowerAi(std::int32_t camp, float interval, float timer) {
  // Any tagged block is freed by the global delete the manager's owner
  // calls.
  auto* tower = ovn::memory::createTagged<ControlTowerAi>("ControlTowerAi", ovn::memory::getHeap(0));
  if (!tower) return nullptr;
  // setup keeps only heroes whose team equals camp_, so the camp has to be set before it runs.
  tower->setCamp(camp);
  tower->setInterval(interval);
  tower->setTimer(timer);
  tower->setup();
  return tower;
}

void ControlTowerAi::setup() {
  if (const EnemyAreaManager* areas = EnemyAreaManager::getInstance()) routeGraph_ = areas->areaGraph();
  // Falls steeply around 11% health: about 0.94 at 5%, 0.5 at 11% and under 0.001 at 30%.
  health_ = {1, 45.73f, 1.0f, 0.0f, 0.11f, 1.0f};
  // 0.98 - 0.6 x^2: 0.83 at 500 units and 0.38 from 1000 units on, where x is clamped to 1.
  distance_ = {0, -0.6f, 2.0f, 0.98f, 0.0f, 1.0f};
  // Falls as more of the camp commits: one hero out of four gives x = 0.25 and about 0.50, and x =
  // 1 leaves about 0.03.
  crowd_ = {0, -1.2f, 0.35f, 1.23f, 0.01f, 1.0f};
  // Rises gently from about 0.74 at no pressure to about 0.99 at full pressure, so it shifts base
  // scores without ever ruling a base out.
  pressure_ = {0, 0.904f, 0.24f, 0.0f, -0.444f, 1.0f};
  optionFactors_[0] = 0.91f;
  optionFactors_[1] = 0.9f;
  optionFactors_[2] = 0.9f;

  objectives_.clear();
  heroes_.clear();
  const ActorManager* actors = ActorManager::getInstance();
  if (!actors) return;
  const std::int32_t gadgets = actors->getActorCount(ActorBase::kCategoryGadget);
  for (std::int32_t i = 0; i < gadgets; ++i) {
    auto* gadget = dynamic_cast<GadgetBase*>(actors->getActor(ActorBase::kCategoryGadget, i, true));
    if (!gadget || !gadget->gadgetData_) continue;
    Objective objective;
    const std::int32_t dataKind = gadget->getDataKind();
    if (dataKind == kDataKindCapturePoint) {
      objective.kind = kObjectiveCapturePoint;
      objective.active = true;
      if (const auto* point = dynamic_cast<const Gimmick_CapturePoint*>(gadget)) {
        objective.radius = point->areaExtent().x;
      }
    } else if (dataKind == kDataKindBase) {
      objective.kind = kObjectiveBase;
      objective.active = gadget->getGadgetState() == Gimmick_MagicBase::kActive;
      if (const auto* base = dynamic_cast<const Gimmick_MagicBase*>(gadget)) objective.baseNumber = base->classCode();
    } else {
      continue;
    }
    objective.gadgetId = static_cast<std::int32_t>(gadget->getNameHash());
    objective.gadget = gadget->getSelfHandle();
    objective.position = gadget->getPosition();
    // Taken once: refresh does not recompute it, so the alarm test and the routes use the place
    // where the gadget stood at set-up.
    objective.area = zoneArea(objective.position);
    objective.camp = gadget->getTeam();
    objectives_.push(objective);
  }
  const HeroDB* heroDb = HeroDB::getInstance();
  const std::int32_t count = actors->getActorCount(ActorBase::kCategoryHero);
  for (std::int32_t i = 0; i < count; ++i) {
    const ActorBase* hero = actors->getActor(ActorBase::kCategoryHero, i, true);
    if (!hero || hero->getTeam() != camp_) continue;
    HeroRecord record;
    record.hero = hero->getSelfHandle();
    record.baseNumber = heroDb ? heroDb->textRecordInt(hero->getCharaId()) : -1;
    heroes_.push(record);
  }
}

std::int32_t ControlTowerAi::zoneArea(const ovn::math::Vector4& position) {
  const EnemyAreaManager* areas = EnemyAreaManager::getInstance();
  std::int32_t area = -1;
  std::int32_t subIndex = 0;
  if (!areas || !areas->findSubAreaAt(position, area, subIndex)) return -1;
  return area;
}

// ---- Frame ----------------------------------------------------------------------------------

void ControlTowerAi::update(float dt) {
  // The countdown stands still while disabled and goes on from the same value once enabled.
  if (!enabled_) return;
  timer_ -= dt;
  if (timer_ > 0.0f) return;
  // The overrun is dropped, so a long frame gives one decision, not several: with interval 1 and
  // dt 2.5 there is a single pass.
  timer_ = interval_;
  refresh();
  decide();
}

void ControlTowerAi::refresh() {
  alarm_ = false;
  alarmArea_ = -1;
  const ActorManager* actors = ActorManager::getInstance();
  if (actors) {
    const std::int32_t count = actors->getActorCount(ActorBase::kCategoryHero);
    for (std::int32_t i = 0; i < count; ++i) {
      const ActorBase* hero = actors->getActor(ActorBase::kCategoryHero, i, true);
      // The loop stops at the first such hero, so at most one area is closed per pass. If that
      // hero stands in no zone, alarmArea_ is -1 and isAlarmArea stays false although alarm_ is
      // set.
      if (!hero || hero->getTeam() == camp_ || hero->getActionMode() != kClassSpecialAttack) continue;
      alarm_ = true;
      alarmArea_ = zoneArea(hero->getPosition());
      break;
    }
  }
  for (std::uint32_t i = 0; i < objectives_.count(); ++i) {
    Objective& objective = objectives_[i];
    ActorBase* gadget = actorOf(objective.gadget);
    if (!gadget || isAlarmArea(objective.area)) {
      // Entries are switched off, not removed, because each hero's scratch and best refer to
      // objectives by index.
      objective.active = false;
    } else if (objective.kind == kObjectiveCapturePoint) {
      const auto* point = dynamic_cast<const Gimmick_CapturePoint*>(gadget);
      objective.active = point && point->isCapturable();
    } else if (const auto* base = dynamic_cast<const Gimmick_MagicBase*>(gadget)) {
      objective.active = base->baseState() == Gimmick_MagicBase::kActive &&
                         base->buffKind() != Gimmick_MagicBase::kBuffStaysNeutral;
      objective.baseNumber = base->classCode();
      // Read again on each pass because the camp decides whether a base can score as option 3, as
      // option 4 or not at all.
      objective.camp = base->getTeam();
    } else {
      objective.active = false;
    }
  }
  for (std::uint32_t i = 0; i < heroes_.count(); ++i) {
    HeroRecord& record = heroes_[i];
    const ActorBase* hero = actorOf(record.hero);
    const ControllerBase* controller = hero ? hero->getController() : nullptr;
    // Also selects how the counts treat this hero: by its escort when AI-driven, otherwise by the
    // player's distance.
    record.aiDriven = hero && !towerIsDying(*hero) && controller && controller->isAutonomous();
  }
}

void ControlTowerAi::decide() {
  // Heroes are handled in list order and the counts read the controllers as they stand, so an
  // order given to an earlier hero can already count for a later one.
  for (std::uint32_t i = 0; i < heroes_.count(); ++i) {
    if (heroes_[i].aiDriven) decideFor(heroes_[i]);
  }
}

void ControlTowerAi::decideFor(HeroRecord& record) {
  Hero* hero = heroOf(record.hero);
  if (!hero) return;
  ControllerEnemyHeroAi* ai = aiOf(*hero);
  // Entry i of scratch belongs to objective i, so the two lists must have the same length before
  // any indexing below.
  if (record.scratch.count() != objectives_.count()) {
    record.scratch.clear();
    for (std::uint32_t i = 0; i < objectives_.count(); ++i) record.scratch.push(Scratch{});
  }
  std::fill(std::begin(record.scores), std::end(record.scores), 0.0f);
  std::fill(std::begin(record.best), std::end(record.best), -1);
  const ovn::math::Vector4 position = hero->getPosition();

  // Out of an area a special attack sweeps.
  const EnemyAreaManager* areas = EnemyAreaManager::getInstance();
  AreaGraphNode retreat;
  // If retreatArea finds nothing, the hero goes on to the normal scoring, where objectives in the
  // closed area are already inactive.
  if (alarm_ && areas && isAlarmArea(zoneArea(position)) && areas->retreatArea(position, camp_, retreat)) {
    if (ai) {
      route(*hero, *ai, retreat);
      ai->setEscort(kEscortSelf, hero);
    }
    record.scores[kOptionFallBack] = 1.0f;
    return;
  }

  const CharaStatus* status = hero->getStatus();
  const float maxHp = status ? status->getMaxHp() : 0.0f;
  // A hero without a maximum has no health to keep, not a ratio that is
  // not a number.
  const float health = maxHp > 0.0f ? status->getHp() / maxHp : 0.0f;
  // At least 1, since the record being scored is itself in heroes_; the divisions below depend on
  // that.
  const float heroCount = static_cast<float>(heroes_.count());
  const float pressure = static_cast<float>(countPressure(record)) / heroCount;
  for (std::uint32_t i = 0; i < objectives_.count(); ++i) {
    record.scratch[i].distanceSq = squaredDistance(position, objectives_[i].position);
  }

  // At 5% health this is 0.94, above the most a capture point can reach, 0.98 * 1 * 0.91 = 0.89,
  // so such a hero falls back whatever the objectives offer.
  if (health < 1.0f) record.scores[kOptionFallBack] = health_(health) * health_.weight;

  // A camp other than 0 or 1 has no opposing camp here, and -1 switches option 4 off.
  const std::int32_t otherCamp = camp_ == 0 ? 1 : camp_ == 1 ? 0 : -1;
  float best[3] = {0.0f, 0.0f, 0.0f};
  for (std::uint32_t i = 0; i < objectives_.count(); ++i) {
    const Objective& objective = objectives_[i];
    if (!objective.active) continue;
    Scratch& scratch = record.scratch[i];
    const float near = distance_(std::sqrt(scratch.distanceSq) / kDistanceScale) * distance_.weight;
    const auto crowdOf = [&](std::int32_t baseNumber) {
      scratch.count = countCommitted(record, objective, baseNumber);
      return crowd_(static_cast<float>(scratch.count) / heroCount) * crowd_.weight;
    };
    // Ties keep the first objective.
    const auto take = [&](std::int32_t slot, float score) {
      // An empty slot takes its first candidate even at score 0, so best can hold an objective
      // whose option still loses to keeping the order.
      if (record.best[slot] >= 0 && !(score > best[slot])) return;
      best[slot] = score;
      record.best[slot] = static_cast<std::int32_t>(i);
    };
    // An objective competes for one option at most; a neutral base with another base number
    // competes for none.
    if (objective.kind == kObjectiveCapturePoint) {
      scratch.score2 = near * crowdOf(kAnyBase);
      take(0, scratch.score2);
    } else if (objective.baseNumber == record.baseNumber && objective.camp == -1) {
      // Only heroes sharing the base number count as crowd here, because option 3 offers this base
      // to no others.
      scratch.score3 = pressure_(pressure) * pressure_.weight * crowdOf(objective.baseNumber) * near;
      take(1, scratch.score3);
    } else if (otherCamp != -1 && objective.camp == otherCamp) {
      scratch.score4 = pressure_(pressure) * pressure_.weight * crowdOf(kAnyBase) * near;
      take(2, scratch.score4);
    }
  }
  for (std::int32_t slot = 0; slot < 3; ++slot) {
    if (record.best[slot] >= 0) record.scores[kOptionCapture + slot] = best[slot] * optionFactors_[slot];
  }

  // The keep score stays 0, so keeping wins only when no other option is above 0. The strict
  // comparison gives ties to the lower option: 0.4 for both 2 and 3 chooses 2.
  std::int32_t chosen = kOptionKeep;
  for (std::int32_t option = 1; option < kOptionCount; ++option) {
    if (record.scores[option] > record.scores[chosen]) chosen = option;
  }
  if (chosen == kOptionKeep || !ai) return;
  if (chosen == kOptionFallBack) {
    const TerritoryManager* territory = TerritoryManager::instance();
    const auto home = static_cast<std::int32_t>(territory ? territory->getBaseArea(camp_) : 0u);
    route(*hero, *ai, AreaGraphNode{home, 0});
    ai->setEscort(kEscortSelf, hero);
    return;
  }
  // The index cannot be -1: options 2 to 4 get a score above 0 only when their slot holds an
  // objective.
  const Objective& objective = objectives_[static_cast<std::uint32_t>(record.best[chosen - kOptionCapture])];
  ActorBase* gadget = actorOf(objective.gadget);
  route(*hero, *ai, AreaGraphNode{objective.area, 0});
  if (chosen == kOptionCapture) {
    ai->setEscort(kEscortCapturePoint, gadget);
    ai->setEscortRadius(objective.radius, 0);
  } else {
    ai->setEscort(kEscortBase, gadget);
  }
}

void ControlTowerAi::route(const Hero& hero, ControllerEnemyHeroAi& ai, const AreaGraphNode& goal) const {
  AreaGraphNode start;
  start.id = zoneArea(hero.getPosition());
  // Outside the zones the route starts from a gate node instead, and gate = 1 marks the id as a
  // gate's, not an area's.
  if (start.id == -1) {
    const EnemyAreaManager* areas = EnemyAreaManager::getInstance();
    start.id = areas ? areas->findGateNode(hero.getPosition()) : -1;
    start.gate = 1;
    if (start.id == -1) return;
  }
  if (start == goal) return;
  ovn::SimpleVector<AreaGraphNode> path;
  // On failure the controller gets no new route, yet the callers still set the escort afterwards.
  if (!routeGraph_.shortestPath(start, goal, path) || path.count() == 0) return;
  ai.startRoute(goal.id, path);
}

// ---- Counts ---------------------------------------------------------------------------------

bool ControlTowerAi::isPlayerNear(const ActorBase& actor, const ovn::math::Vector4& point, float range) {
  return isPlayerActor(actor) && !towerIsDying(actor) && squaredDistance(actor.getPosition(), point) <= range * range;
}

std::uint32_t ControlTowerAi::countCommitted(const HeroRecord& hero, const Objective& objective,
                                             std::int32_t baseNumber) const {
  std::uint32_t count = 0;
  const void* gadget = objective.gadget.object();
  // A capture point of radius 10 counts the player up to 15 units away; a base uses a fixed
  // distance.
  const float reach = objective.kind == kObjectiveCapturePoint ? kCaptureReach * objective.radius : kBaseReach;
  for (std::uint32_t i = 0; i < heroes_.count(); ++i) {
    const HeroRecord& other = heroes_[i];
    if (&other == &hero || other.hero.object() == hero.hero.object()) continue;
    if (baseNumber != kAnyBase && other.baseNumber != baseNumber) continue;
    const Hero* actor = heroOf(other.hero);
    if (!actor) continue;
    if (other.aiDriven) {
      const ControllerEnemyHeroAi* ai = aiOf(*actor);
      // The test on gadget keeps an objective without an object from matching an escort without
      // one.
      if (ai && ai->isEscortActive() && gadget && ai->getEscortActor().object() == gadget) ++count;
    } else if (isPlayerNear(*actor, objective.position, reach)) {
      ++count;
    }
  }
  return count;
}

std::uint32_t ControlTowerAi::countPressure(const HeroRecord& hero) const {
  const Hero* scored = heroOf(hero.hero);
  const ControllerEnemyHeroAi* scoredAi = scored ? aiOf(*scored) : nullptr;
  const bool holdsCapturePoint = scoredAi && scoredAi->getEscortKind() == kEscortCapturePoint;
  std::uint32_t count = 0;
  for (std::uint32_t i = 0; i < heroes_.count(); ++i) {
    const HeroRecord& other = heroes_[i];
    if (&other == &hero || other.hero.object() == hero.hero.object()) continue;
    const Hero* actor = heroOf(other.hero);
    if (!actor) continue;
    if (other.aiDriven) {
      const ControllerEnemyHeroAi* ai = aiOf(*actor);
      // holdsCapturePoint describes the scored hero, not this one: when it is true, an AI-driven
      // hero with an active escort counts whatever it escorts, and otherwise none does.
      if (ai && ai->isEscortActive() && holdsCapturePoint) ++count;
      continue;
    }
    for (std::uint32_t o = 0; o < objectives_.count(); ++o) {
      const Objective& objective = objectives_[o];
      if (objective.kind != kObjectiveCapturePoint || !objective.active) continue;
      if (isPlayerNear(*actor, objective.position, kCaptureReach * objective.radius)) {
        ++count;
        // The reaches of two capture points may overlap, and the player must add only 1 to the
        // count.
        break;
      }
    }
  }
  return count;
}

}  // namespace vask
