#pragma once
// BattleState: what the running battle tells the floors below the flow (the
// actors, characters, enemies, items, areas and rules), which consult it
// while they run: the freeze word and the hold, the actors performing a
// special attack, the defeat camera's arming, the marker and gauge options,
// the support characters, the halt kind, the HUD display and the camera
// mode the heroes follow.
//
// The battle scene owns the record, writes it, and makes it the instance
// while it lives (getInstance is null outside battles). What the record
// cannot answer from its own values (the teams and their masks, the stage,
// the defeat camera, the respawn rules) it asks its owner through the
// services the owner gives it at construction; a null entry answers the
// offline battle's value and acts on nothing.
//
// Threads: MainThread (task code); the queries are plain reads, also made
// from actor updates during the execute phase.

#include <cstdint>

#include "engine/core/shared_block.h"
#include "engine/core/simple_string.h"

namespace ovn {
class TaskBase;
}  // namespace ovn

namespace vask {

class DeadCameraActor;
class PlayerActor;

class BattleState {
public:
  // Bits of the freeze word.
  static constexpr std::uint32_t kFreezeSpecialAttack = 0x1;
  static constexpr std::uint32_t kFreezeActorEvent = 0x2;

  // What the record asks of its owner (the battle scene, passed back as
  // owner); each entry may be null.
  struct Services {
    // The player's team index and the member bit masks of this machine's
    // team and of the other one.
    std::int32_t (*getTeam)(const ovn::TaskBase& owner) = nullptr;
    std::int32_t (*getAllyMemberMask)(const ovn::TaskBase& owner) = nullptr;
    std::int32_t (*getEnemyMemberMask)(const ovn::TaskBase& owner) = nullptr;
    std::int32_t (*getPlayerCamp)(const ovn::TaskBase& owner) = nullptr;
    std::int32_t (*getBattleTimeLimit)(const ovn::TaskBase& owner) = nullptr;
    bool (*isAreaOpen)(const ovn::TaskBase& owner, std::int32_t areaId) = nullptr;
    // The stage's parameter name and the difficulty row.
    const ovn::SimpleString& (*getStageName)(const ovn::TaskBase& owner) = nullptr;
    std::int32_t (*getDifficultyIndex)(const ovn::TaskBase& owner) = nullptr;
    bool (*isSpecialStage)(const ovn::TaskBase& owner) = nullptr;
    float (*getRespawnTime)(const ovn::TaskBase& owner, const PlayerActor* actor) = nullptr;
    void (*setTimerStopped)(ovn::TaskBase& owner, bool stopped) = nullptr;
    void (*noteEnemySpawned)(ovn::TaskBase& owner, const PlayerActor* actor) = nullptr;
    // The defeat camera.
    void (*startDeadCamera)(ovn::TaskBase& owner, DeadCameraActor* actor, std::int32_t value) = nullptr;
    bool (*isDeadCameraActive)(const ovn::TaskBase& owner) = nullptr;
    bool (*isDeadCameraTarget)(const ovn::TaskBase& owner, const DeadCameraActor* actor) = nullptr;
  };

  // owner outlives the record; services must outlive it.
  BattleState(ovn::TaskBase& owner, const Services& services) : owner_(owner), services_(services) {}
  BattleState(const BattleState&) = delete;
  BattleState& operator=(const BattleState&) = delete;

  // The running battle's state, or null. The owner sets it (null clears).
  static BattleState* getInstance();
  static void setInstance(BattleState* state);

  // The battle scene's task.
  const ovn::TaskBase& getTask() const { return owner_; }

  // ---- The freeze word ----
  // Any bit set freezes every actor that is not exempt from it.
  std::uint32_t getFreezeWord() const { return freezeWord_; }
  void setFreezeBits(std::uint32_t bits) { freezeWord_ |= bits; }
  void clearFreezeBits(std::uint32_t bits) { freezeWord_ &= ~bits; }
  // The hold: any freeze bit holds every actor, and then no support and no
  // rush may start.
  bool isHolding() const { return freezeWord_ != 0; }
  // A hero's special attack runs: its staging holds the freeze bit 0x1.
  bool isUltimateActive() const { return (freezeWord_ & kFreezeSpecialAttack) != 0; }

  // Online, the player's locked target is kept across the match's lock
  // rules (the hero's isOnlineLockActive); set by the online battle.
  bool isOnlineLock() const { return onlineLock_ != 0; }
  void setOnlineLock(bool on) { onlineLock_ = on ? 1 : 0; }
  // The command-spell block: while set the player's command spells and their
  // menu are refused. Without a battle they are allowed.
  static bool commandSpellsAllowed() {
    const BattleState* state = getInstance();
    return !state || state->commandSpellBlock_ == 0;
  }
  void setCommandSpellBlock(bool on) { commandSpellBlock_ = on ? 1 : 0; }
  // The camera mode the heroes' camera targets follow (0 to 2: the rows of
  // the characters' camera values).
  std::int32_t getCameraMode() const { return cameraMode_; }
  void setCameraMode(std::int32_t mode) { cameraMode_ = mode; }

  // The game timer runs a slow-down; false without a timer.
  bool isSlowMotion() const;
  // The timer's time scale (1.0 without a timer): what actors and their
  // effects run at while the battle is in slow motion.
  float getSlowMotionFactor() const;

