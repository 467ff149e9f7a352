/*
 * Holds the territory state of one character and turns its changes into posted messages and
 * answers. Orders arrive in onMessage and time in update. Both end in a few transitions, such as
 * appear, defeat, withdraw and vanish, which set the presence fields before they notify anyone.
 * Events go out through raise, which reads area, hpRatio and route at the time of the call, so the
 * order of assignments around it decides what receivers are told. Health changes pass through
 * thresholdPass, which can also end an escort. The summon variant at the end replaces the appear
 * and vanish hooks and adds its own reactions to area changes.
 */
#include "game/rules/sp_chara_info.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "engine/core/name_id.h"
#include "engine/online/matching.h"
#include "game/database/minion_param.h"
#include "game/net/net_matching.h"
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
// The same number as kCodeOtherEvent, so the events that raise posts are the ones onMessage hands
// to onOtherCharaEvent.
constexpr std::int32_t kSpCharaInfoCodeEvent = 200097;
constexpr std::int32_t kCodeVisibility = 80028;
constexpr std::int32_t kAnswerRatio = 200147;
constexpr std::int32_t kAnswerWithdrawn = 200139;
constexpr std::int32_t kAnswerDefeatSeen = 200125;
constexpr std::int32_t kAnswerDefeated = 200127;
constexpr std::int32_t kAnswerDefeatAny = 200135;
constexpr std::int32_t kAnswerDefeatCount = 200141;
constexpr std::int32_t kAnswerUnitAnswered = 200145;
constexpr std::int32_t kAnswerAreaNotice = 200110;
constexpr std::int32_t kAnswerTogether = 200121;
constexpr std::int32_t kAnswerEscortEnded = 200073;
constexpr std::int32_t kAnswerEscortReleased = 200075;
constexpr std::int32_t kAnswerEscortAreaLost = 200077;
constexpr std::int32_t kCodeEscortStarted = 200078;
constexpr std::int32_t kSpCharaInfoCodeEscortEnded = 200079;
constexpr std::int32_t kCodeEscortCleared = 200071;
constexpr std::int32_t kCodeEscortIdle = 200015;
constexpr std::int32_t kCodeSuccessor = 200030;
constexpr std::int32_t kCodeFloorEnd = 200080;
constexpr std::int32_t kCodeScriptValue = 100029;
constexpr std::int32_t kAnswerStandsIn = 200123;
constexpr std::int32_t kAnswerMet = 200131;
constexpr std::int32_t kAnswerAppearedIn = 200133;
constexpr std::int32_t kCodeActorFloor = 180020;
constexpr std::int32_t kCodeActorAtPosition = 220025;
constexpr std::int32_t kCodeAreaRequest = 220027;
constexpr std::int32_t kCodePresenceCleared = 80022;
constexpr std::int32_t kCodeRespawned = 80023;
constexpr std::int32_t kCodeFollowerWithdraws = 200014;
constexpr std::int32_t kCodeTakeOut = 200017;
constexpr std::int32_t kCodeAreaNotice = 40070;
constexpr std::int32_t kCodeOtherEvent = 200097;
// Ordered from high to low because thresholdPass adds the index to kEventFellThrough75 and
// kEventRoseThrough75; the event numbers must stay consecutive in the same order.
constexpr float kThresholds[3] = {0.75f, 0.45f, 0.25f};

bool isShadowHeroNumber(std::int32_t n) { return n >= 290 && n <= 299; }
bool isHeroNumber(std::int32_t n) { return (n >= 1 && n <= 30) || isShadowHeroNumber(n); }

// Side 3 is its own opposite, and a value outside 1 to 3 gives 0.
std::int32_t otherSide(std::int32_t side) {
  switch (side) {
    case 1: return 2;
    case 2: return 1;
    case 3: return 3;
    default: return 0;
  }
}

std::uint32_t spCharaInfoU32(std::int32_t v) { return static_cast<std::uint32_t>(v); }
std::int32_t i32(std::uint32_t v) { return static_cast<std::int32_t>(v); }

