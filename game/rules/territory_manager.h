#pragma once
// TerritoryManager: the territory of one battle. It owns one MainAreaInfo
// per area record of the stage (territory_main_area.h), the special
// characters that stand in them or wait unplaced (sp_chara_info.h), the
// summoners and the hand-over requests. It takes the territory messages of
// the battle (one subscription, categories 1, 4, 16, 256, 512 and 1024),
// runs the areas every frame, decides the end of the battle when one side
// holds every capturable area, and reports area changes as messages.
//
// Sides and owners are relative to the local team: 1 the player's side, 2
// the opposing side, 3 neutral, 0 none. The stage data gives them as team 0
// sees them; for team index 1 the manager swaps 1 and 2 as it copies the
// area records. Values that travel between machines carry the sender's team
// index and are converted with relativeSide.
//
// At most one manager exists; the battle scene creates it as its child and
// everything else reaches it through instance(). The area loader polls its
// preparation (isPreparedForAreas) and hands it the areas' data files
// (onAreaLoaded); a stage without an area loader prepares it from its own
// update. Online, the host decides (authority): the other members follow
// its broadcasts, and a host broadcast from any other member is ignored.
//
// The special characters' creation, placement, lookups, watched-target
// notices and relay are in territory_characters.cpp, the request answers in
// territory_answers.cpp, the path search in territory_paths.cpp.
//
// Threads: the task tree's thread (its update and the message handler).

#include <cstdint>

#include "engine/app/message/message_answer.h"
#include "engine/app/message/message_subscription.h"
#include "engine/app/task_base.h"
#include "engine/core/simple_string.h"
#include "engine/core/simple_vector.h"

namespace vask {

class AccessLeaveObserver;
class SpCharaInfo;
class StageData;
class TerritoryInvasion;
struct TerritoryRecord;
struct TerritorySector;

class TerritoryManager final : public ovn::TaskBase {
public:
  using messageData = message::messageData;
  using appendData = message::appendData;

  class MainAreaInfo;

  // The categories of the subscription (1, 4, 16, 256, 512, 1024).
  static constexpr std::int32_t kCategories = 1813;
  // preparePhase once the areas are ready.
  static constexpr std::int32_t kPhaseReady = 2;
  static constexpr std::uint32_t kMaxAreas = 20;
  static constexpr std::uint32_t kMaxJammingGroups = 10;
  // Seconds between two pinch notices of a side.
  static constexpr float kPinchInterval = 300.0f;
  // Event packet type of the gauge sync, its entries and size.
  static constexpr std::int32_t kGaugeSyncPacket = 20;
  static constexpr std::uint32_t kGaugeSyncEntries = 10;
  static constexpr std::uint32_t kGaugeSyncBytes = 120;

  // A summoning character and the characters it calls.
  struct Summoner {
    struct Entry {
      std::uint32_t charaId = 0;
      std::uint32_t areaId = 0;
      float timer = 0.0f;
      std::int32_t state = 0;  // 0 idle, 1 counting, 2 done
    };
    ovn::SimpleVector<Entry> entries;
    std::uint32_t charaId = 0;
    std::uint32_t areaId = 0;
    std::int32_t maxActive = 0;
    float interval = 0.0f;
    bool active = false;
    bool started = false;
    std::int32_t lastIndex = 0;

    void addEntry(std::uint32_t id);
    void start(std::int32_t max, float seconds);
    // Counts the entries down; a called character that is not present
    // anywhere is placed into its entry's area at full health.
    void update(TerritoryManager& manager, float dt);
    // True when something changed, the summoner is no longer active and no
    // entry is done.
    bool remove(std::uint32_t id);
    void setArea(std::uint32_t id);
    bool isFinished() const;
  };

  struct HandOver {
    std::uint32_t charaId = 0;
    std::uint32_t fromArea = 0;
    std::uint32_t toArea = 0;
  };

  // A watched target (character or area) the mission shows the player:
  // satisfied once the character is defeated or the area is side 1's.
  struct TargetNotice {
    bool satisfied = false;
    std::int32_t kind = 0;  // 0 character, 1 area
    std::uint32_t id = 0;   // name id
    bool sendNow = false;
    bool remove = false;
    bool latch = false;  // once satisfied, stays so
  };

