#pragma once
// TerritoryManager::MainAreaInfo: the state of one main area of a battle:
// its owner and rank, the special characters standing in it, the fight its
// camps run while the player is elsewhere, the strengths of the owner's
// camp and of the opposite camp, the capture gauge, a timed remote attack,
// a time bomb, its jamming state and its invasions (territory_invasion.h).
// The territory manager makes one per area record, in record order, and
// runs them every frame. Every change of the area's state is announced as
// the area status, message 200094 (kinds below).
//
// Threads: the task tree's thread (the manager's update and handler).

#include <cstdint>

#include "engine/core/load/load_handle.h"
#include "game/rules/sp_chara_info.h"
#include "game/rules/tagged_new.h"
#include "game/rules/territory_manager.h"

namespace ovn {
class JsonDocument;
class JsonElement;
}  // namespace ovn

namespace vask {

struct AreaData;

// Status kinds of message 200094.
namespace area_status {
inline constexpr std::int32_t kInitialised = 0;
inline constexpr std::int32_t kOwnerChanged = 1;
inline constexpr std::int32_t kOwnerKept = 2;
inline constexpr std::int32_t kOwnerBelow75 = 3;
inline constexpr std::int32_t kOwnerBelow45 = 4;
inline constexpr std::int32_t kOpponentBelow75 = 5;
inline constexpr std::int32_t kOpponentBelow45 = 6;
inline constexpr std::int32_t kRegrouped = 7;
inline constexpr std::int32_t kFightEnded = 8;
inline constexpr std::int32_t kFightSideOne = 9;
inline constexpr std::int32_t kFightSideTwo = 10;
inline constexpr std::int32_t kOwnerStrength = 11;
inline constexpr std::int32_t kOpponentStrength = 12;
inline constexpr std::int32_t kRemoteAttackDue = 13;
inline constexpr std::int32_t kOwnerDamaged = 14;
inline constexpr std::int32_t kRemoteAttackStopped = 15;
inline constexpr std::int32_t kExcluded = 16;
inline constexpr std::int32_t kPlayerEntered = 17;
inline constexpr std::int32_t kPlayerLeft = 18;
}  // namespace area_status

class TerritoryManager::MainAreaInfo : public TaggedNew {
public:
  // Gauge points stop here.
  static constexpr std::int32_t kGaugeCap = 99999999;
  // Lists copied from the record.
  static constexpr std::uint32_t kMaxLinks = 20;
  static constexpr std::uint32_t kMaxSpawnPoints = 5;

  // A timed attack on characters in areas of side 1 (message 200052).
  struct RemoteAttack {
    std::int32_t kind = 0;
    ovn::SimpleVector<std::uint32_t> targets;
    std::int32_t maxTargets = 0;
    float interval = 0.0f;
    float remaining = 0.0f;
    float damage = 0.0f;
    bool active = false;
    bool fired = false;

    void addTarget(std::uint32_t id) { targets.push(id); }
    void removeTarget(std::uint32_t id);
    void fire();
  };

  // The capture gauge: 200 points, +40 at rank 1, +60 more at rank 2.
  struct CaptureGauge {
    std::uint32_t areaId = 0;
    std::int32_t base = 200;
    std::int32_t step1 = 40;
    std::int32_t step2 = 60;
    std::int32_t value = 0;
    // Points collected on a machine that does not decide, for the sync.
    std::int32_t pendingValue = 0;
    std::int32_t setValue = 0;
    bool setRequested = false;
    std::int32_t steps = 0;
    std::int32_t max = 200;
    bool full = false;
    std::int32_t reportedSteps = -1;
    std::int32_t reportedValue = -1;
    bool reportedFull = false;

    // The steps of a rank: 0 for rank 0 and below, 1, 2 for 2 and above.
    static std::int32_t stepsOfRank(std::int32_t rank);
    // steps = n, max from it; value and full cleared.
    void setSteps(std::int32_t n);
    // steps = n, max from it; value kept.
    void resize(std::int32_t n);
    // Added in 64 bits, held within 0..kGaugeCap: into value on the deciding
    // machine, pendingValue elsewhere.
    void addPoints(std::int32_t points, bool authority);
    void update();
  };

  struct TimeBomb {
    float remaining = 0.0f;
    bool armed = false;
    std::uint32_t id = 0;
  };

  // From the area record at index of a stage of areaCount areas: a link
  // list ends at its first negative index and skips indexes that name no
  // area; the spawn points end at the first 0.
  MainAreaInfo(TerritoryManager& manager, const AreaData& record, std::int32_t index, std::uint32_t areaCount);
  virtual ~MainAreaInfo();