// Without a territory manager the answer is dropped.
void answer(std::int32_t code, const appendData& data) {
  if (TerritoryManager* manager = TerritoryManager::instance()) manager->answers().answer(code, data);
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

// Hands out unused points in list order and marks them. With points A and B and cycle set, calls
// give A, B, A, B; without cycle they give A, B, then 0. An empty list gives 0 in both cases,
// which nextSpawnPoint takes as the cue to ask the area.
std::uint32_t SpawnPointList::takeNext() {
  for (Entry& entry : points) {
    if (!entry.used) {
      entry.used = true;
      return entry.point;
    }
  }
  if (!cycle || points.count() == 0) return 0;
  for (Entry& entry : points) entry.used = false;
  // The first point is handed out by this same call, so it must be marked again after the reset,
  // or the next call would repeat it.
  points[0].used = true;
  return points[0].point;
}

// The id is the CRC-32 of the text given here. setup and setupFromTable replace name later but
// leave charaId and escort.ownId as they are.
SpCharaInfo::SpCharaInfo(const char* text) : charaId(ovn::crc32String(text)) {
  name.assignCStr(text);
  escort.ownId = charaId;
}

SpCharaInfo::~SpCharaInfo() = default;

void SpCharaInfo::setup(const char* text, std::int32_t number, std::int32_t side, bool isUncontrolled,
                        float travelTime) {
  name.assignCStr(text);
  charaNumber = number;
  camp = side;
  uncontrolled = isUncontrolled;
  // Tested before isHeroNumber, which accepts 290 to 299 as well; in the other order these numbers
  // would get kind 0 instead of 1.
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
  // A travel time of zero or less keeps the value already in behaviour.
  if (travelTime > 0.0f) behaviour.travelValue = travelTime;
}

// The result points either at the table's text or into the caller's buffer, so buffer must live as
// long as the result is used. With no unit name, no sector text, sub area 3 and number 605, the
// built name is "0:3 chara_id:605".
const char* SpCharaInfo::tableName(const MinionSectorTable& table, std::int32_t row, std::int32_t number,
                                   char (&buffer)[64]) {
  const char* text = table.cellText(MinionSectorTable::kUnitName, row);
  if (text && text[0] != '\0') return text;
  const char* sector = table.cellText(MinionSectorTable::kSectorId, row);
  std::int32_t subArea = 0;
  table.cellInt(MinionSectorTable::kSubArea, row, &subArea);
  std::snprintf(buffer, sizeof(buffer), "%x:%d chara_id:%d", sector ? ovn::crc32String(sector) : 0u, subArea, number);
  return buffer;
}

void SpCharaInfo::setupFromTable(std::int32_t type, std::int32_t number, std::int32_t spawnValue,
                                 const MinionSectorTable& table, std::int32_t row) {
  // Type 4 gives kind 3 even for a hero number. For other types a hero number gives 0, including
  // 290 to 299, which setup would make kind 1; 605 gives 4 and the rest 3.
  if (type == 4) {
    kind = 3;
  } else {
    kind = isHeroNumber(number) ? 0 : number == 605 ? 4 : 3;
  }
  camp = type == 2 ? 1 : 2;
  charaNumber = number;
  char buffer[64];
  name.assignCStr(tableName(table, row, number, buffer));
  // A mark is set only by a cell holding 1.
  auto mark = [&table, row](MinionSectorTable::Column column) {
    std::int32_t value = 0;
    return table.cellInt(column, row, &value) && value == 1;
  };
  appearOnce = mark(MinionSectorTable::kOnetimeAppear);
  alwaysActive = mark(MinionSectorTable::kMustSpawn);
  respawnPending = mark(MinionSectorTable::kNoSpawn);
  // A missing cell leaves label as it was, and a text longer than label is cut to fit with its
  // terminator.
  if (const char* text = table.cellText(MinionSectorTable::kHpTextId1, row)) {
    std::snprintf(label, sizeof(label), "%s", text);
  }
  unitMark8 = type == 8;
  unitMark9 = type == 9;
  tableValue = spawnValue;
}

// Restores the starting behaviour without touching health or presence. The uncontrolled test comes
// first, so such a character gets mode -1 and no rest time whatever its kind or camp. A character
// that matches none of the branches keeps its mode.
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
  // A requested position replaces the normal appearance: only 220025 goes out, with neither the
  // appear message nor the area's summons. The request is not consumed here; it lasts until
  // clearRequestedPosition.
  if (positionRequested) {
    appendData data;
    data.pushInt(i32(charaId));
    data.pushVector(requestedPosition);
    territory::post(kCodeActorAtPosition, data);
    return;
  }
  if (isHeroLike() && area) {
    appendData data;
    data.pushInt(static_cast<std::int32_t>(charaId));
    data.pushInt(static_cast<std::int32_t>(area->id()));
    data.pushInt(static_cast<std::int32_t>(point));
    data.pushFloat(hpRatio);
    territory::post(kCodeActorAppears, data);
  }
  // A callValue of -1 means the area's summons are not reported for this character.
  if (callValue != -1) postSummons(area);
}

// Shown callers run clearPresence first, so whoever reacts to these posts finds the character
// already absent. Area and point are sent as 0 to take the actor out, where placeActor sends the
// real area id.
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

// Announces a character that is already marked present: first the sighting, then meetings and area
// reactions, then the appear event, and last the onAppear hook. The events carry hpRatio, so a
// caller that wants full health must set it before calling.
void SpCharaInfo::appear(bool again, std::uint32_t fromArea, std::uint32_t point) {
  if (!area) return;
  // Sets only seenByPlayer; sightingReported stays untouched, so firstSighting can still return
  // true later.
  if (!sightingSuppressed && isPresent() && area->isPlayerInArea() && !TerritoryManager::isPlayerSightingBlocked()) {
    seenByPlayer = true;
  }
  if (isHeroLike()) area->meetOthers(this);
  if (area->isPlayerInArea()) raise(kEventWithPlayer, nullptr);
  if (isHeroLike()) {
    const std::int32_t owner = area->getOwner();
    const bool underAttack = area->isFightRunning();
    // In an area of its own camp a character reports only a running fight; the taking logic below
    // is for areas held by someone else.
    if (owner == camp) {
      if (isControllable() && underAttack) raise(kEventUnderAttack, nullptr);
    } else if (isControllable()) {
      if (underAttack) {
        raise(kEventUnderAttack, nullptr);
      } else {
        // An escort never takes the area; on a contested area only the
        // other characters do; otherwise all but side 1 entering a side-2
        // area.
        const bool takes = hasEscort() ? false : area->markFlag() ? kind == 2 : (owner != 2 || camp != 1);
        area->reactToIntruder(*this, takes);
      }
      // Raised whether or not a fight was running and even when takes was false. The other
      // character is picked from the owner's side.
      raise(kEventStartsTaking, area->pickCharacter(owner, false, false));
    }
  }
  area->markRecheck();
  raise(again ? kEventAppearedAgain : kEventAppeared, nullptr);
  onAppear(again, fromArea, point);
}

