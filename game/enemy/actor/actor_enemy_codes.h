#pragma once
// ActorEnemyCodes: the enemy actor's codes, one table for the enemy and its
// callers: the bits of the actor's flag words (flags to flags5) as an enemy
// uses them, of its own control, behaviour, frame and life-cycle words and
// of the hit results it reads and writes; the event packet types it sends;
// its tuning values (times in seconds, squared ranges in world units
// squared). Actor_EnemyBase derives from it, so every code is read as
// Actor_EnemyBase::kName (or through a kind's class). Constants only: no
// state, no threads.

#include <cstdint>

namespace vask {

struct ActorEnemyCodes {
  static constexpr std::int32_t kTypeCode = 5;
  // The kind id the base sets; the kinds store their own.
  static constexpr std::int32_t kBaseKind = 500;
  // Bits of the state byte that hide the motion commands' effects.
  static constexpr std::uint8_t kHideRuntimeEffects = 0x1 | 0x4 | 0x8;
  // The bits applyKindFlags sets (flags5).
  static constexpr std::uint32_t kBigEnemyFlag = 0x40000000;
  static constexpr std::uint32_t kSecondKindFlag = 0x8;
  // The enemies' gravity.
  static constexpr float kEnemyGravity = 26.0f;

  // ---- Events, hits, the skeleton and the per-frame values
  // The untouchable flag among the three flags that refuse hits, and the
  // event-hidden flag (flags); the event hold (flags3).
  static constexpr std::uint32_t kUntouchable = 0x4;
  static constexpr std::uint32_t kUntouchableFlags = 0x4 | 0x8 | 0x10;
  static constexpr std::uint32_t kEventHidden = 0x20000;
  static constexpr std::uint32_t kEventHold = 0x40;
  // The actor flags the parameter row's columns 27 and 18 switch (flags4;
  // bits 24 and 25 are the pool's in-use and dying marks).
  static constexpr std::uint32_t kColumn27Flag = 0x100;
  static constexpr std::uint32_t kColumn18Flag = 0x200;
  // Bits of the control flags (controlFlags_).
  static constexpr std::uint32_t kControlFaceTarget = 0x100;  // turn toward the target while moving
  static constexpr std::uint32_t kControlApproachPoint = 0x200;  // the approach point is the destination
  static constexpr std::uint32_t kControlRun = 0x800;
  // The next formation choice checks the way home for walls; once checked,
  // the checked flag replaces it.
  static constexpr std::uint32_t kControlPathCheck = 0x4000;
  static constexpr std::uint32_t kControlPathChecked = 0x8000;
  static constexpr std::uint32_t kControlUnitOrder = 0x1000;  // set by the battle unit
  static constexpr std::uint32_t kControlHover = 0x80000;
  static constexpr std::uint32_t kControlWalkTimed = 0x2000000;
  static constexpr std::uint32_t kControlAttackTrigger = 0x10000000;  // motion commands, damage states
  // Bits of the behaviour flags (behaviourFlags_).
  static constexpr std::uint32_t kBehaviourForcedTarget = 0x80;  // the target was taken from an attacker
  static constexpr std::uint32_t kBehaviourWarpRequest = 0x800000;
  static constexpr std::uint32_t kBehaviourNoHit = 0x8000000;
  static constexpr std::uint32_t kBehaviourFlying = 0x20000000;
  static constexpr std::uint32_t kBehaviourWalkOnly = 0x40000000;
  static constexpr std::uint32_t kBehaviourWidePursuit = 0x80000000;
  // The freeze bits of flags2 (the normal controller skips its frame while
  // the first is set) and the independent bit of flags3 (feelers).
  static constexpr std::uint32_t kFreezeFirst = 0x20000;
  static constexpr std::uint32_t kFreezeSecond = 0x40000;
  static constexpr std::uint32_t kIndependent = 0x8;
  // flags3: the removals the post-update carries out (quick: a hit on a
  // corpse lying ready, always with the defeat effect; instant: a removal
  // request, with the effect when asked) and the corpse-ready mark the
  // update sets once the enemy has lain defeated for two seconds. reset and
  // leaveUnit clear them. The other flags3 bits an enemy carries: 0x1, 0x4, 0x8,
  // 0x40, 0x80, 0x100, 0x4000, 0x80000, 0x200000, 0x400000, 0x800000,
  // 0x4000000, 0x10000000, 0x20000000.
  static constexpr std::uint32_t kQuickRemoval = 0x200;
  static constexpr std::uint32_t kCorpseReady = 0x400;
  static constexpr std::uint32_t kInstantRemoval = 0x800;
  static constexpr std::uint32_t kRemovalWithEffect = 0x2000;
  static constexpr std::uint32_t kRemovalFlags = kQuickRemoval | kCorpseReady | kInstantRemoval | kRemovalWithEffect;
  // flags3: the relax state ends at once; a state change is allowed while
  // spawning; the camp-outcome mark the spawn's end sets.
  static constexpr std::uint32_t kBreakRelax = 0x100000;
  static constexpr std::uint32_t kAllowChangeWhileSpawning = 0x400000;
  static constexpr std::uint32_t kCampOutcomeMark = 0x20000000;
  // flags: the moving flag the move states (and the jump attack and the
  // repel) carry while they last.
  static constexpr std::uint32_t kMovingFlag = 0x10000000;

