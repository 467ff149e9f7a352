// Which areas and sub-areas the heroes stand in, what that wakes on the
// enemy side, and which spawn points around the player new enemies use.
#include <cmath>
#include <limits>

#include "game/actor/actor_add_effect.h"
#include "game/actor/actor_geometry.h"
#include "game/actor/actor_manager.h"
#include "game/camera/camera_controller.h"
#include "game/enemy/area/enemy_area_manager.h"
#include "game/enemy/manager/enemy_manager.h"
#include "game/net/net_task.h"
#include "game/stage/game_task.h"

namespace vask {

namespace {

// The player's status effect the territory and the event stop take away.
constexpr std::int32_t kTerritoryEffectKind = 5;

float areaTrackingHorizontalDistanceSq(const ovn::math::Vector4& a, const ovn::math::Vector4& b) {
  const float dx = a.x - b.x;
  const float dz = a.z - b.z;
  return dx * dx + dz * dz;
}

// A polygon without vertices encloses nothing here.
bool areaTrackingPolygonHolds(const ovn::SimpleVector<ovn::math::Vector4>& vertices, const ovn::math::Vector4& point) {
  return vertices.count() > 0 && isPointInConvexPolygonXZ(vertices, point);
}

ActorBase* areaTrackingPlayerActor() {
  GameTask* game = GameTask::getInstance();
  return game ? dynamic_cast<ActorBase*>(game->getPlayer()) : nullptr;
}

bool isTrackedHero(const ActorBase& hero, const ActorBase* player, bool online) {
  if (!online) return hero.hasActorFlag(ActorBase::kActorPlayer);
  return &hero == player || hero.getNetIndex() != -1;
}

// A hero's class word has bit 0; a hero is not ready until its flag 0x20.
bool isNotReady(const ActorBase& actor) {
  return (actor.getClassBits() & 0x1) != 0 && !actor.hasActorFlag(0x20);
}

struct TrackedHero {
  ActorBase* hero = nullptr;
  std::int32_t oldArea = -1;
  std::uint32_t oldMask = 0;
};

struct RankEntry {
  EnemySpawnPoint* point = nullptr;
  float distanceSq = std::numeric_limits<float>::max();
};

// Both the length of each bucket and the number of points marked in all, so one bucket alone can
// fill the whole choice.
constexpr std::int32_t kRankSize = 9;

// Sorted by distance; a point not nearer than the last entry is dropped
// and equals go after the entries they tie with.
void insertRanked(RankEntry (&bucket)[kRankSize], EnemySpawnPoint* point, float distanceSq) {
  // A distance of 9 put into 4, 9, 16 lands at index 2 and moves 16 on to 3; whatever stood in the
  // last entry falls out.
  std::int32_t at = 0;
  while (at < kRankSize && !(distanceSq < bucket[at].distanceSq)) ++at;
  if (at == kRankSize) return;
  for (std::int32_t i = kRankSize - 1; i > at; --i) bucket[i] = bucket[i - 1];
  bucket[at] = RankEntry{point, distanceSq};
}

}  // namespace

// Works out afresh which sub-areas hold one hero and writes the result to both sides: area id and
// mask on the hero, marks on the sub-areas. The player's pass also decides attackable; another
// hero's pass sets heroHasEntered and doesn't clear it. trackHeroes must save the hero's old id
// and mask before the call.
void EnemyAreaManager::trackHero(ActorBase& hero, bool isPlayer) {
  // hold() adds bits to the mask it finds, so without this reset the sub-areas of the last frame
  // would stay in it.
  hero.setArea(-1, 0);
  const ovn::math::Vector4& position = hero.getPosition();
  for (AreaEntry& entry : areas_) {
    EnemyArea* area = entry.area;
    for (const EnemySubAreaList::Entry& listed : area->subAreaList.entries()) {
      EnemySubArea& subArea = *listed.subArea;
      const std::uint32_t bit = 1u << listed.index;
      std::uint32_t word = subArea.triggerWord;
      bool held = false;
      bool attackable = false;
      auto hold = [&] {
        hero.setArea(entry.areaId, hero.getAreaMask() | bit);
        held = true;
      };
      for (const RangeCircle& circle : subArea.rangeCircles) {
        if (areaTrackingHorizontalDistanceSq(position, circle.centre) >= circle.radius * circle.radius) continue;
        hold();
        // A shoot-only range holds the player but doesn't make the sub-area attackable, so the
        // loop goes on looking for one that does; the first one found ends the search, polygons
        // included.
        if (isPlayer && circle.type != RANGE_SHOOT_ONLY) {
          attackable = true;
          break;
        }
      }
      if (!attackable) {
        for (const RangePolygon& polygon : subArea.rangePolygons) {
          if (!areaTrackingPolygonHolds(polygon.vertices, position)) continue;
          hold();
          if (isPlayer && polygon.type != RANGE_SHOOT_ONLY) {
            attackable = true;
            break;
          }
        }
      }
      if (isPlayer) {
        subArea.playerInside = held ? 1 : 0;
        subArea.attackable = attackable ? 1 : 0;
      } else if (held) {
        subArea.heroHasEntered = 1;
      }
      if (held) area->heroInside = true;

      subArea.triggerValue = 0;
      auto trigger = [&](std::int32_t triggerBit, std::int64_t value) {
        if (triggerBit < 0 || triggerBit > 31) return;
        word |= 1u << triggerBit;
        if (triggerBit == 0) subArea.triggerValue = value;
      };
      for (const TriggerCircle& circle : subArea.triggerCircles) {
        if (areaTrackingHorizontalDistanceSq(position, circle.centre) < circle.radius * circle.radius) {
          trigger(circle.bit, circle.value);
        }
      }
      for (const TriggerPolygon& polygon : subArea.triggerPolygons) {
        if (areaTrackingPolygonHolds(polygon.vertices, position)) trigger(polygon.bit, polygon.value);
      }
      if ((word ^ subArea.triggerWord) & 0x1) subArea.triggerWord ^= 0x1;
    }
  }
}

// Runs in a fixed order: age the areas' marks, place the heroes, then let the enemies react to the
// heroes whose area or mask changed. The reactions and the spawn requests depend on a player with
// class bit 0; the marks are kept up without one.
void EnemyAreaManager::trackHeroes() {
  ActorManager* actors = ActorManager::getInstance();
  if (!actors) return;
  for (AreaEntry& entry : areas_) {
    // Copied before the clearing, as trackHero sets heroInside but doesn't clear it.
    entry.area->heroInsideLastFrame = entry.area->heroInside;
    entry.area->heroInside = false;
  }
  ActorBase* player = areaTrackingPlayerActor();
  const bool online = NetTask::isOnlineActive();
  ovn::SimpleVector<TrackedHero> tracked;
  const std::int32_t heroCount = actors->getActorCount(ActorBase::kCategoryHero);
  for (std::int32_t i = 0; i < heroCount; ++i) {
    ActorBase* hero = actors->getActor(ActorBase::kCategoryHero, i, true);
    if (!hero || !hero->isActorActive() || !isTrackedHero(*hero, player, online)) continue;
    // The old id and mask are read before trackHero wipes them; the comparison further down needs
    // them.
    tracked.push(TrackedHero{hero, hero->getAreaId(), hero->getAreaMask()});
    trackHero(*hero, hero == player);
  }

  if (!player || (player->getClassBits() & 0x1) == 0) return;
  EnemyManager* enemies = EnemyManager::getInstance();
  ActorAddEffect* effects = ActorAddEffect::getInstance();
  // While the event stop holds and the player stands in an area, only the effect is removed: no
  // timers, no target releases and no spawn requests.
  if (enemies && enemies->isEventStop() && player->getAreaId() != -1) {
    if (effects) effects->removeFor(player, kTerritoryEffectKind, 0, false);
    return;
  }
  bool anyChanged = false;
  for (const TrackedHero& record : tracked) {
    ActorBase& hero = *record.hero;
    const std::int32_t area = hero.getAreaId();
    const std::uint32_t mask = hero.getAreaMask();
    // A move between areas with the same mask scales no unit's hit points:
    // the enemies apply no unit HP scale.
    if (area == record.oldArea && mask == record.oldMask) continue;
    anyChanged = true;
    if (enemies) {
      enemies->releaseTarget(record.oldArea, &hero);
      enemies->startEngageTimers(area, mask, &hero, false);
      enemies->armSpawnRequests(area, static_cast<std::int32_t>(mask), true);
    }
    if (area != record.oldArea && area != -1) snapWayPointsToGround(area);
  }
  if (anyChanged && enemies) {
    for (AreaEntry& entry : areas_) {
      // An area is skipped while any tracked hero is in it. In an empty one, a sub-area marked by
      // heroHasEntered keeps its timers too.
      if (entry.area->heroInside) continue;
      for (const EnemySubAreaList::Entry& listed : entry.area->subAreaList.entries()) {
        const EnemySubArea& subArea = *listed.subArea;
        if (subArea.playerInside || subArea.heroHasEntered) continue;
        enemies->stopEngageTimers(entry.areaId, 1u << listed.index);
      }
    }
  }
  // The player's territory effect (kind 5) goes only with the event stop
  // above: the territory keeps no entry check for the player's area.
  if (!player->isActorActive()) return;
  if (EnemyArea* area = findArea(player->getAreaId())) {
    for (const EnemySubAreaList::Entry& listed : area->subAreaList.entries()) {
      EnemySubArea& subArea = *listed.subArea;
      if (subArea.spawnRequests.count() == 0) continue;
      // The free places: with a limit of 3 and a count of 1, up to 2 requests are taken. A full or
      // overfull sub-area gives 0 or less and takes none.
      for (std::int32_t open = subArea.targetExistLimit - subArea.targetCount; open > 0; --open) {
        SpawnRequest* request = takeSpawnRequest(player->getAreaId(), 1u << listed.index);
        if (!request) break;
        request->taken = 1;
      }
    }
  }
}

// Marks at most 9 spawn points of the player's sub-area as usable. Each enabled point goes into
// one of four buckets, sorted by distance, and the buckets are emptied in the order front, side,
// far, near. When it leaves early for want of a sub-area or a ready player, the old marks stay.
void EnemyAreaManager::rankSpawnPoints() {
  EnemySubArea* subArea = findPlayerSubArea();
  if (!subArea) return;
  const ActorBase* player = areaTrackingPlayerActor();
  if (!player || isNotReady(*player)) return;

  const ovn::math::Vector4& position = player->getPosition();
  ovn::math::Vector4 facing = player->getForward();
  if (const CameraController* camera = CameraController::getInstance()) facing = camera->getViewDirection(0);
  // Height is left out. A view straight up or down has no horizontal length, and fx and fz become
  // 0; each dot is then 0 and no point counts as in front.
  const float facingLength = std::sqrt(facing.x * facing.x + facing.z * facing.z);
  const float fx = facingLength > 0.0f ? facing.x / facingLength : 0.0f;
  const float fz = facingLength > 0.0f ? facing.z / facingLength : 0.0f;

  enum Bucket { kFront = 0, kSide = 1, kFar = 2, kNear = 3, kBucketCount = 4 };
  RankEntry buckets[kBucketCount][kRankSize];
  for (EnemySpawnPoint& point : subArea->spawnPoints) {
    if (point.disabled) continue;
    point.usable = 0;
    const float d = areaTrackingHorizontalDistanceSq(point.position, position);
    std::int32_t bucket = kNear;
    if (!(d < 100.0f)) {
      const float length = std::sqrt(d);
      // length is at least 10 here, so the division never meets a 0. 0.5 is the cosine of 60
      // degrees: a point within 60 degrees of the view is ahead, the rest to the side.
      const float dot = ((point.position.x - position.x) * fx + (point.position.z - position.z) * fz) / length;
      if (dot >= 0.5f) {
        // The limits are squared: a point 21 units off has d = 441, which is still front when
        // ahead but far when to the side.
        bucket = d > 640.0f ? kFar : kFront;
      } else {
        bucket = d > 400.0f ? kFar : kSide;
      }
    }
    insertRanked(buckets[bucket], &point, d);
  }
  std::int32_t marked = 0;
  for (auto& bucket : buckets) {
    for (RankEntry& entry : bucket) {
      // With 5 front, 3 side and 4 far points, the nearest far one is the ninth and the near ones
      // get nothing.
      if (marked == kRankSize) return;
      if (!entry.point) continue;
      entry.point->usable = 1;
      ++marked;
    }
  }
}

}  // namespace vask