void SpCharaInfo::onHandOverArrived(std::uint32_t fromArea, std::uint32_t) {
  // The route is told of the arrival before the events are raised, because raise adds the owner of
  // the destination while the route is moving.
  route.onArrived();
  raise(kEventHandedOver, nullptr);
  appear(false, fromArea, nextSpawnPoint());
  // Lets update post the area notice again for the area just reached.
  noticeSent = false;
}

// Returns true once: sightingReported then blocks later calls. force skips only the player's
// sighting block, not the suppression flag or the presence and area checks.
bool SpCharaInfo::firstSighting(bool force) {
  if (sightingSuppressed || sightingReported) return false;
  if (!force && TerritoryManager::isPlayerSightingBlocked()) return false;
  if (!isPresent() || !area || !area->isPlayerInArea()) return false;
  sightingReported = true;
  seenByPlayer = true;
  return true;
}

bool SpCharaInfo::isActiveInArea() const {
  if (!area) return false;
  // A revived or alwaysActive character counts as active without looking at the area's gauge.
  return revived || alwaysActive || area->gaugeFullForCharacters();
}

// Passing again as true raises kEventAppearedAgain, which offerPresence ignores and to which
// onOtherCharaEvent does not react. Setting appeared means a character with appearOnce is refused
// by a later appearNow.
void SpCharaInfo::appearAtBattleStart() {
  if (!appearAtStart) return;
  appeared = true;
  hpRatio = 1.0f;
  previousRatio = 1.0f;
  aliveCount = appearCount;
  appear(true, 0, isHeroLike() ? nextSpawnPoint() : 0);
}

// Both ratios drop together, so the fall to zero raises no threshold events. The defeated and
// withdrawn flags are left to the caller, since they tell why the character went.
void SpCharaInfo::clearPresence() {
  aliveCount = 0;
  hpRatio = 0.0f;
  previousRatio = 0.0f;
  revived = false;
}

// Full defeat, with events, answers, escort release and defeat count. Presence goes first, so the
// events carry a ratio of 0. endFloor comes last because it resets defeatMode, which selects the
// defeat event raised here.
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
  // The route goes idle before the defeat event, which would otherwise describe a journey still
  // under way.
  if (route.isMoving()) {
    route.state = SpCharaRoute::kIdle;
    route.stepIndex = 0;
  }
  if (attackTimer.active) {
    attackTimer.active = false;
    raise(kEventAttackStopped, nullptr);
  }
  // A defeat mode outside 0-2 counts as 0.
  raise(kEventDefeated + (defeatMode >= 0 && defeatMode <= 2 ? defeatMode : 0), other);
  if (visibility == 0) answerDefeat();
  // Undoes what startEscort changed in decay, withdrawal and behaviour factors before the escort
  // itself is released.
  if (hasEscort()) {
    decayTarget = 0.0f;
    withdrawOnOwnArea = false;
    behaviour.factorA = behaviour.factorB = 1.0f;
    releaseEscort(true);
  }
  if (floorRatio > 0.0f) setFloor(0.0f);
  // Counts only defeats on side 2 of kinds other than 2. The player's id is sent only if the
  // player stands in the area, else 0.
  if (camp == 2 && kind != 2) {
    if (TerritoryManager* manager = TerritoryManager::instance()) {
      const std::int32_t total = manager->addDefeat(kind);
      appendData data;
      data.pushInt(total);
      data.pushInt(area && area->isPlayerInArea() ? i32(TerritoryManager::playerCharaId()) : 0);
      manager->answers().answer(kAnswerDefeatCount, data);
    }
  }
  endFloor();
}

// One payload goes out under three codes, so changing its layout affects all three answers. The
// first integer is the player's id, or 0 when the player is elsewhere.
void SpCharaInfo::answerDefeat() {
  appendData data;
  data.pushInt(area && area->isPlayerInArea() ? i32(TerritoryManager::playerCharaId()) : 0);
  data.pushInt(i32(charaId));
  data.intsB.push(charaNumber);
  answer(kAnswerDefeatSeen, data);
  answer(kAnswerDefeated, data);
  answer(kAnswerDefeatAny, data);
}

