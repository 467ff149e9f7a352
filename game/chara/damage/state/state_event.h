#pragma once
// The event states (ids 46 to 51): scripted moments move characters
// without a hit. Event scripts and the special-skill formation put heroes,
// enemies and mobs into them; none reads the damage record. The float,
// tornado and spiral states take their parameters from the request block
// their getWork returns (game/actor/event_state_requests.h), filled before
// a forced change to the state. None leaves by itself (except to the
// neutral state when its label cannot be played): the requester ends them
// by changing the state again, and a forced change to the same state runs
// exit and enter again with the new block.
//
// Entry of 46 to 50: action kind 18, the motion's root movement left to
// the state (flags 0x10000000); a hero's flags4 bits 0x200, 0x4000,
// 0x10000 and 0x80000 cleared and 0x1000 set, and the hero switched to
// its damage motion mode. The hero's flags5 bit 0x80 is cleared on entry
// by 46 and 50, on exit by 47 to 49. Every event state stops the command
// stream on exit. The dead state plays the enemy manager's vanish effect
// once hidden, the spawn its spawn effect when shown. finished is set on every update by
// 46, 47, 48 and 50, by 51 once grown, never by 49.
//
// Threads: the task tree's thread.

#include <cstdint>

#include "engine/core/vector_math.h"
#include "game/actor/event_state_requests.h"
#include "game/actor/state_base.h"
#include "game/chara/damage/state/damage_state_base.h"

namespace vask {

class ActorSimpleModel;

class EventStateBase : public StateBase {
public:
  static constexpr std::int32_t kActionKindEvent = 18;

protected:
  EventStateBase(ActorSimpleModel* owner, const char* name, std::uint32_t id);

  ActorSimpleModel& chara() const;
  bool isHero() const;
  // The entry the states 46 to 50 share.
  void enterCommon();
  // Plays label (from its start); false without a runtime or the label.
  bool play(const char* label) const;
  // The motion-command file has label.
  bool hasLabel(const char* label) const;
  // Plays label, else sends the character to its neutral state; false then
  // (the caller's entry ends there).
  bool playOrNeutral(const char* label) const;
  void stopCommands() const;
  void clearHeroFlag80() const;
  // The enemy manager's effect of kind at the character's position.
  void playManagerEffect(std::int32_t kind) const;
  // The start label of the float and spiral states: a random 0, 1 or 2; 1
  // is the P form (a hero's plain form), the others the plain form.
  const char* randomFloatLabel() const;
  // What the tornado and spiral states play when their label is missing.
  const char* tornadoFallback() const;
};

class State_Event_Damage final : public EventStateBase {
public:
  static constexpr std::uint32_t kId = kStateEventDamage;
  // Under kId; the big enemies also take it as their event float damage.
  explicit State_Event_Damage(ActorSimpleModel* owner, std::uint32_t id = kId);
  void enter(std::int32_t argument) override;
  void update(float dt) override;
  void exit(std::uint32_t nextId) override;
};

class State_Event_Dead final : public EventStateBase {
public:
  static constexpr std::uint32_t kId = kStateEventDead;
  explicit State_Event_Dead(ActorSimpleModel* owner);
  void enter(std::int32_t argument) override;
  // Once the death motion ends: hidden, once.
  void update(float dt) override;
  void exit(std::uint32_t nextId) override;
  bool isVanished() const { return vanished_; }

private:
  bool vanished_ = false;
};

// Pops the character in: hidden at scale zero on entry, shown and grown to
// its slot's scale over 0.2 s (phase 2 when grown); leaving earlier puts the
// full scale back.
class State_Event_Spawn final : public EventStateBase {
public:
  static constexpr std::uint32_t kId = kStateEventSpawn;
  static constexpr float kGrowTime = 0.2f;
  explicit State_Event_Spawn(ActorSimpleModel* owner);
  void enter(std::int32_t argument) override;
  void update(float dt) override;
  void exit(std::uint32_t nextId) override;
  std::int32_t phase() const { return phase_; }

private:
  void setScale(const ovn::math::Vector4& scale) const;

  ovn::math::Vector4 savedScale_;
  std::int32_t phase_ = 0;
  float timer_ = 0.0f;
};

// Blown away from the request's point: flies under the request's gravity,
// switches to the falling label once it comes down, lands on the ground
// under it (or its starting height without ground). Phases 0, 1 flying, 2
// landed.
class State_Event_FloatDamage final : public EventStateBase {
public:
  static constexpr std::uint32_t kId = kStateEventFloatDamage;
  explicit State_Event_FloatDamage(ActorSimpleModel* owner);
  void* getWork() override { return &request_; }
  void enter(std::int32_t argument) override;
  void update(float dt) override;
  void exit(std::uint32_t nextId) override;

  EventFloatRequest& request() { return request_; }
  std::int32_t phase() const { return phase_; }
  bool isFalling() const { return falling_; }
  const char* label() const { return label_; }
  const ovn::math::Vector4& velocity() const { return velocity_; }

private:
  EventFloatRequest request_;
  std::int32_t phase_ = 0;
  float startHeight_ = 0.0f;
  ovn::math::Vector4 velocity_;
  bool falling_ = false;
  const char* label_ = "";
};

// Circles up around the request's centre: the radius grows for growTime
// (up to maxRadiusFactor times the start), then shrinks (never below 0.1);
// the character rises until it passes the centre's height.
class State_Event_TornadoDamage final : public EventStateBase {
public:
  static constexpr std::uint32_t kId = kStateEventTornadoDamage;
  static constexpr float kSmallestRadius = 0.1f;
  explicit State_Event_TornadoDamage(ActorSimpleModel* owner);
  void* getWork() override { return &request_; }
  void enter(std::int32_t argument) override;
  void update(float dt) override;
  void exit(std::uint32_t nextId) override;

  EventTornadoRequest& request() { return request_; }
  std::int32_t phase() const { return phase_; }
  float radius() const { return radius_; }

private:
  EventTornadoRequest request_;
  std::int32_t phase_ = 0;
  float radius_ = 0.0f;
  float maxRadius_ = 0.0f;
  float growLeft_ = 0.0f;
  float angle_ = 0.0f;
  float spin_ = 0.0f;  // radians per second
  ovn::math::Vector4 verticalVelocity_;
};

// Hidden, without collisions, for the request's start delay; then, while
// the special-skill control exists, along its spiral from the outer, high
// end inwards and down (shown, spinning, a random offset off the curve),
// hidden again at its end. The boss robot shrinks over the last fifth.
class State_Event_SpiralDamage final : public EventStateBase {
public:
  static constexpr std::uint32_t kId = kStateEventSpiralDamage;
  explicit State_Event_SpiralDamage(ActorSimpleModel* owner);
  void* getWork() override { return &request_; }
  void enter(std::int32_t argument) override;
  void update(float dt) override;
  void exit(std::uint32_t nextId) override;

  EventSpiralRequest& request() { return request_; }
  float progress() const { return progress_; }

private:
  void setCollisions(bool on) const;

  EventSpiralRequest request_;
  float progress_ = 0.0f;
  float speed_ = 0.0f;
  ovn::math::Vector4 offset_;
  ovn::math::Vector4 spin_;
  bool firstStep_ = true;
};

// The event state of id (46 to 51) for owner, allocated under its class
// name; null for any other id.
StateBase* makeEventState(ActorSimpleModel* owner, std::uint32_t id);

}  // namespace vask
