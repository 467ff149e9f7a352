#pragma once
// SpCharaInfo: a special character of the territory, a named character
// whose presence the territory tracks even while no actor exists for it:
// the main area it stands in, whether it is present, its health as a ratio
// of 1.0, its behaviour mode, and the events it reports (message 200097).
// Owned by the main area whose list holds it, or by the territory manager
// while it waits unplaced.
//
// Threads: the task tree's thread.

#include <cstdint>

#include "engine/app/message/message_data.h"
#include "engine/core/simple_string.h"
#include "engine/core/simple_vector.h"
#include "game/rules/tagged_new.h"
#include "game/rules/territory_manager.h"

namespace vask {

class MinionSectorTable;

// Spawn points handed out in turn: the first one not used yet; once all
// were used, a cycling list starts again.
struct SpawnPointList {
  struct Entry {
    std::uint32_t point = 0;
    bool used = false;
  };
  ovn::SimpleVector<Entry> points;
  bool cycle = false;

  void add(std::uint32_t point) { points.push(Entry{point, false}); }
  // 0 when none is left.
  std::uint32_t takeNext();
};

struct SpCharaBehaviour {
  std::int32_t mode = 0;
  float travelValue = 30.0f;
  float factorA = 1.0f;
  float factorB = 1.0f;
  ovn::SimpleVector<std::int32_t> avoidedAreas;  // the route never enters them
};

// A periodic remote attack on the areas of side 1 where its targets stand.
struct SpCharaAttackTimer {
  std::int32_t attackKind = 1;
  ovn::SimpleVector<std::int32_t> targets;
  std::int32_t maxTargets = 0;
  float interval = 0.0f;
  float remaining = 0.0f;
  float damage = 0.0f;
  bool active = false;
  bool elapsed = false;
};

// The times of a route step: travelling toward an area of the character's
// own camp, toward any other area, and the behaviour's travel value.
struct RouteTimes {
  float toOwnArea = 30.0f;
  float toOtherArea = 30.0f;
  float stepValue = 30.0f;
};

struct RouteStep {
  static constexpr std::int32_t kGoTo = 0;
  static constexpr std::int32_t kFollow = 1;
  static constexpr std::int32_t kNearestOwned = 2;
  static constexpr std::int32_t kNearestProtected = 3;
  std::int32_t kind = kGoTo;
  std::int32_t ownerValue = -1;
  std::uint32_t targetArea = 0;
  std::uint32_t followId = 0;
  RouteTimes times;
  bool done = false;
};

// A special character's movement from area to area: steps that pick the
// next area, a move that takes its travel time, the hand-over request when
// it has run out, then a rest before the steps are tried again.
struct SpCharaRoute {
  static constexpr std::int32_t kIdle = 0;
  static constexpr std::int32_t kMoving = 1;
  static constexpr std::int32_t kArrived = 2;
  static constexpr std::int32_t kResting = 3;
  // More steps than a route order can sensibly hold are not taken.
  static constexpr std::uint32_t kMaxSteps = 32;

  std::uint32_t charaId = 0;
  std::uint32_t destination = 0;
  std::uint32_t origin = 0;
  float elapsed = 0.0f;
  float travelTime = 0.0f;
  float restTime = 5.0f;
  std::int32_t state = kIdle;
  ovn::SimpleVector<RouteStep> steps;
  std::uint32_t stepIndex = 0;
  ovn::SimpleVector<RouteStep> extraSteps;
  std::uint32_t extraIndex = 0;