// Removes the character without the defeat event, defeat answers, count or escort release that
// defeat brings. The flags are written even when it was already absent; the result tells whether
// it was present.
bool SpCharaInfo::kill(bool withEffect, bool markDefeated) {
  const bool wasPresent = isPresent();
  defeated = markDefeated;
  defeatArg = markDefeated;
  if (markDefeated) gone = true;
  clearPresence();
  if (wasPresent) {
    if (area && area->isPlayerInArea()) raise(kEventApartFromPlayer, nullptr);
    onVanish(withEffect);
  }
  return wasPresent;
}

void SpCharaInfo::retire(bool withEffect) {
  const bool wasPresent = isPresent();
  clearPresence();
  if (wasPresent) {
    if (area && area->isPlayerInArea()) raise(kEventApartFromPlayer, nullptr);
    onVanish(withEffect);
  }
  // Raised even if the character was already absent, and before the route is emptied.
  raise(kEventRetired, nullptr);
  route.steps.clear();
  route.stepIndex = 0;
  route.extraSteps.clear();
  route.extraIndex = 0;
  if (route.isMoving()) route.stop();
}

// Clears the defeat flags so the removal does not read as a defeat. 80022 is posted even when
// nothing was present.
void SpCharaInfo::vanish(bool withEffect) {
  if (isPresent()) {
    clearPresence();
    defeated = false;
    defeatArg = false;
    if (area && area->isPlayerInArea()) raise(kEventApartFromPlayer, nullptr);
    onVanish(withEffect);
  }
  postCharaId(kCodePresenceCleared, charaId);
}

// Fails only for a character with appearOnce that has appeared before. If it is already present,
// its count and optionally its health are refilled without a new appearance. Without fullHealth
// the ratio stays as it is.
bool SpCharaInfo::appearNow(bool fullHealth) {
  if (appearOnce && appeared) return false;
  const bool wasPresent = isPresent();
  appeared = true;
  defeated = false;
  defeatArg = false;
  withdrawn = false;
  aliveCount = appearCount;
  if (fullHealth) {
    hpRatio = 1.0f;
    previousRatio = 1.0f;
  }
  // Kinds above 2 pass point 0 and so use up no spawn point. An appearCount of 0 brings nobody in.
  if (!wasPresent && aliveCount > 0) appear(false, 0, kind > 2 ? 0 : nextSpawnPoint());
  return true;
}

void SpCharaInfo::respawnIfAbsent() {
  // Cleared even if nothing appears below, so a later 200027 does nothing for this character.
  respawnPending = false;
  if (!isPresent() && !(appearOnce && appeared)) {
    appeared = true;
    defeated = false;
    defeatArg = false;
    withdrawn = false;
    hpRatio = 1.0f;
    previousRatio = 1.0f;
    aliveCount = appearCount;
    if (aliveCount > 0) appear(false, 0, kind > 2 ? 0 : nextSpawnPoint());
  }
  // The unit woken by the respawn refills to its sector's target.
  TerritoryManager::syncSector(*this);
  // Sent whether or not the character was absent, so receivers cannot take it as proof of a new
  // appearance.
  postCharaId(kCodeRespawned, charaId);
}

void SpCharaInfo::revive() {
  if (isPresent()) {
    // A present character without health returns to at least 1.0; a floor of 0.3 still gives 1.0.
    // previousRatio moves along, so no threshold event results.
    if (hpRatio <= 0.0f) hpRatio = previousRatio = std::max(floorRatio, 1.0f);
  } else if (!(appearOnce && appeared)) {
    appeared = true;
    defeated = false;
    defeatArg = false;
    withdrawn = false;
    hpRatio = 1.0f;
    aliveCount = appearCount;
    appear(false, 0, kind > 2 ? 0 : nextSpawnPoint());
  }
  // Set last and in every case, even for a character with appearOnce that stays absent. It keeps
  // isActiveInArea true wherever there is an area, until clearPresence drops it.
  revived = true;
}

// A negative ratio freezes the floor at the current health: with hpRatio 0.6, setFloor(-1) gives a
// floor of 0.6. setHpRatio stops at the floor, while decay treats reaching it as a defeat.
void SpCharaInfo::setFloor(float ratio) {
  floorRatio = ratio < 0.0f ? hpRatio : ratio;
  appendData data;
  data.pushInt(i32(charaId));
  data.pushFloat(floorRatio);
  territory::post(kCodeActorFloor, data);
}

void SpCharaInfo::setFloorWithMode(std::int32_t mode, float ratio) {
  setFloor(ratio);
  defeatMode = mode;
  // Opens the floor for handling again, since reachFloor leaves floorHandled set.
  floorHandled = false;
}

// Lifts the floor only if a defeat mode was set; a floor from plain setFloor stays in force.
void SpCharaInfo::endFloor() {
  if (defeatMode != 0) {
    floorRatio = 0.0f;
    appendData data;
    data.pushInt(i32(charaId));
    data.pushFloat(0.0f);
    territory::post(kCodeActorFloor, data);
    defeatMode = 0;
  }
  floorHandled = false;
}

void SpCharaInfo::placeActor() const {
  if (!area) return;
  appendData data;
  data.pushInt(i32(charaId));
  data.pushInt(i32(area->id()));
  data.pushInt(i32(requestedPoint));
  data.pushBool(false);
  data.pushFloat(hpRatio);
  territory::post(kCodeActorPlace, data);
}