  // One target sent turn by turn against candidates.
  struct TargetRelay {
    struct Candidate {
      std::int32_t charaId = 0;
      bool used = false;
      bool done = false;
    };
    // More candidates than any stage names are not taken.
    static constexpr std::uint32_t kMaxCandidates = 64;
    ovn::SimpleVector<Candidate> candidates;
    std::uint32_t target = 0;
    float interval = 0.0f;
    float elapsed = 0.0f;
    std::int32_t maxSuccesses = 0;
    std::int32_t successes = 0;
    std::int32_t maxTries = 0;
    std::int32_t tries = 0;
    bool active = false;
    std::uint32_t currentPick = 0;
  };

  // Returns the existing instance, or a new one (tag "TerritoryManager")
  // under parent for the areas of setRecord. online: a matchmaking session
  // exists; isHost: this machine hosts it. The two result values are what a
  // victory of side 1 or side 2 reports as winner and loser.
  static TerritoryManager* create(ovn::TaskBase* parent, const StageData* setRecord, const char* stageName,
                                  std::int32_t sameTimeScale, bool online, bool isHost, std::int32_t ownTeamIndex,
                                  std::int32_t otherTeamIndex, std::int32_t resultValueSideOne,
                                  std::int32_t resultValueSideTwo);
  static TerritoryManager* instance();
  ~TerritoryManager() override;

  // ---- Queries ----
  MainAreaInfo* findMainArea(std::uint32_t areaId) const;
  // 0 for an unknown area or a value outside 0-3.
  std::int32_t getAreaOwner(std::uint32_t areaId) const;
  // Index 0 or 1 (others: nothing, 0).
  void setBaseArea(std::int32_t index, std::uint32_t areaId);
  std::uint32_t getBaseArea(std::int32_t index) const;
  // side as the local team sees a side given by team teamIndex.
  std::int32_t relativeSide(std::int32_t teamIndex, std::int32_t side) const;
  // a equals b, or either is the wildcard id of "EVERYVALUE".
  static bool idMatches(std::uint32_t a, std::uint32_t b);
  // One step of the preparation; true once the areas are ready.
  bool isPreparedForAreas();
  std::int32_t preparePhase() const { return preparePhase_; }
  bool isAnyUncontrolledPresent() const;
  // The common owner of the capturable areas (base areas, owners -1 and 3
  // and areas excluded from evaluation aside); -1 when they differ or none
  // counts.
  std::int32_t allAreasOwner() const;

  std::uint32_t areaCount() const { return mainAreas_.count(); }
  MainAreaInfo* areaAt(std::uint32_t index) const { return index < mainAreas_.count() ? mainAreas_[index] : nullptr; }
  // The character in the areas (in area and list order), else unplaced.
  SpCharaInfo* findInAreas(std::uint32_t charaId) const;
  SpCharaInfo* findUnplaced(std::uint32_t charaId) const;
  SpCharaInfo* findCharacter(std::uint32_t charaId) const;
  // A territory unit (a special character, placed or not) of that name id;
  // with aliveOnly, only one with strength left (not defeated, its hp ratio
  // above 0).
  bool hasUnit(std::uint32_t nameId, bool aliveOnly) const;
  // The areas whose id is not in list; those of them owned by owner (any
  // when -1), where specialArea counts with its effective owner when it has
  // one.
  std::int32_t countNotListed(const ovn::SimpleVector<std::uint32_t>& list) const;
  std::int32_t countOwnedNotListed(std::int32_t owner, const ovn::SimpleVector<std::uint32_t>& list,
                                   std::uint32_t specialArea) const;
  // The first main area where the player is (0 / null).
  std::uint32_t playerAreaId() const;
  MainAreaInfo* playerArea() const;
  // The actor id of the player's actor, 0 without one.
  static std::uint32_t playerCharaId();
  // The player's actor is out of play (not both present and controllable):
  // what it does not see, special characters do not count as sighted.
  static bool isPlayerSightingBlocked();

