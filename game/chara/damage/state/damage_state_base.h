#pragma once
// The base of the damage states: the ids every character kind shares, the
// repeated-hit timer and what the states have in common on entry and exit.
//
// A damage state is entered through ActorMajor::startDamageReaction, which
// changes state with force, so a new hit runs exit and enter again. The
// states read the character's DamageRecord on entry and keep their own
// copies. Entry: action kind 12, the hooks onDamageStateEnter (and in most
// states setDamageFlag), the move collision's gravity switch saved. The
// knock velocity is prepared by scaleKnockVelocity (the random factor, the
// common scale) and turned into the world by the random tilt and the knock
// yaw. Exit, in this order: the timer's speeds back, out of the attacker's
// carry list, clearDamageFlag, the command stream stopped, motion layers 3
// to 6 stopped, onDamageStateExit (next id), flags bit 0x4 cleared, the
// gravity switch as saved.
//
// Threads: the task tree's thread (the character's update).

#include <cstdint>

#include "engine/core/shared_block.h"
#include "engine/core/vector_math.h"
#include "game/actor/state_base.h"
#include "game/chara/damage/float_damage_rules.h"

namespace vask {

class ActorBase;
class ActorMajor;

enum DamageStateId : std::uint32_t {
  kStateOwnDamage = 22,  // the character class's own
  kStateComboDamage = 23,
  kStateDownDamage = 24,
  kStateFloatDamage = 25,
  kStateSuctionFloatDamage = 26,
  kStateSmashDamage = 27,
  kStateHoldDamage = 28,
  kStateFakeFloatDamage = 29,
  kStateTornadoDamage = 30,
  kStateHorTornadoDamage = 31,
  kStateLyingDown = 36,
  kStateGetUp = 37,
  kStateIronMaidenDamage = 45,
  kStateEventDamage = 46,
  kStateEventFloatDamage = 47,
  kStateEventTornadoDamage = 48,
  kStateEventSpiralDamage = 49,
  kStateEventDead = 50,
  kStateEventSpawn = 51,
};

// The repeated hits of one reaction: after the first, one more every 0.1 s
// (counted only in frames with time), each freezing motion layers 0 and 3
// to 6 for 0.08 s, starting the roll wobble, replaying the damage label and
// counted by the attacker (countHit with the hit's flags).
class MultiHitTimer {
public:
  static constexpr std::int32_t kLayerCount = 5;
  static constexpr float kInterval = 0.1f;
  static constexpr float kFreeze = 0.08f;

  void init(std::int32_t count);
  // First in the state's update, every frame; label 0 replays nothing.
  void tick(ActorMajor& chara, std::uint32_t label, float dt);
  // Where the state would move the character: true while a freeze runs
  // (the character stands still this frame).
  bool update(ActorMajor& chara, float dt);
  // On exit: the saved speeds back.
  void restore(ActorMajor& chara);

  std::int32_t remaining = 0;
  float interval = kInterval;
  bool active = false;
  float freezeLeft = 0.0f;
  bool speedsSaved = false;
  float savedSpeeds[kLayerCount] = {1.0f, 1.0f, 1.0f, 1.0f, 1.0f};
};

class DamageStateBase : public StateBase {
public:
  static constexpr std::int32_t kActionKindDamage = 12;
  // The motion layers the damage states stop on exit.
  static constexpr std::int32_t kExtraLayerFirst = 3;
  static constexpr std::int32_t kExtraLayerLast = 6;

  // Whether a damage record's attacker still counts: alive, active, its
  // task not paused, shown and not dead.
  static bool isValidAttacker(const ovn::WeakHandle& attacker);
  // The attacker of a valid handle, else null.
  static ActorBase* validAttacker(const ovn::WeakHandle& attacker);

protected:
  DamageStateBase(ActorMajor* owner, const char* name, std::uint32_t id);

