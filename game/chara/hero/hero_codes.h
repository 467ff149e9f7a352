#pragma once
// HeroCodes: the hero's codes, one table for the hero and its callers: the
// bits of the actor's flag words (flags to flags6) as the hero uses them,
// its state ids, the spawn flags, the message codes and event packet types
// (with their payload sizes, in bytes) it sends and takes, and its tuning
// values (times in seconds). Hero derives from it, so every code is read as
// Hero::kName. Constants only: no state, no threads.

#include <cstdint>

#include "game/chara/status/hero_status.h"

namespace vask {

struct HeroCodes {
  // Spawn flags (the manager's hero flags).
  static constexpr std::uint32_t kSpawnEventSet = 0x2;
  static constexpr std::uint32_t kSpawnPlayer = 0x200;
  static constexpr std::uint32_t kSpawnSupport = 0x400;
  static constexpr std::uint32_t kSpawnSkipModelChange = 0x1000;
  static constexpr std::uint32_t kSpawnCostumeChosen = 0x4000;
  static constexpr std::int32_t kTypeCode = 6;
  // Bits of flags.
  static constexpr std::uint32_t kActorRising = 0x2;
  static constexpr std::uint32_t kActorSupport = 0x2000000;
  // Bits of flags2.
  static constexpr std::uint32_t kMotionMoveRunning = 0x2;
  static constexpr std::uint32_t kAirSteering = 0x8;
  // Bits of flags3, the hero's motion-mode word. kEventHold: an event holds
  // the hero; a new hero is held from its construction until the start of
  // play (message 180018) ends the event control, so its spawn leaves its
  // state alone until then. The per-life reset keeps it.
  static constexpr std::uint32_t kEventHold = 0x100;
  static constexpr std::uint32_t kMoveWalking = 0x200;
  static constexpr std::uint32_t kMoveTurnPending = 0x400;
  static constexpr std::uint32_t kMoveVelocity = 0x800;
  static constexpr std::uint32_t kMoveDirect = 0x1000;
  static constexpr std::uint32_t kMoveJumping = 0x2000;
  static constexpr std::uint32_t kMoveAirControl = 0x4000;
  static constexpr std::uint32_t kMoveGravityBlend = 0x20000;
  static constexpr std::uint32_t kMoveFalling = 0x40000;
  static constexpr std::uint32_t kMoveBoosted = 0x2000000;
  static constexpr std::uint32_t kMoveFlying = 0x4000000;
  // Bits of flags4.
  static constexpr std::uint32_t kLevelPose = 0x400000;
  // Bits of flags5.
  static constexpr std::uint32_t kInputLock = 0x8000000;
  static constexpr std::uint32_t kCollisionsBuilt = 0x20;
  static constexpr std::uint32_t kRiding = 0x100;
  // Bits of flags6.
  static constexpr std::uint32_t kNoRise = 0x8;
  // Speed factors never go above it.
  static constexpr float kSpeedRateCap = 1.45f;
  // The jump states.
  static constexpr std::uint32_t kStateJump = 6;
  static constexpr std::uint32_t kStateAreaJump = 8;

  // ---- Installed-skill bonuses (hero_skills.cpp)
  static constexpr float kSkillSpeedRateMax = 1.6f;
  static constexpr float kSkillDrainFactorMin = 0.01f;
  static constexpr float kSkillLowHpRatio = 0.3f;
  // Attack flags skillAttackBonus reads: 0x800 only V(10012); 0x6000000
  // adds V(10016); 0x8000 adds V(10033).
  static constexpr std::uint32_t kAttackSkillOnly = 0x800;
  static constexpr std::uint32_t kAttackSkillSpecial = 0x6000000;
  static constexpr std::uint32_t kAttackSkillCritical = 0x8000;