  bool authority() const { return authority_; }
  bool isOnline() const { return online_; }
  bool isOnlineMode() const { return onlineMode_; }
  bool isStarted() const { return started_; }
  bool sideOneHoldsAll() const { return sideOneHoldsAll_; }
  std::int32_t ownTeamIndex() const { return ownTeamIndex_; }
  std::int32_t otherTeamIndex() const { return otherTeamIndex_; }
  std::int32_t jammingMode() const { return jammingMode_; }
  bool isRunning() const { return running_; }
  bool isEnabled() const { return enabled_; }
  const ovn::SimpleString& stageName() const { return stageName_; }
  const ovn::SimpleVector<Summoner>& summoners() const { return summoners_; }
  const ovn::SimpleVector<HandOver>& handOvers() const { return handOvers_; }
  const ovn::SimpleVector<TargetNotice>& notices() const { return notices_; }
  const TargetRelay& relay() const { return relay_; }
  // The access/leave watches (never null while the manager exists).
  AccessLeaveObserver* observer() const { return observer_; }
  // The request answers (category 1024).
  MessageAnswer& answers() { return answers_; }
  // Offline, or the message came from the session's host (a host
  // broadcast from any other member is not taken).
  bool isHostMessage(const messageData& message) const;
  // One more defeated side-2 character of kind (0-4; others count nowhere);
  // returns the heroes' and shadow heroes' defeats together.
  std::int32_t addDefeat(std::int32_t kind) {
    if (kind >= 0 && kind < 5) ++defeatCounts_[kind];
    return defeatCounts_[0] + defeatCounts_[1];
  }
  std::int32_t defeatCount(std::int32_t kind) const { return kind >= 0 && kind < 5 ? defeatCounts_[kind] : 0; }
  // A special character not yet placed in an area; owned from here on.
  void addUnplaced(SpCharaInfo* chara);

  // ---- Sectors (territory_sector.h) ----
  // A new sector of nameId, or a new empty owner record; the manager owns
  // them (tags "TerritorySector", "TerritoryRecord") until it goes.
  TerritorySector* addSector(std::uint32_t nameId);
  TerritoryRecord* addRecord();
  // The first sector of nameId; null when none has it.
  TerritorySector* findSectorByName(std::uint32_t nameId) const;
  // The unit bound to sector was defeated: the sector's gauge (its value)
  // falls to 0. True when that changed it; nothing for a null sector.
  bool onBoundUnitDefeated(TerritorySector* sector);
  // The sector of a unit character follows the character: its kind, camp
  // (the owner) and hold at once, its presence (the member target) and
  // health (the gauge) when they changed since the last call, and its
  // area's record, whose entries are the area's characters (camp, present,
  // health) and which opens the sectors standing there. Nothing for a
  // character without a sector.
  static void syncSector(SpCharaInfo& chara);
  // syncSector for every character of every area.
  void syncSectors();
  // The flag the sectors' open test reads: while it is clear, a record in
  // state 1 opens its sectors whatever its open value.
  bool isSectorFlagSet() const { return sectorFlag_; }
  void setSectorFlag(bool on) { sectorFlag_ = on; }