  ActorMajor& chara() const;
  // Entry steps: action kind 12, onDamageStateEnter, setDamageFlag when
  // asked; the gravity switch is saved for the exit.
  void enterCommon(bool damageFlag);
  // velocity scaled by scaleKnockVelocity (the record's common-scale flag).
  ovn::math::Vector4 scaleKnock(const ovn::math::Vector4& velocity) const;
  // velocity turned by the random tilt (pitch) and the record's knock yaw.
  ovn::math::Vector4 rotateKnock(const ovn::math::Vector4& velocity) const;
  // The common exit; timer may be null.
  void exitCommon(std::uint32_t nextId, MultiHitTimer* timer);

  // The command stream's stop mode on leaving; start labels play with
  // mode 0, the later ones with mode 1.
  static constexpr std::int32_t kStopMode = 1;
  static constexpr std::int32_t kStartMode = 0;
  static constexpr std::int32_t kLaterMode = 1;
  // flags2: airborne damage.
  static constexpr std::uint32_t kAirborneDamageFlag = 0x4000;

  static bool isEnemy(const ActorBase& actor);
  static bool isDead(const ActorBase& actor);
  static bool isAirborne(const ActorBase& actor);
  // Motion layers 3 to 6 stopped.
  static void stopExtraLayers(ActorMajor& chara);
  // Pitch and roll to 0, the yaw kept.
  static void standUpright(ActorMajor& chara);
  // A hero's look-at control (others have none to switch).
  static void setSightActive(ActorMajor& chara, bool on);
  // The move collision's gravity and snap switches (nothing without one).
  static void setSwitches(ActorMajor& chara, bool gravity, bool snap);
  // True while a motion lock (flags4 0x40000000 or 0x80000000) holds the
  // character: its frame movement is cleared and the state's step waits.
  static bool holdForMotionLock(ActorMajor& chara);
  // The character's weight as a divisor: one the data leaves at zero (or
  // makes no number) counts as 1 rather than launching to infinity.
  static float weightOf(const ActorMajor& chara);

  // A launch: the knock scaled, divided by the weight and turned into the
  // world; no knock stays none.
  ovn::math::Vector4 launchKnock(const ovn::math::Vector4& velocity) const;
  // Into the air, carried by the state itself: the look-at off, the
  // airborne flag on, gravity and snap off. Returns the damage gravity.
  ovn::math::Vector4 takeOff();
  // First in an airborne state's update: the motion lock, then the
  // repeated hits. True when the state's own step waits this frame.
  bool holdFrame(MultiHitTimer& timer, std::uint32_t label, float dt);
  // The flight's first frame: motion layer 0 at speed 1 (when asked), the
  // flags2 airborne damage, the stuck check starting at the feet.
  void startFlight(FallStuckCheck& check, bool motionAtSpeedOne);
  // A flight frame's fall: the ground snap goes on once falling (the stuck
  // check starts again there), then the stuck check; true when stuck.
  bool fallStep(FallStuckCheck& check, float velocityY, float dt);
  // Whether the character is down: not airborne, or ground found within
  // depth (negative) below it at or above its feet.
  bool isGrounded(float depth) const;
  // A non-enemy down: the "DOWN" foot event, upright, lifted by 0.1, its
  // collision and gravity on, snap off, not airborne, "DOWN" playing.
  void downOnGround();
  // An enemy down: the "DOWN" foot event, upright, gravity as given and
  // snap off; playLanding then plays its landing label.
  void downEnemy(bool gravityOn);
  // "FLOATDAMAGE_LANDING", or back to neutral when it does not play.
  void playLanding();
  // The entry of an airborne state: enterCommon, flags2 airborne damage,
  // the repeated hits of the record (its count less the first).
  void enterAirborne(bool damageFlag, MultiHitTimer& timer);
  // The exit of an airborne state: exitCommon, the flags2 bits cleared,
  // gravity as given and snap off, the look-at on.
  void exitAirborne(std::uint32_t nextId, MultiHitTimer& timer, std::uint32_t flags2, bool gravityOn);

  bool savedGravityOn_ = true;
  bool carried_ = false;
  ovn::WeakHandle attacker_;
};

}  // namespace vask