  // ---- Lean pose, guardian part and follow mode (hero_lean.cpp)
  // flags2: extra motion layers in use; flags5: the lean pose runs, the
  // follow mode is asked for.
  static constexpr std::uint32_t kExtraLayers = 0x1;
  static constexpr std::uint32_t kLeanPoseRunning = 0x80000000u;
  static constexpr std::uint32_t kFollowRequested = 0x20000;
  // Event packets of character 24's guardian, 4 bytes each: 41 the stopped
  // flag, 42 a fire (not read), 43 the pause flag. Taken only from the
  // member whose hero it is.
  static constexpr std::int32_t kEventTypeGuardian = 41;
  static constexpr std::int32_t kEventTypeGuardianAttack = 42;
  static constexpr std::int32_t kEventTypeGuardianPause = 43;
  static constexpr std::uint32_t kGuardianPacketSize = 4;

  // ---- Motion events (hero_motion_events.cpp)
  static constexpr std::int32_t kEventTypeHandShots = 25;
  static constexpr std::uint32_t kHandShotPacketSize = 8;
  static constexpr std::int32_t kEventTypeIronMaiden = 37;
  static constexpr std::uint32_t kIronMaidenPacketSize = 4;
  // Event packet 45 (8 bytes, little-endian): 0 u8 network index; 1 u8 the
  // shown state the show mode sets; 2 u16 part kind (5: parts 9 and 10 of
  // character 5, 28: part 15 of character 28); 4 u16 mode (0 vanish, 1
  // show); 6 two bytes not read.
  static constexpr std::int32_t kEventTypePartsScrew = 45;
  static constexpr std::uint32_t kPartsScrewPacketSize = 8;
  static constexpr std::int32_t kMessageSupportArrived = 180054;
  static constexpr std::int32_t kMessageSupportDone = 180055;

  // ---- Gauges and overdrive (hero_gauge.cpp)
  // Permission bits of flags5 (set: forbidden); the actor manager sets them
  // on the local player's actor from messages 180096 to 180100.
  static constexpr std::uint32_t kUltimateGainBlocked = 0x80000;
  static constexpr std::uint32_t kDriveGainBlocked = 0x100000;
  static constexpr std::uint32_t kOverdriveBlocked = 0x200000;
  static constexpr std::uint32_t kUltimateBlocked = 0x400000;
  static constexpr std::uint32_t kSpecialAttackBlocked = 0x800000;
  // flags4: a charm skill's free overdrive (no full gauge needed).
  static constexpr std::uint32_t kFreeOverdrive = 0x40000;
  // flags4: the special-running mark, set through the special attack's
  // wind-up and, as the hero AI's form lock, through its second form. While
  // it is set the overdrive, the ultimate and the maneuvers are refused, the
  // drive drain is scaled by common value 17 and the form effect shows.
  static constexpr std::uint32_t kSpecialRunning = 0x10000;
  // flags4: the drain stops (0x2000000) or is scaled by common value 17
  // (0x1000000); the overdrive's end waits (0x10).
  static constexpr std::uint32_t kDrainScaled = 0x1000000;
  static constexpr std::uint32_t kDrainStopped = 0x2000000;
  static constexpr std::uint32_t kOverdriveEndHeld = 0x10;
  // flags6: the action lock (also the clash).
  static constexpr std::uint32_t kActionLock = 0x40;
  static constexpr std::int32_t kMessageOverdriveStarted = 180104;
  static constexpr std::int32_t kMessageOverdriveEnded = 180103;
  static constexpr std::int32_t kMessageOverdriveMusic = 220031;
  // The special attack and the ultimate wait this long after a start.
  static constexpr float kOverdriveLockTime = 1.0f;
  // Percentages added to damage-gauge gains under status modifier 5, any
  // of 6 to 10, and 11 (or while slowed).
  static constexpr std::int32_t kCommonDamageBonusA = 40;
  static constexpr std::int32_t kCommonDamageBonusB = 41;
  static constexpr std::int32_t kCommonDamageBonusC = 42;

  // ---- Model change and collisions (hero_model.cpp)
  static constexpr std::int32_t kModelChangeVoices = 0x2;
  static constexpr std::uint8_t kWithdrawMark = 18;
  static constexpr std::int32_t kWithdrawFrames = 5;