  // ---- Special characters (territory_characters.cpp) ----
  // A character of the stage setup, placed when areaId is not 0.
  SpCharaInfo* addSpCharaInfo(const char* name, std::int32_t number, bool sideOne, bool isUncontrolled,
                              float travelTime, std::uint32_t areaId, std::uint32_t spawnPoint);
  SpCharaInfo* addSummonSpCharaInfo(const char* name, std::int32_t callValue, float travelTime,
                                    std::uint32_t areaId);
  // The special characters of the set record's character entries (slots
  // 0-9 and 40-49 side 1, 20-29 uncontrolled, 50-59 summoned).
  void addSetCharacters(const StageData& set);
  // Most units one row of the unit table makes.
  static constexpr std::int32_t kMaxUnitsPerRow = 32;
  // The units of the stage's unit table whose area is areaNameId, placed in
  // area: one per hero row, as many as the row counts for enemies (at most
  // kMaxUnitsPerRow), by the row's type; with loadSounds the cue sheets of
  // their numbers are asked for.
  void createFromUnitTable(std::uint32_t areaNameId, MainAreaInfo& area, bool loadSounds);
  // For every area whose data has loaded: its units (one batch of cue
  // sheets) / its data handed to the enemy side.
  void createAreaCharacters();
  void loadAreaEnemyData();
  // Into area areaId (null, moving nothing, when it does not exist): an
  // unplaced character leaves the unplaced list, one of another area is
  // handed over. An absent character takes ratio (>= 0, not below its
  // floor) and appears unless atStart keeps it for the battle's start.
  SpCharaInfo* place(std::uint32_t areaId, std::uint32_t charaId, std::uint32_t spawnPoint, bool atStart,
                     float ratio);
  void setRequestedPosition(std::uint32_t charaId, const ovn::math::Vector4& position, std::uint32_t point);
  // The task phase keeps its name next to the characters' swap.
  using ovn::TaskBase::swap;
  // newId takes oldId's place in its area (full health or oldId's ratio).
  void swap(std::uint32_t oldId, std::uint32_t newId, bool fullHealth);
  void withdrawCharacter(std::uint32_t charaId, bool reevaluate);
  void handOver(std::uint32_t fromAreaId, std::uint32_t charaId, std::uint32_t toAreaId);
  // The character's actor was destroyed. False for null.
  bool defeatByActor(SpCharaInfo* chara);
  void setSightingSuppressed(std::uint32_t charaId, bool value);

  SpCharaInfo* findByNetId(std::int32_t netId) const;
  bool isWatchedCharacter(std::uint32_t charaId) const;
  std::uint32_t areaOfCharacter(std::uint32_t charaId, bool presentOnly) const;
  std::int32_t campInArea(std::uint32_t areaId, std::uint32_t charaId) const;
  std::int32_t effectiveOwner(std::uint32_t areaId) const;
  bool hasNumberInArea(std::uint32_t areaId, std::int32_t number, bool presentOnly) const;
  bool hasCharaInArea(std::uint32_t areaId, std::uint32_t charaId, bool presentOnly) const;
  bool hasCharaInOwnedArea(std::int32_t owner, std::uint32_t charaId, bool presentOnly) const;
  bool hasNumberAnywhere(std::int32_t number, bool presentOnly) const;
  bool hasCharaAnywhere(std::uint32_t charaId, bool presentOnly) const;
  // A main area lists a character of that number (charaNumber); with
  // onlyAlive, one whose hpRatio is above 0.
  bool hasCharacter(std::int32_t number, bool onlyAlive) const;
  // Every entry of every main area whose name id is nameId keeps suppressed
  // as its autoStartSuppressed byte.
  void setAutoStartSuppressed(std::uint32_t nameId, bool suppressed);
  bool isMainArea(std::uint32_t areaId) const { return findMainArea(areaId) != nullptr; }
  std::int32_t areaIndex(std::uint32_t areaId) const;
  std::uint32_t areaIdAt(std::int32_t index) const;
  std::int32_t countOwnedByAnySide() const;
  // Bit i of bits tells whether the listed area i is owned by side 1
  // (sideOne) or 2; entries beyond bit 31 are ignored.
  void markOwnedAreas(std::uint32_t& bits, const ovn::SimpleVector<std::uint32_t>& areaIds, bool sideOne) const;
  static std::int32_t otherSide(std::int32_t side);
  // Characters (areas and unplaced) escorting targetId whose escort has not
  // ended.
  std::int32_t countEscorts(std::uint32_t targetId) const;
  // 200069: the two values of every escort of targetId.
  void setEscortValues(std::uint32_t targetId, std::int32_t a, std::int32_t b);
  static std::int32_t reasonSide(std::int32_t code) { return code == 14 ? 1 : code == 29 ? 2 : 0; }
  // The last status kind the area sent (200094) / its present controllable
  // characters of camp; 0 for an unknown area.
  std::int32_t areaState(std::uint32_t areaId) const;
  std::int32_t areaCountValue(std::uint32_t areaId, std::int32_t camp) const;
  // The area's owner camp takes ratio a, the opposite camp ratio b.
  void setAreaRatio(std::uint32_t areaId, float a, float b);
  // The player changed areas (changed: the area id differs, not only the
  // second area value): the area's player-present state, the enemy side's
  // notice and the presence offers; 200100 either way.
  void onPlayerEnteredArea(bool changed, std::uint32_t areaId);
  void onPlayerLeftArea(bool changed, std::uint32_t areaId);
  // {1024, 200100} L0 [a, b].
  static void postAreaChange(std::int32_t a, std::int32_t b);

