#pragma once
// Hero: a playable character (heroes 1 to 30, the shadow heroes and a master
// in hero form). Created by the actor manager (createHero, tag "Hero") under
// one of its containers, with the actor name the manager formats, the camp,
// the spawn flags, the kind id and the spawn description.
//
// Roles, from the spawn flags and the kind id: the player's hero (spawn
// flag 0x200: actor flag 0x1000000), a support hero (0x400: actor flag
// 0x2000000), a master in hero form (kind 301 or 302) and any other hero (the
// AI's, or a peer's online). The constructor makes the role's controllers:
//   support hero:  Controller_Support (15)
//   master:        Controller_MASTER_GADGET (16), ControllerEnemyHeroAi (2)
//   other heroes:  ControllerPad (1), AI (2), Controller_NETWORK (4),
//                  Controller_Support (15)
// after the ControllerNone every actor starts with. The support and AI
// controllers sit above this library: their creators are installed at
// start-up (setRoleControllers); without them no kind 15 or 2 is made.
//
// Flag words (ActorBase): in flags, bit 0x1 means airborne and 0x2 that the
// rising part of a jump runs (isAirborne, isRising); isOnGround answers the
// move collision's ground contact instead. flags3 is the hero's motion-mode
// word (kMove* below).
//
// Movement (hero_move.cpp): move integrates the frame's displacement (the
// actor framework calls it from the model update), with walking and turning,
// motion-driven moves, jumps, air control, gravity blends, blasts and pushes.
//
// Model change (hero_model.cpp): the outer machine (stepModelChange) swaps a
// slot's voice cue sheets and rebuilds the move and damage collisions for
// the model; the inner slot switch is the model actor's.
//
// Set-up and frame (hero_setup.cpp): the set-up machine loads the costume's
// or the slot's model file, changes to the model and registers the states
// (hero_states.cpp); the pre-update, update body and post-update run the
// hero's requests and timers around the state machine, and the command
// dispatch (hero_command.cpp) turns the controller's command into states.
//
// Messages (hero_messages.cpp): the handler of categories 0x1, 0x100, 0x200
// and 0x400 (onMessage) is how the battle scene, the rush manager, the
// supports, the items, the HUD, events and peers command the hero.
//
// Upkeep (hero_upkeep.cpp): the 2-second area check that brings the hero
// back into its area, the landed-hit kinds' messages, the remembered
// transform and the same-area notice.
//
// Weapons (arms_draw.h): the hero always owns a weapon part drawer, which
// builds each model slot's part set for the slot's kind and answers the part
// operations (ActorSimpleModel routes them).
//
// Score and defeats (hero_defeats.cpp): the score sender publishes the
// hero's run (GameScoreSender), defeats are reported as message 91 and
// event packet 34, and each frame's own hits feed the combo, reaching the
// hero's owner as event packet 33 when they were counted on a copy.
//
// Life cycle (hero_life_cycle.cpp): the end of the set-up takes the spawn's
// parameters and spawns the hero (resetActionState and resetStatus run as
// the major actor's reset hooks); the status's death notice is the defeat;
// leaving the field, the withdrawal and the return mark flags3 0x100000,
// 0x400000 and 0x200000, and the post-update checks the return while away.
//
// Command spells (hero_command_spells.cpp, reijyu.h): the player's hero owns
// the command-spell task; the update body filters the command through it
// before the dispatch, and the warp state pays a spell's warp on arrival.
//
// Threads: the task tree's thread (an actor).

#include <cstdint>

#include "engine/app/message/message_subscription.h"
#include "engine/core/shared_block.h"
#include "engine/core/simple_vector.h"
#include "engine/core/vector_math.h"
#include "game/actor/actor_major.h"
#include "game/actor/blood_drop.h"
#include "game/actor/face_control.h"
#include "game/actor/actor_manager.h"
#include "game/actor/spawn_description.h"
#include "game/chara/damage/chara_damage_collision.h"
#include "game/chara/damage/hit_info.h"
#include "game/chara/hero/hero_action_table.h"
#include "game/chara/hero/hero_codes.h"
#include "game/chara/hero/hero_records.h"
#include "game/chara/hero/hero_voice_player.h"
#include "game/chara/hero/move_parameters.h"
#include "game/chara/hero/rush_pair.h"
#include "game/chara/status/charm_skill_effect.h"
#include "game/chara/status/hero_status.h"
#include "game/chara/status/hero_status_effect_block.h"
#include "game/chara/status/magic_residue.h"
#include "game/chara/status/status_effect_block.h"

