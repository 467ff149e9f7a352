#pragma once
// Hero: a playable character (heroes 1 to 30, the shadow heroes and a master
// in hero form). Created by the actor manager (createHero) under one of its
// containers, with the actor name the manager formats, the camp, the spawn
// flags, the character id and the spawn description.
//
// Built so far: construction (a fighting character, category hero, class
// bit 0x1, the player flag of a player hero), the costume and the support
// holder that the manager empties when the player goes. The hero's
// controllers, states, model, gauges and the rest of its life come with
// the hero's own parts.
//
// Threads: the task tree's thread (an actor).

#include <cstdint>

#include "engine/core/shared_block.h"
#include "game/actor/actor_major.h"
#include "game/actor/actor_manager.h"
#include "game/actor/spawn_description.h"

namespace vask {

// The player hero's support holder (tag "SupportHero"): built so far, the
// stage's two support characters, which the actor manager hands it when it
// spawns them.
class SupportHero {
public:
  explicit SupportHero(const ovn::WeakHandle& owner) { owner_.assign(owner); }
  SupportHero(const SupportHero&) = delete;
  SupportHero& operator=(const SupportHero&) = delete;

  static void* operator new(std::size_t size);
  static void operator delete(void* block);

  // Slot 0 or 1 takes a copy of actor's self handle (null empties it);
  // other slots are ignored.
  void setSupportCharacter(std::int32_t slot, const ActorBase* actor);
  // The handle of slot 0 or 1; null for another slot.
  const ovn::WeakHandle* getSupportCharacter(std::int32_t slot) const;

private:
  ovn::WeakHandle owner_;
  ovn::WeakHandle supportCharas_[2];
};

class Hero : public ActorMajor {
public:
  // Spawn flags (the manager's hero flags).
  static constexpr std::uint32_t kSpawnPlayer = 0x200;
  static constexpr std::uint32_t kSpawnSupport = 0x400;
  static constexpr std::int32_t kTypeCode = 6;

  // The hero class as the actor manager creates it; installed at start-up
  // (ActorManager::setHeroClass).
  static const ActorManager::HeroClass kManagerClass;

  Hero(ovn::TaskBase* parent, const char* name, std::int32_t camp, std::uint32_t spawnFlags, std::int32_t charaId,
       const SpawnDescription& setup);
  ~Hero() override;

  std::int32_t getType() const override { return kTypeCode; }
  void registerStates() override {}
  std::int32_t getCostume() const override { return costume_; }
  void setCostume(std::int32_t costume) override { costume_ = costume; }

  CharaStatus* getStatus() override { return &status_; }

  std::uint32_t getSpawnFlags() const { return spawnFlags_; }
  const SpawnDescription& getSpawnInfo() const { return spawnInfo_; }
  // The support holder: a player hero's, made when the battle scene names
  // a support character; null otherwise.
  SupportHero* getSupportHero() const { return supportHero_; }

  // The character parameter block in use (1 the second). 0 until the
  // hero's parameter blocks exist.
  virtual std::int32_t getParameterBlockIndex() const { return 0; }
  // The hero's current parameter block asks for the dimmed look; false
  // until the parameter blocks exist (and for a null hero).
  static bool usesDimmedLook(const Hero* hero);

private:
  std::uint32_t spawnFlags_ = 0;
  std::int32_t costume_ = 0;
  SpawnDescription spawnInfo_;
  SupportHero* supportHero_ = nullptr;
  // The hero's own variant (experience, gauges) replaces it with the
  // hero's status parts.
  CharaStatus status_{this};
};

}  // namespace vask