  bool isMoving() const { return state == kMoving; }
  bool isArrived() const { return state == kArrived; }
  // False once kMaxSteps are listed.
  bool addGoTo(std::uint32_t area, const RouteTimes& times);
  bool addFollow(std::uint32_t followId, const RouteTimes& times);
  bool addOwnerStep(std::int32_t owner, const RouteTimes& times);
  bool addWait(const RouteTimes& times);
  void clearSteps();
  bool hasSteps() const;
  // The next area from current (current when no step gives another one),
  // with the step's times.
  std::uint32_t nextArea(const TerritoryManager& manager, std::uint32_t current,
                         const ovn::SimpleVector<std::int32_t>& avoided, RouteTimes& times);
  // A move (200105 unless the destination is 0).
  void start(std::uint32_t id, std::uint32_t from, std::uint32_t to, float seconds);
  void update(float dt);
  // Ends a move in progress (200107).
  void stop();
  void beginRest() {
    state = kResting;
    elapsed = 0.0f;
  }
  void onArrived() {
    if (state == kIdle) return;
    elapsed = 0.0f;
    state = kResting;
  }

private:
  static bool add(ovn::SimpleVector<RouteStep>& list, const RouteStep& step);
  std::uint32_t evaluate(const TerritoryManager& manager, RouteStep& step, std::uint32_t current,
                         const ovn::SimpleVector<std::int32_t>& avoided) const;
};

// An escort duty: all escorts with one targetId form that target's group.
struct SpCharaEscort {
  std::int32_t mode = 0;  // 0 none, 1 by the character's own message, 2 by the manager
  std::uint32_t ownId = 0;
  std::uint32_t targetId = 0;  // 0: no escort
  std::int32_t valueA = 0;
  std::int32_t valueB = 0;
  std::uint32_t successorId = 0;
  float endRatio = 0.0f;
  bool ended = false;
  std::int32_t kind = 2;  // 0, 1, or 2 idle
  bool escortLocked = false;
};

class SpCharaInfo : public TaggedNew {
public:
  using messageData = message::messageData;
  using MainAreaInfo = TerritoryManager::MainAreaInfo;

  // Event kinds of message 200097 raised here.
  static constexpr std::int32_t kEventFellThrough75 = 0;
  static constexpr std::int32_t kEventHandedOver = 6;
  static constexpr std::int32_t kEventRoseThrough75 = 3;
  static constexpr std::int32_t kEventAppeared = 7;
  static constexpr std::int32_t kEventAppearedAgain = 8;
  static constexpr std::int32_t kEventDefeated = 9;  // + defeatMode
  static constexpr std::int32_t kEventRetired = 12;
  static constexpr std::int32_t kEventWithPlayer = 13;
  static constexpr std::int32_t kEventApartFromPlayer = 14;
  static constexpr std::int32_t kEventMet = 15;
  static constexpr std::int32_t kEventUnderAttack = 16;
  static constexpr std::int32_t kEventStartsTaking = 17;
  static constexpr std::int32_t kEventSetOut = 18;
  static constexpr std::int32_t kEventFightEnded = 19;
  static constexpr std::int32_t kEventOwnCamp = 20;
  static constexpr std::int32_t kEventWithdrew = 21;
  static constexpr std::int32_t kEventRatioChanged = 22;
  static constexpr std::int32_t kEventAttackElapsed = 23;
  static constexpr std::int32_t kEventAttackStopped = 24;

  // The kinds of 200097 a character acts on when another raised them (an
  // appearance, a defeat of any mode, a withdrawal): its area passes it no
  // other kind.
  static bool hearsOtherEvent(std::int32_t kind) {
    return kind == kEventAppeared || (kind >= kEventDefeated && kind <= kEventDefeated + 2) || kind == kEventWithdrew;
  }
  // The kind of 200098 a character acts on (its own attack's time is up).
  static bool hearsAttackEvent(std::int32_t kind) { return kind == kEventAttackElapsed; }

  // charaId from the name; every other field at its default.
  explicit SpCharaInfo(const char* name);
  virtual ~SpCharaInfo();
  SpCharaInfo(const SpCharaInfo&) = delete;
  SpCharaInfo& operator=(const SpCharaInfo&) = delete;

  // The area's camp check found no controllable character of this camp left.
  virtual void onCampEmptied() {}
  virtual void onAppear(bool again, std::uint32_t fromArea, std::uint32_t point);
  virtual void onVanish(bool withEffect);
  virtual void onWithdraw() {}
  virtual void onAreaSecured(std::int32_t owner) { (void)owner; }
  virtual void onOwnerChanged(std::int32_t oldOwner, std::int32_t newOwner) {
    (void)oldOwner;
    (void)newOwner;
  }

