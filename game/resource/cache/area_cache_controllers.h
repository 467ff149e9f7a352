#pragma once
// The stage-side cache controllers the cache manager creates beside the
// player's: support heroes (2 cache actors), the coming stage's characters
// (10), the multiplayer members' characters (8) and the coming stage's
// areas.
//
// The actor caches take characters on the events the manager forwards:
// the support cache the save slot's support heroes and message 97, the
// stage cache the characters the coming stage spawns (rebuilt on a stage
// change, on the save slot's data and on message 96), the multiplayer cache
// the members the menus name. The area cache keeps the coming stage's first
// map files, as many as the stage cache list gives.
//
// Threads: the task tree's thread.

#include <cstdint>

#include "engine/core/shared_block.h"
#include "engine/core/keyed_table.h"
#include "engine/core/simple_vector.h"
#include "game/resource/cache/cache_controller.h"
#include "game/stage/area/area_desc_tables.h"
#include "game/stage/area/map_cache.h"

namespace vask {

class ActorCacheModel;

// Cache actors in numbered slots; the base of the three actor caches.
class ActorSlotCacheController : public CacheController {
public:
  // slotCount slots, each with a cache actor named by namePattern (a
  // printf pattern of the slot number) when the actor manager exists.
  ActorSlotCacheController(ovn::TaskBase* parent, std::int32_t slotCount, const char* namePattern);
  ~ActorSlotCacheController() override;

  // A live slot actor that has not reached its idle stage.
  bool isCaching() const override;
  // Releases every slot.
  void clear() override;

  // Ignored for a slot out of range; nothing when the slot holds the pair
  // already; otherwise the slot's actor (when live) loads it and the slot
  // keeps it.
  void assign(std::int32_t slot, std::int32_t charaId, std::int32_t variant);
  // A live slot holding a character asks its actor to unload; the slot
  // becomes (-1, 0).
  void release(std::int32_t slot);

  std::int32_t slotCount() const { return slotCount_; }
  // -1 for an empty slot or one out of range.
  std::int32_t slotCharaId(std::int32_t slot) const;
  std::int32_t slotVariant(std::int32_t slot) const;
  // The slot's actor while its handle is alive; else null.
  ActorCacheModel* slotActor(std::int32_t slot) const;

protected:
  static constexpr std::int32_t kMaxSlots = 10;

  struct Slot {
    ovn::WeakHandle actor;
    std::int32_t charaId = -1;
    std::int32_t variant = 0;
  };

  std::int32_t slotCount_;
  Slot slots_[kMaxSlots];
};

class SupportActorCacheController : public ActorSlotCacheController {
public:
  explicit SupportActorCacheController(ovn::TaskBase* parent);
  std::int32_t getKind() const override { return kKindSupport; }
  // Unless multiplayer: slot 0 takes (heroA, costumeA), slot 1 (heroB,
  // costumeB).
  void setHeroes(std::int32_t heroA, std::int32_t costumeA, std::int32_t heroB, std::int32_t costumeB) override;
  // Unless multiplayer, once the player has a hero: each slot takes the
  // support hero of its index (none: the slot stays) in its costume.
  void updateFromUserData(const UserOptions& options, const UserSlotData& userData) override;
};

// The characters the coming stage spawns: its character list, one per
// record kind (kinds 30 to 39 are not cached), heroes 1 to 30 only, each
// in the costume the variant table holds for it.
class StageActorCacheController : public ActorSlotCacheController {
public:
  static constexpr std::uint64_t kMaxVariants = 64;

  explicit StageActorCacheController(ovn::TaskBase* parent);
  std::int32_t getKind() const override { return kKindStageActor; }
  // Unless multiplayer, a new stage rebuilds.
  void onStageChanged(std::int32_t stageId) override;
  // Unless multiplayer: the costumes of the save slot's heroes, its player
  // hero and gender; then a rebuild.
  void updateFromUserData(const UserOptions& options, const UserSlotData& userData) override;
  // The player's hero (a hero other than a shadow hero or a master) and its
  // costume; a rebuild in every case.
  void setHero(std::int32_t heroId, std::int32_t costume) override;