  // ---- Queries ----
  std::uint32_t id() const { return id_; }
  std::int32_t index() const { return index_; }
  const ovn::SimpleString& name() const { return name_; }
  std::int32_t getOwner() const { return owner_; }
  std::int32_t rank() const { return rank_; }
  bool isChangeable() const { return changeable_; }
  // 2 for 1, 1 for 2, 3 for 3, else 0.
  std::int32_t oppositeOwner() const;
  std::int32_t ownerTeamIndex() const;
  bool isPlayerInArea() const { return playerInArea_; }
  bool isPlayerInOrNextTo() const;
  bool isFightRunning() const { return fightOwner_ != -1; }
  bool isNeutral() const { return owner_ == 3; }
  std::int32_t neutralValue() const;
  std::int32_t effectiveOwner() const;
  bool isInvasionBusy() const;
  // The average hpRatio of the able characters of camp (present ones with
  // their ratio, absent ones marked by a defeat with 0); 0 when none counts.
  float strength(std::int32_t camp) const;
  // strength(campA) and strength(campB) in one pass.
  void strengths(std::int32_t campA, std::int32_t campB, float& a, float& b) const;
  // Present controllable characters of camp (with health only those above 0).
  std::int32_t countCamp(std::int32_t camp, bool withHealth) const;
  // countCamp(campA, false) and countCamp(campB, false) in one pass.
  void countCamps(std::int32_t campA, std::int32_t campB, std::int32_t& a, std::int32_t& b) const;
  // The present able character with the highest behaviour mode (first on
  // ties); null when none.
  SpCharaInfo* leader() const;
  // A random hero-like character of camp; null when none.
  SpCharaInfo* pickCharacter(std::int32_t camp, bool absentAllowed, bool noMasters) const;
  SpCharaInfo* findById(std::uint32_t charaId, bool presentOnly) const;
  bool hasPresentUncontrolled() const;
  bool gaugeFullForCharacters() const;
  std::int32_t jammingMode() const;
  bool isExcludedFromEvaluation() const { return excludedFromEvaluation_; }
  // Once the area's data file has loaded: load state 2, the file parsed.
  bool isLoading();
  std::int32_t loadState() const { return loadState_; }
  // The root of the loaded data file (JSON); null before it loaded or when
  // it did not parse.
  const ovn::JsonElement* dataRoot() const;
  const ovn::SimpleVector<SpCharaInfo*>& charas() const { return charas_; }
  const ovn::SimpleVector<std::int32_t>& neighbours() const { return neighbours_; }
  const ovn::SimpleVector<std::int32_t>& connections() const { return connections_; }
  const ovn::SimpleVector<TerritoryInvasion*>& invasions() const { return invasions_; }
  const CaptureGauge& gauge() const { return gauge_; }
  const RemoteAttack& remoteAttack() const { return remoteAttack_; }
  const TimeBomb& bomb() const { return bomb_; }
  float ownerStrength() const { return ownerStrength_; }
  float opponentStrength() const { return opponentStrength_; }
  float damageScale() const { return damageScale_; }
  bool markFlag() const { return markFlag_; }
  // The kind of the last status (200094) the area sent; 0 before any.
  std::int32_t lastStatus() const { return lastStatus_; }
  std::uint32_t fightLeaderId() const { return fightLeaderId_; }
  std::uint32_t jammingGroupId() const { return jammingGroupId_; }
  SpawnPointList& spawnPoints() { return spawnPoints_; }
  // The owner record of the sectors standing in the area (the manager owns
  // it); null before the unit table's characters are made.
  TerritoryRecord* sectorRecord() const { return sectorRecord_; }
  void setSectorRecord(TerritoryRecord* record) { sectorRecord_ = record; }
  TerritoryManager& manager() const { return manager_; }