  // ---- The frame (actor_enemy_update.cpp, actor_enemy_removal.cpp)
  // The enemy's own switches of the frame (updateFlags_).
  static constexpr std::uint32_t kUpdateAwakeLock = 0x1;     // setAwake is ignored
  static constexpr std::uint32_t kUpdateEngageLock = 0x2;    // the engaged state stays as it is
  static constexpr std::uint32_t kUpdateEngagedState = 0x4;  // awake, engaged and fully visible
  static constexpr std::uint32_t kUpdateModelStep = 0x8;     // the model update runs while not culled
  static constexpr std::uint32_t kUpdatePendingKill = 0x10;  // the next execute retries forceKill
  static constexpr std::uint32_t kUpdateKillAfterDown = 0x20;  // a kill asked while spawning: removed once drained
  static constexpr std::uint32_t kUpdateAnchored = 0x40;     // held at the knock origin
  static constexpr std::uint32_t kUpdateWarpPending = 0x80;  // warpTimer_ runs, then state 44
  static constexpr std::uint32_t kUpdateCounterState = 0x100;
  static constexpr std::uint32_t kUpdateMotionMove = 0x200;  // startMotionMove's move runs
  static constexpr std::uint32_t kUpdateForcedFade = 0x400;  // updateCameraFade fades the enemy out
  static constexpr std::uint32_t kUpdateFlagsAtStart = kUpdateModelStep;
  // flags4: the kind effect of slot 1500 runs (the kinds set it); the update
  // ends it once the effect has stopped.
  static constexpr std::uint32_t kEffectSlotFlag = 0x40;
  // The culled mark of the state byte, which the culling pass sets.
  static constexpr std::uint8_t kCulledMark = 0x1;

  // ---- Regeneration, marks and the held shot (actor_enemy_regeneration.cpp)
  static constexpr std::int32_t kRegenerationEffectKind = 37;
  static constexpr std::int32_t kHealingEffectKind = 8;
  static constexpr float kRegenerationLimit = 0.7f;
  static constexpr float kRegenerationShare = 0.05f;
  static constexpr float kRegenerationRangeSq = 144.0f;
  static constexpr std::int32_t kMarkOtherTeam = 60;
  static constexpr std::int32_t kMarkSpecial = 10000;
  static constexpr std::int32_t kMarkOtherTeamSlot = 28;
  static constexpr std::int32_t kMarkSpecialSlot = 30;

  // ---- Hits and damage (actor_enemy_hit.cpp, actor_enemy_damage.cpp)
  // Bits of HitResult::flags an enemy reads and writes.
  static constexpr std::uint16_t kResultLanded = 0x1;
  static constexpr std::uint16_t kResultGuarded = 0x2;   // the struck side guarded the enemy's attack
  static constexpr std::uint16_t kResultKilled = 0x4;    // this hit defeated the enemy
  static constexpr std::uint16_t kResultWasDead = 0x8;
  static constexpr std::uint16_t kResultArmoured = 0x10;  // kind 604 took the hit without staggering
  static constexpr std::uint16_t kResultNoReaction = 0x1000;  // the reaction's kind is 9
  static constexpr std::uint16_t kResultModifierA = 0x4000;  // hero attribute answers 1 and 2
  static constexpr std::uint16_t kResultModifierB = 0x8000;
  // Bits of the hit's attack flags an enemy reads (kRequestFromBehind it
  // sets itself).
  static constexpr std::uint32_t kRequestRaisesCorpse = 0x2;
  static constexpr std::uint32_t kRequestStaggers = 0x800;
  static constexpr std::uint32_t kRequestThroughUntouchable = 0x2000;
  static constexpr std::uint32_t kRequestResidue4 = 0x4000;
  static constexpr std::uint32_t kRequestResidue3 = 0x8000;
  static constexpr std::uint32_t kRequestQuiet = 0x20000;
  static constexpr std::uint32_t kRequestMark19 = 0x80000;
  static constexpr std::uint32_t kRequestFromBehind = 0x800000;
  static constexpr std::uint32_t kRequestResidue2 = 0x1000000;
  static constexpr std::uint32_t kRequestModifierAnswer = 0x10000000;
  static constexpr std::int32_t kDownPacket = 5;
  // Marks of the hit reaction (hitMarks_): a defeated big enemy knocked as a
  // corpse (for the major actor's countdown, 5 seconds), and a hit the
  // armour took without a reaction.
  static constexpr std::uint8_t kHitMarkCorpseKnock = 0x1;
  static constexpr std::uint8_t kHitMarkArmourHit = 0x2;
  static constexpr float kCorpseKnockSeconds = 5.0f;