  // ---- Routes (territory_paths.cpp) ----
  // Area indexes from one area to another, both included.
  struct AreaPath {
    std::uint8_t index[kMaxAreas] = {};
    std::uint32_t length = 0;
  };
  // The shortest path over the neighbour lists that enters no excluded
  // area (the first found on ties); false, with an empty path, when there
  // is none or either area does not exist.
  bool findPath(std::uint32_t fromId, std::uint32_t toId, const ovn::SimpleVector<std::int32_t>& excluded,
                AreaPath& path) const;
  // The next area on that path (fromId when there is none or it is toId).
  std::uint32_t nextAreaToward(std::uint32_t fromId, std::uint32_t toId,
                               const ovn::SimpleVector<std::int32_t>& excluded) const;
  // Of the areas whose index bit is set in candidates, the one with the
  // shortest path (the first on ties); 0 when none is reachable.
  std::uint32_t nearestArea(std::uint32_t fromId, std::uint32_t candidates,
                            const ovn::SimpleVector<std::int32_t>& excluded) const;
  // A special character is moving toward the area.
  bool isDestinationInUse(std::uint32_t areaId) const;

  // ---- Operations ----
  void setJammingMode(std::int32_t mode);
  // The area loader hands over an area's data file: a load of path through
  // the main area with that id (name is not used); nothing for another id.
  void onAreaLoaded(std::uint32_t areaId, const char* name, const char* path);
  void onMessage(const messageData& message);

  bool query() override { return true; }
  void execute(float dt) override;

private:
  TerritoryManager(ovn::TaskBase* parent, const StageData* setRecord, const char* stageName, std::int32_t sameTimeScale,
                   bool online, bool isHost, std::int32_t ownTeamIndex, std::int32_t otherTeamIndex,
                   std::int32_t resultValueSideOne, std::int32_t resultValueSideTwo);