namespace vask {

struct HeroMovementBlock;
struct HeroComboEntry;
struct HeroComboStep;
class StateBase;
class SupportHero;
class SpCharaInfo;
class GuardianBitController;
class PartsMirror;
class CharaMoveCollision;
class PlayerWork;
class GameScoreSender;
class Reijyu;
class HeroSkillStatus;
namespace hero {
class State_RushMode;
}

class Hero : public ActorMajor,
             public HeroCodes,
             public HeroRecords,
             public HeroStatusOwner,
             public HeroStatusEffectOwner,
             public ResidueReceiver {
public:
  // The hero class as the actor manager creates it; installed at start-up
  // (ActorManager::setHeroClass).
  static const ActorManager::HeroClass kManagerClass;

  static void setRoleControllers(const RoleControllers* rc);

  Hero(ovn::TaskBase* parent, const char* name, std::int32_t camp, std::uint32_t spawnFlags, std::int32_t charaId,
       const SpawnDescription& setup);
  ~Hero() override;

  // ---- Identity and roles ---------------------------------------------------------------------
  std::int32_t getType() const override { return kTypeCode; }
  bool isPlayerHero() const { return (flags_ & kActorPlayer) != 0; }
  // The name id of the actor the hero is locked on to (0: none).
  std::uint32_t getLockTargetNameHash() const override { return lockTargetNameHash_; }
  void setLockTargetNameHash(std::uint32_t nameHash) override { lockTargetNameHash_ = nameHash; }
  bool isSupportHero() const { return (flags_ & kActorSupport) != 0; }
  bool isMaster() const;
  std::uint32_t getSpawnFlags() const { return spawnFlags_; }
  const SpawnDescription& getSpawnInfo() const { return spawnInfo_; }
  // The support holder: a player hero's, made when the battle scene names
  // a support character; null otherwise.
  SupportHero* getSupportHero() const { return supportHero_; }
  // The player work record: the player's hero's only (null for the others,
  // and when its allocation failed).
  PlayerWork* getPlayerWork() const { return playerWork_; }
  // ---- Installed-skill bonuses (hero_skills.cpp) -----------------------------------------------
  // What the player's installed and active skills (the work record's skill
  // record) give. V(e) is the record's value of skill effect e, H(e)
  // whether that is above 0.
  // A hero that is not the player's, or has no record, answers 0, 1.0 (the
  // two rates) or false.
  float skillValue(std::int32_t effect, float argument = 0.0f) const;
  bool hasSkill(std::int32_t effect) const;
  // 3 with H(10006), 2 with H(10005), 4 with H(10004), 1 with H(10003).
  std::int32_t skillAttribute() const;
  // V(10014) x 100, never negative.
  float skillValue10014() const;
  // 1 + V(10001) within 1.0 to 1.6.
  float skillSpeedRate() const;
  // V(10002), + V(10025) against a hero, + V(10011) and the reaction
  // kind's effect (1 10007, 2 10008, 3 10010, 4 10009) for a reaction.
  float skillDefenceBonus(const ActorBase* attacker, std::int32_t reactionKind, float value) const;
  // H(10011) or the reaction kind's effect; never for kind 0.
  bool skillResistsReaction(std::int32_t reactionKind) const;
  float skillGaugeBonus() const { return skillValue(10023); }
  float skillAttackBonus(const ActorBase* target, std::uint32_t attackFlags) const;
  float skillValue10015() const { return skillValue(10015); }
  float skillItemBonus() const { return skillValue(10019); }
  float skillValue10031() const { return skillValue(10031) * 100.0f; }
  float skillValue10032() const { return skillValue(10032); }
  bool skillHas10036() const { return hasSkill(10036); }
  // 1 - V(10037); 0.01 when that is negative.
  float skillOverdriveDrainFactor() const;
  float skillValue10038() const { return skillValue(10038); }
  // The skill-class bonuses: they ask only for a work record, not for the
  // player's hero. Class index i (0 to 7) of the hero database's class
  // table pairs with effect 10039, 10042, 10040, 10044, 10041, 10045, 10043,
  // 10046. The sum of the effects of the classes whose key is classKey.
  float skillCategoryBonus(std::uint16_t classKey) const;
  // 0 unless used; else the database's own-class bonus plus the above.
  float skillKindBonus(std::uint16_t classKey, bool used) const;
  // Whether the skill's class (0: none, false) is the hero's own class, or
  // a class whose effect the loadout raises above 0.
  bool skillEffectOnCategory(std::int32_t skillId) const;

  std::int32_t getCostume() const override { return costumeId_; }
  // The kind of the model the hero wears (another hero's in the mimic
  // form), else its own.
  std::int32_t getCharaKind() const override { return charaIdOverride_ != -1 ? charaIdOverride_ : charaId_; }
  void setCostume(std::int32_t costume) override { costumeId_ = costume; }
  // The hero's number among its team's members in an online battle: -1
  // until the online battle's team information gives it one.
  std::int32_t getTeamMemberIndex() const { return teamMemberIndex_; }
  void setTeamMemberIndex(std::int32_t index) { teamMemberIndex_ = index; }
  CharaStatus* getStatus() override { return &status_; }
  const CharmSkillEffect& getCharmSkillEffect() const { return charmSkills_; }
  HeroStatus& getHeroStatus() { return status_; }
  const HeroStatus& getHeroStatus() const { return status_; }
  StatusEffectBlock* getStatusEffectBlock() override { return statusEffects_; }
  // One of the hero's status-effect slots ended: its status-effect change.
  void onStatusEffectEnded(std::int32_t slot) override { onStatusEffectChanged(slot); }

  // ---- HeroStatusEffectOwner (hero_status_hooks.cpp) ------------------------------------------
  std::int32_t statusEffectKind() const override { return getCharaId(); }
  bool statusEffectOwnerAlive() const override { return (flags_ & kActorDefeated) == 0; }
  bool statusEffectOwnerNetworkDriven() const override { return isNetworkDriven(); }
  bool statusEffectOwnerPaused() const override { return isActorSuspended(); }
  bool statusEffectOwnerIsPlayer() const override { return gaugeOwnerIsPlayer(); }
  bool statusEffectAuraVisible() const override { return (flags_ & kActorActive) != 0 && !isHidden(); }
  bool allyPlayerDistanceSq(float* out) const override;
  void addStatusEffectVisual(std::int32_t kind, std::uint32_t effectId, std::int32_t node, std::int32_t instance,
                             std::uint32_t soundId, const StatusEffectTint& tint, std::uint32_t flags) override;
  void removeStatusEffectVisual(std::int32_t kind, std::int32_t instance, bool force) override;
  void setStatusEffectVisualState(std::int32_t kind, std::int32_t state, std::int32_t instance) override;
  void setStatusEffectVisualIntensity(std::int32_t kind, float value, std::int32_t instance) override;
  void hideStatusEffectVisuals() override;
  void playStatusEffect(const char* name) override;
  void playStatusEffectEndCue() override;
  BloodDrop* getBloodDrop() const { return bloodDrop_; }

  // ---- Lean pose, guardian part and follow mode (hero_lean.cpp) ----------------------------------
  // The owner motion a motion command asks for is the lean pose: lean 0,
  // "MOT_1242" on layer 0 and "MOT_1243" on layer 1 at the motion
  // commands' speed; returns the index of "MOT_1242".
  std::int32_t playOwnerMotion(std::int32_t motionId) override;
  std::int32_t startLeanPose();
  // While the pose runs (and the hero is not a peer's): the lean follows
  // the stick's angle to the facing (a right angle is a full lean) by at
  // most 3 per second; a two-layer model weights its layers by it, the
  // second layer showing the side leaned to.
  void updateLeanPose(float dt) override;
  void stopLeanPose() override;
  bool isLeanPoseRunning() const override { return (flags5_ & kLeanPoseRunning) != 0; }
  float getLean() const { return lean_; }
  // Character 24 only (part 2, the bits' carrier): stopped withdraws the
  // bits, else they appear with the character of guardian effect 14. A
  // kind without the guardian still sends the fire and pause packets.
  void setGuardianStopped(bool stopped, bool send) override;
  void fireGuardian(bool send) override;
  void setGuardianPaused(bool paused, bool send) override;
  // Character 24: parts 3 to 14 drawn.
  void drawGuardianSwords();
  // The follow mode flag; a master also changes hands: on, to the AI after a
  // return to idle; off, to its gadget controller in the master wait.
  void setFollowMode(bool on, std::int32_t a, std::int32_t b) override;
  // The master's hand-over when on differs from the follow mode or force.
  void setMasterFollow(bool on, bool force);
  std::int32_t getFollowMode() const { return followMode_; }
  static void receiveGuardianPacket(std::int32_t sender, const void* payload, std::uint32_t length);
  static void receiveGuardianAttackPacket(std::int32_t sender, const void* payload, std::uint32_t length);
  static void receiveGuardianPausePacket(std::int32_t sender, const void* payload, std::uint32_t length);
  // The network-driven hero of an online member (0 to 7); null otherwise.
  static Hero* heroOfMember(std::int32_t member);
  // Event packet 47: a peer's part motion, taken only at its exact length
  // from the member that drives the named hero, and only for a part that
  // hero has in its current slot. A record naming a network enemy (16 on)
  // is that enemy's motion event, taken from the host (applyEnemyMotionEvent).
  static void receiveMotionExPacket(std::int32_t sender, const void* payload, std::uint32_t length);
  // Event packet 39: the sender's hero lets its held actors go (without
  // telling the peers again).
  static void receiveClearHeldPacket(std::int32_t sender, const void* payload, std::uint32_t length);
  // Installs (or removes) the receivers of the event packets of a hero's
  // weapon parts, guardian bits and mimic form.
  static void setEventReceivers(bool on);

  // ---- Motion events (hero_motion_events.cpp) --------------------------------------------------
  // The events of the hero's motion scripts, after the model actor's own
  // handling: flag bits, the rest form (23) and every part hidden (24),
  // buffs, warps, support calls, part actions, hand shots, effect bits and
  // the guardian. Always true.
  bool onActorEvent(std::int32_t event) override;
  // A script ended: every part hears of it, the counter bit clears, and the
  // kinds' parts return (the mask of 12, the thrown weapons of 5 and 28,
  // the guardian's pause).
  void onMotionCommandEnd(std::uint32_t listId) override;
  // Shots from the hand nodes ("RightHand" with right, "LeftHand" with
  // left; an id of 0 none); the local hero online tells the peers (event
  // packet 25, 8 bytes: left, right) unless fromNetwork.
  void launchHandShots(std::uint32_t left, std::uint32_t right, bool fromNetwork);
  // The thrown weapons of kinds 5 (parts 9 and 10) and 28 (part 15):
  // thrown, or called back while not sliding and drawn.
  void pairedPartsFire(std::int32_t kind);
  void pairedPartsReset(std::int32_t kind, bool value);
  std::uint32_t getCounterArgument() const { return counterArgument_; }
  // Character 5's mirrors (part 12): kind (1 to 4) out for the skill value
  // level; flag fires no shot; with send the part tells the peers (event
  // packet 44) when the hero is driven here.
  void mirrorCall(std::int32_t mirror, std::int32_t level, bool flag, bool send);
  // The height moved by more than 0.02 since the last frame.
  bool heightChanging() const { return heightChanging_ != 0; }
  // Part 2, an iron maiden, has been launched.
  bool part2Active();
  // Character 14 rides its charge part (part 1): while riding the hero is
  // drawn shifted by the ride offset the part writes (local to the hero's
  // facing: z ahead, y up), its own position staying where it started.
  bool isRiding() const { return (flags5_ & kRiding) != 0; }
  const ovn::math::Vector4& getRideOffset() const { return rideOffset_; }
  // A peer's copy starts the attack its member started (event packet 44),
  // shot included, sending nothing on.
  static void receiveMirrorPacket(std::int32_t sender, const void* payload, std::uint32_t length);
  static void writeHandShotPacket(std::uint8_t* out, std::uint32_t left, std::uint32_t right);
  // False unless 8 bytes naming one of the hand-shot pairs the hero
  // launches.
  static bool readHandShotPacket(const void* payload, std::uint32_t length, std::uint32_t& left, std::uint32_t& right);
  static void receiveHandShotPacket(std::int32_t sender, const void* payload, std::uint32_t length);
  static void receiveIronMaidenPacket(std::int32_t sender, const void* payload, std::uint32_t length);
  // False, outputs untouched, unless 8 bytes with part kind 5 or 28 and
  // mode 0 or 1; shown is the state the parts take (false for a vanish).
  static bool readPartsScrewPacket(const void* payload, std::uint32_t length, std::int32_t& netIndex,
                                   std::int32_t& kind, bool& shown);
  // The named member's hero copy, of the packet's character, from that
  // member or the host, hides or shows the kind's parts; a hero driven
  // here is never changed.
  static void receivePartsScrewPacket(std::int32_t sender, const void* payload, std::uint32_t length);

  // The message handler of categories 0x1, 0x100, 0x200 and 0x400 (the
  // subscription's context is the hero), hero_messages.cpp. Most codes name
  // the hero they are for by its name id (ints item 0 unless said); a read
  // past a list gives 0. Among them: 1 pauses an AI-driven hero's control
  // (4 gives it back), 180016 warps (a position or rotation that is not
  // finite is refused), 180018 is the start of play (revive, then the event
  // hold ends), 180019 leaves the field, 180020 sets the hit-point floor,
  // 180053 to 180055 pair the supports (180054: ints [owner's name id,
  // record id], second ints [theme row]), 180058 releases (a value not 0) or
  // holds the hero's input, 180059 heals by float 0 (only a finite amount
  // above 0), 180092 shows a HUD text on the HP bar, and the rush codes go
  // to handleRushMessage. The command spells' codes: 5 closes the menu
  // (its closing mark then keeps the hero held through code 4), 180056 and
  // 180057 (ints [value, name id]) the restore and the decline, 180093 a
  // hero id's warp permission, 180094 locks (byte 0) or unlocks the menu.
  // Other codes are ignored, as is everything while
  // the hero's task is being destroyed.
  static void onMessage(message::messageData* message);
  // Message 180033 (second ints [item, value], vectors [position]): an
  // active player's hero uses the item through the item layer, which sits
  // above the heroes and installs its user at start-up (null removes it);
  // a money item then gives the score sender the hero's money total.
  static void setItemUser(ItemUser user);
  void receiveMessage(const message::messageData& message);
  // The hit-point floor of 180020: ratio, reported once when reached while
  // it is above 0; true when it is.
  bool setHpFloor(float ratio);
  void savePosition(const ovn::math::Vector4& position);
  // False when no position is saved.
  bool getSavedPosition(ovn::math::Vector4& out) const;
  bool hasSavedPosition() const { return hasSavedPosition_ != 0; }
  std::int32_t getMessageHandlerId() const { return messageSubscription_.id(); }

  // The character parameter block in use (0 normal, 1 overdrive).
  std::int32_t getParameterForm() const override { return parameterForm_; }
  void setParameterForm(std::int32_t form) { parameterForm_ = form; }
  // Kept for the hero's later parameter work: the second block's look.
  static bool usesDimmedLook(const Hero* hero);

  // ---- Gauges and overdrive (hero_gauge.cpp) ---------------------------------------------------

  void addDriveGauge(float amount, bool force) override;
  void addUltimateGauge(float amount, bool force) override;
  // Drive-gauge change per second while in overdrive (0 or negative).
  float overdriveDrainRate() const;
  // A damage-gauge gain with the status modifiers' bonuses, times
  // damageGaugeRate; nothing in rush mode.
  void addGaugeFromDamage(float gain);
  // The character's damage-gauge factor: its class row's rate (1.0 without
  // a row) plus the row's bonus in overdrive, plus the status effects'
  // rate bonus.
  float damageGaugeRate() const;
  // True when the request was taken (stepOverdrive starts it).
  bool requestOverdrive(bool requireFullGauge);
  virtual void setOverdriveForm(bool on);
  void enterOverdriveFull();
  void stepOverdrive(float dt);
  void playOverdriveEffect(bool starting);
  bool isShownToPlayerSide() const;
  bool isActionLocked() const;
  float gaugeValue(std::int32_t index) const { return status_.gauge(index); }
  float gaugeMax(std::int32_t index) const { return status_.gaugeMax(index); }
  float gaugeRatio(std::int32_t index) const;
  bool isGaugeFull(std::int32_t index) const { return gaugeValue(index) >= gaugeMax(index); }
  bool isGaugeEmpty(std::int32_t index) const { return gaugeValue(index) <= 0.0f; }
  bool isUltimateGaugeFull() const { return isGaugeFull(HeroStatus::kGaugeUltimate); }
  // value = min(value, maximum); no lower clamp.
  void setGaugeValue(std::int32_t index, float value);
  void allowUltimateGain(bool allow) { allowAction(kUltimateGainBlocked, allow); }
  void allowDriveGain(bool allow) { allowAction(kDriveGainBlocked, allow); }
  void allowOverdrive(bool allow) { allowAction(kOverdriveBlocked, allow); }
  void allowUltimate(bool allow) { allowAction(kUltimateBlocked, allow); }
  void allowSpecialAttack(bool allow) { allowAction(kSpecialAttackBlocked, allow); }
  // Also: the hero takes no magic residue.
  bool isDriveGainBlocked() const override { return (flags5_ & kDriveGainBlocked) != 0; }
  bool isInOverdrive() const { return parameterForm_ != 0; }
  std::int32_t getOverdriveRequest() const { return overdriveRequest_; }
  // Above 0 for 1.0 s after an overdrive start.
  float getOverdriveLockTime() const { return overdriveLockTime_; }
  // The lock back at the value an overdrive start gives it.
  void restartOverdriveLock() { overdriveLockTime_ = kOverdriveLockTime; }
  // The character can use the drive gauge (its parameter block of the
  // form in use has a second form).
  bool isDriveEnabled() const;

  // HeroStatusOwner: the player work record's rates (1.0 without one), the
  // parameter form, the network drive and the game's player.
  GaugeRates gaugeRates() const override;
  std::int32_t getForm() const override { return parameterForm_; }
  bool gaugeOwnerNetworkDriven() const override { return isNetworkDriven(); }
  bool gaugeOwnerIsPlayer() const override;
  float formGaugeDrain() const override { return overdriveDrainRate(); }
  std::int32_t heroStatusKind() const override { return getCharaId(); }
  std::uint32_t heroStatusActorId() const override { return nameHash_; }
  // Active and shown, and not in hit stop.
  bool heroStatusRunning() const override {
    return (flags_ & kActorActive) != 0 && isPresent() && !isInHitStop();
  }
  // The motion-command runtime reached a stop, or a skill runs.
  bool heroMotionFrozen() const override {
    return (flags4_ & kSkillRunning) != 0 || (getMotionCommand() && getMotionCommand()->isHalted());
  }
  std::int32_t heroStateId() const override { return static_cast<std::int32_t>(getCurrentStateId()); }
  std::int32_t heroControllerKind() const override { return getControllerKind(); }
  // No hero relays its combo hits, and none has a points bonus, reacts
  // to experience before it is added or keeps a combo display record.
  bool relaysComboHits() const override { return false; }
  float pointsBonus() const override { return 0.0f; }
  const StatusEffectBlock* heroStatusEffectBlock() const override { return statusEffects_; }
  void onExpGained(std::int32_t /*amount*/, std::int32_t /*flag*/) override {}
  void resetComboDisplay() override {}
  // The damage formula's attack bonuses: the installed skills' bonus
  // (skillAttackBonus). The hero's skills define no attack of a skill slot
  // or bonus of a skill level, so both answer 0; a skill's level is the
  // actor manager's (the grade of the skill's row).
  float levelAttack(StatusOwner* target, std::uint32_t hitFlags) const override;
  float skillAttack(StatusOwner* /*target*/, std::int32_t /*skillSlot*/) const override { return 0.0f; }
  float skillLevelBonus(std::int32_t /*skillSlot*/, std::int32_t /*skillLevel*/) const override { return 0.0f; }
  std::int32_t skillLevel(std::int32_t skillId) const override;
  // Also the grade the magic residue reads. A hero keeps no grade: 0.
  std::int32_t grade() const override { return 0; }
  void getDamageFacts(DamageFacts& out) const override {
    ActorMajor::getDamageFacts(out);
    out.grade = grade();
  }

  // ---- Magic residue (ResidueReceiver) -------------------------------------------------------------
  // The hero's data carry no residue bonus: residue gives no bonus.
  float residueBonus() const override { return 0.0f; }
  std::int32_t residueChara() const override { return getCharaId(); }
  const StatusEffectBlock* residueEffects() const override { return statusEffects_; }
  std::uint32_t residueActorId() const override { return getNameHash(); }
  const ovn::math::Vector4& residuePosition() const override { return getPosition(); }
  bool residueIsLocal() const override { return !isNetworkDriven(); }

  // ---- Ground --------------------------------------------------------------------------------
  // flags bit 0x1: the hero is in the air.
  bool isAirborne() const { return (flags_ & kActorAirborne) != 0; }
  bool isRising() const { return (flags_ & kActorRising) != 0; }

  // ---- Movement (hero_move.cpp) ---------------------------------------------------------------
  // The update body (hero_setup.cpp): the major actor's body, the hit-flag
  // timer, the blast, the cool-downs, the command-spell menu or the charm
  // skills, the command dispatch, then the air control.
  void updateBody(float dt) override;
  // The frame's movement (the actor framework's move step).
  void move(float dt) override;
  // kind 0 normal, 1 high, 2 area jump.
  void startJump(std::int32_t kind, bool fromGround, bool boosted);
  // A jump along the motion's curve (JUMP, JUMP_NG).
  void startScriptedJump(float gravity, float rate, float startTime, float speed, bool groundAtApex);
  // A value of the hero common table ("HeroCommonParameter"); 0 without
  // the hero database.
  static float commonValue(std::int32_t row);
  // The most jumps in a row: the common table's value 9, truncated and held
  // in the 32-bit range (the table is outside data).
  static std::int32_t jumpCountMax();
  // One more jump, at most jumpCountMax().
  void countJump();
  // Jump count 0, jump speed from parameter 12, the rise off.
  void resetJump();
  void endRise();
  void startFall();
  void startGravityBlend(float gravity, float time);
  void startMotionMove(float speed, float end, float start, bool fixedDirection, const ovn::math::Vector4* direction,
                       bool byFrame) override;
  void startMotionMoveTurned(float speed, float angle, float end, float start, bool byFrame) override;
  void startBlast(const ovn::math::Vector4& center, float speed, float deceleration, float rangeSq) override;
  // This frame's blast displacement (the update body steps it).
  void stepBlast(float dt);
  void startPush(const ovn::math::Vector4& velocity, float damping);
  // Walk speed and turn target from the stick.
  void updateWalk();
  // The air control of a running jump.
  void updateAirControl(float dt);
  void setSpeedScales(float walk, float turn) {
    walkSpeedScale_ = walk;
    turnSpeedScale_ = turn;
  }
  void resetSpeedScales() { setSpeedScales(1.0f, 1.0f); }
  // The controller's stick heading and amount; zero while the input lock
  // (flags5 0x8000000) is on or without a controller.
  ovn::math::Vector4 stickVector(float* amount = nullptr) const;
  // out := the direction to point: Euler angles, or a look rotation about
  // the up axis (asRotation).
  void directionTo(const ovn::math::Vector4& point, ovn::math::Vector4& out, bool asRotation) const;
  void beginDamageMotion() override;
  void endDamageMotion(std::uint32_t nextState);
  // The damage states' hooks: the damage motion on entry; on leaving, the
  // flags4 bit 0x1000 and the flags5 bit 0x80 cleared and endDamageMotion.
  void onDamageStateEnter() override { beginDamageMotion(); }
  void onDamageStateExit(std::uint32_t nextId) override;
  void warpTo(const ovn::math::Vector4& position) override { onTeleport(position, true); }
  // A ground contact (a foot, a landing, a fall): its effect and sound by the
  // ground the move collision stands on.
  void onFootEvent(std::uint32_t eventId, bool soundOnly) override;
  void onTeleport(const ovn::math::Vector4& position, bool keepCollision);
  void resetMotionFlags();
  void resetMovement() override { resetMotionFlags(); }
  void onStateChanged() override;
  // matrix := matrix x the hero's rotation and carried offset, while flags4
  // 0x100 is set.
  void getOffsetMatrix(ovn::math::Matrix4& matrix) const;
  ovn::math::Vector4 getExtraOffset() const { return {}; }
  float getSizeFactor() const { return 1.0f; }
  float getParameter26() const;
  float getParameter27() const;
  // The speed factor: speedRate_ (at most 1.45; 1 in action classes 12, 14
  // and 18) times the status effects' speed factor, at most 1.45; 1 while
  // flying, in event mode and during the actor manager's end-of-battle
  // freeze.
  float speedRateCapped() const;
  // The parameter block of the form in use (null before the hero data).
  virtual const HeroMovementBlock* movementBlock() const;

  // The direct move of MOVEDIRECT (world space): the actor velocity, added
  // unscaled while flags3 0x1000 (raw mode) is set.
  void setDirectMove(const ovn::math::Vector4& move) { velocity_ = move; }
  const ovn::math::Vector4& getDirectMove() const { return velocity_; }
  // The factor on the game gravity (GRAVITY_RATE; 1.0 after a list stops).
  void setGravityScale(float scale) { gravityScale_ = scale; }
  float getGravityScale() const { return gravityScale_; }
  // The movement values kept for the actor framework (the hero reads none).
  const MoveParameters& getMoveParameters() const { return moveParameters_; }
  float getGravity() const override { return gravity_; }
  std::int32_t getJumpCount() const { return jumpCount_; }
  std::int32_t getJumpKind() const { return jumpKind_; }
  float getJumpGravity() const { return jumpGravity_; }
  float getJumpRate() const { return jumpRate_; }
  float getJumpTime() const { return jumpTime_; }
  float getJumpSpeed() const { return jumpSpeed_; }
  float getAirSpeed() const { return airSpeed_; }
  float getAirTime() const { return airTime_; }
  float getAirForward() const { return airForward_; }
  bool isJumpGroundAtApex() const { return jumpGroundAtApex_ != 0; }
  const ovn::math::Vector4& getMoveDelta() const { return moveDelta_; }
  ovn::math::Vector4& velocity() { return velocity_; }
  // The ground tilt of the model (zero: upright) and the up vector the walk
  // follows.
  void setTilt(const ovn::math::Vector4& tilt) { tilt_ = tilt; }
  // A zero vector keeps the world's up.
  void setUpVector(const ovn::math::Vector4& up);
  float getWalkSpeed() const { return walkSpeed_; }
  void setWalkSpeed(float speed) { walkSpeed_ = speed; }
  float getTurnSpeed() const { return turnSpeed_; }
  void setTurnSpeed(float radiansPerFrame) { turnSpeed_ = radiansPerFrame; }
  void setTurnTarget(const ovn::math::Vector4& rotation) {
    turnTarget_ = rotation;
    flags3_ |= kMoveTurnPending;
  }
  float getSpeedRate() const { return speedRate_; }
  void setSpeedRate(float rate) { speedRate_ = rate; }
  bool isPushActive() const { return pushActive_ != 0; }
  bool isBlastActive() const { return blastActive_ != 0; }
  // The hero's states keep PAD from enabling pad input while this answers
  // true; no state locks it.
  virtual bool isPadLocked() const { return false; }
  // The hero-record id of the hero's current action (0: none), which the
  // camera commands' permission reads; the hero's states set it.
  std::int32_t getHeroRecordId() const { return heroRecordId_; }
  void setHeroRecordId(std::int32_t id) { heroRecordId_ = id; }

  // ---- Model change and collisions (hero_model.cpp) ---------------------------------------------
  // Changes slot 0 to the hero's own kind: flags 3, step 1.
  void requestModelChange();
  // One step of the outer machine; true when the change is complete.
  bool stepModelChange();
  // A switch to another slot with a model first resets the motion
  // commands onto the slot's extra set (when it has one) and gives the
  // camera target the character's camera values.
  void changeModelSlot(std::int32_t index, bool moveEffects, bool carryMotion) override;
  bool hasModelChange() const { return modelChangeStep_ != 0; }
  void setModelChangeFlags(std::int32_t flags) { modelChangeFlags_ = flags; }
  std::int32_t getModelChangeFlags() const { return modelChangeFlags_; }
  std::int32_t getModelChangeStep() const { return modelChangeStep_; }
  // getModelSlotData: the slot's loaded setup record; a slot other than 0 of
  // a hero wearing another kind's model (a kind override) answers the
  // model change's data instead. Null while the slot's file loads.
  const ModelSetupRecord* setupRecord(std::int32_t slot) override;
  // The move and damage collisions for the current radius and height.
  void createCollisions();
  void destroyCollisions();
  CharaMoveCollision* getMoveCollision() const override { return moveCollision_; }
  CharaDamageCollisionNormal* getDamageCollision() const override { return damageCollision_; }
  // The damage collision's camp mask of a camp: 128, 256, 512 for 0 to 2.
  static std::uint32_t campMask(std::int32_t camp);
  // The two voice cue sheets (hero and voice), -1 when none.
  std::int32_t getHeroCueSheet() const { return cueSheets_[0]; }
  std::int32_t getVoiceCueSheet() const { return cueSheets_[1]; }
  // Withdraws the model (no change running: marked for release once more
  // than kWithdrawFrames frames were counted); the effects stop, the hero
  // leaves play. Suspended or forced: the models go at once. True when
  // marked.
  bool withdrawModel(bool force);
  std::uint8_t getWithdrawMark() const { return modelWithdrawMark_; }
  // Counts a frame of a withdrawn model (the pre-update, outside the event
  // mode, with a time step); true when it released it, on the sixth.
  bool releaseWithdrawnModel();
  // The hero leaves play without model: slot 0's model and parts, the
  // collisions, extra set 0 and the voice sheets go.
  void releaseModels();
  // The extra motion-command set of a model slot (0, or 1 for any other):
  // the motion-command file the hero data gives for the slot's model, from
  // the hero database folder, handed to the motion-command player. Without
  // a file the set stays empty.
  void loadExtraMotionSet(std::int32_t slot);
  bool isExtraMotionSetLoading(std::int32_t slot) const;
  std::uint32_t getExtraMotionContainer(std::int32_t slot) const {
    return extraMotionSets_[slot == 0 ? 0 : 1].containerId;
  }
  // Both extra sets and the voice sheets (destruction).
  void releaseMotionSets();

  // ---- Damage (hero_damage.cpp) --------------------------------------------------------------

  // A hit on the hero (hit resolution's call). The hit record's values as
  // the hero reads them: damage hitFloat4, guard damage hitFloat6, hit stop
  // hitFloat3, attack id hitInt2, attack kind hitByte3, reaction ids
  // reactionId (ground) and altReactionId (air). Away from the field (state
  // 34, flags3 kWithdrawing or kLeavingField) the hit is only forwarded.
  void onDamage(const HitInfo& hit, HitResult& result) override;
  // Chooses and starts the reaction (guard, guard break, damage state, air
  // recovery); true when the hero reacted. A guard break sets the hit's
  // hit stop.
  bool reactToHit(HitInfo& hit, HitResult& result);
  // A supporter takes the hit (not guarding): requests 4 (under a status
  // modifier), 2 (in action class 12), 3 (a sub-actor's hit) and 5 (a heavy
  // hit), each under its condition, the first granted settling it.
  bool supportProtects(const HitInfo& hit);
  // The roll of the ailment a hit carries: against its own chance, or,
  // without one, against the inflicting character's level factor less the
  // hero's. A failed roll, or an installed skill that resists the kind,
  // leaves the hit strength 0.
  void rollAilment(HitInfo& hit);
  // Ailments 1 to 4 still in force are countered while status-effect slots
  // 2, 4, 5 and 3 run: the hit shows hit effect 14, 15, 17 or 16 at the hit
  // point and takes nothing (true). Masters never take an ailment.
  bool counterAilment(HitInfo& hit);
  // 0 hit points taken, 1 the hero fell or was already down (resultFlags
  // gets kResultEnded), 2 a support took a hit that would have taken all
  // hit points, 3 a rush started (kResultEnded).
  std::int32_t applyDamageToHp(const HitInfo& hit, std::uint16_t& resultFlags, float damage);
  // The repel hook keeps mode; state 12.
  void enterRepelled(std::int32_t mode);
  std::int32_t getRepelMode() const { return repelMode_; }
  // The guarded hit the knock-back reads: its reaction kind (-1: none) and,
  // in the damage record, its push; cleared once taken.
  std::int32_t getGuardedHitKind() const { return lastAttackKind_; }
  void clearGuardedHit() { lastAttackKind_ = -1; }
  void setGuardedHitKind(std::int32_t kind) { lastAttackKind_ = kind; }
  // Event packet 22 to every member: the hit with the reaction id of the
  // hero's ground or air state, and the result.
  void forwardHitToPeers(const HitInfo& hit, const HitResult& result);
  // The receiver of packet 22 (installed at game start): a hero copy driven
  // by the sender keeps a hit that reached it away from the field as its
  // pending hit; otherwise it shows the hit's spark and hit stop.
  static void receiveForwardedHit(std::int32_t sender, const void* payload, std::uint32_t length);
  // The hit-point floor every hit respects (max hp x ratio); not positive:
  // none.
  void setHpFloorRatio(float ratio) { hpFloorRatio_ = ratio; }
  float getHpFloorRatio() const { return hpFloorRatio_; }
  bool isAwayFromField() const { return isHitExempt() || getCurrentStateId() == kStateWithdraw; }
  // The hero may not be hit while it leaves the field (flags3
  // kLeavingField or kWithdrawing).
  bool isHitExempt() const { return (flags3_ & (kLeavingField | kWithdrawing)) != 0; }
  // Clears the counter hold (flags5 0x8000000 and 0x10000000).
  void clearCounterHold() { removeFlags5(kCounterHold); }
  // The computer-driven floor: a hero not defeated with aiHpFloorRatio_
  // positive keeps at least max hp x ratio. At or below the floor: with
  // kHpFloorLift hp := floor + 1 and false; otherwise hp := floor (at least
  // 1) and true, and an amount past the floor is marked reported (once,
  // when reportHpFloor_ is set). Above the floor, or other heroes: false.
  bool applyHpFloor(float amount, std::uint32_t flags);
  // Mode 0: hp := hp / 2, at least 1. Other modes do nothing.
  void halveHp(std::int32_t mode);
  // A peer's hit kept until the hero is back on the field: the record and
  // both result words; the record is pending from then on. Its actors are
  // kept as handles (they may be gone by the time it is applied).
  void storePendingDamage(const HitInfo& hit, const HitResult& result);
  void markPendingDamage() { hasPendingDamage_ = true; }
  // With a record pending clears the counter hold; then forgets the record.
  void applyPendingDamage();
  bool hasPendingDamage() const { return hasPendingDamage_; }
  // The kept record with its actors looked up again: null for one that is
  // gone.
  HitInfo pendingHit() const;
  const HitResult& pendingResult() const { return pendingResult_; }
  // ---- Own hits and experience (hero_hits.cpp) -------------------------------------------------
  // The attack set's report of an own hit: onAttackHit with the result's
  // flags.
  bool onHit(const DamageInfo& damage, HitResult& result) override;
  // An own hit: the hit-flag window closes, the motion player learns the
  // target; repelled (0x10) the repelled state (mode 2); landed (0x1) the
  // hit counts when it dealt damage; landed or repelled, the player's
  // camera shakes and the hit stop starts. Always false.
  bool onAttackHit(const DamageInfo& damage, std::uint16_t flags);
  // An own attack deflected: with 0x10 the repelled state (mode 1).
  void onAttackRepelled(const DamageInfo& damage, std::uint16_t flags);
  // The shake and hit stop of an own hit, the 0.5 s hit-flag window with
  // 0x100; false without a target.
  bool onAttackHitEffect(const DamageInfo& damage, std::uint16_t flags);
  // Experience for the player's hero offline (at most 99,999,999); levels
  // reached from the level table (at most 150) apply their hit points, heal
  // 30 % once and post 220057 with the new level.
  void gainExperience(std::int32_t amount);
  // An enemy of another camp hit: a hero or enemy character gives the
  // level table's amount for its level, gained with flag 0x40.
  void onHitEnemyExperience(ActorBase& enemy, std::uint16_t flags);
  // Status-effect helpers (nothing, or false, without the block). The
  // player's own actor online tells its peers when it clears slots.
  // Starts effect slot `slot` from the current skill slot's skill: its
  // first per-level value (the power of level 0) as the request's tag (the
  // level the slot keeps) and first value, the record's floats 1 to 3
  // after it, the skill id as the source value, and the duration given
  // (the record's first float when 0). Broadcast for the player's own
  // actor online. False without a current skill slot.
  bool applyStatusEffectRow(std::int32_t slot, float duration);
  // Slots 0 to 31; the timed buffs 14 to 20.
  void clearAllStatusEffects();
  void clearTimedBuffs();
  // Slot 29, or the kind's own stance slot (18 for kind 11, 15 for 21).
  bool hasStanceEffect() const;
  // The block's time stands still while frozen; a thaw takes effect only
  // for an active hero whose task is not suspended.
  void freezeStatusEffects();
  void thawStatusEffects();
  // flags3 0x80000000 off; a positive speed factor of the block becomes
  // the motion player's speed.
  void applyStatusMotionSpeed();

  // ---- Attack table and chain (hero_attack.cpp) ------------------------------------------------
  // The attack table is the form's combo rows (heroParameterBlock2): a row
  // fits when its level range (lowestLevel to highestLevel) holds the
  // status level and its airborne byte (flags[0]) equals the hero's; a step
  // matches a command by its command kind (button) and dash flag.
  enum AttackLookup : std::int32_t { kAttackNone = 0, kAttackFound = 1, kAttackSealed = 2, kAttackSpecial = 3 };
  // The cannot-act mark (flags4 kBusy).
  bool isBusy() const override { return (flags4_ & kBusy) != 0; }
  bool followsPlayerTargets() const override { return (flags5_ & kFollowsPlayerTargets) != 0; }
  // The command kind and dash flag of an attack command (7 and 18 light, 8
  // and 19 heavy, 18 and 19 out of a dash, 20 and 21 the modified heavy, 28
  // the dodge attack); false for any other command.
  static bool attackCommandKind(std::int32_t command, std::int32_t& kind, bool& dash);
  // The attack candidates of step (0 to 9) for command: at step 0 the rows
  // that fit; later the candidates whose step matches (a dash command
  // falls back to steps without the dash flag when none has one). 0 none
  // (also rising, busy, in a boosted jump, a step above 9), 1 candidates,
  // 2 the status seals attacks, 3 a special command (24 to 27) was taken.
  std::int32_t selectAttackCandidates(std::int32_t step, std::int32_t command, bool airborne);
  // The motion label id of step of the first candidate whose step matches
  // command (the dash variant first); 0 when none.
  std::uint32_t attackIdForCommand(std::int32_t step, std::int32_t command) const;
  // The first candidate (the row the chain plays); null when none.
  const HeroComboEntry* currentAttackRow() const;
  std::uint32_t getAttackCandidateCount() const { return attackCandidates_.count(); }
  std::int32_t getComboStep() const { return comboStep_; }
  void setComboStep(std::int32_t step) { comboStep_ = step; }
  // The command accepted for the next step of a chain (0 none).
  std::int32_t getRequestedCommand() const { return requestedCommand_; }
  void setRequestedCommand(std::int32_t command) { requestedCommand_ = command; }
  // The motion label of the skill the skill attack plays (chosen with the
  // skill; 0 none).
  std::uint32_t getSkillLabel() const { return skillLabel_; }
  void setSkillLabel(std::uint32_t label) { skillLabel_ = label; }
  // Hands a combo step's attack values to the attack-value setters: A, B,
  // D, C, the damage level (at least 9 in the boosted form), the hit
  // reaction value.
  void setComboAttackValues(const HeroComboStep& step);

  void setAiHpFloorRatio(float ratio) { aiHpFloorRatio_ = ratio; }
  float getAiHpFloorRatio() const { return aiHpFloorRatio_; }
  void setReportHpFloor(bool on) { reportHpFloor_ = on; }
  bool hpFloorReported() const { return hpFloorReported_; }

  // ---- The ultimate (hero_ultimate.cpp) -----------------------------------------------------------
  // The player's hero counts the use (its work record's counter 1).
  void countSpecialUse() override;
  // Every opponent is struck at once with the ultimate's hit, all with one
  // hit serial: offline every hero in the user's area; online the heroes
  // whose player bit is in targetMask wherever they stand, and the other
  // heroes in the user's area; then the enemies in the user's area. The
  // user's timed modifiers run on again.
  void ultimateHit(std::uint32_t targetMask) override;
  // Strikes target with the ultimate's hit (not one of the user's team).
  void applyUltimateHit(ActorBase* target, std::uint32_t serial);
  // The counter hold ends; the local player's kind 15 falls (its hit points
  // all lost, state 24).
  void onSpecialSkillEnd(float dt) override;

  // ---- Special-action triggers (hero_triggers.cpp) ------------------------------------------------
  // Command 9: the ultimate (state 16, 220033) when its gauge is full.
  // Command 10: the maneuver attack (state 21, 220035) in overdrive, else
  // the overdrive asked for (unless forced). Both refuse for 1 s after an
  // overdrive start, during a wind-up, under the stage's blocks, in the
  // camp's home area, while the dead camera runs or the scene holds; under
  // the seal they play its feedback, start nothing and answer true.
  bool startUltimate();
  bool startManeuverAttack(bool force);
  // Status modifier 4 seals every attack.
  bool isSealed() const;
  // The ultimate ends (in state 16 only): the HUD hook, idle, 220034.
  virtual void endUltimate();
  // The local pad's hero passes both to the player HUD's show hook.
  void setHudVisible(bool shown, float time);
  virtual void requestKnockDown() { flags6_ |= kKnockDownRequest; }
  // The pre-update's step: offline a knock-down enters state 36; online the
  // hero respawns at the next frame.
  void processKnockDownRequest();
  // Kind 0: the respawn follows 3 s of play outside event mode; kinds 1
  // and 2: the next frame. True when state 42 was entered.
  bool stepRespawnDelay(float dt);
  // A peer's stage blew the hero off (kind 0: a "fakeBlowOff" hit on
  // itself through the actor manager, the respawn 3 s later) or asks for
  // its respawn (kinds 1 and 2: the next frame). Other kinds only restart
  // the wait.
  void requestFakeBlowOff(std::int32_t kind);
  // Bits 0 to 15 the member mask, bit 16 the kind; false for another
  // length.
  static bool readHeroRespawnPacket(const std::uint8_t* data, std::uint32_t length, std::uint32_t& mask,
                                    std::int32_t& kind);
  static void receiveRespawnPacket(std::int32_t sender, const void* payload, std::uint32_t length);
  void setRespawnDelayKind(std::int32_t kind) { respawnDelayKind_ = kind; }
  std::int32_t getRespawnDelayKind() const { return respawnDelayKind_; }
  float getRespawnWait() const { return respawnWait_; }
  void setRespawnWait(float seconds) { respawnWait_ = seconds; }
  // Set once the hero has come back through a timed respawn of its own
  // (not a peer's copy); kept for the rest of its stay on the stage.
  void markRespawnUsed() { respawnUsed_ = 1; }
  bool isRespawnUsed() const { return respawnUsed_ != 0; }
  // The player's hero lying down as its camp's last calls for help (the
  // game-over screen hears 220118); the call ends when it leaves the down
  // state.
  void raiseCall() { callRaised_ = 1; }
  void lowerCall() { callRaised_ = 0; }
  bool isCallRaised() const { return callRaised_ != 0; }
  // The name id of the maneuver attack's motion "NP_1".
  static std::uint32_t maneuverLabelId();
  const ovn::math::Vector4& getNpStartPosition() const { return npStartPosition_; }

  // ---- Score sender, defeat reports and counters (hero_defeats.cpp) ------------------------------
  // The hero's player-status publisher ("PlayerStatusSender", keyed by the
  // name id; null only when its allocation failed). It publishes first
  // thing in every update body.
  GameScoreSender* getScoreSender() const { return scoreSender_; }
  // Who defeated the hero. kind 0: defeater (a shot or summoned actor with
  // a live owner counts as its owner; anything but a hero reports nothing),
  // this hero's defeatsTaken_ + 1; the hero driven here tells the peers
  // (packet 34) and counts the defeat dealt when the defeater is driven here
  // too. kind 1: a peer's report naming the defeated hero by (team a,
  // player b) and the defeater by (team c, player d); both must be here.
  // kind 2: defeated by itself, message 91 {2, own, own} always and no
  // packet. Online, in a running session, kinds 0 and 1 post 91 {0, ...}.
  void reportDefeat(std::int32_t kind, ActorBase* defeater, std::int32_t a, std::int32_t b, std::int32_t c,
                    std::int32_t d);
  // The first hero of the team with that battle-scene player index (the
  // team member index), or null.
  static Hero* findHero(std::int32_t team, std::int32_t player);
  // Message code with ints [first, second, third] on category 1: routing 1
  // here, 2 to the host, or the one that suits this machine (1 on the host
  // or offline, else 2).
  static void sendReport(std::int32_t code, std::int32_t routing, std::int32_t first, std::int32_t second,
                         std::int32_t third);
  static void sendReportLocal(std::int32_t first, std::int32_t second, std::int32_t third);
  static void sendReportToHost(std::int32_t first, std::int32_t second, std::int32_t third);
  static void sendReportSuited(std::int32_t first, std::int32_t second, std::int32_t third);
  // The receiver of packet 34 (queued: it runs on the task thread): taken
  // only from the member that drives the defeated hero; a defeater driven
  // here counts the defeat dealt, the defeated hero's copy takes the
  // packet's count, then reportDefeat (1, ...).
  static void receiveDefeatPacket(std::int32_t sender, const void* payload, std::uint32_t length);
  std::uint8_t getDefeatsDealt() const { return defeatsDealt_; }
  std::uint8_t getDefeatsTaken() const { return defeatsTaken_; }
  // defeatsTaken_ := count held at 99; a change is the score sender's
  // "totalDead".
  void takeDefeatsTaken(std::uint32_t count);
  // value + 1 held at 99; the new value.
  static std::uint8_t countDefeat(std::uint8_t& value);
  // 0 to 7, or 15 without a member.
  std::int32_t memberOrNone() const;
  // value = min(value + n, limit); the new value.
  static std::int32_t addWithLimit(std::int32_t& value, std::int32_t n, std::int32_t limit);
  // One more progress count (a magic base taken) on the player's work
  // record, held at its cap, published as "totalMagicbase"; the record, or
  // null for a hero without one.
  PlayerWork* countProgress();
  // The post-update's step, online only: the hero's points in the online
  // game (by its battle-scene player index); when their whole part changed
  // they are kept and published as "totalAddPoint".
  void updateOnlinePoints();
  float getOnlinePoints() const { return onlinePoints_; }

  // ---- Progress, bond and hits (hero_progress.cpp) ----------------------------------------------
  // The level-up presentation: its effect on the model, the cue
  // "SYS_LEVELUP" and the item notice of kind 13 (message 73).
  void playLevelUpPresentation();
  void playBondUpPresentation();
  // The update's step: outside the event mode and while flags bit 0x1000 is
  // clear, the pending level-up and then bond level-up presentations run
  // once.
  void runPendingPresentations();
  // What casts a charm skill (the item rules, which sit above the heroes;
  // installed at start-up, null removes): id, dress slot, caster, replayed.
  using CharmSkillCast = void (*)(std::int32_t charmSkillId, std::int32_t slot, ActorBase* caster, bool replay);
  static void setCharmSkillCaster(CharmSkillCast cast);
  // The charm-skill test of the work record's dress slot: 0 without a
  // record or a use left, 1 usable, 2 held back.
  std::int32_t charmSkillState(std::int32_t slot) const;
  // Casts the charm skill of a usable slot (refused, false, while flags4
  // 0x1000, 0x2000, 0x8000000 or 0x10000000 is set, the battle scene holds
  // or in the event mode). Unless replayed it counts one use; offline, every
  // gain interval of uses at the bond level earns that level's points, and
  // levels gained post 160024 (category 0x100, second ints [levels]) once
  // and show the bond presentation.
  // A replay (a peer's use, packet 29) skips the slot test: the caster's
  // work record lives on its own machine.
  bool useCharmSkill(std::int32_t charmSkillId, std::int32_t slot, bool replay);
  void useCharmSkillBySlot(std::int32_t slot);
  static void writeCharmSkillPacket(std::uint8_t* out, std::uint32_t slot, std::int32_t charmSkillId);
  // False unless 8 bytes with a slot of 0 to 3.
  static bool readCharmSkillPacket(const void* payload, std::uint32_t length, std::uint32_t& slot,
                                   std::int32_t& charmSkillId);
  // The receiver of packet 29 (queued): the sender's own hero here replays
  // the use.
  static void receiveCharmSkillPacket(std::int32_t sender, const void* payload, std::uint32_t length);
  // An own hit: a critical class (0x20) bleeds at the target; the player's
  // hero in overdrive gains 1 ultimate point for class 0x8; a defeat by the
  // player's hero counts a kill ("totalKill") and keeps the caller's packed
  // word in the defeat list.
  void registerHit(ActorBase* target, std::uint32_t reactionId, bool defeated, std::int32_t hitClass,
                   std::uint32_t packed);
  const ovn::SimpleVector<std::uint32_t>& getDefeatList() const { return defeatList_; }
  // The status defence bonus before a hit: the installed skills' defence
  // for the attacker and kind plus the status effects' bonus.
  void applyDefenceBonus(const ActorBase* attacker, std::int32_t attackKind, float value);
  // Hit points = maximum x ratio (a ratio of 0 or less: the maximum), down
  // cleared; an HP bar shows it at once. The placement's form also closes
  // the guard window.
  void setHpRatio(float ratio);
  void setHpRatioAndClearShield(float ratio);
  // The (re)spawn's fresh start: the status reset with its counters, level
  // 1, the ultimate gauge empty and the normal resistance (3). The current
  // player's hero takes the spawn's experience (its level and full hit
  // points); any other hero starts from 0 experience with the level's
  // stats and full hit points. The HP bar is rebuilt (1 on the player's
  // camp, else 4) and shown; then resetActionCooldowns.
  void resetProgressOnSpawn();
  // The action table takes the spawn's four skills afresh (a value below 1
  // is an empty slot), with no cool-down left.
  void resetActionCooldowns();

  // ---- Hit counters (hero_defeats.cpp) ---------------------------------------------------------
  void countHit(std::uint32_t hitFlags) override;
  // Counter 0 into the status combo, counters 1 to 3 into the action
  // table's chain hits, for the counters marked changed; "maxCombo" follows
  // the status's best combo. True when a counter was applied.
  bool applyHitCounters(const HitCounters& counters);
  // The post-update's step: applies the frame's counters, a copy of a peer's
  // hero sends them to the peers (packet 33: u8 the owner's member, three
  // padding bytes, four i16 counts), then all four are cleared.
  void flushHitCounters();
  void clearHitCounters();
  const HitCounters& getHitCounters() const { return hitCounters_; }
  // Packet 33: false unless 12 bytes naming member 0 to 7 or 15 with no
  // negative count; a count above 0 is marked changed.
  static bool readHitCountersPacket(const void* payload, std::uint32_t length, std::int32_t& member,
                                    HitCounters& counters);
  static void writeHitCountersPacket(std::uint8_t* out, std::int32_t member, const HitCounters& counters);
  // The receiver of packet 33 (queued): the counts go to the named member's
  // hero; a member never reports its own hero's hits (it counts them
  // itself), so the named member's own packet is refused.
  static void receiveHitCountersPacket(std::int32_t sender, const void* payload, std::uint32_t length);
  // Installs (or removes) the queued receivers of packets 29, 33 and 34.
  static void setProgressReceivers(bool on);

  // ---- Network state and area reports (hero_net_state.cpp) ----------------------------------------
  // The sync status record of a hero, what its copies on the peers show:
  //   4 f32 hit points; 8 f32 maximum hit points; 12 syncWord_;
  //  16 bits 0-23 the drawn-part mask, 24-26 the skill chain's kind;
  //  20 bits 0-6 the chain's level, 7-8 the aura level, 9-24 the chain's
  //     hits (held at 65535);
  //  24 bit 0 flags4 0x10000000, bits 1-11 ailments 1 to 11 active, 12 the
  //     special-running mark, 13 overdrive, 14 flags4 0x80000000, 15 the
  //     control-enabled flag, 16 the current controller decides by itself
  //     (1 without one), 17 and 18 flags5 0x40 and 0x80, 19-26 defeatsDealt_;
  //  28 bits 0-7 defeatsTaken_, 8 skip (nothing else carried), 9-16 bits 24
  //     to 31 of the drawn-part mask;
  //  32 the sub-area bits; 36 the area id.
  // Bits not listed keep what the buffer held.
  // Skip is written for the copy of a peer's hero, a suspended one and one
  // not synchronised; then nothing else is.
  void writeSyncStatus(std::uint8_t* record) override;
  // Applied only to the copy of a peer's hero (network controller current),
  // not suspended, synchronised, without skip; and only whole: the record
  // is kSyncStatusSize bytes, hit points and maximum finite with
  // 0 <= hp <= max and max > 0, and the area -1 or one the area loader knows
  // (any, without a loader). Outside the event mode the drawn parts and the
  // control-enabled flag follow too. Leaving the overdrive empties the drive
  // gauge, entering it fills the gauge; a changed defeatsTaken_ is the score
  // sender's "totalDead".
  void readSyncStatus(const std::uint8_t* record, std::size_t length) override;
  // Post-update: when the area id changed from one reported before (not 0,
  // never reported, nor -1, no area), message 180023 (category 0x200, ints
  // [name id, the old area, the new one]); nothing while flag 0x4000000 is
  // set.
  void reportAreaChange();
  std::int32_t getSyncWord() const { return syncWord_; }
  void setSyncWord(std::int32_t value) { syncWord_ = value; }
  // The peer's controller of this hero decides by itself (from the record).
  bool getNetControllerFlag() const { return netControllerFlag_ != 0; }

private:
  bool specialActionRefused(bool maneuver) const;
  bool standsInHomeArea() const;

public:

  // ---- Event, withdraw and warp states (state/hero_event_states.cpp) --------------------------------
  const WarpFields& getWarpFields() const { return warpFields_; }
  void setWarpFields(const WarpFields& fields) { warpFields_ = fields; }
  void clearWarpFields() {
    flags5_ &= ~kWarpSequence;
    warpFields_ = {};
  }
  // Where the warp state asks the stage to take the hero: a warp point id
  // (0: none), else the fallback id.
  void setWarpTarget(std::int32_t pointId, std::int32_t fallbackId) {
    warpPointId_ = pointId;
    warpFallbackId_ = fallbackId;
  }
  std::int32_t getWarpPointId() const { return warpPointId_; }
  std::int32_t getWarpFallbackId() const { return warpFallbackId_; }
  // The point the warp state stores for the stage (0.1 above the hero).
  const ovn::math::Vector4& getWarpDestination() const { return warpDestination_; }
  void setWarpDestination(const ovn::math::Vector4& point) { warpDestination_ = point; }
  // The current model's leg IK on or off (nothing without one).
  void setLegIk(bool on);

  // ---- Command spells (hero_command_spells.cpp) ------------------------------------------------
  // The player's hero owns reijyu_ (made in the constructor; a child task,
  // deleted with the hero); every other hero has none, and the spell
  // operations below skip what needs it.
  Reijyu* getReijyu() const { return reijyu_; }
  // reijyu_'s menu is not closed.
  bool reijyuActive() const;
  bool isMenuOpen() const { return reijyuActive(); }
  std::uint8_t reijyuClosing() const;
  // The local pad's hero, free, on the ground and not warping, with
  // reijyu_'s menu closed (or none).
  bool canOpenCommandSpellMenu() const;
  // Before the command dispatch: reijyu_ takes the warp button (bit 11 of
  // the input) and an open menu eats the command; the forced commands
  // replace it; holds, withdrawals, defeats and warps clear it.
  void filterCommand(std::int32_t& command, std::uint32_t& input);
  // The damage reaction's guard test: in action class 12 with the guard
  // button held, when nothing above holds the hero.
  bool guardCheck() const;
  // Message 180056: revives a down hero (state 36) or restores its hit
  // points; strength 0 costs 1 stroke, any other also fills the drive gauge
  // (and offline the ultimate gauge) and costs 3.
  void applyRestoreSpell(std::int32_t strength, float value = 0.0f, std::int32_t extra = 0);
  // Message 180057: the player declines the revive (state 36: the overdrive
  // ends and, as the camp's only player hero, {2048, 220118}); otherwise
  // reijyu_'s down mark is cleared.
  void applyDownSpell(std::int32_t value = 0, float amount = 0.0f, std::int32_t extra = 0);
  // Revival: onto the ground below position (a ray from 0.5 above to 4.5
  // below; 0.006 above a hit), facing rotation, motion flags reset.
  void placeOnGround(const ovn::math::Vector4& position, const ovn::math::Vector4& rotation, float value = 0.0f);
  // A warp request: refused in event mode, while one is pending
  // (kWarpSequence), while the scene holds the actors or under the action
  // lock. area and value are also the warp state's point and fallback ids;
  // paid non-zero charges one stroke when the warp arrives.
  virtual void requestWarp(std::int32_t area, std::int32_t value, std::int32_t paid);
  bool isWarping() const;
  // The warp state on arrival: a paid warp spends a stroke and clears
  // reijyu_'s closing mark; the payment is settled either way.
  void payWarp();
  // The payment of a warp that did not arrive is dropped.
  void dropWarpPayment() { warpFields_.paid = 0; }
  void spendSpells(std::int32_t count);
  bool isMasterMale() const { return masterMale_ != 0; }

  // ---- Set-up and the frame (hero_setup.cpp) ---------------------------------------------------
  // Steps of the set-up machine: 1 begin, 8/9 the costume's model file, 10
  // the slot's own file, 11 its loading, 12 the model change, 13 the last
  // waits and the state registration, 14 ready. Never back. They stay in
  // the class: they hide the model actor's own kSetup* steps.
  static constexpr std::int32_t kSetupBegin = 1;
  static constexpr std::int32_t kSetupCostumeFile = 8;
  static constexpr std::int32_t kSetupSlotFile = 10;
  static constexpr std::int32_t kSetupLoading = 11;
  static constexpr std::int32_t kSetupModelChange = 12;
  static constexpr std::int32_t kSetupFinish = 13;
  static constexpr std::int32_t kSetupReady = 14;
  // The task's query runs the set-up machine.
  bool query() override { return setupStep(); }
  // One step of the set-up machine; true once ready.
  bool setupStep();
  std::int32_t getSetupStep() const { return setupStep_; }
  // The costume's model file (empty without a costume entry).
  const char* getCostumeModelPath() const { return costumeModelPath_; }
  // The states of the state table (once), the model's first motion, the
  // status bound, a player hero's play camera "HERO" following its camera
  // target, both collisions off.
  void registerStates() override;
  void preUpdate(float dt) override;
  void postUpdate(float dt) override;
  // The model update: the major actor's, then the attack set follows the
  // model and the overlaps of the last physics step hit. Nothing while
  // inactive or while skipModelUpdate_ is set.
  void updateModel(float dt) override;
  // The player's late update (run by the enemy manager while the hero is
  // active and not suspended): the camera target takes the place the
  // post-update gave the hero, the model update having set it before the
  // move body had carried the hero there.
  bool wantsLateUpdate() const override { return isActorActive() && !isSuspended(); }
  void lateUpdate(float dt) override;
  void setSkipModelUpdate(bool on) { skipModelUpdate_ = on ? 1 : 0; }
  // The draw: the action table's cool-down marks for the player's own hero
  // while it has a model and is shown, active and controllable; the model
  // only with kDrawModel. It writes nothing of the hero's (draw steps may
  // run on the distribution threads).
  void drawBody(float dt) override;
  bool drawsCooldownMarks();
  bool hasRepelRequest() const { return (flags3_ & kRepelRequest) != 0; }
  void clearRepelRequest() { flags3_ &= ~kRepelRequest; }
  // The hit-flag window: kHitFlagReady is off until the timer runs out;
  // closeHitFlag ends it at once.
  void setHitFlagTimer(float seconds) {
    hitFlagTimer_ = seconds;
    flags_ &= ~kHitFlagReady;
  }
  void closeHitFlag();
  // The dodge window (flags5 kDodgeWindow) with its timer.
  void openDodgeWindow(float seconds) {
    flags5_ |= kDodgeWindow;
    dodgeTimer_ = seconds;
  }
  float getDodgeTimer() const { return dodgeTimer_; }
  // The hero's effects lose their play flags and stop.
  void stopBodyEffects();

  // ---- States (hero_states.cpp) -----------------------------------------------------------
  // The table, in registration order.
  static const StateRow* stateTable(std::uint32_t* count);
  // Whether the hero gets row's state.
  bool registersState(const StateRow& row) const;
  // The hero returns to its neutral state: the controller's stick input
  // stops; a network-driven hero goes to state 0 with action class 0 (its
  // peer names the next one); toWait: state 2; airborne with a controller:
  // a fall into state 6; else state 7 after an action started in the air
  // (flags4 kLandingPending, cleared here), or 2.
  void resetToIdle(bool toWait = false) override;
  // Dodges in a row (at most 10), kept while one dodge chains into the next.
  std::int32_t getDodgeChain() const { return dodgeChain_; }
  void setDodgeChain(std::int32_t count) { dodgeChain_ = count; }
  float getRunCarryOver() const { return runCarryOver_; }
  void setRunCarryOver(float seconds) { runCarryOver_ = seconds; }
  // A hero whose idle stance never turns to its "STAY_B" variant.
  virtual bool disablesIdleVariant() const { return false; }

  // ---- Command dispatch (hero_command.cpp) -------------------------------------------------
  // The command of this frame becomes an action: jump, attack, cancel,
  // guard or walk.
  void dispatchCommand(std::int32_t command, std::uint32_t flags, float stickAmount);
  // Attacks sealed: the seal effect, and on the ground the repelled state.
  void playSealFeedback();
  // The action cancel: the dodge state, forced ("ACT_ETC_ACTCANCEL" out of
  // a guard knock-back).
  bool cancelAction();
  // The command-spell menu (a player hero's, online).
  void handleCommandSpellMenu(std::uint32_t flags, std::int32_t secondCommand);
  // The aim target: kept while shown and not defeated (flags 0x4, 0x8 and
  // 0x10 clear, present, not suspended), else the nearest opponent in front
  // (kind 1: anywhere; kind 2: within angle degrees and range; other kinds:
  // the common table's values 10 and 11), searched on the ground or in the
  // air as searchFlags says (searchTarget's filter; 0: at the hero's own
  // level). The hero turns to it;
  // false without one.
  bool acquireAimTarget(std::int32_t kind, bool flatten, std::int32_t searchFlags, float angle, float range);
  // Faces the aim target (a higher target at most 0.5 above its feet; with
  // flatten level); false without one.
  bool turnToAimTarget(bool flatten);
  ActorBase* getAimTarget() const { return aimTarget_.isAlive() ? aimTarget_.get<ActorBase>() : nullptr; }
  // Aims at handle's actor (an empty handle aims at nothing) and its part;
  // handle itself is released.
  void setAimTarget(ovn::WeakHandle& handle, std::int32_t part) {
    aimTarget_.assign(handle);
    aimPart_ = part;
    handle.release();
  }
  // Releasing an empty aim does nothing.
  void releaseAimTarget() { aimTarget_.release(); }
  std::int32_t getAimPart() const { return aimPart_; }
  // A copy of the current controller's target handle; empty without a
  // controller or a target.
  ovn::WeakHandle copyControllerTarget() const;
  // The charm skills of the second command field; with the menu button held
  // the command-spell menu opens instead when it can.
  void useCharmSkillByCommand(std::uint32_t flags);
  bool openCommandSpellMenu();
  bool closeCommandSpellMenu();
  bool isCommandSpellMenuOpen() const { return (flags5_ & kCommandSpellMenuOpen) != 0; }
  bool canUseCommandSpells(std::uint32_t flags) const;
  float getCommandSpellCooldown() const { return commandSpellCooldown_; }
  // The input lock of the active skills (while the skill modifier is held
  // the skill buttons choose skills): the action table's skills and the
  // active-skill HUD's lock follow it. Unlocking with a cool-down other
  // than 0 keeps it from locking again for that long (hero_hooks.cpp).
  void lockInput();
  void unlockInput(float cooldown);
  bool isInputLocked() const { return inputLocked_ != 0; }

  // ---- Lock-on, aim and area jumps (hero_lock_on.cpp) --------------------------------------------
  // The lock-on component's answers; without one (every hero but the
  // player's) none: false, false, null, the static empty list, an empty
  // handle, the zero vector, false.
  bool hasLockOnTarget() const override;
  bool isLockOnActive() const override;
  ActorBase* getLockOnTarget() const override;
  const std::vector<ActorBase*>& getLockOnCandidates() const override;
  void copyLockOnTarget(ovn::WeakHandle& out) const override;
  ovn::math::Vector4 getLockPosition() const override;
  bool isLocked() const override;
  // The player's hero holds a locked target while the battle scene keeps
  // locks online.
  bool isOnlineLockActive() const;
  // The post-update hands the controller's aim (a started look: the switch
  // direction one unit ahead along it) and lock button (0x200) to the
  // lock-on component.
  void stepLockOnInput(float dt);
  // The camera target follows the hero: its transform, the character's
  // camera values when the battle scene's camera mode changed, and the lock
  // (on at the lock position while a target is locked).
  void followCameraTarget();
  // Switches on, blending in over blend seconds, the hero's own camera unit
  // (own) or the actor's current camera unit.
  void activateCamera(bool own, float blend) override;
  // Places the default camera unit (mode 1) at the eye and target offsets
  // turned by the hero's yaw from its position, over time seconds (flag 12);
  // with mirror, a target offset on the other side of the facing than the
  // eye mirrors both across the facing plane.
  void setCameraOffsets(const ovn::math::Vector4& eyeOffset, const ovn::math::Vector4& targetOffset, float time,
                        bool mirror);
  const CameraUnitPtr& getOwnCameraUnit() const { return ownCameraUnit_; }
  // Warps next to the locked target (facing it), or 20 ahead without one,
  // on the ground and short of walls. True when it warped.
  bool warpToTarget();
  // Whether the hero stands in an area path's box facing along it
  // (dot with the facing above 0.2, or flags5 0x10): the path's index, kind
  // (1 at the path's end), boss tag, the segment start and direction.
  void probeJumpPoint(float dt);
  std::uint8_t canAreaJump() const;
  std::int32_t getJumpPointIndex() const { return jumpPointIndex_; }
  const ovn::math::Vector4& getJumpPointDirection() const { return jumpPointDirection_; }
  // 1 when the path runs from its last point back (its end box), else 0.
  std::uint8_t getJumpPointKind() const { return jumpPointKind_; }
  // Where the area jump's path starts, and the ground point it dropped to.
  void setJumpDestination(const ovn::math::Vector4& point) { jumpDestination_ = point; }
  const ovn::math::Vector4& getJumpDestination() const { return jumpDestination_; }
  void setSectorArrival(const ovn::math::Vector4& point) { sectorArrival_ = point; }
  const ovn::math::Vector4& getSectorArrival() const { return sectorArrival_; }
  // direction := the Euler angles of the rotation whose rows are
  // direction x up, up and -direction (both normalised first).
  static void facingFromDirection(ovn::math::Vector4& direction, const ovn::math::Vector4& up);

  // ---- Hooks and small operations (hero_hooks.cpp) ----------------------------------------------
  // The action table: the four skill slots, their cool-downs and the chain.
  HeroActionTable& getActionTable() { return actionTable_; }
  const HeroActionTable& getActionTable() const { return actionTable_; }
  void continueSkillChain(std::int32_t kind, bool hold) { actionTable_.continueChain(kind, hold); }
  void clearSkillChain() { actionTable_.clearChain(); }
  // The cool-downs' speed: the hero database's combo rate for the status
  // combo count, times the status effects' speed factor when positive,
  // times 3 while dash-boosted; within 1.0 to 3.0.
  float dashFactor() const;
  bool isDashBoosted() const { return (flags5_ & kDashBoosted) != 0; }
  void setCounterFlag(bool on);
  void setCounterHold();
  bool hasRepelRequest2() const { return (flags5_ & (kMimicStartRequest | kMimicEndRequest)) != 0; }
  // With flags5 0x20 the hero answers flags 0x100000; otherwise true.
  bool isTargetableByAI() const;
  // False while the enemy display is frozen; else whether the hero is shown
  // (the present flag).
  bool isTargetable() const override;
  // The task suspend (nothing when suspended already): the body effects
  // stop, the status effects pause, the motion commands reset, the attack
  // set's attacks end and the overdrive's start lock goes.
  void suspend() override;
  // The task resume (nothing unless suspended); the status effects run on
  // again.
  void resume() override;
  // The attack base value times the status effects' attack factor, times 1
  // plus the installed skills' attack value (10032); the defence base
  // value plus the status effects' defence bonus.
  float attackPower() const override;
  std::int32_t defenceValue() const override;
  // The facial hooks go to the hero's face (the eye hook stays empty).
  void setExpression(std::int32_t face, float speed) override { faceAnimator_.setExpression(face, speed, false); }
  void setMouth(std::int32_t index) override { faceAnimator_.playExpressionFollow(index); }
  void setEyelid(std::int32_t pose, float weight) override { faceAnimator_.setEyePose(pose, weight); }
  void stopMouth() override { faceAnimator_.stopTalking(); }
  void startTalk(std::int32_t, bool countTime, std::int32_t mode) override {
    faceAnimator_.setTalking(countTime, mode);
  }
  void setAutoEyelid(bool on) override { faceAnimator_.setEyeClosing(on); }
  void lookAtFace(ovn::WeakHandle actor, const char* joint, const ovn::math::Vector4& offset, std::uint32_t axes,
                  float rate) override;
  void stopEyeLook(float speed) override { faceAnimator_.stopLooking(speed); }
  const FaceControl& getFace() const { return faceAnimator_; }
  // A status-effect change (a slot ended); nothing for the hero itself.
  virtual void onStatusEffectChanged(std::int32_t /*slot*/) {}
  void setEventRecord(const EventRecord& record) { eventRecord_ = record; }
  const EventRecord& getEventRecord() const { return eventRecord_; }
  // The status-effect block has any of its stance effects 14 to 21 active.
  bool hasSpecialStance() const;
  // False while flying (flags3 0x4000000), while a warp is asked for or
  // while the status effects refuse more (their slot 10 runs); otherwise
  // true.
  bool canTakeStatusEffect() const;
  // The guard window: its time is the hero database's float 0 (the
  // common value 0 without a float list), open while above 0.
  void openGuardWindow();
  void closeGuardWindow();
  bool isGuardWindowOpen() const { return guardWindowOpen_ != 0; }
  float getGuardWindowTime() const { return guardWindowTime_; }
  void stepGuardWindow(float dt);
  // A guard starts: a pending support call goes to the support holder
  // (kind 1); then, unless forced, online or flags4 0x2000000, the guard
  // window opens.
  void onGuardStart(bool forced);
  // A guard ends: true without a second pending support call; else it goes
  // to the support holder (kind 0) and the answer is whether that failed.
  bool onGuardRelease();
  // The support calls a guard hands to the support holder.
  void setPendingSupport(std::int32_t value) { pendingSupport_ = {1, value}; }
  void clearPendingSupport() { pendingSupport_ = {}; }
  void setPendingSupport2(std::int32_t value) { pendingSupport2_ = {1, value}; }
  void clearPendingSupport2() { pendingSupport2_ = {}; }
  bool hasPendingSupport2() const { return pendingSupport2_.set != 0; }
  std::int32_t getPendingSupport2() const { return pendingSupport2_.value; }
  // The air recovery: armed, it opens once the hero has been airborne in
  // action class 12 for the common table's value 2; open, a held special
  // button turns it into state 13.
  void armAirRecovery() { airRecoveryPhase_ = 1, airRecoveryTime_ = 0.0f; }
  void disarmAirRecovery() { airRecoveryPhase_ = 0, airRecoveryTime_ = 0.0f; }
  std::int32_t getAirRecoveryPhase() const { return airRecoveryPhase_; }
  void stepAirRecovery(float dt);
  // False with flags4 0x400, on the ground or while hit-exempt; else bit
  // 0x10 of the controller's buttons.
  bool isSpecialButtonHeld() const;
  // Ranks 0 to 3 (clamped).
  void setStrengthRank(std::int32_t rank);
  void setSpawnRank(std::int32_t rank);
  std::int32_t getStrengthRank() const { return strengthRank_; }
  // The larger of the spawn and strength ranks.
  std::int32_t effectiveStrengthRank() const;
  // Not busy and in parameter form 0.
  bool canRequestDriveNow() const { return !isBusy() && parameterForm_ == 0; }
  // With a hit-point floor ratio above 0, the damage is lowered so hit
  // points stay at or above maximum x ratio.
  float limitDamageToFloor(float damage) const;
  bool isBusyFree() const { return !isBusy(); }
  // Not in event mode and flags 0x1000 clear.
  bool canShowPresentation() const;
  // flags3 0x200, 0x800, 0x1000 off and the reaction words 0.
  void clearReactionWork();
  // The withdrawal step's answer for kind 1 (flags 0x1000 set: cleared, 2
  // for the player's camp, else the AI looks for an evasion, 2; clear: 0
  // offline, 2 online), kind 2 (4) and other kinds (0).
  std::int32_t withdrawStepResult(std::int32_t kind);
  // The first step of every hero update: a leave request (flags3
  // kLeavingField) outside event mode, action locks and action class 9 or
  // above changes to state 34, and a hero whose hit-point floor was still
  // to be reported starts the defeat camera. True when the withdrawal
  // started.
  bool processLeaveRequest();
  // ---- Field presence (hero_presence.cpp) ----
  // Asks the hero to leave the field: a suspended hero leaves at once (true);
  // otherwise, unless it already withdraws, it is marked leaving (kLeavingField)
  // and ignores hits until the update's withdrawal takes it off.
  bool requestLeaveField();
  // Off the field: withdrawal mark cleared, an autonomous controller told
  // its owner left, at the origin, suspended and inactive in no area,
  // physics, collisions and the move collision off, hits no longer ignored.
  void leaveField();
  // ---- Life cycle ----
  // The spawn's parameters: a player's hero resets its HP bar (mode 3);
  // then onSpawn; a hero with a sector role (flags2 0x1000000, 0x2000000 or
  // 0x80000000) enters the player's area; a carried overdrive (flags4 0x10
  // or 0x20) takes the form and a full drive gauge more.
  void setupParameters();
  // The major actor's spawn (resetActionState, resetStatus, the HP bar, the
  // role bits cleared), the controllers reset, out of the overdrive form,
  // the wait state unless an event holds the hero (flags3 0x100); a support
  // hero (even one flagged as the player's) goes under its support
  // controller (kind 15), a player's hero under the pad; the voice player
  // starts afresh.
  void onSpawn();
  // A new life's action state: flags3 bits 7-31, flags4, flags5 and flags6
  // bits 0-7 cleared but for flags3 0x100 and flags5 0x20; the reset marks
  // set (flags2 0x8, flags3 0x40200, flags4 0x404000), the skill chain,
  // dodge window, gravity, aim, guard (full, at most 100) and damage gauges,
  // form 0, control on, the hit-flag window and saved position cleared, the
  // motion commands stopped, then the weapons refreshed.
  void resetActionState();
  // The parts shown queried afresh, then the weapons' rest form.
  void refreshWeapons();
  // Recovery, drive gauge, status, strength rank, status effects, critical
  // cue, AI floor and guard window cleared.
  void resetStatus();
  void reset() override;
  void resetExtra() override;
  // The (re)spawn's progress, the speed skills, active, physics on, face 1,
  // play started (flags3 0x20), "MOT_0001".
  void revive() override;
  // The status's death notice: onDefeat.
  void onDeath(std::uint32_t hitFlags) override;
  // Nothing for a hero defeated already. Ends a mimic, frees the input,
  // tells the actor manager, resets the AI's form; a player's hero online
  // (not a peer's) plays its defeat voice when it is the player and reports
  // the defeat (flags 0x1000: by itself, kind 2; else kind 0 by its last
  // attacker); offline it plays the voice and lies down held (flags4 0x2
  // and 0x1000). Then defeated (flags 0x40).
  void onDefeat(std::uint32_t flags);
  // The post-update's check while away: false before the set-up is done or
  // in the area jump (state 8), else true, after a defeated hero's steps:
  // a player's hero under an autonomous controller asks for its knock-down
  // (in action class 12 always, elsewhere but 13 while away less than 2 s);
  // online a player's hero under the network controller goes to state 0;
  // any other hero, suspended, leaves the battle when it holds a territory
  // entry (and flags2 0x40000000 is clear), else asks for its knock-down.
  bool checkReturn(float dt);
  float getAwayTimer() const { return awayTimer_; }
  // The post-update's return step while away (flags3 0x100000): the check,
  // the away mark (flags 0x8), and once back flags3 0x200000 for 0x100000
  // and 0x400000.
  void stepReturn(float dt);
  // Leaving the field (away, flags3 0x100000): out of the rush pose; unless
  // suspended, back to idle from action class 3 or 4, a hero not the
  // player's nor a master to the wait and hidden away (display 0x4), the
  // parts told, the effects paused (flags 0x100000).
  void departField();
  // The withdrawal (flags3 0x400000): step 1, the camera off, with hide a
  // hero not the player's hidden away in the wait; control off (its state
  // kept in flags5 0x40000) and display 0x2.
  void beginWithdraw(bool hide);
  // One withdrawal step; true when it is done (flags4 0x20000 ends it at
  // once). Step 1 asks withdrawStepResult: 0 done, 2 "STAY" with the
  // physics held, 4 done at the next call; step 2 waits in step 3 while an
  // offline hero is defeated.
  bool stepWithdraw(std::int32_t mode);
  std::int32_t getWithdrawStep() const { return withdrawStep_; }
  // Back on the field: the parts told, the effects resumed; unless a
  // defeated hero online or suspended, a peer's hero to state 0 with its
  // parts hidden, one in action class 18 to idle with its weapons; a hero
  // not the player's shown and its AI at action 0. Then the camera on,
  // display 0x2 off and control as it was before the withdrawal.
  void returnToField();
  // returnToField unless the actor manager holds every actor; the three
  // field bits cleared.
  void endLeave();
  // Out of the defeat: hit points at ratio of the maximum, flags4 0x8000
  // set and 0x2 cleared, the get-up state (37) when asked.
  void recover(std::int32_t mode, float ratio, bool getUp);
  // Inactive under no controller, its effects and motion commands stopped,
  // state 0, no team member index.
  void shutDown();
  // Only while an event holds the hero (flags3 0x100), which it clears: a
  // peer's hero or one without a model to state 0; else to idle when asked,
  // otherwise the event state (40).
  void endEventControl(bool toIdle);
  // Weapons refreshed, motion commands stopped, the event state and the
  // status effects frozen.
  void enterEventState();
  void leaveOverdrive();
  // Events: the player's hero with a full ultimate gauge and flags4 0x20000
  // (its command filter then issues the ultimate, and the mark goes once
  // the ultimate is taken).
  void fillSpecialGauge();
  bool hasForcedSpecialAttack() const;
  bool isDefeatedAndDown() const;
  // Takes from's values except the twelve timed modifiers, which stay as
  // they are; the status stays this hero's.
  void copyStatusKeepModifiers(const HeroStatus& from) { status_.copyStatusRecord(from, true); }
  bool isInFieldTransition() const;
  bool isActiveAndLive() const;
  void clearEndFlags();
  std::uint8_t getDisplayBits() const { return displayBits_; }
  // Three work values of the hero's online play: the parameter set-up
  // clears the second, the spawn of a player's hero all three. Indexes
  // outside 0 to 2 read 0 and ignore writes.
  std::int32_t getNetWorkValue(std::int32_t index) const {
    return index >= 0 && index < kNetWorkValueCount ? netWorkValues_[index] : 0;
  }
  void setNetWorkValue(std::int32_t index, std::int32_t value) {
    if (index >= 0 && index < kNetWorkValueCount) netWorkValues_[index] = value;
  }
  // The territory's character of the hero's name id, or null.
  SpCharaInfo* findTerritoryEntry() const;
  // The entry a hero holds (found at its spawn; a defeat and leaving the
  // battle release it), or null.
  SpCharaInfo* getTerritoryEntry() const { return holdsTerritoryEntry_ ? findTerritoryEntry() : nullptr; }
  // The entry, while present, takes ratio; a negative ratio is the hit
  // points over their maximum (0 when the maximum is not above 0).
  void reportHpToTerritory(float ratio);

  // Players entered or left area (players: how many are in it now). In the
  // hero's own area with players it comes back: collisions and physics on,
  // active, live, resumed, under the network (a peer's), the master's or
  // the AI controller, and with a carried overdrive (flags4 0x10 or 0x20)
  // in the form with a full drive gauge. Otherwise, unless it is suspended
  // already, it goes away: collisions and physics off, inactive, not live,
  // suspended.
  void onPlayerPresence(std::int32_t area, std::int32_t players);
  // The actor's set-active (nothing when the active bit already agrees),
  // then the model's movement components follow.
  void setActive(bool on) override;
  // A defeated hero leaves the battle: its drop (flags2 kDropsItem: the
  // item dropItemId_, or one chosen by its kind below 0, through the
  // installed dropper), then suspended and inactive, action class 2,
  // nameless, collisions off, the status reset whole, the body effects
  // stopped, physics off after its set-up; the enemy manager forgets it
  // and keeps it for reuse, else the actor manager removes it (killed at
  // the frame's end).
  void removeFromBattle();
  // removeFromBattle, then the vanishing effect "xb_common_enm_003_00"
  // where the hero stood (attach kind 240, the hero's effect group).
  void removeWithEffect();
  // The owner of this hero (a member) left the match: flags6 0x10,
  // the member's network player gets both leave flags, hits are ignored
  // until the AI takes the hero over in the post-update.
  virtual void markNetworkLeave();
  // The drop of a hero leaving the battle: at position, the item itemId,
  // or (itemId below 0) one chosen by the character kind, in area and
  // sub-area mask. The item drops sit above the heroes; the game installs
  // it at start-up (null removes it).
  using ItemDropper = void (*)(const ovn::math::Vector4& position, std::int32_t charaKind, std::int32_t itemId,
                               std::int32_t area, std::uint32_t subAreaMask);
  static void setItemDropper(ItemDropper dropper);
  void setDropItemId(std::int32_t item) override { dropItemId_ = item; }
  std::int32_t getDropItemId() const override { return dropItemId_; }
  // The 16 bytes of packet 31: the member, the leave flag, the position.
  static void packAreaJumpPacket(std::uint8_t* out, std::int32_t member, bool leave,
                                 const ovn::math::Vector4& position);
  // Taken only from the member whose hero it names, whole (16 bytes, a
  // finite position) or not at all.
  static void receiveAreaJumpPacket(std::int32_t sender, const void* payload, std::uint32_t length);
  // Installs (on) or removes the queued receiver of packet 31.
  static void setPresenceReceivers(bool on);
  void setFreeOverdrive() { flags4_ |= kFreeOverdrive; }
  // The pad's index when the pad controller is current, else -1.
  std::int32_t padIndex() const;
  void clearStateBit30() { flags4_ &= ~0x40000000u; }
  void closeDodgeWindow();
  // Counts the dodge window down; at 0 it closes.
  void stepDodgeWindow(float dt);
  // The current controller when it is the hero AI, else null.
  ControllerBase* aiController() const;
  bool isAiControlled() const { return getControllerKind() == CON_AI; }
  // Set while the hero AI's escort order makes the escorted actor its
  // target (escort kinds 3 and 4).
  void setEscortFlag(bool on) { escortFlag_ = on ? 1 : 0; }
  bool hasEscortFlag() const { return escortFlag_ != 0; }
  void setKnockback(const ovn::math::Vector4& vector, float value);
  void clearKnockback() { knockback_ = {}; }
  bool hasKnockback() const { return knockback_.set != 0; }
  // An area event of kind 1 or 2 for an area.
  void setAreaEvent(std::int32_t kind, std::int32_t area, bool active) { areaEvent_ = {kind, area, active ? 1 : 0}; }
  bool isAreaEventKind1() const { return isAreaEventKind(1); }
  bool isAreaEventKind2() const { return isAreaEventKind(2); }
  // 301 for true, 302 for false.
  static std::int32_t masterKindId(bool first) { return first ? 301 : 302; }
  // The group of a damage id that the counter-kind hits tell apart: 1 for
  // 820 to 824, 2 for 825 to 829, else 0.
  static std::int32_t damageGroupOf(std::int32_t damageId) {
    return damageId >= 820 && damageId <= 824 ? 1 : damageId >= 825 && damageId <= 829 ? 2 : 0;
  }
  static bool isEventMode() { return ActorManager::inEventMode(); }
  // The character's attack table of the form in use (null before the hero
  // data).
  const ovn::SimpleVector<HeroComboEntry>* attackTable() const;
  // The rows of the attack table at the status level.
  std::int32_t countRowsAtLevel() const;
  // attackCandidates_ := the row whose id is rowId (none for 0 or no match).
  void setAttackRows(std::int32_t rowId);
  // ---- Sounds, voices and the wounded player's tint (hero_sounds.cpp) ----------------------------
  // The cloth variant of the costume's first extra motion set: -1 none, 0
  // base, 1 armour, 2 special.
  std::int32_t getClothVariant() const { return clothVariant_; }
  void setClothVariant(std::int32_t variant) { clothVariant_ = variant; }
  // While set on the player's hero the overdrive music does not play (the
  // sound stream reads it each frame).
  std::uint8_t bgmSuppress_ = 0;
  // Character 23 shows another hero's form (a model slot other than 0).
  bool wearsOtherModel() const;
  // The game's current player actor.
  bool isCurrentPlayer() const;
  // name for the hero's cloth variant (mode -1: the character's own cues);
  // unchanged while another form is worn or without a variant.
  void clothCueName(std::int32_t mode, const char* name, char (&out)[32]) const;
  // Plays the name for the cloth variant (the cue sheet as the mode).
  ovn::sound::SoundHandle playVoice(std::int32_t cueSheet, const char* cueName, const ovn::math::Vector4* position,
                                    float parameter, std::uint32_t soundFlags) override;
  // name, or offline and for the current player, name + "_m" for a peer's
  // hero online; empty for null.
  void remoteName(char* out, std::uint32_t size, const char* name) const;
  // Online, or for the current player: the character's first voice entry,
  // at the hero (positioned) or in 2D.
  void playDefeatVoice(bool positioned, bool alternate);
  // Model slot 0 takes the definition of the character's default costume
  // (when it has one); the costume's model path (its entry's definition)
  // and its name id are kept, none without an entry. A path of 256
  // characters or more is refused (none kept, false, with a notice): cut,
  // it would name another file.
  void selectCostumeModel();
  bool setCostumeModelPath(const char* name);
  std::uint32_t getCostumeModelPathId() const { return costumeModelPathId_; }
  // The base motion table's motion name ("MOT_0001" for null) on layer 0.
  void playBaseMotion(const char* name);
  // The skill exchange of the voice player (none while another form is
  // worn).
  void playSkillVoice(std::int32_t skillId);
  // Mode 0, with the sound stream and the texts, while no voice line
  // streams: the form's level-up line ("<key>_0" or "_1", at random) when a
  // text has that key, as the hero voice of kind 2 with the same variant;
  // nothing while another form is worn.
  void playFormVoice(std::int32_t mode);
  HeroVoicePlayer& getVoicePlayer() { return voicePlayer_; }
  // The master who speaks in the exchanges (the male one?) and the cue
  // sheet of its voice (-1: none, nothing of the master plays).
  void setMasterMale(bool male) { masterMale_ = male ? 1 : 0; }
  // The master's voice sheet: loaded by the set-up of the player's own
  // hero, released with the hero; -1 none.
  void setMasterCueSheet(std::int32_t sheet) { masterCueSheet_ = sheet; }
  std::int32_t getMasterCueSheet() const { return masterCueSheet_; }
  // Online, for the current player: the red tint from 65 % of the hit points
  // down (shape (0.4, 1.0) there, (0.2, 0.8) at 30 % and below), off above
  // it and in event mode.
  void updateLowHpTint();
  bool isLowHpTintTouched() const { return lowHpTintTouched_ != 0; }

  // ---- Body effects (hero_body_effects.cpp) ---------------------------------------------------
  // The hero's effect groups (its effects under the group ids 1, 128, 144,
  // 160, 176, 240, 256, 272, 192, 208, 224): unpaused and stopped (softly
  // with keep), paused, resumed.
  void stopEffectGroups(bool keep);
  void pauseEffectGroups();
  void resumeEffectGroups();
  // The overdrive's aura (added kind 1) and, for the current player, its
  // screen effect (kind 2) while the hero shows its overdrive.
  void updateOverdriveEffects();
  // The special-running mark (added kind 21) while flags4 kSpecialRunning.
  void updateStateMark();
  // Online, in its camp's home area: half the maximum hit points a second
  // back, with the regeneration effect (added kind 7) while healing.
  void updateHomeRegeneration(float dt);
  // The aura level from the guard gauge's share (0 up to 0.3, 1 up to 0.6,
  // else 2); a peer's copy keeps the level it was given. resetAuraLevel
  // starts the aura (flags4 kGuardEffect) once.
  void refreshAuraLevel();
  void resetAuraLevel();
  std::int32_t getAuraLevel() const { return auraLevel_; }
  // The aura effect (added kind 6) for the level while flags4 kGuardEffect
  // is set, replayed when the level changed or it stopped.
  void updateAuraEffect();
  // The strength effect (added kind 3) of the effective strength rank,
  // none while status effect 29 runs: replayed only when the rank shown
  // changes, levels 2 and 3 sharing one effect.
  void updateStrengthEffect();
  // The strength effect goes; the next update shows the rank again.
  void removeStrengthEffect();
  std::int32_t getStrengthEffectLevel() const { return strengthEffectLevel_; }
  // The hero enters a 3D event: a worn form ends, the hero becomes the
  // battle scene's performer, the event music (bgm, none for null) starts,
  // group 272 stops and the event state (40) follows with the ultimate gauge
  // emptied. Nothing in the special attack's state (16).
  void enterEventControl(const char* bgm);

  // ---- Mimic form change (hero_mimic.cpp) -------------------------------------------------
  // Character 23 takes another hero's form: a target is chosen (flags5
  // kMimicStartRequest, which the pre-update turns into the mimic state),
  // its model loads into model slot 1 and shows; the end (kMimicEndRequest
  // asks for it) returns to slot 0 and the hero's own parameters. Event
  // packet 40 {i32 code; i32 value} keeps peers in step: code 0 the
  // target's name id, 1 the end, 2 the end asked for; only the member that
  // owns the hero is heard.
  // mode 0 chooses a target (send: tell the peers; a peer's event passes
  // the target as value), 1 ends the form, 2 asks for its end.
  void startMimic(std::int32_t mode, bool send, std::int32_t value);
  // true: the form ends (buffs 14 to 20 end, slot 0 and the own parameters
  // come back); false: the end is asked for. Kind 23 showing a slot other
  // than 0 only; the local hero online tells its peers.
  void setMimicEnded(bool ended) override;
  // A random hero of another playable kind (not a master or shadow hero)
  // with a model for its current slot; its name id, 0 when none qualifies.
  std::uint32_t pickMimicTarget() const;
  // The mimic state's entry: the start runs on the next stepMimic.
  void requestMimicStart();
  // Every frame: the start (the target's model data, the model change into
  // slot 1) and the wait for the change.
  void stepMimic(float dt);
  // The added effects move onto the model now shown.
  void reattachModel();
  static void receiveMimicPacket(std::int32_t sender, const void* payload, std::uint32_t length);
  std::int32_t getMimicStep() const { return mimicStep_; }
  bool isMimicStarted() const { return mimicStarted_ != 0; }
  std::uint32_t getMimicTarget() const { return mimicTarget_; }
  ActorBase* getMimicSource() const { return mimicSource_.isAlive() ? mimicSource_.get<ActorBase>() : nullptr; }
  bool usesAltParameters() const { return usesAltParameters_ != 0; }
  // The special counter the mimic states clear as they end.
  std::int32_t getSpecialCounter() const { return specialCounter_; }
  void setSpecialCounter(std::int32_t value) { specialCounter_ = value; }
  void clearSpecialCounter() { specialCounter_ = 0; }
  // Changes model slot to kind's data (the model the hero takes on).
  void requestModelChange(std::int32_t kind, const ModelSetupRecord* data, std::int32_t slot, std::int32_t flags);

  // Refreshes the parameters from the form shown: the source's kind and
  // costume while a form is taken, else the hero's own. The hit points keep
  // their share of the new maximum; the four skills go to the action table
  // with the hero's kind: the owner's equipped ones (a source's only up to
  // this hero's level), or, offline, random ones of a source that is no
  // player's hero.
  // with its kind. Without another character's form to take the
  // parameters from, the kind and skills are the hero's own.
  void applyKindParameters();
  // speedRate_ 1.0 and flags3 0x800000, 0x1000000 off; the player's hero
  // takes its skill speed rate and, with skill value 10014 above 0, its
  // recovery and the revivable mark.
  void applySpeedSkills();
  float getRecoverHp() const { return recoverHp_; }
  // The status combo timer runs.
  bool isComboRunning() const { return status_.comboTimer() > 0.0f; }
  // Any of the status modifiers (ailments) 1 to 11 is active.
  bool anyModifierActive() const;
  // Status modifier 2 or any of 5 to 10 is active.
  bool anyAilmentActive() const;
  // Below 9 with candidates: some candidate row has a command at step
  // level and at level + 1.
  bool hasAttackLevel(std::int32_t level) const;
  // An attack kind below the hero's threshold does not move it: always
  // while the status effects hold one (boostFlag13), else below the
  // resistance plus the status effects' bonus (extraCount).
  bool isBelowStrengthThreshold(std::int32_t value) const;
  // The attack-command check (selectAttackCandidates): 3 gives out 0, 1 the
  // first candidate row's level word; the check's answer.
  std::int32_t checkAttackCommand(std::int32_t step, std::int32_t command, bool airborne, std::int32_t& out);
  // The attack values of the skill attack (state 20) at level (0..9): the
  // current slot's skill, its record's kind, the power of the level or of
  // the nearest lower level with power, and the level's other values. In
  // other states the values are cleared; with status effects, character 1
  // in its stance (hasKindOneBoost) gives kind 1 and character 14 in its
  // stance (boostFlag13) kind 4, with the effects' count (boostCount6) as
  // the second count, when outKind is still 0 and the count is not.
  void setupAttackParameters(std::int32_t level, std::int32_t& outKind);
  // Status effects a stage rule starts and stops: codes 10, 20, 30, 40, 50,
  // 60, 10000 and 10001 take slots 23 to 28, 30 and 31 with the rule's two
  // values and duration (none: unlimited); rule 60's value is a share in
  // percent of the maximum hit points, lost. Other codes do nothing.
  void startRuleEffect(std::int32_t code);
  void stopRuleEffect(std::int32_t code);
  static std::int32_t ruleEffectSlot(std::int32_t code);

  // ---- Upkeep hooks (hero_upkeep.cpp) ------------------------------------------------------
  // The post-update's area recovery: every 2 s (not for a peer's hero
  // online, nor while down), a hero inside an area above or below its
  // bounds, or one airborne outside every area for more than 3 s, is warped
  // to the nearest anchor of the last area it stood in (or to the last place
  // within that area's bounds) and returns to idle; with a saved position
  // the airborne hero comes back only when more than 600 away from its
  // height. The flying mark keeps a hero where it is.
  void checkArea(float dt);
  void returnIntoArea(std::int32_t area);
  void returnFromHeight(float height);
  void rememberTransform();
  // toAnchor: to the nearest anchor of the hero's area. Else to the
  // remembered position 0.04 higher, with onlyIfBlocked only when a wall
  // lies between (the hero is then marked airborne); the remembered
  // rotation follows.
  void returnToTransform(bool toAnchor, bool onlyIfBlocked);
  // The kinds (0 to 7) of attacks that landed this frame; the post-update
  // posts 180046 (category 0x200, ints [count], bytes [bit 0, 1 and 2 of
  // the kind]) once per kind and empties the list.
  void pushHitKind(std::int32_t kind);
  void flushHitKinds();
  // 180116 (in the hero's area) or 180117 (left it) with the player's name
  // id, when that changes.
  void updateSameAreaNotice();
  // The hit guard of flags5 0x200 lets only a guarded attacker through; a
  // hero whose effect 29 runs with a value not above 0 takes only attacks
  // of flags 0x4800.
  bool mayHit(ActorBase* other, std::uint32_t attackFlags);
  // An AI-driven hero offline: its form sequence ends (when not forced only
  // if one ran), it leaves its form with the drive gauge emptied and goes
  // back to form 0, repelled with toRepelled.
  void endAiOverdrive(bool force, bool request, bool toRepelled);
  std::int32_t getRecordedAreaId() const { return recordedAreaId_; }

  // ---- Rush and clash (rush_pair.cpp) ----------------------------------------------------------
  // The rush messages that address the hero (48, 49, 180066, 180067,
  // 180070, 180073, 180074); true when the code was one of them.
  bool handleRushMessage(const message::messageData& message);
  // The rush state with its argument record, entered without force.
  void rushStart(std::uint32_t attacker, std::uint32_t defender, std::int32_t value);
  // The rush is over: the hit guard and the rush tints go, the rush work
  // ends when the hero is in the rush state (or quiet), the freeze
  // exemption goes.
  void rushEnd(bool quiet);
  // The rush pose ends: the rush tints, the struck mark and the clash mark.
  void endRushPose();
  // The end of the rush work: on the ground the hero returns to idle, in the
  // air it jumps off (its movement values 9 and 10 blend the gravity) and
  // falls.
  void finishRush();
  // A bout of the rush manager: the bout's label (0 none) with its
  // attacker, and the final bout's byte.
  void rushSetBout(std::uint32_t bout, std::uint8_t value, std::uint32_t attacker);
  // The rush state when it is the current one; null otherwise.
  hero::State_RushMode* rushState() const;
  // The rush state's end: whether another actor pushed and whether the hero
  // lost.
  void endRush(bool pushed, bool lost);
  bool rushEndedPushed() const { return rushEndPushed_ != 0; }
  bool rushEndedLost() const { return rushEndLost_ != 0; }
  // The float hit a won rush lands on target (only in the rush state, with
  // the hero database): power by the target's class (2 a player's hero, 1 a
  // boss, else 0).
  void rushFloatHit(ActorBase* target);
  RushPair& getRushPair() { return rushPair_; }
  // Clashes finished (at most 99) and how many more the hero allows (0:
  // none).
  std::int32_t getClashCount() const { return clashCount_; }
  void setClashCount(std::int32_t count) { clashCount_ = count; }
  std::int32_t getClashPermission() const { return clashPermission_; }
  void setClashPermission(std::int32_t count) { clashPermission_ = count; }
  std::int32_t getClashTimer() const { return clashTimer_; }
  void setClashTimer(std::int32_t value) { clashTimer_ = value; }
  // The kind-1 rush counts only when the value reaches its threshold.
  float getRushValue() const { return rushValue_; }
  float getRushThreshold() const { return rushThreshold_; }
  void setRushValues(float value, float threshold) {
    rushValue_ = value;
    rushThreshold_ = threshold;
  }
  // The anchor a clash keeps: the position when it started.
  // It is the remembered position the return to the remembered transform
  // takes the hero back to.
  void saveAnchor() { returnPosition_ = position_; }
  const ovn::math::Vector4& getAnchor() const { return returnPosition_; }
  // The rush input: while it is set the rush state plays another exchange
  // instead of reporting one.
  bool getRushInput() const { return rushInput_ != 0; }
  void setRushInput(bool on) { rushInput_ = on ? 1 : 0; }

protected:
  // Commands 21 and 23: an attack of the table, the controller told.
  bool startAttackFrom(std::int32_t command, ControllerBase* controller);
  // Commands 24 to 27: the action table takes the command; a slot with a
  // skill starts the skill attack (out of a guard as a heavy chain).
  bool startSkillAttack(std::int32_t command, bool fromGuard);
  // The motion-command player lets an airborne hero jump again.
  bool motionAllowsJump() const;
  // With the skill modifier held on the ground (and the lock's cool-down
  // over) the input locks for the skills; else it is released.
  void stepSkillLock(std::uint32_t flags);
  // The guard-break effect on the model.
  void playGuardBreak();
  // The rise of a jump, step s.
  void stepRise(float s);
  void stepMotionMove(float s);
  void stepTurnAndWalk(float s);
  void horizontalSetUp(bool boosted);
  // Loads the hero data's two cue sheets (with flag 0x2 of the change).
  void loadVoiceCueSheets();
  struct ExtraMotionSet {
    std::int32_t residentEffect = 0;
    std::uint32_t containerId = 0;
    std::int32_t soundType = 0;
  };
  static void releaseMotionSet(ExtraMotionSet& set);

private:
  void allowAction(std::uint32_t blockedBit, bool allow) {
    if (allow) {
      flags5_ &= ~blockedBit;
    } else {
      flags5_ |= blockedBit;
    }
  }
  // The value (an item of an int list) is the hero's name id.
  bool isAddressedBy(std::int32_t value) const;
  // Code 1: an AI-driven hero stops (its AI given back by code 4); a
  // player's hero is marked held by an event.
  void pauseAiControl();
  // Code 180018. A hero still setting up keeps it and revives once its
  // set-up has finished (its states, parameters and camera unit made): the
  // revival is the start of play, and one lost to a slow load leaves the
  // player's camera off and the hero's collisions off for good.
  void reviveByMessage();
  void useItemByMessage(const message::appendData& data);
  // Code 180053: ints [requester, slot, target], vectors [position],
  // second ints [value].
  void startSupportRequest(const message::appendData& data);
  // Code 180092: text id on the HP bar of the addressed hero.
  void showHudText(std::int32_t addressee, std::int32_t textId);
  // Makes and loads the player work record (constructor, player's hero).
  void createPlayerWork();
  // The player's skill record; null for other heroes and without a record.
  const HeroSkillStatus* skillStatus() const;

  std::uint32_t spawnFlags_ = 0;
  SpawnDescription spawnInfo_;
  SupportHero* supportHero_ = nullptr;
  // Action flags A (0x1: events 112 and 121 set it, 113 clears it) and B
  // (0x2: event 122), a word of their own beside the actor's flags.
  std::uint32_t actionFlags_ = 0;
  float lean_ = 0.0f;
  std::int32_t followMode_ = 0;
  // The follow mode's change of hands (a: the return to idle's argument).
  void handOverMaster(bool on, std::int32_t a);
  // Part 12, character 5's mirrors; null without one.
  PartsMirror* mirrorPart();
  // The parts' view of the hero: its form, and its attack values of an
  // action index (setupAttackParameters).
  std::int32_t partsOwnerHeroForm() const override { return getForm(); }
  void partsOwnerSetActionValues(std::int32_t index) override;
  std::uint32_t partsOwnerActionFlags() const override { return actionFlags_; }
  void partsOwnerClearActionFlags(std::uint32_t bits) override { actionFlags_ &= ~bits; }
  void partsOwnerSetRiding(bool riding) override { riding ? addFlags5(kRiding) : removeFlags5(kRiding); }
  void partsOwnerSetRideOffset(const ovn::math::Vector4& offset) override { rideOffset_ = offset; }
  // The model is drawn shifted by the ride offset while riding.
  void onModelTransform(ovn::math::Matrix4& world) override;
  // The hand shots of the dagger throw's variant (0 or 1; others none).
  void daggerShot(std::int32_t variant);
  // A bits request (kind 7) of value for the effect of key 128.
  void bitsRequest(std::int32_t value);
  // COUNTER_START's argument, until COUNTER_END.
  std::uint32_t counterArgument_ = 0;
  // The height of the previous frame and whether it moved since.
  float lastHeight_ = 0.0f;
  std::uint8_t heightChanging_ = 0;
  ovn::math::Vector4 rideOffset_;
  // The mirrors' level: the attack id or the current skill while the
  // skill flags say so, else 0.
  std::int32_t mirrorLevel() const;
  std::uint32_t lockTargetNameHash_ = 0;
  RushPair rushPair_;
  std::int32_t clashCount_ = 0;
  std::int32_t clashPermission_ = 1;
  std::int32_t clashTimer_ = 0;
  float rushValue_ = 0.0f;
  float rushThreshold_ = 0.0f;
  std::uint8_t rushInput_ = 0;
  std::uint8_t rushEndPushed_ = 0;
  std::uint8_t rushEndLost_ = 0;
  HeroStatusEffectBlock* statusEffects_ = nullptr;
  // The dress's charm-skill effects, resident for a hero driven over the
  // network (loaded at set-up; released with the hero).
  CharmSkillEffect charmSkills_;
  BloodDrop* bloodDrop_ = nullptr;
  vask::message::MessageSubscription messageSubscription_;
  HeroStatus status_{this, this};
  PlayerWork* playerWork_ = nullptr;
  GameScoreSender* scoreSender_ = nullptr;
  std::uint8_t defeatsDealt_ = 0;
  std::uint8_t defeatsTaken_ = 0;
  float onlinePoints_ = 0.0f;
  std::int32_t syncWord_ = 0;
  std::uint8_t netControllerFlag_ = 0;
  std::int32_t dropItemId_ = -1;
  // The area last reported (0: none yet).
  std::int32_t lastReportedArea_ = 0;
  HitCounters hitCounters_ = {};
  ovn::SimpleVector<std::uint32_t> defeatList_;

  // Jump.
  std::int32_t jumpCount_ = 0;
  float jumpGravity_ = 0.0f;
  float jumpTime_ = 0.0f;
  float jumpRate_ = 0.0f;
  float jumpBoostTime_ = 0.0f;
  float jumpSpeed_ = 0.0f;
  std::int32_t jumpKind_ = 0;
  std::uint8_t escortFlag_ = 0;
  float jumpElapsed_ = 0.0f;
  ovn::math::Vector4 jumpDirection_;
  std::uint8_t jumpGroundAtApex_ = 1;
  float airStrafe_ = 0.0f;
  float airForward_ = 0.0f;
  float airSpeed_ = 0.0f;
  float airTime_ = 0.0f;
  // Motion-driven move.
  float motionMoveTime_ = 0.0f;
  float motionMoveEnd_ = 0.0f;
  float motionMoveStart_ = 0.0f;
  float motionMoveStartFrame_ = 0.0f;
  float motionMoveSpeed_ = 0.0f;
  ovn::math::Vector4 motionMoveDirection_;
  float motionMoveSpan_ = 0.0f;
  std::uint8_t motionMoveFixedDirection_ = 0;
  std::uint8_t motionMoveByFrame_ = 0;
  std::int32_t motionMovePhase_ = 0;
  // Turning, walking, gravity.
  ovn::math::Vector4 turnTarget_;
  float turnSpeed_ = ovn::math::kPi / 2.0f;
  float gravity_ = 9.8f;
  float gravityBlendTime_ = 0.0f;
  float gravityBlendElapsed_ = 0.0f;
  float gravityFrom_ = 0.0f;
  float gravityScale_ = 1.0f;
  MoveParameters moveParameters_;
  ovn::math::Vector4 moveDelta_;
  ovn::math::Vector4 velocity_;
  ovn::math::Vector4 upVector_{0.0f, 1.0f, 0.0f, 0.0f};
  ovn::math::Vector4 tilt_;
  float walkSpeed_ = 0.0f;
  // Blast and push.
  std::uint8_t blastActive_ = 0;
  ovn::math::Vector4 blastCenter_;
  ovn::math::Vector4 blastStep_;
  float blastSpeed_ = 0.0f;
  float blastDeceleration_ = 0.0f;
  float blastRangeSq_ = 0.0f;
  std::uint8_t pushActive_ = 0;
  ovn::math::Vector4 pushVelocity_;
  float pushDamping_ = 0.0f;
  float walkSpeedScale_ = 1.0f;
  float turnSpeedScale_ = 1.0f;
  float speedRate_ = 1.0f;
  // Model change.
  std::int32_t modelChangeCharaId_ = -1;
  // Slot 0's record when the change was asked for (lives with the slot's
  // file handle, as long as the hero).
  const ModelSetupRecord* modelChangeData_ = nullptr;
  // The kind whose model the hero wears; -1 none (set with the model set).
  std::int32_t charaIdOverride_ = -1;
  std::int32_t modelChangeSlot_ = 0;
  std::int32_t modelChangeFlags_ = 0;
  std::uint8_t modelChangeStep_ = 0;
  // The inner step: 1 the slot's set-up, 17 its extra set loading.
  std::int32_t modelSwitchStep_ = 1;
  std::uint8_t modelWithdrawMark_ = 0;
  std::int32_t modelChangeRetries_ = 0;
  ExtraMotionSet extraMotionSets_[2];
  CharaMoveCollision* moveCollision_ = nullptr;
  CharaDamageCollisionNormal* damageCollision_ = nullptr;

  // Damage.
  float aiHpFloorRatio_ = -1.0f;
  float hpFloorRatio_ = -1.0f;
  std::int32_t repelMode_ = 0;
  std::int32_t lastAttackKind_ = -1;
  bool reportHpFloor_ = false;
  bool hpFloorReported_ = false;
  bool hasPendingDamage_ = false;
  HitInfo pendingHit_;  // its actor pointers stay null: the handles below stand for them
  ovn::WeakHandle pendingAttacker_;
  ovn::WeakHandle pendingTarget_;
  ovn::WeakHandle pendingShot_;
  HitResult pendingResult_;

  // Attack chain.
  ovn::SimpleVector<const HeroComboEntry*> attackCandidates_;
  std::int32_t comboStep_ = 0;
  std::int32_t requestedCommand_ = 0;
  std::uint32_t skillLabel_ = 0;

  // Set-up.
  std::int32_t setupStep_ = kSetupBegin;
  // 180018 came before the set-up had finished.
  bool reviveAfterSetup_ = false;
  std::int32_t setupModelSlot_ = 0;
  char costumeModelPath_[256] = {};
  std::uint32_t costumeModelPathId_ = 0;
  std::int32_t masterCueSheet_ = -1;
  std::int32_t skipModelUpdate_ = 0;
  // The frame.
  float hitFlagTimer_ = 0.0f;
  float dodgeTimer_ = 0.0f;
  std::int32_t dodgeWork_ = 0;
  // Commands.
  ovn::WeakHandle aimTarget_;
  std::int32_t aimPart_ = 0;
  float commandSpellCooldown_ = 0.0f;
  float inputLockCooldown_ = 0.0f;
  std::uint8_t inputLocked_ = 0;
  // Hooks.
  struct PendingSupport {
    std::uint8_t set = 0;
    std::int32_t value = 0;
  };
  struct AreaEvent {
    std::int32_t kind = 0;
    std::int32_t area = 0;
    std::int32_t active = 0;
  };
  struct Knockback {
    std::uint8_t set = 0;
    ovn::math::Vector4 vector;
    float value = 0.0f;
  };
  bool isAreaEventKind(std::int32_t kind) const;
  // The stance branch of setupAttackParameters.
  void setupStanceAttack(std::int32_t& outKind);
  // The game's player actor in an online match.
  bool isOnlinePlayer() const;
  void applyRuleEffect(std::int32_t code, std::int32_t slot, std::uint32_t flags);
  HeroActionTable actionTable_;
  std::int32_t airRecoveryPhase_ = 0;
  float airRecoveryTime_ = 0.0f;
  std::uint8_t guardWindowOpen_ = 0;
  float guardWindowTime_ = 0.0f;
  PendingSupport pendingSupport_;
  PendingSupport pendingSupport2_;
  AreaEvent areaEvent_;
  Knockback knockback_;
  EventRecord eventRecord_;
  ActorFaceControl faceAnimator_{this};
  std::int32_t spawnRank_ = 0;
  std::int32_t strengthRank_ = 0;
  std::uint8_t jumpPointFound_ = 0;
  std::int32_t jumpPointIndex_ = -1;
  ovn::math::Vector4 jumpPointStart_;
  ovn::math::Vector4 jumpPointDirection_;
  std::uint8_t jumpPointKind_ = 0;
  std::uint8_t jumpPointTag_ = 0;
  ovn::math::Vector4 jumpDestination_;
  ovn::math::Vector4 sectorArrival_;
  std::uint8_t cameraModeShown_ = 0;
  // The "HERO" unit the player's hero made; the actor's camera unit holds
  // it too unless another camera took over.
  CameraUnitPtr ownCameraUnit_;
  float recoverHp_ = 0.0f;

  float runCarryOver_ = 0.0f;
  std::int32_t dodgeChain_ = 0;

  std::int32_t costumeId_ = 0;
  std::int32_t teamMemberIndex_ = -1;
  // Sounds.
  std::int32_t clothVariant_ = -1;
  std::uint8_t lowHpTintTouched_ = 0;
  std::int32_t auraLevel_ = 0;
  // The level the aura effect shows; 3 none.
  std::int32_t auraShownLevel_ = 3;
  std::int32_t strengthEffectLevel_ = 0;
  std::uint8_t masterMale_ = 1;
  HeroVoicePlayer voicePlayer_;
  // Mimic.
  std::int32_t mimicStep_ = 0;
  std::uint8_t mimicStarted_ = 0;
  ovn::WeakHandle mimicSource_;
  std::uint32_t mimicTarget_ = 0;
  std::uint8_t usesAltParameters_ = 0;
  std::int32_t specialCounter_ = 0;
  std::int32_t parameterForm_ = 0;
  std::int32_t overdriveRequest_ = 0;
  float overdriveLockTime_ = 0.0f;
  std::int32_t heroRecordId_ = 0;
  ovn::math::Vector4 npStartPosition_;
  std::int32_t respawnDelayKind_ = 0;
  float respawnWait_ = 0.0f;
  std::uint8_t respawnUsed_ = 0;
  std::uint8_t callRaised_ = 0;
  WarpFields warpFields_;
  Reijyu* reijyu_ = nullptr;
  std::int32_t warpPointId_ = 0;
  std::int32_t warpFallbackId_ = 0;
  ovn::math::Vector4 warpDestination_;
  // Life cycle.
  float awayTimer_ = 0.0f;
  // The territory owns its entries: the hero keeps only that it holds one
  // and finds it by its name id when it is used.
  std::uint8_t holdsTerritoryEntry_ = 0;
  float territoryTimer_ = 0.0f;
  std::uint8_t hasSavedPosition_ = 0;
  std::int32_t criticalCue_ = 0;
  std::int32_t withdrawStep_ = 0;
  std::uint8_t displayBits_ = 0;
  std::int32_t netWorkValues_[kNetWorkValueCount] = {};
  // The actor whose hit last reached the hit points.
  ovn::WeakHandle lastAttacker_;
  // Upkeep.
  void returnToRecordedArea();
  float areaCheckTimer_ = 0.0f;
  float outsideTimer_ = 0.0f;
  ovn::math::Vector4 returnPosition_;
  ovn::math::Vector4 returnRotation_;
  std::int32_t recordedAreaId_ = -1;
  ovn::math::Vector4 recordedPosition_;
  ovn::SimpleVector<std::uint8_t> hitKinds_;
};

}  // namespace vask