void SpCharaInfo::setRequestedPosition(const ovn::math::Vector4& position, std::uint32_t point) {
  requestedPosition = position;
  requestedPoint = point;
  // A separate flag is needed because the zero vector is itself a valid position to request.
  positionRequested = true;
}

void SpCharaInfo::clearRequestedPosition() {
  requestedPosition = ovn::math::Vector4{};
  requestedPoint = 0;
  positionRequested = false;
}

void SpCharaInfo::update(float dt) {
  if (!isPresent()) return;
  routeStep(dt);
  // Counting pauses once elapsed is set and resumes when fireAttack clears it. The overshoot is
  // dropped: with interval 2.0, 0.01 left and a step of 0.03, remaining goes to -0.02 and restarts
  // at 2.0.
  if (attackTimer.active && !attackTimer.elapsed) {
    attackTimer.remaining -= dt;
    if (attackTimer.remaining < 0.0f) {
      attackTimer.elapsed = true;
      attackTimer.remaining = attackTimer.interval;
      raise(kEventAttackElapsed, nullptr);
    }
  }
  // Sent once per stay in an area; onHandOverArrived clears noticeSent.
  if (noticeEnabled && noticeValue != 0 && !noticeSent && area) {
    appendData data;
    data.pushInt(noticeValue);
    data.pushInt(i32(area->id()));
    territory::post(kCodeAreaNotice, data);
    answer(kAnswerAreaNotice, data);
    noticeSent = true;
  }
}

// Runs on the 200098 reply to kEventAttackElapsed, not straight from the timer. The code is shared
// with the summon messages, and the tag tells the payloads apart: 0 here, 1 in onWithdraw, 2 in
// postSummons.
void SpCharaInfo::fireAttack() {
  if (!attackTimer.active || !attackTimer.elapsed) return;
  appendData data;
  for (std::int32_t target : attackTimer.targets) data.pushInt(target);
  data.intsB.push(attackTimer.attackKind);
  data.intsB.push(attackTimer.maxTargets);
  data.pushFloat(attackTimer.damage);
  territory::post(kCodeAreaSummons, data, 0);
  attackTimer.elapsed = false;
}

void SpCharaInfo::onOtherCharaEvent(const appendData& in) {
  // The indexes here mirror the push order in raise: event kind, area id, area index, then the
  // subject's id. New values in raise must go at the end of their list or these reads shift.
  const std::int32_t eventKind = in.intsA.at(0);
  const std::int32_t subject = in.intsA.at(3);
  if (eventKind == kEventAppeared) {
    // An uncontrolled ally appeared: this hero may go and guard it.
    if (in.bools.at(4) != 0 && camp == 1 && isHeroLike() && !isMaster()) route.addWait(RouteTimes{10.0f, 10.0f, 90.0f});
    return;
  }
  if (eventKind == 9 || eventKind == 10 || eventKind == 11 || eventKind == kEventWithdrew) {
    ovn::SimpleVector<std::int32_t>& targets = attackTimer.targets;
    // The index moves on only when nothing was erased, because eraseAt brings the next element to
    // the same place. Repeated ids are all removed, which matters as 200064 adds targets without
    // looking for duplicates.
    for (std::uint32_t i = 0; i < targets.count();) {
      if (targets[i] == subject) {
        targets.eraseAt(i);
      } else {
        ++i;
      }
    }
    // The follower withdraws with the character it follows, except when that one has number 605.
    if (followedCharaId != 0 && spCharaInfoU32(subject) == followedCharaId && in.intsB.at(1) != 605) {
      appendData data;
      data.pushInt(i32(charaId));
      data.pushBool(false);
      territory::post(kCodeFollowerWithdraws, data);
    }
  }
}