  // Name, number and camp; the kind follows the number (1 shadow heroes
  // 290-299, 0 heroes and masters, else 2); full health, mode 4 for camp 1
  // and 6 otherwise; a positive travel time becomes the travel value.
  void setup(const char* name, std::int32_t number, std::int32_t side, bool isUncontrolled, float travelTime);
  // A unit of the stage's unit table (row of table): its kind and camp from
  // the row's type (1, 2, 4, 8, 9, 11) and number, its name (made up from
  // the area id, sub-area and number when the row has none), the
  // appear-once, always-active and respawn-pending marks, its label and the
  // row's value for the current difficulty.
  void setupFromTable(std::int32_t type, std::int32_t number, std::int32_t spawnValue, const MinionSectorTable& table,
                      std::int32_t row);
  // The name of a table unit: the row's unit name, else "%x:%d chara_id:%d"
  // of its area id, sub-area and number written into buffer (63 characters
  // at most). Valid while the table and buffer are.
  static const char* tableName(const MinionSectorTable& table, std::int32_t row, std::int32_t number,
                               char (&buffer)[64]);
  // appearCount 1, sighting allowed, the behaviour mode of its kind and camp.
  void reset();

  bool isPresent() const { return aliveCount > 0; }
  // Behaviour mode 0 or more and not held.
  bool isAble() const { return behaviour.mode >= 0 && !held; }
  // Able, and not a summoned character (those never are). Every frame asks
  // it of every character several times, so it reads a field rather than
  // calling a hook.
  bool isControllable() const { return !summoned && isAble(); }
  bool isHeroLike() const { return kind >= 0 && kind <= 2; }
  bool isMaster() const { return charaNumber == 301 || charaNumber == 302; }

  // Appearing in its area (only while it stands in one).
  void appear(bool again, std::uint32_t fromArea, std::uint32_t point);
  // A hand-over brought it, present, into its new area: the route rests, the
  // arrival is reported (event 6) and it appears there.
  void onHandOverArrived(std::uint32_t fromArea, std::uint32_t toArea);
  // True once: on the first call that finds it present where the player
  // is (unless suppressed, and, without force, unless the player's actor
  // is out of play). Marks seenByPlayer.
  bool firstSighting(bool force);
  // Counts as active where it stands: revived or always active, or its
  // area's gauge counts as full for the characters (an offline side-1 area).
  bool isActiveInArea() const;
  // When marked to appear at the battle's start: full health and appearing
  // at its next spawn point (kinds 0-2; point 0 otherwise).
  void appearAtBattleStart();
  // Defeat, only while present.
  void defeat(bool withEffect);
  // Taken out of the battle without the defeat's reports; returns whether it
  // was present.
  bool kill(bool withEffect, bool markDefeated);
  // Presence cleared (if present), then event 12 and the route ended.
  void retire(bool withEffect);
  // Vanishing without a defeat (200028): reported as 80022.
  void vanish(bool withEffect);
  // Appearing again unless appearOnce blocks it; fullHealth restores the
  // ratio. False when blocked.
  bool appearNow(bool fullHealth);
  // Leaving the battle, only while present.
  void withdraw();
  // hpRatio = max(ratio, floorRatio), with its thresholds and event 22.
  void setHpRatio(float ratio);
  // Lowers hpRatio by amount toward decayTarget (not below the floor); at
  // the floor the character is defeated. Returns hpRatio > floorRatio.
  bool decay(float amount);
  // Defeat modes 1 and 2 end at the floor: the actor leaves, the character
  // is defeated (once).
  void checkFloor() {
    if (!floorHandled && (defeatMode == 1 || defeatMode == 2) && hpRatio <= floorRatio) reachFloor();
  }
  // A changed visibility is reported (while reporting was asked for).
  void reportVisibility() {
    if (reportsVisibility && visibility != visibilitySent) postVisibility();
  }
  // {512, 180025}: the actor's health.
  void postHpRatio() const;
  // The online synchronisation's number of this character, registered for
  // this machine's member while a session runs.
  void setNetId(std::int32_t id);
  // The event message of kind (other may be null); only while in an area.
  void raise(std::int32_t eventKind, const SpCharaInfo* other);
  // The next spawn point: its own list's, else its area's, else 0.
  std::uint32_t nextSpawnPoint();
  // The floor, and the defeat mode that makes the actor leave at it (a
  // negative ratio takes the current one); endFloor clears both.
  void setFloor(float ratio);
  void setFloorWithMode(std::int32_t mode, float ratio);
  void endFloor();
  // {512, 180012}: the actor placed in its area at the requested point.
  void placeActor() const;
  void setRequestedPosition(const ovn::math::Vector4& position, std::uint32_t point);
  void clearRequestedPosition();
  // The area notice (200056/200057) once per area.
  void clearNoticeSent() { noticeSent = false; }
  // Kind 3 without the type-8 mark.
  bool countsAsUnit() const { return kind == 3 && !unitMark8; }
  // A message the manager passes to this character (the first int names it).
  void onMessage(const messageData& message);
  // The per-frame step while present: the route, the attack timer and the
  // area notice.
  void update(float dt);
  // 200013: a new route order.
  void setRoute(const message::appendData& order);
  // The attack timer fires (the timer's 200098 answer): the remote attack
  // on its targets.
  void fireAttack();
  bool hasEscort() const { return escort.targetId != 0; }
  // 200068: escorting a target until the ratio falls through endRatio.
  void startEscort(const message::appendData& order);
  // The escort ends (once): its answers, and the successor or the script
  // value it names.
  void endEscort();
  // Its area's owner changed: the escort's answer, the withdrawal on its
  // own camp's area, then onOwnerChanged.
  void ownerChanged(std::int32_t oldOwner, std::int32_t newOwner);

