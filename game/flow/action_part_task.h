#pragma once
// ActionPartTask: the scene task that runs one battle stage. There is one
// at a time, reachable through getInstance() (null outside battles), which
// actors, HUDs and rules consult.
//
// Built so far: the instance, the freeze word that stops the actors while
// it is not 0 (bit 0x1 while a special attack is staged, bit 0x2 through a
// hero's actor event), the slow-motion query and factor, which are the
// game timer's slow-down, the teams' member masks, the stage's two
// support characters, the halt kind, the kind-701 flag, and the dead
// camera: created as a child when the scene's loading begins, told of each
// defeat the scene's characters report while the scene's dead-camera switch
// is on. The battle's managers, messages, score and result come with the
// battle scene.
//
// Threads: MainThread (task code).

#include <cstdint>

#include "game/flow/stage_sequence_base.h"

namespace vask {

class ActionPartSequenceParam;
class DeadCameraActor;

class ActionPartTask : public StageSequenceBase {
public:
  // Bits of the freeze word.
  static constexpr std::uint32_t kFreezeSpecialAttack = 0x1;
  static constexpr std::uint32_t kFreezeActorEvent = 0x2;

  // Allocates the scene (tag "ActionPartTask") of param's stage under parent
  // and makes it the instance; null without a parent.
  static ActionPartTask* createInstance(ovn::TaskBase* parent, const ActionPartSequenceParam& param);
  // The running battle scene, or null.
  static ActionPartTask* getInstance();

  ~ActionPartTask() override;

  // The scene's loading begins: the dead camera (enabled) as a child.
  void beginLoad() override;

  // Any bit set freezes every actor that is not exempt from it.
  std::uint32_t getFreezeWord() const { return freezeWord_; }
  void setFreezeBits(std::uint32_t bits) { freezeWord_ |= bits; }
  void clearFreezeBits(std::uint32_t bits) { freezeWord_ &= ~bits; }

  // The game timer runs a slow-down; false without a timer.
  bool isSlowMotion() const;
  // The timer's time scale (1.0 without a timer): what actors and their
  // effects run at while the scene is in slow motion.
  float getSlowMotionFactor() const;

  // Member bit masks of the two teams: this machine's team (1 offline) and
  // the other one (0 offline).
  virtual std::int32_t getAllyMemberMask() const { return 1; }
  virtual std::int32_t getEnemyMemberMask() const { return 0; }
  // The member mask of a team: the ally mask for the player's team
  // (getTeam), the enemy mask for any other.
  std::int32_t getTeamMask(std::int32_t team) const {
    return team == getTeam() ? getAllyMemberMask() : getEnemyMemberMask();
  }

  // The character ids of the stage's two support characters (slot 0 or 1);
  // -1 for none and for another slot.
  std::int32_t getSupportCharaId(std::int32_t slot) const {
    return slot == 0 || slot == 1 ? supportCharaIds_[slot] : -1;
  }
  void setSupportCharaId(std::int32_t slot, std::int32_t charaId) {
    if (slot == 0 || slot == 1) supportCharaIds_[slot] = charaId;
  }

  // False until the enemy manager creates an enemy of kind 701 in this
  // battle; heroes read it every frame to choose their camera variant.
  bool hasKind701Enemy() const { return kind701Enemy_; }
  void setKind701Enemy() { kind701Enemy_ = true; }

  // 0 while the battle runs; 1, 3, 4 or 8 while it is halted (actors and
  // the pad consult it).
  std::int32_t getHaltKind() const { return haltKind_; }
  void setHaltKind(std::int32_t kind) { haltKind_ = kind; }

  // A character's defeat: to the dead camera while the switch is on.
  void reportDefeat(DeadCameraActor* actor);
  void setDeadCameraSwitch(bool on) { deadCameraSwitch_ = on; }
  // The dead camera runs; it frames actor.
  bool isDeadCameraActive() const;
  bool isDeadCameraFraming(const DeadCameraActor* actor) const;

protected:
  ActionPartTask(ovn::TaskBase* parent, const ActionPartSequenceParam& param);

private:
  std::uint32_t freezeWord_ = 0;
  std::int32_t supportCharaIds_[2] = {-1, -1};
  bool kind701Enemy_ = false;
  std::int32_t haltKind_ = 0;
  bool deadCameraSwitch_ = true;
};

}  // namespace vask