  // ---- Damage (hero_damage.cpp)
  // Bits of flags5: the counter hold.
  static constexpr std::uint32_t kCounterHold = 0x8000000 | 0x10000000;
  // Bit of the hit-point floor's flags: a hero already at or below the floor
  // is put back one point above it.
  static constexpr std::uint32_t kHpFloorLift = 0x20;
  // Bits of HitResult::flags the hero writes.
  static constexpr std::uint16_t kResultReacted = 0x1;
  static constexpr std::uint16_t kResultGuarded = 0x2;  // or a support hero took the hit
  static constexpr std::uint16_t kResultProtectedNow = 0x4;
  static constexpr std::uint16_t kResultProtectedBefore = 0x8;
  static constexpr std::uint16_t kResultAirRecovery = 0x10;
  static constexpr std::uint16_t kResultHandled = 0x20;
  static constexpr std::uint16_t kResultGuardBroken = 0x40;
  static constexpr std::uint16_t kResultForwarded = 0x200;
  static constexpr std::uint16_t kResultCountered = 0x800;
  static constexpr std::uint16_t kResultReaction9 = 0x1000;
  static constexpr std::uint16_t kResultEnded = 0x2000;  // fell, a rush started, or a master was hit
  // The attack group of a hit told apart by the status's counter kind
  // (damageGroupOf 1 and 2).
  static constexpr std::uint16_t kResultAttackGroup1 = 0x4000;
  static constexpr std::uint16_t kResultAttackGroup2 = 0x8000;
  // Bits of flags3 while the hero leaves or is away from the field, and
  // while it guards.
  static constexpr std::uint32_t kLeavingField = 0x10000000;
  static constexpr std::uint32_t kWithdrawing = 0x20000000;
  static constexpr std::uint32_t kGuarding = 0x8000;
  // flags5: the counter window.
  static constexpr std::uint32_t kCounterWindow = 0x4;
  static constexpr std::uint32_t kStateWithdraw = 34;
  static constexpr std::uint32_t kStateRepelled = 12;
  // The guard gauge a guard break costs besides the hit's guard damage.
  static constexpr float kGuardBreakCost = 1000.0f;
  static constexpr float kGuardBreakHitStop = 0.2f;
  // flags4: the guard effect runs (guard and its knock-back).
  static constexpr std::uint32_t kGuardEffect = 0x80000000u;

  // ---- Own hits and experience (hero_hits.cpp)
  // Bits of the word an own hit carries (the struck side's result).
  static constexpr std::uint16_t kAttackLanded = 0x1;
  static constexpr std::uint16_t kAttackNoCount = 0x2;  // registered as class 66, not counted
  // An enemy's word: the hit defeated it (a hero's word gives the bit
  // another meaning).
  static constexpr std::uint16_t kAttackKilled = 0x4;
  static constexpr std::uint16_t kAttackRepelled = 0x10;
  static constexpr std::uint16_t kAttackGivesExperience = 0x40;
  static constexpr std::uint16_t kAttackHitWindow = 0x100;
  static constexpr std::uint16_t kAttackCountOnly = 0x1000;
  // flags4: the level-up presentation runs at the next update.
  static constexpr std::uint32_t kLevelUpShow = 0x100;
  static constexpr std::int32_t kMaxExperience = HeroStatus::kCounterCap;
  static constexpr std::int32_t kMaxLevel = HeroStatus::kMaxLevel;

  // ---- Attack table and chain (hero_attack.cpp)
  static constexpr std::int32_t kComboSteps = 10;
  // Bits the attack chain uses. flags: the chain continues from a heavy
  // attack. flags3: the steering mark (kMoveWalking). flags4: an action
  // started in the air lands first; busy; the chain-step mark; the skill
  // and maneuver attacks run. flags5: a triggered skill; a combo may follow
  // the skill. flags6: an attack motion runs.
  static constexpr std::uint32_t kHeavyChain = 0x10000;
  static constexpr std::uint32_t kLandingPending = 0x4;
  static constexpr std::uint32_t kBusy = 0x2;
  // flags5: an offline ally that takes the player's targets.
  static constexpr std::uint32_t kFollowsPlayerTargets = 0x1000;
  static constexpr std::uint32_t kChainStep = 0x20000000;
  static constexpr std::uint32_t kSkillRunning = 0x1000000;
  static constexpr std::uint32_t kManeuverRunning = 0x1000000 | 0x2000000;
  static constexpr std::uint32_t kKeepFacing = 0x8000;  // flags2
  static constexpr std::uint32_t kTriggeredSkill = 0x8;
  static constexpr std::uint32_t kSkillCombo = 0x10000;
  static constexpr std::uint32_t kAttackRunning = 0x1;
  // Message 220086 (category 0x800, second ints [command]): the player's
  // hero took a skill command.
  static constexpr std::int32_t kMessageSkillTaken = 220086;

