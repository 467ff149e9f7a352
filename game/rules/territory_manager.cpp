/*
 * Runs the areas of one battle from a single task. The constructor installs itself as the shared
 * instance, hooks up the hit point and gauge sync callbacks and builds the areas from the stage's
 * records; isPreparedForAreas then goes through its phases over several calls before execute does
 * real work. From then on execute copies character state into the sectors, steps the areas unless
 * play is paused, and acts on requests left as flags. Messages come in through onMessage, which
 * raises those flags, queues hand-overs and notices, or passes the message on to an area or a
 * character. Characters belong either to one area or to the unplaced list, and that decides who
 * deletes them.
 */
#include "game/rules/territory_manager.h"

#include <cstring>

#include "engine/app/message/message_network.h"
#include "engine/app/message/message_system.h"
#include "engine/core/name_id.h"
#include "engine/core/random.h"
#include "engine/online/matching.h"
#include "game/actor/actor_base.h"
#include "game/actor/actor_packet_receivers.h"
#include "game/database/stage_data.h"
#include "game/event/event3d/event3d_manager.h"
#include "game/event/runtime/event_manager.h"
#include "game/net/event_packet_manager.h"
#include "game/net/net_task.h"
#include "game/rules/access_leave_observer.h"
#include "game/rules/area_invasion_effect.h"
#include "game/rules/sp_chara_info.h"
#include "game/rules/territory_enemy_link.h"
#include "game/rules/territory_invasion.h"
#include "game/rules/territory_main_area.h"
#include "game/rules/territory_post.h"
#include "game/rules/territory_sector.h"
#include "game/sound/sound_manager.h"
#include "game/stage/battle_state.h"
#include "game/stage/game_task.h"

