/*
 * Keeps characters and map files loaded ahead of use, in fixed sets of slots. The actor
 * controllers share one base that records a character and variant per slot and drives a cache
 * actor for it; the support and multiplayer ones assign slots directly, while the stage one works
 * out its slots from the stage's character list. The area controller reads a list of cache counts
 * in steps through query, takes a stage in onStageChanged, and then lets update load the area data
 * and hand its map names to the map caches. A hold on caching makes the stage and user data
 * updates return without effect.
 */
#include "game/resource/cache/area_cache_controllers.h"

#include <cstdio>
#include <cstring>

#include "game/actor/actor_cache_model.h"
#include "game/actor/actor_manager.h"
#include "engine/core/name_id.h"
#include "game/chara/kind/hero_chara_id.h"
#include "game/database/stage_data.h"
#include "game/database/stage_set.h"
#include "game/save/user_slot_data.h"

namespace vask {

ActorSlotCacheController::ActorSlotCacheController(ovn::TaskBase* parent, std::int32_t slotCount,
                                                   const char* namePattern)
    : CacheController(parent), slotCount_(slotCount < kMaxSlots ? slotCount : kMaxSlots) {
  ActorManager* manager = ActorManager::getInstance();
  // Without a manager the slots stay without actors; slotActor then answers null and the methods
  // built on it have to cope with that.
  if (!manager) return;
  for (std::int32_t i = 0; i < slotCount_; ++i) {
    char name[64];
    // The pattern must hold exactly one integer conversion, filled with the slot index:
    // "SUPPORT_CACHE_ACTOR_%03d" and slot 1 give SUPPORT_CACHE_ACTOR_001.
    std::snprintf(name, sizeof(name), namePattern, i);
    slots_[i].actor.assign(manager->createCacheActor(name)->getSelfHandle());
  }
}

ActorSlotCacheController::~ActorSlotCacheController() = default;

ActorCacheModel* ActorSlotCacheController::slotActor(std::int32_t slot) const {
  // Liveness is asked on every call, since the actor can go away while the slot still holds its
  // handle. Callers must handle null even for a slot index in range.
  if (slot < 0 || slot >= slotCount_ || !slots_[slot].actor.isAlive()) return nullptr;
  auto* actor = static_cast<ActorCacheModel*>(slots_[slot].actor.get<ActorBase>());
  return (actor->getClassBits() & ActorCacheModel::kClassCacheActor) ? actor : nullptr;
}

std::int32_t ActorSlotCacheController::slotCharaId(std::int32_t slot) const {
  return slot >= 0 && slot < slotCount_ ? slots_[slot].charaId : -1;
}

std::int32_t ActorSlotCacheController::slotVariant(std::int32_t slot) const {
  return slot >= 0 && slot < slotCount_ ? slots_[slot].variant : 0;
}

bool ActorSlotCacheController::isCaching() const {
  for (std::int32_t i = 0; i < slotCount_; ++i) {
    const ActorCacheModel* actor = slotActor(i);
    if (actor && actor->isLoading()) return true;
  }
  return false;
}

void ActorSlotCacheController::assign(std::int32_t slot, std::int32_t charaId, std::int32_t variant) {
  if (slot < 0 || slot >= slotCount_) return;
  Slot& s = slots_[slot];
  // Repeating the same pair is free, which lets callers reassign every slot on each update without
  // starting a load again. A different variant alone is enough to reload.
  if (s.charaId == charaId && s.variant == variant) return;
  if (ActorCacheModel* actor = slotActor(slot)) actor->setCharaAndCostume(charaId, variant);
  s.charaId = charaId;
  s.variant = variant;
}

void ActorSlotCacheController::release(std::int32_t slot) {
  ActorCacheModel* actor = slotActor(slot);
  // A slot already at -1 is skipped, so clear can run over all slots without sending a second
  // unload request. Resetting to -1 is what makes the slot count as empty for rebuild.
  if (!actor || slots_[slot].charaId == -1) return;
  actor->requestUnload();
  slots_[slot].charaId = -1;
  slots_[slot].variant = 0;
}

void ActorSlotCacheController::clear() {
  for (std::int32_t i = 0; i < slotCount_; ++i) release(i);
}

SupportActorCacheController::SupportActorCacheController(ovn::TaskBase* parent)
    : ActorSlotCacheController(parent, 2, "SUPPORT_CACHE_ACTOR_%03d") {}

void SupportActorCacheController::setHeroes(std::int32_t heroA, std::int32_t costumeA, std::int32_t heroB,
                                            std::int32_t costumeB) {
  if (isCachingHeld()) return;
  assign(0, heroA, costumeA);
  assign(1, heroB, costumeB);
}

void SupportActorCacheController::updateFromUserData(const UserOptions&, const UserSlotData& userData) {
  if (isCachingHeld() || userData.selectedHeroId() == -1) return;
  for (std::int32_t slot = 0; slot < 2; ++slot) {
    const std::int32_t hero = userData.supportHeroId(slot);
    // An unset support hero leaves its slot as it is, so the character cached there before stays
    // loaded.
    if (hero != -1) assign(slot, hero, userData.heroCostume(hero));
  }
}

StageActorCacheController::StageActorCacheController(ovn::TaskBase* parent)
    : ActorSlotCacheController(parent, 10, "STAGE_CACHE_ACTOR_%03d") {}

namespace {

// Heroes other than shadow heroes and masters.
bool isPlainHero(std::int32_t id) { return isHeroCharaId(id) && !isShadowHeroId(id) && !isMasterCharaId(id); }
// Record kinds 30 to 39 of a stage's character list are never cached.
bool isCachedKind(std::int32_t kind) { return kind < 30 || kind > 39; }
// The stage cache takes heroes 1 to 30 only.
bool isStageCacheId(std::int32_t id) { return id >= 1 && id <= 30; }

}  // namespace

std::int32_t StageActorCacheController::variantOf(std::int32_t charaId) const {
  for (std::uint64_t i = 0; i < variantCount_; ++i) {
    if (variants_[i].charaId == charaId) return variants_[i].variant;
  }
  // An id with no stored variant uses 0, so characters that are not plain heroes are compared and
  // loaded with variant 0 unless one was set.
  return 0;
}

void StageActorCacheController::setVariant(std::int32_t charaId, std::int32_t variant) {
  for (std::uint64_t i = 0; i < variantCount_; ++i) {
    if (variants_[i].charaId == charaId) {
      variants_[i].variant = variant;
      return;
    }
  }
  // Once the table is full, a new id is not stored and variantOf keeps answering 0 for it; ids
  // already present can still be updated.
  if (variantCount_ < kMaxVariants) variants_[variantCount_++] = Variant{charaId, variant};
}

void StageActorCacheController::onStageChanged(std::int32_t stageId) {
  if (isCachingHeld() || stageId == stageId_) return;
  // Must be stored before rebuild, which looks the stage up by this field. While caching is held
  // the id is not stored, so the same stage is still seen as new when it is announced again later.
  stageId_ = stageId;
  rebuild();
}

void StageActorCacheController::updateFromUserData(const UserOptions&, const UserSlotData& userData) {
  if (isCachingHeld()) return;
  for (std::int32_t row = 0; row < charaIdCount(); ++row) {
    const std::int32_t id = charaIdAt(row);
    // Variants are refreshed before rebuild runs, because rebuild releases a slot by comparing its
    // variant with variantOf.
    if (id != 17 && isPlainHero(id)) setVariant(id, userData.heroCostume(id));
  }
  playerHeroId_ = userData.selectedHeroId();
  masterFlag_ = userData.masterGender() == 1 ? 0 : 1;
  rebuild();
}

void StageActorCacheController::setHero(std::int32_t heroId, std::int32_t costume) {
  if (isPlainHero(heroId)) {
    playerHeroId_ = heroId;
    setVariant(heroId, costume);
  }
  rebuild();
}

void StageActorCacheController::rebuild() {
  const Set* sets = Set::getInstance();
  const StageData* stage = sets ? sets->findStageDataById(static_cast<std::uint32_t>(stageId_)) : nullptr;
  if (!stage) {
    // An unknown stage empties every slot instead of keeping the characters of the previous one.
    clear();
    return;
  }
  ovn::SimpleVector<CharaData> list;
  stage->appendCharaData(list, playerHeroId_, masterFlag_ != 0);
  const auto listed = [&list](std::int32_t id) {
    for (const CharaData& record : list) {
      if (record.charaId_ == id && isCachedKind(record.charaListIndex_)) return true;
    }
    return false;
  };
  // Releasing comes before filling so that freed slots can be used in the same call. With slots
  // holding 3, 5 and 8 and a list of 5, 8 and 12, slot 0 is freed and given 12, while 5 and 8 are
  // not reloaded. A listed character whose variant changed is also released here and assigned
  // afresh below.
  for (std::int32_t slot = 0; slot < slotCount_; ++slot) {
    const std::int32_t id = slots_[slot].charaId;
    if (id == -1) continue;
    if (!listed(id) || variantOf(id) != slots_[slot].variant) release(slot);
  }
  for (const CharaData& record : list) {
    const std::int32_t id = record.charaId_;
    if (!isCachedKind(record.charaListIndex_) || !isStageCacheId(id)) continue;
    std::int32_t empty = -1;
    bool held = false;
    // The slots are scanned again for each record because the previous record may have just filled
    // one. That keeps a character listed twice to a single slot; when no slot is empty, the
    // remaining new characters are left uncached.
    for (std::int32_t slot = 0; slot < slotCount_; ++slot) {
      held = held || slots_[slot].charaId == id;
      if (empty < 0 && slots_[slot].charaId == -1) empty = slot;
    }
    if (!held && empty >= 0) assign(empty, id, variantOf(id));
  }
}

MultiActorCacheController::MultiActorCacheController(ovn::TaskBase* parent)
    : ActorSlotCacheController(parent, 8, "MULTI_CACHE_ACTOR_%03d") {}

void MultiActorCacheController::setHero(std::int32_t playerIndex, std::int32_t heroId, std::int32_t costume) {
  // The player index is the slot number, and assign ignores one outside the eight slots.
  assign(playerIndex, heroId, costume);
}

// ---- The stage cache list ----

bool StageCacheList::step() {
  // State 0 waits for the file, 1 reads rows and 2 is finished, after which further calls return
  // true at once.
  if (state_ == 0) {
    if (file_.isLoading()) return false;
    state_ = 1;
  }
  if (state_ == 2) return true;
  static const std::uint32_t tableId = ovn::crc32String("StageCacheNum");
  const std::uint8_t* table = file_.findTable(tableId);
  const std::int32_t rows = file_.getRowCount(table);
  // row_ survives between calls, so a long table is spread over several of them. If kRowsPerStep
  // were 100, 250 rows would take three calls. Skipped rows use up the allowance as well, which
  // bounds the work of one call.
  for (std::int32_t n = 0; n < kRowsPerStep && row_ < rows && entries_.count() < kMaxEntries; ++n, ++row_) {
    // The cell reads check every offset against the file: a row whose name
    // cell does not read as text is skipped.
    const char* name = file_.getString(table, 0, row_);
    if (!name || name[0] == '\0') continue;
    entries_.push(Entry{ovn::crc32String(name), file_.getInt(table, 1, row_)});
  }
  if (row_ >= rows || entries_.count() >= kMaxEntries) state_ = 2;
  return state_ == 2;
}

std::int32_t StageCacheList::countOf(std::uint32_t stageId) const {
  for (const Entry& entry : entries_) {
    if (entry.id == stageId) return entry.count;
  }
  return kUnlisted;
}

// ---- The stage area cache ----

StageAreaCacheController::StageAreaCacheController(ovn::TaskBase* parent) : CacheController(parent) {
  for (Slot& slot : caches_) slot.cache = new ("StageAreaCache") MapCache(this);
  cacheList_.load(StageCacheList::kPath);
}

StageAreaCacheController::~StageAreaCacheController() {
  areaData_.reset();
  cacheList_.release();
}

// Call this until it returns true before announcing a stage: a row not read yet makes countOf
// answer kUnlisted, and onStageChanged looks the count up only once.
bool StageAreaCacheController::query() { return cacheList_.step(); }

void StageAreaCacheController::onStageChanged(std::int32_t stageId) {
  if (isCachingHeld() || stageId == stageId_) return;
  areaDataPath_[0] = '\0';
  const Set* sets = Set::getInstance();
  const StageData* data = sets ? sets->findStageDataById(static_cast<std::uint32_t>(stageId)) : nullptr;
  // A file name that does not fit is refused: a cut one names another file.
  if (!data || !data->laFileName_ || std::strlen(data->laFileName_) >= sizeof areaDataPath_) return;
  std::strcpy(areaDataPath_, data->laFileName_);
  if (areaDataPath_[0] == '\0') return;
  // Recorded only after the file name has been accepted, so a stage that was refused above is
  // tried again the next time it is announced.
  stageId_ = stageId;
  cacheCount_ = cacheList_.countOf(static_cast<std::uint32_t>(stageId));
  state_ = 1;
}

void StageAreaCacheController::update(float) {
  // Moves at most one state per call: 1 hands over the path, 2 waits for the area data, 3 waits
  // for the map caches and 4 rests until another stage restarts it at 1.
  switch (state_) {
    case 1:
      if (areaDataPath_[0] == '\0') {
        state_ = 0;
        return;
      }
      areaData_.setPath(areaDataPath_);
      state_ = 2;
      return;
    case 2:
      if (!areaData_.poll()) return;
      assignMapFiles();
      state_ = 3;
      return;
    case 3:
      if (!isCaching()) state_ = 4;
      return;
    default:
      return;
  }
}

void StageAreaCacheController::assignMapFiles() {
  static const std::uint32_t mapType = ovn::crc32String("resourceTypeMap");
  const char* names[kCacheCount];
  std::uint32_t ids[kCacheCount];
  std::int32_t count = 0;
  // The stage's count is capped at the number of caches, which also bounds names and ids. A count
  // of 0 selects no file, and the steps below then clear every cache.
  const std::int32_t wanted = cacheCount_ < kCacheCount ? cacheCount_ : kCacheCount;
  for (std::int32_t r = 0; count < wanted; ++r) {
    const AreaResourceRow* row = areaData_.getResourceRow(r);
    if (!row) break;
    // A name the map cache cannot hold is refused there; skip it here.
    if (row->typeId != mapType || std::strlen(row->fileName) >= MapCache::kPathCapacity) continue;
    const std::uint32_t id = ovn::crc32String(row->fileName);
    bool known = false;
    for (std::int32_t i = 0; i < count; ++i) known = known || ids[i] == id;
    // Several rows can name one map file; keeping it once stops it from using up two of the wanted
    // places.
    if (known) continue;
    // The pointers lead into the area data's rows, so areaData_ must not be reset before setMap
    // has been called with them.
    names[count] = row->fileName;
    ids[count++] = id;
  }
  const auto held = [&](const MapCache& cache) {
    const std::uint32_t id = ovn::crc32String(cache.path());
    for (std::int32_t i = 0; i < count; ++i) {
      if (ids[i] == id) return true;
    }
    return false;
  };
  // Marks caches whose file is no longer wanted, without clearing them yet, so that they can be
  // refilled first. With A, D and B cached and A, B and C wanted, only D is stale and C takes its
  // place; if just A and B were wanted, D would be cleared at the end.
  for (Slot& slot : caches_) slot.stale = !held(*slot.cache);
  for (std::int32_t i = 0; i < count; ++i) {
    bool cached = false;
    for (const Slot& slot : caches_) cached = cached || ovn::crc32String(slot.cache->path()) == ids[i];
    if (cached) continue;
    Slot* pick = nullptr;
    for (Slot& slot : caches_) {
      if (slot.stale || slot.cache->isIdle()) {
        pick = &slot;
        break;
      }
    }
    if (!pick) break;
    pick->cache->setMap(names[i]);
    // Dropping the mark keeps the next name from taking this cache and the final loop from
    // clearing the map just set.
    pick->stale = false;
  }
  for (Slot& slot : caches_) {
    if (!slot.stale) continue;
    slot.cache->clear();
    slot.stale = false;
  }
}

void StageAreaCacheController::clear() {
  // Forgetting the stage lets the next onStageChanged for that same stage start over instead of
  // being dismissed as unchanged. The list of counts is kept, so it need not be read again.
  stageId_ = 0;
  for (Slot& slot : caches_) {
    slot.cache->clear();
    slot.stale = false;
  }
  areaData_.reset();
  state_ = 0;
}

bool StageAreaCacheController::isCaching() const {
  for (const Slot& slot : caches_) {
    if (slot.cache->isBusy()) return true;
  }
  return false;
}

}  // namespace vask