  void createAreas(const StageData* setRecord);
  void start();
  bool canRun() const;
  void step(float dt);
  void updatePlayerArea();
  void updateHandOvers();
  void updatePinch(float dt, float& timer, std::int32_t side, std::int32_t teamIndex);
  void updateGaugeSync(float dt);
  void remoteAttack(const messageData& message);
  void summon(const messageData& message);
  bool hasSummoner(std::uint32_t charaId) const;
  void releaseCharacter(const messageData& message);
  void armBomb(const messageData& message);
  void addNotice(std::int32_t kind, std::uint32_t id, bool flag);
  void updateNotices();
  // The request answers (territory_answers.cpp).
  void installAnswers();
  bool answerAtOnce(const messageData& request) const;
  void onDeferredRequest(const messageData& request);
  bool acceptAnswer(std::int32_t answerCode, const appendData& request, const appendData& offer) const;
  // The area where charaId is present (the player's area for the player).
  const MainAreaInfo* presenceArea(std::uint32_t charaId) const;
  // Two characters present in one area / one in an area, as the request
  // asks (its area may be the wildcard).
  bool together(const appendData& request) const;
  bool standsIn(const appendData& request) const;
  bool noticeSatisfied(const TargetNotice& notice) const;
  // Messages of the special characters' placement and relay; false when the
  // code is not one of them.
  bool onCharaMessage(const messageData& message);
  void relayUpdate(float dt);
  void relayPick();
  void relayCancel();
  void relayOnDefeat(std::uint32_t charaId, std::int32_t number, std::int32_t camp);
  void relayFinish(bool success);
  void relayAddCandidate(std::uint32_t charaId);
  void duelSetUp(const messageData& message);
  // 200068: the successor named by an escort is made ready (absent, full
  // health, its escort locked).
  void prepareSuccessor(const messageData& message);
  void attackOrder(const messageData& message);
  void showNotices(std::int32_t code, std::uint32_t id);
  void passToAreas(const messageData& message);
  std::int32_t countOwned(std::int32_t owner) const;
  std::int32_t countOwnedExceptBases(std::int32_t owner) const;
  // The main areas' links as flat arrays, made once the areas are: each
  // area's neighbour indexes in list order, a bit set of them, the areas'
  // ids, and the links from each area to each other with nothing excluded
  // (kNoPath: none).
  static constexpr std::uint8_t kNoPath = 0xFF;
  struct PathLinks {
    std::uint32_t count = 0;
    std::uint32_t ids[kMaxAreas] = {};
    std::uint8_t begin[kMaxAreas + 1] = {};
    std::uint8_t targets[kMaxAreas * kMaxAreas] = {};
    std::uint32_t linked[kMaxAreas] = {};
    std::uint8_t hops[kMaxAreas][kMaxAreas] = {};  // [to][from]
  };
  void buildPathLinks();
  // The bits of the areas whose id is in excluded.
  std::uint32_t excludedAreas(const ovn::SimpleVector<std::int32_t>& excluded) const;
  // out[i]: links from area i to area to over areas outside excluded (i
  // itself may be in it), kNoPath when none; filled until from is reached.
  void hopsTo(std::uint32_t to, std::uint32_t excluded, std::uint32_t from, std::uint8_t* out) const;
  std::int32_t pathIndex(std::uint32_t areaId) const;
  PathLinks pathLinks_;
  // The hand-over of a character between two areas' lists: a present one
  // vanishes from the first and arrives in the second.
  void moveCharacter(MainAreaInfo& from, SpCharaInfo& chara, MainAreaInfo& to);
  bool isBaseArea(std::uint32_t areaId) const { return areaId != 0 && (areaId == baseAreaA_ || areaId == baseAreaB_); }

  float pinchTimerSideOne_ = 0.0f;
  std::uint32_t baseAreaA_ = 0;
  std::int32_t ownTeamIndex_ = 0;
  std::int32_t resultValueSideOne_ = 0;
  float pinchTimerSideTwo_ = 0.0f;
  std::uint32_t baseAreaB_ = 0;
  std::int32_t otherTeamIndex_ = 1;
  std::int32_t resultValueSideTwo_ = 0;
  std::int32_t preparePhase_ = 0;
  bool started_ = false;
  ovn::SimpleVector<MainAreaInfo*> mainAreas_;     // owned
  ovn::SimpleVector<SpCharaInfo*> unplacedCharas_;  // owned
  ovn::SimpleVector<TerritorySector*> sectors_;      // owned
  ovn::SimpleVector<TerritoryRecord*> records_;      // owned
  bool sectorFlag_ = false;
  std::int32_t playerAreaId_ = -1;
  std::int32_t playerSubArea_ = -1;
  message::MessageSubscription subscription_;
  MessageAnswer answers_;
  ovn::SimpleVector<TargetNotice> notices_;
  TargetRelay relay_;
  AccessLeaveObserver* observer_ = nullptr;  // owned
  bool noticesActive_ = false;
  bool noticesDirty_ = false;
  bool playerAreaKnown_ = false;
  bool startedOnce_ = false;
  bool running_ = true;
  float netSyncTimer_ = 0.0f;
  bool online_ = false;
  bool authority_ = true;
  bool onlineMode_ = false;
  bool victoryCheckRequested_ = false;
  bool resultReportRequested_ = false;
  ovn::SimpleString stageName_;
  std::int32_t sameTimeScale_ = 0;
  std::int32_t jammingMode_ = 0;
  bool enabled_ = true;
  float sideTwoTimeScale_ = 0.7f;
  bool sideOneHoldsAll_ = false;
  ovn::SimpleVector<HandOver> handOvers_;
  ovn::SimpleVector<Summoner> summoners_;
  std::int32_t defeatCounts_[5] = {};

  friend class MainAreaInfo;
};

}  // namespace vask