namespace vask {

namespace {

using message::appendData;
using MainAreaInfo = TerritoryManager::MainAreaInfo;

// Set by the constructor and cleared by the destructor. The two network callbacks below are plain
// functions and reach the manager through it, so they must cope with null.
TerritoryManager* instance_ = nullptr;

constexpr std::int32_t kAnswerCategory = 1024;
constexpr std::int32_t kCodeVictory = 16;
constexpr std::int32_t kCodeJamming = 20007;
constexpr std::int32_t kCodePinch = 40015;
constexpr std::int32_t kTerritoryManagerCodeRemoteAttack = 40065;
constexpr std::int32_t kCodeAreaBlocked = 80019;
constexpr std::int32_t kCodeJammingOn = 180088;
constexpr std::int32_t kCodeJammingOff = 180089;
constexpr std::int32_t kCodePlayerArea = 180032;
constexpr std::int32_t kCodeResultReport = 200012;
constexpr std::int32_t kTerritoryManagerCodeAreaSummons = 200052;
constexpr std::int32_t kCodeAreaChange = 200100;
constexpr std::int32_t kCodeSummoned = 200103;
constexpr std::int32_t kTerritoryManagerCodeRank = 200104;
constexpr std::int32_t kTerritoryManagerAnswerInArea = 200123;
constexpr std::int32_t kAnswerEnteredArea = 200133;
constexpr std::int32_t kAnswerSummonerDone = 200143;
constexpr std::int32_t kAnswerSummonerGone = 200145;
// Numbering of the areas' characters starts here: the first character of the first area gets 16,
// the next one 17.
constexpr std::int32_t kFirstNetId = 16;

// Requests answered at once, then those answered when their event happens.
constexpr std::int32_t kImmediateRequests[][2] = {{200114, 200115}, {200118, 200119}, {200136, 200137}};
// Each pair is a request and its answer code. The answers 200123, 200133, 200143 and 200145 given
// further down are the second halves of pairs in this table, so a code changed in one place must
// change in the other.
constexpr std::int32_t kDeferredRequests[][2] = {
    {200148, 200149}, {200150, 200151}, {200124, 200125}, {200126, 200127}, {200140, 200141}, {200142, 200143},
    {200144, 200145}, {200146, 200147}, {200138, 200139}, {200134, 200135}, {200074, 200075}, {200072, 200073},
    {200130, 200131}, {200132, 200133}, {200076, 200077}, {200090, 200091}, {200092, 200093}, {200084, 200085},
    {200086, 200087}, {200088, 200089}, {200116, 200117}, {200109, 200110}, {200120, 200121}, {200122, 200123}};

// Null without a game task, without a player, or when the player object is not an ActorBase;
// callers test for it.
ActorBase* territoryManagerPlayerActor() {
  const GameTask* game = GameTask::getInstance();
  return game ? dynamic_cast<ActorBase*>(game->getPlayer()) : nullptr;
}

// Name hashes are unsigned but messages carry signed ints. The casts keep the bits, so 0xFFFFFFFF
// travels as -1 and comes back as the same id.
std::uint32_t territoryManagerU32(std::int32_t value) { return static_cast<std::uint32_t>(value); }
std::int32_t territoryManagerI32(std::uint32_t value) { return static_cast<std::int32_t>(value); }

// A network object's hit points move its territory entry's gauge.
void moveHitPointGauge(std::int32_t netIndex, float ratio) {
  // An index that belongs to no entry, or a call while no manager exists, is dropped.
  TerritoryManager* manager = TerritoryManager::instance();
  if (SpCharaInfo* chara = manager ? manager->findByNetId(netIndex) : nullptr) chara->setHpRatio(ratio);
}

// The members' gauge entries {u32 area id (0: unused), i32 held value, i32
// charge}: on the host a charge adds to its area (200002), on a guest the
// host's held value sets it (200003).
void receiveGaugeSync(std::int32_t sender, const void* payload, std::uint32_t) {
  const ovn::Matching* session = ovn::Matching::getInstance();
  if (!session || !NetTask::getInstance() || !message::MessageSystem::getInstance()) return;
  const bool host = session->isHost();
  // A guest takes the block only from the host's index, so the held values of other guests cannot
  // overwrite its gauges. The host reads blocks from all senders, since each may bring a charge.
  if (!host && !session->isHostIndex(sender)) return;
  const auto* in = static_cast<const std::uint8_t*>(payload);
  for (std::uint32_t i = 0; i < TerritoryManager::kGaugeSyncEntries; ++i) {
    std::int32_t entry[3];
    std::memcpy(entry, in + 12 * i, sizeof entry);
    // A host skips entries without a charge, but a guest takes a held value of 0 as well, because
    // a gauge may have been emptied. For the entry {7, 120, 15} the host posts 200002 with area 7
    // and 15 points, while a guest posts 200003 with area 7 and 120.
    if (entry[0] == 0 || (host && entry[2] < 1)) continue;
    message::appendData data;
    data.intsA.push(entry[0]);
    data.intsB.push(host ? entry[2] : entry[1]);
    territory::post(host ? 200002 : 200003, data);
  }
}
}  // namespace

// ---- Summoner ----

void TerritoryManager::Summoner::addEntry(std::uint32_t id) {
  // A character already listed keeps its timer and state, so a repeated call cannot bring it in
  // twice. A new entry starts in state 0 (idle); state 1 means waiting for its timer and state 2
  // means called in.
  for (const Entry& entry : entries) {
    if (entry.charaId == id) return;
  }
  entries.push(Entry{id, areaId, 0.0f, 0});
}

// The first max entries get a timer of 0 and so come in at the next update; the others wait for a
// free slot. With max 2 and three entries, entries 0 and 1 start, lastIndex becomes 1 and entry 2
// stays idle.
void TerritoryManager::Summoner::start(std::int32_t max, float seconds) {
  maxActive = max;
  interval = seconds;
  active = true;
  started = true;
  lastIndex = 0;
  // The comparison is made in 64 bits so that a negative max starts nothing; compared as unsigned
  // it would start all entries.
  for (std::uint32_t i = 0; i < entries.count() && static_cast<std::int64_t>(i) < max; ++i) {
    entries[i].timer = 0.0f;
    entries[i].state = 1;
    lastIndex = static_cast<std::int32_t>(i);
  }
}

// First brings in the entries whose timer has run out, then queues at most one idle entry per
// call.
void TerritoryManager::Summoner::update(TerritoryManager& manager, float dt) {
  if (!active) return;
  for (Entry& entry : entries) {
    if (entry.state != 1) continue;
    entry.timer -= dt;
    if (entry.timer > 0.0f) continue;
    // A character that already stands somewhere is not placed again, yet the message still goes
    // out and the entry still moves to state 2, so it takes up a slot until remove frees it.
    if (!manager.hasCharaAnywhere(entry.charaId, true)) manager.place(entry.areaId, entry.charaId, 0, false, 1.0f);
    appendData data;
    data.pushInt(territoryManagerI32(charaId));
    data.pushInt(territoryManagerI32(entry.charaId));
    data.pushInt(territoryManagerI32(entry.areaId));
    territory::post(kCodeSummoned, data);
    entry.state = 2;
  }
  std::int32_t busy = 0;
  // Waiting entries count as busy too; otherwise a new one would be queued each frame until the
  // first of them arrived.
  for (const Entry& entry : entries) busy += entry.state != 0 ? 1 : 0;
  const auto count = static_cast<std::int32_t>(entries.count());
  if (busy >= maxActive || count == 0) return;
  for (std::int32_t n = 1; n <= count; ++n) {
    // Goes round the list starting after the last entry used, so no entry is preferred. With
    // lastIndex 1 and three entries the order is 2, 0, 1.
    const std::int32_t i = (lastIndex + n) % count;
    if (entries[static_cast<std::uint32_t>(i)].state != 0) continue;
    // Replacements wait the full interval, unlike the entries begun by start, which have no delay.
    entries[static_cast<std::uint32_t>(i)].timer = interval;
    entries[static_cast<std::uint32_t>(i)].state = 1;
    lastIndex = i;
    return;
  }
}

// The id may be the summoner's own or that of a character it called. True is returned only by the
// call that changes something and leaves the summoner inactive with nobody in state 2, so the end
// is reported once. If a summoner with two called characters falls first, the result is false,
// false again for the first of them, and true for the second.
bool TerritoryManager::Summoner::remove(std::uint32_t id) {
  bool changed = false;
  if (id == charaId && active) {
    active = false;
    changed = true;
  }
  bool done = false;
  for (Entry& entry : entries) {
    if (entry.charaId == id && entry.state != 0) {
      entry.state = 0;
      changed = true;
    }
    // In spite of its name, done is true while some entry is still in state 2. Entries in state 1
    // do not hold up the end, because update does nothing for an inactive summoner and they will
    // not come in.
    done = done || entry.state == 2;
  }
  return changed && !active && !done;
}

// The entries carry their own copy of the area, so they must move along; waiting characters would
// otherwise appear in the area the summoner has left.
void TerritoryManager::Summoner::setArea(std::uint32_t id) {
  areaId = id;
  for (Entry& entry : entries) entry.areaId = id;
}

bool TerritoryManager::Summoner::isFinished() const {
  // started tells a summoner that has ended from one that was never set going; both are inactive.
  if (!started || active) return false;
  for (const Entry& entry : entries) {
    if (entry.state == 2) return false;
  }
  return true;
}

// ---- Creation ----

TerritoryManager* TerritoryManager::create(ovn::TaskBase* parent, const StageData* setRecord, const char* stageName,
                                           std::int32_t sameTimeScale, bool online, bool isHost,
                                           std::int32_t ownTeamIndex, std::int32_t otherTeamIndex,
                                           std::int32_t resultValueSideOne, std::int32_t resultValueSideTwo) {
  // A second call returns the existing manager and ignores its arguments; without a parent nothing
  // is made, and the result may be null. The new pointer is not stored here because the
  // constructor puts it into instance_.
  if (!instance_ && parent) {
    new ("TerritoryManager") TerritoryManager(parent, setRecord, stageName, sameTimeScale, online, isHost,
                                              ownTeamIndex, otherTeamIndex, resultValueSideOne, resultValueSideTwo);
  }
  return instance_;
}

TerritoryManager* TerritoryManager::instance() { return instance_; }

TerritoryManager::TerritoryManager(ovn::TaskBase* parent, const StageData* setRecord, const char* stageName,
                                   std::int32_t sameTimeScale, bool online, bool isHost, std::int32_t ownTeamIndex,
                                   std::int32_t otherTeamIndex, std::int32_t resultValueSideOne,
                                   std::int32_t resultValueSideTwo)
    : TaskBase(parent, "TerritoryManager", kOptionTimeChannel, 0),
      ownTeamIndex_(ownTeamIndex),
      resultValueSideOne_(resultValueSideOne),
      otherTeamIndex_(otherTeamIndex),
      resultValueSideTwo_(resultValueSideTwo),
      subscription_(kCategories, [this](const messageData& message) { onMessage(message); }),
      answers_(kAnswerCategory),
      online_(online),
      authority_(online ? isHost : true),
      onlineMode_(online),
      sameTimeScale_(sameTimeScale) {
  // Set before the callbacks are installed, since they look the manager up through it.
  instance_ = this;
  setHitPointGauge(&moveHitPointGauge);
  EventPacketManager::setReceiver(kGaugeSyncPacket, &receiveGaugeSync);
  stageName_.assignCStr(stageName);
  for (const auto& pair : kImmediateRequests) answers_.setImmediateReply(pair[0], pair[1]);
  for (const auto& pair : kDeferredRequests) answers_.setDeferredReply(pair[0], pair[1]);
  installAnswers();
  observer_ = new ("AccessLeaveObserver") AccessLeaveObserver();
  // Needs ownTeamIndex_, which picks the view of the area records, so it must stay after the
  // member initialisation.
  createAreas(setRecord);
  new ("MessageControlAreaInvasionEffect") MessageControlAreaInvasionEffect(this);
}

// Areas delete the characters they own, which leaves only the unplaced ones to delete here.
// Characters go before the sectors and areas before the records, because they hold pointers to
// them.
TerritoryManager::~TerritoryManager() {
  delete observer_;
  for (MainAreaInfo* area : mainAreas_) delete area;
  for (SpCharaInfo* chara : unplacedCharas_) delete chara;
  for (TerritorySector* sector : sectors_) delete sector;
  for (TerritoryRecord* record : records_) delete record;
  // Only the installed manager takes the callbacks down, since they work through instance_.
  if (instance_ == this) {
    instance_ = nullptr;
    setHitPointGauge(nullptr);
    EventPacketManager::setReceiver(kGaugeSyncPacket, nullptr);
  }
}

// The manager owns the sector until its destructor. The list holds pointers, so the returned one
// stays valid when more sectors are added.
TerritorySector* TerritoryManager::addSector(std::uint32_t nameId) {
  auto* sector = new ("TerritorySector") TerritorySector;
  sector->nameId = nameId;
  sectors_.push(sector);
  return sector;
}

// Owned like the sectors; an area only refers to its record.
TerritoryRecord* TerritoryManager::addRecord() {
  auto* record = new ("TerritoryRecord") TerritoryRecord;
  records_.push(record);
  return record;
}

TerritorySector* TerritoryManager::findSectorByName(std::uint32_t nameId) const {
  for (TerritorySector* sector : sectors_) {
    if (sector->nameId == nameId) return sector;
  }
  return nullptr;
}

bool TerritoryManager::onBoundUnitDefeated(TerritorySector* sector) {
  // True only for the call that brings the value down to 0; a repeated defeat, or a null sector,
  // gives false.
  if (!sector || sector->value == 0.0f) return false;
  sector->value = 0.0f;
  return true;
}

namespace {

// The character's own sector fields; the area's record it opens, or null.
TerritoryRecord* syncSectorFields(SpCharaInfo& chara) {
  // A character without a sector has nothing to copy. One with a sector but no area still gets its
  // own fields copied and its record link cleared.
  TerritorySector* sector = chara.sector;
  if (!sector) return nullptr;
  sector->kind = chara.kind;
  sector->ownerValue = chara.camp;
  sector->locked = chara.held ? 1 : 0;
  sector->maxValue = 1.0f;
  // Compared with the last copied number, not with the sector's present one, so a change made to
  // the sector from elsewhere lasts until the character's own number moves. If the ratio was
  // copied as 0.5 and onBoundUnitDefeated then sets the value to 0, it stays 0 as long as the
  // ratio is 0.5.
  if (chara.aliveCount != sector->syncedAlive) {
    sector->memberTarget = chara.isPresent() ? chara.aliveCount : 0;
    sector->syncedAlive = chara.aliveCount;
  }
  if (chara.hpRatio != sector->syncedRatio) {
    sector->value = chara.hpRatio;
    sector->syncedRatio = chara.hpRatio;
  }
  TerritoryRecord* record = chara.area ? chara.area->sectorRecord() : nullptr;
  sector->record = record;
  return record;
}

// The area's record opens its sectors; its entries are the area's
// characters as they stand now.
void fillSectorRecord(TerritoryRecord& record, const MainAreaInfo& area) {
  // The entries are rebuilt from scratch, so characters that have left the area drop out.
  record.open = true;
  record.entries.resize(0);
  for (const SpCharaInfo* other : area.charas()) {
    record.entries.push(TerritoryRecord::Entry{other->camp, other->isPresent(), other->hpRatio});
  }
}

}  // namespace

void TerritoryManager::syncSector(SpCharaInfo& chara) {
  // A record comes back only when the character has an area, so the area can be used here without
  // another test.
  if (TerritoryRecord* record = syncSectorFields(chara)) fillSectorRecord(*record, *chara.area);
}

void TerritoryManager::syncSectors() {
  // Nothing a character reads changes within the walk, so a record that
  // several of an area's characters open is filled once.
  for (MainAreaInfo* area : mainAreas_) {
    // Starts afresh for each area; the characters of one area share its record, so remembering the
    // last one filled is enough.
    const TerritoryRecord* filled = nullptr;
    for (SpCharaInfo* chara : area->charas()) {
      TerritoryRecord* record = syncSectorFields(*chara);
      if (!record || record == filled) continue;
      fillSectorRecord(*record, *chara->area);
      filled = record;
    }
  }
}

void TerritoryManager::createAreas(const StageData* setRecord) {
  if (!setRecord) return;
  AreaDataList records;
  setRecord->copyAreaData(records, ownTeamIndex_ != 0);
  // Records beyond kMaxAreas are dropped. The index and this clamped count go to each area, which
  // uses the count to skip links to areas that do not exist.
  const auto count = static_cast<std::uint32_t>(records.count < kMaxAreas ? records.count : kMaxAreas);
  std::uint32_t groups = setRecord->jammingGroupCount();
  // Held to the limit before the loop, so further groups are ignored.
  if (groups > kMaxJammingGroups) groups = kMaxJammingGroups;
  for (std::uint32_t i = 0; i < count; ++i) {
    auto* area = new ("TerritoryManager::MainAreaInfo")
        MainAreaInfo(*this, records.entries[i], static_cast<std::int32_t>(i), count);
    bool grouped = false;
    for (std::uint32_t g = 0; g < groups && !grouped; ++g) {
      const JammingGroupData* group = setRecord->jammingGroupAt(g);
      for (std::uint32_t m = 0; m < JammingGroupData::kMaxSectors && !grouped; ++m) {
        // An id of 0 marks an empty slot. An area belongs to one group at most: the first that
        // lists it wins, and grouped ends both loops.
        if (group->sectorIds[m] != 0 && group->sectorIds[m] == area->id()) {
          area->setJammingGroup(group->nameId);
          grouped = true;
        }
      }
    }
    mainAreas_.push(area);
  }
  // Runs after the loop, when all areas are in the list.
  buildPathLinks();
}

// Hands the character over to the manager, which deletes it. A null area marks it as unplaced,
// which releaseCharacter relies on.
void TerritoryManager::addUnplaced(SpCharaInfo* chara) {
  chara->area = nullptr;
  unplacedCharas_.push(chara);
}

// ---- Queries ----

MainAreaInfo* TerritoryManager::findMainArea(std::uint32_t areaId) const {
  // The first match wins; an unknown id gives null, which callers must expect because ids come
  // straight from messages.
  for (MainAreaInfo* area : mainAreas_) {
    if (area->id() == areaId) return area;
  }
  return nullptr;
}

// Gives 0 both for an unknown area and for an owner outside 0 to 3, so callers do not see the -1
// that an area may hold.
std::int32_t TerritoryManager::getAreaOwner(std::uint32_t areaId) const {
  const MainAreaInfo* area = findMainArea(areaId);
  const std::int32_t owner = area ? area->getOwner() : 0;
  return owner >= 0 && owner <= 3 ? owner : 0;
}

// Only the indexes 0 and 1 exist; others are ignored here and read as 0 by getBaseArea.
void TerritoryManager::setBaseArea(std::int32_t index, std::uint32_t areaId) {
  if (index == 0) baseAreaA_ = areaId;
  if (index == 1) baseAreaB_ = areaId;
}

std::uint32_t TerritoryManager::getBaseArea(std::int32_t index) const {
  return index == 0 ? baseAreaA_ : index == 1 ? baseAreaB_ : 0;
}

std::int32_t TerritoryManager::relativeSide(std::int32_t teamIndex, std::int32_t side) const {
  // A side outside 0-3 from another machine names nobody.
  if (side < 0 || side > 3) return 0;
  // Sides are told from the sender's point of view, so those of the other team are swapped. With
  // own team 0, side 1 sent by team 1 becomes 2 and side 2 becomes 1, while 3 stays 3 for both
  // teams.
  if (teamIndex == ownTeamIndex_ || side == 3) return side;
  return side == 1 ? 2 : side == 2 ? 1 : 0;
}

// The wildcard matches on either side of the comparison. Its hash is worked out once, at the first
// call.
bool TerritoryManager::idMatches(std::uint32_t a, std::uint32_t b) {
  static const std::uint32_t wildcard = ovn::crc32String("EVERYVALUE");
  return a == wildcard || b == wildcard || a == b;
}

bool TerritoryManager::isHostMessage(const messageData& message) const {
  const ovn::Matching* session = ovn::Matching::getInstance();
  // Without a session this machine stands alone, so its messages count as the host's.
  return !session || message.data.sender == session->getHostIndex();
}

bool TerritoryManager::isAnyUncontrolledPresent() const {
  for (const MainAreaInfo* area : mainAreas_) {
    if (area->hasPresentUncontrolled()) return true;
  }
  return false;
}

// The one owner shared by the areas that count, or -1 when they differ or none counts. Bases,
// owners -1 and 3 and excluded areas are left out, but owner 0 counts: 1, 1, 3 gives 1, while 1,
// 1, 0 gives -1.
std::int32_t TerritoryManager::allAreasOwner() const {
  std::int32_t common = -1;
  bool counted = false;
  for (const MainAreaInfo* area : mainAreas_) {
    const std::int32_t owner = area->getOwner();
    if (isBaseArea(area->id()) || owner == -1 || owner == 3 || area->isExcludedFromEvaluation()) continue;
    // counted is needed because common starts at -1, and the first area must not be compared with
    // that.
    if (counted && owner != common) return -1;
    common = owner;
    counted = true;
  }
  return counted ? common : -1;
}

// Includes the bases, unlike countOwnedExceptBases.
std::int32_t TerritoryManager::countOwned(std::int32_t owner) const {
  std::int32_t count = 0;
  for (const MainAreaInfo* area : mainAreas_) count += area->getOwner() == owner ? 1 : 0;
  return count;
}

std::int32_t TerritoryManager::countOwnedExceptBases(std::int32_t owner) const {
  std::int32_t count = 0;
  for (const MainAreaInfo* area : mainAreas_) {
    if (area->getOwner() == owner && !isBaseArea(area->id())) ++count;
  }
  return count;
}

namespace {

bool listed(const ovn::SimpleVector<std::uint32_t>& list, std::uint32_t id) {
  for (std::uint32_t entry : list) {
    if (entry == id) return true;
  }
  return false;
}

}  // namespace

std::int32_t TerritoryManager::countNotListed(const ovn::SimpleVector<std::uint32_t>& list) const {
  std::int32_t count = 0;
  for (const MainAreaInfo* area : mainAreas_) count += listed(list, area->id()) ? 0 : 1;
  return count;
}

std::int32_t TerritoryManager::countOwnedNotListed(std::int32_t owner, const ovn::SimpleVector<std::uint32_t>& list,
                                                   std::uint32_t specialArea) const {
  // An owner of -1 counts each unlisted area whoever holds it. A specialArea of 0 switches the
  // special case off.
  std::int32_t count = 0;
  for (const MainAreaInfo* area : mainAreas_) {
    if (listed(list, area->id())) continue;
    std::int32_t areaOwner = area->getOwner();
    if (specialArea != 0 && area->id() == specialArea) {
      const std::int32_t effective = area->effectiveOwner();
      // The special area counts for its effective owner, unless that is -1; then its stored owner
      // stands. If it is held by 1 but has effective owner 2, it counts for side 2.
      if (effective != -1) areaOwner = effective;
    }
    if (owner == -1 || areaOwner == owner) ++count;
  }
  return count;
}

SpCharaInfo* TerritoryManager::findInAreas(std::uint32_t charaId) const {
  for (const MainAreaInfo* area : mainAreas_) {
    // Absent characters are found too; callers that need one standing there test isPresent
    // themselves.
    if (SpCharaInfo* chara = area->findById(charaId, false)) return chara;
  }
  return nullptr;
}

SpCharaInfo* TerritoryManager::findUnplaced(std::uint32_t charaId) const {
  for (SpCharaInfo* chara : unplacedCharas_) {
    if (chara->charaId == charaId) return chara;
  }
  return nullptr;
}

// Null only when the id is neither in an area nor in the unplaced list.
SpCharaInfo* TerritoryManager::findCharacter(std::uint32_t charaId) const {
  SpCharaInfo* chara = findInAreas(charaId);
  return chara ? chara : findUnplaced(charaId);
}

bool TerritoryManager::hasUnit(std::uint32_t nameId, bool aliveOnly) const {
  const SpCharaInfo* chara = findCharacter(nameId);
  // Without aliveOnly it is enough that the character exists, even defeated or unplaced.
  return chara && (!aliveOnly || (!chara->defeated && chara->hpRatio > 0.0f));
}

MainAreaInfo* TerritoryManager::playerArea() const {
  for (MainAreaInfo* area : mainAreas_) {
    if (area->isPlayerInArea()) return area;
  }
  return nullptr;
}

std::uint32_t TerritoryManager::playerAreaId() const {
  // The result is 0 while the player stands in none of the areas.
  const MainAreaInfo* area = playerArea();
  return area ? area->id() : 0;
}

std::uint32_t TerritoryManager::playerCharaId() {
  const ActorBase* player = territoryManagerPlayerActor();
  return player ? player->getNameHash() : 0;
}

bool TerritoryManager::isPlayerSightingBlocked() {
  const ActorBase* player = territoryManagerPlayerActor();
  return player && player->isOutOfPlay();
}

// ---- Preparation ----

bool TerritoryManager::isPreparedForAreas() {
  // Phase 0 waits for the area data and makes the characters, phase 1 waits for the sound sheets
  // and sets everything up. Each phase ends with false, so true comes at the earliest on the call
  // after the set-up. Callers must keep calling until then.
  if (preparePhase_ == 0) {
    bool loading = false;
    // isLoading stands first so that it is called for each area: the call itself finishes an
    // area's load. The other way round, the first area still loading would keep the later ones
    // from being asked.
    for (MainAreaInfo* area : mainAreas_) loading = area->isLoading() || loading;
    if (loading) return false;
    TerritoryEnemyLink* link = TerritoryEnemyLink::installed();
    // A stage without an enemy link has nothing more to wait for.
    if (link && !link->isAreaDataReady()) return false;
    // The set record's characters exist since the stage set-up; the unit
    // table's follow.
    createAreaCharacters();
    loadAreaEnemyData();
    preparePhase_ = 1;
    return false;
  }
  if (preparePhase_ == 1) {
    SoundManager* sound = SoundManager::getInstance();
    if (sound && sound->areCharacterSheetsLoading()) return false;
    for (SpCharaInfo* chara : unplacedCharas_) chara->reset();
    // Initialised before the ids, ascendancies and sectors below, which build on the areas'
    // starting state.
    for (MainAreaInfo* area : mainAreas_) area->initialize();
    // The timers start at the interval, not at 0, so the first step takes them past it and the
    // pinch check can run from the second step on.
    pinchTimerSideOne_ = kPinchInterval;
    pinchTimerSideTwo_ = kPinchInterval;
    std::int32_t netId = kFirstNetId;
    for (MainAreaInfo* area : mainAreas_) {
      // Ids follow area order, then the order within the area. Machines agree on them only if both
      // orders are the same everywhere.
      for (SpCharaInfo* chara : area->charas()) chara->setNetId(netId++);
    }
    for (MainAreaInfo* area : mainAreas_) {
      // Areas with another owner, such as neutral ones (3), start without an ascendancy.
      if (area->getOwner() == 1 || area->getOwner() == 2) area->addAscendancy();
    }
    // The enemy areas read their units once this manager is ready: their
    // sectors stand by then.
    syncSectors();
    preparePhase_ = kPhaseReady;
    return false;
  }
  return true;
}

void TerritoryManager::onAreaLoaded(std::uint32_t areaId, const char*, const char* path) {
  // An unknown area or a null path starts no load.
  MainAreaInfo* area = findMainArea(areaId);
  if (area && path) area->startLoad(path);
}

// ---- Update ----

void TerritoryManager::start() {
  // execute calls this a single time, before the first step. Each area announces its rank, with
  // its present owner given twice, and then lets its characters appear.
  for (MainAreaInfo* area : mainAreas_) {
    appendData data;
    data.pushInt(territoryManagerI32(area->id()));
    data.pushInt(0);
    data.intsB.push(0);
    data.intsB.push(area->rank());
    data.intsB.push(area->getOwner());
    data.intsB.push(area->getOwner());
    data.pushBool(true);
    data.pushBool(area->isPlayerInArea());
    territory::post(kTerritoryManagerCodeRank, data, territoryManagerI32(area->id()));
    for (SpCharaInfo* chara : area->charas()) chara->appearAtBattleStart();
  }
  started_ = true;
  startedOnce_ = true;
}

bool TerritoryManager::canRun() const {
  // Two separate switches: codes 1, 5 and 200001 clear running_ and 4 sets it, while 46 clears
  // enabled_ and 49 sets it. After a 1 and a 46, a 4 alone does not resume play.
  if (!running_ || !enabled_) return false;
  if (const EventManager* events = EventManager::getInstance();
      events && (events->isEventPlayingByMode(0) || events->isEventPlayingByMode(2))) {
    return false;
  }
  if (const Event3dManager* events3d = Event3dManager::getInstance(); events3d && events3d->isPlaying()) return false;
  const BattleState* battle = BattleState::getInstance();
  return !battle || !battle->isUltimateActive(nullptr);
}

void TerritoryManager::execute(float dt) {
  // The area loader drives the preparation from its ready query; a stage
  // without one gets here with its areas unprepared.
  if (preparePhase_ != kPhaseReady) {
    isPreparedForAreas();
    return;
  }
  if (!startedOnce_) start();
  // Done before the step and also while play is paused, so the sectors keep following the
  // characters.
  syncSectors();
  if (canRun()) {
    step(dt);
    for (Summoner& summoner : summoners_) {
      const SpCharaInfo* own = findInAreas(summoner.charaId);
      // A summoner that is absent keeps its entries, but their timers stand still until it is
      // back.
      if (own && own->isPresent()) summoner.update(*this, dt);
    }
  }
  // Acted on here and not in the handler, so several ownership changes in one frame lead to one
  // check, after the areas were stepped. It also runs while play is paused.
  if (victoryCheckRequested_) {
    const std::int32_t owner = allAreasOwner();
    if (owner == 1 || owner == 2) {
      appendData data;
      // The winning side's value goes first: when side 2 holds all areas that count, side two's
      // value is followed by side one's.
      data.pushInt(owner == 1 ? resultValueSideOne_ : resultValueSideTwo_);
      data.pushInt(owner == 1 ? resultValueSideTwo_ : resultValueSideOne_);
      data.pushInt(0);
      territory::post(kCodeVictory, data);
    }
    // Cleared even without a winner; the next owner change or code 15 asks again.
    victoryCheckRequested_ = false;
  }
  if (resultReportRequested_) {
    // The report waits until no area is busy with an invasion. The request stays set, so it is
    // tried again each frame.
    bool idle = true;
    for (const MainAreaInfo* area : mainAreas_) idle = idle && !area->isInvasionBusy();
    if (idle) {
      appendData data;
      data.pushInt(resultValueSideOne_);
      data.pushInt(resultValueSideTwo_);
      data.pushInt(countOwned(1));
      data.pushInt(countOwned(2));
      // Cleared before the post, so a new request raised by the report itself is not lost.
      resultReportRequested_ = false;
      territory::post(kCodeResultReport, data);
    }
  }
  if (noticesDirty_) updateNotices();
  noticesDirty_ = false;
}

void TerritoryManager::step(float dt) {
  // The player's area and the hand-overs come first, so the areas are updated with the people who
  // stand in them now.
  updatePlayerArea();
  updateHandOvers();
  // Only side 2 can run at another speed: with a scale of 0.5 a step of 0.02 becomes 0.01, unless
  // sameTimeScale_ is set.
  const float sideTwoDt = sameTimeScale_ != 0 ? dt : dt * sideTwoTimeScale_;
  for (MainAreaInfo* area : mainAreas_) area->update(dt, dt, sideTwoDt, 0);
  relayUpdate(dt);
  observer_->update(dt, answers_);
  // Only the deciding machine sends these notices; otherwise each machine would send its own.
  if (authority_) {
    updatePinch(dt, pinchTimerSideOne_, 1, ownTeamIndex_);
    updatePinch(dt, pinchTimerSideTwo_, 2, otherTeamIndex_);
  }
  updateGaugeSync(dt);
}

void TerritoryManager::updatePlayerArea() {
  const ActorBase* player = territoryManagerPlayerActor();
  if (!player) return;
  const std::int32_t areaId = player->getAreaId();
  const auto subArea = static_cast<std::int32_t>(player->getAreaMask());
  const bool areaChanged = areaId != playerAreaId_;
  // A change of the sub-area alone goes on as well, but with areaChanged false, so the areas
  // themselves are not told.
  if (!areaChanged && subArea == playerSubArea_) return;
  const std::uint32_t playerId = playerCharaId();
  appendData data;
  data.pushInt(territoryManagerI32(playerId));
  data.pushInt(areaId);
  data.intsB.push(playerAreaId_);
  data.pushBool(true);
  territory::post(kCodePlayerArea, data);
  // At the first sighting there is no earlier area to leave, so only the entering half runs.
  if (playerAreaKnown_) {
    onPlayerLeftArea(areaChanged, territoryManagerU32(playerAreaId_));
  } else {
    playerAreaKnown_ = true;
  }
  onPlayerEnteredArea(areaChanged, territoryManagerU32(areaId));
  // Stored last: the message and the leaving half above still need the old area.
  playerAreaId_ = areaId;
  playerSubArea_ = subArea;
}

void TerritoryManager::onPlayerEnteredArea(bool changed, std::uint32_t areaId) {
  if (changed) {
    if (TerritoryEnemyLink* link = TerritoryEnemyLink::installed()) link->onPlayerEnteredArea(areaId);
    // The requests for an entered area are answered only when the id names one; the area learns of
    // the player before the answers go out.
    if (MainAreaInfo* area = findMainArea(areaId)) {
      area->enterPlayer();
      answers_.answer(kTerritoryManagerAnswerInArea, appendData());
      appendData entered;
      entered.pushInt(territoryManagerI32(playerCharaId()));
      entered.pushInt(territoryManagerI32(areaId));
      entered.intsB.push(area->getOwner());
      answers_.answer(kAnswerEnteredArea, entered);
    }
  }
  // Sent for a mere sub-area change too. The first number is 0 for entering and 1 for leaving.
  postAreaChange(0, 0);
}

void TerritoryManager::onPlayerLeftArea(bool changed, std::uint32_t areaId) {
  if (changed) {
    if (MainAreaInfo* area = findMainArea(areaId)) area->exitPlayer();
  }
  postAreaChange(1, 0);
}

void TerritoryManager::postAreaChange(std::int32_t a, std::int32_t b) {
  appendData data;
  data.pushInt(a);
  data.pushInt(b);
  territory::post(kCodeAreaChange, data);
}

void TerritoryManager::moveCharacter(MainAreaInfo& from, SpCharaInfo& chara, MainAreaInfo& to) {
  // Without this a character sent to its own area would vanish and appear again.
  if (&from == &to) return;
  // An absent character just changes lists, with no events, as nobody could see it go.
  if (!chara.isPresent()) {
    from.removeCharacter(&chara);
    to.addCharacter(&chara);
    return;
  }
  if (from.isPlayerInArea()) chara.raise(SpCharaInfo::kEventApartFromPlayer, nullptr);
  // The character vanishes while it still belongs to the old area and arrives once it belongs to
  // the new one. Between the two list calls no area owns it, so nothing may come between them that
  // leaves early.
  chara.onVanish(true);
  from.removeCharacter(&chara);
  to.addCharacter(&chara);
  chara.onHandOverArrived(from.id(), to.id());
  if (chara.isControllable()) {
    // The old area has lost a fighter, so its camp check is asked to look at the owner's camp.
    from.setRecheckCamp(from.getOwner());
    from.markRecheck();
  }
}

void TerritoryManager::updateHandOvers() {
  for (std::uint32_t i = 0; i < handOvers_.count();) {
    // A copy, so the entry stays valid if the queue grows or shifts while the character is moved.
    const HandOver entry = handOvers_[i];
    MainAreaInfo* from = findMainArea(entry.fromArea);
    SpCharaInfo* chara = from ? from->findById(entry.charaId, false) : nullptr;
    // The entry stays queued until the character is found in the area it should leave, so a
    // request may come before the character does.
    if (!chara) {
      ++i;
      continue;
    }
    if (entry.toArea != 0) {
      MainAreaInfo* to = findMainArea(entry.toArea);
      // A busy target area delays the move; it is tried again at the next step.
      if (!to || to->isInvasionBusy()) {
        ++i;
        continue;
      }
      moveCharacter(*from, *chara, *to);
    } else if (chara->isPresent()) {
      chara->withdraw();
      if (chara->isAble()) from->reviveKindThree(chara->camp, 1);
    }
    // i is not advanced, since the place now holds another entry that has not been looked at.
    handOvers_.eraseAt(i);
  }
}

void TerritoryManager::updatePinch(float dt, float& timer, std::int32_t side, std::int32_t teamIndex) {
  // The timer stops growing once past the interval, and the check then runs each step until the
  // side is down to exactly one area besides the bases. Only sending resets it, so a side that
  // stays at one area is warned again after each interval.
  if (timer <= kPinchInterval) {
    timer += dt;
    return;
  }
  if (countOwnedExceptBases(side) != 1) return;
  appendData data;
  data.intsB.push(teamIndex);
  message::sendMessage({territory::categoryOf(kCodePinch), kCodePinch, 0},
                       message::hostRouting(), false, data);
  timer = 0.0f;
}

void TerritoryManager::updateGaugeSync(float dt) {
  const NetTask* net = NetTask::getInstance();
  if (!onlineMode_ || !net || !net->getSessionFlag()) return;
  netSyncTimer_ += dt;
  if (netSyncTimer_ <= 1.0f) return;
  // The block goes out a little over once a second, and only in an online session.
  netSyncTimer_ = 0.0f;
  // Unused entries stay zero; the receiver skips an area id of 0.
  std::uint8_t block[kGaugeSyncBytes] = {};
  std::uint32_t used = 0;
  for (MainAreaInfo* area : mainAreas_) {
    if (used == kGaugeSyncEntries) break;
    // A busy area takes no entry and keeps its pending points for a later block.
    if (area->isInvasionBusy()) continue;
    const std::uint32_t id = area->id();
    const std::int32_t values[2] = {area->gauge().value, area->gauge().pendingValue};
    // Twelve bytes per entry, in the order receiveGaugeSync reads them: the third entry has its id
    // at byte 24, the held value at 28 and the charge at 32.
    std::memcpy(block + used * 12, &id, 4);
    std::memcpy(block + used * 12 + 4, values, 8);
    // Cleared as soon as they are copied, so the same points are not sent twice.
    area->clearPendingGauge();
    ++used;
  }
  EventPacketManager::send(ovn::Matching::kAllMembers, kGaugeSyncPacket, kGaugeSyncBytes, block);
}

// ---- Messages ----

void TerritoryManager::setJammingMode(std::int32_t mode) {
  // A repeated mode sends nothing.
  if (mode == jammingMode_) return;
  appendData data;
  data.pushInt(mode);
  territory::post(kCodeJamming, data);
  appendData texture;
  texture.pushInt(territoryManagerI32(ovn::crc32String("xg_com_209_01")));
  // Mode 2 is the one with a texture: entering it sends the on code and leaving it the off code. A
  // change between 0 and 1 sends only the mode. The stored mode must be replaced last, because the
  // leaving test needs the old one.
  if (mode == 2) {
    territory::post(kCodeJammingOn, texture);
  } else if (jammingMode_ == 2) {
    territory::post(kCodeJammingOff, texture);
  }
  jammingMode_ = mode;
}

void TerritoryManager::passToAreas(const messageData& message) {
  for (MainAreaInfo* area : mainAreas_) area->onMessage(message);
}

void TerritoryManager::remoteAttack(const messageData& message) {
  const appendData& in = message.data;
  struct Pick {
    std::uint32_t area;
    std::uint32_t chara;
  };
  ovn::SimpleVector<Pick> picks;
  const std::uint32_t playerId = playerCharaId();
  for (std::uint32_t i = 0; i < in.intsA.size(); ++i) {
    const std::uint32_t id = territoryManagerU32(in.intsA.at(i));
    const MainAreaInfo* area = nullptr;
    // The player's area comes from the area that has the player flagged, the others' from the
    // characters present in each area.
    if (playerId != 0 && id == playerId) {
      area = playerArea();
    } else {
      for (const MainAreaInfo* candidate : mainAreas_) {
        if (candidate->findById(id, true)) {
          area = candidate;
          break;
        }
      }
    }
    // Targets that are nowhere, or in an area not held by side 1, fall out here; if none is left,
    // nothing is sent.
    if (area && area->getOwner() == 1) picks.push(Pick{area->id(), id});
  }
  if (picks.count() == 0) return;
  const std::int32_t maxTargets = in.intsB.at(1);
  // Shuffled only when there are too many, so that chance and not the order in the message decides
  // who is hit. With five picks and a limit of two, the first two after the shuffle go out.
  if (static_cast<std::int64_t>(picks.count()) > maxTargets) {
    for (std::uint32_t i = picks.count() - 1; i > 0; --i) {
      // The upper bound is included, so a pick may also stay in its place, which keeps the shuffle
      // even.
      const auto j = static_cast<std::uint32_t>(ovn::randomRange(0, static_cast<std::int32_t>(i)));
      const Pick swap = picks[i];
      picks[i] = picks[j];
      picks[j] = swap;
    }
  }
  appendData out;
  out.intsB.push(in.intsB.at(0));
  for (std::uint32_t i = 0; i < picks.count() && static_cast<std::int64_t>(i) < maxTargets; ++i) {
    // Two ints and one float per target: target n has its area at int 2n, its character at 2n + 1
    // and its damage at float n.
    out.pushInt(territoryManagerI32(picks[i].area));
    out.pushInt(territoryManagerI32(picks[i].chara));
    out.pushFloat(in.floats.at(0));
  }
  message::sendMessageCopy(
      {territory::categoryOf(kTerritoryManagerCodeRemoteAttack), kTerritoryManagerCodeRemoteAttack, 0}, out);
}

bool TerritoryManager::hasSummoner(std::uint32_t charaId) const {
  for (const Summoner& summoner : summoners_) {
    if (summoner.charaId == charaId) return true;
  }
  return false;
}

void TerritoryManager::summon(const messageData& message) {
  const appendData& in = message.data;
  const std::uint32_t summonerId = territoryManagerU32(in.intsA.at(0));
  Summoner* summoner = nullptr;
  for (Summoner& candidate : summoners_) {
    if (candidate.charaId == summonerId) {
      summoner = &candidate;
      break;
    }
  }
  SpCharaInfo* own = findInAreas(summonerId);
  if (!summoner) {
    // A new summoner must stand in an area, because its own area becomes the place its characters
    // appear. One already listed may go on without being found.
    if (!own) return;
    Summoner created;
    created.charaId = summonerId;
    created.areaId = own->area->id();
    summoners_.push(created);
    // Taken only after the push, since adding to the list may move its elements.
    summoner = &summoners_[summoners_.count() - 1];
  }
  const MainAreaInfo* area = findMainArea(summoner->areaId);
  // In an area held by side 1 only a hero-like summoner may call; elsewhere anyone may.
  if (!area || (area->getOwner() == 1 && !(own && own->isHeroLike()))) return;
  // Code 200034 starts the calling with the count and interval; code 200033 goes on below and adds
  // one character to the list.
  if (message.code == 200034) {
    summoner->start(in.intsB.at(0), in.floats.at(0));
    return;
  }
  SpCharaInfo* called = findCharacter(territoryManagerU32(in.intsA.at(1)));
  if (!called) return;
  summoner->addEntry(called->charaId);
  if (!own) return;
  called->followedCharaId = summoner->charaId;
  own->callValue = called->charaNumber;
  appendData data;
  data.pushInt(territoryManagerI32(own->area->id()));
  territory::post(kTerritoryManagerCodeAreaSummons, data, 2);
}

void TerritoryManager::releaseCharacter(const messageData& message) {
  SpCharaInfo* chara = findCharacter(territoryManagerU32(message.data.intsA.at(1)));
  if (!chara) return;
  // Cleared even when the character is unplaced; the rest needs an area.
  chara->held = false;
  MainAreaInfo* area = chara->area;
  if (!area) return;
  // A running fight is left alone, since regrouping is meant only for an area at rest.
  if (!area->isFightRunning()) area->regroup(false);
  area->stopBomb(territoryManagerU32(message.data.intsA.at(0)));
  chara->raise(SpCharaInfo::kEventStartsTaking, area->pickCharacter(area->getOwner(), false, false));
  chara->raise(SpCharaInfo::kEventUnderAttack, nullptr);
}

void TerritoryManager::armBomb(const messageData& message) {
  const appendData& in = message.data;
  MainAreaInfo* area = findMainArea(territoryManagerU32(in.intsA.at(0)));
  if (!area) return;
  const float seconds = in.floats.at(0);
  // Negative seconds arm no bomb, but the character is still held and placed.
  if (seconds >= 0.0f) area->armBomb(territoryManagerU32(in.intsA.at(2)), seconds);
  SpCharaInfo* chara = findCharacter(territoryManagerU32(in.intsA.at(1)));
  if (!chara) return;
  chara->held = true;
  chara->withdrawOnOwnArea = true;
  // Into the bomb's area at one of its spawn points (0: none) at full health.
  const ovn::SimpleVector<SpawnPointList::Entry>& points = area->spawnPoints().points;
  // The random bounds are both included, so three points give an index from 0 to 2. The test for
  // an empty list keeps the upper bound from becoming -1.
  const std::uint32_t point =
      points.count() == 0
          ? 0u
          : points[static_cast<std::uint32_t>(ovn::randomRange(0, static_cast<std::int32_t>(points.count()) - 1))].point;
  place(area->id(), chara->charaId, point, false, 1.0f);
}

void TerritoryManager::addNotice(std::int32_t kind, std::uint32_t id, bool flag) {
  TargetNotice notice;
  notice.kind = kind;
  notice.id = id;
  notice.sendNow = true;
  notice.latch = flag;
  notices_.push(notice);
  // Nothing is sent yet; the dirty flag makes execute call updateNotices once, however many
  // notices were added.
  noticesActive_ = true;
  noticesDirty_ = true;
}

void TerritoryManager::showNotices(std::int32_t code, std::uint32_t id) {
  for (const TargetNotice& notice : notices_) {
    // An id of 0 stands for all notices; those already marked for removal are passed over.
    if (notice.remove || (id != 0 && notice.id != id)) continue;
    // 200039 shows only kind 1 (areas), 200040 only kind 0 (characters), and 200038 both.
    if ((code == 200039 && notice.kind != 1) || (code == 200040 && notice.kind != 0)) continue;
    appendData data;
    data.pushInt(territoryManagerI32(notice.id));
    data.pushInt(1);
    data.pushBool(true);
    territory::post(notice.kind == 0 ? 220038 : 220013, data);
  }
}

void TerritoryManager::onMessage(const messageData& message) {
  // The observer sees each message first, because many cases below return early.
  observer_->onMessage(message);
  const appendData& in = message.data;
  const std::int32_t code = message.code;
  switch (code) {
    case 1:
    case 5:
    case 200001:
      running_ = false;
      return;
    case 4:
      running_ = true;
      return;
    case 15:
      victoryCheckRequested_ = true;
      return;
    case 46:
      enabled_ = false;
      return;
    case 49:
      enabled_ = true;
      return;
    case 40067:
      if (MainAreaInfo* area = findMainArea(territoryManagerU32(in.intsA.at(0)))) {
        // The damage may bring the owner's camp down to 0. The status follows it, so receivers
        // find the new strength.
        area->damageOwner(in.floats.at(0), 0.0f);
        area->sendStatus(area_status::kOwnerDamaged, nullptr, nullptr);
      }
      return;
    case 80029: case 200009: case 200016: case 200018: case 200019: case 200025: case 200026: case 200027:
    case 200028: case 200031: case 200032: case 200054: case 200055: case 200056: case 200057: case 200063:
    case 200064: case 200065: case 200068: case 200080: case 200111: case 200154: case 200156: case 200158:
      if (SpCharaInfo* chara = findCharacter(territoryManagerU32(in.intsA.at(0)))) chara->onMessage(message);
      // Only after the character has handled the message itself.
      if (code == 200068) prepareSuccessor(message);
      return;
    case 160012:
    case 200037:
      // Only marked here, not erased; showNotices ignores them from now on, and the dirty flag has
      // updateNotices run in execute.
      for (TargetNotice& notice : notices_) notice.remove = true;
      noticesActive_ = false;
      noticesDirty_ = true;
      return;
    case 180027:
      releaseCharacter(message);
      return;
    case 200002: case 200003: case 200053: case 200058: case 200066: case 200067: case 200155: case 200157:
      if (MainAreaInfo* area = findMainArea(territoryManagerU32(in.intsA.at(0)))) area->onMessage(message);
      return;
    case 200010:
      for (const MainAreaInfo* area : mainAreas_) {
        // The areas of the named team are spared; each other area gets its own message.
        if (area->ownerTeamIndex() == in.intsB.at(0)) continue;
        appendData data;
        data.pushInt(territoryManagerI32(area->id()));
        data.pushFloat(in.floats.at(0));
        data.pushFloat(0.1f);
        territory::post(kCodeAreaBlocked, data);
      }
      return;
    case 200011:
      resultReportRequested_ = true;
      return;
    case 200015: case 200059: case 200060: case 200061: case 200095: case 200098:
      passToAreas(message);
      return;
    case 200017:
      // Queued and carried out at the next step, before the areas are updated, so no character
      // changes lists in the middle of a message.
      handOvers_.push(HandOver{territoryManagerU32(in.intsA.at(0)), territoryManagerU32(in.intsA.at(1)),
                               territoryManagerU32(in.intsA.at(2))});
      return;
    case 200033:
    case 200034:
      summon(message);
      return;
    case 200035:
      if (const MainAreaInfo* area = findMainArea(territoryManagerU32(in.intsA.at(0)))) {
        addNotice(1, ovn::crc32String(area->name().empty() ? "" : area->name().c_str()), in.bools.at(0) != 0);
      }
      return;
    case 200036:
      if (const SpCharaInfo* chara = findCharacter(territoryManagerU32(in.intsA.at(0)))) {
        addNotice(0, chara->name.empty() ? 0xFFFFFFFFu : ovn::crc32String(chara->name.c_str()), false);
      }
      return;
    case 200038:
    case 200039:
    case 200040:
      showNotices(code, territoryManagerU32(in.intsA.at(0)));
      return;
    case 200052:
      // The tag decides how the ints are read: with 0 they are characters to attack, with 1 or 2
      // the first one is an area.
      if (in.tag == 0) {
        remoteAttack(message);
      } else if (MainAreaInfo* area = findMainArea(territoryManagerU32(in.intsA.at(0)))) {
        if (in.tag == 1) area->lowerSideTwoUnits(in.floats.at(0));
        if (in.tag == 2) area->reportSummonKind();
      }
      return;
    case 200071:
      for (MainAreaInfo* area : mainAreas_) area->passToCharacters(message);
      return;
    case 200094:
      // Only a real change of owner can decide the battle, so the other kinds do not ask for the
      // victory check.
      if (in.intsA.at(0) == area_status::kOwnerChanged) {
        victoryCheckRequested_ = true;
        noticesDirty_ = true;
      }
      passToAreas(message);
      return;
    case 200097: {
      const std::int32_t kind = in.intsA.at(0);
      // Kinds 9 to 11 take the character out of the relay and the summoners; kind 7 moves a
      // summoner. The character is the fourth int in both cases.
      if (kind >= 9 && kind <= 11) {
        if (relay_.active) relayOnDefeat(territoryManagerU32(in.intsA.at(3)), in.intsB.at(1), in.intsB.at(2));
        for (Summoner& summoner : summoners_) {
          // Goes on only for the removal that finishes the summoner, so its two waiting requests
          // are answered once.
          if (!summoner.remove(territoryManagerU32(in.intsA.at(3)))) continue;
          appendData data;
          data.pushInt(territoryManagerI32(summoner.charaId));
          answers_.answer(kAnswerSummonerDone, data);
          answers_.answer(kAnswerSummonerGone, data);
        }
      } else if (kind == 7) {
        for (Summoner& summoner : summoners_) {
          if (summoner.charaId == territoryManagerU32(in.intsA.at(3)))
            summoner.setArea(territoryManagerU32(in.intsA.at(1)));
        }
      }
      // Passed on after the relay and the summoners are up to date, so the areas react to the new
      // state.
      passToAreas(message);
      noticesDirty_ = true;
      return;
    }
    case 200152:
      armBomb(message);
      return;
    default:
      onCharaMessage(message);
      return;
  }
}

}  // namespace vask