  // ---- Special-action triggers (hero_triggers.cpp)
  // flags4: a respawn (state 42) is due. flags6: a knock-down is asked for
  // (the bit of the knocked-out notice: a knocked-out hero asks every 2 s);
  // event mode holds it. flags3: an online hero that can be revived in
  // place.
  static constexpr std::uint32_t kRespawnPending = 0x8000000;
  static constexpr std::uint32_t kKnockDownRequest = 0x2;
  static constexpr std::uint32_t kKnockDownHeld = 0x4;
  static constexpr std::uint32_t kRevivable = 0x1000000;
  static constexpr float kRespawnWait = 3.0f;
  // Event packet 32 "HeroRespawn": the heroes of the members in the mask
  // take requestFakeBlowOff with the packet's kind.
  static constexpr std::int32_t kEventTypeHeroRespawn = 32;
  static constexpr std::uint32_t kHeroRespawnPacketSize = 4;

  // ---- Score sender, defeat reports and counters (hero_defeats.cpp)
  // Message 91 (category 1), ints [report kind, defeater's name id, the
  // defeated hero's name id]: kind 0 by another hero, 2 by itself.
  static constexpr std::int32_t kMessageDefeatReport = 91;
  static constexpr std::uint8_t kDefeatCountCap = 99;

  // ---- Progress, bond and hits (hero_progress.cpp)
  // flags4: the bond level-up presentation runs at the next update.
  static constexpr std::uint32_t kBondUpShow = 0x200;
  // Message 180035 (second ints [slot]), for the current player's hero with
  // a work record: the slot's charm skill is used; after a use the skill's
  // voice plays, online packet 29 tells the peers, and 220085 (category
  // 0x800, second ints [slot], bytes [0]) and 180036 (category 0x200) are
  // posted.
  static constexpr std::int32_t kMessageUseCharmSkill = 180035;
  // Event packet 29: u32 dress slot (0 to 3), i32 charm-skill id.
  static constexpr std::int32_t kEventTypeCharmSkill = 29;
  static constexpr std::uint32_t kCharmSkillPacketSize = 8;

  // ---- Hit counters (hero_defeats.cpp)
  static constexpr std::int32_t kEventTypeHitCounters = 33;
  static constexpr std::uint32_t kHitCountersPacketSize = 12;

  // ---- Network state and area reports (hero_net_state.cpp)
  static constexpr std::uint32_t kSyncSkip = 0x100;
  static constexpr std::int32_t kMessageAreaChanged = 180023;

  // ---- Event, withdraw and warp states (state/hero_event_states.cpp)
  // flags: hits are ignored (warps, withdraw, special attack); an event
  // drives the hero.
  static constexpr std::uint32_t kInvincibleMark = 0x4;
  static constexpr std::uint32_t kInEventMark = 0x8;
  // flags5: a warp is asked for, until the warp state has run.
  static constexpr std::uint32_t kWarpSequence = 0x2000;
  static constexpr std::uint32_t kStateEvent = 40;
  static constexpr std::uint32_t kStateCommandSpellWarp = 52;

  // ---- Command spells (hero_command_spells.cpp)
  // flags4: the forced commands (freeOverdrive forces the overdrive, 13;
  // the other the ultimate, 9) and the two holds that refuse the spells.
  static constexpr std::uint32_t kForcedUltimate = 0x20000;
  static constexpr std::uint32_t kSpellHolds = 0x8000000 | 0x10000000;
  // flags5: every command and input is dropped.
  static constexpr std::uint32_t kCommandsDropped = 0x8000000;