  // The costume the table holds for a character; 0 when absent.
  std::int32_t variantOf(std::int32_t charaId) const;
  // Overwrites the character's pair, else appends while there is room.
  void setVariant(std::int32_t charaId, std::int32_t variant);
  std::uint64_t variantCount() const { return variantCount_; }
  std::int32_t playerHeroId() const { return playerHeroId_; }
  // 1 for a male player (the stage's master then stays 301).
  std::uint8_t masterFlag() const { return masterFlag_; }

private:
  // Releases the slots the stage no longer needs and fills empty ones with
  // the characters it does; without a known stage every slot goes.
  void rebuild();

  struct Variant {
    std::int32_t charaId;
    std::int32_t variant;
  };
  Variant variants_[kMaxVariants] = {};
  std::uint64_t variantCount_ = 0;
  std::int32_t stageId_ = 0;
  std::int32_t playerHeroId_ = -1;
  std::uint8_t masterFlag_ = 0;
};

class MultiActorCacheController : public ActorSlotCacheController {
public:
  explicit MultiActorCacheController(ovn::TaskBase* parent);
  std::int32_t getKind() const override { return kKindMulti; }
  // A member's character: assign (playerIndex, hero, costume).
  void setHero(std::int32_t playerIndex, std::int32_t heroId, std::int32_t costume);
  using ActorSlotCacheController::setHero;
  // The menus' one-integer setting, kept until the room's use of it lands.
  void setValue(std::int32_t value) { value_ = value; }
  std::int32_t value() const { return value_; }

private:
  std::int32_t value_ = 0;
};

// The stage cache list ("cache.bin", table "StageCacheNum"): per stage set
// name, how many map files its area cache keeps. Rows are (name, count)
// cells read through the table's checked cell reads, 100 a call, at most
// 128 entries; a row whose cells do not read (empty name, cells outside the
// file) is skipped. A list that fails to load is empty.
class StageCacheList {
public:
  static constexpr const char* kPath = "resource/common/database/system/cache.bin";
  static constexpr std::uint32_t kMaxEntries = 128;
  static constexpr std::int32_t kRowsPerStep = 100;
  static constexpr std::int32_t kUnlisted = 3;

  void load(const char* path) { file_.load(path); }
  // One step: true once every row is read.
  bool step();
  // The count of a stage (name id), kUnlisted when absent.
  std::int32_t countOf(std::uint32_t stageId) const;
  std::uint32_t entryCount() const { return entries_.count(); }
  void release() { file_.release(false); }

private:
  struct Entry {
    std::uint32_t id;
    std::int32_t count;
  };
  ovn::DbBinaryFile file_;
  ovn::SimpleVector<Entry> entries_;
  std::int32_t state_ = 0;
  std::int32_t row_ = 0;
};

// The coming stage's first map files, resident in up to 32 map caches.
class StageAreaCacheController : public CacheController {
public:
  static constexpr std::int32_t kCacheCount = 32;

  explicit StageAreaCacheController(ovn::TaskBase* parent);
  ~StageAreaCacheController() override;
  std::int32_t getKind() const override { return kKindStageArea; }
  // Reads the cache list; the controller and its caches run once it has.
  bool query() override;
  void update(float dt) override;
  // Unless multiplayer, a new stage known to the stage sets with an area
  // file starts the caching of its first map files.
  void onStageChanged(std::int32_t stageId) override;
  void clear() override;
  bool isCaching() const override;

  std::int32_t state() const { return state_; }
  std::int32_t cacheCount() const { return cacheCount_; }
  MapCache* mapCache(std::int32_t i) const { return i >= 0 && i < kCacheCount ? caches_[i].cache : nullptr; }
  const StageCacheList& cacheList() const { return cacheList_; }

private:
  void assignMapFiles();

  struct Slot {
    MapCache* cache = nullptr;
    bool stale = false;
  };
  std::int32_t state_ = 0;
  AreaDescTables areaData_{AreaDescTables::kResourceRows};
  std::int32_t stageId_ = 0;
  char areaDataPath_[128] = {};
  Slot caches_[kCacheCount];
  StageCacheList cacheList_;
  std::int32_t cacheCount_ = 0;
};

}  // namespace vask
