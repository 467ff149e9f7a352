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
  void registerStates() override { ActorMajor::registerStates(); }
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

  // ---- What the motion commands set on a hero ----
  // Bits of flags3 (the hero's motion-mode word) and flags.
  static constexpr std::uint32_t kMoveWalking = 0x200;
  static constexpr std::uint32_t kMoveVelocity = 0x800;
  static constexpr std::uint32_t kMoveDirect = 0x1000;
  static constexpr std::uint32_t kMoveJumping = 0x2000;
  static constexpr std::uint32_t kMoveAirControl = 0x4000;
  static constexpr std::uint32_t kActorRising = 0x2;
  // A jump along the motion's curve (JUMP, JUMP_NG): the jump values, the
  // rising part and air control on, velocity mode; the jump count starts
  // again unless the hero is already in the air. The rise itself is stepped
  // by the hero's movement.
  void startScriptedJump(float gravity, float rate, float startTime, float speed, bool groundAtApex);
  // Jump count 0, the rising part off (JUMP_RESET).
  void resetJump();
  // The direct move of MOVEDIRECT (world space); flags3 bit 0x1000 marks it.
  void setDirectMove(const ovn::math::Vector4& move) { directMove_ = move; }
  const ovn::math::Vector4& getDirectMove() const { return directMove_; }
  // The factor on the game gravity (GRAVITY_RATE; 1.0 after a list stops).
  void setGravityScale(float scale) { gravityScale_ = scale; }
  float getGravityScale() const { return gravityScale_; }
  std::int32_t getJumpCount() const { return jumpCount_; }
  float getJumpGravity() const { return jumpGravity_; }
  float getJumpRate() const { return jumpRate_; }
  float getJumpTime() const { return jumpTime_; }
  float getJumpSpeed() const { return jumpSpeed_; }
  bool isJumpGroundAtApex() const { return jumpGroundAtApex_ != 0; }
  // The hero's states keep PAD from enabling pad input while this answers
  // true; no state locks it yet.
  virtual bool isPadLocked() const { return false; }
  // The hero-record id of the hero's current action (0: none), which the
  // camera commands' permission reads; the hero's states set it.
  std::int32_t getHeroRecordId() const { return heroRecordId_; }
  void setHeroRecordId(std::int32_t id) { heroRecordId_ = id; }

private:
  std::uint32_t spawnFlags_ = 0;
  std::int32_t costume_ = 0;
  SpawnDescription spawnInfo_;
  SupportHero* supportHero_ = nullptr;
  std::int32_t jumpCount_ = 0;
  float jumpGravity_ = 0.0f;
  float jumpTime_ = 0.0f;
  float jumpRate_ = 0.0f;
  float jumpSpeed_ = 0.0f;
  std::uint8_t jumpGroundAtApex_ = 1;
  float gravityScale_ = 1.0f;
  ovn::math::Vector4 directMove_;
  std::int32_t heroRecordId_ = 0;
  // The hero's own variant (experience, gauges) replaces it with the
  // hero's status parts.
  CharaStatus status_{this};
};

}  // namespace vask