  // ---- Set-up and the frame (hero_setup.cpp)
  // flags4: the model is drawn (decided in the post-update, read by the
  // draw).
  static constexpr std::uint32_t kDrawModel = 0x80000;
  // flags: the hit-flag timer ran out.
  static constexpr std::uint32_t kHitFlagReady = 0x20000000;
  // flags3: a hit pushed the hero back (the repel request).
  static constexpr std::uint32_t kRepelRequest = 0x8;
  // flags5: the dodge window; the mimic start and end requests.
  static constexpr std::uint32_t kDodgeWindow = 0x2;
  static constexpr std::uint32_t kMimicStartRequest = 0x4000;
  static constexpr std::uint32_t kMimicEndRequest = 0x8000;

  // ---- States (hero_states.cpp)
  // flags4: a dodge handed the hero to the walk (it starts running).
  static constexpr std::uint32_t kDodgeIntoWalk = 0x4000000;
  // flags5: the dodge lasts its dodge time (the motion script may end it).
  static constexpr std::uint32_t kDodgeTimerMark = 0x1;
  // flags5: a master shows its stances and aura.
  static constexpr std::uint32_t kStanceMark = 0x40000000;
  // flags6: the knocked-out notice (raised every 2 s while knocked out).
  static constexpr std::uint32_t kKnockedOutNotice = 0x2;
  // A run that ends in a jump, a dodge or a stop carries on this long.
  static constexpr float kRunCarryOverTime = 0.1f;
  // The hero's states.
  static constexpr std::uint32_t kStateWait = 2;
  static constexpr std::uint32_t kStateMasterWait = 3;
  static constexpr std::uint32_t kStateWalk = 4;
  static constexpr std::uint32_t kStateJumpStart = 5;
  static constexpr std::uint32_t kStateLanding = 7;
  static constexpr std::uint32_t kStateGuard = 10;
  static constexpr std::uint32_t kStateGuardBack = 11;
  static constexpr std::uint32_t kStateAttack = 14;
  static constexpr std::uint32_t kStateAvoid = 15;
  static constexpr std::uint32_t kStateSkillAttack = 20;
  static constexpr std::uint32_t kStateManeuverAttack = 21;
  static constexpr std::uint32_t kStateWarp = 53;
  static constexpr std::uint32_t kStateRushMode = 54;
  static constexpr std::uint32_t kStateMimic = 56;
  static constexpr std::uint32_t kStateMimicEnd = 57;

  // ---- Command dispatch (hero_command.cpp)
  // Command flags of the controller.
  static constexpr std::uint32_t kCommandGuard = 0x1;
  static constexpr std::uint32_t kCommandSkillModifier = 0x400;
  static constexpr std::uint32_t kCommandMenu = 0x1000;
  // flags5: the command-spell menu is open.
  static constexpr std::uint32_t kCommandSpellMenuOpen = 0x2000000;

  // ---- Hooks and small operations (hero_hooks.cpp)
  // flags5: dash-boosted (180116 sets it, 180117 clears it; the skill HUD
  // reads it); the counter flag and its hold; the repel requests.
  static constexpr std::uint32_t kDashBoosted = 0x20000000;
  static constexpr std::uint32_t kCounterFlag = 0x10000000;
  static constexpr std::uint32_t kCounterHoldBit = 0x8000000;
  static constexpr std::uint32_t kTargetableByAIGate = 0x20;

  // ---- Life cycle
  static constexpr std::int32_t kNetWorkValueCount = 3;
  static constexpr std::uint32_t kDropsItem = 0x800000;  // flags2
  // Event packet 31: a member's hero leaves the field (collisions and the
  // move collision off) or comes back at a position (on, warped there).
  static constexpr std::int32_t kEventTypeAreaJump = 31;
  static constexpr std::uint32_t kAreaJumpPacketSize = 16;

  // ---- Mimic form change (hero_mimic.cpp)
  static constexpr std::int32_t kMimicChara = 23;
  static constexpr std::int32_t kEventTypeMimic = 40;
  static constexpr std::uint32_t kMimicPacketSize = 8;
  static constexpr std::int32_t kMessageMimicEnded = 180081;
  // flags5: no new target may be chosen.
  static constexpr std::uint32_t kMimicChoiceBlocked = 0x1000000;

  // ---- Upkeep hooks (hero_upkeep.cpp)
  static constexpr std::uint32_t kHitKindsReserved = 300;
};

}  // namespace vask
