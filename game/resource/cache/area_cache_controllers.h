#pragma once
// The stage-side cache controllers the cache manager creates beside the
// player's: support heroes (2 cache actors), the coming stage's characters
// (10), the multiplayer members' characters (8) and the coming stage's
// areas.
//
// Built so far: the actor caches' common part (one cache actor per slot,
// named by the kind's pattern, assigned, released and asked whether it
// loads), the support heroes handed over by message and the multiplayer
// members handed over by the menus. Still to come with the stage set and
// character tables, the map caches and the stage cache list: the stage
// actor cache's rebuild (stage change, player hero, user data), the support
// cache's reading of the user data, and everything of the stage area cache
// (it caches nothing yet and never loads).
//
// Threads: the task tree's thread.

#include <cstdint>

#include "engine/core/shared_block.h"
#include "game/resource/cache/cache_controller.h"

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
};

class StageActorCacheController : public ActorSlotCacheController {
public:
  explicit StageActorCacheController(ovn::TaskBase* parent);
  std::int32_t getKind() const override { return kKindStageActor; }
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

class StageAreaCacheController : public CacheController {
public:
  explicit StageAreaCacheController(ovn::TaskBase* parent);
  std::int32_t getKind() const override { return kKindStageArea; }
  bool isCaching() const override { return false; }
};

}  // namespace vask
