#pragma once
// HitActorOps: what attacks and hit resolution ask of actors.
//
// The attack lists sit below the actor framework (every fighting character
// embeds an attack set), so they see actors only as ActorBase pointers and
// reach them through one installed object: the actor framework installs its
// implementation while its actor manager exists. Without one no attack is
// placed at a node, no hit is resolved and no start or end is sent.
//
// The flag words are numbered as the actors number them: 0 the class bits,
// 1 flags, 2 flags2 ... 5 flags5.
//
// Threads: the task tree's thread.

#include <cstdint>

#include "engine/core/shared_block.h"
#include "engine/core/vector_math.h"

namespace vask {

class ActorBase;
class AnimatedModel;
class AttackSet;
struct DamageInfo;
struct HitInfo;
struct HitResult;

class HitActorOps {
public:
  static void install(const HitActorOps* ops);
  // The installed operations; null when none.
  static const HitActorOps* get();

  // ---- Identity and state ------------------------------------------------------------
  virtual std::uint32_t nameId(const ActorBase& actor) const = 0;
  virtual std::uint32_t serial(const ActorBase& actor) const = 0;
  virtual std::int32_t category(const ActorBase& actor) const = 0;
  // word 0 the class bits, 1 to 5 flags to flags5.
  virtual std::uint32_t flagWord(const ActorBase& actor, std::int32_t word) const = 0;
  virtual std::int32_t kindId(const ActorBase& actor) const = 0;
  virtual ovn::WeakHandle selfHandle(const ActorBase& actor) const = 0;
  virtual ovn::math::Vector4 position(const ActorBase& actor) const = 0;
  virtual ovn::math::Vector4 rotation(const ActorBase& actor) const = 0;
  virtual std::int32_t actionMode(const ActorBase& actor) const = 0;
  virtual bool isNetworkDriven(const ActorBase& actor) const = 0;
  virtual bool isNetworkLocal(const ActorBase& actor) const = 0;
  virtual bool isUpdateStopped(const ActorBase& actor) const = 0;
  virtual bool isInvincible(const ActorBase& actor) const = 0;
  virtual std::int32_t playerIndex(const ActorBase& actor) const = 0;
  // The local player's character.
  virtual bool isPlayer(const ActorBase& actor) const = 0;
  // The group ids hit resolution compares (-1 none).
  virtual std::int32_t group(const ActorBase& actor) const = 0;
  virtual std::int32_t group2(const ActorBase& actor) const = 0;
  // An enemy's hit lock byte (0 for every other actor).
  virtual std::uint8_t hitLock(const ActorBase& actor) const = 0;
  // The net index written into packets (-1 when the actor has none), and
  // the actor of a net index (null when none).
  virtual std::int32_t netIndex(const ActorBase& actor) const = 0;
  virtual ActorBase* actorOfNetIndex(std::int32_t index) const = 0;
  // The member that drives the actor of a net index (-1 when none).
  virtual std::int32_t drivingMember(std::int32_t netIndex) const = 0;
  // The attack set of a fighting character; null for other actors.
  virtual AttackSet* attackSetOf(ActorBase& actor) const = 0;

  // ---- Models ---------------------------------------------------------------------------
  // The model and joint index of node: the attached part part's model
  // (part >= 0) or the search of the actor's models (part < 0); null and
  // index -1 when none has it.
  virtual AnimatedModel* findNode(ActorBase& actor, std::int32_t part, std::uint32_t node,
                                  std::int32_t& index) const = 0;
  // The installed-skill alignment of a hero in an attacking action: 1 to 4,
  // 0 when none applies.
  virtual std::int32_t attackAlignment(ActorBase& actor) const = 0;

  // ---- Shots ----------------------------------------------------------------------------
  // A shot's launching actor (null when gone or not a shot), the actor held
  // in its second handle, its own attack flag word and its hit phase.
  virtual ActorBase* shotLauncher(const ActorBase& shot) const = 0;
  virtual ActorBase* shotSecondActor(const ActorBase& shot) const = 0;
  virtual std::uint32_t shotFlags(const ActorBase& shot) const = 0;
  virtual std::int32_t shotHitPhase(const ActorBase& shot) const = 0;

  // ---- The actor's hit operations -------------------------------------------------------
  virtual bool canAttack(ActorBase& actor, ActorBase& target, std::uint32_t attackFlags,
                         std::int32_t attackerId) const = 0;
  // The slots onHit, onDamage, onHitCheck and onImpact.
  virtual bool onHit(ActorBase& actor, const DamageInfo& damage, HitResult& result) const = 0;
  virtual void onDamage(ActorBase& actor, const HitInfo& hit, HitResult& result) const = 0;
  virtual bool onHitCheck(ActorBase& actor, const DamageInfo& damage, HitResult& result) const = 0;
  virtual bool onImpact(ActorBase& actor, const DamageInfo& damage, HitResult& result) const = 0;

  // ---- Move collisions --------------------------------------------------------------------
  // The class's type code (getType: 19, 20 NPC ...) and an NPC's light flag.
  virtual std::int32_t typeCode(const ActorBase& actor) const = 0;
  virtual bool isLightNpc(const ActorBase& actor) const = 0;
  // The downward pull of the actor's fall (9.80665 unless its class says).
  virtual float gravity(const ActorBase& actor) const = 0;
  // The actor's task flag word (0x2 active, 0x1 paused).
  virtual std::uint32_t taskFlags(const ActorBase& actor) const = 0;
  // Sets or clears the airborne bit (0x1) of the flags word.
  virtual void setAirborne(ActorBase& actor, bool on) const = 0;
  // The move collision landed the actor.
  virtual void onLanded(ActorBase& actor) const = 0;
  // An enemy whose ground is gone starts its fall unless its class blocks it.
  virtual bool isFallStateBlocked(const ActorBase& actor) const = 0;
  virtual void startFall(ActorBase& actor) const = 0;

protected:
  ~HitActorOps() = default;
};

}  // namespace vask