void SpCharaInfo::onMessage(const messageData& message) {
  const appendData& in = message.data;
  switch (message.code) {
    case 80029:
      reportsVisibility = true;
      return;
    case 200009:
      setHpRatio(in.floats.at(0));
      return;
    case 200016: {
      appendData data;
      data.pushInt(i32(charaId));
      data.pushInt(area ? i32(area->id()) : 0);
      data.pushInt(0);
      territory::post(kCodeTakeOut, data);
      return;
    }
    case 200018:
      revive();
      return;
    case 200019:
      decayTarget = std::max(in.floats.at(0), 0.0f);
      return;
    case 200025:
      // An order without a value means mode 0, and values below -1 are raised to -1.
      behaviour.mode = in.intsB.size() == 0 ? 0 : std::max(in.intsB.at(0), -1);
      return;
    case 200026:
      if (area && area->getOwner() != 1) respawnIfAbsent();
      return;
    case 200027:
      // Unlike 200026, which looks at the area's owner, this order reaches only characters still
      // waiting for a respawn.
      if (respawnPending) respawnIfAbsent();
      return;
    case 200028:
      vanish(false);
      return;
    case 200031:
      behaviour.avoidedAreas.push(in.intsA.at(1));
      return;
    case 200032:
      behaviour.avoidedAreas.clear();
      return;
    case 200054:
      behaviour.factorB = in.floats.at(0);
      return;
    case 200055:
      behaviour.factorB = 1.0f;
      return;
    case 200056:
      noticeValue = in.intsA.at(1);
      return;
    case 200057:
      noticeEnabled = true;
      return;
    case 200063:
      // Fewer than two integers means the order ends the floor; otherwise it sets a mode and a
      // ratio, where a negative ratio freezes current health.
      if (in.intsA.size() < 2) {
        endFloor();
      } else {
        setFloorWithMode(in.intsA.at(1), in.floats.at(0));
      }
      return;
    case 200064:
      attackTimer.targets.push(in.intsA.at(1));
      return;
    case 200065: {
      // An interval that is not a positive finite time would fire every frame.
      const float interval = in.floats.at(1);
      // Written as a negated comparison so that NaN is refused too; isfinite then catches
      // infinity. A refused order leaves a running timer unchanged.
      if (!(interval > 0.0f) || !std::isfinite(interval)) return;
      attackTimer.maxTargets = in.intsA.at(1);
      attackTimer.damage = in.floats.at(0);
      attackTimer.interval = interval;
      attackTimer.remaining = interval;
      attackTimer.attackKind = charaNumber == 28 ? 2 : 1;
      attackTimer.active = true;
      attackTimer.elapsed = false;
      return;
    }
    case 200068:
      startEscort(in);
      return;
    case kCodeEscortCleared:
      // Compared by target, not by ownId, so one post can clear several escorts of the same
      // target. A locked escort ignores it.
      if (escort.targetId == spCharaInfoU32(in.intsA.at(0)) && !escort.escortLocked) {
        escort.mode = 0;
        escort.valueA = escort.valueB = 0;
        escort.successorId = 0;
        setFloor(0.0f);
      }
      return;
    case 200080:
      setFloor(0.0f);
      return;
    case kCodeOtherEvent:
      onOtherCharaEvent(in);
      return;
    case 200098:
      // The reply carries the subject at the same index as the event, so a character fires only
      // for its own timer.
      if (in.intsA.at(0) == kEventAttackElapsed && spCharaInfoU32(in.intsA.at(3)) == charaId) fireAttack();
      return;
    case 200111: {
      appendData data;
      data.pushInt(area ? i32(area->id()) : 0);
      data.pushBool(true);
      const TerritoryManager* manager = TerritoryManager::instance();
      // Offline, or with authority, the request is handled on this machine; otherwise it goes to
      // the host.
      const bool local = !manager || !manager->isOnline() || manager->authority();
      message::sendMessage({territory::categoryOf(kCodeAreaRequest), kCodeAreaRequest, 0},
                           local ? message::ROUTE_LOCAL : message::ROUTE_HOST, false, std::move(data));
      return;
    }
    case 200152:
      held = true;
      return;
    case 200154:
      visibility = in.bools.at(0);
      return;
    case 200156:
      if (area) area->setCampRatio(camp, in.floats.at(0));
      return;
    case 200158: {
      // Answers as if defeated without changing health or presence. The CRC of "EVERYVALUE" stands
      // where answerDefeat puts the player's id.
      answeredByWildcard = true;
      appendData data;
      data.pushInt(i32(ovn::crc32String("EVERYVALUE")));
      data.pushInt(i32(charaId));
      data.intsB.push(charaNumber);
      answer(kAnswerDefeated, data);
      if (kind == 4) {
        appendData unit;
        unit.pushInt(i32(charaId));
        answer(kAnswerUnitAnswered, unit);
      }
      return;
    }
    default:
      return;
  }
}

// Leaves alive: the defeat flags are cleared and withdrawn is set. The leave message goes out
// first, so onVanish runs without its effect. The escort is released without the answers that a
// defeat gives.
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
  appendData data;
  data.pushInt(i32(charaId));
  answer(kAnswerWithdrawn, data);
  if (floorRatio > 0.0f) setFloor(0.0f);
  if (hasEscort()) {
    decayTarget = 0.0f;
    withdrawOnOwnArea = false;
    behaviour.factorA = behaviour.factorB = 1.0f;
    releaseEscort(false);
  }
}

// Sets decay target, end ratio and floor to one ratio. With 0.3, health decays toward 0.3, and
// reaching it ends the escort in thresholdPass. Kind 0 also changes the mode and arms withdrawal
// once the area belongs to its own camp; kind 1 zeroes factorA.
void SpCharaInfo::startEscort(const appendData& order) {
  behaviour.factorB = 0.0f;
  const float ratio = order.floats.at(0);
  escort.kind = order.intsA.at(3);
  escort.endRatio = ratio;
  escort.mode = 1;
  escort.targetId = spCharaInfoU32(order.intsA.at(1));
  escort.ended = false;
  escort.successorId = spCharaInfoU32(order.intsA.at(2));
  escort.escortLocked = false;
  appendData started;
  started.pushInt(i32(escort.targetId));
  started.pushInt(i32(escort.ownId));
  territory::post(kCodeEscortStarted, started);
  decayTarget = ratio;
  if (escort.kind == 1) behaviour.factorA = 0.0f;
  if (escort.kind == 0) {
    behaviour.mode = 5;
    withdrawOnOwnArea = true;
  }
  setFloor(ratio);
}