  // ---- Camera fade and player overlap (actor_enemy_fade.cpp)
  // flags5: the player overlapped the enemy for over 0.3 s and its move
  // collision is held off (the model actor's switch refuses to put it on).
  static constexpr std::uint32_t kOverlapRelease = 0x4000000;

  // ---- Network synchronisation (actor_enemy_net_sync.cpp)
  static constexpr std::uint8_t kMotionEventSelector = 255;

  // ---- Post-update, removal and death hooks (actor_enemy_removal.cpp)
  static constexpr std::int32_t kRemovalPacket = 48;
  // The one-time packet of the death effect (4 bytes: u8 network index,
  // then zero).
  static constexpr std::int32_t kDeathEffectPacket = 5;
  static constexpr std::uint32_t kDeathEffectPacketSize = 4;

  // ---- Spawn, reset, defeat and the return to the pool
  static constexpr std::uint32_t kLifeRespawning = 0x1;  // respawns at its own point after a delay
  static constexpr std::uint32_t kLifeRespawned = 0x2;
  static constexpr std::uint32_t kLifeInsideUnit = 0x4;  // spawns as a member placed inside the unit
  static constexpr std::uint32_t kLifeDropsItems = 0x8;
  static constexpr std::uint32_t kLifePlacedFirst = 0x10;
  static constexpr std::uint32_t kLifePlacedSecond = 0x20;
  static constexpr std::uint32_t kLifeReapplyKind = 0x40;
  static constexpr std::uint32_t kLifeSecondSpawn = 0x80;
  static constexpr std::uint32_t kLifeLeaving = 0x100;
  static constexpr std::uint32_t kLifeSpawnedOnce = 0x200;
  static constexpr std::uint32_t kLifeEventSpawned = 0x400;
  static constexpr std::uint32_t kLifeHealing = 0x800;  // regeneration restored hit points this frame
  static constexpr std::uint32_t kLifeResidue = 0x2000;
  static constexpr std::uint32_t kLifeResidueKind1 = 0x4000;  // kinds 1 to 4 give residue 5 to 2
  static constexpr std::uint32_t kLifeResidueKind2 = 0x8000;
  static constexpr std::uint32_t kLifeResidueKind3 = 0x10000;
  static constexpr std::uint32_t kLifeResidueKind4 = 0x20000;
  static constexpr std::uint32_t kLifeLargeResidue = 0x40000;
  static constexpr std::uint32_t kLifeDefeatedByPlayer = 0x80000;
  static constexpr std::uint32_t kLifeLeaveAtOnce = 0x100000;
  static constexpr std::uint32_t kLifeQuietDefeat = 0x200000;
  static constexpr std::uint32_t kLifeUnitMark1 = 0x400000;  // unit option bits 15, 16, 17 at reset
  static constexpr std::uint32_t kLifeUnitMark2 = 0x800000;
  static constexpr std::uint32_t kLifeUnitMark3 = 0x1000000;
  static constexpr std::uint32_t kLifeSectorAlly = 0x2000000;
  static constexpr std::uint32_t kLifeRegenerating = 0x4000000;
  static constexpr std::uint32_t kLifeStayInPlace = 0x8000000;  // leaveUnit keeps it, paused
  static constexpr std::uint32_t kLifeEngaged = 0x10000000;
  // What leaveUnit keeps: the respawn and stay-in-place marks.
  static constexpr std::uint32_t kLifeKeptOnLeave = kLifeRespawning | kLifeStayInPlace;
  // flags3: the first spawn flag (a spawned enemy, which targeting may
  // choose and the enemy manager counts in play).
  static constexpr std::uint32_t kSpawnedFlag = 0x80000;
};

}  // namespace vask
