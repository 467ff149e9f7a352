#pragma once
// Actor_EnemyBase: the character actor of every enemy (soldiers, flying
// kinds, mid-bosses and bosses). A model actor that registers as an enemy
// (category 2, the enemy class bit), loads the physics file its setup
// record names (model flags 0x1) and answers type code 5; each enemy kind
// is a small subclass that makes its model slots (one or three) and
// installs its own enemy controller.
//
// Built so far: construction as an enemy of the base kind 500, the enemy
// controller the enemy states and battle units steer it through, the state
// byte whose bits 0, 2 and 3 hide the effects of the enemy's motion
// commands, the target priority, the death-completion hook and the
// motion-command runtime of a JSON command file (the set-up asks the enemy
// manager for the file, creates the runtime and hands it the file once
// loaded). Its minion data (which names the command file), unit
// membership, target, status, states, spawn, damage and per-frame update
// come with the enemy actors.
//
// Threads: the task tree's thread (an actor).

#include <cstdint>

#include "game/actor/actor_simple_model.h"
#include "game/chara/damage/enemy_move_collision.h"

namespace vask {

class Actor_EnemyBase : public ActorSimpleModel, public EnemyGroundOwner {
public:
  // Makes the JSON command files' runtime for an enemy. The runtime lives
  // above the enemies; the game installs its maker at start-up (null: the
  // enemies run without a runtime).
  using MotionCommandMaker = MotionCommandRuntime* (*)(Actor_EnemyBase& enemy);
  static void setMotionCommandMaker(MotionCommandMaker make);

  static constexpr std::int32_t kTypeCode = 5;
  // The kind id the base sets; the kinds store their own.
  static constexpr std::int32_t kBaseKind = 500;
  // Bits of the state byte that hide the motion commands' effects.
  static constexpr std::uint8_t kHideRuntimeEffects = 0x1 | 0x4 | 0x8;

  // modelFilePath names the setup file of slot 0 (null for none).
  Actor_EnemyBase(ovn::TaskBase* parent, const char* name, const char* modelFilePath = nullptr);

  std::int32_t getType() const override { return kTypeCode; }
  void registerStates() override {}

  // The current controller when it is an enemy controller (its kind mask
  // carries the enemy bit); null otherwise.
  ControllerBase* activeController() const;

  // The end of a defeat, with the reason's name id.
  virtual void completeDeath(std::uint32_t /*reasonId*/, std::int32_t /*value*/) {}

  std::uint8_t getStateByte() const { return stateByte_; }
  void setStateByte(std::uint8_t bits) { stateByte_ = bits; }
  bool hidesRuntimeEffects() const { return (stateByte_ & kHideRuntimeEffects) != 0; }
  std::int32_t getTargetPriority() const { return targetPriority_; }
  void setTargetPriority(std::int32_t priority) { targetPriority_ = priority; }

  // The enemy's motion-command file (null or "" for none), before its
  // set-up; its name id is the id the enemy manager keeps the file under.
  void setMotionCommandFile(const char* fileName);
  std::uint32_t getMotionCommandFileId() const { return motionCommandFileId_; }

  // The set-up's motion-command stages: a file was named; the enemy manager
  // is asked for it and, for a JSON file, the runtime is created; the set-up
  // waits until the file has loaded (or failed) and the runtime holds it.
  bool needsMotionCommand() const override { return motionCommandFileId_ != 0; }
  void createMotionCommand() override;
  bool isMotionCommandLoading() const override;

  // The enemy's own situation bits for the damage rate tables: 0x8, 0x4 on
  // the player's team; kind 505 in states 300 and 301 0x20; the boss (701)
  // 0x10, with 0x80 in state 100 or 0x400 in state 101. The state flag that
  // adds 0x2 and the mark come with the enemy states.
  void situationBits(std::uint16_t& out) const;
  void getDamageFacts(DamageFacts& out) const override {
    ActorSimpleModel::getDamageFacts(out);
    situationBits(out.situationBits);
  }

  // ---- Ground (what the enemy's move collision reads) ----
  // The placement record the enemy was placed by; none until given.
  void setPlacement(const EnemyPlacement& placement) {
    placement_ = placement;
    hasPlacement_ = true;
  }
  const EnemyPlacement* groundPlacement() const override { return hasPlacement_ ? &placement_ : nullptr; }
  // Horizontally within factor x home radius + 0.1 of home (kind 505 also
  // within 0.3 vertically); false without a placement.
  bool isWithinHome(float factor) const override;
  // The floor map of the placement's map part (the area loader's map
  // resource of that id, active and with a height map).
  bool floorHeightAt(const ovn::math::Vector4& point, float& height) const override;
  // The gadget manager's raised-ground point when active and of the
  // enemy's group; fromGadgets: the last active gadget of type 2 and data
  // kind 4 in the enemy's gadget group. -1 when none.
  float raisedGroundDistance(const ovn::math::Vector4& point, bool fromGadgets) const override;
  float baseFloor() const override { return baseFloor_; }
  void setBaseFloor(float height) override { baseFloor_ = height; }
  void setHomeOffset(const ovn::math::Vector4& offset) override { homeOffset_ = offset; }
  void addEnemyFlags(std::int32_t word, std::uint32_t bits) override;

  // Name id of the enemy's group (its area's gadget group).
  std::uint32_t group_ = 0;
  // The first landing's height + 0.2, kept from then on.
  float baseFloor_ = 0.0f;
  // Where the enemy stood off home when it first bumped a wall there.
  ovn::math::Vector4 homeOffset_;
  // The hit lock byte hit resolution reads.
  std::uint8_t hitLock_ = 0;

protected:
  std::uint8_t stateByte_ = 0;
  std::int32_t targetPriority_ = 0;

private:
  static constexpr std::int32_t kFileNameCapacity = 64;
  char motionCommandFile_[kFileNameCapacity] = {};
  std::uint32_t motionCommandFileId_ = 0;
  // The runtime holds the file (or never will): the set-up goes on.
  mutable bool motionCommandSourced_ = false;
  EnemyPlacement placement_;
  bool hasPlacement_ = false;
};

}  // namespace vask