void SpCharaInfo::endEscort() {
  // Both thresholdPass and releaseEscort can get here; the flag keeps the messages below to one
  // round per escort.
  if (escort.ended) return;
  escort.ended = true;
  const std::int32_t areaId = area ? i32(area->id()) : 0;
  // The last escort of a target turns from kind 2 into kind 0. This must precede escortReport,
  // whose bool states whether the kind is 0, and it also opens the kind 0 steps below.
  if (escort.kind == 2) {
    if (const TerritoryManager* manager = TerritoryManager::instance();
        manager && manager->countEscorts(escort.targetId) <= 1) {
      escort.kind = 0;
    }
  }
  const appendData ended = escortReport();
  answer(kAnswerEscortEnded, ended);
  territory::post(kSpCharaInfoCodeEscortEnded, ended);
  auto postScriptValue = [this, areaId](std::int32_t value) {
    appendData data;
    data.pushInt(value);
    data.pushInt(i32(ovn::crc32String("EX_CHARA_TARGET_0")));
    data.pushInt(i32(escort.ownId));
    data.pushInt(i32(ovn::crc32String("EX_AREA_TARGET_0")));
    data.pushInt(areaId);
    territory::post(kCodeScriptValue, data);
  };
  // Escorts of other kinds stop here: they may post valueB, but neither name a successor nor clear
  // the target.
  if (escort.kind != 0) {
    if (escort.valueB != 0) {
      postScriptValue(escort.valueB);
      postCharaId(kCodeFloorEnd, escort.ownId);
    }
    return;
  }
  if (escort.valueA != 0) postScriptValue(escort.valueA);
  // Must come before 200071 is posted, since the handler of that code zeroes mode and successorId.
  // An escort already cleared that way has mode 0 and names no successor.
  if (escort.mode == 1) {
    appendData successor;
    successor.pushInt(i32(escort.ownId));
    successor.pushInt(i32(escort.successorId));
    successor.pushBool(true);
    territory::post(kCodeSuccessor, successor);
  }
  postCharaId(kCodeEscortCleared, escort.targetId);
  if (escort.valueA != 0) postCharaId(kCodeFloorEnd, escort.ownId);
}

message::appendData SpCharaInfo::escortReport() const {
  appendData data;
  data.pushInt(i32(escort.targetId));
  data.pushInt(i32(escort.ownId));
  data.pushInt(area ? i32(area->id()) : 0);
  data.pushBool(escort.kind == 0);
  return data;
}

void SpCharaInfo::releaseEscort(bool byDefeat) {
  if (byDefeat) {
    // With an end ratio of 0 thresholdPass cannot end the escort, so the defeat does. With 0.3 the
    // end belongs to the moment health reached 0.3, and only the release is answered here.
    if (escort.endRatio == 0.0f) endEscort();
    answer(kAnswerEscortReleased, escortReport());
  }
  // endEscort may just have turned kind 2 into 0, so this test has to follow it. targetId is
  // zeroed only afterwards, because the reports and this post read it.
  if (escort.kind == 0) postCharaId(kCodeEscortIdle, escort.targetId);
  escort.targetId = 0;
  escort.endRatio = 0.0f;
  escort.kind = 2;
  escort.escortLocked = false;
}

void SpCharaInfo::ownerChanged(std::int32_t oldOwner, std::int32_t newOwner) {
  // Answered before the withdrawal below, which releases the escort and clears the target the
  // report needs.
  if (newOwner == 2 && oldOwner != 2 && hasEscort()) {
    answer(kAnswerEscortAreaLost, escortReport());
  }
  if (newOwner == camp && oldOwner != camp && withdrawOnOwnArea) withdraw();
  onOwnerChanged(oldOwner, newOwner);
}

// Raises one event per threshold crossed: a fall from 0.80 to 0.40 passes 0.75 and 0.45 and raises
// two. Landing exactly on a threshold counts as crossing it; starting from exactly there does not.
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
  // Equality must count, because startEscort sets the floor to the same ratio and setHpRatio
  // clamps health to it, so health may never go lower.
  if (hasEscort() && !escort.ended && escort.endRatio > 0.0f && oldRatio > escort.endRatio &&
      escort.endRatio >= newRatio) {
    endEscort();
  }
}

void SpCharaInfo::setHpRatio(float ratio) {
  hpRatio = std::max(ratio, floorRatio);
  // Compares against previousRatio, so that field may be updated only after the events. Health is
  // limited from below only, and reaching the floor here causes no defeat.
  thresholdPass(previousRatio, hpRatio);
  if (hpRatio != previousRatio) raise(kEventRatioChanged, nullptr);
  previousRatio = hpRatio;
}

// Lowers health toward decayTarget. From 0.5 with amount 0.2, target 0 and floor 0.4, it stops at
// 0.4, which counts as a defeat, and the call returns false. At or below the target nothing
// changes.
bool SpCharaInfo::decay(float amount) {
  if (hpRatio > decayTarget) {
    const float before = hpRatio;
    hpRatio = std::max(std::max(hpRatio - amount, decayTarget), floorRatio);
    thresholdPass(before, hpRatio);
    if (hpRatio != before) raise(kEventRatioChanged, nullptr);
    previousRatio = hpRatio;
    if (hpRatio <= floorRatio) {
      defeat(true);
      // Refreshed after the defeat, so the link works from the state without this character.
      if (TerritoryEnemyLink* link = TerritoryEnemyLink::installed(); link && area) link->refreshArea(area->id());
    }
  }
  return hpRatio > floorRatio;
}