  // What every frame reads of every character comes first.
  std::int32_t kind = 2;
  std::int32_t camp = 2;
  std::uint32_t charaId = 0;
  std::int32_t aliveCount = 0;
  float hpRatio = 1.0f;
  SpCharaBehaviour behaviour;
  bool held = false;
  bool summoned = false;  // set by the summoned characters' class
  bool defeatArg = false;
  bool uncontrolled = false;
  bool floorHandled = false;
  bool reportsVisibility = false;
  std::uint8_t visibility = 0;
  std::uint8_t visibilitySent = 0;
  std::int32_t defeatMode = 0;
  float floorRatio = 0.0f;
  float decayTarget = 0.0f;
  SpCharaRoute route;
  MainAreaInfo* area = nullptr;  // not owned
  // The sector a unit of the stage's unit table stands for (the manager
  // owns it); null for every other character.
  TerritorySector* sector = nullptr;

  ovn::SimpleString name;
  std::int32_t charaNumber = -1;
  std::int32_t appearCount = 1;
  float previousRatio = -1.0f;
  std::uint32_t followedCharaId = 0;
  bool respawnPending = false;
  bool seenByPlayer = false;
  bool appeared = false;
  bool defeated = false;
  bool withdrawn = false;
  bool gone = false;
  bool sightingSuppressed = false;
  // Set by the event scripts: the entry does not start its event by itself.
  std::uint8_t autoStartSuppressed = 0;
  bool unitMark8 = false;
  bool unitMark9 = false;
  bool appearOnce = false;
  bool alwaysActive = false;
  std::int32_t netId = 0;
  bool revived = false;
  bool appearAtStart = false;
  SpawnPointList spawnPoints;
  bool withdrawOnOwnArea = false;
  std::int32_t callValue = -1;
  bool answeredByWildcard = false;
  bool positionRequested = false;
  std::uint32_t requestedPoint = 0;
  ovn::math::Vector4 requestedPosition{};
  std::int32_t noticeValue = 0;
  bool noticeSent = false;
  bool noticeEnabled = false;
  bool sightingReported = false;  // firstSighting answered true
  std::int32_t tableValue = 0;
  char label[64] = {};
  SpCharaAttackTimer attackTimer;
  SpCharaEscort escort;

private:
  void respawnIfAbsent();
  void revive();
  void onOtherCharaEvent(const message::appendData& in);
  void answerDefeat();
  // Defeat or withdrawal with an escort set.
  void releaseEscort(bool byDefeat);
  // L0 [target, own id, area id], B [kind 0]: what the escort answers carry.
  message::appendData escortReport() const;
  void routeStep(float dt);
  // After events 7, 13 and 15: the presence requests get their offers.
  void offerPresence(std::int32_t eventKind, const SpCharaInfo* other);
  void reachFloor();
  void postVisibility();
  void clearPresence();
  void thresholdPass(float oldRatio, float newRatio);
};

// A summoned character: its appearing and vanishing make its area report
// its summons, its withdrawal from an area its camp does not hold takes the
// area's side-2 units down with it, and it falls with its area to side 1.
class SummonSpCharaInfo final : public SpCharaInfo {
public:
  explicit SummonSpCharaInfo(const char* name) : SpCharaInfo(name) { summoned = true; }

  void onAppear(bool again, std::uint32_t fromArea, std::uint32_t point) override;
  void onVanish(bool withEffect) override;
  void onWithdraw() override;
  void onAreaSecured(std::int32_t owner) override;
  void onOwnerChanged(std::int32_t oldOwner, std::int32_t newOwner) override;
};

}  // namespace vask