  // ---- Teams ----
  // The player's team index: 0 offline; online battles give the member's.
  std::int32_t getTeam() const;
  // The team that is not the player's: 1 for team 0, else 0.
  std::int32_t getOtherTeam() const { return getTeam() == 0 ? 1 : 0; }
  // The member mask of a team: the ally mask (1 offline) for the player's
  // team, the enemy mask (0 offline) for any other.
  std::int32_t getTeamMask(std::int32_t team) const;
  // The camp the player fights for in the stage's camp marks: 0 in every
  // battle scene.
  std::int32_t getPlayerCamp() const;
  // Seconds; 0: no limit.
  std::int32_t getBattleTimeLimit() const;
  // Online, whether an area takes part in the area checks [true].
  bool isAreaOpen(std::int32_t areaId) const;

  // ---- The stage ----
  const ovn::SimpleString& getStageName() const;
  // The row of the difficulty table chosen when the battle started.
  std::int32_t getDifficultyIndex() const;
  // The set record's name is "st025" or "st026".
  bool isSpecialStage() const;
  // Seconds until actor respawns (the owner's respawn rules).
  float getRespawnTime(const PlayerActor* actor) const;
  // The battle's mission timers stand still while set.
  void setTimerStopped(bool stopped);
  // An enemy was created (the battle notes a kind-701 one).
  void noteEnemySpawned(const PlayerActor* actor);

  // ---- Special attacks ----
  // The actors performing a special attack: slot 0 (the heroes') or 1.
  // Setting stores the actor's handle and marks the slot active; an index
  // other than 0 or 1 is ignored.
  void setUltimateActor(const PlayerActor* actor) { setUltimateActorAt(0, actor); }
  void setUltimateActorAt(std::int32_t index, const PlayerActor* actor);
  void clearUltimateActor(std::int32_t index);
  // The slot's mark, while its actor lives and (actor is null or is it).
  bool isUltimateActive(const PlayerActor* actor) const { return isUltimateActiveAt(0, actor); }
  bool isUltimateActiveAt(std::int32_t index, const PlayerActor* actor) const;
  // The slot's live actor, or null (read only while it is alive).
  const PlayerActor* getUltimateActor(std::int32_t index) const;

  // ---- The defeat camera ----
  // A character's defeat starts it on the actor while the battle is armed
  // for it (the enemies' damage handling arms it while it applies a hit
  // from a qualifying attacker).
  void setDeadCameraArmed(bool armed) { deadCameraArmed_ = armed; }
  bool isDeadCameraArmed() const { return deadCameraArmed_; }
  void startDeadCamera(DeadCameraActor* actor, std::int32_t value);
  // The defeat camera exists and runs; it frames actor.
  bool isDeadCameraActive() const;
  bool isDeadCameraTarget(const DeadCameraActor* actor) const;

  // ---- Markers, gauges, the HUD ----
  // The option that shows the hit-point gauges over characters [on].
  bool isHpGaugeOptionOn() const { return hpGaugeOption_ != 0; }
  void setHpGaugeOption(bool on) { hpGaugeOption_ = on ? 1 : 0; }
  // While not 0, characters show no markers over them.
  std::uint32_t getMarkerHideWord() const { return markerHideWord_; }
  void setMarkerHideWord(std::uint32_t word) { markerHideWord_ = word; }
  // What the marker of the player's kind 0 says: 0 none, 1 on the player's
  // team, 2 on another team.
  std::int32_t getMarkerWord() const { return markerWord_; }
  void setMarkerWord(std::int32_t word) { markerWord_ = word; }
  // The battle's HUD display: the lock-on arrow draws only while it is on.
  // On from the start (nothing copies a stage setting into it).
  bool isHudShown() const { return hudShown_ != 0; }
  void setHudShown(bool on) { hudShown_ = on ? 1 : 0; }

  // The character ids of the stage's two support characters (slot 0 or 1);
  // -1 for none and for another slot.
  std::int32_t getSupportCharaId(std::int32_t slot) const {
    return slot == 0 || slot == 1 ? supportCharaIds_[slot] : -1;
  }
  void setSupportCharaId(std::int32_t slot, std::int32_t charaId) {
    if (slot == 0 || slot == 1) supportCharaIds_[slot] = charaId;
  }

  // 0 while the battle runs; 1, 3, 4 or 8 while it is halted (actors and
  // the pad consult it).
  std::int32_t getHaltKind() const { return haltKind_; }
  void setHaltKind(std::int32_t kind) { haltKind_ = kind; }

private:
  struct SpecialAttackSlot {
    ovn::WeakHandle handle;
    const PlayerActor* actor = nullptr;  // read only while handle is alive
    bool active = false;
  };

  ovn::TaskBase& owner_;
  const Services& services_;
  std::uint32_t freezeWord_ = 0;
  std::uint8_t onlineLock_ = 0;
  std::uint8_t commandSpellBlock_ = 0;
  std::int32_t cameraMode_ = 0;
  std::uint8_t hpGaugeOption_ = 1;
  std::uint32_t markerHideWord_ = 0;
  std::int32_t markerWord_ = 0;
  bool deadCameraArmed_ = false;
  SpecialAttackSlot specialAttack_[2];
  std::int32_t supportCharaIds_[2] = {-1, -1};
  std::int32_t haltKind_ = 0;
  std::uint8_t hudShown_ = 1;
};

}  // namespace vask