void SpCharaInfo::reachFloor() {
  postCharaId(kCodeActorLeave, charaId);
  defeat(false);
  // Has to follow defeat, which ends in endFloor and clears this flag.
  floorHandled = true;
}

void SpCharaInfo::postVisibility() {
  appendData data;
  data.pushInt(static_cast<std::int32_t>(charaId));
  data.bools.push(visibility);
  territory::post(kCodeVisibility, data);
  // Remembers the value last posted, so it can be compared with visibility later.
  visibilitySent = visibility;
}

void SpCharaInfo::setNetId(std::int32_t id) {
  netId = id;
  const ovn::Matching* session = ovn::Matching::getInstance();
  NetMatching* net = NetMatching::getInstance();
  // The territory registers its characters in one order everywhere: the
  // n-th gets network index 16 + n on every machine, and the host drives it.
  if (session && net) net->addNetEnemy(static_cast<std::int32_t>(charaId), netId - NetMatching::kFirstEnemyIndex, session->isHost());
}

void SpCharaInfo::postHpRatio() const {
  appendData data;
  data.pushInt(static_cast<std::int32_t>(charaId));
  data.pushFloat(hpRatio);
  // True for kinds 0 to 2, false for kinds 3 and 4 that setupFromTable gives.
  data.pushBool(kind < 3);
  territory::post(kCodeActorHealth, data);
}

// Without an area the event is lost, presence offers included. A missing other character is sent
// as id 0, with -1 for its number and camp. The payload order is a contract with onOtherCharaEvent
// and other readers of 200097.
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
  // Stays -1 when the route is not moving or its destination is not a known main area.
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
  data.pushBool(manager.isWatchedCharacter(charaId));
  data.pushBool(!manager.isStarted());
  data.pushBool(uncontrolled);
  data.pushBool(manager.sideOneHoldsAll());
  data.pushBool(area->markFlag());
  territory::post(kSpCharaInfoCodeEvent, data);
  offerPresence(eventKind, other);
}

// Uses area unchecked, which holds because raise returns early without one. An empty answer goes
// out first, then the one with the ids. kEventAppearedAgain is not among the kinds offered.
void SpCharaInfo::offerPresence(std::int32_t eventKind, const SpCharaInfo* other) {
  if (eventKind != kEventWithPlayer && eventKind != kEventMet && eventKind != kEventAppeared) return;
  TerritoryManager& manager = area->manager();
  appendData offer;
  if (eventKind == kEventAppeared) {
    manager.answers().answer(kAnswerStandsIn, appendData());
    offer.pushInt(i32(charaId));
    offer.pushInt(i32(area->id()));
    offer.intsB.push(area->getOwner());
    manager.answers().answer(kAnswerAppearedIn, offer);
    return;
  }
  manager.answers().answer(kAnswerTogether, appendData());
  // With the player, the player's id comes first and the character second; for a meeting, this
  // character comes first and the other second.
  if (eventKind == kEventWithPlayer) {
    offer.pushInt(area->isPlayerInArea() ? i32(TerritoryManager::playerCharaId()) : 0);
    offer.pushInt(i32(charaId));
  } else {
    offer.pushInt(i32(charaId));
    offer.pushInt(other ? i32(other->charaId) : 0);
  }
  offer.pushInt(i32(area->id()));
  offer.intsB.push(area->getOwner());
  offer.intsB.push(area->rank());
  manager.answers().answer(kAnswerMet, offer);
}

std::uint32_t SpCharaInfo::nextSpawnPoint() {
  // The area's points are used only when the character's own list is empty or used up without
  // cycling.
  if (const std::uint32_t own = spawnPoints.takeNext()) return own;
  return area ? area->spawnPoints().takeNext() : 0;
}

// Replaces the base hook, so a summon reports its area whatever callValue is, and no appear
// message or requested position goes out.
void SummonSpCharaInfo::onAppear(bool, std::uint32_t, std::uint32_t) { postSummons(area); }

void SummonSpCharaInfo::onVanish(bool) { postSummons(area); }

void SummonSpCharaInfo::onWithdraw() {
  // In an area held by its own camp a withdrawing summon posts nothing more.
  if (!area || area->getOwner() == camp) return;
  appendData data;
  data.pushInt(i32(area->id()));
  data.pushFloat(1.0f);
  territory::post(kCodeAreaSummons, data, 1);
}

void SummonSpCharaInfo::onAreaSecured(std::int32_t owner) {
  if (owner == 1 && isPresent()) defeat(false);
}

// Absent summons need no test here because defeat returns at once for them.
void SummonSpCharaInfo::onOwnerChanged(std::int32_t oldOwner, std::int32_t newOwner) {
  if (newOwner != oldOwner && newOwner == 1) defeat(false);
}

}  // namespace vask
