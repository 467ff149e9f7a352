#include "game/rules/sp_chara_info.h"

#include <algorithm>

#include "engine/core/name_id.h"
#include "game/rules/territory_enemy_link.h"
#include "game/rules/territory_main_area.h"
#include "game/rules/territory_post.h"

namespace vask {

namespace {

using message::appendData;

constexpr std::int32_t kCodeActorPlace = 180012;
constexpr std::int32_t kCodeActorLeave = 180019;
constexpr std::int32_t kCodeActorHealth = 180025;
constexpr std::int32_t kCodeActorAppears = 180113;
constexpr std::int32_t kCodeAreaSummons = 200052;
constexpr std::int32_t kCodeEvent = 200097;
constexpr std::int32_t kCodeVisibility = 80028;
constexpr std::int32_t kAnswerRatio = 200147;
constexpr std::int32_t kAnswerWithdrawn = 200139;
constexpr float kThresholds[3] = {0.75f, 0.45f, 0.25f};

bool isShadowHeroNumber(std::int32_t n) { return n >= 290 && n <= 299; }
bool isHeroNumber(std::int32_t n) { return (n >= 1 && n <= 30) || isShadowHeroNumber(n); }

std::int32_t otherSide(std::int32_t side) {
  switch (side) {
    case 1: return 2;
    case 2: return 1;
    case 3: return 3;
    default: return 0;
  }
}

void postCharaId(std::int32_t code, std::uint32_t charaId) {
  appendData data;
  data.pushInt(static_cast<std::int32_t>(charaId));
  territory::post(code, data);
}

// The area reports its summons (200052 tag 2).
void postSummons(const TerritoryManager::MainAreaInfo* area) {
  if (!area) return;
  appendData data;
  data.pushInt(static_cast<std::int32_t>(area->id()));
  territory::post(kCodeAreaSummons, data, 2);
}

}  // namespace

std::uint32_t SpawnPointList::takeNext() {
  for (Entry& entry : points) {
    if (!entry.used) {
      entry.used = true;
      return entry.point;
    }
  }
  if (!cycle || points.count() == 0) return 0;
  for (Entry& entry : points) entry.used = false;
  points[0].used = true;
  return points[0].point;
}

SpCharaInfo::SpCharaInfo(const char* text) : charaId(ovn::crc32String(text)) { name.assignCStr(text); }

SpCharaInfo::~SpCharaInfo() = default;

void SpCharaInfo::setup(const char* text, std::int32_t number, std::int32_t side, bool isUncontrolled,
                        float travelTime) {
  name.assignCStr(text);
  charaNumber = number;
  camp = side;
  uncontrolled = isUncontrolled;
  if (isShadowHeroNumber(number)) {
    kind = 1;
  } else if (isHeroNumber(number) || number == 301 || number == 302) {
    kind = 0;
  } else {
    kind = 2;
  }
  appearCount = 1;
  hpRatio = 1.0f;
  floorRatio = 0.0f;
  behaviour.mode = side == 1 ? 4 : 6;
  respawnPending = false;
  if (travelTime > 0.0f) behaviour.travelValue = travelTime;
}

void SpCharaInfo::reset() {
  appearCount = 1;
  sightingSuppressed = false;
  if (uncontrolled) {
    behaviour.mode = -1;
  } else if (isHeroLike()) {
    if (camp == 1) {
      behaviour.mode = 4;
    } else if (camp == 2) {
      behaviour.mode = kind == 0 ? 6 : 3;
    } else {
      behaviour.mode = 0;
    }
  } else if (kind == 3 || kind == 4) {
    behaviour.mode = camp == 1 ? 1 : camp == 2 ? 2 : 0;
  }
  route.restTime = uncontrolled ? 0.0f : 5.0f;
}

void SpCharaInfo::onAppear(bool, std::uint32_t, std::uint32_t point) {
  if (isHeroLike() && area) {
    appendData data;
    data.pushInt(static_cast<std::int32_t>(charaId));
    data.pushInt(static_cast<std::int32_t>(area->id()));
    data.pushInt(static_cast<std::int32_t>(point));
    data.pushFloat(hpRatio);
    territory::post(kCodeActorAppears, data);
  }
  if (callValue != -1) postSummons(area);
}

void SpCharaInfo::onVanish(bool withEffect) {
  if (withEffect && isHeroLike()) {
    appendData data;
    data.pushInt(static_cast<std::int32_t>(charaId));
    data.pushInt(0);
    data.pushInt(0);
    data.pushBool(false);
    territory::post(kCodeActorPlace, data);
  }
  if (callValue != -1) postSummons(area);
}

void SpCharaInfo::appear(bool again, std::uint32_t fromArea, std::uint32_t point) {
  if (!area) return;
  if (isHeroLike()) area->meetOthers(this);
  if (area->isPlayerInArea()) raise(kEventWithPlayer, nullptr);
  area->markRecheck();
  raise(again ? kEventAppearedAgain : kEventAppeared, nullptr);
  onAppear(again, fromArea, point);
}

void SpCharaInfo::appearAtBattleStart() {
  if (!appearAtStart) return;
  appeared = true;
  hpRatio = 1.0f;
  previousRatio = 1.0f;
  aliveCount = appearCount;
  appear(true, 0, isHeroLike() ? nextSpawnPoint() : 0);
}

void SpCharaInfo::clearPresence() {
  aliveCount = 0;
  hpRatio = 0.0f;
  previousRatio = 0.0f;
  revived = false;
}

void SpCharaInfo::defeat(bool withEffect) {
  if (!isPresent()) return;
  clearPresence();
  defeated = true;
  defeatArg = true;
  gone = true;
  if (area && area->isPlayerInArea()) raise(kEventApartFromPlayer, nullptr);
  onVanish(withEffect);
  reportsVisibility = false;
  const SpCharaInfo* other = nullptr;
  if (area) {
    area->setRecheckCamp(camp);
    other = area->pickCharacter(otherSide(camp), false, true);
  }
  if (route.isMoving()) route.state = SpCharaRoute::kIdle;
  // A defeat mode outside 0-2 counts as 0.
  raise(kEventDefeated + (defeatMode >= 0 && defeatMode <= 2 ? defeatMode : 0), other);
}

void SpCharaInfo::withdraw() {
  if (!isPresent()) return;
  withdrawn = true;
  postCharaId(kCodeActorLeave, charaId);
  clearPresence();
  defeated = false;
  defeatArg = false;
  if (area && area->isPlayerInArea()) raise(kEventApartFromPlayer, nullptr);
  onVanish(false);
  raise(kEventWithdrew, nullptr);
  onWithdraw();
  if (TerritoryManager* manager = TerritoryManager::instance()) {
    appendData data;
    data.pushInt(static_cast<std::int32_t>(charaId));
    manager->answers().answer(kAnswerWithdrawn, data);
  }
}

void SpCharaInfo::thresholdPass(float oldRatio, float newRatio) {
  if (oldRatio == newRatio) return;
  for (std::int32_t i = 0; i < 3; ++i) {
    const float t = kThresholds[i];
    if (oldRatio > t && t >= newRatio) raise(kEventFellThrough75 + i, nullptr);
    if (oldRatio < t && t <= newRatio) raise(kEventRoseThrough75 + i, nullptr);
  }
  if (TerritoryManager* manager = TerritoryManager::instance()) {
    appendData data;
    data.pushInt(static_cast<std::int32_t>(charaId));
    data.pushFloat(newRatio);
    manager->answers().answer(kAnswerRatio, data);
  }
}

void SpCharaInfo::setHpRatio(float ratio) {
  hpRatio = std::max(ratio, floorRatio);
  thresholdPass(previousRatio, hpRatio);
  if (hpRatio != previousRatio) raise(kEventRatioChanged, nullptr);
  previousRatio = hpRatio;
}

bool SpCharaInfo::decay(float amount) {
  if (hpRatio > decayTarget) {
    const float before = hpRatio;
    hpRatio = std::max(std::max(hpRatio - amount, decayTarget), floorRatio);
    thresholdPass(before, hpRatio);
    if (hpRatio != before) raise(kEventRatioChanged, nullptr);
    previousRatio = hpRatio;
    if (hpRatio <= floorRatio) {
      defeat(true);
      if (TerritoryEnemyLink* link = TerritoryEnemyLink::installed(); link && area) link->refreshArea(area->id());
    }
  }
  return hpRatio > floorRatio;
}

void SpCharaInfo::reachFloor() {
  postCharaId(kCodeActorLeave, charaId);
  defeat(false);
  floorHandled = true;
}

void SpCharaInfo::postVisibility() {
  appendData data;
  data.pushInt(static_cast<std::int32_t>(charaId));
  data.bools.push(visibility);
  territory::post(kCodeVisibility, data);
  visibilitySent = visibility;
}

void SpCharaInfo::postHpRatio() const {
  appendData data;
  data.pushInt(static_cast<std::int32_t>(charaId));
  data.pushFloat(hpRatio);
  data.pushBool(kind < 3);
  territory::post(kCodeActorHealth, data);
}

void SpCharaInfo::raise(std::int32_t eventKind, const SpCharaInfo* other) {
  if (!area) return;
  const TerritoryManager& manager = area->manager();
  appendData data;
  data.pushInt(eventKind);
  data.pushInt(static_cast<std::int32_t>(area->id()));
  data.pushInt(area->index());
  data.pushInt(static_cast<std::int32_t>(charaId));
  data.pushInt(other ? static_cast<std::int32_t>(other->charaId) : 0);
  data.intsB.push(area->getOwner());
  data.intsB.push(charaNumber);
  data.intsB.push(camp);
  data.intsB.push(other ? other->charaNumber : -1);
  data.intsB.push(other ? other->camp : -1);
  std::int32_t destinationOwner = -1;
  if (route.isMoving()) {
    if (const MainAreaInfo* destination = manager.findMainArea(route.destination)) {
      destinationOwner = destination->getOwner();
    }
  }
  data.intsB.push(destinationOwner);
  data.pushFloat(hpRatio);
  data.pushFloat(other ? other->hpRatio : 0.0f);
  data.pushBool(area->isPlayerInArea());
  data.pushBool(area->isFightRunning());
  data.pushBool(false);  // watched targets come with the notices
  data.pushBool(!manager.isStarted());
  data.pushBool(uncontrolled);
  data.pushBool(manager.sideOneHoldsAll());
  data.pushBool(area->markFlag());
  territory::post(kCodeEvent, data);
}

std::uint32_t SpCharaInfo::nextSpawnPoint() {
  if (const std::uint32_t own = spawnPoints.takeNext()) return own;
  return area ? area->spawnPoints().takeNext() : 0;
}

}  // namespace vask