  // ---- Operations ----
  // The character stands here from now on (owned by the area).
  void addCharacter(SpCharaInfo* chara);
  // Removes the first equal pointer (not deleted).
  void removeCharacter(SpCharaInfo* chara);
  void setJammingGroup(std::uint32_t groupId);
  // A character appeared: the camp check runs at the end of the update.
  void markRecheck() { recheck_ = true; }
  // A character of camp was defeated: the camp check looks at that camp.
  void setRecheckCamp(std::int32_t camp) { recheckCamp_ = camp; }
  void initialize();
  void reviveUnits();
  void reviveKindThree(std::int32_t camp, std::int32_t max);
  void damageCamp(float amount, float floor, std::int32_t camp);
  void damageOwner(float amount, float floor) { damageCamp(amount, floor, owner_); }
  void damageOpposite(float amount, float floor) { damageCamp(amount, floor, oppositeOwner()); }
  void lowerSideTwoUnits(float amount);
  void setCampRatio(std::int32_t camp, float ratio);
  void reportSummonKind();
  void setRank(std::int32_t rank, std::int32_t ownerBefore, std::int32_t ownerAfter, std::uint32_t causeAreaId);
  void setFightLeader(std::uint32_t charaId);
  // False (and nothing) when the area is not changeable.
  bool changeOwner(std::int32_t newOwner, bool byPlayer);
  void keepOwner();
  void regroup(bool reviveOpposite);
  void enterPlayer();
  void exitPlayer();
  // Appends the invasion (owned); its state becomes 1.
  void addInvasion(TerritoryInvasion* invasion);
  // Adds a TerritoryInvasionAscendancy.
  void addAscendancy();
  void passToCharacters(const messageData& message);
  void meetOthers(SpCharaInfo* chara);
  // A controllable character of another camp appeared in the area, which
  // no fight holds: its ownership is evaluated again. takes tells whether
  // the intruder may take the area; the evaluation (the invasions' count
  // of the camps) decides alone so far.
  void reactToIntruder(const SpCharaInfo& intruder, bool takes);
  void startLoad(const char* path);
  // The gauge sync took the pending points.
  void clearPendingGauge() { gauge_.pendingValue = 0; }
  void armBomb(std::uint32_t bombId, float seconds);
  // Stops the bomb when id is its id.
  void stopBomb(std::uint32_t bombId);
  // The status message of kind with characters a and b (either may be null).
  void sendStatus(std::int32_t kind, const SpCharaInfo* a, const SpCharaInfo* b);
  void update(float dt, float sideOneDt, float sideTwoDt, std::int32_t flag);
  void onMessage(const messageData& message);

private:
  bool fightStep(float sideOneDt, float sideTwoDt);
  // One hit of the fight on an opponent of camp.
  void hitOpponent(std::int32_t camp);
  bool invasionStep(float dt, std::int32_t flag);
  void campCheck();
  void strengthNotices(float before, float now, std::int32_t kindAt75, std::int32_t kindAt45);
  void reportGauge();
  bool isGaugeReportDue();
  void stopBombReported();
  void healSideOne();
  void applyNeighbourRank(std::int32_t changedIndex, std::int32_t changedOwner, std::uint32_t changedId);
  void sendStatusWith(std::int32_t kind, const SpCharaInfo* a, const SpCharaInfo* b, bool firstByte);
  void answerEmpty(std::int32_t code);

  TerritoryManager& manager_;
  std::uint32_t id_ = 0;
  std::int32_t index_ = 0;
  ovn::SimpleString name_;
  std::int32_t owner_ = 0;
  ovn::SimpleVector<SpCharaInfo*> charas_;  // owned
  std::int32_t loadState_ = 0;
  bool playerInArea_ = false;
  std::int32_t rank_ = 0;
  ovn::SimpleVector<std::int32_t> neighbours_;
  ovn::SimpleVector<std::int32_t> connections_;
  ovn::LH_Binary loadHandle_;
  ovn::SimpleVector<TerritoryInvasion*> invasions_;  // owned
  bool changeable_ = true;
  std::uint32_t fightLeaderId_ = 0;
  float fightTimer_ = 0.0f;
  std::uint32_t lastHitCharaId_ = 0;
  std::int32_t fightOwner_ = -1;
  std::int32_t fightCamp_ = -1;
  float fightDamage_ = 0.0f;
  float damageScale_ = 1.0f;
  bool excludedFromEvaluation_ = false;
  bool markFlag_ = false;
  std::int32_t enemyCount_ = -1;
  std::int32_t enemyHealthyCount_ = -1;
  float ownerStrength_ = 0.0f;
  bool recheck_ = false;
  std::int32_t recheckCamp_ = -1;
  RemoteAttack remoteAttack_;
  std::int32_t measuredCamp_ = 0;
  float opponentStrength_ = 0.0f;
  CaptureGauge gauge_;
  TimeBomb bomb_;
  std::uint32_t jammingGroupId_ = 0;
  bool jammingGroupActive_ = false;
  bool jammingOn_ = false;
  bool jammingChanged_ = false;
  SpawnPointList spawnPoints_;
  TerritoryRecord* sectorRecord_ = nullptr;  // not owned
  std::int32_t lastStatus_ = 0;
  ovn::JsonDocument* data_ = nullptr;  // owned
};

}  // namespace vask
